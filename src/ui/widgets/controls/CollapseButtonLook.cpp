/*
 * Picks a collapse button's colours from its state and paints its frame. coloursFor settles the
 * resting colours first and then blends the pulse over them, so a flash starts from and returns to
 * the current look.
 */
#include "ui/widgets/controls/CollapseButtonLook.h"

#include <algorithm>
#include <cmath>

namespace CollapseButtonLook
{
Colours coloursFor (bool pressed, bool hovered, bool active, double pulseElapsedMs)
{
    const juce::Colour accent (0xffff8c00u);
    Colours c;
    if (pressed)
    {
        c.fill = juce::Colour (0xff2e2e2eu).interpolatedWith (accent, 0.18f);
        c.border = c.icon = accent;
    }
    else
    {
        c.fill = juce::Colour (hovered ? 0xff444444u : 0xff2e2e2eu);
        c.border = active ? accent : juce::Colour (hovered ? 0xff6d6d6du : 0xff3a3a3au);
        c.icon = (hovered || active) ? accent : juce::Colour (0xffe8e8e8u);
    }

    if (pulseElapsedMs >= 0.0 && pulseElapsedMs < pulseMs)
    {
        // A raised cosine repeated every 750 ms: 0 at the start, 1 at 375 ms and 0 again at 750
        // ms, so flashes join without a jump.
        const auto e = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * std::fmod (pulseElapsedMs, 750.0) / 750.0));
        // An active button already has an accent border and icon, so it flashes towards light grey
        // to stay visible.
        const juce::Colour pulse (active ? 0xffe8e8e8u : 0xffff8c00u);
        c.fill = c.fill.interpolatedWith (accent, 0.45f * e);
        c.border = c.border.interpolatedWith (pulse, e);
        c.icon = c.icon.interpolatedWith (pulse, e);
    }
    return c;
}

juce::Rectangle<float> paintFrame (juce::Graphics& g, int width, int height, const Colours& colours)
{
    // The half-pixel inset puts the 1 px outline on whole pixels.
    const juce::Rectangle<float> frame (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    g.setColour (colours.fill);
    g.fillRoundedRectangle (frame, 4.0f);
    g.setColour (colours.border);
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);
    return { 3.0f, 3.0f, (float) std::max (width - 6, 0), (float) std::max (height - 6, 0) };
}
} // namespace CollapseButtonLook
