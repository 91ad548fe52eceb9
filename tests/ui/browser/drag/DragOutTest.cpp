/*
 * Checks what happens when files are dragged out of the browser: the payload that carries paths
 * and ids, the transposed copies written for the drag, and the picture shown under the mouse. The
 * copy tests write small MIDI files into a temporary folder, ask for a shifted copy and read it
 * back, comparing notes, names and tempo events. A cache folder is passed in, except in the one
 * test of the default place. The picture tests compare size, scale and single pixels.
 */
#include "ui/browser/drag/DragCacheWriter.h"
#include "ui/browser/drag/DragImage.h"
#include "ui/browser/drag/DragPayload.h"
#include "support/TestEnvironment.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace drag_out_test
{
TEST (DragPayload, CarriesPathsAndIdsAndFindsMidiFiles)
{
    // File endings are matched without regard to case, so MID and Kar both count. The text file
    // stays in the payload and is left out only when MIDI paths are asked for.
    const auto payload = makeDragPayload ({ "/m/SONG.MID", "/m/notes.txt", "/m/take.Kar", "/m/a.midi" }, { 5, 6 });
    EXPECT_EQ (dragPayloadMidiPaths (payload), juce::StringArray ({ "/m/SONG.MID", "/m/take.Kar", "/m/a.midi" }));
    EXPECT_TRUE (dragSourceHasMidiFiles (payload));
    // The index is a position among all paths, not just the MIDI ones: position 1 belongs to the
    // text file.
    EXPECT_EQ (dragPayloadIdAt (payload, 1), 6);
    EXPECT_EQ (dragPayloadIdAt (payload, 2), -1) << "ids shorter than paths read as -1";

    const auto single = makeDragPayload ("/m/x.mid", 42);
    EXPECT_EQ (dragPayloadIdAt (single, 0), 42);
    EXPECT_FALSE (dragSourceHasMidiFiles (makeDragPayload ("/m/notes.txt", 1)));
    // A bare string is not a payload, even if it names a MIDI file, and an empty var gives an
    // empty list instead of failing.
    EXPECT_FALSE (dragSourceHasMidiFiles (juce::var ("/m/x.mid")));
    EXPECT_TRUE (dragPayloadMidiPaths (juce::var()).isEmpty());
}

// Works out the hash in the copy's name separately from the tested code. Each character adds to 31
// times the value so far, cut to 32 bits at every step; "ab" gives 97 * 31 + 98 = 3105. The result
// is read as a signed number, so the name can contain a minus sign.
juce::int32 referenceHash (const juce::String& path)
{
    juce::int64 h = 0;
    for (auto p = path.getCharPointer(); ! p.isEmpty();)
        h = (h * 31 + (juce::int64) p.getAndAdvance()) & 0xffffffff;
    return (juce::int32) (juce::uint32) h;
}

struct DragCacheFixture : ::testing::Test
{
    juce::TemporaryFile tempDir;
    juce::File folder, cache, source;

    void SetUp() override
    {
        folder = tempDir.getFile();
        folder.createDirectory();
        cache = folder.getChildFile ("DragCache");
        source = folder.getChildFile ("Beat.mid");

        // The melody on channel 1 has a high note at 120 to reach the upper limit, and the drums
        // on channel 10 must not be moved. Text events 3 and 4 are the track and instrument names,
        // which the copy has to replace.
        juce::MidiMessageSequence melody, drums;
        melody.addEvent (juce::MidiMessage::textMetaEvent (3, "Lead"), 0.0);
        melody.addEvent (juce::MidiMessage::textMetaEvent (4, "Piano"), 0.0);
        melody.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
        melody.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
        melody.addEvent (juce::MidiMessage::noteOn (1, 120, (juce::uint8) 100), 480.0);
        melody.addEvent (juce::MidiMessage::noteOff (1, 120), 960.0);
        drums.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 90), 0.0);
        drums.addEvent (juce::MidiMessage::noteOff (10, 36), 240.0);
        melody.updateMatchedPairs();
        drums.updateMatchedPairs();
        juce::MidiFile file;
        // Event times are plain ticks, so this gives them their length: 480 ticks are one quarter
        // note.
        file.setTicksPerQuarterNote (480);
        file.addTrack (melody);
        file.addTrack (drums);
        juce::FileOutputStream out (source);
        ASSERT_TRUE (file.writeTo (out, 1));
    }

    void TearDown() override { folder.deleteRecursively(); }

    // A file that cannot be parsed is recorded as a failure, but the test goes on with whatever
    // was read.
    static juce::MidiFile read (const juce::File& f)
    {
        juce::MidiFile m;
        juce::FileInputStream in (f);
        EXPECT_TRUE (m.readFrom (in));
        return m;
    }
};

