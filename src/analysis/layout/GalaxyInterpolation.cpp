/*
 * Positions new files relative to anchors that stay where they are. Anchors and then new entries
 * pass through prepareLayoutVector and collapse into groups keyed by the bits of the result; the
 * anchor map is used again to catch exact matches, and the remaining groups go to a scan or a
 * tree, both of which feed placeByNeighbours. Group, matrix row and entry are separate index
 * spaces, linked by groupOfRow and groupOfEntry. Both group lists must be complete before the
 * search starts, because it works on pointers into them. The result is all or nothing: a
 * non-finite vector or a std::exception during the search yields an empty list.
 */
#include "analysis/layout/GalaxyInterpolation.h"

#include "analysis/layout/BlockedRows.h"
#include "analysis/layout/GalaxyUmap.h"
#include "analysis/layout/NeighbourScan.h"
#include "analysis/layout/VantagePointTree.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <cstring>
#include <unordered_map>
#include <numeric>

namespace corvane::detail
{
namespace
{
    struct AnchorGroup
    {
        juce::int64 lowestFileId = 0;
        float x = 0.0f, y = 0.0f;
        LayoutVector values {};
    };

    // Built from a two-value brace list, so x and y must stay behind the other fields to keep
    // their 0.5 defaults. A group that no step positions ends up at that centre.
    struct NewGroup
    {
        juce::int64 lowestFileId = 0;
        LayoutVector values {};
        float x = 0.5f, y = 0.5f;
    };

    // Measuring a new vector against every anchor costs about as much as
    // building a tree over the anchors costs per level, so for a handful of
    // searches no tree is built (eight distances measured at once against one
    // measured alone at each of about log2 (anchors / 32) levels).
    bool shouldScanEveryAnchor (size_t numSearches, size_t numAnchors) noexcept
    {
        // The floor of 1 covers 64 anchors or fewer, where the logarithm is at most 1 or even
        // negative. With 32,000 anchors it is about 9.97, so up to 79 searches scan and 80 build
        // the tree.
        const double levels = std::max (1.0, std::log2 ((double) numAnchors / 32.0));
        return (double) numSearches <= 8.0 * levels;
    }

    // Groups are found by the bits of the prepared vector; only equality
    // counts, so a hash map does, and it is the bulk of placing one file.
    struct LayoutVectorBitsHash
    {
        size_t operator() (const LayoutVector& values) const noexcept
        {
            std::uint64_t hash = 0;
            for (const float value : values)
            {
                std::uint32_t bits;
                std::memcpy (&bits, &value, sizeof bits);
                hash = (hash ^ bits) * 0x9e3779b97f4a7c15ULL;
                // Multiplication carries information only towards higher bits; the shift folds the
                // high bits back down, so the low bits depend on them too.
                hash ^= hash >> 29;
            }
            return (size_t) hash;
        }
    };

    struct LayoutVectorBitsEqual
    {
        bool operator() (const LayoutVector& a, const LayoutVector& b) const noexcept
        {
            // Bitwise equality would keep -0 and +0 apart, so both sides must come from
            // prepareLayoutVector, which leaves only +0.
            return std::memcmp (a.data(), b.data(), sizeof (LayoutVector)) == 0;
        }
    };

    void logLine (const juce::String& line) { juce::Logger::writeToLog (line); }

    bool differs (float a, float b) noexcept { return std::isnan (a) || std::isnan (b) || a != b; }

