/*
 * Builds small source files and merged sequences in memory, hands both to rebuildTracksFromMerged
 * and checks which track each channel event lands on and at which tick. The source supplies the
 * track count, the time format and the non-channel events; the merged sequence supplies the
 * channel events, with its own ticks per quarter as the third argument. Two helpers reduce a
 * rebuilt track to its channels or its end-of-track count, so placement is checked apart from
 * times. The last test covers the inputs for which the result has no tracks.
 */
#include "midistack/MergedTracks.h"

#include <gtest/gtest.h>

namespace MergedTracksTest
{
juce::MidiMessage at (juce::MidiMessage m, double t) { return m.withTimeStamp (t); }

int countEndOfTrack (const juce::MidiMessageSequence& track)
{
    int n = 0;
    for (const auto* h : track)
        n += h->message.isEndOfTrackMetaEvent() ? 1 : 0;
    return n;
}

/** Channels of the channel events of a track, in order. */
std::vector<int> channelsOf (const juce::MidiMessageSequence& track)
{
    // Leaving out meta events keeps the tempo, marker and end-of-track events from putting entries
    // without a real channel in the list.
    std::vector<int> channels;
    for (const auto* h : track)
        if (! h->message.isMetaEvent())
            channels.push_back (h->message.getChannel());
    return channels;
}

TEST (MergedTracks, ChannelEventsReturnToTheTrackThatHeldMostOfTheirNotesAtTheSourceTimeFormat)
{
    // Source at 96 ticks per quarter: track 0 holds the tempo and a marker
    // (ending late, at 960), track 1 channel 1 (two notes), one channel 2
    // note and one channel 3 note; track 2 two channel 2 notes and one
    // channel 3 note (a tie: the earlier track wins).
    juce::MidiFile source;
    source.setTicksPerQuarterNote (96);
    juce::MidiMessageSequence t0, t1, t2;
    t0.addEvent (at (juce::MidiMessage::tempoMetaEvent (500000), 0));
    t0.addEvent (at (juce::MidiMessage::textMetaEvent (6, "verse"), 96));
    t0.addEvent (at (juce::MidiMessage::endOfTrack(), 960));
    // Track 1 gets four notes against three in track 2, which is what makes it the busiest.
    for (int ch : { 1, 1, 2, 3 })
        t1.addEvent (at (juce::MidiMessage::noteOn (ch, 60, (juce::uint8) 90), 0));
    for (int ch : { 2, 2, 3 })
        t2.addEvent (at (juce::MidiMessage::noteOn (ch, 62, (juce::uint8) 90), 0));
    source.addTrack (t0);
    source.addTrack (t1);
    source.addTrack (t2);

    // The transformed sequence at 480: channel 5 has no notes in the source
    // and goes to the busiest track (track 1).
    juce::MidiMessageSequence merged;
    merged.addEvent (at (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 480));
    merged.addEvent (at (juce::MidiMessage::noteOff (1, 64), 960));
    merged.addEvent (at (juce::MidiMessage::noteOn (2, 65, (juce::uint8) 90), 240));
    merged.addEvent (at (juce::MidiMessage::noteOn (3, 66, (juce::uint8) 90), 0));
    merged.addEvent (at (juce::MidiMessage::controllerEvent (5, 7, 100), 2));
    merged.addEvent (at (juce::MidiMessage::textMetaEvent (1, "dropped: not a channel event"), 0));

    const auto rebuilt = rebuildTracksFromMerged (source, merged, 480);
    // The checks below dereference getTrack, which gives a null pointer for an index out of range,
    // so a wrong count has to stop the test here.
    ASSERT_EQ (rebuilt.getNumTracks(), 3);
    EXPECT_EQ (rebuilt.getTimeFormat(), 96);

    EXPECT_EQ (channelsOf (*rebuilt.getTrack (0)), std::vector<int> {});
    // The channel 5 controller rounds to tick 0, the tick of the channel 3 note, and must still
    // follow it as it did in the merged sequence.
    EXPECT_EQ (channelsOf (*rebuilt.getTrack (1)), (std::vector<int> { 3, 5, 1, 1 }));
    EXPECT_EQ (channelsOf (*rebuilt.getTrack (2)), std::vector<int> { 2 });

    // Times shrink by 96 / 480: the channel 1 pair moves from 480 and 960 to 96 and 192, and the
    // channel 2 note from 240 to 48.
    const auto& track1 = *rebuilt.getTrack (1);
    EXPECT_DOUBLE_EQ (track1.getEventPointer (1)->message.getTimeStamp(), 0.0) << "round (96 x 2 / 480)";
    EXPECT_DOUBLE_EQ (track1.getEventPointer (2)->message.getTimeStamp(), 96.0);
    EXPECT_DOUBLE_EQ (track1.getEventPointer (3)->message.getTimeStamp(), 192.0);
    EXPECT_DOUBLE_EQ (rebuilt.getTrack (2)->getEventPointer (0)->message.getTimeStamp(), 48.0);

    // Tracks 1 and 2 have no end-of-track event in the source, so the rebuild has to supply one,
    // while track 0 must not end up with a second.
    for (int t = 0; t < 3; ++t)
    {
        const auto& track = *rebuilt.getTrack (t);
        EXPECT_EQ (countEndOfTrack (track), 1) << t;
        EXPECT_TRUE (track.getEventPointer (track.getNumEvents() - 1)->message.isEndOfTrackMetaEvent()) << t;
    }
    EXPECT_DOUBLE_EQ (rebuilt.getTrack (0)->getEndTime(), 960.0) << "the source's own end stays";
    EXPECT_EQ (rebuilt.getTrack (0)->getNumEvents(), 3) << "tempo, marker, end of track";
}

TEST (MergedTracks, TimesAreRescaledAsOneRoundedQuotient)
{
    // 11 x 1200 / 480 is 27.5 and rounds to 28; multiplying by the inexact
    // ratio 11 / 480 first gives 27.4999... and would round to 27.
    juce::MidiFile source;
    source.setTicksPerQuarterNote (11);
    juce::MidiMessageSequence track;
    track.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0));
    source.addTrack (track);
    juce::MidiMessageSequence merged;
    merged.addEvent (at (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 1200));

    const auto rebuilt = rebuildTracksFromMerged (source, merged, 480);
    ASSERT_EQ (rebuilt.getNumTracks(), 1);
    ASSERT_GE (rebuilt.getTrack (0)->getNumEvents(), 1);
    EXPECT_EQ (rebuilt.getTrack (0)->getEventPointer (0)->message.getTimeStamp(), 28.0);
}

TEST (MergedTracks, AnSmpteSourceOrABadTickRateGivesNoTracks)
{
    juce::MidiFile smpte;
    smpte.setSmpteTimeFormat (25, 40);
    // Both sources in this test hold a track, so a count of 0 comes from the time format or the
    // tick rate and not from an empty source.
    smpte.addTrack (juce::MidiMessageSequence());
    EXPECT_EQ (rebuildTracksFromMerged (smpte, {}, 480).getNumTracks(), 0);

    juce::MidiFile metrical;
    metrical.setTicksPerQuarterNote (96);
    metrical.addTrack (juce::MidiMessageSequence());
    // The merged rate is the divisor when times are rescaled, so 0 cannot give a valid tick.
    EXPECT_EQ (rebuildTracksFromMerged (metrical, {}, 0).getNumTracks(), 0);
}
} // namespace MergedTracksTest
