#include "analysis/layout/GridSnap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct CellIndex
{
    int column = 0;
    int row = 0;
    bool operator< (const CellIndex& other) const { return std::make_pair (column, row) < std::make_pair (other.column, other.row); }
    bool operator== (const CellIndex& other) const { return column == other.column && row == other.row; }
};

// The cell a result lies in; fails the test unless the result is that cell's
// centre.
CellIndex cellOf (GridSnapPosition p, int gridSize)
{
    const CellIndex cell { (int) std::floor (p.x * (float) gridSize), (int) std::floor (p.y * (float) gridSize) };
    EXPECT_NEAR (p.x, ((float) cell.column + 0.5f) / (float) gridSize, 1.0e-6f);
    EXPECT_NEAR (p.y, ((float) cell.row + 0.5f) / (float) gridSize, 1.0e-6f);
    EXPECT_TRUE (cell.column >= 0 && cell.column < gridSize && cell.row >= 0 && cell.row < gridSize);
    return cell;
}

// Every result a centre of a distinct in-grid cell.
void expectDistinctCentres (const GridSnapResult& result)
{
    std::set<CellIndex> seen;
    for (const auto p : result.positions)
        EXPECT_TRUE (seen.insert (cellOf (p, result.gridSize)).second) << "cell taken twice: " << p.x << ", " << p.y;
}

std::vector<GridSnapPosition> randomPositions (size_t count, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::vector<GridSnapPosition> positions (count);
    for (auto& p : positions)
        p = { value (random), value (random) };
    return positions;
}

float centre (int index, int gridSize)
{
    return ((float) index + 0.5f) / (float) gridSize;
}
} // namespace

TEST (GridSnap, TheGridSizeFollowsThePointCountWithItsMarginSteppingUpAtTenAndAHundredThousand)
{
    struct Case
    {
        size_t n;
        int expected;   // ceil (sqrt (n) * K), at least 10
    };
    const Case cases[] = {
        { 0, 0 },
        { 1, 10 },
        { 10, 10 },
        { 76, 11 },          // 8.72 * 1.15 = 10.02: the first count above the floor
        { 10000, 115 },      // 100 * 1.15
        { 10001, 126 },      // 100.005 * 1.25
        { 100000, 396 },     // 316.23 * 1.25
        { 100001, 427 },     // 316.23 * 1.35
        { 1000000, 1350 },   // 1000 * 1.35
    };
    for (const auto& c : cases)
        EXPECT_EQ (gridSnapSize (c.n), c.expected) << "n = " << c.n;
}

TEST (GridSnap, NoPointsGiveAnEmptyResultAndGridSizeZero)
{
    const auto result = snapPointsToGrid ({});
    EXPECT_TRUE (result.positions.empty());
    EXPECT_EQ (result.gridSize, 0);
}

TEST (GridSnap, PointsWithFreeHomeCellsStayInThemInInputOrder)
{
    // Ten points in ten different cells of the 10 x 10 grid.
    std::vector<GridSnapPosition> positions;
    for (int i = 0; i < 10; ++i)
        positions.push_back ({ 0.03f + 0.1f * (float) i, 0.97f - 0.1f * (float) ((i * 3) % 10) });

    const auto result = snapPointsToGrid (positions);
    ASSERT_EQ (result.gridSize, 10);
    ASSERT_EQ (result.positions.size(), positions.size());
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_FLOAT_EQ (result.positions[(size_t) i].x, centre (i, 10)) << i;
        EXPECT_FLOAT_EQ (result.positions[(size_t) i].y, centre (9 - (i * 3) % 10, 10)) << i;
    }
}

TEST (GridSnap, LargeInputsGetTheirGridSizeAndDistinctCells)
{
    const struct
    {
        size_t n;
        int expected;
    } cases[] = { { 10001, 126 }, { 100001, 427 } };

    for (const auto& c : cases)
    {
        const auto result = snapPointsToGrid (randomPositions (c.n, (unsigned) c.n));
        EXPECT_EQ (result.gridSize, c.expected);
        ASSERT_EQ (result.positions.size(), c.n);
        expectDistinctCentres (result);
    }
}

TEST (GridSnap, ACrowdFillsTheNearestRingsAroundItsHomeCellOneCellEach)
{
    // 500 points on one spot: d = 26, home cell (7, 18). The crowd takes
    // whole rings outwards, so no cell is taken while a nearer one is free.
    const std::vector<GridSnapPosition> positions (500, GridSnapPosition { 0.3f, 0.7f });
    const auto result = snapPointsToGrid (positions);
    ASSERT_EQ (result.gridSize, 26);
    ASSERT_EQ (result.positions.size(), positions.size());
    expectDistinctCentres (result);

    const CellIndex home { 7, 18 };
    const auto radius = [&] (CellIndex c) { return std::max (std::abs (c.column - home.column), std::abs (c.row - home.row)); };

    std::set<CellIndex> taken;
    int widest = 0;
    for (const auto p : result.positions)
    {
        const auto cell = cellOf (p, 26);
        taken.insert (cell);
        widest = std::max (widest, radius (cell));
    }
    EXPECT_EQ (cellOf (result.positions.front(), 26), home) << "the first of equal points keeps its home";

    for (int column = 0; column < 26; ++column)
        for (int row = 0; row < 26; ++row)
        {
            if (radius ({ column, row }) < widest)
            {
                EXPECT_TRUE (taken.count ({ column, row }) != 0) << column << ", " << row << " left free inside ring " << widest;
            }
        }
}

