// MidiStackEngine: grid edits. One level of undo, clearing cells, rows and
// columns, moving and copying cells, and the suggestions shown in a cell.

#include "midistack/engine/MidiStackEngineInternal.h"

#include "midistack/CellToSnapshot.h"

#include <algorithm>
#include <cmath>

using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

//==============================================================================
bool MidiStackEngine::canUndoStackGridChange() const
{
    const juce::ScopedLock sl (lock);
    return hasGridBackup;
}

void MidiStackEngine::backupStackGridForUndo()
{
    // A new backup replaces the older one. The edits below take none themselves, so a caller that
    // wants to undo one must call this before it.
    const juce::ScopedLock sl (lock);
    gridBackup = model.makeGridBackup();
    hasGridBackup = true;
}

void MidiStackEngine::discardStackGridBackup()
{
    const juce::ScopedLock sl (lock);
    hasGridBackup = false;
    gridBackup = {};
}

bool MidiStackEngine::undoStackGridChange()
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        if (! hasGridBackup)
            return false;
        // The backup is used up here, so a second undo returns false and there is no redo.
        hasGridBackup = false;
        model.restoreGridBackup (gridBackup);
        gridBackup = {};
    }
    // The old playback is stopped before the restored scene is published. Both happen after the
    // lock is released.
    stopStack();
    const auto scene = activeScene();
    publishStackScene (scene, sceneLengthTicks (scene), 0.0, false, -1);
    refreshStackPrearm();
    return true;
}

//==============================================================================
int MidiStackEngine::firstNonEmptyColumn (int row) const
{
    // State 0 marks an empty cell: states 0, 0, 3, 0 give column 2. An entirely empty row gives 0,
    // so the result is a valid column for the active variation in any case.
    for (int c = 0; c < MidiStackModel::numColumns; ++c)
        if (model.cellAt (row, c).state != 0)
            return c;
    return 0;
}

bool MidiStackEngine::rowSounds (int row) const
{
    // A waiting row has two clips to consider: the published one still to launch and the baseline
    // heard until then. Either makes the row count as sounding. The caller holds the lock.
    const auto& record = pending[(size_t) row];
    if (record.pending)
        return (*published)[(size_t) row].playable != 0 || (record.baseline != nullptr && record.baseline->playable != 0);
    return (*published)[(size_t) row].playable != 0;
}

void MidiStackEngine::republishRows (const std::array<bool, numRows>& rows)
{
    for (int r = 0; r < numRows; ++r)
        if (rows[(size_t) r])
            republishStackSlot (r);
    refreshStackPrearm();
}

void MidiStackEngine::clearStackCell (int row, int column)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return;
    std::array<bool, numRows> rows {};
    rows[(size_t) row] = true;
    {
        const juce::ScopedLock sl (lock);
        model.clearCell (row, column);
        // The active variation moves just when its own cell was cleared, and then to the first
        // column that is still filled.
        if (model.getActiveVariation (row) == column)
            model.setActiveVariation (row, firstNonEmptyColumn (row));
        // Done under the same lock as the edit, so nobody can find the changed grid next to
        // launches rendered from the old cells.
        rerenderPendingLaunchSnapshots (rows);
    }
    republishRows (rows);
}

void MidiStackEngine::clearStackRow (int row)
{
    CommandScope command (*this);
    if (! isRowIndex (row))
        return;
    std::array<bool, numRows> rows {};
    rows[(size_t) row] = true;
    {
        const juce::ScopedLock sl (lock);
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            model.clearCell (row, c);
        model.setActiveVariation (row, firstNonEmptyColumn (row));
        rerenderPendingLaunchSnapshots (rows);
    }
    republishRows (rows);
}

void MidiStackEngine::clearStackColumn (int column)
{
    CommandScope command (*this);
    if (! isColumnIndex (column))
        return;
    std::array<bool, numRows> rows {};
    {
        const juce::ScopedLock sl (lock);
        // Noted before the clear, because the active variations change below. With active columns
        // 1, 2, 1, 0, clearing column 1 marks rows 0 and 2; the others are not republished.
        for (int r = 0; r < numRows; ++r)
            rows[(size_t) r] = model.getActiveVariation (r) == column;
        model.clearColumn (column);
        for (int r = 0; r < numRows; ++r)
            if (rows[(size_t) r])
                model.setActiveVariation (r, firstNonEmptyColumn (r));
        rerenderPendingLaunchSnapshots (rows);
    }
    republishRows (rows);
}

void MidiStackEngine::clearAllStackCells()
{
    CommandScope command (*this);
    {
        const juce::ScopedLock sl (lock);
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            model.clearColumn (c);
        // The value firstNonEmptyColumn would give for rows that are now empty.
        for (int r = 0; r < numRows; ++r)
            model.setActiveVariation (r, 0);
        rerenderPendingLaunchSnapshots ({ true, true, true, true });
    }
    republishRows ({ true, true, true, true });
}

