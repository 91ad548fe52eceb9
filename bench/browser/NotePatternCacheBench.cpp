// What a repaint of a file table costs the note-pattern cache: one request
// and one getReady for each of 1,000 visible rows whose patterns are loaded,
// against a bare std::map lookup of the same 1,000 shared patterns in the
// same run. The counters give nanoseconds per row for both and the cache's
// cost as a multiple of the baseline's.

#include "ui/browser/data/NotePatternCache.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <map>
#include "../support/GuiBenchmarkMain.h"

namespace juce
{
// JUCE defines this function without declaring it in a public header, so namespace, name and
// parameter must match its definition or the link fails.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int visibleRows = 1000;

// Pitches climb from 60 and wrap after twelve notes: i = 11 gives 71, i = 12 gives 60 again. The
// bounds below are set by hand and must follow the loop.
NotePattern smallPattern()
{
    NotePattern p;
    for (int i = 0; i < 16; ++i)
        p.notes.push_back ({ (double) i, 0.5, 60 + i % 12, 100, 0 });
    p.lowestNote = 60;
    p.highestNote = 71;
    p.lengthBeats = 16.0;
    return p;
}

void loadedCache (NotePatternCache& cache)
{
    for (juce::int64 id = 1; id <= visibleRows; ++id)
        cache.request (id, "/bench/" + juce::String (id) + ".mid", 1);
    // While this wait blocks, no outer loop can run on this thread, so it dispatches queued
    // messages itself. The sleep keeps an empty queue from spinning a core. There is no timeout.
    while (cache.getReady (visibleRows) == nullptr || cache.isLoading (visibleRows))
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

template <typename Body>
double nanosPerRow (Body&& body, int repaints)
{
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < repaints; ++r)
        body();
    const auto elapsed = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count();
    // The product is an int: 10 repaints of 1,000 rows divide by 10,000.
    return elapsed / (double) (repaints * visibleRows);
}

void BM_CacheRepaintAgainstMap (benchmark::State& state)
{
    // The loader ignores its file argument, so the /bench/ paths need not exist on disk.
    NotePatternCache cache ([] (const juce::File&) { return smallPattern(); });
    loadedCache (cache);

    std::map<juce::int64, std::shared_ptr<const NotePattern>> baseline;
    for (juce::int64 id = 1; id <= visibleRows; ++id)
        baseline[id] = cache.getReady (id);

    // Built once outside the timed loops, so no row pays for assembling a string.
    const juce::String path ("/bench/row.mid");
    double cacheNs = 0.0, mapNs = 0.0;
    int rounds = 0;
    for (auto _ : state)
    {
        cacheNs += nanosPerRow ([&]
                                {
                                    for (juce::int64 id = 1; id <= visibleRows; ++id)
                                    {
                                        cache.request (id, path, 1);
                                        benchmark::DoNotOptimize (cache.getReady (id));
                                    }
                                },
                                10);
        mapNs += nanosPerRow ([&]
                              {
                                  for (juce::int64 id = 1; id <= visibleRows; ++id)
                                  {
                                      const auto it = baseline.find (id);
                                      // The conditional yields a shared_ptr by value, so each
                                      // lookup also pays for raising and dropping a reference
                                      // count.
                                      benchmark::DoNotOptimize (it == baseline.end() ? nullptr : it->second);
                                  }
                              },
                              10);
        ++rounds;
    }
    state.counters["cache_ns_per_row"] = cacheNs / rounds;
    state.counters["map_ns_per_row"] = mapNs / rounds;
    // Both sums cover the same rounds, so the round count cancels out.
    state.counters["ratio"] = cacheNs / mapNs;
}
// The reported time spans both loops; the per-row costs are only in the counters.
BENCHMARK (BM_CacheRepaintAgainstMap)->Unit (benchmark::kMillisecond)->Iterations (50);
} // namespace

int main (int argc, char** argv)
{
    return corvane::bench::runGuiBenchmarks (argc, argv);
}
