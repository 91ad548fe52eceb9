/*
 * Checks the layout from its parts up: the fitted curve, the smoothed distances, the joined graph,
 * the number of epochs and whole runs. Random rows pass through a vantage-point tree, directly or
 * as neighbour lists, into the graph functions and the runs. The graph tests work out the expected
 * weights again from their formulas. Embeddings are compared for exact equality, so a run has to
 * repeat itself bit for bit, also on two threads.
 */
#include "analysis/layout/FuzzySimplicialSet.h"
#include "analysis/layout/Umap.h"
#include "analysis/layout/UmapCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace corvane::layout;

namespace
{
// Sums the squared gaps between 1 / (1 + a x^(2b)) and the target curve at 300 even steps from 0
// to 3 * spread, both ends included. The target is 1 below minDist and decays from there: with
// spread 1 and minDist 0.1, x = 1.1 gives exp(-1), about 0.368.
double curveCost (double spread, double minDist, double a, double b)
{
    double sum = 0.0;
    for (int i = 0; i < 300; ++i)
    {
        const double x = 3.0 * spread * i / 299.0;
        const double target = x < minDist ? 1.0 : std::exp (-(x - minDist) / spread);
        const double f = 1.0 / (1.0 + a * std::pow (x, 2.0 * b));
        sum += (f - target) * (f - target);
    }
    return sum;
}

// k must be below n, or the search throws. The rows and the tree end with this call; the returned
// lists hold their own indices and distances.
NeighbourLists randomNeighbourLists (size_t n, size_t dims, size_t k, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::vector<float> rows (n * dims);
    for (auto& v : rows)
        v = value (random);
    const VantagePointTree tree (rows.data(), n, dims);
    return findAllNearestNeighbours (tree, k, 1);
}
} // namespace

TEST (UmapCurve, FitsTheWellKnownParametersForMinDistPointOne)
{
    const auto curve = fitUmapCurve (1.0, 0.1);
    EXPECT_NEAR (1.577, curve.a, 0.002);
    EXPECT_NEAR (0.8951, curve.b, 0.001);
}

TEST (UmapCurve, IsALeastSquaresMinimumForOtherSettings)
{
    for (const auto& [spread, minDist] : std::vector<std::pair<double, double>> { { 1.0, 0.3 }, { 1.0, 0.001 }, { 2.0, 0.5 } })
    {
        SCOPED_TRACE (minDist);
        const auto curve = fitUmapCurve (spread, minDist);
        const double best = curveCost (spread, minDist, curve.a, curve.b);
        // Moving either parameter by one percent must raise the cost. This shows a minimum along
        // each axis near the fit, not over the whole plane.
        for (const double factor : { 0.99, 1.01 })
        {
            EXPECT_LT (best, curveCost (spread, minDist, curve.a * factor, curve.b));
            EXPECT_LT (best, curveCost (spread, minDist, curve.a, curve.b * factor));
        }
    }
}

TEST (FuzzySimplicialSet, ScalesEachNeighbourhoodToTheTargetMembershipSum)
{
    const size_t k = 15;
    const auto lists = randomNeighbourLists (200, 5, k, 11);
    const auto smooth = smoothNeighbourDistances (lists, 1.0, 1.0);

    for (size_t i = 0; i < lists.numPoints; ++i)
    {
        // The lists start with the nearest neighbour, so its membership is exp(0) = 1 and the
        // other 14 must add up to 3.
        EXPECT_EQ (lists.distances[i * k], smooth.rho[i]);
        double sum = 0.0;
        for (size_t j = 0; j < k; ++j)
            sum += std::exp (-std::max (0.0, lists.distances[i * k + j] - smooth.rho[i]) / smooth.sigma[i]);
        // The target is log2(k + 1): for k 15 that is log2(16) = 4.
        EXPECT_NEAR (std::log2 (16.0), sum, 1.0e-4) << "point " << i;
    }
}

