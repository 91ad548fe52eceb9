#pragma once

// Laying a pattern of a style family onto a drum loop.
//
// Replacement mode drops the source's notes and plays the pattern over the
// whole loop, each hit taking the loudness the source had at that step in
// the matching role, with optional ghost notes where the pattern rests and
// the source played (counts are steps). Keep-beat mode keeps the source but
// its kick and backbeat notes and lays the pattern onto the steps still free
// (counts are notes). Both may add the family's companion parts. Only 4/4
// sources and 4/4 patterns of 16 steps per bar are applied. Pure functions.

#include "algorithms/rhythm/DrumRoles.h"
#include "algorithms/rhythm/RhythmFamily.h"
#include "algorithms/rhythm/RhythmReworkTypes.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The option flags of a family pattern run. */
struct FamilyPatternOptions
{
    bool keepGhosts = false;       // ghost notes where the pattern rests (replacement mode)
    bool protectAccents = false;   // a placed hit is never softer than the pattern's velocity
    bool companions = false;       // add the family's companion parts
    bool keepSourceBeat = false;   // keep-beat mode
};

/** `ticksPerQuarter` is the file's time division (negative for SMPTE timing). */
RhythmReworkResult applyFamilyPattern (const juce::MidiMessageSequence& source, int ticksPerQuarter,
                                       const RhythmFamily& family, const RhythmPattern& pattern,
                                       const FamilyPatternOptions& options);

/** Keep-beat mode, after applyFamilyPattern's checks. */
RhythmReworkResult layerFamilyPattern (const juce::MidiMessageSequence& source, int ticksPerQuarter, int bars,
                                       const DrumRoleMap& roleByNote, const RhythmFamily& family,
                                       const RhythmPattern& pattern, const FamilyPatternOptions& options);

/** The companion notes of one placed hit of `roleId`; they do not count. */
void addCompanionNotes (RhythmReworkResult& result, const RhythmFamily& family, const FamilyPatternOptions& options,
                        const juce::String& roleId, double time, int velocity, double noteLength);

/** The family's role with this id, or null. */
const RhythmRole* findFamilyRole (const RhythmFamily& family, const juce::String& roleId);
