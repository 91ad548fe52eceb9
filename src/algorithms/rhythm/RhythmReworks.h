#pragma once

// The six named reworks of the rhythm-transform engine and the small rules
// they are made of. Each takes the analysed input and its amount (clamped
// again here) and returns a result; a rework that finds nothing to change
// returns the source unchanged with its own status (5..12), and a source it
// cannot read the status of the analysis. The bar is 4 x ticksPerQuarter
// ticks: the reworks assume 4/4 (polymeter refuses anything else).

#include "algorithms/rhythm/DrumAnalysis.h"
#include "algorithms/rhythm/RhythmReworkTypes.h"

#include <cstdint>
#include <vector>

RhythmReworkResult halfTimeRework (const RhythmReworkInput& input, int amount);
RhythmReworkResult doubleTimeRework (const RhythmReworkInput& input, int amount);
RhythmReworkResult simplifyRework (const RhythmReworkInput& input, int density);
RhythmReworkResult moreHitsRework (const RhythmReworkInput& input, int density);
RhythmReworkResult syncopateRework (const RhythmReworkInput& input, int amount);
RhythmReworkResult polymeterRework (const RhythmReworkInput& input, int cycle);

/** How dispensable a hit is to simplify: ghost notes first, then quieter,
    then off the grid before on the beat. */
struct SimplifyKey
{
    int hitClass = 0;   // 0 ghost (velocity below 45), 1 ornament, 2 timekeeper, 3 any other role
    int velocity = 0;
    int position = 0;   // 3 on a beat, 2 on the eighth between, 1 other sixteenths, 0 off the grid
    double time = 0.0;
    int note = 0;
};

SimplifyKey simplifyKey (const DrumHit& hit, int ticksPerQuarter);
bool simplifyOrderLess (const SimplifyKey& a, const SimplifyKey& b);

/** Reorders each run of three or more equal keys (class, velocity, position)
    by bit reversal, so dropping from the front thins a run evenly. */
void spreadEqualRuns (std::vector<SimplifyKey>& keys, std::vector<int>& order);

/** The bit-reversal order of a run of `length` elements (4: 0 2 1 3). */
std::vector<int> bitReversalOrder (int length);

/** Bars up to the last channel event: ceil(time / bar - 1e-9), 1..maxLoopBars. */
int sourceBarCount (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

/** Those of 2, 4 and 8 that do not exceed `bars` and divide it. */
std::vector<int> loopLengths (int bars);

/** Lengths not above the target in descending order, then the others ascending. */
bool loopLengthOrderLess (int a, int b, int target);

/** For each bar, the bar-relative sixteenths (a 16-bit mask) of the hits of `role`. */
std::vector<std::uint16_t> stepSetsPerBar (const DrumAnalysis& analysis, int role, int bars, int ticksPerQuarter);

/** True when shifting some bar's steps by `shift` sixteenths (mod 16) changes them. */
bool shiftChangesSteps (const std::vector<std::uint16_t>& stepSets, int shift);

struct WalkingChoice
{
    int role = -1;         // the walking role, -1 when none
    int loopLength = 0;    // D: the loop comes back after D bars
    int status = 0;        // ok, nothingToShift or tooEvenToWalk
};

WalkingChoice chooseWalkingRole (const DrumAnalysis& analysis, int bars, int target, int ticksPerQuarter);
