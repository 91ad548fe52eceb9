// snapPointsToGrid on n uniform random positions (n = 10^5 and 10^6).
//
// GridSnap/<n> reports:
//   snap_ms        one snapPointsToGrid call
//   home_loop_ms   a bare loop over the same positions that only computes
//                  each one's home cell (trunc (d * x), clamped) and sums
//                  the cell indices, measured in the same run
//   ratio          snap_ms / home_loop_ms: the cost of sorting by distance
//                  and searching for free cells over the unavoidable pass
//   displaced      share of points that did not keep their home cell
//
// GridSnapOneSpot/<n> snaps n points that all lie on one spot, the worst case
// for the search for free cells (every point but the first is displaced).

#include "analysis/layout/GridSnap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
std::vector<GridSnapPosition> randomPositions (size_t count)
{
    std::mt19937 random (42);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::vector<GridSnapPosition> positions (count);
    for (auto& p : positions)
        p = { value (random), value (random) };
    return positions;
}

std::int32_t clampedCell (float v, std::int32_t d)
{
    const auto scaled = std::trunc ((double) d * (double) v);
    return (std::int32_t) std::clamp (scaled, 0.0, (double) (d - 1));
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void GridSnap (benchmark::State& state)
{
    const auto n = (size_t) state.range (0);
    const auto positions = randomPositions (n);
    const auto d = gridSnapSize (n);

    double snapMs = 0.0, loopMs = 0.0;
    size_t displaced = 0;
    for (auto _ : state)
    {
        const auto loopStart = std::chrono::steady_clock::now();
        std::int64_t cellSum = 0;
        for (const auto p : positions)
            cellSum += (std::int64_t) clampedCell (p.y, d) * d + clampedCell (p.x, d);
        benchmark::DoNotOptimize (cellSum);
        loopMs += millisecondsSince (loopStart);

        const auto snapStart = std::chrono::steady_clock::now();
        auto result = snapPointsToGrid (positions);
        benchmark::DoNotOptimize (result.positions.data());
        const auto elapsed = millisecondsSince (snapStart);
        snapMs += elapsed;
        state.SetIterationTime (elapsed / 1000.0);

        displaced = 0;
        for (size_t i = 0; i < n; ++i)
            if (clampedCell (positions[i].x, d) != clampedCell (result.positions[i].x, d)
                || clampedCell (positions[i].y, d) != clampedCell (result.positions[i].y, d))
                ++displaced;
    }

    const auto iterations = (double) state.iterations();
    state.counters["snap_ms"] = snapMs / iterations;
    state.counters["home_loop_ms"] = loopMs / iterations;
    state.counters["ratio"] = snapMs / std::max (loopMs, 1.0e-9);
    state.counters["displaced"] = (double) displaced / (double) n;
}
void GridSnapOneSpot (benchmark::State& state)
{
    const std::vector<GridSnapPosition> positions ((size_t) state.range (0), GridSnapPosition { 0.3f, 0.7f });
    for (auto _ : state)
    {
        auto result = snapPointsToGrid (positions);
        benchmark::DoNotOptimize (result.positions.data());
    }
}
} // namespace

BENCHMARK (GridSnapOneSpot)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (GridSnap)->Arg (100000)->Arg (1000000)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
