#include "master/split/MasterSplit.h"

#include "analysis/drums/DrumMapNoteNames.h"
#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/read/RobustMidiLoader.h"
#include "analysis/transform/MidiFileRewrites.h"
#include "analysis/transform/Rechannel.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/FileNameTokens.h"
#include "foundation/HexText.h"
#include "foundation/music/TrackRoleAssignment.h"
#include "master/MasterContext.h"
#include "master/split/ChannelRemap.h"
#include "master/stack/MasterStack.h"
#include "platform/files/DurableFile.h"
#include "tools/split/SplitPartAnalysis.h"
#include "tools/split/SplitPartWriter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int mixStreamInitialBytes = 16384;
// Each band plays on a MIDI channel of its own, and there are 15 besides
// the drum kit's: asked for more, the range is cut into 15 even bands rather
// than 15 uneven ones.
constexpr int maxPitchBands = 15;

/** The path of a record as a file; nothing for a relative or empty path. */
juce::File sourceFileOf (const CorvaneDatabase::FileRecord& source)
{
    return juce::File::isAbsolutePath (source.filePath) ? juce::File (source.filePath) : juce::File();
}

bool logRecordNotFound (const CorvaneDatabase::FileRecord& source)
{
    if (source.found)
        return false;
    CorvaneLog::log (source.id <= 0 ? "Split skipped: source record not found for " + source.filePath
                                    : "Split skipped: db id not found " + juce::String (source.id));
    return true;
}

/** A source file as splitMidiFile reads it. */
struct ReadSource
{
    juce::MidiFile midi;
    juce::MidiMessageSequence globalEvents;
    int ticksPerQuarter = 480;
    std::vector<SplitPart> channelParts;
};

/** False, after one log line, when the record was not found or its file
    gives no channel parts. */
bool readSource (const CorvaneDatabase::FileRecord& source, ReadSource& read)
{
    return ! logRecordNotFound (source)
           && MasterSplit::splitMidiFile (source, read.midi, read.globalEvents, read.ticksPerQuarter, read.channelParts);
}

/** The role functions read channel parts; a split part carries the same
    facts, its track name standing for the name they look at. */
ChannelPart asChannelPart (const SplitPart& part, const juce::String& name)
{
    ChannelPart channelPart;
    channelPart.channel = part.channel;
    channelPart.name = name;
    channelPart.noteCount = part.noteCount;
    channelPart.lowestNote = part.lowestNote;
    channelPart.highestNote = part.highestNote;
    channelPart.events = part.events;
    channelPart.program = part.program;
    return channelPart;
}

/** A drum-mapping file is named by its file name alone. The name is taken
    only when the file it resolves to lies directly in the drum-mappings
    folder: JUCE reads ".", ".." and a leading '~' (a home folder) as more
    than a name, and checking the result covers those and any other such
    reading. A leading '~' is refused before that, as JUCE would look the
    user up with getpwnam, which is not safe on the panel's worker. */
juce::File drumMappingFile (const juce::String& name)
{
    if (name.isEmpty() || name.containsChar ('/') || name.startsWithChar ('~'))
        return {};
    const auto folder = getDrumMappingsFolder (getAppDataRoot());
    const auto file = folder.getChildFile (name);
    return file.getParentDirectory() == folder ? file : juce::File();
}

void remapChannels (std::vector<SplitPart>& parts, const juce::String& remapText)
{
    for (const auto& [index, channel] : parseChannelRemap (remapText))
    {
        if (index >= (int) parts.size())
            continue;
        auto& part = parts[(size_t) index];
        part.events = rechannelSequence (part.events, channel);
        part.channel = channel;
    }
}

std::vector<SplitPart> drumLanes (const SplitPart& source, const juce::String& drumMap)
{
    SplitNoteNamer namer = [] (int note) { return gmDrumName (note); };
    if (const auto mapping = drumMappingFile (drumMap); mapping != juce::File())
        namer = loadDrumMapNoteNames (mapping, namer);
    auto lanes = splitDrumLanes (source, namer);
    for (auto& lane : lanes)
        lane.name << " (" << noteNameWithOctave (lane.channel) << ")";
    return lanes;
}

