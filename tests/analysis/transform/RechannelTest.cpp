// One part onto one channel; the time signature of a file on disk.

#include "support/TestEnvironment.h"

#include "analysis/read/MidiTimeSignature.h"
#include "analysis/transform/Rechannel.h"

#include <gtest/gtest.h>

namespace RechannelTest
{
// Takes events from several channels at once, since a part may be spread over more than the one
// channel it ends up on.
TEST (Rechannel, MovesChannelEventsAndDropsProgramAndBankSelect)
{
    juce::MidiMessageSequence events;
    events.addEvent (juce::MidiMessage::programChange (3, 5).withTimeStamp (0));
    events.addEvent (juce::MidiMessage::controllerEvent (3, 0, 1).withTimeStamp (0));
    events.addEvent (juce::MidiMessage::controllerEvent (4, 32, 1).withTimeStamp (0));
    events.addEvent (juce::MidiMessage::controllerEvent (4, 7, 90).withTimeStamp (0));
    events.addEvent (juce::MidiMessage::textMetaEvent (3, "Lead").withTimeStamp (0));
    events.addEvent (juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100).withTimeStamp (10));
    events.addEvent (juce::MidiMessage::pitchWheel (6, 9000).withTimeStamp (15));
    events.addEvent (juce::MidiMessage::noteOff (5, 60).withTimeStamp (20));

    // Channel numbers below the MIDI range of 1 to 16 are raised to 1.
    for (int channel : { 0, -4 })
    {
        const auto moved = rechannelSequence (events, channel);
        // Eight events go in; the program change and the bank select controllers 0 and 32 drop
        // out. Volume, text, note-on, pitch wheel and note-off remain.
        ASSERT_EQ (moved.getNumEvents(), 5) << channel;
        int metas = 0;
        for (auto* holder : moved)
        {
            const auto& m = holder->message;
            EXPECT_FALSE (m.isProgramChange());
            if (m.isMetaEvent())
            {
                ++metas;
            }
            else
            {
                EXPECT_EQ (m.getChannel(), 1);
            }
        }
        EXPECT_EQ (metas, 1);
        // The input was never paired here, so the link from the note-on at 10 to the note-off at
        // 20 has to be made in the result.
        EXPECT_EQ (moved.getTimeOfMatchingKeyUp (moved.getNextIndexAtTime (10)), 20.0) << "notes stay paired";
    }
    // 40 is lowered to 16; event 0 is now the volume controller.
    EXPECT_EQ (rechannelSequence (events, 40).getEventPointer (0)->message.getChannel(), 16);
}

TEST (Rechannel, ATimeSignatureInALaterTrackCounts)
{
    corvane::test::ScopedTestHome home;
    juce::MidiFile midi;
    juce::MidiMessageSequence first, second;
    first.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    second.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3, 4));
    midi.addTrack (first);
    midi.addTrack (second);
    const auto file = home.home().getChildFile ("waltz.mid");
    {
        // The inner block destroys the stream, which flushes and closes the file before it is read
        // back. File type 1 keeps the two tracks separate.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (midi.writeTo (out, 1));
    }
    const auto metre = readFileTimeSignature (file);
    EXPECT_EQ (metre.numerator, 3);
    EXPECT_EQ (metre.denominator, 4);
    // A file that does not exist reads as 4/4, so callers get a usable metre and no error.
    const auto missing = readFileTimeSignature (home.home().getChildFile ("none.mid"));
    EXPECT_EQ (missing.numerator, 4);
    EXPECT_EQ (missing.denominator, 4);
}
} // namespace RechannelTest
