// One file through the analysis: the checks that refuse it, the event-time
// check, note tracks, and the classification the scanner stores.

#include "ScannerTestSupport.h"

#include "library/database/CorruptedFilesLog.h"
#include "library/service/ScannedRoles.h"

#include "analysis/DrumLoops.h"
#include "analysis/similarity/GalaxyFeatures.h"
#include "foundation/music/RoleWords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

using namespace corvane::test;

TEST (ScannedFileAnalysis, refusedFilesAreRecordedWithTheirReasonOncePerPass)
{
    const auto folder = freshFolder();
    const auto noHeader = writeFile (folder, "bad.mid", notMidiBytes());
    const auto wrongName = writeMidi (folder, "song.mid.txt", simpleSong());
    // Chunks that fit, but format 0 may hold one track only: the parse fails.
    const auto unparsable = writeFile (folder, "broken.mid", concat ({ headerChunk (0, 2, 480), oneNoteTrack(), oneNoteTrack() }));
    // Well formed, but a division of 0 gives no ticks per quarter note to
    // time it by, and SMPTE frames of 0 ticks (F6 00, found by fuzzing) no
    // ticks per second: every time would be NaN.
    const auto untimed = writeFile (folder, "untimed.mid", concat ({ headerChunk (1, 1, 0), oneNoteTrack() }));
    const auto noTicksPerFrame = fixturesFolder().getChildFile ("galaxy__ub-nan-to-long.mid");
    ScanSharedState shared;

    for (int pass = 0; pass < 2; ++pass)
        for (const auto& file : { noHeader, wrongName, unparsable, untimed, noTicksPerFrame })
            EXPECT_FALSE (LibraryScanner::analyseFile (file, folder.getFullPathName(), 1, {}, {}, &shared).has_value());

    const juce::String untimedReason ("Unusable MIDI time division (no ticks per quarter note or per frame)");
    const auto entries = LibraryScanner::snapshotCorruptFiles (shared);
    ASSERT_EQ (entries.size(), 5u) << "a file that failed its checks is not reported twice";
    EXPECT_EQ (entries[0], std::make_pair (noHeader.getFullPathName(), juce::String ("Invalid MIDI header (no MThd)")));
    EXPECT_EQ (entries[1].second, "Invalid MIDI file format");
    EXPECT_EQ (entries[2].second, "Failed to parse MIDI data (timeout or corrupted)");
    EXPECT_EQ (entries[3], std::make_pair (untimed.getFullPathName(), untimedReason));
    EXPECT_EQ (entries[4], std::make_pair (noTicksPerFrame.getFullPathName(), untimedReason));
    EXPECT_TRUE (LibraryScanner::isKnownFailedPath (shared, unparsable.getFullPathName()));
}

TEST (ScannedFileAnalysis, theReasonIsWhatTheSystemOrTheBytesSayAndAVanishedFileIsNotCorrupt)
{
    const auto folder = freshFolder();
    auto cutTrack = bytesOf (simpleSong());
    cutTrack.resize (cutTrack.size() - 3);
    const auto cut = writeFile (folder, "cut.mid", cutTrack);
    const auto stub = writeFile (folder, "stub.mid", { 'M', 'T', 'h', 'd', 0, 0 });
    const auto tiny = writeFile (folder, "tiny.mid", { 'h', 'i' });
    auto directory = folder.getChildFile ("folder.mid");
    directory.createDirectory();
    const auto big = writeFile (folder, "big.mid", { 0 });
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), 60'000'000), 0);
    const auto missing = folder.getChildFile ("deleted after the walk.mid");

    // Removed between its checks and its parse, as by a user tidying up.
    const auto removedDuringRead = writeMidi (folder, "removed during read.mid", simpleSong());
    corvane::TimedReadSettings reads;
    reads.load = [&] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop&)
    {
        if (file == removedDuringRead)
            file.deleteFile();
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };

    ScanSharedState shared;
    ScopedLogCapture log;
    for (const auto& file : { cut, stub, tiny, directory, big, missing, removedDuringRead })
        EXPECT_FALSE (LibraryScanner::analyseFile (file, folder.getFullPathName(), 1, {}, {}, &shared, reads).has_value())
            << file.getFileName();

    const std::vector<std::pair<juce::String, juce::String>> expected {
        { cut.getFullPathName(), "Truncated MIDI file (it ends inside its header or a track)" },
        { stub.getFullPathName(), "Truncated MIDI file (it ends inside its header or a track)" },
        { tiny.getFullPathName(), "Invalid MIDI file format" },
        { directory.getFullPathName(), "Not a regular file" },
        { big.getFullPathName(), "File too large: 60000000 bytes (the limit is 52428800)" },
    };
    EXPECT_EQ (LibraryScanner::snapshotCorruptFiles (shared), expected);
    for (const auto& gone : { missing, removedDuringRead })
    {
        EXPECT_EQ (log.count ("scan: skipped " + gone.getFullPathName() + ": it vanished during the scan (No such file or directory)"), 1)
            << gone.getFileName();
        EXPECT_FALSE (getCorruptedLogFile().loadFileAsString().contains (gone.getFullPathName())) << gone.getFileName();
    }
}

