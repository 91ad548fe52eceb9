// Cost of one audition state query, which the browser polls every 20 ms:
// CorvaneMasterProcessor::getPlaybackState with its diagnostics flush.
//
// Two cases: no diagnostics group changed since the last query (the common
// poll), and every group changed before each query (each writes its log line
// into a silent logger, so the text is built but no file is written). The
// baseline, measured in the same run, is the bare read of the audition
// player's state that the query wraps. Each call is timed on its own; the
// counters give the median and the 99th percentile in microseconds and the
// medians' ratio to the baseline.

#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int callsPerPass = 2000;

class SilentLogger final : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

double percentile (std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0.0;
    std::sort (samples.begin(), samples.end());
    const auto index = (size_t) std::min ((double) samples.size() - 1.0, p * (double) (samples.size() - 1) + 0.5);
    return samples[index];
}

void changeEveryGroup (CorvaneMasterProcessor& p, int i)
{
    auto& diag = const_cast<AudioDiagnostics&> (p.audioState().diagnostics);
    auto& rec = p.audition().getAuditionDiagnosticsRecord();
    diag.seekStatus = i % 5;
    diag.seekFraction = 0.25;
    diag.seekCounter.fetch_add (1);
    rec.gridActiveRows = rec.gridActiveRows.load() % 4 + 1;   // never the value before
    rec.clockHostPlaying = ! rec.clockHostPlaying.load();
    rec.clockFedPpq = i * 0.5;
    diag.domainSwitches.fetch_add (1);
    diag.panicCount.fetch_add (1);
    diag.ghostMopNotes.fetch_add (3);
    rec.noteTxNote = 60 + i % 12;
    rec.noteTxChangeCount.fetch_add (1);
}

template <typename Call, typename Prepare>
std::vector<double> timeCalls (Call&& call, Prepare&& prepare)
{
    std::vector<double> micros;
    micros.reserve (callsPerPass);
    for (int i = 0; i < callsPerPass; ++i)
    {
        prepare (i);
        const auto start = std::chrono::steady_clock::now();
        call();
        micros.push_back (std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    return micros;
}

void PlaybackStateQuery (benchmark::State& state)
{
    const bool everyGroupChanged = state.range (0) != 0;
    SilentLogger silent;
    juce::Logger::setCurrentLogger (&silent);
    juce::ScopedJuceInitialiser_GUI juce;

    auto processor = std::make_unique<CorvaneMasterProcessor>();
    processor->prepareToPlay (48000.0, 512);
    processor->audition().getPlaybackState();   // the first query writes what construction left

    std::vector<double> query, bare;
    for (auto _ : state)
    {
        auto q = timeCalls ([&] { benchmark::DoNotOptimize (processor->audition().getPlaybackState()); },
                            [&] (int i)
                            {
                                if (everyGroupChanged)
                                    changeEveryGroup (*processor, i);
                            });
        auto b = timeCalls ([&] { benchmark::DoNotOptimize (processor->audition().getAuditionPlayer().getPlaybackState()); },
                            [] (int) {});
        query.insert (query.end(), q.begin(), q.end());
        bare.insert (bare.end(), b.begin(), b.end());
    }

    const double queryMedian = percentile (query, 0.5);
    const double bareMedian = percentile (bare, 0.5);
    state.counters["query_median_us"] = queryMedian;
    state.counters["query_p99_us"] = percentile (query, 0.99);
    state.counters["bare_median_us"] = bareMedian;
    state.counters["bare_p99_us"] = percentile (bare, 0.99);
    state.counters["median_ratio_to_bare"] = bareMedian > 0.0 ? queryMedian / bareMedian : 0.0;

    processor.reset();
    juce::Logger::setCurrentLogger (nullptr);
}
} // namespace

BENCHMARK (PlaybackStateQuery)->Arg (0)->Arg (1)->ArgNames ({ "everyGroupChanged" })->Unit (benchmark::kMillisecond)->Iterations (5);

BENCHMARK_MAIN();
