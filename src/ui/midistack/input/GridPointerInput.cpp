// The MidiStack grid's pointer and keyboard handlers: a press maps to one
// zone of hitTestGrid and acts; hover follows the same zones. Members of
// MidiStackGridComponent, kept apart from its refresh and painting.
//
// Drops live in drop/GridDropInput.cpp, learn-mode presses in
// menus/GridLearnInput.cpp, the right-button cell menu in
// menus/CellMenuActions.cpp, the library suggestions (similar-file re-roll,
// column fill, suggestion cells) in tasks/GridSuggestionCommands.cpp, and
// "+Var", re-rolls of generated cells and the undo in
// tasks/GridVariationCommands.cpp.

#include "ui/midistack/grid/MidiStackGridComponent.h"

#include "foundation/CorvaneLog.h"
#include "ui/midistack/menus/GridTooltips.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/midistack/targets/StackInstruments.h"
#include "ui/midistack/toolbar/FollowControls.h"
#include "ui/widgets/helpers/ExportEvents.h"

namespace
{
juce::String cellWords (int row, int column)
{
    return "row=" + juce::String (row) + " col=" + juce::String (column);
}
} // namespace

//==============================================================================
void MidiStackGridComponent::mouseDown (const juce::MouseEvent& e)
{
    // keyPressed needs the focus for Escape, Delete and undo, so each press claims it.
    grabKeyboardFocus();
    // The drag state starts over with each press. Otherwise a drag that began outside the cells
    // could pick up the cell of the press before.
    pressedCell = {};
    pressOnDragHandle = false;
    dragStarted = false;
    // Learn mode is asked first, so it also receives right-button presses and no menu opens from
    // here.
    if (isLearnModeOn())
    {
        pressInLearnMode (e);
        return;
    }
    if (e.mods.isPopupMenu())
    {
        // The right button ends here even off the cells, so it never launches, stops or clears
        // through pressZone.
        const auto [row, column] = getLayout().cellAt (e.getPosition());
        if (row >= 0 && column >= 0)
            showCellMenu (row, column, e.getScreenPosition());
        return;
    }
    pressZone (zoneAt (e.getPosition()), e.getPosition(), e.mods);
}

// Each zone that has an action returns from its case. Only GridZone::none reaches the code below
// the switch, and that includes a press on an empty cell.
void MidiStackGridComponent::pressZone (const GridHit& hit, juce::Point<int> point, const juce::ModifierKeys& mods)
{
    switch (hit.zone)
    {
        case GridZone::chordFitAnchor:
        case GridZone::mute:
        case GridZone::solo:
        case GridZone::outputTarget:
        case GridZone::instrument:
        case GridZone::channel:
        case GridZone::addVariations:
        case GridZone::clearRow:
            pressRowHeader (hit);
            return;
        case GridZone::clearAll:
            clearAll();
            return;
        case GridZone::autoAssign:
            autoAssignReceivers();
            return;
        case GridZone::followButton:
            toggleFollow (host);
            repaint();
            return;
        case GridZone::followMenuArrow:
            showFollowMenuAtPill();
            return;
        case GridZone::stop:
            CorvaneLog::log ("Grid click: STOP");
            stopAllAndSilence();
            return;
        case GridZone::columnFill:
            pressColumnFill (hit.column);
            return;
        case GridZone::columnLaunch:
        {
            // One row playing in this column is enough to turn the press into a stop for the
            // column. With rows playing columns 2, -1, -1 and 0, a press on column 2 stops it and
            // a press on column 1 launches.
            bool playsColumn = false;
            for (const auto& row : snapshot.rows)
                playsColumn = playsColumn || row.playingColumn == hit.column;
            if (playsColumn)
            {
                CorvaneLog::log ("Grid click: column-stop col=" + juce::String (hit.column));
                host.stopStackColumn (hit.column);
            }
            else
            {
                // A true answer means the launch is held back; the refresh below runs in either
                // case.
                if (! sayWhyLaunchWouldBeSilent ("col=" + juce::String (hit.column)))
                {
                    CorvaneLog::log ("Grid click: column-play col=" + juce::String (hit.column));
                    host.playStackColumn (hit.column);
                }
            }
            refreshFromProcessor();
            return;
        }
        // Returning here keeps the selection, which a press on GridZone::none would clear.
        case GridZone::columnHeaderGap:
            CorvaneLog::log ("Grid click: header ignored");
            return;
        case GridZone::cell:
            pressCell (hit, point, mods);
            return;
        case GridZone::none:
            break;
    }
    if (! view.selectedCells.empty())
    {
        view.selectedCells.clear();
        repaint();
    }
    CorvaneLog::log ("Grid click: empty/no-op at " + juce::String (point.x) + ", " + juce::String (point.y));
}

