#pragma once

// Between MIDI files and the trio model's three parts of 64 sixteenth-note
// steps: piano and bass as trio melody events (0 no event, 1 note off,
// 2..89 a note of pitch event + 19), drums as lane sets (DrumKitPattern.h).
//
// A source becomes the encoder's 64 x 692 one-hot rows (piano 0..89, bass
// 90..179, drums 180..691); decoded parts become a four-track format-1 file:
// "Meta" (tempo), "Piano" (channel 1, program 0), "Bass" (channel 2, program
// 32), "Drums" (channel 10).

#include <juce_core/juce_core.h>

#include <vector>

struct TrioNote
{
    int pitch = 0;
    int startStep = 0;
    int endStep = 0; // exclusive
    int program = 0;
    bool isDrum = false;
};

constexpr int trioSteps = 64;
constexpr int trioRowSize = 692;

/** Throws "Failed to read MIDI file: " + path. */
std::vector<float> readTrioSource (const juce::File& source);

std::vector<float> buildTrioSequence (const std::vector<TrioNote>& notes);

std::vector<int> trioPartEvents (std::vector<TrioNote> notes, int stepCount);

/** Returns the number of notes written; throws "Failed to write MIDI file: "
    + path. */
int writeTrioMidi (const std::vector<std::vector<int>>& parts, const juce::File& target, int ticksPerQuarter);
