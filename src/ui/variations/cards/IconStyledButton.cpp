/*
 * Draws a StyledButton face with an icon on top, dimmed while disabled. The constructor fixes the
 * kind of icon and fetches the picture if that kind needs it; setPlaying switches the triangle to
 * the square and the accent with it.
 */
#include "ui/variations/cards/IconStyledButton.h"

#include "CorvaneVariationImages.h"

IconStyledButton::IconStyledButton (Icon kind)
    : StyledButton ({}, StyledButton::secondary), icon (kind)
{
    // The play kind keeps a null image, as paintButton draws its shapes from paths.
    if (icon == Icon::image)
        image = recycleImage();
}

void IconStyledButton::setPlaying (bool isPlaying)
{
    if (playing == isPlaying)
        return;
    playing = isPlaying;
    setAccent (playing);
    repaint();
}

juce::Image IconStyledButton::recycleImage()
{
    return juce::ImageCache::getFromMemory (CorvaneVariationImages::recycle_button_png,
                                            CorvaneVariationImages::recycle_button_pngSize);
}

void IconStyledButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    StyledButton::paintButton (g, highlighted, down);

    const bool dimmed = ! isEnabled() || (getParentComponent() != nullptr && ! getParentComponent()->isEnabled());
    const float opacity = dimmed ? 0.4f : 1.0f;
    // The icon keeps 5 px from each edge, so a button 10 px wide or less shows just its face.
    const auto area = getLocalBounds().toFloat().reduced (5.0f);
    if (area.isEmpty())
        return;

    if (icon == Icon::image)
    {
        g.setOpacity (opacity);
        g.drawImage (image, area, juce::RectanglePlacement::centred);
        return;
    }

    const auto centre = area.getCentre();
    if (playing)
    {
        g.setColour (juce::Colour (0xff241300).withMultipliedAlpha (opacity));
        g.fillRect (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre));
        return;
    }
    juce::Path triangle;
    // The triangle is 8 px wide and 10 px high, and its bounding box is centred on the button.
    triangle.addTriangle (centre.x - 4.0f, centre.y - 5.0f, centre.x - 4.0f, centre.y + 5.0f, centre.x + 4.0f, centre.y);
    g.setColour (juce::Colour (0xffff8c00).withMultipliedAlpha (opacity));
    g.fillPath (triangle);
}