std::vector<SplitPart> voices (const SplitPart& source, int voiceCount, int direction, int ticksPerQuarter)
{
    std::vector<SplitPart> made;
    if (direction == (int) VoiceDirection::pitchRange)
    {
        std::vector<int> boundaries;
        const int bands = juce::jmin (voiceCount, maxPitchBands);
        if (bands >= 2 && source.highestNote >= source.lowestNote)
            for (int k = 1; k < bands; ++k)
                boundaries.push_back (source.lowestNote + (k * (source.highestNote - source.lowestNote)) / bands);
        made = splitByPitchRanges (source, boundaries);
    }
    else
        made = splitByVoice (source, voiceCount, direction, ticksPerQuarter);

    std::reverse (made.begin(), made.end()); // the highest voice first
    for (auto& voice : made)
        voice.name << " (" << noteRangeText (voice.lowestNote, voice.highestNote) << ")";
    return made;
}

/** Appends a part's notes to the picture, each note's track set to `track`. */
void addPartNotesToOverview (NotePattern& overview, const SplitPart& part, int ticksPerQuarter, int track)
{
    const auto notes = buildNoteOverview (part.events, ticksPerQuarter);
    for (auto note : notes.notes)
    {
        note.track = track;
        overview.notes.push_back (note);
    }
    if (! notes.notes.empty())
    {
        overview.lowestNote = juce::jmin (overview.lowestNote, notes.lowestNote);
        overview.highestNote = juce::jmax (overview.highestNote, notes.highestNote);
    }
    overview.lengthBeats = juce::jmax (overview.lengthBeats, notes.lengthBeats);
    overview.contentEndBeats = juce::jmax (overview.contentEndBeats, notes.contentEndBeats);
}

/** The result parts as tracks 1, 2, ...; in drum and voice modes the rest of
    the file as track 0 behind them. */
NotePattern buildSplitPreview (const std::vector<SplitPart>& result, const std::vector<SplitPart>& channelParts,
                               int chosenPart, bool showRest, const juce::MidiFile& source, int ticksPerQuarter)
{
    NotePattern overview;
    for (size_t i = 0; i < result.size(); ++i)
        addPartNotesToOverview (overview, result[i], ticksPerQuarter, (int) i + 1);
    if (showRest)
        for (size_t i = 0; i < channelParts.size(); ++i)
            if ((int) i != chosenPart)
                addPartNotesToOverview (overview, channelParts[i], ticksPerQuarter, 0);

    const auto metre = getTimeSignature (source);
    const double beatsPerBar = metre.denominator != 0 ? metre.numerator * 4.0 / metre.denominator : 0.0;
    overview.beatsPerBar = std::isfinite (beatsPerBar) && beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    return overview;
}

/** Logs why a mix failed; the empty path the mix then returns. */
juce::String mixFailed (const juce::String& why)
{
    CorvaneLog::log ("split: mix failed: " + why);
    return {};
}

/** The source's one mix file: by library id, else by the path's stand-in. */
juce::String mixBaseName (const CorvaneDatabase::FileRecord& source)
{
    if (source.id >= 1)
        return "split_mix_preview_" + juce::String (source.id);
    return "split_mix_preview_path_" + corvane::toHexString ((std::uint64_t) source.stableId());
}
} // namespace

//==============================================================================
// Reading and cutting.

bool MasterSplit::splitMidiFile (const FileRecord& source, juce::MidiFile& midiOut,
                                 juce::MidiMessageSequence& globalEventsOut, int& ticksPerQuarterOut,
                                 std::vector<SplitPart>& partsOut)
{
    partsOut.clear();
    const auto file = sourceFileOf (source);
    if (! file.existsAsFile())
    {
        CorvaneLog::log (source.id <= 0 ? "Split skipped: source file missing at " + source.filePath
                                        : "Split skipped: source file missing for db id " + juce::String (source.id)
                                              + " at " + source.filePath);
        return false;
    }

    const auto loaded = loadMidiFileWithRecovery (file, midiOut, true);
    if (! loaded.ok)
    {
        CorvaneLog::log ((loaded.opened ? "Split skipped: could not read source " : "Split skipped: could not open source ")
                         + file.getFullPathName());
        return false;
    }
    // Voices are dealt by a chord window in quarter notes, and the preview
    // and the AutoSplit length are in beats: SMPTE ticks are neither.
    if (midiOut.getTimeFormat() <= 0)
    {
        CorvaneLog::log ("Split skipped: SMPTE time format not supported: " + file.getFileName());
        return false;
    }

    partsOut = collectChannelParts (midiOut, globalEventsOut, ticksPerQuarterOut);
    if (partsOut.empty())
    {
        CorvaneLog::log ("Split skipped: no channel parts found in " + file.getFileName());
        return false;
    }
    return true;
}

