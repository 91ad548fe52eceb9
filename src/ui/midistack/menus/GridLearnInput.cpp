// MIDI learn in the MidiStack grid: while the controller's learn mode is on,
// presses pick learn targets (cells, column play and fill zones, row mute and
// solo, the STOP button) instead of acting on the stack. The grid keeps no
// learn state: it reads the adapter on every press and repaints after every
// change. Members of MidiStackGridComponent.

#include "ui/midistack/grid/MidiStackGridComponent.h"

#include "ui/midistack/menus/LearnTargetMenu.h"
#include "ui/midistack/paint/RowHeaderPainter.h"

// A host without a learn adapter counts as learn mode off.
bool MidiStackGridComponent::isLearnModeOn() const
{
    auto* learn = host.getLearnAdapter();
    return learn != nullptr && learn->copyLearnState().learnMode;
}

// Tests the zones in a fixed order, with the exit button first, and hands the first match to
// pressLearnTarget; a press outside them does nothing. Call it only while isLearnModeOn() holds,
// because the exit branch uses the adapter without a null test. An index that a target does not
// need is passed as -1, so a column target has row -1 and the stop button has both.
void MidiStackGridComponent::pressInLearnMode (const juce::MouseEvent& e)
{
    const auto in = makePaintInputs ({});
    const auto layout = getLayout();
    const auto p = e.getPosition();
    const bool right = e.mods.isPopupMenu();
    const auto screen = e.getScreenPosition();
    const auto press = [&] (int action, int row, int column) { pressLearnTarget (action, row, column, right, screen); };

    if (exitLearnButtonBounds (in).contains (p))
    {
        host.getLearnAdapter()->setLearnMode (false);
        repaintWholeGrid();
        return;
    }
    if (layout.stopAllButtonBounds().contains (p))
        return press (GridLearnAction::stop, -1, -1);
    for (int column = 0; column < 4; ++column)
    {
        // Play strip and fill zone sit side by side without overlapping, so their order here does
        // not matter. In columns too narrow for a fill button its rectangle is empty and never
        // matches.
        if (layout.columnHeaderBounds (column).contains (p))
            return press (GridLearnAction::column, -1, column);
        if (layout.columnFillButtonBounds (column).contains (p))
            return press (GridLearnAction::columnFill, -1, column);
    }
    for (int row = 0; row < 4; ++row)
    {
        const auto header = rowHeaderLayout (in, row);
        if (header.mute.contains (p))
            return press (GridLearnAction::rowMute, row, -1);
        if (header.solo.contains (p))
            return press (GridLearnAction::rowSolo, row, -1);
    }
    // Any part of a cell, empty or not, is the cell's target.
    const auto [row, column] = layout.cellAt (p);
    // cellAt gives row -1 in the gaps and outside the grid, so such a press leaves the learn state
    // alone.
    if (row >= 0)
        press (GridLearnAction::cell, row, column);
}

// A right press opens the target's menu and arms nothing. Any other press arms the target, or
// cancels if that same target is already armed.
void MidiStackGridComponent::pressLearnTarget (int action, int row, int column, bool rightButton,
                                               juce::Point<int> screenPosition)
{
    auto* learn = host.getLearnAdapter();
    if (learn == nullptr)
        return;
    if (rightButton)
    {
        showLearnTargetMenu (action, row, column, screenPosition);
        return;
    }
    const auto state = learn->copyLearnState();
    // All three values must match as well as the armed flag. With the fill zone of column 2 armed,
    // pressing that column's play strip differs in action, so learning starts there instead of
    // being cancelled.
    if (state.armed && state.action == action && state.row == row && state.column == column)
        learn->cancelArmedLearn();
    else
        learn->startLearn (action, row, column);
    repaintWholeGrid();
}

// Opens the menu through the showLearnMenu callback, and does nothing if that or the adapter is
// missing. Title and mapping label are read at opening and do not follow later changes.
void MidiStackGridComponent::showLearnTargetMenu (int action, int row, int column, juce::Point<int> screenPosition)
{
    auto* learn = host.getLearnAdapter();
    if (learn == nullptr || ! showLearnMenu)
        return;
    std::array<juce::String, 4> labels;
    for (size_t r = 0; r < labels.size(); ++r)
        labels[r] = snapshot.rows[r].label;
    const auto menu = buildLearnTargetMenu (learnTargetTitle (action, row, column, labels),
                                            learn->getMappingLabel (action, row, column));
    juce::Component::SafePointer<MidiStackGridComponent> safe (this);
    showLearnMenu (menu, { screenPosition.x, screenPosition.y, 1, 1 },
                   [safe, destroyed = getDestroyedFlag(), action, row, column] (int result) {
                       // The pointer is tested first, then the destroyed flag, and only then is
                       // the grid touched. A result of 0 means nothing was chosen.
                       if (safe == nullptr || destroyed->load() || result == 0)
                           return;
                       // The adapter is fetched afresh instead of being captured, since the one
                       // seen at opening may no longer be there when the choice arrives. The grid
                       // repaints only if the result was applied.
                       auto* adapter = safe->host.getLearnAdapter();
                       if (adapter != nullptr && applyLearnTargetMenuResult (*adapter, result, action, row, column))
                           safe->repaintWholeGrid();
                   });
}
