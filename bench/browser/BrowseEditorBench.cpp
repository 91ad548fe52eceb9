// What opening and running the browser window costs, on a real processor
// with an empty library in a temporary home:
// - construction (the "editor-ctor total" span) against the processor's
//   plain generic editor built in the same run;
// - one full layout pass against placing the same number of plain child
//   components;
// - a slow timer tick (status bar, scan controls, processor polls) against a
//   fast tick.
// Counters give milliseconds or microseconds per operation and the ratios.

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include "../support/BenchHome.h"
#include "../support/GuiBenchmarkMain.h"

namespace
{
using Clock = std::chrono::steady_clock;

double elapsedUs (Clock::time_point start)
{
    return std::chrono::duration<double, std::micro> (Clock::now() - start).count();
}

void pointHomeAtTemporaryFolder()
{
    bench::pointHomeAtTemporaryFolder ("corvane-bench-home");
}

void BM_EditorConstruction (benchmark::State& state)
{
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    double editorUs = 0.0, genericUs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        {
            CorvaneBrowseEditor editor (*processor);
            editorUs += elapsedUs (start);
        }
        start = Clock::now();
        {
            juce::GenericAudioProcessorEditor generic (*processor);
            genericUs += elapsedUs (start);
        }
        ++rounds;
    }
    state.counters["editor_ms"] = editorUs / rounds / 1000.0;
    state.counters["generic_ms"] = genericUs / rounds / 1000.0;
    state.counters["ratio"] = editorUs / genericUs;
}
BENCHMARK (BM_EditorConstruction)->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_LayoutPass (benchmark::State& state)
{
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor editor (*processor);
    auto& content = *editor.getChildComponent (0);

    juce::Component plain;
    juce::OwnedArray<juce::Component> children;
    for (int i = 0; i < content.getNumChildComponents(); ++i)
        plain.addAndMakeVisible (children.add (new juce::Component()));

    constexpr int passes = 200;
    double layoutUs = 0.0, plainUs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        auto start = Clock::now();
        for (int p = 0; p < passes; ++p)
            editor.layoutStatusAndToolbars();
        layoutUs += elapsedUs (start);
        start = Clock::now();
        for (int p = 0; p < passes; ++p)
            for (int i = 0; i < children.size(); ++i)
                children[i]->setBounds (i + (p & 1), i, 100 + p % 7, 20);
        plainUs += elapsedUs (start);
        ++rounds;
    }
    state.counters["layout_us"] = layoutUs / (rounds * passes);
    state.counters["plain_us"] = plainUs / (rounds * passes);
    state.counters["ratio"] = layoutUs / plainUs;
}
BENCHMARK (BM_LayoutPass)->Unit (benchmark::kMillisecond)->Iterations (20);

void BM_SlowTick (benchmark::State& state)
{
    auto processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor editor (*processor);
    editor.stopTimer();

    constexpr int ticks = 300;   // a multiple of 3: every third is a slow tick
    double slowUs = 0.0, fastUs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        for (int t = 0; t < ticks; ++t)
        {
            const bool slow = (editor.getSlowTickCount() + 1) % 3 == 0;
            const auto start = Clock::now();
            editor.timerCallback();
            (slow ? slowUs : fastUs) += elapsedUs (start);
        }
        ++rounds;
    }
    state.counters["slow_tick_us"] = slowUs / (rounds * ticks / 3);
    state.counters["fast_tick_us"] = fastUs / (rounds * ticks * 2 / 3);
    state.counters["ratio"] = (slowUs / (ticks / 3)) / (fastUs / (ticks * 2 / 3));
}
BENCHMARK (BM_SlowTick)->Unit (benchmark::kMillisecond)->Iterations (20);
} // namespace

int main (int argc, char** argv)
{
    pointHomeAtTemporaryFolder();
    return corvane::bench::runGuiBenchmarks (argc, argv, [] { CorvaneLog::ensureLogger(); });
}
