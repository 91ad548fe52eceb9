/*
 * Draws the stop button and runs its click and hover states. Entering starts the timer, whose
 * ticks move the wobble that paint adds to the trace's height; leaving stops it and levels the
 * trace. A click needs an enabled left press followed by a release inside the bounds.
 */
#include "ui/browser/controls/EkgStopButton.h"

#include <algorithm>
#include <cmath>

EkgStopButton::~EkgStopButton()
{
    stopTimer();
}

void EkgStopButton::setLabel (const juce::String& text)
{
    label = text;
    repaint();
}

void EkgStopButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    startTimer (83);
    repaint();
}

void EkgStopButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    stopTimer();
    // Without this the trace would freeze off its resting height. The phase is kept, so the next
    // hover carries on from there.
    wobble = 0.0f;
    repaint();
}

void EkgStopButton::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! e.mods.isLeftButtonDown())
        return;
    pressed = true;
    repaint();
}

void EkgStopButton::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;
    pressed = false;
    repaint();
    if (getLocalBounds().contains (e.getPosition()) && onClick)
        onClick();
}

void EkgStopButton::enablementChanged()
{
    // Disabling the button during a press cancels the click, since mouseUp acts only while pressed
    // is set.
    if (! isEnabled())
        pressed = false;
    repaint();
}

void EkgStopButton::timerCallback()
{
    // One swing takes about 18 ticks (two pi / 0.35), or 1.5 seconds at 83 ms each.
    phase += 0.35f;
    wobble = 0.7f * std::sin (phase);
    repaint();
}

void EkgStopButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool enabled = isEnabled();

    const auto fill = (! enabled || pressed) ? 0xff141414u : hovered ? 0xff3b3b3bu : 0xff242424u;
    g.setColour (juce::Colour (fill));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3au));
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, 4.0f, 1.0f);

    const juce::Font font (11.0f, juce::Font::bold);
    const float lw = label.isEmpty() ? 0.0f : font.getStringWidthFloat (label);
    const float gap = lw > 0.0f ? lw + 2.0f : 0.0f;
    // Centres icon and label as one group: at 100 x 30 with a 40 px label, gap is 42, the group 72
    // and x0 14, so the label runs from 46 to 86. In a button too narrow for both, the group
    // starts at the left edge.
    const float x0 = std::max ((w - (gap + h)) / 2.0f, 0.0f);
    const float cx = x0 + h / 2.0f;

    // The icon is laid out in thirtieths of the height, so it scales with the button.
    const float u = h / 30.0f;
    const float y0 = h / 2.0f + 2.0f * u + (hovered ? wobble : 0.0f);

    juce::Path trace;
    trace.startNewSubPath (cx - 8.0f * u, y0);
    trace.lineTo (cx - 4.0f * u, y0);
    trace.lineTo (cx - 2.0f * u, y0 - 6.0f * u);
    trace.lineTo (cx, y0 + 4.0f * u);
    trace.lineTo (cx + 2.0f * u, y0);
    trace.lineTo (cx + 4.0f * u, y0);
    g.setColour (juce::Colour (pressed ? 0xffff0000u : 0xff4a7aaau));
    g.strokePath (trace, juce::PathStrokeType (std::max (1.7f * u, 1.2f), juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (pressed ? 0xffff0000u : hovered ? 0xf2ff0000u : 0xd9ff0000u));
    g.fillRoundedRectangle (cx + 4.0f * u, y0 - 4.0f * u, 6.0f * u, 8.0f * u, 1.5f * u);

    if (label.isNotEmpty())
    {
        g.setFont (font);
        g.setColour (juce::Colour (enabled ? 0xffe8e8e8u : 0xff8a8a8au));
        g.drawText (label, juce::Rectangle<float> (x0 + h + 2.0f, 0.0f, lw, h), juce::Justification::centred, true);
    }
}
