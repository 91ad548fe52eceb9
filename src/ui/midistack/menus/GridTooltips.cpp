/*
 * Answers one question for the grid: which help text belongs to the spot under the pointer.
 * gridTooltip picks by zone, answers the plain zones itself and hands Chord Fit, output target,
 * column fill and cell zones to the helpers above it. They read the hit and the state they are
 * given and change neither. An empty string stands for no tooltip, so each zone that has nothing
 * to say in the current state returns one. Texts go through TRANS, with names and numbers put in
 * after the lookup.
 */
#include "ui/midistack/menus/GridTooltips.h"

#include "ui/midistack/toolbar/ToolbarTexts.h"

namespace
{
// The order of the tests matters: each one rules out a case that the next would describe wrongly.
// The anchor row is checked before it is used to name a row, and an unsettled pass is answered
// before its chord result is read, so a pass still running reads as detecting and not as no chords
// found.
juce::String anchorTooltip (int row, const GridTooltipState& s)
{
    if (row == 0)
        return TRANS ("Drums bypass Chord Fit - percussion notes are never remapped.");
    const int a = s.anchorRow;
    // The state starts with anchorRow at -1, so a grid without an anchor ends here and rowRoleName
    // gets no negative row.
    if (a < 0)
        return TRANS ("No anchor found - Chord Fit bypassed for this row.");
    if (! s.transformStatusSettled)
        return TRANS ("Detecting chords...");
    if (! s.anchorChordsFound)
        return TRANS ("No chords detected in {row} - Chord Fit is bypassed.").replace ("{row}", rowRoleName (a));
    // Row 0 has returned above, so with the anchor on row 1, row 2 gets the Harmony text and row 3
    // the fitted text.
    if (row != a)
        return row == 2 ? TRANS ("Harmony always bypasses Chord Fit - it can only act as anchor, never as a fitted row.")
                        : TRANS ("Fitted - notes mapped to the nearest chord tone from the anchor progression.");
    // Rows 1 and 3 are the ones that can be fitted, less the anchor itself. An anchor on row 1
    // lists row 3 alone; an anchor on row 2 lists both, joined by " + ".
    juce::StringArray fitted;
    for (int r : { 1, 3 })
        if (r != a)
            fitted.add (rowRoleName (r));
    return TRANS ("Anchor - this row's chord progression fits: {rows}.").replace ("{rows}", fitted.joinIntoString (" + "));
}

juce::String outputTargetTooltip (const GridHit& hit, const GridTooltipState& s)
{
    if (hit.segment < 0)
        return {};
    switch (hit.target)
    {
        case OutputTargetKind::track:
            return TRANS ("Send notes out of this plugin, into the DAW track it sits on");
        case OutputTargetKind::synth:
            return TRANS ("Internal Synth (GM) - silent if an instrument follows Corvane in the chain");
        case OutputTargetKind::receiver:
            // Tested before the label is asked for, so a row set to a receiver says that none is
            // connected even if it still has a label.
            if (s.snapshot.liveReceivers.empty())
                return TRANS ("No Receiver plugins connected");
            // Calling an empty std::function throws, so the label is asked for only when the
            // callback was set.
            return TRANS ("Route to a Receiver plugin: ") + (s.rowTargetLabel ? s.rowTargetLabel (hit.row) : juce::String());
    }
    return {};
}

// Looks through the column's four cells and lets a suggestion win over an empty cell: one
// suggestion and three empty cells give "Clear suggestions". A column with neither gives no text.
// The column is used as an index unchecked and must be 0 to 3.
juce::String columnFillTooltip (int column, const GridTooltipState& s)
{
    bool suggestion = false, empty = false;
    for (int row = 0; row < 4; ++row)
    {
        const auto index = (size_t) (row * 4 + column);
        // A cell counts as a suggestion as soon as its pending flag is set, even while the
        // snapshot does not show state 3 for it.
        suggestion = suggestion || s.suggestionPending[index] || s.snapshot.cells[index].state == 3;
        empty = empty || s.snapshot.cells[index].state == 0;
    }
    if (suggestion)
        return TRANS ("Clear suggestions");
    return empty ? TRANS ("Auto-fill empty cells with matching files") : juce::String();
}

juce::String cellTooltip (const GridHit& hit, const GridTooltipState& s)
{
    const auto& cell = s.snapshot.cell (hit.row, hit.column);
    // A suggestion gives the clear and reroll parts another meaning, so their texts depend on it.
    const bool suggestion = cell.state == 3;
    switch (hit.part)
    {
        case CellPart::clear:
            return suggestion ? TRANS ("Dismiss suggestion") : TRANS ("Remove cell (Cmd/Ctrl+Z to undo)");
        case CellPart::reroll:
            return suggestion ? TRANS ("Next suggestion.\nClick the cell to accept it.")
                              : TRANS ("Replace with a similar file");
        case CellPart::detail:
            return TRANS ("Open in large preview");
        case CellPart::octaveUp:
            return TRANS ("Octave up");
        case CellPart::octaveDown:
            return TRANS ("Octave down");
        case CellPart::keyShiftToggle:
            return TRANS ("Key Shift for this cell") + "\n"
                 + TRANS ("In a running column this takes effect when the cell next starts.");
        case CellPart::none:
            // The note limit comes before the key-shift line: a cell with 5000 notes names 5000
            // and 4096 here even when Key Shift is on. Exactly 4096 notes give no warning.
            if (cell.totalNotes > maxStackCellNotes)
                return TRANS ("This cell has more notes than Corvane can play: {total} in the file, only the first {max} are used.")
                    .replace ("{total}", juce::String (cell.totalNotes))
                    .replace ("{max}", juce::String (maxStackCellNotes));
            // Limited to state 1 with Key Shift on; the result may still be empty for a status
            // without a text.
            if (s.snapshot.keyShift.enabled && cell.state == 1)
                return cellKeyShiftStatusText (s.snapshot.cellKeyShift[(size_t) (hit.row * 4 + hit.column)]);
            return {};
        case CellPart::playStop:
        case CellPart::dragHandle:
            return {};
    }
    return {};
}
} // namespace

