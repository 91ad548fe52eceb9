/*
 * Resolves a point to one GridHit by stopping at the first area that claims it. rowHeaderHit
 * reports a miss as GridZone::none, which sends hitTestGrid on to the corner, the column headers
 * and the cells. For cells, paintedCellControls first settles which controls exist, and cellPartAt
 * then looks for the point among them.
 */
#include "ui/midistack/input/GridHitTest.h"

#include "ui/midistack/paint/RowHeaderPainter.h"

namespace
{
GridHit rowHeaderHit (const GridPaintInputs& in, int row, juce::Point<int> p)
{
    const auto& s = in.snapshot;
    const auto layout = rowHeaderLayout (in, row);
    GridHit hit;
    hit.row = row;
    // Returns a copy of the hit with its row already set; a miss returns a fresh GridHit instead,
    // so its row stays -1.
    const auto is = [&hit] (GridZone zone) { hit.zone = zone; return hit; };

    if (s.chordFitEnabled && layout.chordFitPill.contains (p))
        return is (GridZone::chordFitAnchor);
    if (layout.mute.contains (p))
        return is (GridZone::mute);
    if (layout.solo.contains (p))
        return is (GridZone::solo);
    if (layout.outputTarget.contains (p))
    {
        // A point between the segments keeps segment -1 but still reports the output target, so no
        // later zone can claim it.
        const auto segments = rowTargetSegments (s, layout, row);
        for (size_t i = 0; i < segments.size(); ++i)
            if (segments[i].bounds.contains (p))
            {
                hit.segment = (int) i;
                hit.target = segments[i].kind;
            }
        return is (GridZone::outputTarget);
    }
    if (layout.instrumentDropdown.contains (p))
        return is (GridZone::instrument);
    if (channelDropdownBounds (in, row).first.contains (p))
        return is (GridZone::channel);
    if (layout.addVariations.contains (p))
        return is (GridZone::addVariations);
    // On an empty row the button is passed over and the point counts as a miss.
    if (! s.rowIsEmpty (row) && layout.clearRow.contains (p))
        return is (GridZone::clearRow);
    return {};
}
} // namespace

juce::Rectangle<int> gridCornerBounds (const GridLayout& l)
{
    return { l.rowHeaderArea.getX(), l.rowHeaderArea.getY(), l.rowHeaderArea.getWidth(), l.columnHeaderArea.getHeight() };
}

CellControls paintedCellControls (const GridPaintInputs& in, int row, int column)
{
    // Row 0 is shut out here whatever its state, which leaves rows 1 to 3.
    const bool keyShiftAllowed = row >= 1 && in.snapshot.keyShift.enabled && in.snapshot.cell (row, column).state == 1;
    return cellControls (in.layout.cellBounds (row, column), keyShiftAllowed);
}

GridHit hitTestGrid (const GridPaintInputs& in, juce::Point<int> p)
{
    const auto& l = in.layout;
    const auto& s = in.snapshot;

    for (int row = 0; row < 4; ++row)
        if (const auto hit = rowHeaderHit (in, row, p); hit.zone != GridZone::none)
            return hit;

    GridHit hit;
    if (gridCornerBounds (l).contains (p))
    {
        // Without loaded cells the clear-all rectangle falls through to the later tests and
        // normally ends as stop.
        hit.zone = s.hasLoadedCells && l.clearAllButtonBounds().contains (p) ? GridZone::clearAll
                 : l.autoAssignButtonBounds().contains (p)                   ? GridZone::autoAssign
                 : l.followButtonBounds().contains (p)                       ? GridZone::followButton
                 : l.followMenuArrowBounds().contains (p)                    ? GridZone::followMenuArrow
                                                                             : GridZone::stop;
        return hit;
    }

    if (l.columnHeaderArea.contains (p))
    {
        hit.zone = GridZone::columnHeaderGap;
        for (int column = 0; column < 4; ++column)
        {
            // The fill button is tested before the launch strip, so it wins wherever the two
            // overlap.
            if (l.columnFillButtonBounds (column).contains (p))
                hit.zone = GridZone::columnFill;
            else if (l.columnHeaderBounds (column).contains (p))
                hit.zone = GridZone::columnLaunch;
            else
                continue;
            hit.column = column;
            break;
        }
        return hit;
    }

    // A row below 0 means the point is on no cell; it must be ruled out before the snapshot is
    // indexed. Empty cells also end as GridZone::none, with row and column left at -1.
    const auto [row, column] = l.cellAt (p);
    if (row < 0 || s.cell (row, column).state == 0)
        return hit;
    hit.zone = GridZone::cell;
    hit.row = row;
    hit.column = column;
    const int state = s.cell (row, column).state;
    // A persisted cell (state 2) is still a cell hit, but its part stays none because only loaded
    // and suggestion cells have their controls looked up.
    if (state == 1 || state == 3)
    {
        const auto controls = paintedCellControls (in, row, column);
        hit.part = cellPartAt (controls, p, state == 3);
        hit.inControlStrip = state == 1 && controls.controlStrip.contains (p);
    }
    return hit;
}
