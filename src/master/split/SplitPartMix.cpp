/*
 * Flattens the events of several part files into one time-ordered list and rebuilds a single track
 * from it, set in the frame of the first file.
 */
#include "master/split/SplitPartMix.h"

#include "foundation/music/NoteOffPairing.h"
#include "tools/split/SplitPartAnalysis.h"

#include <algorithm>

juce::MidiFile mergeSplitPartFiles (const std::vector<juce::MidiFile>& files)
{
    juce::MidiFile mixed;
    if (files.empty())
        return mixed;
    const auto& first = files.front();
    // Time stamps are compared as raw numbers below, so files are merged only when they share one
    // time format.
    for (const auto& file : files)
        if (file.getTimeFormat() != first.getTimeFormat())
            return mixed;

    // Gathered, then put in time order once (equal times keep the order they
    // came in): inserting each event into a growing sequence is quadratic.
    std::vector<juce::MidiMessage> events;
    // getTrack gives null when the first file has fewer than two tracks; the list then starts with
    // the later files' channel messages.
    if (const auto* own = first.getTrack (1))
        for (const auto* holder : *own)
            events.push_back (holder->message);
    for (size_t f = 1; f < files.size(); ++f)
        for (int t = 0; t < files[f].getNumTracks(); ++t)
            for (const auto* holder : *files[f].getTrack (t))
                if (isChannelMessage (holder->message))
                    events.push_back (holder->message);
    std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
                      { return a.getTimeStamp() < b.getTimeStamp(); });
    juce::MidiMessageSequence merged;
    for (const auto& message : events)
        merged.addEvent (message);
    // addEvent makes new event holders without note-off links, so pairing has to follow the merge.
    corvane::matchNoteOffPairs (merged);

    mixed.setTicksPerQuarterNote (first.getTimeFormat());
    for (int t = 0; t < first.getNumTracks(); ++t)
        mixed.addTrack (t == 1 ? merged : *first.getTrack (t));
    // The loop never reached index 1 here, so the merged track is still to be added.
    if (first.getNumTracks() < 2)
        mixed.addTrack (merged);
    return mixed;
}