bool MidiStackEngine::moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly)
{
    CommandScope command (*this);
    if (! isRowIndex (fromRow) || ! isColumnIndex (fromColumn) || ! isRowIndex (toRow) || ! isColumnIndex (toColumn))
        return false;
    // Tested before the source is read, so dropping an empty cell on itself also succeeds and
    // changes nothing.
    if (fromRow == toRow && fromColumn == toColumn)
        return true;

    std::array<bool, numRows> touched {};
    std::array<bool, numRows> sounds {};
    int playState = StackScope::stopped, playingColumn = -1;
    {
        const juce::ScopedLock sl (lock);
        // Launches that are over must leave the pending records first, or rowSounds would still
        // count their baselines.
        expireStackLaunches (host.lastBlockLaunchPosition());
        const auto source = model.cellAt (fromRow, fromColumn);
        if (source.state == 0)
            return false;
        playState = scope;
        playingColumn = scope == StackScope::column ? scopeColumn : -1;
        // Taken before the edit, so the choice of what to republish rests on what sounded when the
        // call came in.
        for (int r = 0; r < numRows; ++r)
            sounds[(size_t) r] = rowSounds (r);

        touched[(size_t) toRow] = true;
        // A copy overwrites the target and leaves the source and both active variations alone, so
        // one row is touched.
        if (copyOnly)
            model.setCell (toRow, toColumn, source);
        else
        {
            // A move is a swap: the target's content goes to the source cell. It is copied first
            // because the next write replaces it.
            const auto target = model.cellAt (toRow, toColumn);
            const bool sourceWasActive = model.getActiveVariation (fromRow) == fromColumn;
            // The active mark travels with a cell, but an empty target does not pull it along.
            // Moving active column 1 of a row onto empty column 3 makes 3 active there.
            const bool targetWasActive = model.getActiveVariation (toRow) == toColumn && target.state != 0;
            model.setCell (toRow, toColumn, source);
            model.setCell (fromRow, fromColumn, target);
            if (sourceWasActive)
                model.setActiveVariation (toRow, toColumn);
            if (targetWasActive)
                model.setActiveVariation (fromRow, fromColumn);
            touched[(size_t) fromRow] = true;
        }
        rerenderPendingLaunchSnapshots (touched);
    }

    bool anySounds = false;
    for (int r = 0; r < numRows; ++r)
        anySounds |= touched[(size_t) r] && sounds[(size_t) r];
    // No touched row was sounding, so nothing has to be published again and refreshing the prearm
    // is enough.
    if (! anySounds)
    {
        refreshStackPrearm();
        return true;
    }

    // When a column or the whole stack plays, the full scene is published again, untouched rows
    // included, so that the rows stay together.
    if (playState == StackScope::column || playState == StackScope::all)
    {
        StackScene scene;
        {
            const juce::ScopedLock sl (lock);
            for (int r = 0; r < numRows; ++r)
            {
                const auto i = (size_t) r;
                // A playing column fixes the column for each row; otherwise each row supplies its
                // active variation, which the move may just have changed.
                const int column = playingColumn >= 0 ? playingColumn : model.getActiveVariation (r);
                scene.cells[i] = model.cellAt (r, column);
                scene.participating[i] = scene.cells[i].state != 0;
                scene.silenced[i] = model.isRowSilenced (r);
                scene.sourceKey[i] = scene.participating[i] ? stackSourceKey (r, column) : 0;
            }
        }
        publishStackScene (scene, sceneLengthTicks (scene), 0.0, false, playingColumn);
        refreshStackPrearm();
        return true;
    }

    // Outside those scopes the rows stand alone, so only those both touched and sounding are
    // published again.
    for (int r = 0; r < numRows; ++r)
        if (touched[(size_t) r] && sounds[(size_t) r])
            republishStackSlot (r);
    refreshStackPrearm();
    return true;
}

void MidiStackEngine::showStackCellSuggestion (int row, int column, const StackCellSuggestion& entry)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column) || entry.path.isEmpty())
        return;
    // Only absolute paths name a file; anything else is refused like a missing one.
    if (! juce::File::isAbsolutePath (entry.path) || ! juce::File (entry.path).existsAsFile())
        return;

    MidiStack::Cell cell;
    cell.state = 3;
    cell.filePath = entry.path;
    cell.dbId = entry.dbId;
    // Rows 0 to 3 get channels 1 to 4; the limit keeps the value a valid MIDI channel.
    cell.assignedChannel = juce::jlimit (1, 16, row + 1);
    cell.systemSynthInstrument = 0;
    cell.keyShiftEnabled = true;
    cell.tempo = entry.tempo;
    cell.key = entry.key;
    cell.type = entry.type;
    // Rounded to whole bars but at least one: 3.6 gives 4 and 0.3 gives 1. A count of zero or less
    // is stored as 0.
    cell.bars = entry.bars > 0.0f ? std::max (1, (int) std::nearbyint (entry.bars)) : 0;
    // Worked out on the local cell, so the model receives it complete.
    computeCellLoopLength (cell, row);
    {
        const juce::ScopedLock sl (lock);
        model.setCell (row, column, cell);
    }
    // The row is not published again and its active variation stays, so showing a suggestion does
    // not itself replace the row's current clip.
    refreshStackPrearm();
}
