// Galaxy layouts of library-like feature vectors (2,000 and 10,000) and of
// 10,000 noisy clustered ones, with the thread setting the library scanner
// uses, and the placement of one new file into 50,000 anchors. On two cores
// that run ends within two minutes; CORVANE_BENCH_LARGE=1 adds the layouts
// and searches of 50,000 (two and a half minutes each for a layout there,
// several for the clustered search).
//
// FullGalaxyLayout/<n>/<kind> (kind 0: library-like, 1: 10 Gaussian clusters
// in [0,1]^58 with noise 0.5) reports:
//   search_seconds   the exact neighbour search alone (index and search)
//   search_speedup   time of a scalar all-pairs search / search_seconds; the
//                    all-pairs time is measured in this run on a sample of
//                    rows and scaled to all of them (its cost per row is the
//                    same for every row), and its lists must match
//   seconds          the whole runGalaxyUmap call
//   epochs_seconds   the optimisation epochs inside that call
//   peak_mb          the most heap the call held at once, beyond its input
//   knn15_kept       share of each point's 15 nearest neighbours in feature
//                    space that are also among its 15 nearest in the layout
//                    (on 2,000 sampled rows)
//   knn15_random     the same for a random layout of the points: the floor
//
// NeighbourSearchMethods/<n>/<kind> times the tree and the all-pairs scan
// alone on the same data (tree_seconds, all_pairs_seconds) and shows which one
// the automatic choice takes (chose_all_pairs) and the share of the all-pairs
// work it expects the tree to cost (estimated_tree_share).
//
// PlaceOneNewFile/<n> reports the time of one interpolateGalaxyPoints call
// that places a single new file among n anchors.

#include "analysis/layout/GalaxyInterpolation.h"
#include "analysis/layout/GalaxyUmap.h"
#include "analysis/layout/VantagePointTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>

#include <malloc.h>

