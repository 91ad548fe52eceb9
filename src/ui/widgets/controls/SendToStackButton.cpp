/*
 * Paints a send icon and, after flashSent, a confirmation that fades away. flashSent fills the
 * pulse and hold counters and starts the timer. Each tick first uses up the hold, then lowers the
 * pulse, which the painter reads as both the green mix and the check mark's opacity.
 */
#include "ui/widgets/controls/SendToStackButton.h"

#include <algorithm>

namespace
{
constexpr int holdTicks = 27;
constexpr int pulseIntervalMs = 33;

juce::String defaultTooltip()
{
    return juce::translate ("Send to MidiStack");
}
} // namespace

SendToStackButton::SendToStackButton() : juce::Button ("SendToStack")
{
    setName ("SendToStack");
    setTooltip (defaultTooltip());
}

SendToStackButton::~SendToStackButton()
{
    stopTimer();
}

void SendToStackButton::flashSent (const juce::String& tooltip)
{
    setTooltip (tooltip);
    // Calling this during a running confirmation starts it again at full strength with the new
    // tooltip.
    pulse = 1.0f;
    hold = holdTicks;
    startTimer (pulseIntervalMs);
    repaint();
}

void SendToStackButton::timerCallback()
{
    if (hold > 0)
    {
        --hold;
        // Nothing visible changes during the hold, so no repaint is needed.
        return;
    }
    // Steps of 0.05 make the fade last about 20 ticks, or roughly 0.66 s after the hold.
    pulse = std::max (0.0f, pulse - 0.05f);
    repaint();
    if (pulse <= 0.0f)
    {
        pulse = 0.0f;
        setTooltip (defaultTooltip());
        stopTimer();
    }
}

void SendToStackButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    const float w = (float) std::max (0, getWidth() - 4);
    const float h = (float) std::max (0, getHeight() - 4);
    const float cx = w / 2.0f + 2.0f;
    const float cy = h / 2.0f + 2.0f;

    auto base = juce::Colour (down ? 0xff585858 : highlighted ? 0xff505050 : 0xff484848);
    if (! enabled)
        base = base.withAlpha ((juce::uint8) 102);
    if (pulse > 0.0f)
        base = base.interpolatedWith (juce::Colour (0xff2e7d32), pulse);
    g.setColour (base);
    g.fillRoundedRectangle (2.0f, 2.0f, w, h, 3.0f);

    // The check mark replaces the send icon until the pulse reaches zero.
    if (pulse > 0.0f)
    {
        juce::Path tick;
        tick.startNewSubPath (cx - 5.0f, cy);
        tick.lineTo (cx - 1.0f, cy + 4.0f);
        tick.lineTo (cx + 6.0f, cy - 4.0f);
        g.setColour (juce::Colours::white.withAlpha (pulse));
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return;
    }

    const float opacity = enabled ? 1.0f : 0.4f;
    const float k = std::min (14.0f, h - 4.0f);
    // The arrow starts at a and ends at a + 9, and the grid follows at a + 12.
    const float a = cx - (k + 13.0f) / 2.0f;
    g.setColour (juce::Colours::white.withAlpha (opacity));
    g.drawLine (a, cy, a + 6.0f, cy, 1.6f);
    juce::Path head;
    head.addTriangle (a + 9.0f, cy, a + 5.0f, cy - 3.0f, a + 5.0f, cy + 3.0f);
    g.fillPath (head);

    const juce::uint32 rows[] { 0xffe84040, 0xff4080e8, 0xff9050d8, 0xff40c880 };
    // Four cells and three 1 px gaps fill k: at 14 px each cell is 2.75 px.
    const float cell = (k - 3.0f) / 4.0f;
    for (int row = 0; row < 4; ++row)
    {
        g.setColour (juce::Colour (rows[row]).withAlpha (opacity));
        for (int column = 0; column < 4; ++column)
            g.fillRect (a + 12.0f + (float) column * (cell + 1.0f), cy - k / 2.0f + (float) row * (cell + 1.0f), cell, cell);
    }
}
