#pragma once

// Putting a whole part onto one MIDI channel, as the split tools and the
// stack do before a part plays on a row's channel. Program changes and bank
// select go: the row chooses its own sound.
//
// Pure; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

/** Every channel-voice event moved to clamp (channel, 1, 16); meta and
    system-exclusive events kept as they are; program changes and
    controllers 0 and 32 dropped. Sorted, notes paired. */
juce::MidiMessageSequence rechannelSequence (const juce::MidiMessageSequence& events, int channel);
