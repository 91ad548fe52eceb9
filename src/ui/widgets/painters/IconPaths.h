#pragma once

// Vector icons shared by buttons and panels, drawn into any rectangle.

#include <juce_graphics/juce_graphics.h>

/** Two opposed arrows, up on the left and down on the right (open strokes). */
juce::Path makeSwapArrowsIconPath (juce::Rectangle<float> area);

/** Two rings joined by a curved stroke. */
juce::Path makeLinkIconPath (juce::Rectangle<float> area);

/** A closed lightning bolt. */
juce::Path makeBoltIconPath (juce::Rectangle<float> area);

/** An up-arrow whose shaft turns right into a right-arrow (open strokes),
    within 0.125..0.875 of the width and 1/6..5/6 of the height. */
juce::Path makeCornerArrowIconPath (juce::Rectangle<float> area);

/** One full wave from the left to the right edge at mid height (open stroke). */
juce::Path makeGrooveWaveIconPath (juce::Rectangle<float> area);

/** A drum seen from the side with two sticks on its head (open strokes). */
juce::Path makeDrumMapIconPath (juce::Rectangle<float> area);

/** A cog wheel of eight teeth with a round hole (filled, even-odd). */
juce::Path makeGearIconPath (juce::Rectangle<float> area);
