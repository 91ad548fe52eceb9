#pragma once

// Drum roles of a source's note numbers, the sixteenth-step grid of its
// note-ons and the small time and metre rules the reworks and the pattern
// application share.
//
// Times are ticks of the source; the grid assumes 4/4 (a bar is
// 4 x ticksPerQuarter ticks, a step a sixteenth). Pure functions.

#include "tools/variations/DrumNoteAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <map>
#include <vector>

struct DrumRole
{
    enum : int
    {
        kick = 0,
        backbeat = 1,
        timekeeper = 2,
        ornament = 3,
        other = 4
    };
};

/** "kick", "backbeat", "timekeeper", "ornament", "other" (also for any other value). */
juce::String drumRoleName (int role);

/** Note number to DrumRole, for every note number with a note-on above velocity 0. */
using DrumRoleMap = std::map<int, int>;

/** The loudest velocity of each role at one step; 0 when none. */
struct DrumStepCell
{
    int velocities[5] = {};

    int velocityOf (int role) const { return role >= 0 && role < 5 ? velocities[role] : 0; }
    int loudest() const;
    bool hasAnyHit() const { return loudest() > 0; }
    bool hasNonTimekeeperHit() const;
};

struct DrumStepGrid
{
    int bars = 0;
    int stepsPerBar = 16;
    std::vector<DrumStepCell> cells;   // bar after bar, bars x 16

    /** Null for a bar outside 0..bars-1 or a step outside 0..15. */
    const DrumStepCell* cellAt (int bar, int step) const;
};

struct TimeSignatureInfo
{
    int numerator = 4;
    int denominator = 4;
    bool mixed = false;   // a later time signature differs from the first
};

/** The role map of `sequence`, with the lanes of buildDrumGrid. */
DrumRoleMap buildRoleByNote (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

/** The role map with lanes the caller holds: 35/36 are always kick and
    37..40 always backbeat; a lane fills a role only when no note has it yet
    and its confidence is at least 0.4; the rest is other. */
DrumRoleMap buildRoleByNoteFromLanes (const juce::MidiMessageSequence& sequence, const DrumGrid& lanes);

/** The loudest velocity per role and sixteenth over `bars` bars. */
DrumStepGrid buildDrumStepGrid (const juce::MidiMessageSequence& sequence, int ticksPerQuarter, int bars,
                                const DrumRoleMap& roleByNote);

/** The longest loop the engine works on, about 36 hours of 4/4 at 120 bpm.
    A stray event far into a file would otherwise make bar and step numbers
    overflow an int and the per-step tables outgrow memory. */
inline constexpr int maxLoopBars = 65536;

/** Loop length in bars from the last event's time; 1 below 2 bars or for a
    ticksPerQuarter of 0 or less; at most maxLoopBars. */
int countLoopBars (const juce::MidiMessageSequence& sequence, int ticksPerQuarter);

/** The sixteenth step of a time from the start; -1 for a ticksPerQuarter of 0 or less. */
int stepIndexOfTime (double time, int ticksPerQuarter);

/** The key a note mark stores for a start time: time x 4, ties to even. */
int markTimeKey (double time);

bool isHiHatNote (int note);

/** True without time signatures, or when all are equal and 4/4. */
bool isUniformFourFour (const juce::MidiMessageSequence& sequence);

/** The first time signature (4/4 without one), with `mixed` set when a later one differs. */
TimeSignatureInfo readTimeSignature (const juce::MidiMessageSequence& sequence);

/** Rounds half away from zero and clamps into the int range, so times from
    damaged files cannot overflow a step or bar number. */
int roundToInt32 (double value);

/** A copy of `sequence` with its note pairs matched in linear time (JUCE's
    copy constructor looks every note-off up by a linear search). */
juce::MidiMessageSequence copyMidiSequence (const juce::MidiMessageSequence& sequence);
