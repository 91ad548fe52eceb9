/*
 * Finds what lies under the pointer by sorting world positions into cells and measuring screen
 * distances only for entries near the pointer. rebuild fills the cells with indices into the
 * caller's vectors, of groups or of points depending on the mode, and until it has run no query
 * can hit. The queries go through nearest, and the index it returns is looked up in the vectors
 * passed to the query, so these must keep the order they had at the rebuild.
 */
#include "ui/galaxy/renderer/GalaxySpatialIndex.h"

#include <algorithm>
#include <cmath>

namespace
{
/** No candidate is taken this far from the pointer, whatever the radius. */
constexpr float farthestHitPixels = 100.0f;
}

juce::Point<int> GalaxySpatialIndex::cellOf (juce::Point<float> world) noexcept
{
    auto cell = [] (float w)
    {
        const float scaled = w * (float) cellsPerSide;
        // The range is tested as float because casting an out-of-range float to int is undefined;
        // the negated test also sends NaN to 0. World 0.257 scales to 25.7 and gives cell 25, 1.0
        // gives 99 rather than 100, and -0.2 gives 0.
        if (! (scaled >= 0.0f))
            return 0;
        if (scaled >= (float) (cellsPerSide - 1))
            return cellsPerSide - 1;
        return (int) scaled;
    };
    return { cell (world.x), cell (world.y) };
}

const std::vector<std::int32_t>& GalaxySpatialIndex::cellEntries (int column, int row) const noexcept
{
    // Static, so the returned reference stays valid after the call.
    static const std::vector<std::int32_t> none;
    if (column < 0 || row < 0 || column >= cellsPerSide || row >= cellsPerSide || cells.empty())
        return none;
    return cells[(size_t) (row * cellsPerSide + column)];
}

void GalaxySpatialIndex::rebuild (GalaxyViewMode newMode,
                                  const std::vector<GalaxyPointData>& points,
                                  const std::vector<GalaxyPositionGroup>& groups)
{
    mode = newMode;
    cells.assign ((size_t) (cellsPerSide * cellsPerSide), {});
    entries = 0;

    auto add = [this] (float x, float y, size_t index)
    {
        // cellOf would put NaN in cell 0 and infinity in a border cell. Finite positions outside
        // the unit square are kept, in the border cells.
        if (! std::isfinite (x) || ! std::isfinite (y))
            return;
        const auto c = cellOf ({ x, y });
        cells[(size_t) (c.y * cellsPerSide + c.x)].push_back ((std::int32_t) index);
        ++entries;
    };

    // Hidden points and groups are indexed too: the queries test visibility themselves, so hiding
    // or showing needs no rebuild, while moved or reordered entries do.
    if (mode == GalaxyViewMode::galaxy)
        for (size_t i = 0; i < groups.size(); ++i)
            add (groups[i].x, groups[i].y, i);
    else
        for (size_t i = 0; i < points.size(); ++i)
            add (points[i].gridX, points[i].gridY, i);
}

template <typename ScreenPositionOf, typename IsCandidate>
int GalaxySpatialIndex::nearest (juce::Point<float> screen, const GalaxyView& view, float radius,
                                 ScreenPositionOf&& screenPositionOf, IsCandidate&& isCandidate) const
{
    // Also covers the time before the first rebuild, when cells has no elements to index below.
    if (entries == 0)
        return -1;

    const auto centre = cellOf (view.screenToWorld (screen));
    float best = farthestHitPixels;
    int found = -1;

    // Enough cells around the pointer's to cover the hit radius: at a low
    // zoom a cell is a few pixels wide, and one ring would miss points well
    // inside the radius.
    const float cellPixels = std::min (view.contentWidth(), view.contentHeight()) * view.zoom / (float) cellsPerSide;
    // With a smaller content side of 600 pixels at zoom 0.5 a cell is 3 pixels wide, so a radius
    // of 10 gives ceil(3.33) = 4 rings, a block of 9 × 9 cells.
    const int reach = cellPixels > 0.0f
                          ? std::clamp ((int) std::ceil (radius / cellPixels), 1, cellsPerSide)
                          : 1;

    for (int cy = centre.y - reach; cy <= centre.y + reach; ++cy)
    {
        for (int cx = centre.x - reach; cx <= centre.x + reach; ++cx)
        {
            // Cells past the edge are skipped, not clamped, so no border cell is searched twice.
            if (cx < 0 || cy < 0 || cx >= cellsPerSide || cy >= cellsPerSide)
                continue;
            for (const auto index : cells[(size_t) (cy * cellsPerSide + cx)])
            {
                // Must come before the position lookup: the callers' predicates hold the bounds
                // check that screenPositionOf relies on.
                if (! isCandidate (index))
                    continue;
                const float distance = screenPositionOf (index).getDistanceFrom (screen);
                if (distance < best && distance < radius)
                {
                    best = distance;
                    found = index;
                }
            }
        }
    }
    return found;
}

