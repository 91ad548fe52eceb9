#pragma once

// Where the Galaxy map's column of view controls sits, for a map of a given
// size: zoom in, the zoom slider, zoom out and reset at its right edge, the
// view toggle in the bottom-right corner. Applied on every resize.

#include <juce_graphics/juce_graphics.h>

struct GalaxyControlsLayout
{
    juce::Rectangle<int> zoomIn, zoomSlider, zoomOut, reset, viewToggle;
};

GalaxyControlsLayout galaxyControlsLayout (int width, int height) noexcept;
