// Full Galaxy layouts of 2,000 and 10,000 feature vectors, with the thread
// setting the library scanner uses.
//
// Each row reports, side by side:
//   seconds          the whole layout: neighbour search, graph, epochs
//   search_share     part of it spent in the neighbour search
//   epochs_share     part of it spent in the optimisation epochs
//   search_speedup   brute-force neighbour search time / tree search time,
//                    both measured in this run on the same threads
//   knn15_kept       share of each point's 15 nearest neighbours in feature
//                    space that are also among its 15 nearest in the layout
//   knn15_random     the same for a random layout of the points: the floor

#include "analysis/layout/GalaxyUmap.h"
#include "analysis/layout/VantagePointTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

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
std::vector<float> libraryLikeRows (size_t n, unsigned seed)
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

    std::vector<float> rows;
    rows.reserve (n * 58);
    std::uniform_int_distribution<size_t> pickGroup (0, numGroups - 1);
    for (size_t i = 0; i < n; ++i)
    {
        const auto g = pickGroup (random);
        std::normal_distribution<float> noise (0.0f, spreads[g]);
        std::vector<float> values (58);
        for (size_t d = 0; d < 58; ++d)
            values[d] = (d >= 26 && d <= 33) ? centres[g][d] : std::clamp (centres[g][d] + noise (random), 0.0f, 1.0f);

        corvane::LayoutVector key, row;
        prepareLayoutVector (values, key, row);
        rows.insert (rows.end(), row.begin(), row.end());
    }
    return rows;
}

NeighbourLists bruteForceNeighbours (const std::vector<float>& rows, size_t n, size_t k, int threads)
{
    NeighbourLists lists { n, k, std::vector<std::uint32_t> (n * k), std::vector<double> (n * k) };
    std::atomic<size_t> next { 0 };
    auto work = [&] {
        std::vector<std::pair<double, std::uint32_t>> all (n);
        for (size_t i; (i = next++) < n;)
        {
            for (size_t j = 0; j < n; ++j)
                all[j] = { j == i ? 1.0e300 : corvane::layout::manhattanDistance (&rows[i * 58], &rows[j * 58], 58), (std::uint32_t) j };
            std::partial_sort (all.begin(), all.begin() + (std::ptrdiff_t) k, all.end());
            for (size_t r = 0; r < k; ++r)
            {
                lists.indices[i * k + r] = all[r].second;
                lists.distances[i * k + r] = all[r].first;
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

double neighbourPreservation (const NeighbourLists& featureNeighbours, const std::vector<float>& layout)
{
    const size_t n = featureNeighbours.numPoints, k = featureNeighbours.k;
    double kept = 0.0;
    std::vector<std::pair<float, std::uint32_t>> all (n);
    for (size_t i = 0; i < n; ++i)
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
    return kept / (double) n;
}

void FullGalaxyLayout (benchmark::State& state)
{
    const auto n = (size_t) state.range (0);
    const auto rows = libraryLikeRows (n, 2026);
    const auto options = corvane::galaxyUmapOptions (GalaxyLayoutConfig {}, n);
    const auto k = (size_t) options.numNeighbors;

    double seconds = 0.0, searchSeconds = 0.0, epochSeconds = 0.0;
    NeighbourLists neighbours;
    std::vector<float> embedding;

    for (auto _ : state)
    {
        const auto start = Clock::now();
        const VantagePointTree tree (rows.data(), n, 58);
        neighbours = corvane::layout::findAllNearestNeighbours (tree, k, options.numThreads);
        searchSeconds = secondsSince (start);

        corvane::layout::UmapRun run (neighbours, options);
        const auto epochsStart = Clock::now();
        run.runUntil (run.getNumEpochs());
        epochSeconds = secondsSince (epochsStart);
        seconds = secondsSince (start);
        embedding = run.getEmbedding();
        benchmark::DoNotOptimize (embedding.data());
    }

    const auto bruteStart = Clock::now();
    const auto bruteForce = bruteForceNeighbours (rows, n, k, options.numThreads);
    const double bruteSeconds = secondsSince (bruteStart);
    if (bruteForce.indices != neighbours.indices)
        state.SkipWithError ("tree neighbours differ from brute force");

    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> randomLayout (2 * n);
    for (auto& v : randomLayout)
        v = unit (random);

    state.counters["threads"] = options.numThreads;
    state.counters["seconds"] = seconds;
    state.counters["search_share"] = searchSeconds / seconds;
    state.counters["epochs_share"] = epochSeconds / seconds;
    state.counters["search_speedup"] = bruteSeconds / searchSeconds;
    state.counters["knn15_kept"] = neighbourPreservation (neighbours, embedding);
    state.counters["knn15_random"] = neighbourPreservation (neighbours, randomLayout);
}
} // namespace

BENCHMARK (FullGalaxyLayout)->Arg (2000)->Arg (10000)->Iterations (1)->Unit (benchmark::kSecond)->UseRealTime();

BENCHMARK_MAIN();
