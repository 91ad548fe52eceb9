#pragma once

// Runs a CountUpAnimation on a 16 ms timer for a widget that shows the
// number: each new number shown reaches onShown, and the timer stops once the
// target is shown. Message thread only.

#include "ui/browser/sidebar/CountUpAnimation.h"

#include <juce_events/juce_events.h>

#include <functional>

class CountUpDriver : private juce::Timer
{
public:
    CountUpDriver (double durationMs, CountUpAnimation::Clock clock, std::function<void (int)> onShownToUse)
        : animation (durationMs, std::move (clock)), onShown (std::move (onShownToUse))
    {
    }

    ~CountUpDriver() override { stopTimer(); }

    /** Negative counts show 0; `animate` false (or the first count) shows at
        once. Returns what the animation did. */
    CountUpAnimation::Start set (int count, bool animate)
    {
        const auto start = animation.set (count, animate);
        if (start == CountUpAnimation::Start::running)
        {
            startTimer (16);
        }
        else if (start == CountUpAnimation::Start::jumped)
        {
            stopTimer();
            onShown (animation.shown);
        }
        return start;
    }

    /** One step of the count (the timer's callback). */
    void step()
    {
        bool finished = false;
        if (animation.step (finished))
            onShown (animation.shown);
        if (finished)
            stopTimer();
    }

    int getShown() const noexcept { return animation.shown; }
    bool isCounting() const { return isTimerRunning(); }

private:
    void timerCallback() override { step(); }

    CountUpAnimation animation;
    std::function<void (int)> onShown;
};