    // Inverse-distance weights; a neighbour closer than 0.000001 outweighs
    // every other by far, so a file next to an anchor lands on it. Float
    // rounding is monotonic, so with anchors inside [0, 1] the mean is too.
    void placeByNeighbours (NewGroup& group, const std::vector<layout::Neighbour>& found,
                            const std::vector<AnchorGroup>& anchorGroups, const std::vector<size_t>& groupOfRow)
    {
        float sumW = 0.0f, sumX = 0.0f, sumY = 0.0f;
        for (const auto& neighbour : found)
        {
            const auto d = (float) neighbour.distance;
            // The cap also avoids a division by zero. For distances 1 and 3 to anchors at x = 0.2
            // and 0.6, the weights are 1 and 1/3, the sums 0.4 and 1.333, and the result is x =
            // 0.3.
            const float w = d > 0.000001f ? 1.0f / d : 1000000.0f;
            // The search reports matrix rows, which are sorted by file id, while anchorGroups is
            // in first-seen order; without groupOfRow the wrong anchor's position would be used.
            const auto& anchor = anchorGroups[groupOfRow[neighbour.index]];
            sumW += w;
            sumX += w * anchor.x;
            sumY += w * anchor.y;
        }

        // With no neighbours, as when k is 0, the group keeps its default position.
        if (sumW > 0.0f)
        {
            group.x = sumX / sumW;
            group.y = sumY / sumW;
        }
    }
} // namespace
} // namespace corvane::detail

