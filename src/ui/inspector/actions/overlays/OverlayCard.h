#pragma once

// What every file-action overlay paints under its contents: the dimmed
// window and the rounded card.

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
} // namespace OverlayCard