int MasterSplit::classifyPartRole (const SplitPart& part)
{
    return classifyTrackRole (asChannelPart (part, part.trackName));
}

std::vector<SplitPartDto> MasterSplit::splitLibraryFile (const FileRecord& source, SplitOptions options, bool* skipped,
                                                         int maxParts, NotePattern* preview)
{
    if (skipped != nullptr)
        *skipped = false;
    ReadSource read;
    if (! readSource (source, read))
        return {};
    const auto& channelParts = read.channelParts;

    const int chosen = options.sourcePart;
    const bool validChoice = chosen >= 0 && chosen < (int) channelParts.size();
    std::vector<SplitPart> parts;
    switch (options.mode)
    {
        case SplitMode::byChannels:
            parts = channelParts;
            remapChannels (parts, options.remap);
            break;
        case SplitMode::byDrums:
            if (validChoice)
                parts = drumLanes (channelParts[(size_t) chosen], options.drumMap);
            break;
        case SplitMode::byVoice:
            if (validChoice)
                parts = voices (channelParts[(size_t) chosen], options.voiceCount, options.direction,
                                read.ticksPerQuarter);
            break;
    }
    if (parts.empty())
        return {};

    if (preview != nullptr)
        *preview = buildSplitPreview (parts, channelParts, chosen, options.mode != SplitMode::byChannels, read.midi,
                                      read.ticksPerQuarter);

    const auto root = getAppDataRoot();
    if (! ensureAppDataFolders (root))
    {
        CorvaneLog::log ("Split skipped: could not create Corvane directories");
        if (skipped != nullptr)
            *skipped = true;
        return {};
    }

    const auto file = sourceFileOf (source);
    const auto identity = makeSplitSourceIdentity (source.stableId(), file);
    std::vector<SplitPartFile> written;
    juce::String error;
    if (! splitMidiFileToParts (getTransformsFolder (root), corvane::fileStemForOutput (file.getFileName()), identity,
                                options, parts, read.globalEvents, read.midi.getTimeFormat(), written, &error,
                                maxParts))
    {
        CorvaneLog::log ("Split skipped: " + error);
        if (skipped != nullptr)
            *skipped = true;
        return {};
    }

    // A drum lane carries its note number for a channel and no track name,
    // and a kit's notes sit low enough to pass for a bass line: a lane of a
    // drum split is drums whatever it plays. A voice plays its part's role.
    std::vector<int> voiceRoles;
    if (options.mode == SplitMode::byVoice)
    {
        std::vector<int> highestNotes;
        for (const auto& voice : parts)
            highestNotes.push_back (voice.highestNote);
        voiceRoles = classifyVoiceRoles (classifyPartRole (channelParts[(size_t) chosen]), highestNotes);
    }

    std::vector<SplitPartDto> dtos;
    dtos.reserve (written.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto& w = written[i];
        const int role = options.mode == SplitMode::byDrums   ? 0
                         : options.mode == SplitMode::byVoice ? voiceRoles[i]
                                                              : classifyPartRole (parts[i]);
        dtos.push_back ({ w.name, w.channel, parts[i].sourceChannel, w.lowestNote, w.highestNote, w.noteCount,
                          w.trackIndex, role, w.filePath });
    }
    return dtos;
}

//==============================================================================
// The panel's and the inspector's entries.

FileTrackSummary MasterSplit::analyseSplitSourceAnyThread (const FileRecord& source)
{
    ReadSource read;
    if (! readSource (source, read))
        return {};

    std::vector<ChannelPart> channelParts;
    channelParts.reserve (read.channelParts.size());
    for (const auto& part : read.channelParts)
        channelParts.push_back (asChannelPart (part, part.name));
    return summariseTracks (channelParts);
}