TEST (GridSnap, DisplacedPointsTakeTheFirstFreeCellInRingScanOrder)
{
    // All points have home cell (5, 5) of the 10 x 10 grid; they are listed
    // farthest from its centre first, so the output shows the placing order
    // is by distance and not by input. The nearest keeps (5, 5); the next
    // eight fill ring 1 in scan order: the row above left to right, the row
    // below left to right, the left column, the right column; the last one
    // opens ring 2 at its top-left corner.
    const float c = centre (5, 10);
    const struct
    {
        GridSnapPosition position;
        CellIndex expected;
    } cases[] = {
        { { c + 0.009f, c }, { 3, 3 } },
        { { c + 0.008f, c }, { 6, 5 } },
        { { c, c - 0.007f }, { 4, 5 } },
        { { c - 0.006f, c }, { 6, 6 } },
        { { c, c + 0.005f }, { 5, 6 } },
        { { c + 0.004f, c }, { 4, 6 } },
        { { c, c - 0.003f }, { 6, 4 } },
        { { c - 0.002f, c }, { 5, 4 } },
        { { c, c + 0.001f }, { 4, 4 } },
        { { c, c }, { 5, 5 } },
    };

    std::vector<GridSnapPosition> positions;
    for (const auto& k : cases)
        positions.push_back (k.position);

    const auto result = snapPointsToGrid (positions);
    ASSERT_EQ (result.gridSize, 10);
    ASSERT_EQ (result.positions.size(), positions.size());
    for (size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ (cellOf (result.positions[i], 10), cases[i].expected) << "input " << i;
}

TEST (GridSnap, RingsSkipCellsOffTheGridAndEqualDistancesGoInInputOrder)
{
    // Three points exactly on the centre of the corner cell (0, 0): the first
    // keeps it; ring 1 has no row above and no left column, so the next two
    // take (0, 1) and (1, 1) from the row below, before (1, 0) on the right.
    const auto c = centre (0, 10);
    const std::vector<GridSnapPosition> positions (3, GridSnapPosition { c, c });
    const auto result = snapPointsToGrid (positions);
    ASSERT_EQ (result.positions.size(), 3u);
    EXPECT_EQ (cellOf (result.positions[0], 10), (CellIndex { 0, 0 }));
    EXPECT_EQ (cellOf (result.positions[1], 10), (CellIndex { 0, 1 }));
    EXPECT_EQ (cellOf (result.positions[2], 10), (CellIndex { 1, 1 }));
}

TEST (GridSnap, CoordinatesOutsideTheUnitSquareLandInTheBorderCellOnTheirSide)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const struct
    {
        GridSnapPosition position;
        CellIndex expected;
    } cases[] = {
        { { -0.5f, 2.0f }, { 0, 9 } },
        { { 1.0f, 1.0f }, { 9, 9 } },   // trunc (10 * 1) = 10 is past the last cell
        { { 1.0e30f, -1.0e30f }, { 9, 0 } },
        { { -inf, inf }, { 0, 9 } },
        { { nan, 0.55f }, { 0, 5 } },
    };
    for (const auto& k : cases)
    {
        const auto result = snapPointsToGrid ({ k.position });
        ASSERT_EQ (result.gridSize, 10);
        ASSERT_EQ (result.positions.size(), 1u);
        EXPECT_EQ (cellOf (result.positions[0], 10), k.expected) << k.position.x << ", " << k.position.y;
    }
}

