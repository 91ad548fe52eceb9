/*
 * Runs the full layout on small generated inputs and checks what a caller can observe: the
 * returned placements, the progress calls and the log text. Two helper functions of the layout,
 * the one that prepares a vector and the one that plans the epochs, are also tested directly with
 * tables of cases. Placements are matched to entries by index, so the tests depend on the result
 * keeping the input order. Random inputs use fixed seeds, and tests that read messages open their
 * log capture before starting the run.
 */
#include "analysis/layout/GalaxyUmap.h"

#include "GalaxyTestData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

using corvane::test::clusteredGalaxyEntries;
using corvane::test::randomGalaxyEntries;
using corvane::test::ScopedLogCapture;

namespace
{
// Gives the bit pattern of a float, so that 0.0f and -0.0f, which compare equal as floats, can be
// told apart. The copy through memcpy avoids reading a float through an integer pointer, which is
// undefined behaviour.
std::uint32_t bits (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, 4);
    return b;
}

// Checks the range of each placement and then that the extremes are met exactly, so at least two
// distinct positions are needed. A NaN coordinate fails too, because comparisons with NaN are
// false. The ASSERT leaves only this helper; the calling test carries on.
void expectInUnitSquareSpanningBothAxes (const std::vector<GalaxyPlacement>& placements)
{
    // Each bound starts at the opposite end of its range, so an empty list fails the checks below
    // instead of passing unnoticed.
    float lowX = 1.0f, highX = 0.0f, lowY = 1.0f, highY = 0.0f;
    for (const auto& p : placements)
    {
        ASSERT_TRUE (p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f) << p.fileId << " at " << p.x << ", " << p.y;
        lowX = std::min (lowX, p.x);
        highX = std::max (highX, p.x);
        lowY = std::min (lowY, p.y);
        highY = std::max (highY, p.y);
    }
    EXPECT_EQ (0.0f, lowX);
    EXPECT_EQ (1.0f, highX);
    EXPECT_EQ (0.0f, lowY);
    EXPECT_EQ (1.0f, highY);
}
} // namespace

TEST (GalaxyUmap, PreparesVectorsToFiftyEightValuesWithTheDrumsFlagWeightedAndZeroSignsUnified)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Two values more than the 58 that are kept. Element 30 is then set to 1 while the others stay
    // 2, so an expected 25 can only come from the flag's own value times its weight.
    std::vector<float> longer (60, 2.0f);
    longer[30] = 1.0f;
    std::vector<float> negativeZero (58, 1.0f);
    negativeZero[5] = -0.0f;

    // For inputs with ok false, index and expected are placeholders that the loop does not read.
    struct Case { const char* name; std::vector<float> input; bool ok; int index; float expected; };
    const Case cases[] = {
        { "short is zero-padded", { 0.5f, 0.25f }, true, 57, 0.0f },
        { "short keeps its values", { 0.5f, 0.25f }, true, 1, 0.25f },
        { "long is cut, drums flag times 25", longer, true, 30, 25.0f },
        { "other elements unscaled", longer, true, 57, 2.0f },
        { "negative zero becomes positive zero", negativeZero, true, 5, 0.0f },
        { "NaN fails", { 1.0f, nan }, false, 0, 0.0f },
        { "infinity fails", std::vector<float> (58, inf), false, 0, 0.0f },
        { "empty is all zeros", {}, true, 30, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        corvane::LayoutVector key {}, row {};
        ASSERT_EQ (c.ok, prepareLayoutVector (c.input, key, row));
        if (! c.ok)
            continue;
        // Compared as bits because a float comparison would accept -0.0f where +0.0f is required.
        EXPECT_EQ (bits (c.expected), bits (key[(size_t) c.index]));
        EXPECT_EQ (0, std::memcmp (key.data(), row.data(), sizeof key));
    }
}

// The cases fit a step of epochs / 20 in whole numbers, but at least 1. For 219 epochs the step is
// 10 and 21 steps reach 210, which leaves 9 epochs to the catch-up; for 10 epochs the division
// gives 0, so the step is 1.
TEST (GalaxyUmap, StepsTheEpochsInTwentiethsWithACatchUpForTheRemainder)
{
    struct Case { int epochs, step, steps, last; bool catchUp; };
    const Case cases[] = {
        { 500, 25, 20, 500, false },
        { 210, 10, 21, 210, false },
        { 219, 10, 21, 210, true },
        { 10, 1, 10, 10, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.epochs);
        const auto plan = corvane::planGalaxyEpochs (c.epochs);
        EXPECT_EQ (c.step, plan.step);
        // An ASSERT, since front() and back() below are undefined on an empty vector.
        ASSERT_EQ ((size_t) c.steps, plan.stepTargets.size());
        EXPECT_EQ (c.step, plan.stepTargets.front());
        EXPECT_EQ (c.last, plan.stepTargets.back());
        EXPECT_EQ (c.catchUp, plan.needsCatchUp);
    }
}

