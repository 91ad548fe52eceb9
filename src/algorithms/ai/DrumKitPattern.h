#pragma once

// What the drum kit generator makes of one variant: every sixteenth-note step
// of the source reduced to its set of drum lanes (the nine lanes of
// gmDrumLaneNoteSets, bit n = lane n, 0..511), the network's 518 inputs per
// step (one-hot lane set plus a six-bit step counter), 64 sampled lane sets
// and their one-track file of one-step drum notes. The trio model's drum part
// uses the same lane sets.

#include "algorithms/ai/DrumKitRnnModel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <random>
#include <vector>

/** Note number to lane, -1 for a note in no lane; built once from
    gmDrumLaneNoteSets before first use, read-only afterwards. */
const std::array<int, 128>& buildDrumLaneIndex();

/** The lane set of the notes sounding at one step. */
int drumLaneMask (const std::vector<int>& notes);

/** The written note of each lane in the set, in lane order. */
std::vector<int> drumLaneNotes (int laneSet);

std::vector<float> makeDrumKitInput (int laneSet, int position);

/** Steps of note numbers (at least one step). Throws "Failed to read MIDI
    file: " + path, or the too-long text. */
std::vector<std::vector<int>> readDrumPrimer (const juce::File& source);

std::vector<int> generateDrumKitEvents (DrumKitRnnModel& model, const std::vector<std::vector<int>>& primer,
                                        int stepCount, double temperature, std::mt19937& generator);

/** Throws "Failed to write MIDI file: " + path. */
void writeDrumKitMidi (const std::vector<int>& laneSets, const juce::File& target, int ticksPerQuarter);
