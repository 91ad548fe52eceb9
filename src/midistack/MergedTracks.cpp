/*
 * Splits a merged sequence over the tracks of its source file. Source events without a channel are
 * copied straight to their own tracks, while channel events come from the merged sequence and are
 * routed by a table built from the source's note-ons. Each track is then sorted, paired and closed
 * before it joins the result.
 */
#include "midistack/MergedTracks.h"

#include "foundation/music/MidiFileTracks.h"
#include "foundation/music/TimeOrder.h"

#include <array>
#include <cmath>
#include <vector>

namespace
{
bool isChannelEvent (const juce::MidiMessage& m)
{
    // System messages have no channel and report 0.
    return ! m.isMetaEvent() && ! m.isSysEx() && m.getChannel() >= 1;
}

/** For each channel (index 0..15) the track its events go to. */
std::array<int, 16> tracksByChannel (const juce::MidiFile& source)
{
    const int numTracks = source.getNumTracks();
    std::vector<std::array<int, 16>> counts ((size_t) numTracks);
    std::vector<int> totals ((size_t) numTracks, 0);
    for (int t = 0; t < numTracks; ++t)
    {
        counts[(size_t) t].fill (0);
        for (const auto* holder : *source.getTrack (t))
            if (holder->message.isNoteOn())
            {
                // Channels count from 1, the table from 0. isNoteOn() leaves out note-ons with
                // velocity 0, which act as note-offs.
                ++counts[(size_t) t][(size_t) holder->message.getChannel() - 1];
                ++totals[(size_t) t];
            }
    }

    int busiest = 0;
    // The strict comparison keeps the earliest track on a tie.
    for (int t = 1; t < numTracks; ++t)
        if (totals[(size_t) t] > totals[(size_t) busiest])
            busiest = t;

    std::array<int, 16> target {};
    for (int ch = 0; ch < 16; ++ch)
    {
        int best = -1;
        // With 12 note-ons of a channel on track 1 and 12 on track 2, track 1 stays the choice.
        for (int t = 0; t < numTracks; ++t)
            if (counts[(size_t) t][(size_t) ch] > 0 && (best < 0 || counts[(size_t) t][(size_t) ch] > counts[(size_t) best][(size_t) ch]))
                best = t;
        target[(size_t) ch] = best >= 0 ? best : busiest;
    }
    return target;
}
} // namespace

juce::MidiFile rebuildTracksFromMerged (const juce::MidiFile& source, const juce::MidiMessageSequence& merged,
                                        int tickRate)
{
    juce::MidiFile result;
    const int timeFormat = source.getTimeFormat();
    // SMPTE time formats are negative in a MIDI file, so this test refuses them too.
    if (timeFormat < 1 || tickRate < 1)
        return result;
    result.setTicksPerQuarterNote (timeFormat);

    const int numTracks = source.getNumTracks();
    // The routing table would name track 0 even without tracks, so the routing below must not be
    // reached.
    if (numTracks == 0)
        return result;

    std::vector<juce::MidiMessageSequence> tracks ((size_t) numTracks);
    std::vector<double> endTimes ((size_t) numTracks, 0.0);
    for (int t = 0; t < numTracks; ++t)
        for (const auto* holder : *source.getTrack (t))
        {
            const auto& m = holder->message;
            // The end marker is held back as a time, because events added later may lie beyond it.
            if (m.isEndOfTrackMetaEvent())
                endTimes[(size_t) t] = std::max (endTimes[(size_t) t], m.getTimeStamp());
            else if (! isChannelEvent (m))
                tracks[(size_t) t].addEvent (m);
        }

    const auto target = tracksByChannel (source);
    for (const auto* holder : merged)
    {
        const auto& m = holder->message;
        // Events without a channel were already taken from the source; copying them here would
        // double them.
        if (! isChannelEvent (m))
            continue;
        // For a source at 96 ticks and a tick rate of 480, time 123 becomes 96 x 123 / 480 = 24.6,
        // rounded to 25.
        tracks[(size_t) target[(size_t) m.getChannel() - 1]].addEvent (
            // One quotient, rounded once: a ratio computed first is inexact
            // and can round a half tick the wrong way.
            m.withTimeStamp (std::round ((double) timeFormat * m.getTimeStamp() / (double) tickRate)));
    }

    for (int t = 0; t < numTracks; ++t)
    {
        auto& track = tracks[(size_t) t];
        corvane::sortByTime (track);
        track.updateMatchedPairs();
        // Read after sorting, so the last event's time is the true end and the marker cannot cut
        // it off.
        const double end = std::max (endTimes[(size_t) t], track.getEndTime());
        track.addEvent (juce::MidiMessage::endOfTrack().withTimeStamp (end));
        corvane::addTrackByMove (result, track);
    }
    return result;
}