// Turns a row header zone into its action. The zones differ in who does the work: mute and solo go
// straight to the host, the menus are placed below with rectangles from the same layout functions
// hit testing uses, and the rest goes to methods of this component. A "+Var" press on an empty row
// matches no branch and does nothing.
void MidiStackGridComponent::pressRowHeader (const GridHit& hit)
{
    const int row = hit.row;
    const auto& state = snapshot.rows[(size_t) row];
    const auto in = makePaintInputs ({});
    const auto zone = hit.zone;
    if (zone == GridZone::chordFitAnchor)
        pressChordFitAnchor (row);
    else if (zone == GridZone::mute || zone == GridZone::solo)
    {
        // The new value is the opposite of the snapshot's, not of the host's, so a stale snapshot
        // would send the value the row already has.
        if (zone == GridZone::mute)
            host.setStackRowMuted (row, ! state.muted);
        else
            host.setStackRowSoloed (row, ! state.soloed);
        refreshFromProcessor();
    }
    else if (zone == GridZone::outputTarget)
    {
        // Between segments the press is taken without effect.
        if (hit.segment >= 0 && rowTargets->pressSegment (row, hit.target) == RowTargets::PressOutcome::chooseReceiver)
            rowTargets->showReceiverMenu (*this, toScreen (rowHeaderLayout (in, row).outputTarget), row,
                                          [this] { autoAssignReceivers(); });
    }
    else if (zone == GridZone::instrument)
        StackInstruments::showInstrumentMenu (*this, toScreen (rowHeaderLayout (in, row).instrumentDropdown), row,
                                              state.instrument, [this, row] (int program) {
                                                  // The row is captured by value, so a choice does not
                                                  // depend on this call's locals still being there.
                                                  host.setStackRowInstrument (row, program);
                                                  refreshFromProcessor();
                                              });
    else if (zone == GridZone::channel)
        rowTargets->showChannelMenu (*this, toScreen (channelDropdownBounds (in, row).first), row, state.channel);
    else if (zone == GridZone::clearRow)
        clearRow (row);
    else if (zone == GridZone::addVariations && ! rowIsEmpty (row))
        requestRowVariations (row);
}

void MidiStackGridComponent::pressChordFitAnchor (int row)
{
    // The drum row never anchors, nor does a row with nothing in it.
    if (row == 0 || snapshot.rowIsEmpty (row))
        return;
    // The backup comes after the guard, so a refused press leaves no undo step, and before the
    // change, so that it holds the old anchor.
    backupForUndo();
    // A press on the current anchor releases it: with anchor 2, row 2 sends -1 and row 3 sends 3.
    host.setStackKeyFitAnchor (snapshot.keyFitAnchorRow == row ? -1 : row);
    refreshFromProcessor();
}

void MidiStackGridComponent::clearRow (int row)
{
    // Must come before the row is cleared, or the undo would bring back an empty row.
    backupForUndo();
    // A running job of the row keeps its raised flag; the row starts afresh.
    rowCancelFlags[(size_t) row]->store (true);
    // A new flag object, not the old one lowered again: a job that shares the old flag and has yet
    // to look at it would miss the cancellation and carry on.
    rowCancelFlags[(size_t) row] = std::make_shared<std::atomic<bool>> (false);
    resetRowSuggestions (row);
    variations.forgetRow (row);
    host.clearStackRow (row);
    // Only this row's cells leave the selection; cells selected in other rows stay.
    for (int c = 0; c < 4; ++c)
        view.selectedCells.erase ({ row, c });
    afterStackEdit();
}

void MidiStackGridComponent::clearAll()
{
    backupForUndo();
    // The loop variable is a reference, so the new flags land in the array itself. As in clearRow,
    // the old ones stay raised for the jobs that share them.
    for (auto& flag : rowCancelFlags)
    {
        flag->store (true);
        flag = std::make_shared<std::atomic<bool>> (false);
    }
    resetSuggestions();
    variations.forgetAll();
    host.clearAllStackCells();
    afterStackEdit();
}

