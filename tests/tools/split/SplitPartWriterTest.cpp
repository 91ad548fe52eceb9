// Writing split parts as files: names with the cache tag, reuse of an
// identical split, the temporary file and its clean-up, long names.

#include "tools/split/SplitPartWriter.h"

#include "support/TestEnvironment.h"
#include "tools/split/SplitPartAnalysis.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace split_part_writer_test
{
using juce::MidiMessage;

// Builds a part whose notes last 100 ticks and start every 120, so { 60, 64, 67 } starts at 0, 120
// and 240. Pitch range and note count are kept up to date by hand, because the tests compare them
// with the values listed for the written files.
SplitPart partOf (const juce::String& name, int channel, int trackIndex, std::initializer_list<int> notes)
{
    SplitPart part;
    part.name = name;
    part.channel = part.sourceChannel = channel;
    part.trackIndex = trackIndex;
    // Type 3 is a track name. It differs from part.name on purpose, so a test can tell whether the
    // source's own name leaked into a part file.
    part.events.addEvent (MidiMessage::textMetaEvent (3, "source name"), 0);
    double time = 0.0;
    for (int note : notes)
    {
        part.events.addEvent (MidiMessage::noteOn (channel, note, (juce::uint8) 100), time);
        part.events.addEvent (MidiMessage::noteOff (channel, note), time + 100.0);
        part.lowestNote = juce::jmin (part.lowestNote, note);
        part.highestNote = juce::jmax (part.highestNote, note);
        ++part.noteCount;
        time += 120.0;
    }
    // Adding events does not link a note-on with its note-off; this call does, once all of them
    // are in.
    part.events.updateMatchedPairs();
    return part;
}

// The order matters: a part's place in the list becomes p0 or p1 in its file name. The first name
// holds a space and brackets, so it also has to pass through the sanitising.
std::vector<SplitPart> twoParts()
{
    return { partOf ("Drums (Track 3)", 10, 0, { 36, 38 }), partOf ("Acoustic Grand Piano", 1, 1, { 60, 64, 67 }) };
}

juce::MidiMessageSequence globalEvents()
{
    juce::MidiMessageSequence global;
    global.addEvent (MidiMessage::tempoMetaEvent (500000), 0);
    // An end marker at 1000 with a marker text after it at 2000, as happens when the events of
    // several tracks are merged. A part file must keep just the one at 5000.
    global.addEvent (MidiMessage::endOfTrack(), 1000);
    global.addEvent (MidiMessage::textMetaEvent (6, "Bridge"), 2000);
    global.addEvent (MidiMessage::endOfTrack(), 5000);
    return global;
}

// Fixed values, so that repeated calls give the same tag and a second split looks for the same
// files. The order is id, modification time in milliseconds, size in bytes.
SplitSourceIdentity identity()
{
    return { 42, 1700000000000, 1234 };
}

/** Every file name in the folder, hidden ones included. */
std::set<juce::String> namesIn (const juce::File& folder)
{
    std::set<juce::String> names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.insert (f.getFileName());
    return names;
}

// The infix ".tmp-" is part of the temporary name, as the error text in the file-size-limit test
// also shows.
bool anyTemporary (const juce::File& folder)
{
    for (const auto& name : namesIn (folder))
        if (name.contains (".tmp-"))
            return true;
    return false;
}

TEST (SplitCacheTag, TheKeyHoldsTheSourceAndEveryOption)
{
    SplitOptions options;
    // Empty options still write their field name ("drumMap=|remap="), and a negative id keeps its
    // sign. The exact text matters because the tag is computed from it: a renamed or reordered
    // field would give every split a new file name.
    EXPECT_EQ (makeSplitCacheKey ({ -7, 0, 0 }, options),
               "db=-7|mtime=0|size=0|mode=channel|sourcePart=0|voiceCount=2|direction=bottomup|drumMap=|remap=");
    // The value is computed outside the program: code points times 101,
    // modulo 2^64, in lower-case hexadecimal.
    EXPECT_EQ (makeSplitCacheTag ({ -7, 0, 0 }, options), "122568a45e6e0e17");

    options.mode = SplitMode::byVoice;
    options.sourcePart = 3;
    options.voiceCount = 4;
    options.direction = 2;
    options.drumMap = "Kit.csv";
    options.remap = "0>5";
    EXPECT_EQ (makeSplitCacheKey ({ 9, 1700000000123, 77 }, options),
               "db=9|mtime=1700000000123|size=77|mode=voice|sourcePart=3|voiceCount=4|direction=pitchrange"
               "|drumMap=Kit.csv|remap=0>5");

    // Numbers outside 0 to 2 take the same text as 0: both 3 and -1 read "channel" and "bottomup".
    struct NameCase { int value; const char* mode; const char* direction; };
    for (const auto& c : { NameCase { 0, "channel", "bottomup" }, NameCase { 1, "drum", "topdown" },
                           NameCase { 2, "voice", "pitchrange" }, NameCase { 3, "channel", "bottomup" },
                           NameCase { -1, "channel", "bottomup" } })
    {
        EXPECT_EQ (splitModeName (c.value), c.mode) << c.value;
        EXPECT_EQ (voiceDirectionName (c.value), c.direction) << c.value;
    }
}

TEST (SplitCacheTag, AnyChangeOfSourceOrOptionGivesANewTag)
{
    using Change = void (*) (SplitSourceIdentity&, SplitOptions&);
    // The first entry changes nothing and supplies the base tag. Ten entries must give ten
    // different tags, so each change differs from the base and from the other changes too.
    const Change changes[] = {
        [] (SplitSourceIdentity&, SplitOptions&) {},
        [] (SplitSourceIdentity& i, SplitOptions&) { i.id = 43; },
        [] (SplitSourceIdentity& i, SplitOptions&) { i.modificationTimeMs += 1; },
        [] (SplitSourceIdentity& i, SplitOptions&) { i.sizeBytes += 1; },
        [] (SplitSourceIdentity&, SplitOptions& o) { o.mode = SplitMode::byDrums; },
        [] (SplitSourceIdentity&, SplitOptions& o) { o.sourcePart = 1; },   // ignored by channel mode, still in the tag
        [] (SplitSourceIdentity&, SplitOptions& o) { o.voiceCount = 3; },
        [] (SplitSourceIdentity&, SplitOptions& o) { o.direction = 1; },
        [] (SplitSourceIdentity&, SplitOptions& o) { o.drumMap = "Kit.csv"; },
        [] (SplitSourceIdentity&, SplitOptions& o) { o.remap = "0>5"; },
    };
    std::set<juce::String> tags;
    for (auto change : changes)
    {
        // Identity and options are made anew on each pass, so one change is measured at a time and
        // they do not add up.
        auto id = identity();
        SplitOptions options;
        change (id, options);
        tags.insert (makeSplitCacheTag (id, options));
    }
    EXPECT_EQ (tags.size(), std::size (changes));
}

// Sets access and modification time alike, with a part below one second: 123000000 nanoseconds are
// 123 ms. Call it after writing the content, since a write stamps the file with the current time.
bool setModificationTime (const juce::File& file, time_t seconds, long nanoseconds)
{
    const struct timespec times[2] { { seconds, nanoseconds }, { seconds, nanoseconds } };
    return ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0) == 0;
}