TEST (GalaxyUmap, FiftyIdenticalVectorsAllLandInTheMiddleWithoutOptimising)
{
    ScopedLogCapture log;
    std::vector<GalaxyVectorEntry> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back ({ 100 + i, std::vector<float> (58, 0.5f) });

    int progressCalls = 0;
    const auto placements = runGalaxyUmap ({}, entries, [&] (int, int) { ++progressCalls; }, {});

    ASSERT_EQ (50u, placements.size());
    for (size_t i = 0; i < placements.size(); ++i)
    {
        EXPECT_EQ (entries[i].fileId, placements[i].fileId);
        EXPECT_EQ (0.5f, placements[i].x);
        EXPECT_EQ (0.5f, placements[i].y);
    }
    EXPECT_EQ (0, progressCalls);
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP starting: 50 points, 1 unique, largest group=50, 100% in groups>=16, 58 dims"));
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP complete: 50 points positioned (1 unique)"));
}

TEST (GalaxyUmap, ReportsTwentyProgressStepsAndFillsTheUnitSquare)
{
    ScopedLogCapture log;
    const auto entries = randomGalaxyEntries (60, 1);
    std::vector<std::pair<int, int>> progress;
    const auto placements = runGalaxyUmap ({}, entries, [&] (int done, int total) { progress.emplace_back (done, total); }, [] { return false; });

    ASSERT_EQ (entries.size(), placements.size());
    for (size_t i = 0; i < placements.size(); ++i)
        EXPECT_EQ (entries[i].fileId, placements[i].fileId);
    expectInUnitSquareSpanningBothAxes (placements);

    ASSERT_EQ (20u, progress.size());
    // Progress is reported after a step, as epochs done out of the total: the first call is (25,
    // 500) and the twentieth (500, 500).
    for (size_t i = 0; i < progress.size(); ++i)
        EXPECT_EQ (std::make_pair ((int) (i + 1) * 25, 500), progress[i]);
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP optimization: 500 epochs, step=25, num_neighbors=15"));

    // The second run passes empty callbacks, so this also shows that reporting progress and
    // polling for cancellation leave the positions unchanged.
    const auto again = runGalaxyUmap ({}, entries, {}, {});
    ASSERT_EQ (placements.size(), again.size());
    for (size_t i = 0; i < placements.size(); ++i)
        EXPECT_TRUE (placements[i].x == again[i].x && placements[i].y == again[i].y) << "run is not reproducible";
}

TEST (GalaxyUmap, FilesWithEqualPreparedVectorsShareOnePositionExactly)
{
    ScopedLogCapture log;
    auto entries = randomGalaxyEntries (52, 2);
    // 18 copies of file 3's vector, one with a negative zero where it has +0.
    entries[2].values[7] = 0.0f;
    for (int i = 0; i < 18; ++i)
    {
        GalaxyVectorEntry copy { 1000 + i, entries[2].values };
        // If the sign of zero were not unified, this copy would form a group of its own, and the
        // log would show 53 unique vectors and a largest group of 18.
        if (i == 0)
            copy.values[7] = -0.0f;
        entries.push_back (copy);
    }

    const auto placements = runGalaxyUmap ({}, entries, {}, {});
    ASSERT_EQ (70u, placements.size());
    // Index 52 is the first appended copy, the one with the negative zero; index 2 is the vector
    // they were copied from.
    for (size_t i = 52; i < placements.size(); ++i)
    {
        EXPECT_EQ (placements[2].x, placements[i].x);
        EXPECT_EQ (placements[2].y, placements[i].y);
    }
    // 19 members of one group out of 70 entries: 27 percent (truncated).
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP starting: 70 points, 52 unique, largest group=19, 27% in groups>=16, 58 dims"));
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP complete: 70 points positioned (52 unique)"));
}

TEST (GalaxyUmap, TwoDistinctVectorsUseOneNeighbourAndEndAtOppositeEndsOfTheAxes)
{
    ScopedLogCapture log;
    std::vector<GalaxyVectorEntry> entries;
    // Even indices get one vector and odd indices the other, so placements 0 and 1 below stand for
    // the two groups.
    for (int i = 0; i < 50; ++i)
        entries.push_back ({ i + 1, std::vector<float> (58, i % 2 == 0 ? 0.1f : 0.9f) });

    const auto placements = runGalaxyUmap ({}, entries, {}, {});
    ASSERT_EQ (50u, placements.size());
    EXPECT_TRUE (log.contains ("num_neighbors=1"));
    const auto& a = placements[0];
    const auto& b = placements[1];
    // Which group ends at 0 and which at 1 is left open, hence the absolute difference. It can be
    // exact because the layout is stretched to the ends of both axes.
    EXPECT_EQ (1.0f, std::abs (a.x - b.x));
    EXPECT_EQ (1.0f, std::abs (a.y - b.y));
}

