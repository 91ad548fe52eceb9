#pragma once

// The cells of the Galaxy grid snap (GridSnap.h): home cells, the occupancy
// bits and the search of a taken home's rings for a free cell. Internal to
// GridSnap.cpp.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::gridsnap
{
struct GridCell
{
    std::int32_t column = 0;
    std::int32_t row = 0;
};

/** The cell trunc (d * v) clamped to the grid. The clamp happens before the
    conversion to an integer, which would be undefined for NaN, infinities and
    values past the int range; on the clamped value, which is positive, the
    conversion itself truncates. */
inline std::int32_t homeIndex (float v, std::int32_t gridSize) noexcept
{
    const auto scaled = (double) gridSize * (double) v;
    if (! (scaled > 0.0))
        return 0;
    return (std::int32_t) std::min (scaled, (double) (gridSize - 1));
}

inline float cellCentre (std::int32_t index, std::int32_t gridSize) noexcept
{
    return (float) (((double) index + 0.5) / (double) gridSize);
}

/** d x d occupancy bits, row-major. */
class GridOccupancy
{
public:
    explicit GridOccupancy (std::int32_t gridSize)
        : size (gridSize),
          words (((size_t) gridSize * (size_t) gridSize + 63) / 64, 0)
    {
    }

    std::int32_t gridSize() const noexcept { return size; }

    bool isFree (GridCell cell) const noexcept
    {
        const auto bit = index (cell);
        return (words[bit >> 6] & (std::uint64_t { 1 } << (bit & 63))) == 0;
    }

    /** Takes the cell when it is free; false when it was taken. */
    bool takeIfFree (GridCell cell) noexcept
    {
        const auto bit = index (cell);
        auto& word = words[bit >> 6];
        const auto mask = std::uint64_t { 1 } << (bit & 63);
        if ((word & mask) != 0)
            return false;
        word |= mask;
        return true;
    }

    void take (GridCell cell) noexcept
    {
        const auto bit = index (cell);
        words[bit >> 6] |= std::uint64_t { 1 } << (bit & 63);
    }

    /** The first free column of `row` from `first` to `last` (both on the
        grid, first <= last), or -1; a word of 64 cells at a time. */
    std::int32_t firstFreeColumn (std::int32_t row, std::int32_t first, std::int32_t last) const noexcept
    {
        const auto rowStart = (size_t) row * (size_t) size;
        const auto end = rowStart + (size_t) last + 1;
        for (auto bit = rowStart + (size_t) first; bit < end;)
        {
            const auto offset = bit & 63;
            const auto span = std::min<size_t> (64 - offset, end - bit);
            auto freeBits = ~words[bit >> 6] >> offset;
            if (span < 64)
                freeBits &= (std::uint64_t { 1 } << span) - 1;
            if (freeBits != 0)
                return (std::int32_t) (bit - rowStart) + __builtin_ctzll (freeBits);
            bit += span;
        }
        return -1;
    }

    /** Bits 0, 1 and 2: whether (column, row), (column + 1, row) and
        (column + 2, row) are taken; all three on the grid. */
    unsigned takenTriple (std::int32_t column, std::int32_t row) const noexcept
    {
        const auto bit = index ({ column, row });
        const auto offset = bit & 63;
        auto bits = words[bit >> 6] >> offset;
        if (offset > 61)
            bits |= words[(bit >> 6) + 1] << (64 - offset);
        return (unsigned) (bits & 7u);
    }

private:
    size_t index (GridCell cell) const noexcept
    {
        return (size_t) cell.row * (size_t) size + (size_t) cell.column;
    }

    std::int32_t size;
    std::vector<std::uint64_t> words;
};

/** The first free cell on the ring of Chebyshev radius r around home: the
    top row left to right, the bottom row left to right, then the left and the
    right column without their corners, top to bottom. Cells off the grid are
    skipped. */
inline bool findFreeCellOnRing (const GridOccupancy& occupancy, GridCell home, std::int32_t r, GridCell& found) noexcept
{
    const auto d = occupancy.gridSize();
    const auto left = home.column - r, right = home.column + r;

    if (left < d && right >= 0)
    {
        const auto first = std::max (left, 0), last = std::min (right, d - 1);
        for (const auto row : { home.row - r, home.row + r })
        {
            if (row < 0 || row >= d)
                continue;
            if (const auto column = occupancy.firstFreeColumn (row, first, last); column >= 0)
            {
                found = { column, row };
                return true;
            }
        }
    }

    const auto top = std::max (home.row - r + 1, 0), bottom = std::min (home.row + r - 1, d - 1);
    for (const auto column : { left, right })
    {
        if (column < 0 || column >= d)
            continue;
        for (auto row = top; row <= bottom; ++row)
        {
            if (occupancy.isFree ({ column, row }))
            {
                found = { column, row };
                return true;
            }
        }
    }
    return false;
}

/** The ring of radius 1 in the same order; for a home off the grid's border,
    three reads of three bits, put together in ring order so that the first
    free cell is the lowest clear bit, instead of eight tests of one. */
inline bool findFreeCellOnFirstRing (const GridOccupancy& occupancy, GridCell home, GridCell& found) noexcept
{
    const auto d = occupancy.gridSize();
    if (home.column < 1 || home.row < 1 || home.column > d - 2 || home.row > d - 2)
        return findFreeCellOnRing (occupancy, home, 1, found);

    // Bits 0-2 the row above, 3-5 the row below, 6 and 7 the left and the
    // right neighbour: the order of findFreeCellOnRing.
    const auto above = occupancy.takenTriple (home.column - 1, home.row - 1);
    const auto below = occupancy.takenTriple (home.column - 1, home.row + 1);
    const auto middle = occupancy.takenTriple (home.column - 1, home.row);
    const auto taken = above | (below << 3) | ((middle & 1u) << 6) | ((middle & 4u) << 5);
    const auto free = ~taken & 0xffu;
    if (free == 0)
        return false;

    static constexpr std::int8_t columnOffset[8] = { -1, 0, 1, -1, 0, 1, -1, 1 };
    static constexpr std::int8_t rowOffset[8] = { -1, -1, -1, 1, 1, 1, 0, 0 };
    const auto first = __builtin_ctz (free);
    found = { home.column + columnOffset[first], home.row + rowOffset[first] };
    return true;
}

/** How many rings around a home cell are known full (a lower bound), for
    the homes whose first ring was found full: a small hash table, as most
    points never need it, and an array of the grid's size would cost a fresh
    page for nearly every home that does. */
class FullRingCounts
{
public:
    std::uint16_t& at (std::uint32_t cell)
    {
        if ((used + 1) * 2 > slots.size())
            grow();
        const auto key = cell + 1;   // 0 marks a free slot; d * d < 2^32
        auto slot = slotOf (key);
        while (slots[slot].key != key && slots[slot].key != 0)
            slot = (slot + 1) & (slots.size() - 1);
        if (slots[slot].key == 0)
        {
            slots[slot].key = key;
            ++used;
        }
        return slots[slot].rings;
    }

private:
    struct Slot
    {
        std::uint32_t key = 0;
        std::uint16_t rings = 0;
    };

    size_t slotOf (std::uint32_t key) const noexcept
    {
        return (size_t) (((std::uint64_t) key * 0x9e3779b97f4a7c15u) >> 32) & (slots.size() - 1);
    }

    void grow()
    {
        std::vector<Slot> old (std::max<size_t> (slots.size() * 2, 1024));
        old.swap (slots);
        for (const auto& s : old)
        {
            if (s.key == 0)
                continue;
            auto slot = slotOf (s.key);
            while (slots[slot].key != 0)
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = s;
        }
    }

    std::vector<Slot> slots;
    size_t used = 0;
};
} // namespace corvane::gridsnap
