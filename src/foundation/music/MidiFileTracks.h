#pragma once

// Handing whole tracks into and out of a juce::MidiFile without copying them.
//
// MidiFile::addTrack copies every event of the track (one allocation each)
// and getTrack hands tracks out read-only. A file owns its tracks as ordinary
// mutable objects (created with new), so changing one through a cast is well
// defined; swapping a built track into a freshly added empty one leaves the
// file exactly as addTrack would, the links between note-ons and note-offs
// included, at no cost per event.

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane
{
/** Appends `track` to `file` and leaves `track` empty. */
void addTrackByMove (juce::MidiFile& file, juce::MidiMessageSequence& track);

/** The track `index` of `file`, writable: a track may be moved out of a file
    that is about to be dropped. */
juce::MidiMessageSequence& writableTrack (juce::MidiFile& file, int index);
} // namespace corvane