TEST (FuzzySimplicialSet, JoinsBothDirectionsByFuzzyUnion)
{
    const size_t k = 4;
    const auto lists = randomNeighbourLists (60, 3, k, 12);
    const auto smooth = smoothNeighbourDistances (lists, 1.0, 1.0);

    // Keyed by the ordered pair (point, neighbour), since i can list j without j listing i.
    std::map<std::pair<size_t, size_t>, double> directed;
    for (size_t i = 0; i < lists.numPoints; ++i)
        for (size_t j = 0; j < k; ++j)
            directed[{ i, lists.indices[i * k + j] }] = std::exp (-std::max (0.0, lists.distances[i * k + j] - smooth.rho[i]) / smooth.sigma[i]);

    const auto graph = buildFuzzySimplicialSet (lists, 1.0, 1.0, 1.0);
    std::map<std::pair<size_t, size_t>, double> joined;
    // A repeated edge would overwrite its entry here but still count in graph.weights, so the size
    // check at the end would show it.
    for (size_t e = 0; e < graph.weights.size(); ++e)
        joined[{ graph.heads[e], graph.tails[e] }] = graph.weights[e];

    size_t expectedEdges = 0;
    for (const auto& [pair, w] : directed)
    {
        const auto reverse = directed.find ({ pair.second, pair.first });
        const double wr = reverse == directed.end() ? 0.0 : reverse->second;
        const std::pair<size_t, size_t> back { pair.second, pair.first };
        ASSERT_TRUE (joined.count (pair) && joined.count (back));
        // Weights 0.5 and 0.4 join to 0.5 + 0.4 - 0.2 = 0.7. Without a reverse edge wr is 0 and w
        // stays as it is.
        EXPECT_NEAR (w + wr - w * wr, joined[pair], 1.0e-12);
        EXPECT_EQ (joined[pair], joined[back]);
        // A one-way pair is met once and adds two edges. A mutual pair is met from both sides and
        // adds one each time, so either way a joined pair counts two.
        expectedEdges += reverse == directed.end() ? 2u : 1u;
    }
    EXPECT_EQ (expectedEdges, graph.weights.size());
}

TEST (Umap, ChoosesFewerEpochsOnlyAboveTenThousandPoints)
{
    EXPECT_EQ (500, defaultUmapEpochs (50));
    EXPECT_EQ (500, defaultUmapEpochs (10000));
    // The expected values fit 200 + 300 * 10000 / n: 20000 points give 350, and 10001 give 499.97,
    // which must round to 500 and not be cut to 499.
    EXPECT_EQ (500, defaultUmapEpochs (10001));
    EXPECT_EQ (350, defaultUmapEpochs (20000));
    EXPECT_EQ (230, defaultUmapEpochs (100000));
}

TEST (Umap, SameDataAndSeedsGiveTheSameEmbeddingWhetherRunInStepsOrAtOnce)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::vector<float> rows (120 * 6);
    for (auto& v : rows)
        v = value (random);
    const VantagePointTree tree (rows.data(), 120, 6);

    UmapOptions options;
    options.numEpochs = 50;
    options.numThreads = 2;
    UmapRun stepped (tree, options);
    // Stops at 7, 14 and so on up to 49. The call with 1000 then has one epoch left and must end
    // at numEpochs.
    for (int target = 7; target < 50; target += 7)
        stepped.runUntil (target);
    stepped.runUntil (1000);
    EXPECT_EQ (50, stepped.getEpochsCompleted());

    UmapRun once (tree, options);
    EXPECT_EQ (0, once.getEpochsCompleted());
    once.runUntil (50);
    EXPECT_EQ (stepped.getEmbedding(), once.getEmbedding());

    // The last check needs a seed other than the default that the first two runs used.
    options.initialisationSeed = 43;
    UmapRun otherSeed (tree, options);
    otherSeed.runUntil (50);
    EXPECT_NE (once.getEmbedding(), otherSeed.getEmbedding());
}

TEST (Umap, StartsUniformlyWithinTheInitialisationScale)
{
    const auto lists = randomNeighbourLists (500, 3, 5, 4);
    UmapRun run (lists, UmapOptions {});
    const auto& start = run.getEmbedding();
    // 500 points with two coordinates each, read before any epoch has run.
    ASSERT_EQ (1000u, start.size());
    float low = start[0], high = start[0];
    double mean = 0.0;
    for (auto v : start)
    {
        low = std::min (low, v);
        high = std::max (high, v);
        mean += v;
    }
    EXPECT_GE (low, -10.0f);
    EXPECT_LE (high, 10.0f);
    EXPECT_LT (low, -9.0f);
    EXPECT_GT (high, 9.0f);
    // Uniform values from -10 to 10 have a standard deviation of 5.77, so the mean of 1000 has one
    // of about 0.18, and 0.6 leaves more than three of those.
    EXPECT_NEAR (0.0, mean / 1000.0, 0.6);
}
