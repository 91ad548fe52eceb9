#pragma once

// Logs how long a scope took: "[timing] <step> took <N> ms", N rounded to the
// nearest millisecond. Used around start-up and shut-down steps.
//
//     { ScopedTimingLog timing ("editor-ctor total"); ... }

#include <juce_core/juce_core.h>

/** A millisecond value rounded to the nearest integer, as text ("0" for 0.4). */
juce::String formatRoundedMs (double milliseconds);

class ScopedTimingLog
{
public:
    /** The clock returns milliseconds; tests pass their own. */
    using Clock = double (*)();

    explicit ScopedTimingLog (juce::String stepName, Clock clock = &juce::Time::getMillisecondCounterHiRes);
    ~ScopedTimingLog();

    ScopedTimingLog (const ScopedTimingLog&) = delete;
    ScopedTimingLog& operator= (const ScopedTimingLog&) = delete;

private:
    juce::String name;
    Clock clock;
    double startMs;
};
