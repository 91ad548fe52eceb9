#pragma once

// The square frame both collapse buttons paint (the chevron and the sidebar
// toggle): fill, border and icon colours by state, and the attention pulse of
// five soft flashes over 3,750 ms.

#include <juce_gui_basics/juce_gui_basics.h>

namespace CollapseButtonLook
{
constexpr double pulseMs = 3750.0;

struct Colours
{
    juce::Colour fill, border, icon;
};

/** pulseElapsedMs < 0 means no pulse. */
Colours coloursFor (bool pressed, bool hovered, bool active, double pulseElapsedMs);

/** Fills and outlines the frame; returns the area the icon goes in. */
juce::Rectangle<float> paintFrame (juce::Graphics& g, int width, int height, const Colours& colours);
} // namespace CollapseButtonLook