juce::String cellKeyShiftStatusText (const CellKeyShiftInfo& info)
{
    switch (info.status)
    {
        case CellKeyShiftInfo::drumRow:
            return TRANS ("Drums bypass Key Shift - percussion notes are never transposed.");
        case CellKeyShiftInfo::shifted:
            return TRANS ("Key Shift: ") + info.sourceKey + " -> " + info.targetKey;
        case CellKeyShiftInfo::unchanged:
            return TRANS ("Already in the target key - nothing to transpose.");
        case CellKeyShiftInfo::keyUnreadable:
            return TRANS ("Source key could not be read - snapped to the target scale.");
        case CellKeyShiftInfo::notUsable:
            return TRANS ("Key Shift skipped - no key could be read from this file.");
        case CellKeyShiftInfo::cellSwitchedOff:
            return TRANS ("Key Shift off for this cell - it plays in its own key.");
        default:
            return {};
    }
}

juce::String gridTooltip (const GridHit& hit, const GridTooltipState& s)
{
    switch (hit.zone)
    {
        case GridZone::autoAssign:
            return TRANS ("Auto-assign Receivers (all rows) - match each track to a Receiver plugin by name");
        case GridZone::followButton:
            // The follow text is asked for at the moment of hovering; without a callback the
            // button has no tooltip.
            return s.followStatusText ? s.followStatusText() : juce::String();
        case GridZone::followMenuArrow:
            return TRANS ("Choose mode and bars");
        case GridZone::instrument:
            return TRANS ("GM Instrument");
        case GridZone::mute:
            return TRANS ("Mute this row");
        case GridZone::solo:
            return TRANS ("Solo this row");
        case GridZone::channel:
            return TRANS ("Choose the MIDI channel for this row - filter for it in your DAW");
        case GridZone::outputTarget:
            return outputTargetTooltip (hit, s);
        case GridZone::addVariations:
            // An empty row is told to add a file before the row's kind matters, so row 0 gets its
            // drum warning only once it holds something.
            if (s.snapshot.rowIsEmpty (hit.row))
                return TRANS ("Add a file first");
            return hit.row == 0 ? TRANS ("Generate variations for this row. Drum variations are only meaningful for drum "
                                         "MIDI files; non-drum content may produce unexpected results.")
                                : TRANS ("Generate variations for this row");
        case GridZone::chordFitAnchor:
            return s.snapshot.chordFitEnabled ? anchorTooltip (hit.row, s) : juce::String();
        case GridZone::columnFill:
            return columnFillTooltip (hit.column, s);
        case GridZone::cell:
            return s.snapshot.hasLoadedCells ? cellTooltip (hit, s) : juce::String();
        case GridZone::clearRow:
            // Both tests are needed: the grid may hold loaded cells while this row has none to
            // clear.
            return s.snapshot.hasLoadedCells && ! s.snapshot.rowIsEmpty (hit.row)
                       ? TRANS ("Clear row (Cmd/Ctrl+Z to undo)")
                       : juce::String();
        case GridZone::clearAll:
            return s.snapshot.hasLoadedCells ? TRANS ("Clear all cells (Cmd/Ctrl+Z to undo)") : juce::String();
        case GridZone::none:
        case GridZone::stop:
        case GridZone::columnLaunch:
        case GridZone::columnHeaderGap:
            return {};
    }
    return {};
}
