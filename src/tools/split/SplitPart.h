#pragma once

// One part of a split: the events of one (track, channel) of a source file,
// one drum lane of such a part, or one voice or pitch band of it. Times are
// the source file's ticks. A plain record; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

struct SplitPart
{
    /** Channel part: its MIDI channel 1..16 (after a remap, the new one).
        Drum lane: the lane's note number. Voice or pitch band: its number
        1..N, which is also the channel its channel events were moved to. */
    int channel = 0;
    juce::String name;          // display name
    juce::String trackName;     // channel parts only: the source track's first non-empty name
    int noteCount = 0;          // note-ons with velocity above 0
    int lowestNote = 127;       // 127 while there is no note
    int highestNote = 0;        // 0 while there is no note
    juce::MidiMessageSequence events; // sorted by time, note-offs matched to their note-ons
    int program = -1;           // first program change, -1 for none
    int trackIndex = 0;         // 0-based source track
    /** Channel part: the channel it was read from (kept through a remap);
        voice or band: its number; drum lane: 0. */
    int sourceChannel = 0;
};