TEST_F (DragCacheFixture, AShiftedCopyIsNamedAndMovesEveryNoteButTheDrums)
{
    // One octave and two semitones make a shift of 14.
    const auto path = writeDragCacheFile ({ source.getFullPathName(), 1, 2 }, cache);
    const juce::File copy (path);
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (copy.getFileName(),
               "Beat +1 octave +2 st_" + juce::String (referenceHash (source.getFullPathName())) + ".mid");
    EXPECT_EQ (copy.getParentDirectory(), cache);

    const auto midi = read (copy);
    ASSERT_EQ (midi.getNumTracks(), 2);
    EXPECT_EQ (midi.getTimeFormat(), 480);
    juce::Array<int> notes;
    juce::StringArray names;
    for (int t = 0; t < 2; ++t)
        for (const auto* e : *midi.getTrack (t))
        {
            // Notes are gathered track by track, so the drum note comes last in the list.
            if (e->message.isNoteOn())
                notes.add (e->message.getNoteNumber());
            // Collecting both kinds of name shows that "Lead" and "Piano" are gone, and that the
            // new name appears only once.
            if (e->message.isTrackNameEvent() || (e->message.isMetaEvent() && e->message.getMetaEventType() == 4))
                names.add (e->message.getTextFromTextMetaEvent());
        }
    EXPECT_EQ (notes, juce::Array<int> ({ 74, 127, 36 })) << "60 + 14, 120 + 14 clamped, channel 10's 36 kept";
    EXPECT_EQ (names, juce::StringArray ({ "Beat +1 octave +2 st" })) << "the first track carries the copy's name";
}

TEST_F (DragCacheFixture, AShiftedCopyKeepsTheSourcesTempoMap)
{
    // 90 BPM with a change to 100 at bar 2: a shifted copy changes notes only.
    juce::MidiMessageSequence track;
    // Tempo is stored as microseconds per quarter note: 60000000 / 666667 is about 90 BPM and
    // 600000 is 100 BPM. Tick 1920 is four quarters of 480, the start of bar 2 in 4/4.
    track.addEvent (juce::MidiMessage::tempoMetaEvent (666667), 0.0);
    track.addEvent (juce::MidiMessage::tempoMetaEvent (600000), 1920.0);
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (1, 60), 480.0);
    track.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (track);
    const auto slow = folder.getChildFile ("Slow.mid");
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // read below.
        juce::FileOutputStream out (slow);
        ASSERT_TRUE (file.writeTo (out, 1));
    }

    const auto midi = read (juce::File (writeDragCacheFile ({ slow.getFullPathName(), 0, 1 }, cache)));
    std::vector<std::pair<double, int>> tempos;
    // All tracks are searched, so the test does not depend on which one carries the tempo events.
    // Rounding removes the small error from converting microseconds to seconds and back.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isTempoMetaEvent())
                tempos.emplace_back (e->message.getTimeStamp(),
                                     (int) std::lround (e->message.getTempoSecondsPerQuarterNote() * 1.0e6));
    const std::vector<std::pair<double, int>> expected { { 0.0, 666667 }, { 1920.0, 600000 } };
    EXPECT_EQ (tempos, expected);
}

TEST_F (DragCacheFixture, SuffixesFollowTheClampedShift)
{
    struct Case
    {
        int octave, semitone;
        const char* namePrefix; // nullptr: no copy
    };
    // Each part is limited first, octaves to 4 and semitones to 11, and the name follows from the
    // sum. So 7 octaves become 4, 20 semitones become 11, and 1 octave with -12 semitones becomes
    // 12 - 11 = +1 st. A shift of zero needs no copy, and an empty path is returned.
    const Case cases[] = {
        { -2, 0, "Beat -2 octaves_" }, { 0, -3, "Beat -3 st_" }, { 7, 0, "Beat +4 octaves_" },
        { 1, 0, "Beat +1 octave_" },   { -1, -1, "Beat -1 octave -1 st_" }, { 0, 20, "Beat +11 st_" },
        { 0, 0, nullptr },             { 1, -12, "Beat +1 st_" },
    };
    for (const auto& c : cases)
    {
        const auto path = writeDragCacheFile ({ source.getFullPathName(), c.octave, c.semitone }, cache);
        if (c.namePrefix == nullptr)
            EXPECT_TRUE (path.isEmpty()) << c.octave << "/" << c.semitone;
        else
            EXPECT_TRUE (juce::File (path).getFileName().startsWith (c.namePrefix)) << path;
    }
    // A missing source and an empty source path also give an empty path, which the caller has to
    // check before using it.
    EXPECT_TRUE (writeDragCacheFile ({ folder.getChildFile ("missing.mid").getFullPathName(), 1, 0 }, cache).isEmpty());
    EXPECT_TRUE (writeDragCacheFile ({ "", 1, 0 }, cache).isEmpty());
}

