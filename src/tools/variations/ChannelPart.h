#pragma once

// One MIDI channel's share of a parsed file, and the split that produces it.
// The role functions (TrackRoles.h) read these parts. Pure; any thread.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct ChannelPart
{
    int channel = 1;             // 1..16
    juce::String name;           // first track name of the track the channel first appears in
    int noteCount = 0;           // note-ons with velocity above 0
    int lowestNote = 127;        // 127 while the part has no notes
    int highestNote = 0;         // 0 while the part has no notes
    juce::MidiMessageSequence events; // time-ordered, note-offs matched to their note-ons
    int program = -1;            // first program change, -1 for none
};

/** One part per MIDI channel that carries channel messages (notes,
    controllers, program changes, pitch wheel, aftertouch), gathered from every
    track and ordered by channel. Every meta event of the file is copied into
    every part; system-exclusive messages belong to none. Times stay in the
    file's ticks. */
std::vector<ChannelPart> splitByChannel (const juce::MidiFile& file);