// The source's time is read to the millisecond: a file rewritten within the
// same second at the same size (a changed velocity, note or tempo) must not
// find the part files of its earlier content.
TEST (SplitCacheTag, TheSourceIsKnownByItsTimeToTheMillisecondAndItsSize)
{
    corvane::test::ScopedTestHome home;
    const auto source = home.home().getChildFile ("Song.mid");
    ASSERT_TRUE (source.replaceWithText ("MThd and more"));
    ASSERT_TRUE (setModificationTime (source, 1700000000, 123000000));

    const auto read = makeSplitSourceIdentity (42, source);
    EXPECT_EQ (read.id, 42);
    EXPECT_EQ (read.modificationTimeMs, 1700000000123);
    EXPECT_EQ (read.sizeBytes, 13);

    // Again 13 bytes and the same second, but one millisecond later (…123 becomes …124). Time is
    // thus the one thing that can tell the two contents apart, as neither the key nor the tag
    // looks into the file.
    ASSERT_TRUE (source.replaceWithText ("MThd and mora"));
    ASSERT_TRUE (setModificationTime (source, 1700000000, 124000000));
    const auto touched = makeSplitSourceIdentity (42, source);
    EXPECT_EQ (touched.sizeBytes, read.sizeBytes);
    EXPECT_NE (makeSplitCacheTag (touched, {}), makeSplitCacheTag (read, {}));

    // A missing source is no error here: the id is kept, and time and size become 0.
    const auto missing = makeSplitSourceIdentity (-5, home.home().getChildFile ("gone.mid"));
    EXPECT_EQ (missing.id, -5);
    EXPECT_EQ (missing.modificationTimeMs, 0);
    EXPECT_EQ (missing.sizeBytes, 0);
}