FileTrackSummary MasterSplit::analyseSplitSource (const FileRecord& source)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("Split skipped: not on message thread");
        return {};
    }
    return analyseSplitSourceAnyThread (source);
}

std::vector<SplitPartDto> MasterSplit::applySplitAnyThread (const FileRecord& source, int mode, SplitOptions options,
                                                            NotePattern* preview)
{
    options.mode = static_cast<SplitMode> (mode);
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.split.apply", "Applied multitrack split",
                             { "mode" }, { juce::String (mode) });
    bool skipped = false;
    return splitLibraryFile (source, std::move (options), &skipped, -1, preview);
}

std::vector<SplitPartDto> MasterSplit::applySplit (const FileRecord& source, int mode, SplitOptions options,
                                                   NotePattern* preview)
{
    if (! MasterContext::isMessageThread())
    {
        CorvaneLog::log ("Split skipped: not on message thread");
        return {};
    }
    return applySplitAnyThread (source, mode, std::move (options), preview);
}

AutoSplitProposal MasterSplit::proposeAutoSplit (const FileRecord& source)
{
    AutoSplitProposal proposal;
    if (! MasterContext::isMessageThread() || ! source.found)
        return proposal;

    proposal.loopLengthBeats = MasterStack::computeLoopLengthBeats (sourceFileOf (source));
    if (proposal.loopLengthBeats <= 0.0)
        return proposal;

    SplitOptions options; // channel mode, part 0, two voices bottom-up, no drum map, no remap
    bool skipped = false;
    proposal.parts = splitLibraryFile (source, options, &skipped, -1, nullptr);
    if (skipped)
        proposal.parts.clear();

    std::vector<TrackRoleCandidate> candidates;
    for (const auto& part : proposal.parts)
        candidates.push_back ({ part.role, part.noteCount });
    auto rows = assignTrackRoles (candidates);
    proposal.roleOfPart = std::move (rows.roleOfPart);
    proposal.conflict = rows.conflict;
    return proposal;
}

juce::String MasterSplit::mixSplitParts (const FileRecord& source, const juce::StringArray& partFilePaths)
{
    if (! MasterContext::isMessageThread())
        return mixFailed ("not on message thread");
    if (! source.found)
        return mixFailed ("source record not found");
    if (partFilePaths.isEmpty())
        return mixFailed ("no part files");

    std::vector<juce::MidiFile> parts;
    parts.reserve ((size_t) partFilePaths.size());
    for (const auto& path : partFilePaths)
    {
        const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        juce::MidiFile midi;
        if (! file.existsAsFile() || ! loadMidiFileWithRecovery (file, midi, true).ok)
            return mixFailed ("could not read " + path.fromLastOccurrenceOf ("/", false, false));
        parts.push_back (std::move (midi));
    }

    const auto mixed = mergeMidiFiles (parts);
    if (mixed.getNumTracks() == 0)
        return mixFailed ("parts have different time formats");

    const auto root = getAppDataRoot();
    if (! ensureAppDataFolders (root))
        return mixFailed ("could not create Corvane directories");

    const auto folder = getTransformsFolder (root);
    const auto base = mixBaseName (source);
    const auto target = folder.getChildFile (base + ".mid");
    const auto temporary = folder.getChildFile (base + ".tmp-" + juce::Uuid().toString().toLowerCase() + ".mid");

    juce::MemoryOutputStream bytes (mixStreamInitialBytes);
    if (! mixed.writeTo (bytes, 1))
        return mixFailed ("could not write temp file " + temporary.getFullPathName());
    using Durable = corvane::platform::DurableFile;
    switch (Durable::writeThenRenameWithOutcome (temporary, target, bytes.getData(), bytes.getDataSize(), 0644))
    {
        case Durable::Outcome::written:
            break;
        case Durable::Outcome::writeFailed:
            return mixFailed ("could not write temp file " + temporary.getFullPathName());
        case Durable::Outcome::renameFailed:
            return mixFailed ("could not replace output " + target.getFullPathName());
    }

    CorvaneLog::log ("split: mix parts=" + juce::String ((int) parts.size()) + " -> " + target.getFileName());
    return target.getFullPathName();
}
