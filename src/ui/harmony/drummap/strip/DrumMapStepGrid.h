#pragma once

// The drum-map panel's 32-step picture of the inspected file: which table
// row each played note lights, the loudest velocity per row and step, the
// notes the mapping leaves alone, the step under the playhead, and how a
// step lane and the header's step strip are painted. Pure functions; the
// painters only draw.
//
// Only the file's drum notes (the ones the mapping may touch, DrumNotes) are
// pictured: a bass line folded onto the drum octave would show as hi-hats.
// A drum note belongs to the row of the source it resolves to through the
// mapping (the note itself, the note shifted down by the file's octave
// offset, or its pitch class in the drum octave). A drum note that resolves
// to nothing still lights a row with its raw number (less the offset): an
// unmapped row has no lookup entry, and its notes must still show on it.

#include "analysis/drums/DrumMapApplication.h"
#include "analysis/drums/DrumMapProcessor.h"
#include "analysis/read/NotePattern.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

constexpr int drumMapStepCount = 32;
using DrumStepVelocities = std::array<std::uint8_t, drumMapStepCount>;

struct DrumStepGrid
{
    std::map<int, DrumStepVelocities> velocities; // per source key, the loudest velocity of each step
    std::set<int> usedSourceNotes;                // every key a note-on of the file lights
};

/** The row key a played note lights (see above). */
int drumMapSourceKey (int note, const DrumMapLookup& lookup, int octaveOffset);

/** The grid of the drum note-ons (velocity above 0) of a sequence in ticks;
    with an axis of 0 or less only the used keys are collected. Step =
    floor (beats / axisBeats x 32) clamped to 0..31. */
DrumStepGrid buildDrumStepGrid (const juce::MidiMessageSequence& sequence, int ticksPerQuarter,
                                const DrumMapLookup& lookup, int octaveOffset, double axisBeats,
                                const DrumNotes& drums);

/** One flag per note of the pattern: 1 when the mapping leaves it alone (it
    is no drum note, or its pitch resolves to no lookup entry). */
std::vector<std::uint8_t> unmappedNoteFlags (const NotePattern& pattern, const DrumMapLookup& lookup, int octaveOffset,
                                             const DrumNotes& drums);

/** The step to light: floor (position x 32) clamped to 0..31 while the file
    plays with a positive axis and position >= 0; else -1. */
int drumMapPlayheadStep (bool playing, double axisBeats, double position);

/** A range end snapped to whole beats of a clip `lengthBeats` long: round
    (n x) / n clamped to 0..1; x unchanged when the length is not positive. */
double snapToWholeBeats (double x, double lengthBeats);

/** One row's 32 steps in `area`: filled grey squares as loud as the step's
    velocity (orange on the playhead step), faint outlines for silent steps,
    and a bar tick below the area at every bar line. Nothing for an empty
    area. `velocities` may be null (a row the file never plays). */
void paintDrumStepLane (juce::Graphics& g, juce::Rectangle<int> area, const DrumStepVelocities* velocities,
                        int playheadStep, double beatsPerBar, double axisBeats);
