// Per-file analysis: one MIDI file found by a scan becomes the complete
// record the write stores (row, fingerprint, Galaxy vector), or a corrupt-file
// entry with its reason. Runs on the parse pools, many files at once; each
// call owns its MidiFile and its record and shares only the pass's
// ScanSharedState.

#include "library/service/LibraryScanner.h"

#include "analysis/harmony/KeyDetection.h"
#include "analysis/read/MidiFileSummary.h"
#include "analysis/read/TempoMap.h"
#include "analysis/roles/InstrumentNames.h"
#include "analysis/roles/TrackRoles.h"
#include "analysis/similarity/GalaxyFeatures.h"
#include "analysis/similarity/GenreMatching.h"
#include "analysis/similarity/MidiFingerprint.h"
#include "library/database/CorruptedFilesLog.h"
#include "library/service/FileStamps.h"
#include "library/service/ReadMemoryBudget.h"
#include "library/service/ScannedRoles.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <cmath>

namespace
{
constexpr const char* reasonFormat = "Invalid MIDI file format";
constexpr const char* reasonHeader = "Invalid MIDI header (no MThd)";
constexpr const char* reasonRead = "Failed to parse MIDI data (timeout or corrupted)";
constexpr const char* reasonDivision = "Unusable MIDI time division (no ticks per quarter note or per frame)";
constexpr const char* reasonMetadata = "Metadata validation failed";
constexpr const char* reasonTruncated = "Truncated MIDI file (it ends inside its header or a track)";
constexpr const char* reasonNotRegular = "Not a regular file";

juce::String cannotReadReason (int systemError)
{
    return "Cannot read file: " + corvane::platform::systemErrorText (systemError);
}

/** Seconds with one decimal, as the reasons give them. */
juce::String secondsText (double ms)
{
    return juce::String (ms / 1000.0, 1);
}

// A refusal caused by time, not by the bytes: it says so, and the file is read
// again by the next scan (it is not remembered as refused).
juce::String workedTooLongReason (double workMs, double allowedMs)
{
    return "Too many notes to analyse in time (" + secondsText (workMs) + " s of work, " + secondsText (allowedMs)
           + " s allowed)" + LibraryScanner::readAgainAtTheNextScan;
}

juce::String waitedTooLongReason()
{
    return juce::String ("File read timed out waiting for the file system") + LibraryScanner::readAgainAtTheNextScan;
}

juce::String tooLargeReason (juce::int64 size)
{
    return "File too large: " + juce::String (size) + " bytes (the limit is "
           + juce::String (corvane::maxScannableMidiBytes) + ")";
}

/** The file is no longer where the walk found it (deleted or moved while the
    scan ran): nothing is wrong with it. */
bool isGone (int systemError)
{
    return systemError == ENOENT || systemError == ENOTDIR;
}

/** The path relative to the root, as juce::File::getRelativePathFrom gives
    it. A file found below the root (every file of a scan) needs only its
    path cut: JUCE's own call asks the file system whether the root is a
    file, once for every file of the pass. */
juce::String relativePathBelow (const juce::String& path, juce::String root, const juce::File& file)
{
    while (root.length() > 1 && root.endsWithChar ('/'))
        root = root.dropLastCharacters (1);
    if (root.length() > 1 && path.length() > root.length() + 1 && path.startsWith (root)
        && path[root.length()] == '/' && ! path.endsWithChar ('/'))
        return path.substring (root.length() + 1);
    return file.getRelativePathFrom (juce::File (root));
}

constexpr int eventsCheckedForTimes = 10;
constexpr int eventsCheckedForNotes = 10000;

bool isValidScannedFile (const LibraryScanner::ScannedFileRecord& record)
{
    return record.filePath.isNotEmpty() && record.fileName.isNotEmpty()
           && record.tempo >= 20 && record.tempo <= 300
           && record.duration >= 0.0 && std::isfinite (record.duration)
           && record.trackCount >= 0 && record.trackCount <= 1000
           && record.noteCount >= 0
           && record.fileSize > 0;
}

} // namespace

