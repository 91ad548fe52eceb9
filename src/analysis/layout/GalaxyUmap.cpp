/*
 * Computes a complete layout by embedding distinct prepared vectors with UMAP and handing each
 * group's position to its members. runGalaxyUmap groups the entries, orders the groups into matrix
 * rows, finds neighbours, steps the optimisation along planGalaxyEpochs, and scales the embedding
 * to the unit square. prepareLayoutVector is shared with the interpolation, so both compare
 * vectors in the same form. Positions are stored by row, and reaching one from an entry takes two
 * lookups, groupOfEntry and then rowOfGroup. Nothing partial is returned: cancellation, a
 * non-finite value or a std::exception from the run gives an empty list.
 */
#include "analysis/layout/GalaxyUmap.h"

#include "analysis/layout/Umap.h"
#include "analysis/layout/VantagePointTree.h"
#include "platform/UsableCpus.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <numeric>

namespace corvane
{
namespace detail
{
    constexpr int drumsFlagIndex = 30;
    // Two vectors whose flags are 0 and 1 end up 25 apart in this dimension alone.
    constexpr float drumsFlagWeight = 25.0f;
    constexpr std::uint64_t optimisationSeed = 1234567890;

    void log (const juce::String& line) { juce::Logger::writeToLog (line); }

    inline std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof bits);
        return bits;
    }
} // namespace detail

bool LayoutVectorBitsLess::operator() (const LayoutVector& a, const LayoutVector& b) const noexcept
{
    for (int i = 0; i < galaxyVectorSize; ++i)
    {
        // Compared as unsigned integers, so the order is not numeric: negative values sort after
        // positive ones. That suffices for a map key, which needs only a consistent strict order.
        const auto x = detail::bitsOf (a[(size_t) i]), y = detail::bitsOf (b[(size_t) i]);
        if (x != y)
            return x < y;
    }
    return false;
}

GalaxyEpochPlan planGalaxyEpochs (int totalEpochs)
{
    GalaxyEpochPlan plan;
    // Integer division gives 0 below 20 epochs, and a step of 0 would keep the loop below from
    // ending. 500 epochs give step 25 and 20 targets; 510 also give step 25, with targets up to
    // 500 and a catch-up of 10.
    plan.step = std::max (1, totalEpochs / 20);
    for (int target = plan.step; target <= totalEpochs; target += plan.step)
        plan.stepTargets.push_back (target);
    const int reached = plan.stepTargets.empty() ? 0 : plan.stepTargets.back();
    plan.needsCatchUp = reached < totalEpochs;
    return plan;
}

int galaxyNeighbourSearchThreads() noexcept
{
    return std::max (1, corvane::platform::usableCpuCount() / 2);
}

layout::UmapOptions galaxyUmapOptions (const GalaxyLayoutConfig& config, size_t uniqueCount)
{
    layout::UmapOptions options;
    options.numDims = 2;
    // A point has at most uniqueCount - 1 others as neighbours, so 10 distinct vectors lower the
    // default 15 to 9. The subtraction is done in signed 64 bits so that a count of 0 gives -1,
    // which the lower bound raises to 1.
    options.numNeighbors = (int) std::max<juce::int64> (1, std::min<juce::int64> ((juce::int64) uniqueCount - 1, config.numNeighbors));
    options.minDist = (double) config.minDist;
    options.spread = 1.0;
    options.localConnectivity = 1.0;
    options.bandwidth = 1.0;
    options.mixRatio = 1.0;
    options.repulsionStrength = 1.0;
    options.learningRate = 1.0;
    options.negativeSampleRate = 5.0;
    options.numEpochs = 0;   // the library's default for the point count
    options.initialisationScale = 10.0;
    options.initialisationSeed = (std::uint64_t) (juce::int64) config.seed;
    // Fixed, so config.seed varies the start of the embedding but not this second seed.
    options.optimisationSeed = detail::optimisationSeed;
    options.numThreads = galaxyNeighbourSearchThreads();
    return options;
}
} // namespace corvane