void MidiStackGridComponent::showFollowMenuAtPill()
{
    const auto l = getLayout();
    // The menu is placed against the button and arrow joined together, so its position does not
    // depend on the arrow alone.
    showFollowMenu (*this, toScreen (l.followButtonBounds().getUnion (l.followMenuArrowBounds())), host,
                    [this] { repaint(); });
}

// Works by the cell's state. A suggestion has its own handler, a loaded cell first offers the
// press to its controls, and what is left, including each press on a persisted cell, selects the
// cell and arms a drag.
void MidiStackGridComponent::pressCell (const GridHit& hit, juce::Point<int>, const juce::ModifierKeys& mods)
{
    const int r = hit.row, c = hit.column;
    const auto& cell = snapshot.cell (r, c);
    if (cell.state == 3)
    {
        pressSuggestionCell (hit);
        return;
    }
    if (cell.state == 1)
    {
        switch (hit.part)
        {
            case CellPart::playStop:
                toggleCellPlayback (r, c);
                return;
            case CellPart::dragHandle:
                // Only notes where the press began. The file is not rendered until the pointer has
                // moved far enough, and the selection stays as it was.
                pressedCell = { r, c };
                pressOnDragHandle = true;
                return;
            case CellPart::clear:
                // Backup, clear, forget, then the common follow-up: the backup has to see the cell
                // while it is still filled.
                backupForUndo();
                host.clearStackCell (r, c);
                variations.forgetCell (r, c);
                afterStackEdit();
                return;
            case CellPart::detail:
                openCellDetail (r, c);
                return;
            case CellPart::octaveDown:
            case CellPart::octaveUp:
                backupForUndo();
                // The two octave buttons share this case; the part alone decides between +1 and
                // -1.
                host.nudgeStackCellOctave (r, c, hit.part == CellPart::octaveUp ? 1 : -1);
                refreshFromProcessor();
                return;
            case CellPart::keyShiftToggle:
                backupForUndo();
                host.setStackCellKeyShiftEnabled (r, c, ! cell.keyShiftEnabled);
                refreshFromProcessor();
                return;
            case CellPart::reroll:
                loadNextSimilar (r, c);
                return;
            // A press that just misses a button in the strip is swallowed, so it neither changes
            // the selection nor starts a drag. Elsewhere on the cell the break leads to the
            // selection code below.
            case CellPart::none:
                if (hit.inControlStrip)
                    return;
                break;
        }
    }

    // Set before the Ctrl test, so a Ctrl press can begin a drag as well as a plain one.
    pressedCell = { r, c };
    if (mods.isCommandDown())
    {
        // Ctrl toggles the cell in the selection and leaves the active variation alone.
        auto& selected = view.selectedCells;
        // erase returns how many entries it removed: 0 means the cell was not selected, so it is
        // added; 1 means it was, and the toggle is done.
        if (! selected.erase ({ r, c }))
            selected.insert ({ r, c });
        repaint();
        return;
    }
    // A plain press replaces the whole selection with this cell and also makes it the active
    // variation.
    view.selectedCells = { { r, c } };
    host.setStackActiveVariation (r, c);
    CorvaneLog::log ("Grid click: cell-select " + cellWords (r, c));
    refreshFromProcessor();
    repaint();
}

//==============================================================================
void MidiStackGridComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Measured in float: the integer distance truncates, so 5.7 px would count as 5.
    if (dragStarted || juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) <= 5)
        return;
    // Reached once the rounded distance is 6 or more: 5.4 px counts as 5 and is still a press, 5.7
    // px counts as 6 and starts the drag.
    startCellDrag (e.getPosition());
}

