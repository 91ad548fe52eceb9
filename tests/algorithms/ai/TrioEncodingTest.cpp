/*
 * Checks the three-part code for piano, bass and drums in both directions. A source file becomes
 * 64 rows of one-hot groups, one group per part, and decoded event lists become a MIDI file with a
 * track for each part. Piano and bass events are 0 for nothing, 1 for a note-off and otherwise
 * pitch minus 19, while a drum event is a set of lanes. The row tests read positions back through
 * a helper that also reports a group with two positions set.
 */
#include "algorithms/ai/TrioMidi.h"

#include "AiTestFiles.h"

#include <gtest/gtest.h>

namespace TrioEncodingTest
{
using namespace corvane::test::ai;

// Creates the folder before each test and removes it afterwards, even when an ASSERT ends the test
// early.
struct TrioFiles : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("trio_enc");
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }
};

/** The one-hot position set in each of the three groups of a row. */
std::array<int, 3> hotPositions (const std::vector<float>& sequence, int step)
{
    // A group with nothing set stays at -1, which differs from position 0, the code for no event.
    std::array<int, 3> hot{ -1, -1, -1 };
    // 90 piano values, 90 bass values and 512 drum lane sets, 692 in all.
    const int ranges[3][2] = { { 0, 90 }, { 90, 180 }, { 180, 692 } };
    for (int g = 0; g < 3; ++g)
        for (int i = ranges[g][0]; i < ranges[g][1]; ++i)
            if (sequence[(size_t) (step * trioRowSize + i)] == 1.0f)
            {
                // This expectation doesn't stop the loop: with two positions set the failure is
                // reported and the later one is returned.
                EXPECT_EQ (hot[(size_t) g], -1) << "two hot positions in group " << g;
                hot[(size_t) g] = i - ranges[g][0];
            }
    return hot;
}

TEST_F (TrioFiles, PartsAreChosenByProgramAndDrumChannel)
{
    juce::MidiMessageSequence track;
    // No program change: program 0, the piano.
    track.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0));
    track.addEvent (at (juce::MidiMessage::noteOff (1, 60), 480));
    // Bass on channel 2; its program changes while the note sounds.
    track.addEvent (at (juce::MidiMessage::noteOn (2, 40, (juce::uint8) 90), 0));
    // The note began before any program was set on channel 2, yet it is expected in the bass
    // group, so the program at its start does not decide the part.
    track.addEvent (at (juce::MidiMessage::programChange (2, 33), 100));
    track.addEvent (at (juce::MidiMessage::noteOff (2, 40), 240));
    // Strings (48) are not encoded.
    track.addEvent (at (juce::MidiMessage::programChange (3, 48), 0));
    track.addEvent (at (juce::MidiMessage::noteOn (3, 72, (juce::uint8) 90), 120));
    track.addEvent (at (juce::MidiMessage::noteOff (3, 72), 240));
    // Drums on channel 10 whatever their program.
    track.addEvent (at (juce::MidiMessage::programChange (10, 50), 0));
    track.addEvent (at (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 90), 0));
    track.addEvent (at (juce::MidiMessage::noteOff (10, 36), 60));
    track.addEvent (at (juce::MidiMessage::noteOn (10, 42, (juce::uint8) 90), 0));
    track.addEvent (at (juce::MidiMessage::noteOff (10, 42), 60));
    const auto sequence = readTrioSource (writeMidi (folder.getChildFile ("src.mid"), { track }));
    // 64 steps of 692 values each.
    ASSERT_EQ (sequence.size(), 44288u);

    // Drum notes 36 and 42 set bits 1 and 4 of the lane set, so together they give 5.
    EXPECT_EQ (hotPositions (sequence, 0), (std::array<int, 3>{ 60 - 19, 40 - 19, 1 + 4 }));
    EXPECT_EQ (hotPositions (sequence, 1), (std::array<int, 3>{ 0, 0, 0 })); // the strings note is left out
    // The bass release at tick 240 is step 2; the piano's at 480 is step 4 and shows in the next
    // check.
    EXPECT_EQ (hotPositions (sequence, 2), (std::array<int, 3>{ 0, 1, 0 }));
    EXPECT_EQ (hotPositions (sequence, 4), (std::array<int, 3>{ 1, 0, 0 }));
    EXPECT_EQ (hotPositions (sequence, 63), (std::array<int, 3>{ 0, 0, 0 }));

    // No notes: every row is events 0 and lane set 0.
    const auto silent =
        readTrioSource (writeMidi (folder.getChildFile ("silent.mid"), { juce::MidiMessageSequence() }));
    for (int step : { 0, 31, 63 })
        EXPECT_EQ (hotPositions (silent, step), (std::array<int, 3>{ 0, 0, 0 }));
}

