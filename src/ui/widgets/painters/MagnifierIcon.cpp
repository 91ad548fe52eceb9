/*
 * Paints the magnifier straight into the graphics context, from back to front: optional disc,
 * ring, plus, handle. The line widths scale with the same unit as the points.
 */
#include "ui/widgets/painters/MagnifierIcon.h"

#include <algorithm>

void drawMagnifierIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour iconColour,
                        juce::Colour backgroundColour)
{
    // Pixels per grid unit. In a 48 x 24 area it is 1 and x0 moves 12 pixels in; an empty area
    // draws nothing.
    const float u = std::min (area.getWidth(), area.getHeight()) / 24.0f;
    if (u <= 0.0f)
        return;
    const float x0 = area.getX() + (area.getWidth() - 24.0f * u) / 2.0f;
    const float y0 = area.getY() + (area.getHeight() - 24.0f * u) / 2.0f;
    auto at = [&] (float a, float b) { return juce::Point<float> (x0 + a * u, y0 + b * u); };
    const juce::Rectangle<float> ring (at (4.5f, 4.5f), at (16.5f, 16.5f));

    if (backgroundColour.getAlpha() != 0)
    {
        g.setColour (backgroundColour);
        g.fillEllipse (ring);
    }
    g.setColour (iconColour);
    g.drawEllipse (ring, 1.6f * u);

    const juce::PathStrokeType round (1.4f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path plus;
    plus.startNewSubPath (at (10.5f, 7.8f));
    plus.lineTo (at (10.5f, 13.2f));
    plus.startNewSubPath (at (7.8f, 10.5f));
    plus.lineTo (at (13.2f, 10.5f));
    g.strokePath (plus, round);

    juce::Path handle;
    // Starts about 6.2 units from the ring's centre, inside the ring's stroke of 5.2 to 6.8, so no
    // gap shows.
    handle.startNewSubPath (at (14.9f, 14.9f));
    handle.lineTo (at (18.0f, 18.0f));
    g.strokePath (handle, juce::PathStrokeType (2.2f * u, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
