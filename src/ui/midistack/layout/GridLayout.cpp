/*
 * Computes the grid's frame once from the component's size, then derives each cell, header and
 * button rectangle from that record. computeLayout works downwards from the tool bar through an
 * optional title line and the headers to the cells, so a change in an upper height moves what lies
 * below. Cells, row headers and column headers share the same step of cell size plus gap, which
 * keeps them aligned, and cellAt reuses cellBounds so that hits match the drawn cells.
 */
#include "ui/midistack/layout/GridLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
bool validIndex (int i) noexcept { return i >= 0 && i < 4; }
}

GridLayout computeLayout (int width, int height, bool titleOnOwnLine)
{
    GridLayout l;
    l.width = width;
    l.height = height;
    const int innerW = std::max (0, width - 2 * GridLayout::margin);
    const int innerH = std::max (0, height - 8);
    l.barHeight = std::min (34, innerH);
    // The request for a title line is dropped when fewer than 18 px remain under the bar, which
    // happens below a height of 60. Read the stored flag afterwards, not the argument.
    l.titleOnOwnLine = titleOnOwnLine && innerH - l.barHeight >= GridLayout::titleLineHeight;
    const int line = l.titleOnOwnLine ? GridLayout::titleLineHeight : 0;

    // For 1000 x 600 without a title line, top is 38, the column headers start at x 186 and are
    // 806 wide, and the cell area is 528 high from y 68. Cells then come out as 200 x 130.
    const int top = l.barHeight + line + 4;
    l.rowHeaderArea = { GridLayout::margin, top, std::min (GridLayout::rowHeaderWidth, innerW), innerH - l.barHeight - line };
    l.columnHeaderArea = { l.rowHeaderArea.getWidth() + GridLayout::margin, top, innerW - l.rowHeaderArea.getWidth(),
                           std::min (GridLayout::columnHeaderHeight, l.rowHeaderArea.getHeight()) };
    l.cellArea = { l.columnHeaderArea.getX(), top + l.columnHeaderArea.getHeight(),
                   l.columnHeaderArea.getWidth(), l.rowHeaderArea.getHeight() - l.columnHeaderArea.getHeight() };
    // Integer division toward zero: an empty cell area gives -1, never a positive width.
    l.cellWidth = (l.cellArea.getWidth() - 3 * GridLayout::gap) / 4;
    // Cells never get lower than 20 px, so four rows take at least 86 px and can reach below
    // cellArea in a low component.
    l.cellHeight = std::max (20, (l.cellArea.getHeight() - 3 * GridLayout::gap) / 4);
    return l;
}

juce::Rectangle<int> GridLayout::cellBounds (int row, int column) const
{
    if (! validIndex (row) || ! validIndex (column))
        return {};
    return { cellArea.getX() + column * (cellWidth + gap), cellArea.getY() + row * (cellHeight + gap), cellWidth,
             cellHeight };
}

juce::Rectangle<int> GridLayout::rowHeaderBounds (int row) const
{
    if (! validIndex (row))
        return {};
    return { margin, cellArea.getY() + row * (cellHeight + gap), rowHeaderWidth, cellHeight };
}

juce::Rectangle<int> GridLayout::columnHeaderBounds (int column) const
{
    if (! validIndex (column))
        return {};
    // The strip gives up exactly the 24 px that columnFillButtonBounds takes: at a cell width of
    // 200 it is 176 wide and the fill button starts at offset 176. Keep both widths and the
    // threshold in step, or the two hit areas overlap or leave a hole.
    const int w = cellWidth >= fillButtonMinCellWidth ? std::min (cellWidth, std::max (1, cellWidth - 24)) : cellWidth;
    return { cellArea.getX() + column * (cellWidth + gap), columnHeaderArea.getY(), w, columnHeaderHeight };
}

juce::Rectangle<int> GridLayout::columnFillButtonBounds (int column) const
{
    if (! validIndex (column) || cellWidth < fillButtonMinCellWidth)
        return {};
    const int x0 = cellArea.getX() + column * (cellWidth + gap);
    return { x0 + cellWidth - 24, columnHeaderArea.getY(), 24, columnHeaderHeight };
}

juce::Rectangle<int> GridLayout::cornerButton (int x, int w) const
{
    // The button is centred in the header strip: a 30 px strip gives a 28 px button 1 px down. A
    // strip of zero height gives an empty button that cannot be hit.
    const int ch = columnHeaderArea.getHeight();
    const int bh = std::min (ch, 28);
    return { x, rowHeaderArea.getY() + (ch - bh) / 2, w, bh };
}

juce::Rectangle<int> GridLayout::stopAllButtonBounds() const { return cornerButton (margin, 34); }
juce::Rectangle<int> GridLayout::clearAllButtonBounds() const { return cornerButton (margin + 38, 34); }
juce::Rectangle<int> GridLayout::autoAssignButtonBounds() const { return cornerButton (margin + 81, 34); }
// This x and the arrow's are absolute, unlike the three buttons before them, so changing margin
// does not move them. The arrow starts at 165, where this button ends.
juce::Rectangle<int> GridLayout::followButtonBounds() const { return cornerButton (131, 34); }
juce::Rectangle<int> GridLayout::followMenuArrowBounds() const { return cornerButton (165, 12); }

juce::Rectangle<int> GridLayout::exitLearnButtonBounds (float textWidth) const
{
    const int y = (std::min (std::max (0, height - 8), 28) - 22) / 2 + 4;
    // Texts up to 60 px wide share the 96 px minimum; a width of 70.2 is rounded up to 71 and
    // gives 107.
    return { 18, y, std::max (96, (int) std::ceil (textWidth) + 36), 22 };
}

juce::Rectangle<int> GridLayout::titleBounds (int x0, int x1) const
{
    // On its own line the title ignores x0 and x1 and keeps 18 px free on both sides. In the bar,
    // an x1 left of x0 gives width zero.
    if (titleOnOwnLine)
        return { 18, barHeight + 4, std::max (0, width - 36), titleLineHeight };
    return { x0, 4, std::max (0, x1 - x0), barHeight };
}

std::pair<int, int> GridLayout::cellAt (juce::Point<int> point) const
{
    // The gaps belong to no cell: with 200 px cells starting at x 186, column 0 ends before 386
    // and column 1 starts at 388, so 386 and 387 give (-1, -1).
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < numColumns; ++c)
            if (cellBounds (r, c).contains (point))
                return { r, c };
    return { -1, -1 };
}
