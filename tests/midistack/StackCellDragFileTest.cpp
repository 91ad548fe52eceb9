// The file a dragged stack cell becomes.

#include "MidiFileFixture.h"

#include "support/TestEnvironment.h"

#include "analysis/read/RobustMidiLoader.h"
#include "midistack/StackCellDragFile.h"
#include "platform/XdgFolders.h"

#include <gtest/gtest.h>

namespace StackCellDragFileTest
{
using namespace corvane::test::midistack;

// The notes start at beats 0 and 9, so a loop of 8 beats keeps the first and cuts the second. The
// track name event is there to be replaced when the file is rendered.
juce::File writeGroove (const juce::File& folder)
{
    juce::MidiMessageSequence track;
    addNotes (track, 96, { { 0.0, 1.0, 60 }, { 9.0, 1.0, 62 } });
    track.addEvent (juce::MidiMessage::textMetaEvent (3, "Old name").withTimeStamp (0));
    return writeMidiFile (folder.getChildFile ("Groove 01.mid"), 96, { track });
}

TEST (StackCellDragFile, AnUnchangedCellDragsItsOwnFile)
{
    corvane::test::ScopedTestHome home;
    const auto cache = stackDragCacheFolder();
    EXPECT_TRUE (cache.isAChildOf (corvane::platform::XdgFolders::cacheHome()));
    auto cell = cellFor (writeGroove (home.home()));

    const auto result = renderStackCellDragFile (cell, {}, cache);
    EXPECT_TRUE (result.ok);
    EXPECT_EQ (result.path, cell.filePath);
    // An unchanged cell answers with the path it already has, so not even the cache folder may
    // come into being.
    EXPECT_FALSE (cache.exists()) << "nothing written";

    struct Case { const char* name; int state; bool missing; juce::String path; };
    // Each case breaks one condition. The first two still point to a file that exists, so the
    // state or the missing flag alone has to cause the refusal.
    for (const auto& c : { Case { "empty", 0, false, cell.filePath }, Case { "missing", 1, true, cell.filePath },
                           Case { "no path", 1, false, "" }, Case { "folder", 1, false, home.home().getFullPathName() },
                           Case { "gone", 1, false, home.home().getChildFile ("gone.mid").getFullPathName() } })
    {
        auto invalid = cell;
        invalid.state = c.state;
        invalid.fileMissing = c.missing;
        invalid.filePath = c.path;
        // The octave shift makes every case a changed cell, which puts the refusal to the test
        // where a new file would have to be rendered.
        invalid.octaveOffset = 1;
        EXPECT_FALSE (renderStackCellDragFile (invalid, {}, cache).ok) << c.name;
    }
}

TEST (StackCellDragFile, AChangedCellIsWrittenWithItsNameTempoAndLoopEnd)
{
    corvane::test::ScopedTestHome home;
    const auto cache = stackDragCacheFolder();
    auto cell = cellFor (writeGroove (home.home()));
    cell.octaveOffset = 1;
    cell.loopLenBeats = 8.0;
    // 60,000,000 / 7 is 8,571,428.57 microseconds per quarter note. The fraction is cut off, which
    // gives the 8.571428 seconds expected below.
    cell.tempo = 7;
    KeyShiftParams keyShift;
    keyShift.enabled = true;
    // The source root keeps its default, and the shift comes out as two semitones: 60 + 12 + 2 =
    // 74.
    keyShift.targetRoot = 2;

    const auto result = renderStackCellDragFile (cell, keyShift, cache);
    ASSERT_TRUE (result.ok);
    // The hash covers the path and the loop region with four decimals. Octave and key shift are
    // left out of it because the suffixes in the file name already tell them apart.
    const auto hash = stackDragKeyHash (cell.filePath + "|0.0000|8.0000");
    const juce::File written (result.path);
    EXPECT_EQ (written.getFileName(), "Groove 01 +1oct +key +loop_" + juce::String (hash) + ".mid");
    EXPECT_EQ (written.getParentDirectory(), cache);

    juce::MidiFile midi;
    ASSERT_TRUE (loadMidiFileWithRecovery (written, midi, true).ok);
    ASSERT_EQ (midi.getNumTracks(), 1);
    EXPECT_EQ (midi.getTimeFormat(), 96) << "the file's own resolution";
    const auto& track = *midi.getTrack (0);
    int notes = 0, names = 0;
    // Neither start value can pass the checks after the loop, so a file without an end-of-track or
    // tempo event fails the test.
    double endOfTrack = -1.0, tempo = 0.0;
    for (auto* holder : track)
    {
        const auto& m = holder->message;
        if (m.isNoteOn())
        {
            ++notes;
            EXPECT_EQ (m.getNoteNumber(), 74) << "an octave up, then two semitones";
        }
        if (m.isTrackNameEvent())
        {
            ++names;
            EXPECT_EQ (m.getTextFromTextMetaEvent(), "Groove 01 +1oct +key +loop");
        }
        if (m.isEndOfTrackMetaEvent())
            endOfTrack = m.getTimeStamp();
        if (m.isTempoMetaEvent())
            tempo = m.getTempoSecondsPerQuarterNote();
    }
    EXPECT_EQ (notes, 1) << "the note at beat 9 lies past the loop";
    EXPECT_EQ (names, 1) << "the file's own track name is replaced";
    // The kept note ends at tick 96, yet the track must run to 8 * 96 = 768, or the dragged clip
    // would be shorter than its loop.
    EXPECT_EQ (endOfTrack, 8.0 * 96);
    EXPECT_DOUBLE_EQ (tempo, 8.571428);

    // With default key shift parameters the "+key" suffix goes away, so this render gets a name of
    // its own beside the first file.
    cell.octaveOffset = -2;
    const auto lower = renderStackCellDragFile (cell, {}, cache);
    EXPECT_EQ (juce::File (lower.path).getFileName(), "Groove 01 -2oct +loop_" + juce::String (hash) + ".mid")
        << "same file and region, same hash";
    EXPECT_TRUE (renderStackCellDragFile (cell, {}, cache).ok) << "a second drag overwrites the first";
    // Three renders leave two files: one for the octave up with key shift, and one for the octave
    // down, which was written twice under the same name.
    EXPECT_EQ (cache.getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST (StackCellDragFile, TempoAndHashValues)
{
    struct Case { int bpm, microseconds; };
    // Zero and negative tempos fall back to 120 BPM. A MIDI tempo event holds 24 bits, so 3 BPM,
    // which needs 20,000,000 microseconds, is held at 16,777,215, while 4 BPM with 15,000,000
    // still fits.
    for (auto c : { Case { 0, 500000 }, Case { -3, 500000 }, Case { 7, 8571428 }, Case { 4, 15000000 },
                    Case { 3, 16777215 }, Case { 2, 16777215 }, Case { 120, 500000 } })
        EXPECT_EQ (stackDragTempoMicroseconds (c.bpm), c.microseconds) << c.bpm;

    EXPECT_EQ (stackDragKeyHash (""), 0);
    EXPECT_EQ (stackDragKeyHash ("a"), 97);
    // Each step multiplies the hash so far by 31 and adds the next character: 97 * 31 + 98 = 3105.
    EXPECT_EQ (stackDragKeyHash ("ab"), 97 * 31 + 98);
    EXPECT_EQ (stackDragKeyHash (juce::String::repeatedString ("z", 20)), 1718487168) << "wraps in 32 bits";
    // The two bytes are the UTF-8 form of one character, U+00E9. Hashed byte by byte they would
    // give 195 * 31 + 169 = 6214 instead of 233.
    EXPECT_EQ (stackDragKeyHash (juce::CharPointer_UTF8 ("\xc3\xa9")), 0xe9) << "code points, not bytes";
}
} // namespace StackCellDragFileTest
