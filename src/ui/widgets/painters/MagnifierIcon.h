#pragma once

// The zoom-in magnifier (a ring with a plus and a handle) that marks buttons
// opening a file in the detail piano roll. Drawn on a 24 x 24 unit grid,
// scaled uniformly and centred in the rectangle; a background colour with
// any alpha draws a disc behind the ring. No state.

#include <juce_graphics/juce_graphics.h>

void drawMagnifierIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour iconColour,
                        juce::Colour backgroundColour);
