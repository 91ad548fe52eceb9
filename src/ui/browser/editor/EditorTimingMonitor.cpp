/*
 * Adds each tick's gap to a running window and, once 10 s have passed, judges that window, logs a
 * summary if one is due and opens the next. A window ends on the first tick past the limit, so a
 * stall lengthens it and the expected tick count grows with it. The CPU clock is read only where a
 * window opens or closes.
 */
#include "ui/browser/editor/EditorTimingMonitor.h"

#include <cmath>

namespace
{
constexpr double timingGapLogMs = 250.0;
constexpr double timingWindowMs = 10000.0;
constexpr double timingSummaryEveryMs = 60000.0;
constexpr double timingBadGapMs = 100.0;
constexpr double timingTicksPerSecond = 50.0;

juce::String wholeMs (double value) { return juce::String ((juce::int64) std::llround (value)); }
} // namespace

EditorTimingMonitor::EditorTimingMonitor (Clock cpu, LogSink sink) : cpuClock (std::move (cpu)), log (std::move (sink)) {}

void EditorTimingMonitor::tick (double now, const std::function<Activity()>& activity)
{
    // Zero means no tick has come yet, so the first one counts no gap.
    if (lastTickMs > 0.0)
    {
        const double gap = now - lastTickMs;
        ++ticks;
        worstGapMs = juce::jmax (worstGapMs, gap);
        if (gap >= timingGapLogMs)
            log ("[timing] mt-gap " + wholeMs (gap) + " ms");
    }
    lastTickMs = now;

    if (windowStartMs <= 0.0)
    {
        windowStartMs = now;
        cpuAtStartMs = cpuClock();
        return;
    }

    const double elapsed = now - windowStartMs;
    if (elapsed < timingWindowMs)
        return;

    // A window of 10,020 ms expects 10.02 * 50 = 501 ticks.
    const auto expected = (int) std::lround (elapsed / 1000.0 * timingTicksPerSecond);
    const double cpu = cpuClock();
    // A negative reading at either end, or a clock that ran backwards, drops both the duty test
    // and the ui-cpu field.
    const bool cpuKnown = cpu >= 0.0 && cpuAtStartMs >= 0.0 && cpu - cpuAtStartMs >= 0.0;
    const double uiCpu = cpuKnown ? cpu - cpuAtStartMs : 0.0;
    const auto duty = cpuKnown ? (int) std::lround (uiCpu * 100.0 / elapsed) : 0;

    // With 500 ticks expected, 449 is bad and 450 is not; 2,500 ms of CPU in 10 s reaches the duty
    // limit.
    const bool bad = worstGapMs >= timingBadGapMs || ticks < (int) std::lround (expected * 0.9) || (cpuKnown && duty >= 25);
    if (bad || lastSummaryMs <= 0.0 || now - lastSummaryMs >= timingSummaryEveryMs)
    {
        const auto a = activity ? activity() : Activity {};
        juce::String line;
        line << "[timing] mt-summary window=" << wholeMs (elapsed) << "ms ticks=" << ticks << "/" << expected
             << " worst-gap=" << wholeMs (worstGapMs) << "ms";
        if (cpuKnown)
            line << " ui-cpu=" << wholeMs (uiCpu) << "ms duty=" << duty << "%";
        line << " scanning=" << (a.scanning ? 1 : 0) << " backfill=" << (a.backfill ? 1 : 0) << " drag=" << (a.drag ? 1 : 0);
        log (line);
        lastSummaryMs = now;
    }

    windowStartMs = now;
    // The closing reading also opens the next window, so no CPU time falls between two.
    cpuAtStartMs = cpu;
    ticks = 0;
    worstGapMs = 0.0;
}