TEST (SplitPartFileNames, NamesCarryModePartTrackChannelNameAndTag)
{
    // Spaces become underscores, hyphens stay, and brackets, "#", "?", "!" and "." are dropped. In
    // "?!. ()" the space survives as "_"; in "?!.()" nothing is left, so the name falls back to
    // "part".
    struct SanitiseCase { const char* name; const char* sanitised; };
    for (const auto& c : { SanitiseCase { "Drums (Track 3)", "Drums_Track_3" },
                           SanitiseCase { "Closed Hi-Hat (F#1)", "Closed_Hi-Hat_F1" },
                           SanitiseCase { "Highest (C4-G5)", "Highest_C4-G5" }, SanitiseCase { "?!. ()", "_" },
                           SanitiseCase { "?!.()", "part" }, SanitiseCase { "", "part" } })
        EXPECT_EQ (sanitizePartName (c.name), juce::String (c.sanitised)) << c.name;
    // 120 characters go in and the first 80 come out.
    const auto longName = juce::String::repeatedString ("abcdefghij", 12);
    EXPECT_EQ (sanitizePartName (longName), longName.substring (0, 80));

    SplitOptions options;
    const auto drums = partOf ("Drums", 10, 0, { 36 });
    // The part number counts from 0 but the track number from 1: trackIndex 0 is written as t1.
    // The channel is written as it is.
    EXPECT_EQ (splitPartFileName ("Song", options, 0, drums, "abc"), "Song_split_channel_p0_t1c10_Drums_abc.mid");
    options.mode = SplitMode::byDrums;
    // An empty stem becomes "source". The channel number is not limited to 16: 42 appears as c42.
    EXPECT_EQ (splitPartFileName ("", options, 7, partOf ("Closed Hi-Hat (F#1)", 42, 2, { 42 }), "f0"),
               "source_split_drum_p7_t3c42_Closed_Hi-Hat_F1_f0.mid");
    EXPECT_EQ (splitPartFileName ("../../etc/Song", options, 0, drums, "1"), "Song_split_drum_p0_t1c10_Drums_1.mid")
        << "a stem is a name, never a path";
    // Nothing follows the last slash, so the stem is empty and the fallback "source" applies.
    EXPECT_EQ (splitPartFileName ("dir/", options, 0, drums, "1"), "source_split_drum_p0_t1c10_Drums_1.mid");
}

