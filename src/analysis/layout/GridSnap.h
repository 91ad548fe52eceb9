#pragma once

// Snapping Galaxy positions onto a square grid of cells, one point per cell,
// for the Galaxy grid view.
//
// The grid has d cells per side, a little more than the square root of the
// point count (the margin K grows with the count so that large libraries keep
// finding free cells close to home). Every point has a home cell: the cell
// its position falls in. Points nearest the centre of their home cell choose
// first; a point whose home cell is taken searches rings of growing Chebyshev
// radius around it and takes the first free cell in a fixed scan order. The
// result depends only on the input: equal distances are resolved by input
// index. At most 2^31 - 1 positions (more give an empty result).
//
// Pure; callers run it on whichever worker holds the points. Large inputs are
// shared with a few helper threads of its own, which end before it returns.

#include <cstddef>
#include <cstdint>
#include <vector>

/** A position in the unit square; x to the right, y downwards. */
struct GridSnapPosition
{
    float x = 0.0f;
    float y = 0.0f;
};

struct GridSnapResult
{
    std::vector<GridSnapPosition> positions;   // one cell centre per input, in input order
    std::int32_t gridSize = 0;                 // cells per side (d); 0 for no points
};

/** Cells per side for numPoints points: 0 for none, else
    max (10, ceil (sqrt (numPoints) * K)) with K = 1.35 above 100,000 points,
    1.25 above 10,000 and 1.15 otherwise. */
std::int32_t gridSnapSize (std::size_t numPoints) noexcept;

/** Gives every position its own grid cell and returns the cell centres
    ((column + 0.5) / d, (row + 0.5) / d).

    Positions are expected in 0..1; a coordinate outside it lands in the
    border cell on its side, and a NaN coordinate counts as 0. Large inputs
    are worked on by as many threads as the process may run on, up to four;
    the result is the same on any number of threads. */
GridSnapResult snapPointsToGrid (const std::vector<GridSnapPosition>& positions);

/** The same on at most numThreads threads, the calling one included (one
    below 200,000 positions, where starting threads costs what they save). */
GridSnapResult snapPointsToGrid (const std::vector<GridSnapPosition>& positions, int numThreads);
