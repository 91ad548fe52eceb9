/*
 * Checks the drum model's encoding from end to end: notes map to lanes, a step's lanes form a bit
 * set, and that set becomes the model's input vector. The file tests cover both ends of the path,
 * reading a MIDI source into sixteenth-note steps with readDrumPrimer and writing lane sets back
 * out with writeDrumKitMidi. At 480 ticks per quarter note a step is 120 ticks, and the expected
 * positions and sizes follow from that.
 */
#include "algorithms/ai/DrumKitPattern.h"
#include "foundation/music/GmDrumLanes.h"

#include "AiTestFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace DrumEncodingTest
{
using namespace corvane::test::ai;

// Compares the lane lists and the note index in both directions. The first loop finds every listed
// note in the index; the second count would exceed 61 if the index also gave a lane to a note that
// no list holds.
TEST (DrumEncoding, LaneListsAreDisjointAndIndexEveryListedNote)
{
    const auto& sets = corvane::gmDrumLaneNoteSets();
    std::set<int> seen;
    int listed = 0;
    for (int lane = 0; lane < corvane::numGmDrumLanes; ++lane)
        for (int note : sets[(size_t) lane])
        {
            EXPECT_TRUE (seen.insert (note).second) << note << " is in two lanes";
            EXPECT_EQ (buildDrumLaneIndex()[(size_t) note], lane) << note;
            ++listed;
        }
    EXPECT_EQ (listed, 61);
    int indexed = 0;
    for (int lane : buildDrumLaneIndex())
        indexed += lane >= 0;
    EXPECT_EQ (indexed, 61);
}

TEST (DrumEncoding, AStepBecomesTheSetOfItsLanes)
{
    struct Case
    {
        std::vector<int> notes;
        int laneSet;
    };
    // Each lane is one bit: 36 sets 1, 38 sets 2 and 42 sets 4. So 42, 44 and 38 give 4 + 2 = 6,
    // because 44 shares its lane with 42. All nine lanes together give 511.
    const Case cases[] = {
        { { 36, 35 }, 1 }, // one lane counts once
        { { 42, 44, 38 }, 6 },
        { { 22 }, 0 }, // in no lane
        { {}, 0 },
        { { 51, 49, 50, 48, 45, 46, 42, 38, 36 }, 511 },
        { { 26, 36, 87, 88 }, 1 + 32 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (drumLaneMask (c.notes), c.laneSet);

    // The way back yields one fixed note per lane, so it does not restore the input: 35 goes in as
    // lane 0 and comes out as 36.
    EXPECT_EQ (drumLaneNotes (3), (std::vector<int>{ 36, 38 }));
    EXPECT_EQ (drumLaneNotes (256 + 1), (std::vector<int>{ 36, 51 }));
    EXPECT_TRUE (drumLaneNotes (0).empty());
}

TEST (DrumEncoding, InputIsTheOneHotLaneSetAndASixBitStepCounter)
{
    const auto counter = [] (int position)
    {
        const auto input = makeDrumKitInput (0, position);
        return std::vector<float> (input.begin() + 512, input.end());
    };
    // The counter holds position + 1 in six bits, lowest bit first, with -1 for a zero bit.
    // Position 0 gives 1, position 62 gives 63 with all bits set, and position 63 gives 64, whose
    // low six bits are all zero, so the count wraps every 64 steps.
    EXPECT_EQ (counter (0), (std::vector<float>{ 1, -1, -1, -1, -1, -1 }));
    EXPECT_EQ (counter (62), (std::vector<float>{ 1, 1, 1, 1, 1, 1 }));
    EXPECT_EQ (counter (63), (std::vector<float>{ -1, -1, -1, -1, -1, -1 }));

    // The lane set is used as an index: set 6 puts the single 1 at slot 6 of 512, and the six
    // counter values bring the size to 518.
    const auto input = makeDrumKitInput (6, 0);
    ASSERT_EQ (input.size(), 518u);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ (input[(size_t) i], i == 6 ? 1.0f : 0.0f);
}

struct DrumFiles : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("drum_enc");
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }
};

TEST_F (DrumFiles, ThePrimerCoversTheWholeSourceSilentStepsIncluded)
{
    // Two bars of 4/4 without notes whose last event lies at tick 3840.
    juce::MidiMessageSequence empty;
    empty.addEvent (at (juce::MidiMessage::textMetaEvent (1, "end"), 3840));
    // 3840 / 120 = 32 steps. The text event alone sets the length, so silence before it is kept.
    EXPECT_EQ (readDrumPrimer (writeMidi (folder.getChildFile ("a.mid"), { empty })).size(), 32u);

    juce::MidiMessageSequence atZero;
    atZero.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
    // Even when the last event lies at tick 0 the primer has one step, so it is not empty.
    EXPECT_EQ (readDrumPrimer (writeMidi (folder.getChildFile ("b.mid"), { atZero })).size(), 1u);

    // Notes land on their start step, in reading order; a note that is
    // never released is not part of the primer.
    auto track = notesTrack ({ { 36, 0, 60 }, { 42, 0, 60 }, { 38, 480, 600 } }, 10);
    track.addEvent (at (juce::MidiMessage::noteOn (10, 49, (juce::uint8) 90), 240));
    const auto steps = readDrumPrimer (writeMidi (folder.getChildFile ("c.mid"), { track }));
    // The last note off at tick 600 gives 600 / 120 = 5 steps. Step 2 is where the unreleased note
    // at tick 240 would have landed, and it stays empty.
    ASSERT_EQ (steps.size(), 5u);
    EXPECT_EQ (drumLaneMask (steps[0]), 1 + 4);
    EXPECT_TRUE (steps[2].empty());
    EXPECT_EQ (steps[4], (std::vector<int>{ 38 }));
}

TEST_F (DrumFiles, AFarOffLastEventIsRefusedInsteadOfPrimingForHours)
{
    juce::MidiMessageSequence far;
    far.addEvent (at (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0));
    far.addEvent (at (juce::MidiMessage::noteOff (10, 36), 60));
    // A single late event is enough to make a source too long, as the limit applies to its whole
    // length and not to the number of notes.
    far.addEvent (at (juce::MidiMessage::textMetaEvent (1, "far"), 120 * 5000));
    try
    {
        readDrumPrimer (writeMidi (folder.getChildFile ("far.mid"), { far }));
        FAIL() << "no error";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ (e.what(), "source too long: 5000 sixteenth-note steps (at most 4096)");
    }

    // The longest accepted source.
    far.clear();
    far.addEvent (at (juce::MidiMessage::textMetaEvent (1, "end"), 120 * 4096));
    EXPECT_EQ (readDrumPrimer (writeMidi (folder.getChildFile ("max.mid"), { far })).size(), 4096u);
}

TEST_F (DrumFiles, UnreadableSourcesFailWithThePath)
{
    const auto text = folder.getChildFile ("x.mid");
    text.replaceWithText ("not midi");
    // Content that is not MIDI and a file that does not exist must end in the same message, so
    // callers see one kind of failure.
    for (const auto& file : { text, folder.getChildFile ("missing.mid") })
    {
        try
        {
            readDrumPrimer (file);
            FAIL();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ (juce::String (e.what()), "Failed to read MIDI file: " + file.getFullPathName());
        }
    }
}

TEST_F (DrumFiles, EachLaneIsWrittenAsOneStepNotesOnChannelOne)
{
    std::vector<int> sets (64, 0);
    // Set 3 holds lanes 0 and 1, which become notes 36 and 38 at tick 0. Set 256 is lane 8,
    // written as one note in the last step.
    sets[0] = 3;
    sets[63] = 256;
    const auto file = folder.getChildFile ("out.mid");
    writeDrumKitMidi (sets, file, 480);

    const auto back = readBack (file);
    ASSERT_TRUE (back.ok);
    EXPECT_EQ (back.type, 0);
    EXPECT_EQ (back.ticksPerQuarter, 480);
    const auto ons = back.noteOns();
    ASSERT_EQ (ons.size(), 3u);
    EXPECT_EQ (ons[0].message.getNoteNumber(), 36);
    EXPECT_EQ (ons[1].message.getNoteNumber(), 38);
    EXPECT_EQ (ons[2].tick, 63 * 120);
    for (const auto& on : ons)
    {
        EXPECT_EQ (on.message.getChannel(), 1);
        EXPECT_EQ (on.message.getVelocity(), 80);
    }
    const auto offs = back.noteOffs();
    ASSERT_EQ (offs.size(), 3u);
    EXPECT_EQ (offs[0].tick, 120);
    // The last note starts at 63 * 120 = 7560 and lasts one step, so it ends at 7680, exactly at
    // the end of the 64 steps.
    EXPECT_EQ (offs[2].tick, 7680);
    // Masking off the channel leaves the status 0x80, a real note off and not a note on with
    // velocity 0.
    EXPECT_EQ ((int) offs[0].message.getRawData()[0] & 0xf0, 0x80);

    // Never over an existing file.
    EXPECT_THROW (writeDrumKitMidi (sets, file, 480), std::runtime_error);
}
} // namespace DrumEncodingTest