TEST (SplitPartFiles, APartFileHasTheGlobalTrackThenTheNamedPart)
{
    // The part holds "source name" as its own track name, while the name passed to
    // buildPartMidiFile is "Bass"; the written track may show just the latter.
    const auto part = partOf ("Bass", 2, 1, { 40, 40 });
    auto midi = buildPartMidiFile (part, "Bass", globalEvents(), 96);

    // Written and read back as any program would.
    juce::MemoryOutputStream bytes;
    ASSERT_TRUE (midi.writeTo (bytes, 1));
    juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);
    juce::MidiFile read;
    int fileType = 0;
    ASSERT_TRUE (read.readFrom (in, true, &fileType));
    EXPECT_EQ (fileType, 1);
    EXPECT_EQ (read.getTimeFormat(), 96);
    ASSERT_EQ (read.getNumTracks(), 2);

    // One end-of-track marker, the latest, after everything else: a second
    // one in the middle would end the track early for a strict reader.
    const auto& conductor = *read.getTrack (0);
    std::vector<juce::String> first;
    // Each event is reduced to one label, with the time added for end markers, so a single
    // comparison covers order, number and position. The end marker from 1000 would show up as
    // "end@1000" before "Bridge".
    for (const auto* h : conductor)
        first.push_back (h->message.isEndOfTrackMetaEvent() ? "end@" + juce::String ((int) h->message.getTimeStamp())
                                                           : h->message.isTempoMetaEvent() ? "tempo" : h->message.getTextFromTextMetaEvent());
    EXPECT_EQ (first, (std::vector<juce::String> { "tempo", "Bridge", "end@5000" }));

    const auto& track = *read.getTrack (1);
    // Stops the test here if the track is too short, since the next lines dereference events 0 and
    // 1.
    ASSERT_GE (track.getNumEvents(), 2);
    EXPECT_TRUE (track.getEventPointer (0)->message.isTrackNameEvent());
    EXPECT_EQ (track.getEventPointer (0)->message.getTextFromTextMetaEvent(), "Bass");
    // Type 4 is the instrument name. It repeats the track name and comes directly after it.
    EXPECT_EQ (track.getEventPointer (1)->message.getMetaEventType(), 4);
    EXPECT_EQ (track.getEventPointer (1)->message.getTextFromTextMetaEvent(), "Bass");
    int names = 0, noteOns = 0;
    for (const auto* h : track)
    {
        names += h->message.isTrackNameEvent() ? 1 : 0;
        noteOns += h->message.isNoteOn() ? 1 : 0;
    }
    EXPECT_EQ (names, 1) << "the source's own track name is not copied";
    EXPECT_EQ (noteOns, 2);

    // With no name given, neither name event is written, and the part's own one is still left out.
    // The global track is there even when empty, so the part is track 1 in both cases.
    const auto unnamed = buildPartMidiFile (part, {}, {}, 480);
    ASSERT_EQ (unnamed.getNumTracks(), 2);
    EXPECT_EQ (unnamed.getTrack (0)->getNumEvents(), 0);
    for (const auto* h : *unnamed.getTrack (1))
        EXPECT_FALSE (h->message.isMetaEvent()) << h->message.getDescription();
}

