#pragma once

// Analyses of drum material shared by the track-role classification and the
// rhythm tools. Pure functions over JUCE MIDI types; times are ticks.

#include <juce_audio_basics/juce_audio_basics.h>

/** True when a part is played like a drum track: always on channel 10;
    elsewhere when its note-ons (velocity above 0) use at least 5 distinct
    notes and highestNote - lowestNote is at most 12, as a drum rack played on
    another channel would. */
bool isDrumLikeTrack (const juce::MidiMessageSequence& events, int channel, int lowestNote, int highestNote);
