#include "ui/galaxy/renderer/GalaxyPointData.h"

#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

GalaxyPositionGroups buildPositionGroups (const std::vector<GalaxyPointData>& points)
{
    GalaxyPositionGroups result;
    result.groupOfPoint.assign (points.size(), -1);

    // Exact float positions are the key: files share a group only when the
    // layout put them on the very same spot. Sorted by position, each spot's
    // points lie together, in list order: at a million files far cheaper
    // than a tree of positions, which the window waited on.
    struct Spot { float x, y; std::int32_t point; };
    std::vector<Spot> spots;
    spots.reserve (points.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (std::isfinite (points[i].x) && std::isfinite (points[i].y))
            spots.push_back ({ points[i].x, points[i].y, (std::int32_t) i });
    std::sort (spots.begin(), spots.end(), [] (const Spot& a, const Spot& b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.point < b.point;
    });

    // One run of spots per position, its first spot the position's first
    // point in the list; the groups are numbered in the order of those.
    std::vector<std::int32_t> runStarts;
    std::vector<std::int32_t> runOfPoint (points.size(), -1);
    for (size_t i = 0; i < spots.size(); ++i)
    {
        if (i == 0 || spots[i].x != spots[i - 1].x || spots[i].y != spots[i - 1].y)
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
        group.x = spots[first].x;
        group.y = spots[first].y;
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
