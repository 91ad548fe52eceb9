#pragma once

// Logs a scope only when it was slow: "[timing] <step> <N> ms" when the scope
// took at least the threshold, nothing otherwise. The Radude's registry poll
// uses it with "registry-poll" and 50 ms.

#include "foundation/ScopedTimingLog.h"

class SlowStepLog
{
public:
    using Clock = ScopedTimingLog::Clock;

    SlowStepLog (juce::String stepName, double thresholdMs, Clock clock = &juce::Time::getMillisecondCounterHiRes);
    ~SlowStepLog();

    SlowStepLog (const SlowStepLog&) = delete;
    SlowStepLog& operator= (const SlowStepLog&) = delete;

private:
    juce::String name;
    double thresholdMs;
    Clock clock;
    double startMs;
};
