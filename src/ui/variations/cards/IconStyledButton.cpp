#include "ui/variations/cards/IconStyledButton.h"

IconStyledButton::IconStyledButton (Icon kind)
    : StyledButton ({}, StyledButton::secondary), icon (kind)
{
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
    // Two arrows chasing each other round a circle, drawn once and kept in
    // the image cache under a fixed hash.
    constexpr juce::int64 cacheHash = 0x72656379636c65;   // "recycle"
    auto cached = juce::ImageCache::getFromHashCode (cacheHash);
    if (cached.isValid())
        return cached;

    juce::Image picture (juce::Image::ARGB, 128, 126, true);
    {
        juce::Graphics g (picture);
        g.setColour (juce::Colour (0xffe8e8e8));
        const juce::Point<float> centre (64.0f, 63.0f);
        for (int half = 0; half < 2; ++half)
        {
            const float start = juce::MathConstants<float>::pi * (float) half + 0.35f;
            const float end = start + juce::MathConstants<float>::pi - 0.7f;
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, 44.0f, 44.0f, 0.0f, start, end, true);
            g.strokePath (arc, juce::PathStrokeType (12.0f, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
            const auto tip = centre.getPointOnCircumference (44.0f, end);
            const auto ahead = centre.getPointOnCircumference (44.0f, end + 0.45f);
            const auto outward = (tip - centre) / 44.0f;
            juce::Path head;
            head.addTriangle (tip + outward * 18.0f, tip - outward * 18.0f, ahead);
            g.fillPath (head);
        }
    }
    juce::ImageCache::addImageToCache (picture, cacheHash);
    return picture;
}

void IconStyledButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    StyledButton::paintButton (g, highlighted, down);

    const bool dimmed = ! isEnabled() || (getParentComponent() != nullptr && ! getParentComponent()->isEnabled());
    const float opacity = dimmed ? 0.4f : 1.0f;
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
    triangle.addTriangle (centre.x - 4.0f, centre.y - 5.0f, centre.x - 4.0f, centre.y + 5.0f, centre.x + 4.0f, centre.y);
    g.setColour (juce::Colour (0xffff8c00).withMultipliedAlpha (opacity));
    g.fillPath (triangle);
}