// Starts one of two drags for the cell noted at the press: a rendered file for other applications
// from the drag handle, or a text drag inside the window from the rest of the cell.
void MidiStackGridComponent::startCellDrag (juce::Point<int>)
{
    // The range check must come first, because pressedCell is (-1, -1) after a press off the cells
    // and would index outside the snapshot. The state is read again since the cell may have been
    // emptied after the press.
    if (! isCellInGrid (pressedCell) || snapshot.cell (pressedCell.row, pressedCell.column).state == 0)
        return;
    // Set before rendering, so a failed render is not tried again with each further movement; the
    // next press resets it.
    dragStarted = true;
    const auto [r, c] = std::pair { pressedCell.row, pressedCell.column };
    if (pressOnDragHandle)
    {
        // The cell as a MIDI file for another application (octave, key shift and loop applied).
        const auto path = host.renderStackCellDragFile (r, c);
        if (path.isEmpty())
            return;
        // The export is recorded only when the drag call reports success.
        if (juce::DragAndDropContainer::performExternalDragDropOfFiles ({ path }, false, this))
            recordDragExportEvent ("midistack", 1);
        return;
    }
    // The text is the one decideCellDrop reads back on the drop. The last argument keeps the drag
    // from reaching other JUCE windows.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (makeCellDragText (r, c), this, juce::ScaledImage (createCellDragImage (r, c)), false);
}

//==============================================================================
bool MidiStackGridComponent::keyPressed (const juce::KeyPress& key)
{
    // Has to stand before the plain Escape branch, which would otherwise clear the selection or
    // stop playback while learn mode is on.
    if (key.isKeyCode (juce::KeyPress::escapeKey) && isLearnModeOn())
    {
        // Step out of learn one level at a time: the armed target, then the mode.
        auto* learn = host.getLearnAdapter();
        if (learn->copyLearnState().armed)
            learn->cancelArmedLearn();
        else
            learn->setLearnMode (false);
        repaintWholeGrid();
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        // Escape also works in two steps here: the first press drops the selection, and only a
        // press with nothing selected stops playback.
        if (! view.selectedCells.empty())
        {
            view.selectedCells.clear();
            repaint();
        }
        else
            stopAllAndSilence();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        // Collected first, so that the decision to take the key falls before anything is changed.
        // Despite the name, the list takes persisted and suggestion cells too; only empty ones are
        // left out.
        std::vector<std::pair<int, int>> loaded;
        for (const auto& [r, c] : view.selectedCells)
            if (r >= 0 && r < 4 && c >= 0 && c < 4 && snapshot.cell (r, c).state != 0)
                loaded.push_back ({ r, c });
        if (loaded.empty())
            return false;   // the key goes on to the window
        // One backup covers the whole deletion, so the cells are not saved one by one in
        // half-cleared states.
        backupForUndo();
        for (const auto& [r, c] : loaded)
        {
            host.clearStackCell (r, c);
            variations.forgetCell (r, c);
        }
        view.selectedCells.clear();
        afterStackEdit();
        return true;
    }

    // commandModifier is Ctrl on Windows and Linux and Cmd on macOS.
    if (key == juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0))
    {
        // Always taken, so Ctrl+Z with nothing to undo never reaches another undo.
        if (host.canUndoStackGridChange())
            undoGridChange();
        return true;
    }
    return false;
}

