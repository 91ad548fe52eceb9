#pragma once

// The model of the rhythm-transform engine's pattern families: a family's
// voices (roles), its patterns on a step grid and the melodic companion
// parts that sound along with one role. Plain values; the built-in families
// live in the process-wide catalogue (RhythmCatalogue.h) and never change.

#include <juce_core/juce_core.h>

#include <vector>

/** One voice of a family. */
struct RhythmRole
{
    juce::String id;     // unique within the family; patterns refer to it
    juce::String name;
    int note = 0;        // the General MIDI drum note a hit writes, 0..127
    /** The DrumRole of the source whose loudness a hit follows at the same
        step; any value outside 0..4 makes the hit keep its own velocity. */
    int sourceRole = 4;
};

/** A melodic part that plays along with every placed hit of one role. */
struct RhythmCompanion
{
    juce::String id;          // unique, and different from every role id
    juce::String name;        // names the part's track in written files
    juce::String role;        // the role id it follows
    int note = 0;             // 0..127
    int channel = 1;          // 1..16, never 10, unique in the family
    int stackRow = 1;         // MidiStack row 1..3 (0 is the drum row), unique
    int auditionProgram = -1; // General MIDI program for auditions, -1..127
};

/** One hit of a pattern step. */
struct RhythmHit
{
    juce::String role;   // a role id of the family
    int velocity = 100;  // 1..127
};

/** One pattern of a family; steps run bar after bar. */
struct RhythmPattern
{
    juce::String id;
    juce::String name;        // becomes the display name of a written file
    int numerator = 4;
    int denominator = 4;      // 4 or 8
    int bars = 1;
    int stepsPerBar = 16;
    std::vector<std::vector<RhythmHit>> steps;   // bars x stepsPerBar entries

    /** Appends a hit to one step; a step outside the pattern is ignored. */
    void addHit (int step, const juce::String& roleId, int velocity);
};

/** A style family: its voices, patterns in display order and companions. */
struct RhythmFamily
{
    juce::String id;
    juce::String name;
    juce::String provenance;   // where positions and velocities come from; nothing reads it
    int flags = 0;             // nothing reads it
    std::vector<RhythmRole> roles;
    std::vector<RhythmPattern> patterns;
    std::vector<RhythmCompanion> companions;
};
