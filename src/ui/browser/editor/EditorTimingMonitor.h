#pragma once

// Measures how responsive the message thread is from the editor's 20 ms
// timer: a gap of 250 ms or more between two ticks is logged at once, and a
// summary of every 10 s window is logged when the window went badly, when
// none was written yet, or once a minute. The clocks are seams so that tests
// can drive it. Message thread.

#include <juce_core/juce_core.h>

#include <functional>

class EditorTimingMonitor
{
public:
    using Clock = std::function<double()>;
    using LogSink = std::function<void (const juce::String&)>;

    /** What else the message thread was busy with, for the summary line. */
    struct Activity
    {
        bool scanning = false;
        bool backfill = false;
        bool drag = false;
    };

    /** cpuClock: the thread's CPU time in ms, -1 when unknown. */
    EditorTimingMonitor (Clock cpuClock, LogSink log);

    /** One timer tick at `nowMs` on a monotonic high-resolution clock. */
    void tick (double nowMs, const std::function<Activity()>& activity);

private:
    Clock cpuClock;
    LogSink log;
    double lastTickMs = 0.0;
    double windowStartMs = 0.0;
    int ticks = 0;
    double worstGapMs = 0.0;
    double cpuAtStartMs = -1.0;
    double lastSummaryMs = 0.0;
};