int GalaxySpatialIndex::groupAt (juce::Point<float> screen, const GalaxyView& view,
                                 const std::vector<GalaxyPositionGroup>& groups) const
{
    if (mode != GalaxyViewMode::galaxy || groups.empty())
        return -1;

    return nearest (
        screen, view, groupHitRadius,
        [&] (std::int32_t g) { return view.worldToScreen ({ groups[(size_t) g].x, groups[(size_t) g].y }); },
        [&] (std::int32_t g) { return (size_t) g < groups.size() && groups[(size_t) g].visibleCount > 0; });
}

float GalaxySpatialIndex::gridHitRadius (const GalaxyView& view, int gridSize) noexcept
{
    if (gridSize < 1)
        return minimumHitRadius;
    // With a content area of 800 × 500, zoom 2 and gridSize 20, a cell is 80 × 50 pixels and the
    // radius 40. The radius grows with the zoom, but nearest still stops at farthestHitPixels.
    const float cellW = view.contentWidth() * view.zoom / (float) gridSize;
    const float cellH = view.contentHeight() * view.zoom / (float) gridSize;
    return std::max (minimumHitRadius, 0.5f * std::max (cellW, cellH));
}

// Does not check the mode: in the galaxy view the cells hold group indices, so callers test for
// the grid view first.
int GalaxySpatialIndex::pointAt (juce::Point<float> screen, const GalaxyView& view,
                                 const std::vector<GalaxyPointData>& points, int gridSize) const
{
    if (points.empty())
        return -1;

    return nearest (
        screen, view, gridHitRadius (view, gridSize),
        [&] (std::int32_t i) { return view.worldToScreen ({ points[(size_t) i].gridX, points[(size_t) i].gridY }); },
        [&] (std::int32_t i) { return (size_t) i < points.size() && ! points[(size_t) i].hidden; });
}

std::int64_t GalaxySpatialIndex::fileAt (juce::Point<float> screen, const GalaxyView& view,
                                         const std::vector<GalaxyPointData>& points,
                                         const std::vector<GalaxyPositionGroup>& groups,
                                         int gridSize) const
{
    if (points.empty())
        return -1;

    if (mode == GalaxyViewMode::grid)
    {
        const int i = pointAt (screen, view, points, gridSize);
        return i >= 0 ? points[(size_t) i].fileId : -1;
    }

    const int g = groupAt (screen, view, groups);
    if (g < 0)
        return -1;
    const auto& group = groups[(size_t) g];
    // A negative representative falls back to firstMember, and whichever is taken is
    // bounds-checked before use.
    const int member = group.representative >= 0 ? group.representative : group.firstMember;
    if (member < 0 || (size_t) member >= points.size())
        return -1;
    return points[(size_t) member].fileId;
}

GalaxyPointHit GalaxySpatialIndex::filesAt (juce::Point<float> screen, const GalaxyView& view,
                                            const std::vector<GalaxyPointData>& points,
                                            const std::vector<GalaxyPositionGroup>& groups,
                                            int gridSize) const
{
    GalaxyPointHit hit;

    if (mode == GalaxyViewMode::grid)
    {
        const int i = pointAt (screen, view, points, gridSize);
        if (i < 0)
            return hit;
        const auto& p = points[(size_t) i];
        hit.fileIds.push_back (p.fileId);
        hit.position = view.worldToScreen ({ p.gridX, p.gridY }).roundToInt();
        return hit;
    }

    const int g = groupAt (screen, view, groups);
    if (g < 0)
        return hit;

    const auto& group = groups[(size_t) g];
    hit.groupIndex = g;
    // Members keep their order in the group; hidden ones and indices outside points are dropped.
    for (const auto member : group.members)
        if (member >= 0 && (size_t) member < points.size() && ! points[(size_t) member].hidden)
            hit.fileIds.push_back (points[(size_t) member].fileId);
    hit.position = view.worldToScreen ({ group.x, group.y }).roundToInt();
    return hit;
}
