#pragma once

// The chip that tells a file has live transforms: a dark pill with an orange
// outline, the swap-arrows icon and a label.

#include <juce_graphics/juce_graphics.h>

/** Nothing when the label or the rectangle is empty. */
void paintTransformChip (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& label);

/** Width the chip needs for its label: the label in a bold 11 px font + 25. */
int getChipWidth (const juce::String& label);
