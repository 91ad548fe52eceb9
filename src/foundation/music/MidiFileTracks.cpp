/*
 * Appends an empty track first, then swaps the caller's events into the copy the file owns, which
 * is its last track.
 */
#include "foundation/music/MidiFileTracks.h"

namespace corvane
{
void addTrackByMove (juce::MidiFile& file, juce::MidiMessageSequence& track)
{
    file.addTrack (juce::MidiMessageSequence());
    writableTrack (file, file.getNumTracks() - 1).swapWith (track);
}

juce::MidiMessageSequence& writableTrack (juce::MidiFile& file, int index)
{
    // The index must name an existing track; debug builds assert it.
    jassert (file.getTrack (index) != nullptr);
    return *const_cast<juce::MidiMessageSequence*> (file.getTrack (index));
}
} // namespace corvane