// Heap accounting for peak_mb: every allocation of the process passes here.
namespace
{
std::atomic<long long> liveBytes { 0 };
std::atomic<long long> peakBytes { 0 };

void noteAllocated (void* block)
{
    const auto now = liveBytes += (long long) malloc_usable_size (block);
    auto peak = peakBytes.load();
    while (now > peak && ! peakBytes.compare_exchange_weak (peak, now))
    {
    }
}

void* allocate (std::size_t size)
{
    void* block = std::malloc (size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    noteAllocated (block);
    return block;
}

void release (void* block) noexcept
{
    if (block == nullptr)
        return;
    liveBytes -= (long long) malloc_usable_size (block);
    std::free (block);
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* block) noexcept { release (block); }
void operator delete[] (void* block) noexcept { release (block); }
void operator delete (void* block, std::size_t) noexcept { release (block); }
void operator delete[] (void* block, std::size_t) noexcept { release (block); }

namespace
{
using Clock = std::chrono::steady_clock;
using corvane::layout::NeighbourLists;
using corvane::layout::VantagePointTree;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}

// Feature vectors shaped like a library's: groups of similar files around
// shared patterns, values in [0, 1], a few 0/1 role flags (26..33) with the
// drums flag at 30, and groups of different tightness.
std::vector<GalaxyVectorEntry> libraryLikeEntries (size_t n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> flag (0, 1);
    std::uniform_real_distribution<float> tightness (0.02f, 0.12f);

    const size_t numGroups = std::max<size_t> (8, n / 60);
    std::vector<std::vector<float>> centres (numGroups, std::vector<float> (58));
    std::vector<float> spreads (numGroups);
    for (size_t g = 0; g < numGroups; ++g)
    {
        for (size_t d = 0; d < 58; ++d)
            centres[g][d] = (d >= 26 && d <= 33) ? (float) flag (random) : unit (random);
        spreads[g] = tightness (random);
    }

    std::vector<GalaxyVectorEntry> entries;
    entries.reserve (n);
    std::uniform_int_distribution<size_t> pickGroup (0, numGroups - 1);
    for (size_t i = 0; i < n; ++i)
    {
        const auto g = pickGroup (random);
        std::normal_distribution<float> noise (0.0f, spreads[g]);
        std::vector<float> values (58);
        for (size_t d = 0; d < 58; ++d)
            values[d] = (d >= 26 && d <= 33) ? centres[g][d] : std::clamp (centres[g][d] + noise (random), 0.0f, 1.0f);
        entries.push_back ({ (juce::int64) i + 1, std::move (values) });
    }
    return entries;
}

// 10 Gaussian clusters in [0, 1]^58 with noise 0.5: clusters that overlap so
// much that a metric tree can hardly prune.
std::vector<GalaxyVectorEntry> noisyClusterEntries (size_t n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::normal_distribution<float> noise (0.0f, 0.5f);
    std::vector<std::vector<float>> centres (10, std::vector<float> (58));
    for (auto& centre : centres)
        for (auto& v : centre)
            v = unit (random);

    std::vector<GalaxyVectorEntry> entries;
    entries.reserve (n);
    for (size_t i = 0; i < n; ++i)
    {
        std::vector<float> values (centres[i % 10]);
        for (auto& v : values)
            v += noise (random);
        entries.push_back ({ (juce::int64) i + 1, std::move (values) });
    }
    return entries;
}

std::vector<GalaxyVectorEntry> entriesOfKind (size_t n, int kind)
{
    return kind == 0 ? libraryLikeEntries (n, 2026) : noisyClusterEntries (n, 2027);
}

// The matrix runGalaxyUmap builds: distinct prepared vectors, in order of
// their lowest file id (the entries come in ascending id order).
std::vector<float> layoutMatrix (const std::vector<GalaxyVectorEntry>& entries)
{
    std::map<corvane::LayoutVector, bool, corvane::LayoutVectorBitsLess> seen;
    std::vector<float> rows;
    for (const auto& entry : entries)
    {
        corvane::LayoutVector key, row;
        if (prepareLayoutVector (entry.values, key, row) && seen.emplace (key, true).second)
            rows.insert (rows.end(), row.begin(), row.end());
    }
    return rows;
}

double scalarDistance (const float* a, const float* b)
{
    double sum = 0.0;
    for (size_t d = 0; d < 58; ++d)
        sum += std::fabs ((double) a[d] - (double) b[d]);
    return sum;
}

// The plain all-pairs search, one scalar distance after another, for the
// rows in `queries`; returns their lists in query order.
NeighbourLists scalarAllPairs (const std::vector<float>& rows, const std::vector<size_t>& queries, size_t k, int threads)
{
    const size_t n = rows.size() / 58;
    NeighbourLists lists { queries.size(), k, std::vector<std::uint32_t> (queries.size() * k), std::vector<double> (queries.size() * k) };
    std::atomic<size_t> next { 0 };
    auto work = [&] {
        std::vector<std::pair<double, std::uint32_t>> all (n);
        for (size_t q; (q = next++) < queries.size();)
        {
            const auto i = queries[q];
            for (size_t j = 0; j < n; ++j)
                all[j] = { j == i ? 1.0e300 : scalarDistance (&rows[i * 58], &rows[j * 58]), (std::uint32_t) j };
            std::partial_sort (all.begin(), all.begin() + (std::ptrdiff_t) k, all.end());
            for (size_t r = 0; r < k; ++r)
            {
                lists.indices[q * k + r] = all[r].second;
                lists.distances[q * k + r] = all[r].first;
            }
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back (work);
    work();
    for (auto& h : helpers)
        h.join();
    return lists;
}

double neighbourPreservation (const NeighbourLists& featureNeighbours, const std::vector<size_t>& sampleRows,
                              const std::vector<float>& layout)
{
    const size_t n = layout.size() / 2, k = featureNeighbours.k;
    double kept = 0.0;
    std::vector<std::pair<float, std::uint32_t>> all (n);
    for (const auto i : sampleRows)
    {
        for (size_t j = 0; j < n; ++j)
        {
            const float dx = layout[2 * i] - layout[2 * j], dy = layout[2 * i + 1] - layout[2 * j + 1];
            all[j] = { j == i ? 1.0e30f : dx * dx + dy * dy, (std::uint32_t) j };
        }
        std::partial_sort (all.begin(), all.begin() + (std::ptrdiff_t) k, all.end());
        int shared = 0;
        for (size_t r = 0; r < k; ++r)
            for (size_t s = 0; s < k; ++s)
                shared += all[r].second == featureNeighbours.indices[i * k + s] ? 1 : 0;
        kept += (double) shared / (double) k;
    }
    return kept / (double) sampleRows.size();
}

std::vector<size_t> evenSample (size_t n, size_t count)
{
    std::vector<size_t> rows;
    for (size_t s = 0; s < std::min (n, count); ++s)
        rows.push_back (s * n / std::min (n, count));
    return rows;
}

// Timestamps the layout's log lines, so that the epochs can be timed inside
// the real call.
class TimedLog final : public juce::Logger
{
public:
    TimedLog() { juce::Logger::setCurrentLogger (this); }
    ~TimedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& line) override
    {
        if (line.startsWith ("[Galaxy] UMAP optimization"))
            epochsStart = Clock::now();
        if (line.startsWith ("[Galaxy] UMAP complete"))
            epochsEnd = Clock::now();
    }

    Clock::time_point epochsStart, epochsEnd;
};

void FullGalaxyLayout (benchmark::State& state)
{
    const auto n = (size_t) state.range (0);
    const auto kind = (int) state.range (1);
    const auto entries = entriesOfKind (n, kind);
    const auto rows = layoutMatrix (entries);
    const size_t unique = rows.size() / 58;
    const auto options = corvane::galaxyUmapOptions (GalaxyLayoutConfig {}, unique);
    const auto k = (size_t) options.numNeighbors;

    double seconds = 0.0, searchSeconds = 0.0, epochSeconds = 0.0, peakMb = 0.0;
    NeighbourLists neighbours;
    std::vector<GalaxyPlacement> placements;

    for (auto _ : state)
    {
        {
            const auto start = Clock::now();
            const VantagePointTree tree (rows.data(), unique, 58);
            neighbours = corvane::layout::findAllNearestNeighbours (tree, k, options.numThreads);
            searchSeconds = secondsSince (start);
        }

        TimedLog log;
        const auto before = liveBytes.load();
        peakBytes = before;
        const auto start = Clock::now();
        placements = runGalaxyUmap (GalaxyLayoutConfig {}, entries, {}, {});
        seconds = secondsSince (start);
        peakMb = (double) (peakBytes.load() - before) / 1.0e6;
        epochSeconds = std::chrono::duration<double> (log.epochsEnd - log.epochsStart).count();
        benchmark::DoNotOptimize (placements.data());
    }
    if (placements.size() != n)
    {
        state.SkipWithError ("the layout failed");
        return;
    }

    const auto baselineRows = evenSample (unique, 1000);
    const auto baselineStart = Clock::now();
    const auto baseline = scalarAllPairs (rows, baselineRows, k, options.numThreads);
    const double baselineSeconds = secondsSince (baselineStart) * (double) unique / (double) baselineRows.size();
    for (size_t q = 0; q < baselineRows.size(); ++q)
        for (size_t r = 0; r < k; ++r)
            if (baseline.indices[q * k + r] != neighbours.indices[baselineRows[q] * k + r]
                || baseline.distances[q * k + r] != neighbours.distances[baselineRows[q] * k + r])
                state.SkipWithError ("neighbour lists differ from the all-pairs search");

    // Group rows in placement order: entries are in ascending file id, so the
    // first member of each group is at its matrix row.
    std::vector<float> layout;
    {
        std::map<corvane::LayoutVector, bool, corvane::LayoutVectorBitsLess> seen;
        for (size_t e = 0; e < entries.size(); ++e)
        {
            corvane::LayoutVector key, row;
            if (prepareLayoutVector (entries[e].values, key, row) && seen.emplace (key, true).second)
            {
                layout.push_back (placements[e].x);
                layout.push_back (placements[e].y);
            }
        }
    }
    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> randomLayout (2 * unique);
    for (auto& v : randomLayout)
        v = unit (random);
    const auto qualityRows = evenSample (unique, 2000);

    state.counters["threads"] = options.numThreads;
    state.counters["unique"] = (double) unique;
    state.counters["seconds"] = seconds;
    state.counters["search_seconds"] = searchSeconds;
    state.counters["epochs_seconds"] = epochSeconds;
    state.counters["peak_mb"] = peakMb;
    state.counters["search_speedup"] = baselineSeconds / searchSeconds;
    state.counters["knn15_kept"] = neighbourPreservation (neighbours, qualityRows, layout);
    state.counters["knn15_random"] = neighbourPreservation (neighbours, qualityRows, randomLayout);
}

void NeighbourSearchMethods (benchmark::State& state)
{
    using corvane::layout::NeighbourSearchMethod;
    const auto n = (size_t) state.range (0);
    const auto rows = layoutMatrix (entriesOfKind (n, (int) state.range (1)));
    const size_t unique = rows.size() / 58;
    const auto options = corvane::galaxyUmapOptions (GalaxyLayoutConfig {}, unique);
    const auto k = (size_t) options.numNeighbors;

    double treeSeconds = 0.0, scanSeconds = 0.0;
    bool choseAllPairs = false, same = true;
    double estimatedShare = 0.0;
    for (auto _ : state)
    {
        const VantagePointTree tree (rows.data(), unique, 58);
        auto start = Clock::now();
        const auto byTree = corvane::layout::findAllNearestNeighbours (tree, k, options.numThreads, NeighbourSearchMethod::tree);
        treeSeconds = secondsSince (start);
        start = Clock::now();
        const auto byScan = corvane::layout::findAllNearestNeighbours (tree, k, options.numThreads, NeighbourSearchMethod::allPairs);
        scanSeconds = secondsSince (start);
        choseAllPairs = corvane::layout::chooseNeighbourSearchMethod (tree, k) == NeighbourSearchMethod::allPairs;
        estimatedShare = corvane::layout::estimateTreeSearchShare (tree, k);
        same = byTree.indices == byScan.indices && byTree.distances == byScan.distances;
    }
    if (! same)
        state.SkipWithError ("tree and scan lists differ");
    state.counters["tree_seconds"] = treeSeconds;
    state.counters["all_pairs_seconds"] = scanSeconds;
    state.counters["chose_all_pairs"] = choseAllPairs ? 1.0 : 0.0;
    state.counters["estimated_tree_share"] = estimatedShare;
}

void PlaceOneNewFile (benchmark::State& state)
{
    const auto n = (size_t) state.range (0);
    const auto entries = libraryLikeEntries (n + 1, 2028);
    std::vector<GalaxyAnchor> anchors;
    anchors.reserve (n);
    for (size_t i = 0; i < n; ++i)
        anchors.push_back ({ entries[i].fileId, entries[i].values, (float) (i % 1000) / 999.0f, (float) (i / 1000 % 1000) / 999.0f });
    const std::vector<GalaxyVectorEntry> newFile { entries[n] };

    TimedLog quiet;
    for (auto _ : state)
    {
        auto placements = interpolateGalaxyPoints (GalaxyLayoutConfig {}, anchors, newFile);
        if (placements.size() != 1)
            state.SkipWithError ("the placement failed");
        benchmark::DoNotOptimize (placements.data());
    }
}
} // namespace

BENCHMARK (FullGalaxyLayout)
    ->Args ({ 2000, 0 })
    ->Args ({ 10000, 0 })
    ->Args ({ 10000, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();

BENCHMARK (NeighbourSearchMethods)
    ->Args ({ 10000, 0 })
    ->Args ({ 10000, 1 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();

BENCHMARK (PlaceOneNewFile)->Arg (50000)->Unit (benchmark::kMillisecond)->UseRealTime();

int main (int argc, char** argv)
{
    if (const char* large = std::getenv ("CORVANE_BENCH_LARGE"); large != nullptr && std::string (large) == "1")
    {
        for (const int kind : { 0, 1 })
        {
            benchmark::RegisterBenchmark ("FullGalaxyLayout", FullGalaxyLayout)
                ->Args ({ 50000, kind })->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
            benchmark::RegisterBenchmark ("NeighbourSearchMethods", NeighbourSearchMethods)
                ->Args ({ 50000, kind })->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();
        }
    }
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
