#pragma once

// The timing both MidiStack benchmarks report: a call made a given number of
// times, each timed on its own.

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace midistack_bench
{
/** Median and 99th percentile in milliseconds of `calls` timed calls. */
inline std::pair<double, double> timeCalls (int calls, const std::function<void()>& call)
{
    std::vector<double> ms;
    ms.reserve ((size_t) calls);
    for (int i = 0; i < calls; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        call();
        ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
    }
    std::sort (ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms[std::min (ms.size() - 1, (ms.size() * 99) / 100)] };
}
} // namespace midistack_bench