//==============================================================================
void MidiStackGridComponent::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void MidiStackGridComponent::mouseExit (const juce::MouseEvent&)
{
    // The cursor has to be reset as well, since updateHover may have left the pointing hand set.
    clearHover();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

// Builds the wanted view as a copy, so selection and other fields that are not about hover carry
// over, then stores and repaints only if a hover field differs. Mouse moves arrive in quick
// succession, and most of the time the pointer is still in the same zone.
void MidiStackGridComponent::updateHover (juce::Point<int> point)
{
    const auto in = makePaintInputs ({});
    const auto hit = hitTestGrid (in, point);
    auto next = view;
    // Tested apart from the zones, because hitTestGrid does not know this button.
    next.learnTargetHovered = exitLearnButtonBounds (in).contains (point);
    const bool onCell = hit.zone == GridZone::cell;
    next.hoverRow = onCell ? hit.row : -1;
    next.hoverColumn = onCell ? hit.column : -1;
    next.hoverPart = onCell ? hit.part : CellPart::none;
    next.clearAllButtonHover = hit.zone == GridZone::clearAll;
    next.autoAssignButtonHover = hit.zone == GridZone::autoAssign;
    // 1 is the button, 2 its arrow, 0 neither.
    next.followButtonHover = hit.zone == GridZone::followButton ? 1 : hit.zone == GridZone::followMenuArrow ? 2 : 0;
    next.hoverChannelRow = hit.zone == GridZone::channel ? hit.row : -1;
    // Emptied before one row is marked; otherwise the row the pointer came from would stay lit.
    next.clearRowButtonHover = {};
    if (hit.zone == GridZone::clearRow)
        next.clearRowButtonHover[(size_t) hit.row] = true;
    // In the gap between segments the zone matches but the segment is -1, so nothing lights up and
    // the cursor stays an arrow.
    const bool onSegment = hit.zone == GridZone::outputTarget && hit.segment >= 0;
    next.hoverTargetRow = onSegment ? hit.row : -1;
    next.hoverTargetSegment = onSegment ? hit.segment : -1;

    const bool pointing = next.learnTargetHovered || next.clearAllButtonHover || next.autoAssignButtonHover
                          || next.followButtonHover != 0 || next.hoverChannelRow >= 0 || hit.zone == GridZone::clearRow
                          || onSegment;
    setMouseCursor (pointing ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    // A new hover field must be compared here too. If it alone changed, the new view would be
    // thrown away and nothing repainted.
    const bool changed = next.hoverRow != view.hoverRow || next.hoverColumn != view.hoverColumn
                         || next.hoverPart != view.hoverPart || next.clearAllButtonHover != view.clearAllButtonHover
                         || next.autoAssignButtonHover != view.autoAssignButtonHover
                         || next.followButtonHover != view.followButtonHover || next.hoverChannelRow != view.hoverChannelRow
                         || next.clearRowButtonHover != view.clearRowButtonHover
                         || next.hoverTargetRow != view.hoverTargetRow || next.hoverTargetSegment != view.hoverTargetSegment
                         || next.learnTargetHovered != view.learnTargetHovered;
    if (changed)
    {
        view = next;
        repaintWholeGrid();
    }
}

void MidiStackGridComponent::clearHover()
{
    GridViewState cleared = view;
    cleared.hoverRow = cleared.hoverColumn = -1;
    cleared.hoverPart = CellPart::none;
    cleared.hoverTargetRow = cleared.hoverTargetSegment = cleared.hoverChannelRow = -1;
    cleared.clearRowButtonHover = {};
    cleared.clearAllButtonHover = cleared.autoAssignButtonHover = cleared.learnTargetHovered = false;
    cleared.followButtonHover = 0;
    // Must be read before view is overwritten. Column, part and segment need no test of their own,
    // because updateHover sets them only together with their row.
    const bool wasSet = view.hoverRow >= 0 || view.hoverTargetRow >= 0 || view.hoverChannelRow >= 0
                        || view.clearAllButtonHover || view.autoAssignButtonHover || view.learnTargetHovered
                        || view.followButtonHover != 0 || view.clearRowButtonHover != cleared.clearRowButtonHover;
    view = cleared;
    if (wasSet)
        repaintWholeGrid();
}

// Begins editing a row's label when its title is double-clicked. The presses that make up the
// double click have already gone through mouseDown.
void MidiStackGridComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || isLearnModeOn())
        return;
    // Only the label itself: mute and solo sit inside the label's line and
    // are presses of their own.
    if (zoneAt (e.getPosition()).zone != GridZone::none)
        return;
    const auto in = makePaintInputs ({});
    for (int row = 0; row < 4; ++row)
        if (rowHeaderLayout (in, row).title.contains (e.getPosition()))
        {
            beginRowLabelEdit (row);
            return;
        }
}

// Gathers what the texts depend on and leaves the wording to gridTooltip. The pointer's position
// is read at the time of the call, so the zone is current even if no mouse move came before.
juce::String MidiStackGridComponent::getTooltip()
{
    GridTooltipState state (snapshot);
    state.anchorRow = view.transformAnchorRow;
    state.anchorChordsFound = view.anchorChordsFound;
    state.transformStatusSettled = view.transformStatusSettled;
    state.suggestionPending = view.fillSuggestionActive;
    // Handed over as functions, so the follow state and the row labels are looked up only if
    // gridTooltip calls them.
    state.followStatusText = [this] { return followTooltip (host.getStackFollowState()); };
    state.rowTargetLabel = [this] (int row) { return rowTargets->rowTargetLabel (row); };
    return gridTooltip (zoneAt (getMouseXYRelative()), state);
}
