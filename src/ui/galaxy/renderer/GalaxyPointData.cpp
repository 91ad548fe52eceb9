#include "ui/galaxy/renderer/GalaxyPointData.h"

#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

GalaxyPositionGroups buildPositionGroups (const std::vector<GalaxyPointData>& points)
{
    GalaxyPositionGroups result;
    result.groupOfPoint.assign (points.size(), -1);

    // Exact float positions are the key: files share a group only when the
    // layout put them on the very same spot.
    std::map<std::pair<float, float>, std::int32_t> groupAtPosition;

    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];
        if (! std::isfinite (p.x) || ! std::isfinite (p.y))
            continue;

        auto [it, added] = groupAtPosition.try_emplace ({ p.x, p.y }, (std::int32_t) result.groups.size());
        if (added)
        {
            GalaxyPositionGroup group;
            group.x = p.x;
            group.y = p.y;
            result.groups.push_back (std::move (group));
        }
        result.groups[(size_t) it->second].members.push_back ((std::int32_t) i);
        result.groupOfPoint[i] = it->second;
    }

    for (auto& group : result.groups)
    {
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
