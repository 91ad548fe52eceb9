/*
 * Paints a pill-shaped chip and computes its width, both with the font from chipFont so that the
 * measured and the drawn label agree.
 */
#include "ui/widgets/painters/TransformChip.h"

#include "ui/widgets/painters/IconPaths.h"

namespace
{
juce::Font chipFont()
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), 11.0f, juce::Font::bold);
}
} // namespace

void paintTransformChip (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& label)
{
    if (label.isEmpty() || bounds.isEmpty())
        return;

    const auto area = bounds.toFloat();
    const float corner = area.getHeight() / 2.0f;
    g.setColour (juce::Colour (0xb8141414));
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colour (0xffff8c00));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);

    // corner is half the height, so the 12 px icon is centred vertically; it ends 17 px in, 3 px
    // before the label.
    const auto icon = makeSwapArrowsIconPath ({ area.getX() + 5.0f, area.getY() + corner - 6.0f, 12.0f, 12.0f });
    g.strokePath (icon, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (chipFont());
    // The 20 px before the label and the 5 px after it make up the 25 that getChipWidth adds;
    // change them together.
    g.drawText (label, juce::Rectangle<int> (bounds.getX() + 20, bounds.getY(), bounds.getWidth() - 25, bounds.getHeight()),
                juce::Justification::centredLeft, true);
}

int getChipWidth (const juce::String& label)
{
    return (int) chipFont().getStringWidthFloat (label) + 25;
}
