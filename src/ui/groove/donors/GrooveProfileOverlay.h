#pragma once

// The donor's groove drawn over (or behind) the notes of a note thumbnail:
// one thin line per step of the template at the position the step's timing
// offset moves it to, orange when late, blue when early, grey on the grid,
// all faint (alpha 0x2e). The template is drawn once from the start of the
// area and not repeated. Pure painting; message thread.

#include "analysis/rhythm/GrooveTemplate.h"

#include <juce_graphics/juce_graphics.h>

/** `area` spans `lengthBeats` quarter notes; `amountPercent` (clamped to
    0..130) scales the offsets, as the Timing knob does. */
void paintGrooveProfile (juce::Graphics& g, juce::Rectangle<int> area, double lengthBeats, const GrooveTemplate& groove,
                         int amountPercent);