namespace grid_snap_reference
{
// The rule as written, without any of the snap's shortcuts: every point's
// home cell and squared distance to its centre, a stable sort by distance,
// then each point in that order takes its home or the first free cell of the
// rings around it, scanned one cell at a time.
GridSnapResult plainSnap (const std::vector<GridSnapPosition>& positions)
{
    GridSnapResult result;
    const auto n = positions.size();
    if (n == 0)
        return result;
    const int d = gridSnapSize (n);
    result.gridSize = d;

    const auto cellCentre = [d] (int i) { return (float) (((double) i + 0.5) / (double) d); };
    const auto homeOf = [d] (float v) {
        if (std::isnan (v))
            v = 0.0f;
        return (int) std::clamp (std::trunc ((double) d * (double) v), 0.0, (double) (d - 1));
    };

    struct Point
    {
        float squared;
        size_t index;
        int column, row;
    };
    std::vector<Point> points;
    for (size_t i = 0; i < n; ++i)
    {
        const float x = std::isnan (positions[i].x) ? 0.0f : positions[i].x;
        const float y = std::isnan (positions[i].y) ? 0.0f : positions[i].y;
        const int column = homeOf (x), row = homeOf (y);
        const float dx = x - cellCentre (column), dy = y - cellCentre (row);
        points.push_back ({ dx * dx + dy * dy, i, column, row });
    }
    std::stable_sort (points.begin(), points.end(), [] (const Point& a, const Point& b) { return a.squared < b.squared; });

    std::vector<bool> taken ((size_t) d * (size_t) d, false);
    const auto isFree = [&] (int column, int row) {
        return column >= 0 && column < d && row >= 0 && row < d && ! taken[(size_t) row * (size_t) d + (size_t) column];
    };
    result.positions.resize (n);
    for (const auto& p : points)
    {
        int column = p.column, row = p.row;
        for (int r = 1; ! isFree (column, row); ++r)
        {
            // The ring's cells in scan order: the row above, the row below,
            // the left column, the right column (corners in the rows).
            const int side = 2 * r + 1;
            for (int k = 0; k < 4 * side - 4; ++k)
            {
                int c = 0, w = 0;
                if (k < side)
                    c = p.column - r + k, w = p.row - r;
                else if (k < 2 * side)
                    c = p.column - r + (k - side), w = p.row + r;
                else if (k < 3 * side - 2)
                    c = p.column - r, w = p.row - r + 1 + (k - 2 * side);
                else
                    c = p.column + r, w = p.row - r + 1 + (k - (3 * side - 2));
                if (isFree (c, w))
                {
                    column = c;
                    row = w;
                    break;
                }
            }
        }
        taken[(size_t) row * (size_t) d + (size_t) column] = true;
        result.positions[p.index] = { cellCentre (column), cellCentre (row) };
    }
    return result;
}

void expectSamePlacements (const GridSnapResult& expected, const GridSnapResult& actual, const char* what)
{
    ASSERT_EQ (actual.gridSize, expected.gridSize) << what;
    ASSERT_EQ (actual.positions.size(), expected.positions.size()) << what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < expected.positions.size(); ++i)
        if (expected.positions[i].x != actual.positions[i].x || expected.positions[i].y != actual.positions[i].y)
            if (differing++ == 0)
                first = i;
    EXPECT_EQ (differing, 0u) << what << ": first at input " << first;
}

std::vector<GridSnapPosition> shapedPositions (size_t n, int shape, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::normal_distribution<float> spread (0.5f, 0.25f);
    std::vector<GridSnapPosition> positions (n);
    for (size_t i = 0; i < n; ++i)
    {
        auto& p = positions[i];
        switch (shape)
        {
            case 0: p = { unit (random), unit (random) }; break;
            case 1: p = { spread (random), spread (random) }; break;   // a cluster, its tails off the square
            case 2:   // crowds of four hundred on five spots, over the rest
                p = i % 15 == 0 ? GridSnapPosition { 0.1f + 0.2f * (float) (i % 5), 0.3f + 0.1f * (float) (i % 5) }
                               : GridSnapPosition { unit (random), unit (random) };
                break;
            case 3:   // a lattice: thousands of equal distances
                p = { std::round (unit (random) * 40.0f) / 40.0f, std::round (unit (random) * 40.0f) / 40.0f };
                break;
            default:   // strays: NaN, infinities and values far off the square
                p = { i % 7 == 0 ? std::numeric_limits<float>::quiet_NaN() : unit (random) * 1.2f - 0.1f,
                      i % 41 == 0 ? std::numeric_limits<float>::infinity() : unit (random) };
                break;
        }
    }
    return positions;
}
} // namespace grid_snap_reference

TEST (GridSnap, PlacesEveryPointAsThePlainRuleDoesForUniformClusteredCrowdedTiedAndStrayInputs)
{
    using namespace grid_snap_reference;
    const char* names[] = { "uniform", "cluster", "crowds", "lattice", "strays" };
    for (int shape = 0; shape < 5; ++shape)
        for (const size_t n : { (size_t) 1, (size_t) 60, (size_t) 3000, (size_t) 30000 })
        {
            const auto positions = shapedPositions (n, shape, 17u + (unsigned) shape);
            const auto what = std::string (names[shape]) + ", n = " + std::to_string (n);
            expectSamePlacements (plainSnap (positions), snapPointsToGrid (positions), what.c_str());
        }
}

TEST (GridSnap, GivesTheSamePlacementsOnAnyNumberOfThreads)
{
    // Large enough for the helpers to start; the lattice holds long runs of
    // equal distances, which must keep their input order across the chunks
    // the threads count and fill.
    using namespace grid_snap_reference;
    for (const int shape : { 0, 3 })
    {
        const auto positions = shapedPositions (250000, shape, 5u);
        const auto expected = plainSnap (positions);
        for (const int threads : { 1, 2, 3, 4 })
        {
            const auto what = "shape " + std::to_string (shape) + ", " + std::to_string (threads) + " threads";
            expectSamePlacements (expected, snapPointsToGrid (positions, threads), what.c_str());
        }
    }
}
