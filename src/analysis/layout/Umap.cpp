/*
 * Turns nearest-neighbour lists into a low-dimensional layout by building a weighted graph and
 * then moving points along its edges. Construction does the one-time work: it builds the graph,
 * fits the curve, drops weak edges, sets the sampling schedule and draws the random start.
 * runUntil() then steps through epochs, and each epoch reads and advances the per-edge schedule
 * and updates the shared embedding in place. Later edges therefore see the moves of earlier ones,
 * so edge order and the order of random draws are both part of the result.
 */
#include "analysis/layout/Umap.h"

#include "analysis/layout/SplitMix64.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace corvane::layout
{
namespace detail
{
    constexpr float gradientClip = 4.0f;

    inline float clipGradient (float value) noexcept
    {
        return std::clamp (value, -gradientClip, gradientClip);
    }

    inline float squaredDistance (const float* a, const float* b, int dims) noexcept
    {
        float sum = 0.0f;
        for (int d = 0; d < dims; ++d)
        {
            const float diff = a[d] - b[d];
            sum += diff * diff;
        }
        return sum;
    }

    // The size check comes first because with fewer than two points the clamp's upper limit would
    // fall below its lower one, which std::clamp does not allow. With 10 points and 15 requested
    // neighbours, k becomes 9.
    NeighbourLists searchNeighbours (const VantagePointTree& tree, const UmapOptions& options)
    {
        if (tree.getNumPoints() < 2)
            throw std::invalid_argument ("UMAP needs at least two points");
        const auto k = (std::size_t) std::clamp<long long> (options.numNeighbors, 1, (long long) tree.getNumPoints() - 1);
        return findAllNearestNeighbours (tree, k, std::max (1, options.numThreads));
    }
} // namespace detail

int defaultUmapEpochs (std::size_t numPoints) noexcept
{
    if (numPoints <= 10000)
        return 500;
    // The two branches meet at the threshold: 10,001 points give 300 + 200 = 500 epochs, and
    // 100,000 give 30 + 200 = 230.
    return (int) std::ceil (3000000.0 / (double) numPoints) + 200;
}

UmapRun::UmapRun (const VantagePointTree& tree, const UmapOptions& opts)
    : UmapRun (detail::searchNeighbours (tree, opts), opts)
{
}

UmapRun::UmapRun (NeighbourLists neighbours, const UmapOptions& opts)
    : options (opts), numPoints (neighbours.numPoints), negativeRandom (opts.optimisationSeed)
{
    if (numPoints < 2 || neighbours.k < 1)
        throw std::invalid_argument ("UMAP needs at least two points and one neighbour each");
    if (options.numDims < 1)
        throw std::invalid_argument ("UMAP needs at least one output dimension");

    // The epoch count must be settled before the edges are filtered, because the weight threshold
    // depends on it.
    numEpochs = options.numEpochs > 0 ? options.numEpochs : defaultUmapEpochs (numPoints);
    curve = fitUmapCurve (options.spread, options.minDist);

    auto graph = buildFuzzySimplicialSet (neighbours, options.localConnectivity, options.bandwidth, options.mixRatio);
    // The graph now carries all that is needed, so the lists are freed before the schedule arrays
    // are allocated.
    neighbours = {};

    // Edges too weak to be sampled even once over the whole run are dropped;
    // the rest are visited every max / weight epochs. The graph's arrays are
    // compacted in place and kept as the run's tails and periods.
    const double maxWeight = graph.weights.empty() ? 0.0 : *std::max_element (graph.weights.begin(), graph.weights.end());
    // With a maximum weight of 1 and 500 epochs the threshold is 0.002; an edge below it would
    // have a period longer than the run.
    const double minWeight = maxWeight / (double) numEpochs;

    firstEdgeOfHead.assign (numPoints + 1, 0);
    std::size_t kept = 0;
    for (std::size_t e = 0; e < graph.weights.size(); ++e)
    {
        const double weight = graph.weights[e];
        if (weight < minWeight)
            continue;
        // Counts are stored one place to the right, so the running sum below turns them into start
        // offsets: counts 2, 0, 3 become 0, 2, 2, 5. These ranges fit the edges only because the
        // graph is ordered by head and the compaction keeps that order.
        ++firstEdgeOfHead[(std::size_t) graph.heads[e] + 1];
        graph.tails[kept] = graph.tails[e];
        // The slot now holds a period, not a weight: a quarter of the maximum weight gives 4
        // epochs. Since kept never passes e, no unread entry is overwritten.
        graph.weights[kept] = maxWeight / weight;
        ++kept;
    }
    for (std::size_t h = 0; h < numPoints; ++h)
        firstEdgeOfHead[h + 1] += firstEdgeOfHead[h];
    graph.heads = {};
    graph.tails.resize (kept);
    graph.weights.resize (kept);
    tails = std::move (graph.tails);
    epochsPerSample = std::move (graph.weights);

    // The first visit falls one full period into the run. No period is below 1, so epoch 0 moves
    // nothing.
    nextSample = epochsPerSample;
    nextNegativeSample.resize (epochsPerSample.size());
    for (std::size_t e = 0; e < epochsPerSample.size(); ++e)
        nextNegativeSample[e] = epochsPerSample[e] / options.negativeSampleRate;

    // The start has its own generator, so changing the optimisation seed leaves the initial
    // coordinates as they were.
    SplitMix64 initialRandom (options.initialisationSeed);
    embedding.assign (numPoints * (std::size_t) options.numDims, 0.0f);
    const double scale = options.initialisationScale;
    for (auto& coordinate : embedding)
        coordinate = (float) (-scale + 2.0 * scale * initialRandom.nextUnit());
}

void UmapRun::runUntil (int until)
{
    // A target at or below the current epoch leaves the loop without doing anything.
    until = std::min (until, numEpochs);
    while (epoch < until)
    {
        runEpoch();
        ++epoch;
    }
}

void UmapRun::runEpoch()
{
    const int dims = options.numDims;
    const auto a = (float) curve.a;
    const auto b = (float) curve.b;
    const auto gamma = (float) options.repulsionStrength;
    // The rate is fixed for the whole epoch. With 500 epochs it starts at the full learningRate,
    // and the last epoch, 499, still uses 0.002 of it.
    const auto alpha = (float) (options.learningRate * (1.0 - (double) epoch / (double) numEpochs));
    const auto n = (double) epoch;

    for (std::uint32_t head = 0; head < (std::uint32_t) numPoints; ++head)
    {
        float* current = embedding.data() + (std::size_t) head * (std::size_t) dims;
        for (auto e = firstEdgeOfHead[head]; e < firstEdgeOfHead[head + 1]; ++e)
        {
            if (nextSample[e] > n)
                continue;

            float* other = embedding.data() + (std::size_t) tails[e] * (std::size_t) dims;

            // Attraction along the edge, applied to both ends.
            const float d2 = detail::squaredDistance (current, other, dims);
            float attract = 0.0f;
            // Coincident ends have no direction to move in, and the division by d2 below would
            // fail, so attract stays 0.
            if (d2 > 0.0f)
            {
                // powB / d2 is d2^(b - 1), which saves a second pow. With a = b = 1 and d2 = 4,
                // attract is -2 / 5 = -0.4. For ends at 2 and 0 on one axis, the gradient is -0.8,
                // so at rate 1 they move to 1.2 and 0.8.
                const float powB = std::pow (d2, b);
                attract = (-2.0f * a * b * (powB / d2)) / (a * powB + 1.0f);
            }
            for (int d = 0; d < dims; ++d)
            {
                const float gradient = detail::clipGradient (attract * (current[d] - other[d]));
                current[d] += gradient * alpha;
                other[d] -= gradient * alpha;
            }
            // Adding the period to the due time, not to the current epoch, carries the fraction
            // over: a period of 1.5 is due at 1.5, 3 and 4.5, and so visited at epochs 2, 3 and 5.
            nextSample[e] += epochsPerSample[e];

            // Repulsion from randomly drawn points, applied to the head only.
            const double epochsPerNegativeSample = epochsPerSample[e] / options.negativeSampleRate;
            // The count is what has fallen due since the last visit. With period 1 and rate 5 the
            // spacing is 0.2, so epoch 1 draws (1 - 0.2) / 0.2 = 4 points and later epochs about
            // 5.
            const auto negativeSamples = (int) ((n - nextNegativeSample[e]) / epochsPerNegativeSample);
            for (int p = 0; p < negativeSamples; ++p)
            {
                const auto k = (std::uint32_t) (negativeRandom.next() % numPoints);
                // A skipped draw is not replaced, but it still advances the generator and counts
                // towards the schedule.
                if (k == head)
                    continue;
                const float* sample = embedding.data() + (std::size_t) k * (std::size_t) dims;
                const float s2 = detail::squaredDistance (current, sample, dims);
                if (s2 <= 0.0f)
                    continue;   // no direction to push in
                // The 0.001 keeps the factor finite for points that almost coincide. The factor is
                // positive, so the head moves away from the sample.
                const float repel = (2.0f * gamma * b) / ((0.001f + s2) * (a * std::pow (s2, b) + 1.0f));
                for (int d = 0; d < dims; ++d)
                    current[d] += detail::clipGradient (repel * (current[d] - sample[d])) * alpha;
            }
            // Advancing by the whole number of draws leaves the truncated fraction for the next
            // visit.
            nextNegativeSample[e] += negativeSamples * epochsPerNegativeSample;
        }
    }
}
} // namespace corvane::layout