bool prepareLayoutVector (const std::vector<float>& values, corvane::LayoutVector& key, corvane::LayoutVector& row)
{
    corvane::LayoutVector prepared {};
    const auto used = std::min (values.size(), (size_t) corvane::galaxyVectorSize);
    for (size_t i = 0; i < used; ++i)
        prepared[i] = values[i] * (i == (size_t) corvane::detail::drumsFlagIndex ? corvane::detail::drumsFlagWeight : 1.0f);

    // Checked after the weighting, so a flag value that overflows when multiplied by 25 is
    // rejected as well. Values beyond the first 58 are not looked at.
    for (auto& value : prepared)
    {
        if (! std::isfinite (value))
            return false;
        // The comparison is true for both zeros, and the assignment drops the sign. Otherwise two
        // numerically equal vectors could differ in bits and form separate groups.
        if (value == 0.0f)
            value = 0.0f;   // -0 becomes +0
    }

    // Written only on success; after a false return key and row are as the caller left them.
    key = prepared;
    row = prepared;
    return true;
}

std::vector<GalaxyPlacement> runGalaxyUmap (const GalaxyLayoutConfig& config,
                                            const std::vector<GalaxyVectorEntry>& entries,
                                            std::function<void (int, int)> onProgressArgument,
                                            std::function<bool()> shouldCancelArgument)
{
    using corvane::detail::log;

    // Held as locals, so they are released on every return.
    auto onProgress = std::move (onProgressArgument);
    auto shouldCancel = std::move (shouldCancelArgument);
    // A moved-from std::function is in an unspecified state and could still hold its captures, so
    // both parameters are emptied explicitly.
    onProgressArgument = nullptr;
    shouldCancelArgument = nullptr;

    if (entries.empty())
        return {};

    // Group the entries by their prepared vector.
    std::vector<LayoutVectorGroup> groups;
    std::vector<size_t> groupOfEntry (entries.size());
    std::map<corvane::LayoutVector, size_t, corvane::LayoutVectorBitsLess> groupByVector;

    for (size_t e = 0; e < entries.size(); ++e)
    {
        const auto& entry = entries[e];
        corvane::LayoutVector key, row;
        if (! prepareLayoutVector (entry.values, key, row))
        {
            log ("[Galaxy] non-finite vector for file " + juce::String (entry.fileId) + " - aborting full layout");
            return {};
        }

        // Groups are numbered in first-seen order; the size passed here is the index that the
        // push_back below fills.
        auto [position, isNew] = groupByVector.try_emplace (key, groups.size());
        if (isNew)
        {
            groups.push_back ({ entry.fileId, 1, row });
        }
        else
        {
            auto& group = groups[position->second];
            ++group.memberCount;
            group.lowestFileId = std::min (group.lowestFileId, entry.fileId);
        }
        groupOfEntry[e] = position->second;
    }
    // From here on groupOfEntry is enough, so the map's copies of the vectors are released before
    // the costly part.
    groupByVector.clear();

    const auto n = (juce::int64) entries.size();
    const auto u = (juce::int64) groups.size();
    // In a group of numNeighbors + 1 files, each member has enough identical twins to fill its
    // whole neighbour list if they were not merged. The figure serves the log line only.
    const juce::int64 crowdedSize = (juce::int64) config.numNeighbors + 1;
    juce::int64 largest = 0, inCrowdedGroups = 0;
    for (const auto& group : groups)
    {
        largest = std::max<juce::int64> (largest, group.memberCount);
        if (group.memberCount >= crowdedSize)
            inCrowdedGroups += group.memberCount;
    }
    const juce::int64 crowdedPercent = n < 1 ? 0 : inCrowdedGroups * 100 / n;
    log ("[Galaxy] UMAP starting: " + juce::String (n) + " points, " + juce::String (u) + " unique, largest group="
         + juce::String (largest) + ", " + juce::String (crowdedPercent) + "% in groups>=" + juce::String (crowdedSize)
         + ", " + juce::String (corvane::galaxyVectorSize) + " dims");

    // Matrix rows in ascending order of the groups' lowest file ids.
    std::vector<size_t> rowOrder (groups.size());
    std::iota (rowOrder.begin(), rowOrder.end(), size_t { 0 });
    std::sort (rowOrder.begin(), rowOrder.end(),
               [&] (size_t a, size_t b) { return groups[a].lowestFileId < groups[b].lowestFileId; });
    // The inverse of rowOrder. Groups with lowest ids 9, 4 and 7 give rowOrder 1, 2, 0 and
    // rowOfGroup 2, 0, 1.
    std::vector<size_t> rowOfGroup (groups.size());
    for (size_t r = 0; r < rowOrder.size(); ++r)
        rowOfGroup[rowOrder[r]] = r;

    // Holds x and y of each row side by side. The 0.5 is the final answer when there is just one
    // distinct vector, because the run below is then skipped.
    std::vector<float> normalised (2 * groups.size(), 0.5f);

    if (u > 1)
    {
        try
        {
            // The matrix and the index live only as long as the search: the
            // run needs just the neighbour lists, and the epochs are where a
            // large layout spends most of its time and memory.
            const auto options = corvane::galaxyUmapOptions (config, groups.size());
            // Declared outside the inner block so that the lists outlive the tree they were found
            // with.
            corvane::layout::NeighbourLists neighbours;
            {
                std::vector<float> matrix;
                matrix.reserve (groups.size() * corvane::galaxyVectorSize);
                for (auto g : rowOrder)
                    matrix.insert (matrix.end(), groups[g].values.begin(), groups[g].values.end());
                const corvane::layout::VantagePointTree tree (matrix.data(), groups.size(), corvane::galaxyVectorSize);
                matrix = {};
                neighbours = corvane::layout::findAllNearestNeighbours (tree, (size_t) options.numNeighbors,
                                                                         std::max (1, options.numThreads));
            }
            corvane::layout::UmapRun run (std::move (neighbours), options);

            const int totalEpochs = run.getNumEpochs();
            const auto plan = corvane::planGalaxyEpochs (totalEpochs);
            log ("[Galaxy] UMAP optimization: " + juce::String (totalEpochs) + " epochs, step=" + juce::String (plan.step)
                 + ", num_neighbors=" + juce::String (options.numNeighbors));

            for (const int target : plan.stepTargets)
            {
                // Polled before each step, so a request made during a step takes effect at the
                // next poll, and one made during the last step goes unnoticed. The emptiness test
                // comes first because calling an empty std::function throws.
                if (shouldCancel && shouldCancel())
                {
                    log ("[Galaxy] UMAP cancelled at epoch " + juce::String (run.getEpochsCompleted()) + "/"
                         + juce::String (totalEpochs));
                    return {};
                }
                // Targets are absolute epoch numbers, not increments.
                run.runUntil (target);
                if (onProgress)
                    onProgress (target, totalEpochs);
            }

            if (plan.needsCatchUp)
            {
                if (shouldCancel && shouldCancel())
                {
                    log ("[Galaxy] UMAP cancelled before catch-up run");
                    return {};
                }
                // The catch-up does not report progress: of 510 epochs, the last report says 500.
                run.runUntil (totalEpochs);
            }

            // Each axis scaled to [0, 1]; an axis on which every point sits
            // at the same place is only shifted, not stretched.
            const auto& embedding = run.getEmbedding();
            for (size_t axis = 0; axis < 2; ++axis)
            {
                // Starting from the first row rather than from 0 keeps the bounds right when every
                // coordinate lies on one side of zero.
                float low = embedding[axis], high = embedding[axis];
                for (size_t r = 0; r < groups.size(); ++r)
                {
                    low = std::min (low, embedding[2 * r + axis]);
                    high = std::max (high, embedding[2 * r + axis]);
                }
                float range = high - low;
                // Written as a negation so that a NaN range also becomes 1; the NaN coordinates
                // themselves pass through to the check below. With low -4 and high 6, a coordinate
                // of 1 becomes 0.5.
                if (! (range > 0.000001f))
                    range = 1.0f;
                for (size_t r = 0; r < groups.size(); ++r)
                    normalised[2 * r + axis] = (embedding[2 * r + axis] - low) / range;
            }

            // One bad coordinate discards the whole layout.
            for (const float coordinate : normalised)
            {
                if (! std::isfinite (coordinate))
                {
                    log ("[Galaxy] non-finite UMAP coordinate - aborting full layout");
                    return {};
                }
            }
        }
        catch (const std::exception& e)
        {
            // The callbacks run inside this try block too, so a std::exception thrown by one of
            // them ends here as a failed layout.
            log ("[Galaxy] UMAP failed: " + juce::String (e.what()));
            return {};
        }
    }

    std::vector<GalaxyPlacement> placements;
    placements.reserve (entries.size());
    for (size_t e = 0; e < entries.size(); ++e)
    {
        // Members of a group read the same two floats, so their positions match exactly.
        const auto row = rowOfGroup[groupOfEntry[e]];
        placements.push_back ({ entries[e].fileId, normalised[2 * row], normalised[2 * row + 1] });
    }

    log ("[Galaxy] UMAP complete: " + juce::String (n) + " points positioned (" + juce::String (u) + " unique)");
    return placements;
}
