#include "analysis/layout/GridSnap.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace corvane::detail
{
namespace
{
    struct GridCell
    {
        std::int32_t column = 0;
        std::int32_t row = 0;
    };

    // d x d occupancy bits, row-major.
    class GridOccupancy
    {
    public:
        explicit GridOccupancy (std::int32_t gridSize)
            : size (gridSize),
              words (((size_t) gridSize * (size_t) gridSize + 63) / 64, 0)
        {
        }

        bool isFree (GridCell cell) const noexcept
        {
            const auto bit = index (cell);
            return (words[bit >> 6] & (std::uint64_t { 1 } << (bit & 63))) == 0;
        }

        void take (GridCell cell) noexcept
        {
            const auto bit = index (cell);
            words[bit >> 6] |= std::uint64_t { 1 } << (bit & 63);
        }

        bool contains (GridCell cell) const noexcept
        {
            return cell.column >= 0 && cell.column < size && cell.row >= 0 && cell.row < size;
        }

    private:
        size_t index (GridCell cell) const noexcept
        {
            return (size_t) cell.row * (size_t) size + (size_t) cell.column;
        }

        std::int32_t size;
        std::vector<std::uint64_t> words;
    };

    // The cell trunc (d * v) clamped to the grid. The clamp happens before the
    // conversion to an integer, which would be undefined for NaN, infinities
    // and values past the int range.
    std::int32_t gridHomeIndex (float v, std::int32_t gridSize) noexcept
    {
        const auto scaled = std::trunc ((double) gridSize * (double) v);
        if (! (scaled > 0.0))
            return 0;
        return (std::int32_t) std::min (scaled, (double) (gridSize - 1));
    }

    float gridCellCentre (std::int32_t index, std::int32_t gridSize) noexcept
    {
        return (float) (((double) index + 0.5) / (double) gridSize);
    }

    // First free cell on the ring of Chebyshev radius r around home: the top
    // row left to right, the bottom row left to right, then the left and the
    // right column without their corners, top to bottom. Cells off the grid
    // are skipped.
    bool findFreeCellOnRing (const GridOccupancy& occupancy, GridCell home, std::int32_t r, GridCell& found) noexcept
    {
        const auto tryCell = [&] (std::int32_t column, std::int32_t row)
        {
            const GridCell cell { column, row };
            if (occupancy.contains (cell) && occupancy.isFree (cell))
            {
                found = cell;
                return true;
            }
            return false;
        };

        for (const auto row : { home.row - r, home.row + r })
            for (auto column = home.column - r; column <= home.column + r; ++column)
                if (tryCell (column, row))
                    return true;

        for (const auto column : { home.column - r, home.column + r })
            for (auto row = home.row - r + 1; row <= home.row + r - 1; ++row)
                if (tryCell (column, row))
                    return true;

        return false;
    }

    // The home cell of a position; a NaN coordinate counts as 0.
    GridCell gridHomeCell (GridSnapPosition p, std::int32_t gridSize) noexcept
    {
        return { gridHomeIndex (std::isnan (p.x) ? 0.0f : p.x, gridSize),
                 gridHomeIndex (std::isnan (p.y) ? 0.0f : p.y, gridSize) };
    }

    // Sorts count keys by their high 32 bits, keeping the order of equal
    // ones: three stable counting passes of 11 bits, from keys into scratch
    // and back; returns the buffer that holds the result. Keys are built in
    // input order, so equal distances stay in input order. A comparison sort
    // of a million keys costs more than placing them.
    const std::uint64_t* sortByHighHalfStable (std::uint64_t* keys, std::uint64_t* scratch, size_t count)
    {
        for (int shift = 32; shift < 64; shift += 11)
        {
            std::vector<size_t> starts ((size_t) 1 << 11, 0);
            for (size_t i = 0; i < count; ++i)
                ++starts[(size_t) (keys[i] >> shift) & 0x7ffu];

            size_t total = 0;
            for (auto& start : starts)
                total += std::exchange (start, total);

            for (size_t i = 0; i < count; ++i)
                scratch[starts[(size_t) (keys[i] >> shift) & 0x7ffu]++] = keys[i];
            std::swap (keys, scratch);
        }
        return keys;
    }
} // namespace
} // namespace corvane::detail

std::int32_t gridSnapSize (size_t numPoints) noexcept
{
    if (numPoints == 0)
        return 0;

    const double k = numPoints > 100000 ? 1.35 : numPoints > 10000 ? 1.25 : 1.15;
    const auto side = std::ceil (std::sqrt ((double) numPoints) * k);
    return std::max (10, (std::int32_t) side);
}

GridSnapResult snapPointsToGrid (const std::vector<GridSnapPosition>& positions)
{
    using namespace corvane::detail;

    GridSnapResult result;
    const auto n = positions.size();
    if (n == 0)
        return result;

    // Cell indices are 32-bit and sorting keys carry a 32-bit input index.
    jassert (n <= (size_t) std::numeric_limits<std::uint32_t>::max());

    const auto d = gridSnapSize (n);
    result.gridSize = d;

    // Each key is the squared distance to the home centre in its high half
    // and the input index in its low half. Non-negative floats order like
    // their bit patterns, so sorting the high halves gives ascending distance.
    // Both buffers are left uninitialised: every slot is written before it
    // is read, and clearing them costs as much as a sorting pass.
    std::unique_ptr<std::uint64_t[]> keys (new std::uint64_t[n]);
    std::unique_ptr<std::uint64_t[]> scratch (new std::uint64_t[n]);
    for (size_t i = 0; i < n; ++i)
    {
        const GridSnapPosition p { std::isnan (positions[i].x) ? 0.0f : positions[i].x,
                                   std::isnan (positions[i].y) ? 0.0f : positions[i].y };
        const auto home = gridHomeCell (p, d);
        const auto dx = p.x - gridCellCentre (home.column, d);
        const auto dy = p.y - gridCellCentre (home.row, d);
        const float squared = dx * dx + dy * dy;   // never negative, may be +inf

        std::uint32_t bits = 0;
        std::memcpy (&bits, &squared, sizeof bits);
        keys[i] = ((std::uint64_t) bits << 32) | (std::uint64_t) i;
    }
    const auto* const sorted = sortByHighHalfStable (keys.get(), scratch.get(), n);

    GridOccupancy occupancy (d);
    std::vector<std::uint16_t> fullRingsAround ((size_t) d * (size_t) d, 0);
    result.positions.resize (n);
    for (size_t k = 0; k < n; ++k)
    {
        const auto i = (size_t) (sorted[k] & 0xffffffffu);
        const auto home = gridHomeCell (positions[i], d);
        auto cell = home;

        if (! occupancy.isFree (home))
        {
            // Cells are never freed, so a ring found full stays full: the
            // search from this home starts past the rings known full. Without
            // that, a crowd of k points on one spot would rescan its inner
            // rings for every point, k^2 / 2 cells in all. d * d > n, so some
            // ring within d of home always has a free cell.
            auto& fullRings = fullRingsAround[(size_t) home.row * (size_t) d + (size_t) home.column];
            [[maybe_unused]] bool placed = false;
            for (std::int32_t r = fullRings + 1; r <= d && ! placed; ++r)
            {
                placed = findFreeCellOnRing (occupancy, home, r, cell);
                if (! placed)
                    fullRings = (std::uint16_t) std::min (r, 0xffff);   // a lower bound is enough
            }
            jassert (placed);
        }

        occupancy.take (cell);
        result.positions[i] = { gridCellCentre (cell.column, d), gridCellCentre (cell.row, d) };
    }
    return result;
}