TEST (ScannedFileAnalysis, aGoodFileGivesTheWholeRecord)
{
    const auto root = freshFolder();
    const auto file = writeSong (root, "drums/sub/kick 808 128bpm.mid", simpleSong (90.0, 36));
    const std::vector<juce::String> drumPrefixes { root.getChildFile ("drums").getFullPathName() + "/" };

    const auto record = LibraryScanner::analyseFile (file, root.getFullPathName(), 7, drumPrefixes, {}, nullptr);
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->fileName, "kick 808 128bpm.mid");
    EXPECT_EQ (record->relativePath, "drums/sub/kick 808 128bpm.mid");
    EXPECT_EQ (record->watchedFolderId, 7);
    EXPECT_EQ (record->tempo, 128);
    EXPECT_EQ (record->noteCount, 4);
    EXPECT_EQ (record->timeSignature, "4/4");
    EXPECT_EQ (record->fileSize, file.getSize());
    EXPECT_EQ (record->lastModified, corvane::platform::fileModificationTimeMs (file.getFullPathName()));
    // Kick, snare, tom and hat on one channel under a drum name: drums alone,
    // as the drum map treats them, not a bass as well.
    EXPECT_EQ (record->midiClassification, "drums");
    EXPECT_TRUE (record->genre.isEmpty()) << "no genre tables";
    EXPECT_EQ (record->fingerprint.version, 2);
    EXPECT_EQ (record->galaxyVector.version, 2);
    ASSERT_EQ (record->galaxyVector.vector.size(), 58u);
    EXPECT_EQ (record->galaxyVector.vector[30], 1.0f) << "a file in a drum folder";
    EXPECT_TRUE (record->hasGalaxyVector);
}

TEST (ScannedFileAnalysis, eventTimesMustBePlausibleInTheFirstTenEventsOfEachTrack)
{
    auto trackWithLastAt = [] (int events, double lastTime)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < events - 1; ++i)
            track.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100).withTimeStamp (i));
        track.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100).withTimeStamp (lastTime));
        juce::MidiFile midi;
        midi.addTrack (juce::MidiMessageSequence());
        midi.addTrack (track);
        return midi;
    };

    juce::String error;
    EXPECT_FALSE (LibraryScanner::validateEventTimes (trackWithLastAt (5, 2.0e9), &error));
    EXPECT_TRUE (error.startsWith ("Invalid event timestamp: 2")) << error;
    EXPECT_TRUE (LibraryScanner::validateEventTimes (trackWithLastAt (11, 2.0e9), &error)) << "the eleventh is not looked at";
    EXPECT_FALSE (LibraryScanner::validateEventTimes (trackWithLastAt (5, -1.0), &error));
    EXPECT_EQ (error, "Invalid event timestamp: -1");
    EXPECT_TRUE (LibraryScanner::validateEventTimes (trackWithLastAt (10, 1.0e9), nullptr));
}

