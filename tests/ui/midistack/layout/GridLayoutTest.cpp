/*
 * Checks computeLayout, which turns a component's width and height into the grid's rectangles,
 * against exact pixel values. The tests take a layout for a given size, then ask it for cell,
 * header and button bounds or for the cell under a point. They go from a roomy size to widths
 * without room for a cell, a height too small for the rows, and the cell width at which the fill
 * button appears.
 */
#include "ui/midistack/layout/GridLayout.h"

#include <gtest/gtest.h>

namespace grid_layout_test
{
using R = juce::Rectangle<int>;

TEST (GridLayout, At800By600TheCellsFillTheAreaRightOfTheRowHeaders)
{
    const auto l = computeLayout (800, 600);
    EXPECT_EQ (l.barHeight, 34);
    EXPECT_EQ (l.rowHeaderArea, R (8, 38, 178, 558));
    EXPECT_EQ (l.columnHeaderArea, R (186, 38, 606, 30));
    EXPECT_EQ (l.cellArea, R (186, 68, 606, 528));
    // Four columns share 606 px less three 2 px gaps: (606 - 6) / 4 = 150. Column 2 therefore
    // starts at 186 + 2 * 152 = 490.
    EXPECT_EQ (l.cellWidth, 150);
    EXPECT_EQ (l.cellHeight, 130);
    EXPECT_EQ (l.cellBounds (1, 2), R (490, 200, 150, 130));
    EXPECT_EQ (l.rowHeaderBounds (1), R (8, 200, 178, 130));
    EXPECT_EQ (l.cellAt ({ 490, 200 }), std::make_pair (1, 2));
    // Right and bottom edges belong to the gap, not the cell.
    EXPECT_EQ (l.cellAt ({ 640, 200 }), std::make_pair (-1, -1));
    EXPECT_EQ (l.cellAt ({ 639, 329 }), std::make_pair (1, 2));
    EXPECT_TRUE (l.cellBounds (4, 0).isEmpty());
    EXPECT_TRUE (l.cellBounds (0, -1).isEmpty());
    EXPECT_TRUE (l.rowHeaderBounds (-1).isEmpty());
}

TEST (GridLayout, ANarrowComponentHasNoCellOfPositiveWidth)
{
    for (int w : { 0, 100, 193, 194 })
    {
        const auto l = computeLayout (w, 400);
        // The area's width stops at 0 instead of going negative: for w = 0 the plain sum would
        // give (-194 - 6) / 4 = -50, while (0 - 6) / 4 truncates to -1.
        EXPECT_EQ (l.cellWidth, -1) << w;
        EXPECT_LE (l.cellBounds (0, 0).getWidth(), 0) << w;
        EXPECT_LE (l.columnHeaderBounds (3).getWidth(), 0) << w;
        EXPECT_TRUE (l.columnFillButtonBounds (0).isEmpty()) << w;
        EXPECT_EQ (l.cellAt ({ 190, 100 }), std::make_pair (-1, -1)) << w;
    }
    EXPECT_EQ (computeLayout (195, 400).cellWidth, -1); // 1 px of cell area: (1 - 6) / 4
    EXPECT_EQ (computeLayout (200, 400).cellWidth, 0);
}

TEST (GridLayout, CellsNeverGetLowerThan20)
{
    const auto l = computeLayout (800, 60);
    EXPECT_EQ (l.cellHeight, 20);
    // Rows overflow instead of shrinking: three steps of 22 px plus a 20 px row reach 86 px even
    // before the area's own offset.
    EXPECT_GT (l.cellBounds (3, 0).getBottom(), 60);
}

TEST (GridLayout, TheFillButtonTakesTheColumnStripsRight24PxFromCellWidth64)
{
    // cell width 63: (W - 16 - 178 - 6) / 4 = 63 at W = 452.
    const auto narrow = computeLayout (452, 400);
    ASSERT_EQ (narrow.cellWidth, 63);
    EXPECT_EQ (narrow.columnHeaderBounds (1).getWidth(), 63);
    EXPECT_TRUE (narrow.columnFillButtonBounds (1).isEmpty());

    const auto wide = computeLayout (456, 400);
    ASSERT_EQ (wide.cellWidth, 64);
    EXPECT_EQ (wide.columnHeaderBounds (1), R (186 + 66, 38, 40, 30));
    EXPECT_EQ (wide.columnFillButtonBounds (1), R (186 + 66 + 40, 38, 24, 30));
}

TEST (GridLayout, CornerButtonsAndExitLearnSitInTheStripAboveTheHeaders)
{
    const auto l = computeLayout (800, 600);
    EXPECT_EQ (l.stopAllButtonBounds(), R (8, 39, 34, 28));
    EXPECT_EQ (l.clearAllButtonBounds(), R (46, 39, 34, 28));
    EXPECT_EQ (l.autoAssignButtonBounds(), R (89, 39, 34, 28));
    EXPECT_EQ (l.followButtonBounds(), R (131, 39, 34, 28));
    EXPECT_EQ (l.followMenuArrowBounds(), R (165, 39, 12, 28));
    EXPECT_EQ (l.exitLearnButtonBounds (40.2f), R (18, 7, 96, 22));
    // 70.2 rounded up plus 36 is 107; the same sum for 40.2 is only 77, so the width stays at 96.
    EXPECT_EQ (l.exitLearnButtonBounds (70.2f), R (18, 7, 107, 22));
}
} // namespace grid_layout_test
