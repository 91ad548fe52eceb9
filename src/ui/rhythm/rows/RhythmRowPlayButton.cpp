/*
 * Shows the playing state by switching accent, timer and glyph together in setPlaying. The timer
 * only asks for repaints; the pulse's phase is read from the clock while painting, so late ticks
 * make it coarser but not slower.
 */
#include "ui/rhythm/rows/RhythmRowPlayButton.h"

#include <cmath>

RhythmRowPlayButton::RhythmRowPlayButton() : StyledButton ("Play", StyledButton::secondary)
{
    setButtonText ({});
    pulseTimer.tick = [this] { repaint(); };
}

RhythmRowPlayButton::~RhythmRowPlayButton()
{
    // The tick captures this, so it must not fire once destruction has begun.
    pulseTimer.stopTimer();
}

void RhythmRowPlayButton::setPlaying (bool shouldShowPlaying)
{
    // Repeating the current state leaves the running timer alone instead of restarting its
    // interval.
    if (playing == shouldShowPlaying)
        return;
    playing = shouldShowPlaying;
    setAccent (playing);
    if (playing)
        pulseTimer.startTimer (50);
    else
        pulseTimer.stopTimer();
    repaint();
}

void RhythmRowPlayButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    StyledButton::paintButton (g, highlighted, down);

    const auto area = getLocalBounds().toFloat().reduced (5.0f);
    if (area.isEmpty())
        return;
    const float alpha = isEnabled() ? 1.0f : 0.4f;
    g.setColour (juce::Colour (playing ? 0xff241300 : 0xffff8c00).withAlpha (alpha));
    const auto centre = area.getCentre();
    if (playing)
    {
        g.fillRoundedRectangle (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre), 1.5f);

        const double t = (double) (juce::Time::currentTimeMillis() % 1200);
        // The wave goes from 1 to 0 and back within 1200 ms, so the outline's alpha is 0.6 at t =
        // 0, 0.425 at 300 and 0.25 at 600.
        const double wave = std::cos (juce::MathConstants<double>::twoPi * t / 1200.0) * 0.5 + 0.5;
        g.setColour (juce::Colour (0xffff8c00).withAlpha ((float) (wave * 0.35 + 0.25)));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 4.0f, 1.0f);
        return;
    }
    juce::Path triangle;
    triangle.addTriangle (centre.x - 4.0f, centre.y - 5.0f, centre.x - 4.0f, centre.y + 5.0f, centre.x + 4.0f, centre.y);
    g.fillPath (triangle);
}