TEST (ScannedFileAnalysis, noteTracksAreTracksWithASoundingNoteOn)
{
    const auto silent = sequenceOf ({ { 60, 0, 1, 0 } });
    const auto sounding = sequenceOf ({ { 62, 0, 1, 90 } });
    const auto midi = fileOf ({ eventsOf ({ juce::MidiMessage::tempoMetaEvent (500000) }), silent, sounding, silent });
    EXPECT_EQ (LibraryScanner::collectTracksWithNotes (midi), (std::set<int> { 2 }));
}

TEST (ScannedFileAnalysis, theNameAddsRolesAndDrumsDropHarmonicOnes)
{
    struct Case
    {
        const char* music;
        const char* path;
        DrumNotes drums;
        const char* expected;
    };
    const auto drumPart = DrumNotes::onChannel (10, false);
    const auto none = DrumNotes::none();
    for (const auto& c : { Case { "drums;melody;song", "/m/loop.mid", drumPart, "drums;song" },
                           Case { "chord", "/m/dark pad chords 808.mid", none, "chord;bass;pad" },
                           Case { "", "/m/kick 808.mid", drumPart, "drums;bass" },
                           Case { "drums", "/m/pad hits.mid", DrumNotes::onChannel (10, true), "drums" },
                           Case { "bass;;plucks", "/m/x.mid", none, "bass;plucks" },
                           // The type says what the drum-note rule says: a kick
                           // loop on channel 1 is drums alone, not a bass, and a
                           // drum word in a song's name or a percussive-looking
                           // part beside another makes no drum part.
                           Case { "bass", "/m/Kick Loop 124.mid", DrumNotes::allNotes(), "drums" },
                           Case { "melody;chord;song", "/m/18-Ride-that-train.mid", none, "melody;chord;song" },
                           Case { "drums;bass;song", "/m/two kits.mid", none, "bass;song" },
                           Case { "chord;bass;song", "/m/type 0 song.mid", DrumNotes::onChannel (10, false), "drums;bass;song" } })
        EXPECT_EQ (classifyScannedRoles (c.music, c.path, c.drums), juce::String (c.expected)) << c.music << " " << c.path;
}

namespace LibraryScannerFileTest
{
/** The notes as one track (a type-0 file) or one track per channel. */
juce::MidiFile drumTestFile (const std::vector<PairedNote>& notes, bool trackPerChannel)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    if (! trackPerChannel)
    {
        midi.addTrack (pairedSequenceOf (notes));
        return midi;
    }
    for (int channel = 1; channel <= 16; ++channel)
    {
        std::vector<PairedNote> part;
        for (const auto& n : notes)
            if (n.channel == channel)
                part.push_back (n);
        if (! part.empty())
            midi.addTrack (pairedSequenceOf (part));
    }
    return midi;
}
} // namespace LibraryScannerFileTest

