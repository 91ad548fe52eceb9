/*
 * Takes one library file through checking, an optional transform and publishing. The source is
 * validated first, then the root of its key is settled, since that root decides whether a key
 * shift would do anything and also enters the output name. Without an active transform the source
 * itself is published; otherwise the tracks are transformed in memory, written to a private work
 * folder, checked again and published from there. A failure on the way returns a skipped result
 * with a reason, so the caller can go on to the next file.
 */
#include "mcp/library/LibraryExportFile.h"

#include "analysis/harmony/KeyNameParsing.h"
#include "analysis/harmony/KeyShift.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/transform/KeySignatureChange.h"
#include "analysis/transform/TransformChain.h"
#include "mcp/files/FileChecks.h"
#include "mcp/generation/GenerationCore.h"
#include "mcp/generation/GenerationWorkRoot.h"
#include "mcp/generation/WorkDirGuard.h"

namespace corvane::mcp
{
namespace
{
// Indexed by pitch class, 0 to 11, with sharps spelled "s" because the names go into file names;
// readKeyShift keeps targetRoot in that range.
const char* const noteNames[] = { "C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B" };

// The status is left at its default, which is skipped.
LibraryExportResult skippedResult (const juce::String& sourcePath, const juce::String& reason, const juce::String& detail = {})
{
    LibraryExportResult result;
    result.sourcePath = sourcePath;
    result.reason = reason;
    result.detail = detail;
    return result;
}
} // namespace

// Quantize counts as active whatever the roots are. The transpose algorithm with mode "keep" is
// inactive when the roots agree: source 9 and target 9 give false, source 9 and target 0 give
// true.
bool isKeyShiftActive (const LibraryExportTransform& t, int effectiveSourceRoot)
{
    return t.keyShiftEnabled
           && (t.quantize || effectiveSourceRoot != t.targetRoot || t.transposeScaleMode == "filter"
               || t.transposeScaleMode == "constrain");
}

bool isTransformActive (const LibraryExportTransform& t, int effectiveSourceRoot)
{
    return t.transpose != 0 || isKeyShiftActive (t, effectiveSourceRoot) || t.isGrooveActive();
}

// Builds a readable part, cut at 40 characters, and a hash over a fuller signature, so settings
// the text leaves out, such as the swing or the foreign notes mode, still change the name. A
// transpose of 3 alone gives "__tr+3_h" and eight characters of the hash of "t=3;".
juce::String transformFileSuffix (const LibraryExportTransform& t, int effectiveSourceRoot)
{
    juce::StringArray parts;
    juce::String signature;
    if (t.transpose != 0)
    {
        parts.add ("tr" + juce::String (t.transpose > 0 ? "+" : "") + juce::String (t.transpose));
        signature << "t=" << t.transpose << ";";
    }
    if (t.keyShiftEnabled && t.quantize)
    {
        parts.add ("q" + juce::String (noteNames[t.targetRoot]) + sanitiseNameStem (t.scaleType));
        signature << "k=q,tr=" << t.targetRoot << ",sc=" << t.scaleType.toLowerCase() << ",fm="
                  << (t.foreignConstrain ? "c" : "f") << ";";
    }
    // The same test as isKeyShiftActive makes for the transpose algorithm; the two must stay in
    // step, or a name would mention a shift that was not run.
    if (t.keyShiftEnabled && ! t.quantize
        && (effectiveSourceRoot != t.targetRoot || t.transposeScaleMode == "filter" || t.transposeScaleMode == "constrain"))
    {
        parts.add ("t" + juce::String (noteNames[t.targetRoot]));
        signature << "k=t,tr=" << t.targetRoot << ",sr=" << effectiveSourceRoot << ";";
    }
    if (t.isGrooveActive())
    {
        parts.add ("grv");
        signature << "g=sw" << t.swing << ",b" << t.baseText << ",r" << t.random << ",q" << t.quantizeAmount << ",s" << t.seed
                  << ";";
    }
    return "__" + parts.joinIntoString ("_").substring (0, 40) + "_h" + hashText (signature).substring (0, 8);
}

// A collision or a failed publish sets only the reason, as the status already starts as skipped.
LibraryExportResult toLibraryExportResult (const PublishResult& published, const juce::String& sourcePath,
                                           const juce::String& fileName, bool transformed)
{
    LibraryExportResult result;
    result.sourcePath = sourcePath;
    result.fileName = fileName;
    result.transformed = transformed;
    result.path = published.path;
    switch (published.status)
    {
        case PublishResult::published: result.status = LibraryExportResult::created; break;
        case PublishResult::alreadyPresent: result.status = LibraryExportResult::existing; break;
        case PublishResult::nameCollision: result.reason = "name_collision"; break;
        default:
            result.reason = "publish_failed";
            result.detail = published.error;
            break;
    }
    return result;
}

LibraryExportResult exportLibraryFile (const juce::String& sourcePath, const juce::String& dbKey, const juce::File& outDir,
                                       const juce::File& workRoot, const LibraryExportTransform& t)
{
    const auto source = resolveSeedFile (sourcePath);
    if (! source.existsAsFile())
        return skippedResult (sourcePath, "source_missing");
    juce::String reason;
    if (! validateSeedFile (source, reason))
        return skippedResult (sourcePath, "unreadable", reason);

    // Only the transpose algorithm needs a source root. For quantize the root stays 0 and counts
    // as found, so an unreadable key never skips the file.
    int root = 0;
    bool rootFound = true;
    if (t.keyShiftEnabled && ! t.quantize)
    {
        if (t.sourceRootGiven)
            root = t.sourceRoot;
        else
        {
            // Drops a remark in parentheses: "Am (85%)" becomes "Am". A key that begins with the
            // parenthesis is left whole, since cutting it would leave nothing.
            auto key = dbKey.trim();
            const auto open = key.indexOfChar ('(');
            if (open >= 1 && key.indexOfChar (open, ')') > open)
                key = key.substring (0, open).trim();
            const auto parsed = parseKeyNameRoot (key);
            if (parsed.valid)
                root = parsed.pitchClass;
            else if (t.transposeScaleMode == "keep")
                return skippedResult (sourcePath, "no_source_key", "DB key '" + dbKey + "' not parseable");
            else
            {
                // Filter and constrain can work without a source key: the target stands in for it,
                // and sourceKeyKnown tells the chain that it was not read from the file's key.
                root = t.targetRoot;
                rootFound = false;
            }
        }
    }
    // The root after the transpose. % keeps the sign in C++, hence the second step: root 2 with
    // transpose -5 gives -3, then 9.
    const int effectiveRoot = (((root + t.transpose) % 12) + 12) % 12;

    // The file as it is, under its own name: what a transform that changes
    // nothing gives too.
    const auto publishUntransformed = [&]
    {
        const auto hash = hashFileContents (source);
        if (hash.isEmpty())
            return skippedResult (sourcePath, "hash_failed");
        const auto name = juce::File (sourcePath).getFileName();
        return toLibraryExportResult (publishOutput (source, outDir, name, hash, CollisionPolicy::reportCollision), sourcePath,
                                      name, false);
    };
    // Decided before the MIDI is parsed, so an untreated file keeps its exact bytes.
    if (! isTransformActive (t, effectiveRoot))
        return publishUntransformed();

    juce::MidiFile midi;
    const auto loaded = loadMidiFileWithRecovery (source, midi, true);
    if (! loaded.ok)
        return skippedResult (sourcePath, "unreadable",
                              loaded.opened ? "could not re-parse source as MIDI" : "could not open source stream");

    const auto timeFormat = midi.getTimeFormat();
    // JUCE gives ticks per quarter note as a positive number and SMPTE formats as a negative one,
    // so 0 stands for SMPTE here. Only groove needs the PPQ; the other transforms go on without
    // it.
    const int ppq = timeFormat > 0 ? (int) timeFormat : 0;
    if (ppq == 0 && t.isGrooveActive())
        return skippedResult (sourcePath, "smpte_no_groove", "groove needs a PPQ time base; source is SMPTE");

    TransformChain chain;
    // Applied a track at a time: whether the shift moves channel 10 is the
    // whole file's question. A song keeps its drums; a file of drums alone
    // moves as asked.
    chain.semitones = t.transpose;
    chain.transposeDrums = everyNoteIsOnDrumChannel (midi);
    chain.transposeDrumsSet = true;
    if (isKeyShiftActive (t, effectiveRoot))
    {
        chain.keyShift.enabled = true;
        chain.keyShift.algorithm = t.quantize ? 1 : 0;
        chain.keyShift.targetRoot = t.targetRoot;
        // The root before the transpose; effectiveRoot serves the activity tests and the file
        // name.
        chain.keyShift.sourceRoot = root;
        chain.keyShift.scaleIntervals = getScaleIntervals (t.scaleType);
        chain.keyShift.foreignNotesMode = t.foreignConstrain ? "constrain" : "filter";
        chain.keyShift.transposeScaleMode = t.transposeScaleMode;
        chain.keyShift.sourceKeyKnown = rootFound;
    }
    if (t.isGrooveActive())
    {
        chain.groove.enabled = true;
        chain.groove.swing = t.swing;
        chain.groove.base = (GrooveGrid) t.base;
        chain.groove.random = t.random;
        chain.groove.quantize = t.quantizeAmount;
        chain.groove.seed = t.seed;
    }

    juce::MidiFile output;
    // A SMPTE format holds the negated frame rate in its high byte and the ticks per frame in its
    // low byte: -6360 is 0xE728, which gives 25 frames and 40 ticks.
    if (timeFormat > 0)
        output.setTicksPerQuarterNote (timeFormat);
    else
        output.setSmpteTimeFormat (-(timeFormat >> 8), timeFormat & 0xff);
    bool changed = false;
    for (int i = 0; i < midi.getNumTracks(); ++i)
    {
        // A copy, because the original track is needed for the comparison below.
        juce::MidiMessageSequence track (*midi.getTrack (i));
        applyTransformChain (track, chain, ppq);
        track.updateMatchedPairs();
        track.sort();
        changed = changed || ! holdSameEvents (track, *midi.getTrack (i));
        output.addTrack (track);
    }
    // Active settings can still leave every event alone, as when quantize meets notes already in
    // the scale. The test comes before the key signature change, so a new signature alone does not
    // make a transformed file.
    if (! changed)
        return publishUntransformed();
    // The key signature names the key the notes are in now.
    applyKeySignatureChange (output, keySignatureChangeOf (chain));

    WorkDirGuard work;
    // The random name keeps exports that share the work root apart.
    const auto workDir = workRoot.getChildFile ("lx_" + juce::Uuid().toDashedString());
    if (! GenerationWorkRoot::ensure (workRoot) || ! workDir.createDirectory())
        return skippedResult (sourcePath, "workdir_failed", workDir.getFullPathName());
    // Set only once the folder exists; until then the guard has nothing to delete.
    work.folder = workDir;

    const auto outFile = workDir.getChildFile ("out.mid");
    {
        // The inner block closes the stream before the file is read back for validation and
        // hashing.
        juce::FileOutputStream stream (outFile, 16384);
        if (! stream.openedOk() || ! output.writeTo (stream, loaded.fileType == 0 ? 0 : 1))
            return skippedResult (sourcePath, "write_failed", outFile.getFullPathName());
        // Buffered bytes may fail only when they reach the disk, so the status is read after the
        // flush.
        stream.flush();
        if (stream.getStatus().failed())
            return skippedResult (sourcePath, "write_failed", outFile.getFullPathName());
    }
    if (! validateSeedFile (outFile, reason))
        return skippedResult (sourcePath, "output_invalid", reason);
    const auto hash = hashFileContents (outFile);
    if (hash.isEmpty())
        return skippedResult (sourcePath, "hash_failed");

    const auto name = sanitiseNameStem (juce::File (sourcePath).getFileNameWithoutExtension())
                      + transformFileSuffix (t, effectiveRoot) + ".mid";
    // The result is built before the guard's destructor runs, so the publish still finds out.mid.
    return toLibraryExportResult (publishOutput (outFile, outDir, name, hash, CollisionPolicy::reportCollision), sourcePath,
                                  name, true);
}
} // namespace corvane::mcp