//==============================================================================
bool LibraryScanner::validateEventTimes (const juce::MidiFile& midi, juce::String* error)
{
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack (t);
        const int count = juce::jmin (track->getNumEvents(), eventsCheckedForTimes);
        for (int i = 0; i < count; ++i)
        {
            const double time = track->getEventPointer (i)->message.getTimeStamp();
            if (time < 0.0 || time > 1.0e9 || std::isnan (time))
            {
                if (error != nullptr)
                    *error = "Invalid event timestamp: " + juce::String (time, 0);
                return false;
            }
        }
    }
    return true;
}

std::set<int> LibraryScanner::collectTracksWithNotes (const juce::MidiFile& midi)
{
    std::set<int> tracks;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto* track = midi.getTrack (t);
        const int count = juce::jmin (track->getNumEvents(), eventsCheckedForNotes);
        for (int i = 0; i < count; ++i)
        {
            if (track->getEventPointer (i)->message.isNoteOn (false))
            {
                tracks.insert (t);
                break;
            }
        }
    }
    return tracks;
}

bool LibraryScanner::isKnownFailedPath (ScanSharedState& shared, const juce::String& path)
{
    const std::string key = path.toStdString();
    std::lock_guard<std::mutex> guard (shared.lock);
    return shared.failedPaths.count (key) != 0;
}

void LibraryScanner::addFailedPath (ScanSharedState& shared, const juce::String& path)
{
    std::string key = path.toStdString();
    std::lock_guard<std::mutex> guard (shared.lock);
    shared.failedPaths.insert (std::move (key));
}

void LibraryScanner::addRefusedRead (ScanSharedState& shared, CorvaneDatabase::RefusedFileStamp refused)
{
    std::lock_guard<std::mutex> guard (shared.lock);
    shared.refusedReads.push_back (std::move (refused));
}

void LibraryScanner::addUnfollowedLink (ScanSharedState& shared, const juce::String& path, const juce::String& reason)
{
    {
        std::lock_guard<std::mutex> guard (shared.lock);
        shared.unfollowedLinks.emplace_back (path, reason);
    }
    juce::Logger::writeToLog ("scan: skipped " + path + ": " + reason);
}

void LibraryScanner::addCorruptFile (ScanSharedState& shared, const juce::String& path, const juce::String& reason)
{
    {
        std::lock_guard<std::mutex> guard (shared.lock);
        shared.corruptFiles.emplace_back (path, reason);
    }
    logCorruptedFile ("Corrupted MIDI file: " + path + " - Reason: " + reason);
}

