#pragma once

// The MidiStack grid's geometry: one record computed from the component's
// size, and the rectangles every painter and every hit test of the grid
// takes from it. Pure and cheap: nothing is cached, so no rectangle can be
// out of date with the size.
//
// The frame: 8 px margins left and right, 4 px top and bottom; a tool bar
// up to 34 px high; row headers 178 px wide on the left, column headers
// 30 px high on top, then 4 x 4 cells with 2 px gaps. Rows and columns
// outside 0..3 give empty rectangles. A component too narrow for any cell
// (width - 16 <= 178) has a cell width of -1, so that no cell, column header
// or control has a positive width. Where the tool bar cannot hold the set's
// title beside its buttons, the title takes an 18 px line under the bar and
// everything below moves down by it.

#include <juce_graphics/juce_graphics.h>

struct GridLayout
{
    static constexpr int numRows = 4;
    static constexpr int numColumns = 4;
    static constexpr int margin = 8;
    static constexpr int gap = 2;
    static constexpr int rowHeaderWidth = 178;
    static constexpr int columnHeaderHeight = 30;
    /** From this cell width on, a column's right-hand 24 px hold its fill button. */
    static constexpr int fillButtonMinCellWidth = 64;
    static constexpr int titleLineHeight = 18;

    int width = 0;
    int height = 0;
    int barHeight = 0;
    bool titleOnOwnLine = false;
    juce::Rectangle<int> rowHeaderArea;
    juce::Rectangle<int> columnHeaderArea;
    juce::Rectangle<int> cellArea;
    int cellWidth = 0;
    int cellHeight = 0;

    juce::Rectangle<int> cellBounds (int row, int column) const;
    /** The row header beside the row's cells: always 178 wide. */
    juce::Rectangle<int> rowHeaderBounds (int row) const;
    /** The column's launch strip: its cells' width, 24 px narrower when the
        column has a fill button. */
    juce::Rectangle<int> columnHeaderBounds (int column) const;
    /** The fill button's 24 px at the right of the column strip; empty below
        a cell width of 64. */
    juce::Rectangle<int> columnFillButtonBounds (int column) const;

    // The corner strip above the row headers.
    juce::Rectangle<int> stopAllButtonBounds() const;
    juce::Rectangle<int> clearAllButtonBounds() const;
    juce::Rectangle<int> autoAssignButtonBounds() const;
    juce::Rectangle<int> followButtonBounds() const;
    juce::Rectangle<int> followMenuArrowBounds() const;
    /** The learn mode's Exit Learn pill, given the width of its text (bold 11). */
    juce::Rectangle<int> exitLearnButtonBounds (float textWidth) const;
    /** The set title's line: in the tool bar from x0 to x1, or its own line
        under the bar, as wide as the bar. */
    juce::Rectangle<int> titleBounds (int x0, int x1) const;

    /** The cell containing the point (left and top edges inclusive), rows
        outer and columns inner; (-1, -1) when none. */
    std::pair<int, int> cellAt (juce::Point<int> point) const;

private:
    juce::Rectangle<int> cornerButton (int x, int w) const;
};

/** The layout of a component of this size; `titleOnOwnLine` when the bar
    leaves the title too little room (and the height has that line to give). */
GridLayout computeLayout (int width, int height, bool titleOnOwnLine = false);
