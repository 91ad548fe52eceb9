/*
 * Draws a small window icon with one side panel filled in, and plays a timed pulse on request.
 * startPulse notes the time and starts the timer; each tick only repaints, and paintButton works
 * out the pulse's progress from the clock, so late ticks do not stretch it. CollapseButtonLook
 * supplies the colours, the frame and the pulse's length.
 */
#include "ui/browser/controls/SidebarToggleButton.h"

#include "ui/widgets/controls/CollapseButtonLook.h"

#include <algorithm>

SidebarToggleButton::SidebarToggleButton (const juce::String& name, int panelSide, Clock clockToUse)
    : juce::Button (name), side (panelSide), clock (std::move (clockToUse))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

SidebarToggleButton::~SidebarToggleButton()
{
    stopTimer();
}

double SidebarToggleButton::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

void SidebarToggleButton::startPulse()
{
    // Calling this during a pulse starts it afresh.
    pulseStartMs = now();
    startTimer (16);
    repaint();
}

void SidebarToggleButton::timerCallback()
{
    if (now() - pulseStartMs >= CollapseButtonLook::pulseMs)
    {
        stopTimer();
        // Zero stands for no pulse; paintButton then passes -1 as the elapsed time. The repaint
        // below still runs, so the resting look replaces the last pulse frame.
        pulseStartMs = 0.0;
    }
    repaint();
}

void SidebarToggleButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const double elapsed = pulseStartMs > 0.0 ? now() - pulseStartMs : -1.0;
    const auto colours = CollapseButtonLook::coloursFor (isButtonDown, isMouseOver, active, elapsed);
    const auto iconArea = CollapseButtonLook::paintFrame (g, getWidth(), getHeight(), colours);

    const float s = std::min (iconArea.getWidth(), iconArea.getHeight());
    if (s <= 0.0f)
        return;
    const float f = std::max (0.09f * s, 1.0f);
    // The frame is smaller by one line width because the stroke is centred on its edge: for s =
    // 20, f is 1.8 and the frame 18.2 x 13.8, which draws as 20 x 15.6.
    const auto frame = juce::Rectangle<float> (s - f, 0.78f * s - f).withCentre (iconArea.getCentre());
    const float corner = 0.16f * s;

    g.setColour (colours.icon);
    g.drawRoundedRectangle (frame, corner, f);

    const float dividerOffset = frame.getWidth() * 0.38f;
    // Side 0 puts the panel on the left, any other value on the right; it takes 38% of the frame's
    // width.
    const float dividerX = side == 0 ? frame.getX() + dividerOffset : frame.getRight() - dividerOffset;
    g.fillRect (juce::Rectangle<float> (dividerX - f / 2.0f, frame.getY(), f, frame.getHeight()));

    // The panel part is rounded only on its outer corners.
    juce::Path panel;
    const bool left = side == 0;
    const auto panelArea = left ? frame.withRight (dividerX) : frame.withLeft (dividerX);
    panel.addRoundedRectangle (panelArea.getX(), panelArea.getY(), panelArea.getWidth(), panelArea.getHeight(), corner, corner,
                               left, ! left, left, ! left);
    g.fillPath (panel);
}
