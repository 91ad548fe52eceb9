#pragma once

// What the attention melody generator makes of one variant: the source as a
// monophonic primer on a sixteenth-note grid, the network's 74 input
// features per step, the 40 output classes turned back into melody events,
// and the events written as a one-track file.
//
// Melody events, one per step: -2 no event (whatever sounds keeps sounding),
// -1 note off, 48..83 a note starting on that pitch (ending the one before).

#include "algorithms/ai/AttentionRnnModel.h"

#include <juce_core/juce_core.h>

#include <random>
#include <vector>

struct AttentionPrimerNote
{
    int pitch = 0;
    int startTick = 0;
    int durationTicks = 0;
    int velocity = 0;
};

struct AttentionNoteEvent
{
    int tick = 0;
    bool isNoteOn = false;
    int pitch = 0;
    int velocity = 0;
};

/** The primer melody of a source (never empty: a source without notes gives
    the single event -2). Throws "Failed to read MIDI file: " + path, or the
    too-long text of AiMidiFiles::checkPrimerLength. */
std::vector<int> readAttentionPrimer (const juce::File& source);

/** The 74 features describing `melody` up to and including `position`. */
std::vector<float> makeAttentionInput (const std::vector<int>& melody, int position);

/** The melody event of output class `classIndex` after `history`. */
int attentionClassToEvent (int classIndex, const std::vector<int>& history);

/** Primes the network with the primer, then samples `stepCount` events (one
    draw more than returned). */
std::vector<int> generateAttentionEvents (AttentionRnnModel& model, const std::vector<int>& primer, int stepCount,
                                          double temperature, std::mt19937& generator);

std::vector<AttentionNoteEvent> attentionEventsToNotes (const std::vector<int>& events, int ticksPerQuarter);

/** Throws "Failed to write MIDI file: " + path. */
void writeAttentionMidi (const std::vector<int>& events, const juce::File& target, int ticksPerQuarter);
