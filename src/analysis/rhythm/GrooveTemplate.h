#pragma once

// A groove template: a per-step timing and accent profile laid over a note
// sequence, repeating every lengthSteps steps of its own grid.
//
// Offsets are ticks at 480 ticks per quarter note for every template this
// system builds (built-ins, extraction, .agr import). A template is valid only
// with lengthSteps > 0 and at least one step; the number of steps is not tied
// to lengthSteps, and a position at or beyond the end of the list simply has
// no step.
//
//     auto t = readGrooveTemplateJson (BoundedJson::parse (text));
//     if (auto* step = t.stepAt (timeInTicks, ticksPerQuarter))
//         shift += step->offset;

#include <juce_core/juce_core.h>

#include <vector>

/** Grid code of a template or of swing and quantise: 0 eighth, 1 sixteenth,
    2 eighth triplet, 3 thirty-second, 4 sixteenth triplet; any other value
    counts as a sixteenth. */
using GrooveGrid = int;

/** The step length of a grid in ticks at the given resolution. */
double grooveGridStepLength (GrooveGrid grid, int ticksPerQuarter) noexcept;

/** The length of `steps` grid steps in beats (quarter notes): 1/8 steps x 0.5,
    1/8T steps / 3, 1/32 steps x 0.125, 1/16T steps / 6, any other grid (1/16
    included) steps x 0.25. The same rule as grooveGridStepLength. */
double gridStepsToBeats (GrooveGrid grid, int steps) noexcept;

struct GrooveStep
{
    double offset = 0.0;   // ticks; positive is late, negative early
    float velocity = 1.0f; // factor on note velocity
};

struct GrooveTemplate
{
    GrooveGrid base = 1;
    int lengthSteps = 0;
    std::vector<GrooveStep> steps;

    bool isValid() const noexcept { return lengthSteps > 0 && ! steps.empty(); }

    /** The step that a time (in ticks at ticksPerQuarter) falls on: the
        nearest grid position, halves rounded away from zero, wrapped into the
        pattern (times before 0 count back from its last step). None for an
        invalid template, a non-positive resolution, or a position beyond the
        step list. */
    const GrooveStep* stepAt (double time, int ticksPerQuarter) const noexcept;
};

/** The template as a JSON object text with the keys "name", "sourceExt",
    "base", "lengthSteps" and "steps" (each {"offset", "vel"}), in that order. */
juce::String writeGrooveTemplateJson (const GrooveTemplate& groove, const juce::String& name,
                                      const juce::String& sourceExt);

/** Reads a template object (or a whole preset object). Anything that is not
    an object gives the default, invalid template; "base" is clamped to 0..4,
    a negative "lengthSteps" reads as 0, missing offsets as 0 and missing
    velocity factors as 1. */
GrooveTemplate readGrooveTemplateJson (const juce::var& value);
