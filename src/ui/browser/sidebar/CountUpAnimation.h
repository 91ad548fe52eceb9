#pragma once

// The counting of the sidebar's numbers: a new count runs from the number
// shown to the target with a cubic ease-out; the first count, or one set
// without animation, shows at once. Message thread only; CountUpDriver runs
// it on a timer.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <functional>

struct CountUpAnimation
{
    using Clock = std::function<double()>;

    enum class Start { nothing, jumped, running };

    explicit CountUpAnimation (double durationMs, Clock clockToUse = {})
        : duration (durationMs), clock (std::move (clockToUse))
    {
    }

    /** Negative counts show 0. `animate` false sets the number at once. */
    Start set (int count, bool animate)
    {
        count = std::max (count, 0);
        if (count == target && shown >= 0)
            return Start::nothing;
        if (shown >= 0 && animate)
        {
            from = shown;
            target = count;
            startMs = now();
            return Start::running;
        }
        shown = target = from = count;
        return Start::jumped;
    }

    /** One timer step: true when the shown number changed. `finished` is set
        once the target is shown. */
    bool step (bool& finished)
    {
        const double t = std::clamp ((now() - startMs) / duration, 0.0, 1.0);
        const double e = 1.0 - std::pow (1.0 - t, 3.0);
        const int n = t >= 1.0 ? target : (int) std::lround (from + (target - from) * e);
        finished = t >= 1.0;
        if (n == shown)
            return false;
        shown = n;
        return true;
    }

    double now() const { return clock ? clock() : (double) juce::Time::getMillisecondCounter(); }

    double duration;
    Clock clock;
    int shown = -1, target = -1, from = -1;
    double startMs = 0.0;
};