// Part times are the source's ticks, so every part file keeps the source's
// time format, SMPTE included: at another format the part would play at
// another speed. 480 is only what splitByVoice measures chords with.
TEST (SplitPartFiles, PartFilesKeepTheSourcesTimeFormat)
{
    // A ticksPerQuarter of 0 selects SMPTE, and then the two frame fields count. JUCE stores SMPTE
    // as a negative time format: 25 fps x 40 gives -25 * 256 + 40 = -6360, so code that expects a
    // positive number would lose it.
    struct Case { const char* what; int framesPerSecond, ticksPerFrame, ticksPerQuarter; };
    const Case cases[] = {
        { "96 per quarter", 0, 0, 96 },
        { "25 fps x 40", 25, 40, 0 },
        { "30 fps x 80", 30, 80, 0 },
        { "24 fps x 4", 24, 4, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MidiMessageSequence conductor, keys;
        conductor.addEvent (MidiMessage::tempoMetaEvent (500000), 0);
        keys.addEvent (MidiMessage::noteOn (1, 60, (juce::uint8) 100), 250);
        keys.addEvent (MidiMessage::noteOff (1, 60), 2650);
        juce::MidiFile source;
        if (c.ticksPerQuarter > 0)
            source.setTicksPerQuarterNote (c.ticksPerQuarter);
        else
            source.setSmpteTimeFormat (c.framesPerSecond, c.ticksPerFrame);
        source.addTrack (conductor);
        source.addTrack (keys);

        juce::MidiMessageSequence global;
        int ticksPerQuarter = 0;
        // The conductor track has no channel events, so there is one part. ticksPerQuarter is
        // filled in but not handed to the writer below, which must get the source's raw time
        // format.
        const auto parts = collectChannelParts (source, global, ticksPerQuarter);
        ASSERT_EQ (parts.size(), 1u);

        // Each case needs its own folder. Identity and options are the same every time and the tag
        // does not include the time format, so in a shared folder the second case would find the
        // first one's file and reuse it.
        corvane::test::ScopedTestHome home;
        std::vector<SplitPartFile> files;
        juce::String error;
        ASSERT_TRUE (splitMidiFileToParts (home.home().getChildFile ("transforms"), "Song", identity(), {}, parts,
                                           global, source.getTimeFormat(), files, &error, -1))
            << error;
        ASSERT_EQ (files.size(), 1u);

        juce::FileInputStream in (juce::File (files[0].filePath));
        juce::MidiFile written;
        ASSERT_TRUE (written.readFrom (in, true));
        EXPECT_EQ (written.getTimeFormat(), source.getTimeFormat());
        ASSERT_EQ (written.getNumTracks(), 2);
        // Name events are left out, because they would add times that are not the notes'.
        std::vector<double> noteTimes;
        for (const auto* h : *written.getTrack (1))
            if (h->message.isNoteOnOrOff())
                noteTimes.push_back (h->message.getTimeStamp());
        EXPECT_EQ (noteTimes, (std::vector<double> { 250, 2650 })) << "the source's ticks, unchanged";
    }

    // A format of 0 means none: the file gets 480, as the chords were measured.
    EXPECT_EQ (buildPartMidiFile (partOf ("Bass", 2, 0, { 40 }), "Bass", {}, 0).getTimeFormat(), 480);
}

TEST (SplitPartFiles, TheSameSplitTwiceWritesNothingTheSecondTime)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("data/transforms");
    std::vector<SplitPartFile> files;
    juce::String error;
    ASSERT_TRUE (splitMidiFileToParts (folder, "Song", identity(), {}, twoParts(), globalEvents(), 480, files, &error, -1))
        << error;
    ASSERT_EQ (files.size(), 2u);
    // The result keeps the display name; just the file name is sanitised.
    EXPECT_EQ (files[0].name, "Drums (Track 3)");
    EXPECT_EQ (files[1].channel, 1);
    // The result counts tracks from 0, although the file name below says t2 for the same part.
    EXPECT_EQ (files[1].trackIndex, 1);
    EXPECT_EQ (files[1].noteCount, 3);
    EXPECT_EQ (files[1].lowestNote, 60);
    EXPECT_EQ (files[1].highestNote, 67);
    EXPECT_TRUE (juce::File (files[0].filePath).getFileName().startsWith ("Song_split_channel_p0_t1c10_Drums_Track_3_"));
    EXPECT_TRUE (juce::File (files[1].filePath).getFileName().startsWith ("Song_split_channel_p1_t2c1_Acoustic_Grand_Piano_"));

    // Old times on the files show whether anything wrote them again.
    const juce::Time old (2001, 0, 1, 0, 0);
    for (const auto& f : files)
        ASSERT_TRUE (juce::File (f.filePath).setLastModificationTime (old));
    const auto before = namesIn (folder);

    std::vector<SplitPartFile> again;
    ASSERT_TRUE (splitMidiFileToParts (folder, "Song", identity(), {}, twoParts(), globalEvents(), 480, again, &error, -1));
    ASSERT_EQ (again.size(), 2u);
    for (size_t i = 0; i < again.size(); ++i)
    {
        // A reused file must still be listed with its full path, because the caller cannot tell
        // from the result whether it was written or found.
        EXPECT_EQ (again[i].filePath, files[i].filePath);
        EXPECT_EQ (juce::File (again[i].filePath).getLastModificationTime(), old);
    }
    EXPECT_EQ (namesIn (folder), before);

    // Another drum map, or a touched source, names new files; the old ones stay.
    SplitOptions otherMap;
    otherMap.drumMap = "Kit.csv";
    auto touched = identity();
    touched.modificationTimeMs += 1000;
    // Each pass changes one thing against the first split, so each adds two files: 2 + 2 + 2 = 6
    // names in the folder at the end.
    for (const auto& [id, options] : { std::pair { identity(), otherMap }, std::pair { touched, SplitOptions {} } })
    {
        std::vector<SplitPartFile> changed;
        ASSERT_TRUE (splitMidiFileToParts (folder, "Song", id, options, twoParts(), globalEvents(), 480, changed, &error, -1));
        ASSERT_EQ (changed.size(), 2u);
        EXPECT_NE (changed[0].filePath, files[0].filePath);
        EXPECT_TRUE (juce::File (changed[0].filePath).getLastModificationTime() > old);
    }
    EXPECT_EQ (namesIn (folder).size(), 6u);
    EXPECT_FALSE (anyTemporary (folder));
}

