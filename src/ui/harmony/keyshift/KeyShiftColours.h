#pragma once

// The dimming the Key Shift panel shares between its foreign-notes switch
// and its scale rows while key shift is off.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

/** The colour with its alpha times 0.45 (rounded) while dimmed. */
inline juce::Colour keyShiftDimmed (juce::Colour colour, bool dimmed)
{
    if (! dimmed)
        return colour;
    return colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * 0.45f)));
}
