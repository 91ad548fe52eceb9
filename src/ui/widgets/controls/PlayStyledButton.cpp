/*
 * Lays a play or stop glyph over the face that the base button paints. One flag picks both the
 * glyph and the accent look, so the two change together.
 */
#include "ui/widgets/controls/PlayStyledButton.h"

#include <algorithm>

PlayStyledButton::PlayStyledButton() : StyledButton ({}, StyledButton::secondary)
{
}

void PlayStyledButton::setPlaying (bool playing)
{
    if (playingNow == playing)
        return;
    playingNow = playing;
    setAccent (playing);
    repaint();
}

void PlayStyledButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base face goes first because it would cover the glyph.
    StyledButton::paintButton (g, highlighted, down);

    const float opacity = isEnabled() ? 1.0f : 0.4f;
    g.setColour ((playingNow ? juce::Colour (0xff241300) : juce::Colour (0xffff8c00)).withAlpha (opacity));
    const float w = (float) std::max (0, getWidth() - 10);
    const float h = (float) std::max (0, getHeight() - 10);
    if (playingNow)
    {
        // Centres a 7 px square: a 26 px wide button gives w = 16 and a left edge of 9.5.
        g.fillRoundedRectangle ((w - 7.0f) / 2.0f + 5.0f, (h - 7.0f) / 2.0f + 5.0f, 7.0f, 7.0f, 1.5f);
        return;
    }
    const float a = (w - 8.0f) / 2.0f + 5.0f;
    const float b = (h - 10.0f) / 2.0f + 5.0f;
    juce::Path triangle;
    triangle.addTriangle (a, b, a, b + 10.0f, a + 8.0f, b + 5.0f);
    g.fillPath (triangle);
}
