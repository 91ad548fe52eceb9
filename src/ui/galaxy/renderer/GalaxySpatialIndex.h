#pragma once

// The hit tests of the Galaxy map: which position group (galaxy view) or
// which point (grid view) lies under a screen position.
//
// World space is cut into a fixed 100 × 100 cell index; a search looks at
// the 3 × 3 cells around the pointer's cell, rows top to bottom and columns
// left to right, and a candidate wins only when it is nearer than every one
// before it, nearer than the radius and nearer than 100 pixels, so the first
// one found wins a tie. Hidden points and groups whose members are all
// hidden are never hit. Message thread only.

#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxyView.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

enum class GalaxyViewMode
{
    galaxy = 0,
    grid = 1
};

/** Result of filesAt: the group hit (-1 in the grid view or when nothing
    was), the files shown there and the hit dot's screen position. */
struct GalaxyPointHit
{
    std::int32_t groupIndex = -1;
    std::vector<std::int64_t> fileIds;
    juce::Point<int> position;
};

class GalaxySpatialIndex
{
public:
    static constexpr int cellsPerSide = 100;
    static constexpr float groupHitRadius = 10.0f;
    static constexpr float minimumHitRadius = 10.0f;

    /** Indexes the groups (galaxy view) or the points at their grid
        positions (grid view). Positions that are not finite are left out. */
    void rebuild (GalaxyViewMode mode,
                  const std::vector<GalaxyPointData>& points,
                  const std::vector<GalaxyPositionGroup>& groups);

    bool isEmpty() const noexcept { return entries == 0; }
    GalaxyViewMode getMode() const noexcept { return mode; }

    /** The entries of one cell (group or point indices, ascending); empty
        outside the index or before the first rebuild. */
    const std::vector<std::int32_t>& cellEntries (int column, int row) const noexcept;

    /** The cell of a world position, clamped into the index: trunc of the
        float product world × 100. The point layer takes its window of cells
        from this function too, so that every point inside the view lies in
        one of the window's cells. */
    static juce::Point<int> cellOf (juce::Point<float> world) noexcept;

    /** Galaxy view: the index of the nearest shown group within 10 pixels, or -1. */
    int groupAt (juce::Point<float> screen, const GalaxyView& view,
                 const std::vector<GalaxyPositionGroup>& groups) const;

    /** The file under the pointer: in the galaxy view the group's first
        shown member (or its first member); in the grid view the nearest
        shown point within half a grid cell (at least 10 pixels). -1 when
        there is none. */
    std::int64_t fileAt (juce::Point<float> screen, const GalaxyView& view,
                         const std::vector<GalaxyPointData>& points,
                         const std::vector<GalaxyPositionGroup>& groups,
                         int gridSize) const;

    /** Every shown file at the pointer's dot (one in the grid view). */
    GalaxyPointHit filesAt (juce::Point<float> screen, const GalaxyView& view,
                            const std::vector<GalaxyPointData>& points,
                            const std::vector<GalaxyPositionGroup>& groups,
                            int gridSize) const;

    /** The grid view's hit radius: half the larger cell side on screen, at
        least 10 pixels; 10 when gridSize is below 1. */
    static float gridHitRadius (const GalaxyView& view, int gridSize) noexcept;

private:
    GalaxyViewMode mode = GalaxyViewMode::galaxy;
    std::vector<std::vector<std::int32_t>> cells;  // row-major, cellsPerSide²
    size_t entries = 0;

    /** Index of the nearest candidate by the rules above, or -1. */
    template <typename ScreenPositionOf, typename IsCandidate>
    int nearest (juce::Point<float> screen, const GalaxyView& view, float radius,
                 ScreenPositionOf&& screenPositionOf, IsCandidate&& isCandidate) const;

    int pointAt (juce::Point<float> screen, const GalaxyView& view,
                 const std::vector<GalaxyPointData>& points, int gridSize) const;
};