TEST_F (DragCacheFixture, ByDefaultCopiesGoToTheOneDragCacheOfEveryDragFile)
{
    // Must exist before the copy is made, because the default cache folder is looked up under the
    // home folder. It keeps the test out of the real one.
    corvane::test::ScopedTestHome home;
    const juce::File copy (writeDragCacheFile ({ source.getFullPathName(), 0, 1 }));
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (copy.getParentDirectory(), home.home().getChildFile (".cache/Corvane/DragCache"));
    EXPECT_EQ (copy.getParentDirectory(), MidiDragExport::getDragCacheFolder());
}

TEST_F (DragCacheFixture, CopiesOlderThanAnHourArePrunedWhenTheNextIsMade)
{
    cache.createDirectory();
    const auto now = juce::Time::getCurrentTime();
    auto old = cache.getChildFile ("old.mid");
    auto recent = cache.getChildFile ("recent.mid");
    auto notMidi = cache.getChildFile ("old.txt");
    for (auto* f : { &old, &recent, &notMidi })
        ASSERT_TRUE (f->replaceWithText ("x"));
    // The times are set after writing, since writing stamps a file with the current time. At 61
    // and 59 minutes the two MIDI files lie just either side of the one-hour limit.
    old.setLastModificationTime (now - juce::RelativeTime::minutes (61));
    notMidi.setLastModificationTime (now - juce::RelativeTime::minutes (61));
    recent.setLastModificationTime (now - juce::RelativeTime::minutes (59));

    // Making a copy is what triggers the pruning. The old text file survives because only MIDI
    // files are removed.
    ASSERT_TRUE (writeDragCacheFile ({ source.getFullPathName(), 0, 5 }, cache).isNotEmpty());
    EXPECT_FALSE (old.exists());
    EXPECT_TRUE (recent.exists());
    EXPECT_TRUE (notMidi.exists());
}
} // namespace drag_out_test

namespace drag_image_test
{
// Four notes of one beat each, rising from 60 to 63, fill the four beats without a gap.
NotePattern fourNotes()
{
    NotePattern p;
    for (int i = 0; i < 4; ++i)
        p.notes.push_back ({ (double) i, 1.0, 60 + i, 100, 0 });
    p.lowestNote = 60;
    p.highestNote = 63;
    p.lengthBeats = 4.0;
    return p;
}

TEST (DragImage, PatternImageIsDoubleSizeWithACountBadgeForSeveralFiles)
{
    const auto pattern = fourNotes();
    const auto several = makeDragImage ({ "/m/a.mid", "/m/b.mid", "/m/c.mid", "/m/d.mid" }, &pattern, 0.0);
    // The image has twice the pixels of its shown size: 240 by 128 at scale 2 appears as 120 by
    // 64, which keeps it sharp on dense displays.
    EXPECT_EQ (several.getImage().getWidth(), 240);
    EXPECT_EQ (several.getImage().getHeight(), 128);
    EXPECT_EQ (several.getScale(), 2.0);
    // The badge: orange between 10 px from the top and right edges.
    EXPECT_EQ (several.getImage().getPixelAt (240 - 10 - 3, 10 + 14).getARGB(), 0xffff8c00u);

    const auto one = makeDragImage ({ "/m/a.mid" }, &pattern, 0.0);
    // The same spot, column 227 and row 24, is tested as above, so the orange there must have come
    // from the badge and not from the pattern.
    EXPECT_NE (one.getImage().getPixelAt (240 - 10 - 3, 10 + 14).getARGB(), 0xffff8c00u) << "one file has no badge";
    EXPECT_EQ (one.getImage().getPixelAt (1, 64).getARGB(), 0xffff8c00u) << "the outline inset by one pixel";

    // Without a pattern a flat strip is drawn at normal scale, so its outline is met at column 0
    // rather than column 1.
    const auto plain = makeDragImage ({ "/m/a.mid" }, nullptr, 0.0);
    EXPECT_EQ (plain.getImage().getWidth(), 220);
    EXPECT_EQ (plain.getImage().getHeight(), 28);
    EXPECT_EQ (plain.getScale(), 1.0);
    EXPECT_EQ (plain.getImage().getPixelAt (0, 14).getARGB(), 0xffff8c00u);
}
} // namespace drag_image_test
