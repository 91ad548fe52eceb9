/*
 * Turns a chevron, eases its hover look and times an attention pulse, all painted on a host
 * component. The setters record a goal and call updateDriver, which starts a frame source while
 * needsDriving finds work. Each frame runs tick, which moves value and hoverAmount by the clock,
 * asks the host to repaint if needed and lets updateDriver stop the frames. The host's paint code
 * calls draw, which reads this state without changing it.
 */
#include "ui/widgets/controls/AnimatedChevron.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double chevronTurnMs = 440.0;
constexpr double chevronPulseMs = 3750.0;
constexpr double chevronHoverMs = 200.0;

// The drawn shape points right at angle 0. With y growing downwards a positive angle turns
// clockwise, so halfPi points it down.
float chevronBaseRotation (int direction)
{
    switch (direction)
    {
        case 1: return juce::MathConstants<float>::halfPi;
        case 2: return juce::MathConstants<float>::pi;
        case 3: return -juce::MathConstants<float>::halfPi;
        default: return 0.0f;
    }
}
} // namespace

AnimatedChevron::AnimatedChevron (juce::Component& hostToDrawOn, Clock clockToUse)
    : host (hostToDrawOn), clock (std::move (clockToUse))
{
}

AnimatedChevron::~AnimatedChevron()
{
    // Both frame sources call tick on this object, so they stop before its members go.
    stopTimer();
    vblank.reset();
}

double AnimatedChevron::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

void AnimatedChevron::setOpen (bool shouldBeOpen, bool animate)
{
    // A call for the current state is dropped only at rest; during a turn it goes on and starts a
    // new one from the present value.
    if (shouldBeOpen == open && ! animating)
        return;
    open = shouldBeOpen;
    targetValue = open ? 1.0f : 0.0f;
    if (! animate)
    {
        animating = false;
        value = targetValue;
        host.repaint();
        updateDriver();
        return;
    }
    // Starting from the value reached so far lets a reversal in mid-turn go back without a jump.
    // It still takes the full turn time.
    startValue = value;
    startMs = now();
    animating = true;
    updateDriver();
    host.repaint();
}

void AnimatedChevron::setHovered (bool isHovered)
{
    hovered = isHovered;
    updateDriver();
}

void AnimatedChevron::startPulse()
{
    pulsing = true;
    pulseStartMs = now();
    updateDriver();
    host.repaint();
}

float AnimatedChevron::progress() const
{
    // At rest progress is 1, which makes easedValue return the target exactly.
    if (! animating)
        return 1.0f;
    return (float) juce::jlimit (0.0, 1.0, (now() - startMs) / chevronTurnMs);
}

float AnimatedChevron::easedValue() const
{
    const float p = progress();
    if (p >= 1.0f)
        return targetValue;
    // With x = p - 1 the curve gives 0 at p = 0, about 1.09 at p = 0.5 and 1 at the end, so the
    // chevron swings past its target and settles back.
    const float x = p - 1.0f;
    return startValue + (targetValue - startValue) * (1.0f + 2.70158f * x * x * x + 1.70158f * x * x);
}

void AnimatedChevron::tick()
{
    bool moved = false;
    const double t = now();
    if (animating)
    {
        value = easedValue();
        if (progress() >= 1.0f)
        {
            value = targetValue;
            animating = false;
        }
        moved = true;
    }

    const float h = hovered ? 1.0f : 0.0f;
    if (std::abs (hoverAmount - h) > 0.001f)
    {
        // Zero in lastTickMs marks the first hover step, which has no earlier tick to measure from
        // and assumes one 60 Hz frame. That covers 16.7 / 200, about 1/12, of the remaining
        // distance.
        const double dt = lastTickMs == 0.0 ? 1000.0 / 60.0 : t - lastTickMs;
        lastTickMs = t;
        const float k = (float) juce::jlimit (0.0, 1.0, dt / chevronHoverMs);
        hoverAmount += (h - hoverAmount) * k;
        // Each step covers just a share of what is left, so this snap is what ends the approach
        // and lets the driver stop.
        if (std::abs (hoverAmount - h) <= 0.001f)
            hoverAmount = h;
        moved = true;
    }
    else
    {
        lastTickMs = 0.0;
    }

    if (pulsing && t - pulseStartMs >= chevronPulseMs)
        pulsing = false;

    if (moved || pulsing)
        host.repaint();
    updateDriver();
}

bool AnimatedChevron::needsDriving() const
{
    return animating || pulsing || std::abs (hoverAmount - (hovered ? 1.0f : 0.0f)) > 0.001f;
}

void AnimatedChevron::updateDriver()
{
    if (! needsDriving())
    {
        vblank.reset();
        stopTimer();
        return;
    }
    // One source at a time: a second one would run tick twice per frame.
    if (vblank != nullptr || isTimerRunning())
        return;

    // Steps at the display's refresh look smoother, but only a component in
    // a window has a display to follow.
    bool hasPeer = false;
    for (auto* c = &host; c != nullptr && ! hasPeer; c = c->getParentComponent())
        hasPeer = c->getPeer() != nullptr;

    if (hasPeer)
        vblank = std::make_unique<juce::VBlankAttachment> (&host, [this] { tick(); });
    else
        startTimer (16);
}

void AnimatedChevron::draw (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const float s = std::min (area.getWidth(), area.getHeight());
    const float cw = 0.58f * s, ch = 0.76f * s;
    const float stroke = std::max (0.12f * s, 1.2f);
    const auto centre = area.getCentre();

    // During a turn the angle comes from the clock at paint time, not from the last tick.
    const float v = animating ? easedValue() : value;
    const float bump = animating ? std::sin (progress() * juce::MathConstants<float>::pi) : 0.0f;
    // The order matters: squash along the chevron's own axes, rotate about the origin, then move
    // to the centre. Halfway through a turn the scale is 0.75 by 1.1. A value of 1 adds half a
    // circle, so direction 1 points down at 0 and up at 1.
    const auto transform = juce::AffineTransform::scale (1.0f - 0.25f * bump, 1.0f + 0.1f * bump)
                               .rotated (v * juce::MathConstants<float>::pi + chevronBaseRotation (direction))
                               .translated (centre.x, centre.y);

    auto shape = [] (float w, float h, float shift)
    {
        juce::Path p;
        p.startNewSubPath (-w / 2.0f + shift, -h / 2.0f);
        p.lineTo (w / 2.0f + shift, 0.0f);
        p.lineTo (-w / 2.0f + shift, h / 2.0f);
        return p;
    };
    const juce::PathStrokeType strokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // The fainter copy sits 0.2 s ahead of the tip at rest and slides to 0.08 s behind it at full
    // hover, while its opacity rises from 0.18 to 0.70 of the colour's.
    const float ghostShift = 0.2f * s - 0.28f * s * hoverAmount;
    auto ghost = shape (cw * 0.92f, ch * 0.92f, ghostShift);
    ghost.applyTransform (transform);
    const auto ghostAlpha = std::min (255, juce::roundToInt ((float) colour.getAlpha() * (0.18f + 0.52f * hoverAmount)));
    g.setColour (colour.withAlpha ((juce::uint8) ghostAlpha));
    g.strokePath (ghost, strokeType);

    auto chevron = shape (cw, ch, 0.0f);
    chevron.applyTransform (transform);
    g.setColour (colour);
    g.strokePath (chevron, strokeType);
}