//==============================================================================
std::optional<LibraryScanner::ScannedFileRecord> LibraryScanner::analyseFile (
    const juce::File& file, const juce::String& root, juce::int64 watchedFolderId,
    const std::vector<juce::String>& drumFolderPrefixes, const GenreMatchTables& genreTables,
    ScanSharedState* shared, const corvane::TimedReadSettings& reads)
{
    ScanSharedState privateState;
    auto& state = shared != nullptr ? *shared : privateState;
    const auto path = file.getFullPathName();

    // Cheapest checks first; a file refused by them or by the read is
    // reported once per pass.
    if (isKnownFailedPath (state, path))
        return std::nullopt;

    auto refuse = [&] (const juce::String& reason)
    {
        addFailedPath (state, path);
        addCorruptFile (state, path, reason);
        return std::nullopt;
    };
    // A link that leads to no file is not a corrupt file: it is listed with
    // its reason and left out of this pass, its row (if any) kept for the
    // day its target is back.
    auto skipLink = [&] (const juce::String& reason)
    {
        addFailedPath (state, path);
        addUnfollowedLink (state, path, reason);
        return std::nullopt;
    };
    // A file that vanished is not corrupt either: it is left out of this
    // pass, and its row (if any) to the delete rules of the next scan.
    auto refuseUnreadable = [&] (int systemError)
    {
        if (systemError == ELOOP)
            return skipLink ("a loop of links: following it leads back to itself");
        if (! isGone (systemError))
            return refuse (cannotReadReason (systemError));
        if (corvane::platform::isDanglingLink (path))
            return skipLink ("a link whose target does not exist");
        juce::Logger::writeToLog ("scan: skipped " + path + ": it vanished during the scan ("
                                  + corvane::platform::systemErrorText (systemError) + ")");
        return std::nullopt;
    };

    using NameVerdict = corvane::MidiFileNameCheck::Verdict;
    const auto nameCheck = corvane::checkMidiFileName (file);
    switch (nameCheck.verdict)
    {
        case NameVerdict::ok:
        case NameVerdict::tooSmall:         // the header walk tells a cut file from another
            break;
        case NameVerdict::notMidiName:      return refuse (reasonFormat);
        case NameVerdict::unreadable:       return refuseUnreadable (nameCheck.systemError);
        case NameVerdict::notRegularFile:   return refuse (reasonNotRegular);
        case NameVerdict::tooLarge:         return refuse (tooLargeReason (nameCheck.size));
    }

    // A file that would hold much memory while it is read and described waits
    // until it fits beside the others in flight; the memory is counted as
    // held until this call returns, when the parsed file has been freed.
    auto& memory = reads.memory != nullptr ? *reads.memory : corvane::readMemoryBudget();
    const auto admission = memory.admit (nameCheck.size, reads.cancelled);
    if (! admission)
        return std::nullopt;   // the pass was cancelled while this file waited

    // The stamp of the content about to be read: the name check's look at
    // the file, before any wait for memory. Taken after the read, a file
    // that is rewritten meanwhile would be stored with the new stamp and the
    // old content, and the next scan would never look at it again; taken
    // early, such a file is only read once more.
    const auto sizeAtRead = nameCheck.size;
    const auto modifiedAtRead = nameCheck.modifiedMs;

    // A refusal of what was read is remembered with these stamps, so the
    // file is not read again until it changes. A read that failed for a
    // passing reason is not (a slow share, a cancel, out of memory, work past
    // its allowance on a busy machine): remembering it would keep a sound
    // file out of the library until it was touched.
    auto refuseContent = [&] (const juce::String& reason, bool remember = true)
    {
        if (remember)
            addRefusedRead (state, { path, modifiedAtRead, sizeAtRead, reason });
        return refuse (reason);
    };

    auto read = corvane::readCheckedMidiFileWithTimeout (file, reads, nameCheck.size);
    if (read.failure == corvane::TimedReadFailure::unreadable)
        return refuseUnreadable (read.systemError);
    if (read.failure == corvane::TimedReadFailure::truncated)
        return refuseContent (reasonTruncated);
    if (read.failure == corvane::TimedReadFailure::unusableDivision)
        return refuseContent (reasonDivision);
    if (read.file == nullptr)
    {
        if (read.failure == corvane::TimedReadFailure::timedOut && reads.cancelled && reads.cancelled())
            return std::nullopt;   // given up for the pass's cancel: nothing is wrong with the file
        if (read.failure == corvane::TimedReadFailure::timedOut)
            return refuseContent (read.overran ? workedTooLongReason (read.workMs, read.allowedWorkMs) : waitedTooLongReason(),
                                  false);
        if (nameCheck.verdict == NameVerdict::tooSmall)
            return refuseContent (reasonFormat, ! read.transient);
        return refuseContent (read.failure == corvane::TimedReadFailure::invalidHeader ? reasonHeader : reasonRead,
                              ! read.transient);
    }

    auto& midi = *read.file;
    juce::String timeError;
    if (! validateEventTimes (midi, &timeError))
    {
        addCorruptFile (state, path, timeError);
        return std::nullopt;
    }

    // The description keeps to an allowance of work of its own
    // (describeAllowanceMs): a file that parses in time but would cost
    // minutes to describe must not hold the scan either. It is refused as a
    // read that took too long, which the next scan tries again (the work is
    // CPU time, which the machine's load stretches). Each step is linear in
    // the file's events; the work is looked at between them and, inside the
    // conversion to seconds, every few thousand events. A cancel stops it
    // the same way but records nothing: the pass is ending.
    const corvane::WorkMeter describing (reads.workClockMs);
    const auto describeAllowance = corvane::describeAllowanceMs (read);
    const auto wasCancelled = [&reads] { return reads.cancelled && reads.cancelled(); };
    const auto pastDeadline = [&] { return wasCancelled() || describing.hasReached (describeAllowance); };
    auto refuseOverrun = [&]
    {
        if (! wasCancelled())
            refuseContent (workedTooLongReason (describing.workMs(), describeAllowance), false);
        return std::nullopt;
    };

    const auto fileName = file.getFileName();
    const auto baseName = file.getFileNameWithoutExtension();

    if (pastDeadline())
        return refuseOverrun();
    const double trackTempo = firstTrackTempo (midi);
    const auto timing = findLibraryTiming (midi);   // still in ticks
    auto tempo = bpmFromFileName (fileName);
    if (tempo == 0)
        tempo = timing.bpm;
    if (pastDeadline())
        return refuseOverrun();
    const auto detectedKey = detectKey (midi);
    const auto noteTracks = collectTracksWithNotes (midi);
    const auto mergedKey = mergeDetectedAndNamedKey (detectedKey, fileName);
    if (pastDeadline())
        return refuseOverrun();
    auto fingerprint = extractMidiFingerprint (midi, mergedKey.text); // still in ticks
    const auto drumNotes = findDrumNotes (midi, fileName);            // still in ticks

    if (pastDeadline() || ! corvane::convertTicksToSeconds (midi, pastDeadline))
        return refuseOverrun();
    const auto summary = computeFileSummary (midi, tempo, detectedKey.text, timing);
    const auto instruments = collectInstrumentNames (midi, baseName, noteTracks);
    if (pastDeadline())
        return refuseOverrun();
    const auto classification = classifyScannedRoles (analyzeFileRoles (midi, trackTempo), path, drumNotes);

    ScannedFileRecord record;
    record.fileName = fileName;
    record.filePath = path;
    record.relativePath = relativePathBelow (path, root, file);
    record.key = mergedKey.text;
    record.watchedFolderId = watchedFolderId;
    record.duration = summary.bars;
    record.tempo = tempo;
    record.noteCount = summary.noteCount;
    record.trackCount = summary.trackCount;
    record.fileSize = sizeAtRead;
    record.lastModified = modifiedAtRead;
    record.timeSignature = juce::String (summary.timeSigNumerator) + "/" + juce::String (summary.timeSigDenominator);
    record.midiClassification = classification;
    record.instrumentsData = instruments;
    record.genre = genreTables.isEmpty() ? juce::String() : genreForPinnedPath (path, genreTables);
    record.genreSource = "auto";
    record.keyUnsure = mergedKey.unsure;
    record.keySource = "auto";
    record.classificationSource = "auto";
    // Its note lists move into the record; the Galaxy rows below read them there.
    record.fingerprint = std::move (fingerprint);
    record.fingerprint.version = CorvaneDatabase::currentSimilarityVersion;

    if (! isValidScannedFile (record))
    {
        addCorruptFile (state, path, reasonMetadata);
        return std::nullopt;
    }

    bool inDrumFolder = false;
    for (const auto& prefix : drumFolderPrefixes)
        inDrumFolder = inDrumFolder || path.startsWith (prefix);

    GalaxyFileInfo info;
    info.tempo = record.tempo;
    info.noteTotal = record.noteCount;
    info.trackTotal = record.trackCount;
    info.lengthBars = record.duration;
    info.classification = record.midiClassification;
    info.inDrumFolder = inDrumFolder;
    // The Galaxy rows read the file exactly as the timed read did when it was
    // parsed whole, so that read is reused: no second read of the file, and
    // none outside the deadline. A salvaged file is read again the Galaxy's
    // own way, and that read stops at the deadline too.
    if (pastDeadline())
        return refuseOverrun();
    const auto features = read.wholeFileParse ? buildGalaxyVectorFromParsedFile (midi, record.fingerprint, info)
                                              : buildGalaxyVector (file, record.fingerprint, info, pastDeadline);
    if (! read.wholeFileParse && pastDeadline())
        return refuseOverrun();

    record.galaxyVector.fileId = 0;
    record.galaxyVector.version = CorvaneDatabase::currentSimilarityVersion;
    record.galaxyVector.vector.assign (features.values.begin(), features.values.end());
    record.galaxyVector.snippetOffset = features.snippetOffsetSeconds;
    record.galaxyVector.quality = features.status;
    record.hasGalaxyVector = true;
    return record;
}