TEST (ScannedFileAnalysis, theTypeSaysDrumsExactlyWhereTheDrumMapFindsDrumNotes)
{
    using namespace LibraryScannerFileTest;
    const auto root = freshFolder();
    const auto song = fourPartSong();
    struct Case { const char* fileName; std::vector<PairedNote> notes; bool trackPerChannel; const char* type; };
    const std::vector<Case> cases {
        { "Kick Loop 124.mid", hitsOf (36, 4, 480, 1), false, "drums" },
        { "Kick 16 124.mid", hitsOf (36, 16, 480, 1), false, "drums" },
        { "Closed Hats 16.mid", hitsOf (42, 16, 240, 1), false, "drums" },
        { "Snare 8.mid", hitsOf (38, 8, 960, 1, 480), false, "drums" },
        { "Kick and Snare 16.mid", kickAndSnare (16, 1), false, "drums" },
        { "Kick and Snare 16 ch10.mid", kickAndSnare (16, 10), false, "drums" },
        // A song, as tracks or in one track, is a song with drums in it.
        { "Four Part Song.mid", song, true, "bass;drums;song" },
        { "Four Part Song type 0.mid", song, false, "bass;drums;song" },
        { "Bass Line.mid", onChannels (song, { 2 }), false, "bass" },
        { "Kick Bass.mid", hitsOf (36, 4, 480, 1), false, "bass" },
        { "Bass and Piano Groove.mid", onChannels (song, { 1, 2 }), true, "melody;bass;chord" },
    };
    for (const auto& c : cases)
    {
        const auto file = writeSong (root, c.fileName, drumTestFile (c.notes, c.trackPerChannel));
        const auto record = LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, nullptr);
        ASSERT_TRUE (record.has_value()) << c.fileName;
        EXPECT_EQ (record->midiClassification, c.type) << c.fileName;

        // One rule: the type is drums alone where every note is a drum note,
        // and names drums where the file has any.
        juce::MidiFile midi;
        ASSERT_TRUE (loadMidiFileWithRecovery (file, midi, true).ok);
        const auto drums = findDrumNotes (midi, file.getFileName());
        EXPECT_EQ (classificationListIsDrumsOnly (record->midiClassification), drums.everyNote) << c.fileName;
        EXPECT_EQ (record->midiClassification.contains ("drums"), drums.any()) << c.fileName;
    }
}

TEST (ScannedFileAnalysis, theGalaxyVectorIsWhatAFreshReadOfTheFileGives)
{
    // A whole file's vector comes from the scan's own read; a file the scan
    // had to salvage is read again the Galaxy's way, which may refuse it.
    const auto root = freshFolder();
    const struct { juce::File file; int quality; } cases[] {
        { writeSong (root, "lead.mid", simpleSong (100.0, 64)), 1 },
        // Format 0 declaring two tracks: one track and a foreign chunk.
        { writeFile (root, "salvaged.mid", concat ({ headerChunk (0, 2, 480), oneNoteTrack(), chunk ("XTRa", { 1, 2, 3, 4 }) })), -1 },
    };

    for (const auto& c : cases)
    {
        const auto record = LibraryScanner::analyseFile (c.file, root.getFullPathName(), 1, {}, {}, nullptr);
        ASSERT_TRUE (record.has_value()) << c.file.getFileName();

        GalaxyFileInfo info;
        info.tempo = record->tempo;
        info.noteTotal = record->noteCount;
        info.trackTotal = record->trackCount;
        info.lengthBars = record->duration;
        info.classification = record->midiClassification;
        const auto expected = buildGalaxyVector (c.file, record->fingerprint, info);

        EXPECT_EQ (record->galaxyVector.quality, c.quality) << c.file.getFileName();
        EXPECT_EQ (expected.status, c.quality) << c.file.getFileName();
        EXPECT_EQ (record->galaxyVector.vector, std::vector<float> (expected.values.begin(), expected.values.end()))
            << c.file.getFileName();
        EXPECT_EQ (record->galaxyVector.snippetOffset, expected.snippetOffsetSeconds) << c.file.getFileName();
    }
}

namespace
{
/** A conductor track and a track of quarter notes (480 ticks each) from
    tick 0 to `endTick`. */
juce::MidiFile songWithConductor (std::initializer_list<juce::MidiMessage> conductor, double endTick)
{
    juce::MidiMessageSequence notes;
    for (double t = 0; t < endTick; t += 480)
    {
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100).withTimeStamp (t));
        notes.addEvent (juce::MidiMessage::noteOff (1, 60).withTimeStamp (std::min (t + 480, endTick)));
    }
    notes.updateMatchedPairs();
    return fileOf ({ eventsOf (conductor), notes });
}

juce::MidiMessage tempoAt (double bpm, double tick)
{
    return juce::MidiMessage::tempoMetaEvent ((int) std::lround (60'000'000.0 / bpm)).withTimeStamp (tick);
}

juce::MidiMessage metreAt (int numerator, int denominator, double tick)
{
    return juce::MidiMessage::timeSignatureMetaEvent (numerator, denominator).withTimeStamp (tick);
}
} // namespace

