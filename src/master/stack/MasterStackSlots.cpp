// MasterStack: the clip slots: publishing into them, rendering cells into
// them, the saved state's share and its two-stage restore, and the
// now-playing records the audio thread sends back.

#include "master/stack/MasterStack.h"

#include "foundation/CorvaneLog.h"
#include "master/MasterContext.h"
#include "master/transforms/MasterTransformSettings.h"
#include "midistack/CellToSnapshot.h"
#include "platform/files/RegularFile.h"

void MasterStack::publishClipToSlot (int slot, const RowSnapshot& snapshot)
{
    if (! juce::isPositiveAndBelow (slot, numClipSlots))
        return;
    const juce::ScopedLock sl (ctx.stackLock);
    writeClipSlotHoldingLock (slot, snapshot);
}

void MasterStack::writeClipSlotHoldingLock (int slot, const RowSnapshot& snapshot)
{
    // The clip plays on the set's clock: its tempo is there before the clip.
    ctx.audio.setStackSetTempo (stackModel.getMasterTempo());
    clipSlots[(size_t) slot].publish (snapshot);

    // The browser shows "Cell shortened" when the sequence moves on; the
    // total is the clip's note count before it was cut to the snapshot's room.
    if (snapshot.sourceNoteCount > RowSnapshot::maxNotes)
    {
        const auto sequence = (cellShortenedWord.load() >> 32) + 1;
        cellShortenedWord.store ((sequence << 32) | (juce::uint32) snapshot.sourceNoteCount);
    }
}

void MasterStack::copySavedValues (MidiStackModel& model, std::array<MidiStack::Cell, numClipSlots>& slots) const
{
    const juce::ScopedLock sl (ctx.stackLock);
    model = stackModel;
    slots = slotCells;
}

void MasterStack::restoreSavedModel (const MidiStackModel& model)
{
    const juce::ScopedLock sl (ctx.stackLock);
    slotCells.fill (MidiStack::Cell {});
    stackModel = model;
    stackModel.setDirty (false);
    stackRestoredFromState = true;
}

void MasterStack::renderCellToSlot (int slot, const MidiStack::Cell& cell, juce::uint64 cellId)
{
    auto snapshot = std::make_unique<RowSnapshot>();
    snapshot->resetToEmpty();
    const int row = slot < numStackRows ? slot : -1;
    const auto chordFit = row >= 0 ? stackEngine->chordFitContextForRow (row) : StackChordFitContext {};
    CellToSnapshot (*snapshot, cell, ++snapshotGeneration, keyShiftParamsForCell (ctx.transforms().getKeyShiftSettings(), row, cell), 0.0,
                    cellId, row, chordFit);
    if (row >= 0)
    {
        const juce::ScopedLock sl (ctx.stackLock);
        snapshot->silenced = stackModel.isRowSilenced (row) ? 1 : 0;
    }
    // Through the engine, so that its published copies and the Receivers
    // know the clip, and a clip restored into a stopped stack stays silent.
    stackEngine->publishClipToSlot (slot, *snapshot);
}

void MasterStack::republishStackSlots()
{
    MidiStackModel model;
    std::array<MidiStack::Cell, numClipSlots> slots;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        model = stackModel;
        slots = slotCells;
    }
    for (int slot = 0; slot < numClipSlots; ++slot)
    {
        MidiStack::Cell cell;
        juce::uint64 cellId = 0;
        if (slot < numStackRows)
        {
            const int column = model.getActiveVariation (slot);
            if (column < 0 || column > 3)
                continue;
            cell = model.cellAt (slot, column);
            cellId = (juce::uint64) (slot * 4 + column + 1);
        }
        else
            cell = slots[(size_t) slot];
        if (cell.state == 0 && cell.filePath.isEmpty())
            continue;
        renderCellToSlot (slot, cell, cellId);
    }
}

RowSnapshotPlayer::NowPlaying MasterStack::readNowPlaying (int row)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return {};
    nowPlaying[(size_t) row].takeRealTime (lastNowPlaying[(size_t) row]);
    return lastNowPlaying[(size_t) row];
}

MidiStack::Cell MasterStack::resolveRestoredCell (MidiStack::Cell cell, int index) const
{
    if (cell.filePath.isEmpty())
        return cell;
    cell.state = 1;
    // Only an absolute path can name a file; a relative one would resolve
    // against whatever the host's working folder happens to be.
    const bool absolute = juce::File::isAbsolutePath (cell.filePath);
    const juce::File file = absolute ? juce::File (cell.filePath) : juce::File();
    // A saved path may by now name a pipe or a device; opening one of those
    // would block or read without end.
    if (absolute && corvane::platform::RegularFile::isRegularFile (file))
    {
        cell.filePath = file.getFullPathName();
        cell.fileMissing = false;
        // The loop record is never saved, and the file may have changed since;
        // the drum row's half-bar rule needs the row the cell lands in.
        computeCellLoopLength (cell, index);
    }
    else
        cell.fileMissing = true;
    return cell;
}

void MasterStack::restoreSavedCells (const MidiStackModel& model, const std::vector<RestoredSlotCell>& savedSlotCells,
                                     int unifiedOutputMode)
{
    for (int r = 0; r < numStackRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
        {
            auto cell = model.cellAt (r, c);
            if (cell.state == 0 && cell.filePath.isEmpty())
                continue;
            if (cell.filePath.isNotEmpty())
                cell = resolveRestoredCell (cell, r);
            const juce::ScopedLock sl (ctx.stackLock);
            stackModel.setCell (r, c, cell);
        }

    {
        const juce::ScopedLock sl (ctx.stackLock);
        stackPlayScopeKind = 0;
        stackPlayScopeIndexA = -1;
        stackPlayScopeIndexB = -1;
    }

    for (int slot = 0; slot < numClipSlots; ++slot)
    {
        auto empty = std::make_unique<RowSnapshot>();
        empty->resetToEmpty();
        empty->serial = ++snapshotGeneration;
        stackEngine->publishClipToSlot (slot, *empty);
    }

    int nonEmpty = 0;
    for (int r = 0; r < numStackRows; ++r)
    {
        MidiStack::Cell cell;
        int column = 0;
        {
            const juce::ScopedLock sl (ctx.stackLock);
            column = stackModel.getActiveVariation (r);
            if (column >= 0 && column < MidiStackModel::numColumns)
                cell = stackModel.cellAt (r, column);
        }
        if (cell.state != 0)
            ++nonEmpty;
        const juce::uint64 cellId = (column >= 0 && column <= 3) ? (juce::uint64) (r * 4 + column + 1) : 0;
        renderCellToSlot (r, cell, cellId);
    }

    stackEngine->resetStackFollowState();
    CorvaneLog::log ("[StateRestore] republished " + juce::String (numStackRows) + " model rows (nonEmpty="
                     + juce::String (nonEmpty) + ") after forcing scope=Stopped; unifiedOutput="
                     + juce::String (unifiedOutputMode) + " standalone=" + juce::String (ctx.host.runsInStandalone ? 1 : 0));

    for (auto& restored : savedSlotCells)
    {
        if (restored.slot < 4 || restored.slot >= numClipSlots)
            continue;
        auto cell = resolveRestoredCell (restored.cell, restored.slot);
        {
            const juce::ScopedLock sl (ctx.stackLock);
            slotCells[(size_t) restored.slot] = cell;
        }
        renderCellToSlot (restored.slot, cell, 0);
    }
}