std::vector<GalaxyPlacement> interpolateGalaxyPoints (const GalaxyLayoutConfig& config,
                                                      const std::vector<GalaxyAnchor>& anchors,
                                                      const std::vector<GalaxyVectorEntry>& newEntries)
{
    using namespace corvane::detail;
    using corvane::LayoutVector;
    using VectorMap = std::unordered_map<LayoutVector, size_t, LayoutVectorBitsHash, LayoutVectorBitsEqual>;

    if (anchors.empty() || newEntries.empty())
        return {};

    std::vector<AnchorGroup> anchorGroups;
    anchorGroups.reserve (anchors.size());
    VectorMap anchorByVector;
    anchorByVector.reserve (anchors.size());
    bool conflict = false;

    for (const auto& anchor : anchors)
    {
        LayoutVector key, row;
        if (! prepareLayoutVector (anchor.values, key, row))
        {
            logLine ("[Galaxy] non-finite anchor vector for file " + juce::String (anchor.fileId) + " - aborting interpolation");
            return {};
        }

        // The size is read before the push_back below, so the stored number is the index the new
        // group is about to get. For a known key the map is unchanged and position points at the
        // existing group.
        auto [position, isNew] = anchorByVector.try_emplace (key, anchorGroups.size());
        if (isNew)
        {
            anchorGroups.push_back ({ anchor.fileId, anchor.x, anchor.y, row });
            continue;
        }

        auto& group = anchorGroups[position->second];
        // Compared with the current representative, and exactly, without a tolerance; NaN on
        // either side counts as a difference. A conflict is only logged and does not stop the run.
        if (differs (anchor.x, group.x) || differs (anchor.y, group.y))
            conflict = true;
        // The position moves together with the id, so the outcome does not hang on input order:
        // file 9 at (0.1, 0.1) and file 4 at (0.3, 0.3) give (0.3, 0.3) whichever comes first.
        if (anchor.fileId < group.lowestFileId)
        {
            group.lowestFileId = anchor.fileId;
            group.x = anchor.x;
            group.y = anchor.y;
        }
    }

    if (conflict)
        logLine ("[Galaxy] interpolation: identical anchor vectors at differing coordinates (pre-dedup layout) - "
                 "using lowest-fileId representative coordinate");

    std::vector<NewGroup> newGroups;
    std::vector<size_t> groupOfEntry (newEntries.size());
    VectorMap newByVector;

    for (size_t e = 0; e < newEntries.size(); ++e)
    {
        const auto& entry = newEntries[e];
        LayoutVector key, row;
        if (! prepareLayoutVector (entry.values, key, row))
        {
            logLine ("[Galaxy] non-finite new vector for file " + juce::String (entry.fileId) + " - aborting interpolation");
            return {};
        }

        auto [position, isNew] = newByVector.try_emplace (key, newGroups.size());
        if (isNew)
            newGroups.push_back ({ entry.fileId, row });
        else
            newGroups[position->second].lowestFileId = std::min (newGroups[position->second].lowestFileId, entry.fileId);
        // Recorded for first and repeated vectors alike, since the final loop looks up the group
        // of every entry through it.
        groupOfEntry[e] = position->second;
    }

    logLine ("[Galaxy] kNN interpolation: " + juce::String ((juce::int64) newEntries.size()) + " new ("
             + juce::String ((juce::int64) newGroups.size()) + " unique) using " + juce::String ((juce::int64) anchors.size())
             + " anchors (" + juce::String ((juce::int64) anchorGroups.size()) + " unique)");

    try
    {
        // Matrix rows: anchor groups in ascending order of their lowest file id.
        std::vector<size_t> groupOfRow (anchorGroups.size());
        std::iota (groupOfRow.begin(), groupOfRow.end(), size_t { 0 });
        std::sort (groupOfRow.begin(), groupOfRow.end(),
                   [&] (size_t a, size_t b) { return anchorGroups[a].lowestFileId < anchorGroups[b].lowestFileId; });
        // These point into anchorGroups, which must not grow or be reordered from here on; sorting
        // indices instead of the groups also keeps the numbers stored in anchorByVector valid.
        std::vector<const float*> rows;
        rows.reserve (groupOfRow.size());
        for (const auto g : groupOfRow)
            rows.push_back (anchorGroups[g].values.data());

        // The sign is tested before the cast, as a negative count would become a huge size_t. With
        // 15 neighbours configured and 6 distinct anchors, k is 6.
        const size_t k = config.numNeighbors > 0 ? std::min (rows.size(), (size_t) config.numNeighbors) : 0;

        std::vector<size_t> visitOrder (newGroups.size());
        std::iota (visitOrder.begin(), visitOrder.end(), size_t { 0 });
        std::sort (visitOrder.begin(), visitOrder.end(),
                   [&] (size_t a, size_t b) { return newGroups[a].lowestFileId < newGroups[b].lowestFileId; });

        // A new vector equal to an anchor's lands on it without a search.
        std::vector<size_t> toSearch;
        for (const auto g : visitOrder)
        {
            auto& group = newGroups[g];
            // The map was filled with key while the group holds row; the lookup works because
            // prepareLayoutVector writes the same values to both.
            const auto exact = anchorByVector.find (group.values);
            if (exact == anchorByVector.end())
            {
                toSearch.push_back (g);
                continue;
            }
            group.x = anchorGroups[exact->second].x;
            group.y = anchorGroups[exact->second].y;
        }

        // Both ways find the exact same neighbours; they differ in cost only.
        if (shouldScanEveryAnchor (toSearch.size(), rows.size()))
        {
            // placeByNeighbours changes only x and y of a group, so the vectors these pointers
            // refer to stay put. Result i belongs to toSearch[i], not to group i.
            std::vector<const float*> queries;
            for (const auto g : toSearch)
                queries.push_back (newGroups[g].values.data());
            const auto found = corvane::layout::findNearestByScan (rows, corvane::galaxyVectorSize, queries, k);
            for (size_t i = 0; i < toSearch.size(); ++i)
                placeByNeighbours (newGroups[toSearch[i]], found[i], anchorGroups, groupOfRow);
        }
        else
        {
            // The tree takes one contiguous block, so the rows are copied out of their groups in
            // row order; its indices then mean the same as those of the scan.
            std::vector<float> matrix;
            matrix.reserve (rows.size() * corvane::galaxyVectorSize);
            for (const auto* row : rows)
                matrix.insert (matrix.end(), row, row + corvane::galaxyVectorSize);
            const corvane::layout::VantagePointTree tree (matrix.data(), rows.size(), corvane::galaxyVectorSize);
            for (const auto g : toSearch)
                placeByNeighbours (newGroups[g], tree.findNearest (newGroups[g].values.data(), k), anchorGroups, groupOfRow);
        }
    }
    catch (const std::exception& e)
    {
        logLine ("[Galaxy] kNN interpolation failed: " + juce::String (e.what()));
        return {};
    }

    std::vector<GalaxyPlacement> placements;
    placements.reserve (newEntries.size());
    // Fans the group positions back out, so entries with the same prepared vector receive
    // identical coordinates.
    for (size_t e = 0; e < newEntries.size(); ++e)
    {
        const auto& group = newGroups[groupOfEntry[e]];
        placements.push_back ({ newEntries[e].fileId, group.x, group.y });
    }

    logLine ("[Galaxy] kNN interpolation complete: " + juce::String ((juce::int64) newEntries.size()) + " points placed");
    return placements;
}
