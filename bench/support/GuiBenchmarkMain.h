#pragma once

// The main of a benchmark program whose code needs JUCE's message manager
// and GUI classes (components, images, fonts, the message thread's calls).

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::bench
{
/** Runs the registered benchmarks with JUCE's GUI set up; `before` runs first
    (inside the set-up), e.g. to point the data folders somewhere else. */
template <typename Before>
int runGuiBenchmarks (int argc, char** argv, Before before)
{
    juce::ScopedJuceInitialiser_GUI juce;
    before();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int runGuiBenchmarks (int argc, char** argv)
{
    return runGuiBenchmarks (argc, argv, [] {});
}
} // namespace corvane::bench
