#include "ui/galaxy/renderer/GalaxyPointData.h"

#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
// The bits of a finite float as an unsigned number in the float's order,
// with -0 and +0 alike as the float comparison has them.
std::uint32_t orderedBits (float value) noexcept
{
    if (value == 0.0f)
        value = 0.0f;
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return (bits & 0x80000000u) != 0 ? ~bits : (bits | 0x80000000u);
}

float floatOfOrderedBits (std::uint32_t ordered) noexcept
{
    const std::uint32_t bits = (ordered & 0x80000000u) != 0 ? (ordered & 0x7fffffffu) : ~ordered;
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

struct Spot
{
    std::uint64_t position;  // x's ordered bits, then y's
    std::int32_t point;
};

// Sorts by position, points in list order within a position: a stable
// radix sort, 11 bits a pass, passing over digits that every spot shares
// (the high bits of layout coordinates mostly are).
void sortByPosition (std::vector<Spot>& spots)
{
    constexpr int digitBits = 11, numPasses = 6;
    constexpr size_t numDigits = size_t { 1 } << digitBits;
    std::vector<std::array<std::uint32_t, numDigits>> counts (numPasses);
    for (auto& count : counts)
        count.fill (0);
    for (const auto& spot : spots)
        for (int pass = 0; pass < numPasses; ++pass)
            ++counts[(size_t) pass][(spot.position >> (pass * digitBits)) & (numDigits - 1)];

    std::vector<Spot> sorted (spots.size());
    for (int pass = 0; pass < numPasses; ++pass)
    {
        auto& count = counts[(size_t) pass];
        const auto shift = pass * digitBits;
        if (spots.empty() || count[(spots.front().position >> shift) & (numDigits - 1)] == spots.size())
            continue;
        std::uint32_t start = 0;
        for (auto& c : count)
            start += std::exchange (c, start);
        for (const auto& spot : spots)
            sorted[count[(spot.position >> shift) & (numDigits - 1)]++] = spot;
        spots.swap (sorted);
    }
}
} // namespace

GalaxyPositionGroups buildPositionGroups (const std::vector<GalaxyPointData>& points)
{
    GalaxyPositionGroups result;
    result.groupOfPoint.assign (points.size(), -1);

    // Exact float positions are the key: files share a group only when the
    // layout put them on the very same spot. Sorted by position, each spot's
    // points lie together, in list order: at a million files far cheaper
    // than a tree of positions, which the window waited on.
    std::vector<Spot> spots;
    spots.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (std::isfinite (points[i].x) && std::isfinite (points[i].y))
            spots.push_back ({ (std::uint64_t) orderedBits (points[i].x) << 32 | orderedBits (points[i].y),
                               (std::int32_t) i });
    sortByPosition (spots);

    // One run of spots per position, its first spot the position's first
    // point in the list; the groups are numbered in the order of those.
    std::vector<std::int32_t> runStarts;
    std::vector<std::int32_t> runOfPoint (points.size(), -1);
    for (size_t i = 0; i < spots.size(); ++i)
    {
        if (i == 0 || spots[i].position != spots[i - 1].position)
            runStarts.push_back ((std::int32_t) i);
        runOfPoint[(size_t) spots[i].point] = (std::int32_t) runStarts.size() - 1;
    }
    runStarts.push_back ((std::int32_t) spots.size());

    const auto numGroups = runStarts.size() - 1;
    std::vector<std::int32_t> groupOfRun (numGroups, -1);
    std::int32_t next = 0;
    for (const auto run : runOfPoint)
        if (run >= 0 && groupOfRun[(size_t) run] < 0)
            groupOfRun[(size_t) run] = next++;

    result.groups.resize (numGroups);
    for (size_t run = 0; run < numGroups; ++run)
    {
        const auto g = groupOfRun[run];
        auto& group = result.groups[(size_t) g];
        const auto first = (size_t) runStarts[run], end = (size_t) runStarts[run + 1];
        // The first point's own coordinates: a zero keeps its sign.
        group.x = floatOfOrderedBits ((std::uint32_t) (spots[first].position >> 32));
        group.y = floatOfOrderedBits ((std::uint32_t) spots[first].position);
        if (group.x == 0.0f || group.y == 0.0f)
        {
            group.x = points[(size_t) spots[first].point].x;
            group.y = points[(size_t) spots[first].point].y;
        }
        group.members.reserve (end - first);
        for (auto i = first; i < end; ++i)
        {
            group.members.push_back (spots[i].point);
            result.groupOfPoint[(size_t) spots[i].point] = g;
        }
        if (group.members.size() > 1)
            std::stable_sort (group.members.begin(), group.members.end(), [&points] (std::int32_t a, std::int32_t b)
                              { return points[(size_t) a].fileId < points[(size_t) b].fileId; });
        group.firstMember = group.members.front();
    }

    recountGroupVisibility (result.groups, points);
    return result;
}

bool hasGridPositions (const std::vector<GalaxyPointData>& points) noexcept
{
    for (const auto& p : points)
        if (! (p.gridX == 0.0f) || ! (p.gridY == 0.0f))
            return true;
    return false;
}

bool hasAllGridPositions (const std::vector<GalaxyPointData>& points) noexcept
{
    for (const auto& p : points)
        if (p.gridX == 0.0f && p.gridY == 0.0f)
            return false;
    return true;
}

void applyGridPositions (std::vector<GalaxyPointData>& points,
                         const std::vector<std::int64_t>& fileIds,
                         const std::vector<std::pair<float, float>>& positions)
{
    std::unordered_map<std::int64_t, size_t> pointOfFile;
    pointOfFile.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        pointOfFile.emplace (points[i].fileId, i);

    const size_t count = std::min (fileIds.size(), positions.size());
    for (size_t i = 0; i < count; ++i)
    {
        const auto found = pointOfFile.find (fileIds[i]);
        if (found == pointOfFile.end())
            continue;
        auto& p = points[found->second];
        p.gridX = positions[i].first;
        p.gridY = positions[i].second;
    }
}