TEST (SplitPartFiles, MaxPartsLimitsWhatIsWrittenAndNoPartsStillMakesTheFolder)
{
    struct Case { int maxParts; size_t written; };
    // -1 sets no limit, 0 writes nothing yet counts as success, and a limit above the number of
    // parts (5 for 2) has no effect.
    for (const auto& c : { Case { -1, 2 }, Case { 0, 0 }, Case { 1, 1 }, Case { 2, 2 }, Case { 5, 2 } })
    {
        corvane::test::ScopedTestHome home;
        const auto folder = home.home().getChildFile ("transforms");
        std::vector<SplitPartFile> files { SplitPartFile {} };   // replaced, not appended to
        ASSERT_TRUE (splitMidiFileToParts (folder, "Song", identity(), {}, twoParts(), {}, 480, files, nullptr, c.maxParts));
        EXPECT_EQ (files.size(), c.written) << c.maxParts;
        EXPECT_EQ (namesIn (folder).size(), c.written) << c.maxParts;
    }

    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("a/b/transforms");
    std::vector<SplitPartFile> files;
    // An empty part list succeeds, and the missing parent folders a and b are created along with
    // the last one.
    EXPECT_TRUE (splitMidiFileToParts (folder, "Song", identity(), {}, {}, {}, 480, files, nullptr, -1));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (files.empty());
}

TEST (SplitPartFiles, FailuresNameTheirFileAndLeaveNoTemporaryFile)
{
    corvane::test::ScopedTestHome home;
    std::vector<SplitPartFile> files;
    juce::String error;

    // A plain file stands where the parent folder would have to be, so creating "transforms" below
    // it must fail.
    const auto blocked = home.home().getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("a file where the folder should be"));
    EXPECT_FALSE (splitMidiFileToParts (blocked.getChildFile ("transforms"), "Song", identity(), {}, twoParts(), {}, 480,
                                        files, &error, -1));
    EXPECT_EQ (error, "could not create transforms directory");
    EXPECT_TRUE (files.empty());

    // The second part's name is taken by a folder that cannot be replaced:
    // the first part's file stays.
    const auto folder = home.home().getChildFile ("transforms");
    const auto parts = twoParts();
    // Index, options and identity must match those of the split below; otherwise the folder would
    // occupy a name that the split never uses and nothing would fail.
    const auto secondName = splitPartFileName ("Song", {}, 1, parts[1], makeSplitCacheTag (identity(), {}));
    const auto occupied = folder.getChildFile (secondName);
    // The folder needs content, since a non-empty folder cannot be replaced by renaming a file
    // over it. create() also makes the missing parent folders, "transforms" included.
    ASSERT_TRUE (occupied.getChildFile ("inside").create().wasOk());
    EXPECT_FALSE (splitMidiFileToParts (folder, "Song", identity(), {}, parts, {}, 480, files, &error, -1));
    EXPECT_EQ (error, "could not replace output " + occupied.getFullPathName());
    EXPECT_FALSE (anyTemporary (folder));
    // Parts are finished one after the other and nothing is rolled back: the first file is already
    // in place when the second fails.
    EXPECT_EQ (namesIn (folder).size(), 2u) << "the first part's file and the folder";
}