TEST (ScannedFileAnalysis, aCountInOrSetUpBarDoesNotSetTheListedTempoMetreOrBars)
{
    constexpr double bar = 1920;
    const auto root = freshFolder();
    const struct
    {
        juce::File file;
        int tempo;
        const char* metre;
        double bars;
    } cases[] {
        // One beat at 120, then the song at 200 (or at 250, listed at the top of the range).
        { writeSong (root, "count in.mid", songWithConductor ({ tempoAt (120, 0), tempoAt (200, 480) }, 480 + 8 * bar)), 200, "4/4", 9 },
        { writeSong (root, "fast.mid", songWithConductor ({ tempoAt (120, 0), tempoAt (250, 480) }, 480 + 8 * bar)), 220, "4/4", 9 },
        // A 1/8 bar at 60, then eight bars of 4/4 at 180.
        { writeSong (root, "set up.mid", songWithConductor ({ tempoAt (60, 0), metreAt (1, 8, 0), tempoAt (180, 240), metreAt (4, 4, 240) },
                                                           240 + 8 * bar)), 180, "4/4", 9 },
        // One tempo and one metre: as always.
        { writeSong (root, "plain.mid", songWithConductor ({ tempoAt (90, 0), metreAt (6, 8, 0) }, 6 * 1440)), 90, "6/8", 6 },
        { writeSong (root, "lead.mid", simpleSong (100.0, 64)), 100, "4/4", 1 },
    };

    for (const auto& c : cases)
    {
        const auto record = LibraryScanner::analyseFile (c.file, root.getFullPathName(), 1, {}, {}, nullptr);
        ASSERT_TRUE (record.has_value()) << c.file.getFileName();
        EXPECT_EQ (record->tempo, c.tempo) << c.file.getFileName();
        EXPECT_EQ (record->timeSignature, juce::String (c.metre)) << c.file.getFileName();
        EXPECT_EQ (record->duration, c.bars) << c.file.getFileName();
    }
}

TEST (ScannedFileAnalysis, aTempoOfZeroMicrosecondsStillGivesTheFileItsBars)
{
    const auto root = freshFolder();
    const auto file = writeSong (root, "frozen.mid",
                                 songWithConductor ({ juce::MidiMessage::tempoMetaEvent (0).withTimeStamp (0) }, 16 * 480));
    const auto record = LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, nullptr);
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->noteCount, 16);
    EXPECT_EQ (record->duration, 4.0);
    EXPECT_EQ (record->timeSignature, "4/4");
}

