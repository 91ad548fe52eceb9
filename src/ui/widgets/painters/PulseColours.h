#pragma once

// The colour steps and the breathing indicator the output chips and cards
// share, so that a lit or pulsing bar looks the same in every place.

#include <juce_graphics/juce_graphics.h>

/** 255 - (255 - c) * num / den for each channel, in whole numbers, alpha
    kept: a colour lightened towards white by a fixed ratio. */
juce::Colour towardsWhite (juce::Colour c, int num, int den);

/** The opacity of a breathing indicator at a phase counted in breaths:
    0 at each whole breath, 1 half-way through. */
float breathingLevel (float phase);
