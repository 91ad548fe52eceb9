#pragma once

// What every file-action overlay paints under its contents: the dimmed
// window and the rounded card, the card's place and its title.

#include <juce_gui_basics/juce_gui_basics.h>

namespace OverlayCard
{
inline void paintBackdropAndCard (juce::Graphics& g, juce::Rectangle<float> card,
                                  juce::Colour fill = juce::Colour (0xff141414))
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));
    g.setColour (fill);
    g.fillRoundedRectangle (card, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (card, 8.0f, 1.0f);
}

/** The card centred in an overlay of the given size: 32 px inside it, its
    width and height held to their ranges (it overflows a smaller overlay). */
inline juce::Rectangle<int> centredCard (int overlayWidth, int overlayHeight, juce::Range<int> widths,
                                         juce::Range<int> heights)
{
    const int cw = juce::jlimit (widths.getStart(), widths.getEnd(), overlayWidth - 32);
    const int ch = juce::jlimit (heights.getStart(), heights.getEnd(), overlayHeight - 32);
    return { overlayWidth / 2 - cw / 2, overlayHeight / 2 - ch / 2, cw, ch };
}

/** The title in bold at the top of the card's inner area (the card 22 px
    in), at most 28 px high; returns its height. */
inline int paintTitle (juce::Graphics& g, juce::Rectangle<int> inner, const juce::String& title)
{
    const int th = juce::jmin (inner.getHeight(), 28);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText (title, inner.getX(), inner.getY(), inner.getWidth(), th, juce::Justification::centredLeft, true);
    return th;
}
} // namespace OverlayCard