TEST (TrioEncoding, OnlyTheFirstSixtyFourStepsAndTheKeyboardRangeCount)
{
    // Each note gives pitch, start step and end step first. Pitches 20 and 109 lie just outside
    // the range: less 19 they would be 1, the note-off code, and 90, one past the last position.
    const std::vector<TrioNote> notes{ { 60, 60, 70, 0, false },  { 62, 70, 72, 0, false }, { 20, 10, 12, 0, false },
                                       { 109, 20, 22, 0, false }, { 64, 30, 34, 0, false }, { 65, 30, 31, 0, false } };
    auto events = trioPartEvents (notes, 64);
    EXPECT_EQ (events[60], 60 - 19); // and no note-off at 70
    EXPECT_EQ (events[10], 0);
    EXPECT_EQ (events[20], 0);
    EXPECT_EQ (events[30], 65 - 19); // the later of two starts on one step wins
    EXPECT_EQ (events[31], 1);
    // The note 64 lost its start to 65, but its release on step 34 is still written.
    EXPECT_EQ (events[34], 1);
}

TEST_F (TrioFiles, DecodedPartsBecomeFourNamedTracks)
{
    // The order is piano, bass, drums, with one event per step.
    std::vector<std::vector<int>> parts (3, std::vector<int> (64, 0));
    parts[0][0] = 40;
    parts[0][4] = 1;
    parts[2][2] = 5;
    const auto file = folder.getChildFile ("trio.mid");
    // The return value counts notes, not events: one for piano, none for bass, and two for drum
    // set 5, which holds lanes 1 and 4.
    EXPECT_EQ (writeTrioMidi (parts, file, 480), 3);

    const auto back = readBack (file);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.type, 1);
    ASSERT_EQ (back.tracks, 4);
    EXPECT_EQ (back.trackName (0), "Meta");
    EXPECT_EQ (back.trackName (1), "Piano");
    EXPECT_EQ (back.trackName (2), "Bass");
    EXPECT_EQ (back.trackName (3), "Drums");

    int programs = 0;
    for (const auto& row : back.rows)
        if (row.message.isProgramChange())
        {
            ++programs;
            EXPECT_EQ (row.tick, 0);
            // Only piano and bass get a program change, and for these two the channel equals the
            // track number. Drums go without one on channel 10.
            EXPECT_EQ (row.message.getProgramChangeNumber(), row.track == 1 ? 0 : 32);
            EXPECT_EQ (row.message.getChannel(), row.track);
        }
    EXPECT_EQ (programs, 2);

    const auto ons = back.noteOns();
    ASSERT_EQ (ons.size(), 3u);
    EXPECT_EQ (ons[0].track, 1);
    // Decoding adds the 19 back: event 40 is pitch 59.
    EXPECT_EQ (ons[0].message.getNoteNumber(), 59);
    EXPECT_EQ (ons[0].message.getChannel(), 1);
    EXPECT_EQ (ons[1].track, 3);
    EXPECT_EQ (ons[1].tick, 240);
    EXPECT_EQ (ons[1].message.getNoteNumber(), 36);
    EXPECT_EQ (ons[2].message.getNoteNumber(), 42);
    EXPECT_EQ (ons[2].message.getChannel(), 10);
    std::vector<int> offTicks;
    for (const auto& off : back.noteOffs())
        offTicks.push_back (off.tick);
    // The piano note ends at its note-off on step 4, 4 * 120 = 480. Drum hits have no note-off
    // code and last one step, from 240 to 360.
    EXPECT_EQ (offTicks, (std::vector<int>{ 480, 360, 360 }));

    // Silence still makes the file, with its tracks, and reports no notes.
    const auto empty = folder.getChildFile ("empty.mid");
    EXPECT_EQ (writeTrioMidi (std::vector<std::vector<int>> (3, std::vector<int> (64, 0)), empty, 480), 0);
    EXPECT_EQ (readBack (empty).tracks, 4);
}
} // namespace TrioEncodingTest
