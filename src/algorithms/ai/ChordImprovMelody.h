#pragma once

// What the chord improvisation generator makes of one variant: the source as
// one melody line of sixteenth-note steps, the network's 75 inputs per step
// (a fixed C major chord part and the one-hot melody event), 64 sampled
// steps and their one-track file.
//
// Melody events, one per step: 0 no event, 1 note off, 2..37 a note of pitch
// event + 46 (48..83) that ends the one before.

#include "algorithms/ai/ChordImprovModel.h"

#include <juce_core/juce_core.h>

#include <random>
#include <vector>

/** One note on the step grid; endStep is exclusive. */
struct StepNote
{
    int pitch = 0;
    int startStep = 0;
    int endStep = 0;
};

std::vector<float> makeChordImprovInput (int event);

/** Never empty: a source without notes gives the single event 0. Throws
    "Failed to read MIDI file: " + path, or the too-long text. */
std::vector<int> readMelodyPrimer (const juce::File& source);

std::vector<int> melodyNotesToEvents (std::vector<StepNote> notes, int length);

std::vector<int> generateChordImprovEvents (ChordImprovModel& model, const std::vector<int>& primer, int stepCount,
                                            double temperature, std::mt19937& generator);

std::vector<StepNote> melodyEventsToNotes (const std::vector<int>& events, int length);

/** Throws "Failed to write MIDI file: " + path. */
void writeChordImprovMidi (const std::vector<int>& events, const juce::File& target, int ticksPerQuarter);

/** Folds a pitch into 48..83 by whole octaves. */
int foldPitchIntoMelodyRange (int pitch);

/** lround(tick / stepTicks) for the start (at least 0) and the end (at least
    start + 1) of a note read from a source. */
StepNote stepNoteFromTicks (int pitch, int onTick, int offTick, double stepTicks);
