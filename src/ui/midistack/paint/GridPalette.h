#pragma once

// The colours the grid's painters share, the half-pixel inset their
// outlines use, and the two colour adjustments they apply.

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

namespace GridPalette
{
/** What the grid is filled with before anything else is drawn on it. */
inline const juce::Colour gridBackground { 0xff1e1e1e };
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
/** What plays (column headers) and follow mode's markers. */
inline const juce::Colour playingGold { 0xffd9b94a };
inline const juce::Colour playingGoldLight { 0xfff2d36b };

/** (x + 0.5, y + 0.5, max (0, w - 1), max (0, h - 1)). */
inline juce::Rectangle<float> insetHalf (juce::Rectangle<int> r)
{
    return { (float) r.getX() + 0.5f, (float) r.getY() + 0.5f, (float) std::max (0, r.getWidth() - 1),
             (float) std::max (0, r.getHeight() - 1) };
}
/** The colour's alpha times the factor, rounded, at most 255. */
inline juce::Colour withAlphaScaled (juce::Colour colour, float factor)
{
    return colour.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (colour.getAlpha() * factor)));
}

enum class ChannelRounding
{
    truncate,
    nearest
};

/** Each channel c of the colour becomes 255 - (255 - c) / (1 + amount),
    truncated (the tool buttons) or rounded (the row headers); alpha kept. */
inline juce::Colour brightenTowardsWhite (juce::Colour colour, float amount,
                                          ChannelRounding rounding = ChannelRounding::truncate)
{
    const auto lift = [amount, rounding] (juce::uint8 c) {
        const float v = 255.0f - (255.0f - (float) c) / (1.0f + amount);
        return (juce::uint8) (rounding == ChannelRounding::nearest ? juce::roundToInt (v) : (int) v);
    };
    return juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
}
} // namespace GridPalette
