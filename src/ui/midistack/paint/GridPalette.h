#pragma once

// The colours the grid's painters share, and the half-pixel inset their
// outlines use.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace GridPalette
{
inline const juce::Colour cellBackground { 0xff2a2a3a };
inline const juce::Colour dimBorder { 0xff444444 };
inline const juce::Colour mutedText { 0xff5a5a80 };
inline const juce::Colour brightText { 0xffe8e8e8 };
inline const juce::Colour secondaryText { 0xffb0b0b0 };
inline const juce::Colour orange { 0xffff8c00 };
inline const juce::Colour blue { 0xff3d85c6 };
inline const juce::Colour warningRed { 0xffd86a6a };
inline const juce::Colour badgeBack { 0xb0000000 };
inline const juce::Colour onText { 0xff241300 };
inline const juce::Colour darkOutline { 0xff1c1c1c };

/** (x + 0.5, y + 0.5, max (0, w - 1), max (0, h - 1)). */
inline juce::Rectangle<float> insetHalf (juce::Rectangle<int> r)
{
    return { (float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) std::max (0, r.getWidth() - 1),
             (float) std::max (0, r.getHeight() - 1) };
}
} // namespace GridPalette
