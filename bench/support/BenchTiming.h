#pragma once

// Timing helpers for the benchmarks that report medians of their own
// measured runs as counters, and a logger that drops every line so that log
// writes do not count in those times. Header-only.
//
//     bench::QuietLogger quiet;
//     juce::Logger::setCurrentLogger (&quiet);
//     const auto start = std::chrono::steady_clock::now();
//     ...
//     runs.push_back (bench::msSince (start));
//     state.counters["median_ms"] = bench::medianOf (runs);

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench
{
class QuietLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

/** Milliseconds from start until now, on the steady clock. */
inline double msSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** The middle value (the upper one of an even count); 0 for no values. */
inline double medianOf (std::vector<double> ms)
{
    if (ms.empty())
        return 0.0;
    std::sort (ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
} // namespace bench