// A write cut short by a file-size limit, as on a full disk. The limit is set
// in a child process so it cannot touch the test's own files; the child
// reports through its exit status.
TEST (SplitPartFiles, AWriteOverTheFileSizeLimitLeavesNoTemporaryFileAndNoResult)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("transforms");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // A failed expectation inside the child would not reach the parent's test result, so each
    // outcome gets its own exit status, and the number shows which check failed.
    enum : int { failedAsExpected = 0, reportedSuccess = 1, filesListed = 2, wrongError = 3 };
    const pid_t child = ::fork();
    ASSERT_GE (child, 0);
    // By default SIGXFSZ ends the process at the first write over the limit. Ignored, it lets the
    // write return an error that the splitter can handle. The child leaves through _exit so that
    // it runs no exit handlers and flushes no buffers copied from the parent.
    if (child == 0)
    {
        ::signal (SIGXFSZ, SIG_IGN);
        // 64 bytes are too few for even the first part: the file header and the global track take
        // 45 bytes, and the second track's header and notes pass the limit.
        const struct rlimit limit { 64, 64 };
        ::setrlimit (RLIMIT_FSIZE, &limit);
        std::vector<SplitPartFile> files;
        juce::String error;
        const bool ok = splitMidiFileToParts (folder, "Song", identity(), {}, twoParts(), globalEvents(), 480, files,
                                              &error, -1);
        // The random piece of the temporary name cannot be predicted, so only its start, the infix
        // and the extension are checked.
        const auto expectedStart = "could not write temp file " + folder.getFullPathName() + "/Song_split_channel_p0_";
        ::_exit (ok ? reportedSuccess
                    : ! files.empty() ? filesListed
                    : (error.startsWith (expectedStart) && error.contains (".tmp-") && error.endsWith (".mid")) ? failedAsExpected
                                                                                                              : wrongError);
    }
    int status = 0;
    // Wait for the child before looking into the folder. A child killed by a signal fails the next
    // check, as it has no exit status to read.
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status));
    EXPECT_EQ (WEXITSTATUS (status), failedAsExpected);
    EXPECT_TRUE (namesIn (folder).empty()) << "neither a temporary nor a part file";

    std::vector<SplitPartFile> files;
    EXPECT_TRUE (splitMidiFileToParts (folder, "Song", identity(), {}, twoParts(), globalEvents(), 480, files, nullptr, -1))
        << "without the limit the same split succeeds";
    EXPECT_EQ (files.size(), 2u);
}

// Linux allows 255 bytes per file name. A long stem of two-, three- and
// four-byte characters is cut on a whole character so that the temporary
// name (37 bytes longer than the final one) fits as well.
TEST (SplitPartFiles, ALongMultibyteStemIsCutSoEveryNameFits255Bytes)
{
    corvane::test::ScopedTestHome home;
    const auto folder = home.home().getChildFile ("transforms");
    // "é€😀" is 2 + 3 + 4 bytes; 22 of them and two more bytes make 200.
    const auto stem = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), 22)
                      + juce::String::fromUTF8 ("\xc3\xa9");
    ASSERT_EQ (stem.getNumBytesAsUTF8(), 200u);

    SplitOptions options;
    options.mode = SplitMode::byVoice;
    auto parts = twoParts();
    // Sanitising cuts this to 80, which leaves the least room for the stem.
    parts[1].name = juce::String::repeatedString ("x", 120);   // the longest sanitised name
    // The name shows trackIndex + 1, here 2147483647: ten digits and the largest int. One more
    // would overflow.
    parts[1].trackIndex = 2147483646;
    std::vector<SplitPartFile> files;
    juce::String error;
    ASSERT_TRUE (splitMidiFileToParts (folder, stem, identity(), options, parts, globalEvents(), 480, files, &error, -1))
        << error;
    ASSERT_EQ (files.size(), 2u);
    for (const auto& f : files)
    {
        const auto name = juce::File (f.filePath).getFileName();
        SCOPED_TRACE (name);
        EXPECT_TRUE (juce::File (f.filePath).existsAsFile());
        // At most 218 bytes remain for the final name. With a 16-digit tag, everything after the
        // second part's stem takes 131 bytes, leaving 87. Nine groups of 9 bytes plus "é€" fill
        // 86; the next character needs 4 and is dropped, so the name has 217.
        EXPECT_LE (name.getNumBytesAsUTF8() + 37, 255u);
        // A character has at most 4 bytes, so stopping at a whole one wastes no more than 3. This
        // holds for each file by itself: the part with the shorter ending keeps more of the stem.
        EXPECT_GE (name.getNumBytesAsUTF8() + 37, 255u - 3) << "cut no more than one character too many";
        const auto keptStem = name.upToFirstOccurrenceOf ("_split_", false, false);
        EXPECT_TRUE (keptStem.isNotEmpty());
        // Half a character at the cut would not match the original stem.
        EXPECT_TRUE (stem.startsWith (keptStem));
    }
    EXPECT_EQ (namesIn (folder).size(), 2u);
}
} // namespace split_part_writer_test