TEST (ScannedFileAnalysis, aFilesAnalysisGrowsLinearlyWithItsTempoAndMetreChanges)
{
    const auto root = freshFolder();
    const auto small = writeMidi (root, "small.mid", tempoChangesFile (10'000));
    const auto large = writeMidi (root, "large.mid", tempoChangesFile (100'000));

    // The parse runs on the reader pool; what is counted here is the work
    // after it, on the scanning thread.
    auto analyse = [&] (const juce::File& file) { EXPECT_TRUE (LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, nullptr).has_value()); };
    const auto smallWork = countTempoMapWork ([&] { analyse (small); });
    const auto largeWork = countTempoMapWork ([&] { analyse (large); });
    EXPECT_TRUE (describedInLinearWork (smallWork, largeWork));
}

namespace
{
/** Reads whose work clock is the work counted on the scanning thread: it
    stands still while the pool parses (the parse counts as no work), and
    the analysis after the read moves it. */
corvane::TimedReadSettings readsTimedByWork (const corvane::WorkCount& work)
{
    corvane::TimedReadSettings reads;
    reads.isNetworkPath = [] (const juce::String&) { return false; };
    reads.workClockMs = [&work] { return (double) work.steps() / 1000.0; };
    reads.workMsPerMiB = 0.0;   // the time-out alone sets the allowance
    return reads;
}
} // namespace

TEST (ScannedFileAnalysis, theAnalysisAfterTheReadKeepsToTheReadsDeadline)
{
    const auto root = freshFolder();
    const auto file = writeMidi (root, "many tempo changes.mid", tempoChangesFile (100'000));

    corvane::WorkCount work;
    auto reads = readsTimedByWork (work);

    reads.localTimeoutMs = 1'000'000;
    const auto unhurried = LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, nullptr, reads);
    ASSERT_TRUE (unhurried.has_value());
    const auto wholeAnalysis = work.steps();
    ASSERT_GT (wholeAnalysis, 200'000u);

    // A deadline a quarter of the way through the analysis: the file is
    // refused as one that took too long, the work ends soon after it, and
    // the refusal is left for the next scan to try again.
    work.reset();
    reads.localTimeoutMs = (int) (wholeAnalysis / 4 / 1000);
    ScanSharedState shared;
    EXPECT_FALSE (LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, &shared, reads).has_value());
    EXPECT_LT (work.steps(), wholeAnalysis / 2) << "the analysis went on past its deadline";
    const auto entries = LibraryScanner::snapshotCorruptFiles (shared);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_TRUE (entries[0].second.startsWith ("Too many notes to analyse in time (")) << entries[0].second;
    EXPECT_TRUE (entries[0].second.endsWith ("; it is read again at the next scan")) << entries[0].second;
    EXPECT_TRUE (LibraryScanner::isKnownFailedPath (shared, file.getFullPathName()));
    EXPECT_TRUE (shared.refusedReads.empty());
}

TEST (ScannedFileAnalysis, aRefusalForTimeSaysSoAndIsLeftToTheNextScanWhileOneForTheBytesIsRemembered)
{
    // Remembered refusals are not read again until the file changes. A parse
    // that works past its allowance (CPU time, which a loaded machine
    // stretches) and a read that waited out its time on the file system say
    // nothing certain about the file: each is reported with what happened,
    // not as a corrupt file, and left for the next scan to read again. A
    // file whose bytes do not parse is remembered.
    const auto folder = freshFolder();
    const auto costly = writeMidi (folder, "costly.mid", simpleSong());
    const auto stalled = writeMidi (folder, "stalled.mid", simpleSong());
    const auto unparsable = writeFile (folder, "broken.mid", concat ({ headerChunk (0, 2, 480), oneNoteTrack(), oneNoteTrack() }));

    // The work clock jumps past the allowed time while the costly file
    // parses; the wall clock runs on while the stalled file's job is still
    // in the file system. A job given up on finishes on the reader pool
    // after analyseFile has returned, so the seams own the clocks and the
    // files they look at rather than pointing into this test.
    struct Clocks
    {
        std::atomic<double> workMs { 0.0 }, nowMs { 0.0 };
    };
    const auto clocks = std::make_shared<Clocks>();
    corvane::TimedReadSettings reads;
    reads.localTimeoutMs = 200;
    reads.isNetworkPath = [] (const juce::String&) { return false; };
    reads.workClockMs = [clocks] { return clocks->workMs.load(); };
    reads.steadyClockMs = [clocks] { return clocks->nowMs.load(); };
    reads.load = [clocks, costly, stalled] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        if (file == stalled)
        {
            while (! stop.stopRequested())
            {
                clocks->nowMs = clocks->nowMs + 1.0;
                std::this_thread::yield();
            }
            return false;
        }
        if (! stop.startParsing())
            return false;
        if (file == costly)
        {
            clocks->workMs = clocks->workMs + 1.0e9;
            while (! stop.stopRequested())
                std::this_thread::yield();
            return false;
        }
        return loadMidiFileWithRecovery (file, midi, true).ok;
    };

    ScanSharedState shared;
    for (const auto& file : { costly, stalled, unparsable })
        EXPECT_FALSE (LibraryScanner::analyseFile (file, folder.getFullPathName(), 1, {}, {}, &shared, reads).has_value())
            << file.getFileName();

    const juce::String reason ("Failed to parse MIDI data (timeout or corrupted)");
    const auto entries = LibraryScanner::snapshotCorruptFiles (shared);
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].first, costly.getFullPathName());
    EXPECT_TRUE (entries[0].second.startsWith ("Too many notes to analyse in time (1000000.0 s of work, 0.2 s allowed)"))
        << entries[0].second;
    EXPECT_EQ (entries[1], std::make_pair (stalled.getFullPathName(),
                                           juce::String ("File read timed out waiting for the file system; "
                                                         "it is read again at the next scan")));
    EXPECT_EQ (entries[2], std::make_pair (unparsable.getFullPathName(), reason));
    ASSERT_EQ (shared.refusedReads.size(), 1u);
    EXPECT_EQ (shared.refusedReads[0].filePath, unparsable.getFullPathName());
    EXPECT_EQ (shared.refusedReads[0].fileSize, unparsable.getSize());
    EXPECT_EQ (shared.refusedReads[0].reason, reason);
}

namespace
{
/** A valid song of `bytes` bytes (within a few hundred): a tempo, notes, and
    long text events that make up the size without many events to hold. */
std::vector<std::uint8_t> songOfSize (size_t bytes)
{
    std::vector<std::uint8_t> events { 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 };
    for (int n = 0; n < 64; ++n)
        events.insert (events.end(), { 0x00, 0x90, (std::uint8_t) (48 + n % 24), 0x64, 0x60, 0x80, (std::uint8_t) (48 + n % 24), 0x00 });
    // FF 01, a length of three bytes, the text.
    constexpr size_t textBytes = 60000;
    const std::vector<std::uint8_t> text { 0x00, 0xff, 0x01, (std::uint8_t) (0x80 | (textBytes >> 14)),
                                           (std::uint8_t) (0x80 | ((textBytes >> 7) & 0x7f)), (std::uint8_t) (textBytes & 0x7f) };
    const size_t framing = 14 + 8 + 4;   // header, track chunk's header, end of track
    while (framing + events.size() + text.size() + textBytes <= bytes)
    {
        events.insert (events.end(), text.begin(), text.end());
        events.insert (events.end(), textBytes, (std::uint8_t) 'x');
    }
    events.insert (events.end(), { 0x00, 0xff, 0x2f, 0x00 });
    return concat ({ headerChunk (0, 1, 480), chunk ("MTrk", events) });
}
} // namespace

// The work a read may take grows with the file: a valid file within the size
// limit is read however much a loaded machine stretches its parse's CPU
// time (here 20 s of work, four times the time-out), and a parse that runs
// past even that allowance is refused for its time, with the figures, and
// left to the next scan; a small file keeps the time-out.
TEST (ScannedFileAnalysis, aValidFileWithinTheSizeLimitIsReadHoweverAMachinesLoadStretchesItsWork)
{
    const auto folder = freshFolder();
    const auto nearTheLimit = writeFile (folder, "near the limit.mid", songOfSize (corvane::maxScannableMidiBytes - 1000));
    ASSERT_LE (nearTheLimit.getSize(), corvane::maxScannableMidiBytes);
    ASSERT_GT (nearTheLimit.getSize(), corvane::maxScannableMidiBytes - 70'000);
    const auto small = writeMidi (folder, "small.mid", simpleSong());

    // The work clock reads the given work while the reader thread parses,
    // and nothing otherwise.
    static thread_local bool parsing = false;
    static std::atomic<double> parseWorkMs { 0.0 };
    corvane::TimedReadSettings reads;
    reads.isNetworkPath = [] (const juce::String&) { return false; };
    reads.workClockMs = [] { return parsing ? parseWorkMs.load() : 0.0; };
    reads.load = [] (const juce::File& file, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        parsing = true;
        const bool ok = loadMidiFileWithRecovery (file, midi, true, &stop).ok;
        parsing = false;
        return ok;
    };
    const double allowanceAtTheLimit = 1000.0 * (double) nearTheLimit.getSize() / (1024.0 * 1024.0);

    struct Case
    {
        const char* what;
        juce::File file;
        double parseWorkMs;
        bool stored;
    };
    const Case cases[] = {
        { "near the limit, a parse stretched to 20 s", nearTheLimit, 20'000.0, true },
        { "near the limit, a parse past its allowance", nearTheLimit, allowanceAtTheLimit + 1000.0, false },
        { "a small file, a parse stretched to 20 s", small, 20'000.0, false },
    };
    for (const auto& c : cases)
    {
        parseWorkMs = c.parseWorkMs;
        ScanSharedState shared;
        const auto record = LibraryScanner::analyseFile (c.file, folder.getFullPathName(), 1, {}, {}, &shared, reads);
        EXPECT_EQ (record.has_value(), c.stored) << c.what;
        const auto entries = LibraryScanner::snapshotCorruptFiles (shared);
        EXPECT_TRUE (shared.refusedReads.empty()) << c.what << ": a refusal for time is not remembered";
        if (c.stored)
        {
            EXPECT_TRUE (entries.empty()) << c.what;
            if (record.has_value())
                EXPECT_EQ (record->noteCount, 64) << c.what;
            continue;
        }
        ASSERT_EQ (entries.size(), 1u) << c.what;
        const auto allowed = c.file == small ? 5000.0 : allowanceAtTheLimit;
        EXPECT_EQ (entries[0].second, "Too many notes to analyse in time (" + juce::String (c.parseWorkMs / 1000.0, 1)
                                          + " s of work, " + juce::String (allowed / 1000.0, 1)
                                          + " s allowed); it is read again at the next scan")
            << c.what;
    }
}

TEST (ScannedFileAnalysis, aSalvagedFilesSecondReadKeepsToTheReadsDeadline)
{
    // One track of 60,000 notes with three stray bytes after it: the timed
    // read has to salvage it, so the Galaxy rows read the file again.
    const auto root = freshFolder();
    std::vector<std::uint8_t> events;
    for (int n = 0; n < 60'000; ++n)
        events.insert (events.end(), { 0x10, 0x90, (std::uint8_t) (48 + n % 24), 0x64, 0x10, 0x80, (std::uint8_t) (48 + n % 24), 0x00 });
    events.insert (events.end(), { 0x00, 0xff, 0x2f, 0x00 });
    const auto file = writeFile (root, "stray bytes.mid", concat ({ headerChunk (1, 1, 480), chunk ("MTrk", events), { 1, 2, 3 } }));

    // The parse runs on the reader pool through the load seam, so the work
    // counted here is the description's alone: a salvaged file's description
    // may take four times its parse, and the test wants it held to the
    // read's allowed time.
    corvane::WorkCount work;
    auto reads = readsTimedByWork (work);
    reads.load = [] (const juce::File& f, juce::MidiFile& midi, MidiLoadStop& stop)
    {
        return loadMidiFileWithRecovery (f, midi, true, &stop).ok;
    };

    reads.localTimeoutMs = 1'000'000;
    const auto unhurried = LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, nullptr, reads);
    ASSERT_TRUE (unhurried.has_value());
    ASSERT_EQ (unhurried->galaxyVector.quality, 1);
    const auto wholeAnalysis = work.steps();

    work.reset();
    GalaxyFileInfo info;
    EXPECT_EQ (buildGalaxyVector (file, unhurried->fingerprint, info).status, 1);
    const auto galaxyRead = work.steps();
    ASSERT_GT (galaxyRead, 200'000u) << "the second read is counted";
    // A deadline a quarter of the way through the second read: it stops
    // there and the file is refused as a read that timed out.
    work.reset();
    reads.localTimeoutMs = (int) ((wholeAnalysis - galaxyRead + galaxyRead / 4) / 1000);
    ScanSharedState shared;
    EXPECT_FALSE (LibraryScanner::analyseFile (file, root.getFullPathName(), 1, {}, {}, &shared, reads).has_value());
    EXPECT_LT (work.steps(), wholeAnalysis - galaxyRead / 2) << "the second read went on past the deadline";
    const auto entries = LibraryScanner::snapshotCorruptFiles (shared);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_TRUE (entries[0].second.startsWith ("Too many notes to analyse in time (")) << entries[0].second;
    EXPECT_TRUE (shared.refusedReads.empty());
}
