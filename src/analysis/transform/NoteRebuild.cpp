/*
 * Replaces the notes of a MIDI file while keeping its other events and its track layout. The
 * source's note-ons first decide a track for each channel; then the kept events and the new notes,
 * rescaled to the source's ticks, are gathered per track. End-of-track events are held back until
 * the notes are in, since they may have to move.
 */
#include "analysis/transform/NoteRebuild.h"

#include "foundation/music/NoteOffPairing.h"

#include <array>
#include <cmath>
#include <vector>

juce::MidiFile rebuildMidiFileWithNotes (const juce::MidiFile& source, const juce::MidiMessageSequence& notes, int sequenceTicks)
{
    const int ppq = source.getTimeFormat();
    const int numTracks = source.getNumTracks();

    // Note-ons per track and channel decide where each channel's notes go.
    std::vector<std::array<int, 16>> counts ((size_t) numTracks, std::array<int, 16> {});
    std::vector<int> totals ((size_t) numTracks, 0);
    for (int t = 0; t < numTracks; ++t)
        for (auto* holder : *source.getTrack (t))
        {
            const auto& m = holder->message;
            // JUCE takes a note-on with velocity 0 for a note-off, so it is not counted here.
            if (m.isNoteOn() && m.getChannel() >= 1)
            {
                ++counts[(size_t) t][(size_t) (m.getChannel() - 1)];
                ++totals[(size_t) t];
            }
        }
    int mainTrack = 0;
    for (int t = 1; t < numTracks; ++t)
        if (totals[(size_t) t] > totals[(size_t) mainTrack])
            mainTrack = t;
    std::array<int, 16> trackOfChannel {};
    for (size_t channel = 0; channel < 16; ++channel)
    {
        int best = -1;
        for (int t = 0; t < numTracks; ++t)
            if (counts[(size_t) t][channel] > 0 && (best < 0 || counts[(size_t) t][channel] > counts[(size_t) best][channel]))
                best = t;
        // Equal counts go to the lower track. A channel without a note-on in the source goes to
        // the track with the most note-ons.
        trackOfChannel[channel] = best >= 0 ? best : mainTrack;
    }

    struct Rebuilt
    {
        juce::MidiMessageSequence events;
        std::vector<juce::MidiMessage> endsOfTrack;
        double latestEvent = 0.0;
        // Below tick 0, so a track that receives no note keeps its end where it was.
        double latestNote = -1.0;
    };
    // A source without tracks still gets one, so the notes are not lost.
    std::vector<Rebuilt> tracks ((size_t) juce::jmax (1, numTracks));
    for (int t = 0; t < numTracks; ++t)
        for (auto* holder : *source.getTrack (t))
        {
            const auto& m = holder->message;
            auto& track = tracks[(size_t) t];
            if (m.isNoteOnOrOff())
                continue;
            if (m.isEndOfTrackMetaEvent())
            {
                track.endsOfTrack.push_back (m);
                continue;
            }
            track.events.addEvent (m);
            track.latestEvent = juce::jmax (track.latestEvent, m.getTimeStamp());
        }

    // With 96 ticks a quarter in the source and 960 in the sequence, tick 487 becomes 48.7 and is
    // rounded to 49.
    const double scale = sequenceTicks > 0 ? (double) ppq / sequenceTicks : 1.0;
    for (auto* holder : notes)
    {
        const auto& m = holder->message;
        if (! m.isNoteOnOrOff() || m.getChannel() < 1)
            continue;
        auto& track = tracks[(size_t) trackOfChannel[(size_t) (m.getChannel() - 1)]];
        const double time = std::round (m.getTimeStamp() * scale);
        track.events.addEvent (m.withTimeStamp (time));
        track.latestEvent = juce::jmax (track.latestEvent, time);
        track.latestNote = juce::jmax (track.latestNote, time);
    }

    juce::MidiFile result;
    result.setTicksPerQuarterNote (ppq > 0 ? ppq : 480);
    for (auto& track : tracks)
    {
        for (auto end : track.endsOfTrack)
        {
            // Notes decide whether the end moves, but it moves past the other events too: with an
            // end at 960, a last note-off at 1200 and a marker at 1500, it goes to 1500.
            if (track.latestNote > end.getTimeStamp())
                end.setTimeStamp (track.latestEvent);
            // Added last, the end stands behind events of the same tick, and the sort keeps the
            // order of equal times.
            track.events.addEvent (end);
        }
        track.events.sort();
        corvane::matchNoteOffPairs (track.events);
        result.addTrack (track.events);
    }
    return result;
}