TEST (GalaxyUmap, CancellationBetweenStepsNamesTheEpochsDoneAndReturnsNothing)
{
    ScopedLogCapture log;
    int progressCalls = 0;
    // Cancellation is requested once three steps have been reported. With 500 epochs a step is 25,
    // so the run must stop at 75, before a fourth progress call.
    const auto placements = runGalaxyUmap ({}, randomGalaxyEntries (60, 3),
                                           [&] (int, int) { ++progressCalls; },
                                           [&] { return progressCalls == 3; });
    EXPECT_TRUE (placements.empty());
    EXPECT_EQ (3, progressCalls);
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP cancelled at epoch 75/500"));
    EXPECT_FALSE (log.contains ("UMAP complete"));
}

TEST (GalaxyUmap, ANonFiniteVectorAbortsTheWholeLayout)
{
    ScopedLogCapture log;
    auto entries = randomGalaxyEntries (60, 4);
    // File ids start at 1, so index 40 is file 41 and index 45 is file 46. Only the first bad file
    // in input order may be named in the log.
    entries[40].values[12] = std::numeric_limits<float>::infinity();
    entries[45].values[12] = std::numeric_limits<float>::quiet_NaN();

    EXPECT_TRUE (runGalaxyUmap ({}, entries, {}, {}).empty());
    EXPECT_TRUE (log.contains ("[Galaxy] non-finite vector for file 41 - aborting full layout"));
    EXPECT_FALSE (log.contains ("file 46"));
    EXPECT_FALSE (log.contains ("UMAP starting"));
}

TEST (GalaxyUmap, ReleasesBothCallbacksBeforeReturningOnEveryPath)
{
    auto token = std::make_shared<int> (0);
    auto progress = [token] (int, int) {};
    auto cancel = [token] { return false; };

    // An empty input and one that is laid out in full, so both a return with nothing to do and a
    // completed run are covered.
    const std::vector<std::vector<GalaxyVectorEntry>> inputs = { {}, randomGalaxyEntries (60, 5) };
    for (const auto& entries : inputs)
    {
        // Argument copies live to the end of the full expression unless the
        // function lets go of them itself; read the count inside it.
        const auto countRightAfterReturn = (runGalaxyUmap ({}, entries, progress, cancel), token.use_count());
        EXPECT_EQ (3, countRightAfterReturn);   // ours and the two lambdas above
    }
}

TEST (GalaxyUmap, KeepsWellSeparatedClustersApartInTheLayout)
{
    // 10 clusters of 40 points, spread 0.03 around centres about 19 apart in
    // Manhattan distance (each cluster's own spread is about 1.4).
    const int numClusters = 10, perCluster = 40;
    const auto entries = clusteredGalaxyEntries (numClusters, perCluster, 0.03f, 6);
    const auto placements = runGalaxyUmap ({}, entries, {}, {});
    ASSERT_EQ (entries.size(), placements.size());

    // Relies on the generator writing clusters one after another: indices 0 to 39 are cluster 0,
    // index 40 starts cluster 1.
    auto clusterOf = [&] (size_t i) { return (int) i / perCluster; };

    // Every point's nearest point in the layout belongs to its own cluster.
    int sameCluster = 0;
    for (size_t i = 0; i < placements.size(); ++i)
    {
        size_t best = i;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t j = 0; j < placements.size(); ++j)
        {
            const float dx = placements[i].x - placements[j].x, dy = placements[i].y - placements[j].y;
            // The squared distance is enough, as it orders points the same way as the distance
            // itself.
            const float d = dx * dx + dy * dy;
            if (j != i && d < bestDistance)
            {
                bestDistance = d;
                best = j;
            }
        }
        sameCluster += clusterOf (best) == clusterOf (i) ? 1 : 0;
    }
    EXPECT_EQ ((int) placements.size(), sameCluster);

    // Separation: the closest pair of cluster centres is further apart than
    // the sum of the two clusters' largest radii.
    std::vector<float> cx (numClusters, 0.0f), cy (numClusters, 0.0f), radius (numClusters, 0.0f);
    for (size_t i = 0; i < placements.size(); ++i)
    {
        // Adding each coordinate already divided by 40 leaves the cluster's mean once the loop
        // ends. The radii need finished centres, which is why they are measured in a second pass.
        cx[(size_t) clusterOf (i)] += placements[i].x / perCluster;
        cy[(size_t) clusterOf (i)] += placements[i].y / perCluster;
    }
    for (size_t i = 0; i < placements.size(); ++i)
    {
        const auto c = (size_t) clusterOf (i);
        radius[c] = std::max (radius[c], std::hypot (placements[i].x - cx[c], placements[i].y - cy[c]));
    }
    float worstRatio = std::numeric_limits<float>::max();
    for (size_t a = 0; a < (size_t) numClusters; ++a)
        for (size_t b = a + 1; b < (size_t) numClusters; ++b)
            worstRatio = std::min (worstRatio, std::hypot (cx[a] - cx[b], cy[a] - cy[b]) / (radius[a] + radius[b]));
    // A ratio above 1 would already keep the two circles from touching. Above 2, the gap between
    // them is wider than both radii together: radii of 0.02 and 0.03 need centres more than 0.1
    // apart.
    EXPECT_GT (worstRatio, 2.0f);
}
