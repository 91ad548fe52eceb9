/*
 * Pins the hash arithmetic behind the groove jitter and the collection of the notes it applies to.
 * Hash values are compared bit for bit, because a change in any step would give other numbers for
 * the same input. The collection tests build short MIDI sequences and check which note-ons are
 * kept, where they end and how coinciding ones are numbered.
 */
#include "foundation/music/GrooveJitter.h"

#include <gtest/gtest.h>

TEST (GrooveJitter, HashChainMatchesTheSplitMix64Reference)
{
    // The first two outputs of the published generator seeded with 0.
    EXPECT_EQ (splitMix64 (0), 0xE220A8397B1DCDAFull);
    // The generator adds this constant to its state at each step, so passing it as the input gives
    // the second output of a generator seeded with 0.
    EXPECT_EQ (splitMix64 (0x9E3779B97F4A7C15ull), 0x6E789E6AA1B965F4ull);

    juce::uint64 state = 0;
    // The state is updated in place and also returned. Combining 0 into a state of 0 must still
    // change it, or leading zeros would leave no trace in the chain.
    const auto returned = hashCombine64 (state, 0);
    EXPECT_EQ (returned, state);
    EXPECT_EQ (state, splitMix64 (0x9E3779B97F4A7C15ull));

    EXPECT_EQ (doubleBits (1.0), 0x3FF0000000000000ull);
    // Negative zero differs from zero in its sign bit, although the two compare equal.
    EXPECT_EQ (doubleBits (-0.0), 0x8000000000000000ull);
}

TEST (GrooveJitter, SignedUnitCoversMinusOneToOneExactly)
{
    EXPECT_EQ (hashToSignedUnit (0), -1.0);
    EXPECT_EQ (hashToSignedUnit (0xFFFFFFFFFFFFFFFFull), 1.0);
    EXPECT_EQ (hashToSignedUnit (0x7FFull), -1.0); // the low 11 bits are dropped
    // 53 bits remain after the drop. That many evenly spaced values from -1 to 1 have no middle
    // one, so the halfway hash lands only close to 0.
    EXPECT_NEAR (hashToSignedUnit (1ull << 63), 0.0, 1e-15);
}

TEST (GrooveJitter, PositiveModuloWrapsNegativesIntoRange)
{
    // The C++ remainder takes the sign of the dividend: -17 % 16 is -1, and adding 16 gives 15.
    // The smallest int is included because it cannot be negated without overflow.
    struct Case { int a, b, r; };
    for (auto c : { Case { -1, 4, 3 }, Case { -4, 4, 0 }, Case { 7, 4, 3 }, Case { 0, 16, 0 }, Case { -17, 16, 15 },
                    Case { std::numeric_limits<int>::min(), 16, 0 } })
        EXPECT_EQ (positiveModulo (c.a, c.b), c.r) << c.a << " mod " << c.b;
}

TEST (GrooveJitter, CollectsSoundingNotesWithTheirOffsAndDuplicateIndices)
{
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    seq.addEvent (juce::MidiMessage::noteOff (1, 36), 120);
    seq.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 90), 0);  // same channel, key, time
    seq.addEvent (juce::MidiMessage::noteOn (2, 36, (juce::uint8) 90), 0);  // another channel
    seq.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 0), 10);  // velocity 0: an off
    seq.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 80), 240); // never released
    seq.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 5);
    // Pairing searches forward from each note-on for its off, so the events must be in time order
    // first.
    seq.sort();
    seq.updateMatchedPairs();

    const auto notes = collectGrooveNotes (seq);
    // Seven events were added, but the note-off, the velocity 0 note-on and the controller are not
    // sounding notes.
    ASSERT_EQ (notes.size(), 4u);

    // The duplicate index counts earlier notes with the same channel, key and start, so key 36 on
    // channel 2 begins again at 0. A note that is never released ends at its own start, 240.
    struct Expected { int channel, key, duplicateIndex; double start, end; };
    // Matching ends the first of two overlapping note-ons of one key where the
    // second starts, so the 120-tick off belongs to the second.
    const Expected expected[] = { { 1, 36, 0, 0, 0 }, { 1, 36, 1, 0, 120 }, { 2, 36, 0, 0, 0 }, { 1, 40, 0, 240, 240 } };
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].channel, expected[i].channel) << i;
        EXPECT_EQ (notes[i].noteNumber, expected[i].key) << i;
        EXPECT_EQ (notes[i].duplicateIndex, expected[i].duplicateIndex) << i;
        EXPECT_EQ (notes[i].start, expected[i].start) << i;
        EXPECT_EQ (notes[i].end, expected[i].end) << i;
        ASSERT_NE (notes[i].noteOn, nullptr);
        EXPECT_TRUE (notes[i].noteOn->message.isNoteOn());
    }
    ASSERT_NE (notes[1].noteOff, nullptr);
    EXPECT_EQ (notes[1].noteOff->message.getTimeStamp(), 120.0);
    EXPECT_EQ (notes[3].noteOff, nullptr);

    const GrooveNote blank;
    EXPECT_EQ (blank.noteOn, nullptr);
    EXPECT_EQ (blank.channel, 1);
    EXPECT_EQ (blank.duplicateIndex, 0);
}

TEST (GrooveJitter, PositiveAndNegativeZeroStartsAreDuplicates)
{
    // The two starts compare equal but have different bits, so a duplicate check on doubleBits
    // would miss this pair. No pairs are matched here either: the collection must work on a
    // sequence without note-offs.
    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0);
    seq.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), -0.0);
    const auto notes = collectGrooveNotes (seq);
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_EQ (notes[1].duplicateIndex, 1);
}
