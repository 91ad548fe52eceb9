/*
 * Compares matchNoteOffPairs with JUCE's updateMatchedPairs on 300 random sequences. Both start
 * from copies of the same source, and afterwards the events, their times and the index of each
 * note's partner must agree.
 */
#include "foundation/music/NoteOffPairing.h"

#include <gtest/gtest.h>

#include <random>

TEST (MatchNoteOffPairs, GivesTheSameSequenceAsJucesOwnPairing)
{
    // The fixed seed repeats the same sequences on each run with the same standard library, so the
    // round number in a failure message can be traced back to its input.
    std::mt19937 random (11);
    auto pick = [&random] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };

    for (int round = 0; round < 300; ++round)
    {
        juce::MidiMessageSequence source;
        for (int i = 0, n = pick (0, 80); i < n; ++i)
        {
            // Few times, channels and keys for up to 80 events make ties, overlapping notes and
            // unmatched offs common, and these are the hard cases for pairing.
            const double time = pick (0, 30);
            const int channel = pick (1, 2);
            const int note = pick (60, 62);
            switch (pick (0, 4))
            {
                case 0:
                case 1: source.addEvent (juce::MidiMessage (0x90 | (channel - 1), note, pick (1, 127), time)); break;
                case 2: source.addEvent (juce::MidiMessage (0x80 | (channel - 1), note, 64, time)); break;
                // A note-on with velocity 0 counts as a note-off, so it must close notes as well.
                // The low four bits of the status byte hold the channel from 0, hence channel - 1.
                case 3: source.addEvent (juce::MidiMessage (0x90 | (channel - 1), note, 0, time)); break;
                default: source.addEvent (juce::MidiMessage::controllerEvent (channel, note, 1).withTimeStamp (time)); break;
            }
        }

        // Each pairing changes its sequence in place and may insert note-offs, so each needs its
        // own copy.
        juce::MidiMessageSequence expected (source), ours (source);
        expected.updateMatchedPairs();
        corvane::matchNoteOffPairs (ours);

        ASSERT_EQ (ours.getNumEvents(), expected.getNumEvents()) << "round " << round;
        for (int i = 0; i < expected.getNumEvents(); ++i)
        {
            const auto& a = expected.getEventPointer (i)->message;
            const auto& b = ours.getEventPointer (i)->message;
            ASSERT_EQ (a.getDescription(), b.getDescription()) << "round " << round << " event " << i;
            ASSERT_EQ (a.getTimeStamp(), b.getTimeStamp()) << "round " << round << " event " << i;
            // Partners are compared by index, since the copies hold separate event objects; -1
            // stands for no partner on both sides.
            ASSERT_EQ (expected.getIndexOfMatchingKeyUp (i), ours.getIndexOfMatchingKeyUp (i)) << "round " << round << " event " << i;
        }
    }
}
