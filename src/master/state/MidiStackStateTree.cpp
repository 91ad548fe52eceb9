/*
 * Converts the clip stack between MidiStackModel and the saved tree. Writing puts the set's values
 * on the given tree and adds a Rows and a Cells child; the slot cells then join that same Cells
 * child under row ids 4 to 15. Reading starts from a fresh model and replaces what the tree holds,
 * so absent values keep their defaults. Saved numbers pass through VarNumbers with a fallback,
 * since the tree comes from bytes the host kept. Format version 6 divides the readers: below it
 * only cells are read, one for each row.
 */
#include "master/state/MidiStackStateTree.h"

#include "foundation/VarNumbers.h"
#include "master/state/MasterStateIds.h"

namespace MidiStackStateTree
{
namespace ids = MasterStateIds;

// Expects a tree without Rows or Cells children. It appends rather than replaces, and
// getChildWithName returns the first match, so a second call on the same tree would leave the
// reader with the old children.
void writeStackTree (juce::ValueTree& state, const MidiStackModel& model, const std::array<bool, 4>& gmTargets,
                     const std::array<RememberedTarget, 4>& rememberedTargets)
{
    state.setProperty (ids::Set::setName, model.getSetName(), nullptr);
    state.setProperty (ids::Set::masterTempo, model.getMasterTempo(), nullptr);
    state.setProperty (ids::Set::masterKey, model.getMasterKey(), nullptr);
    state.setProperty (ids::Set::keyFitAnchorRow, model.getKeyFitAnchorRow(), nullptr);
    state.setProperty (ids::Set::followEnabled, model.isFollowEnabled(), nullptr);
    state.setProperty (ids::Set::followMode, model.getFollowMode(), nullptr);
    state.setProperty (ids::Set::followPeriodBars, model.getFollowPeriodBars(), nullptr);

    juce::ValueTree rows (ids::Rows::type);
    for (int r = 0; r < MidiStackModel::numRows; ++r)
    {
        juce::ValueTree row (ids::Rows::row);
        row.setProperty (ids::Rows::rowId, r, nullptr);
        row.setProperty (ids::Rows::activeVariation, model.getActiveVariation (r), nullptr);
        row.setProperty (ids::Rows::muted, model.isRowMuted (r), nullptr);
        row.setProperty (ids::Rows::soloed, model.isRowSoloed (r), nullptr);
        row.setProperty (ids::Rows::channel, model.getRowChannel (r), nullptr);
        row.setProperty (ids::Rows::instrument, model.getRowInstrument (r), nullptr);
        row.setProperty (ids::Rows::instrumentManual, model.isRowInstrumentManual (r), nullptr);
        row.setProperty (ids::Rows::label, model.getRowLabel (r), nullptr);
        // Both arrays hold four entries and are indexed by row, so numRows must not exceed 4.
        row.setProperty (ids::Rows::gmTarget, gmTargets[(size_t) r], nullptr);
        row.setProperty (ids::Rows::rememberedTargetUuid, rememberedTargets[(size_t) r].uuid, nullptr);
        row.setProperty (ids::Rows::rememberedTargetName, rememberedTargets[(size_t) r].name, nullptr);
        rows.appendChild (row, nullptr);
    }
    state.appendChild (rows, nullptr);

    juce::ValueTree cells (ids::Cells::type);
    for (int r = 0; r < MidiStackModel::numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            appendCellTree (cells, r, c, model.cellAt (r, c));
    state.appendChild (cells, nullptr);
}

// Call it after writeStackTree. In the other order it would create its own Cells child,
// writeStackTree would append a second one, and the reader, taking the first, would find no grid
// cells.
void appendSlotCells (juce::ValueTree& state, const std::array<MidiStack::Cell, 16>& slotCells)
{
    // A ValueTree is a handle to shared data, so cells appended through this variable land in the
    // state's own child.
    auto cells = state.getChildWithName (ids::Cells::type);
    if (! cells.isValid())
    {
        cells = juce::ValueTree (ids::Cells::type);
        state.appendChild (cells, nullptr);
    }
    // Entries 0 to 3 of the array are not written, because those row ids belong to the grid. Slot
    // 9 becomes rowId 9, colId 0.
    for (int slot = 4; slot < 16; ++slot)
        appendCellTree (cells, slot, 0, slotCells[(size_t) slot]);
}

// Adds one C child, or nothing for a cell not worth saving. The position is stored in the child,
// so skipped cells leave no gap to account for.
void appendCellTree (juce::ValueTree& parent, int rowId, int colId, const MidiStack::Cell& cell)
{
    // Drops suggestions even when they have a path, and state 0 cells without one. A state 0 cell
    // that has a path is kept, as is a state 1 cell without a path.
    if (cell.state == 3 || (cell.state == 0 && cell.filePath.isEmpty()))
        return;
    juce::ValueTree c (ids::Cells::cell);
    c.setProperty (ids::Cells::rowId, rowId, nullptr);
    c.setProperty (ids::Cells::colId, colId, nullptr);
    c.setProperty (ids::Cells::state, cell.state, nullptr);
    c.setProperty (ids::Cells::path, cell.filePath, nullptr);
    c.setProperty (ids::Cells::channel, cell.assignedChannel, nullptr);
    c.setProperty (ids::Cells::instrument, cell.systemSynthInstrument, nullptr);
    c.setProperty (ids::Cells::octaveOffset, cell.octaveOffset, nullptr);
    c.setProperty (ids::Cells::loopStartBeats, cell.loopStartBeats, nullptr);
    c.setProperty (ids::Cells::loopLenBeats, cell.loopLenBeats, nullptr);
    c.setProperty (ids::Cells::keyShiftEnabled, cell.keyShiftEnabled, nullptr);
    c.setProperty (ids::Cells::tempo, cell.tempo, nullptr);
    c.setProperty (ids::Cells::key, cell.key, nullptr);
    c.setProperty (ids::Cells::fileType, cell.type, nullptr);
    c.setProperty (ids::Cells::bars, cell.bars, nullptr);
    c.setProperty (ids::Cells::dbId, cell.dbId, nullptr);
    c.setProperty (ids::Cells::fileMissing, cell.fileMissing, nullptr);
    c.setProperty (ids::Cells::totalNotes, cell.totalNotes, nullptr);
    c.setProperty (ids::Cells::rawTicks, cell.rawTicks, nullptr);
    c.setProperty (ids::Cells::snappedTicks, cell.snappedTicks, nullptr);
    c.setProperty (ids::Cells::snappedBars, cell.snappedBars, nullptr);
    c.setProperty (ids::Cells::wasSnapped, cell.wasSnapped, nullptr);
    parent.appendChild (c, nullptr);
}

// Builds a cell from one C child, with a default for each missing property. The index supplies the
// channel and instrument defaults and should be 0 to 15, so that index + 1 is a valid channel. The
// child's own rowId and colId are left to the caller.
MidiStack::Cell readCellTree (const juce::ValueTree& t, int index)
{
    MidiStack::Cell cell;
    // A child without a state reads as 1, not 0.
    int state = VarNumbers::clampedInt (t.getProperty (ids::Cells::state, 1), 0, 3, 1);
    // A suggestion is never worth restoring: it was only ever shown.
    cell.state = state == 3 ? 0 : state;
    cell.filePath = t.getProperty (ids::Cells::path, juce::String()).toString();
    cell.assignedChannel = VarNumbers::clampedInt (t.getProperty (ids::Cells::channel, index + 1), 1, 16, index + 1);
    const auto defaultInstrument = MidiStackModel::defaultInstrumentForRow (index);
    cell.systemSynthInstrument = VarNumbers::intOr (t.getProperty (ids::Cells::instrument, defaultInstrument),
                                                    defaultInstrument);
    cell.octaveOffset = VarNumbers::clampedInt (t.getProperty (ids::Cells::octaveOffset, 0), -3, 3, 0);
    cell.loopStartBeats = VarNumbers::doubleOr (t.getProperty (ids::Cells::loopStartBeats, 0.0), 0.0);
    cell.loopLenBeats = VarNumbers::doubleOr (t.getProperty (ids::Cells::loopLenBeats, 0.0), 0.0);
    // Defaults to on, unlike the other flags here, so a cell saved without the property takes part
    // in key shift.
    cell.keyShiftEnabled = (bool) t.getProperty (ids::Cells::keyShiftEnabled, true);
    cell.tempo = VarNumbers::intOr (t.getProperty (ids::Cells::tempo, 0), 0);
    cell.key = t.getProperty (ids::Cells::key, juce::String()).toString();
    cell.type = t.getProperty (ids::Cells::fileType, juce::String()).toString();
    cell.bars = VarNumbers::intOr (t.getProperty (ids::Cells::bars, 0), 0);
    // The cast keeps the default 64 bits wide, like the value read; -1 also replaces an unreadable
    // id.
    cell.dbId = VarNumbers::int64Or (t.getProperty (ids::Cells::dbId, (juce::int64) -1), (juce::int64) -1);
    cell.fileMissing = (bool) t.getProperty (ids::Cells::fileMissing, false);
    // A negative count becomes 0: -5 reads as 0.
    cell.totalNotes = juce::jmax (0, VarNumbers::intOr (t.getProperty (ids::Cells::totalNotes, 0), 0));
    cell.rawTicks = VarNumbers::doubleOr (t.getProperty (ids::Cells::rawTicks, 0.0), 0.0);
    cell.snappedTicks = VarNumbers::doubleOr (t.getProperty (ids::Cells::snappedTicks, 0.0), 0.0);
    cell.snappedBars = VarNumbers::intOr (t.getProperty (ids::Cells::snappedBars, 0), 0);
    cell.wasSnapped = (bool) t.getProperty (ids::Cells::wasSnapped, false);
    return cell;
}

// An invalid or empty tree yields a default model, because property reads return their defaults
// and the child loops run zero times. The version comes from the caller, and 0 takes the path for
// old formats.
MidiStackModel readStackTree (const juce::ValueTree& state, int formatVersion)
{
    MidiStackModel model;
    if (formatVersion >= 6)
    {
        model.setSetName (state.getProperty (ids::Set::setName, model.getSetName()).toString());
        // The model's own tempo serves twice: as the default when the property is absent and as
        // the fallback when it holds no usable number.
        model.setMasterTempo (VarNumbers::doubleOr (state.getProperty (ids::Set::masterTempo, model.getMasterTempo()),
                                                    model.getMasterTempo()));
        model.setMasterKey (state.getProperty (ids::Set::masterKey, model.getMasterKey()).toString());
        model.setKeyFitAnchorRow (VarNumbers::intOr (state.getProperty (ids::Set::keyFitAnchorRow, -1), -1));
        model.setFollowEnabled ((bool) state.getProperty (ids::Set::followEnabled, false));
        // Only 1 selects mode 1; a saved 2 or an unreadable value gives 0.
        model.setFollowMode (VarNumbers::intOr (state.getProperty (ids::Set::followMode, 0), 0) == 1 ? 1 : 0);
        const auto periodBars = model.getFollowPeriodBars();
        model.setFollowPeriodBars (VarNumbers::intOr (state.getProperty (ids::Set::followPeriodBars, periodBars), periodBars));

        const auto rows = state.getChildWithName (ids::Rows::type);
        for (const auto& row : rows)
        {
            if (! row.hasType (ids::Rows::row))
                continue;
            // A missing or unreadable id becomes -1 and fails the range check below, so the
            // setters never see a bad row. If two children share an id, the later one is applied
            // over the earlier.
            const int r = VarNumbers::intOr (row.getProperty (ids::Rows::rowId, -1), -1);
            if (r < 0 || r >= MidiStackModel::numRows)
                continue;
            // Taken before the setters run, so a row without these properties keeps the values of
            // the fresh model.
            const auto channel = model.getRowChannel (r), instrument = model.getRowInstrument (r);
            model.setRowChannel (r, VarNumbers::clampedInt (row.getProperty (ids::Rows::channel, channel), 1, 16, channel));
            model.setRowInstrument (r, VarNumbers::intOr (row.getProperty (ids::Rows::instrument, instrument), instrument));
            // Set after the instrument, so the saved flag is what stands whatever setRowInstrument
            // does to it.
            model.setRowInstrumentManualFlag (r, (bool) row.getProperty (ids::Rows::instrumentManual, false));
            model.setRowLabel (r, row.getProperty (ids::Rows::label, model.getRowLabel (r)).toString());
            // Same 0 to 3 range as the columns accepted for cells below.
            model.setActiveVariation (r, VarNumbers::clampedInt (row.getProperty (ids::Rows::activeVariation, 0), 0, 3, 0));
            model.setRowMuted (r, (bool) row.getProperty (ids::Rows::muted, false));
            // Applied after the mute, so a row saved both muted and soloed
            // comes back soloed.
            model.setRowSoloed (r, (bool) row.getProperty (ids::Rows::soloed, false));
        }
    }

    const auto cells = state.getChildWithName (ids::Cells::type);
    for (const auto& c : cells)
    {
        if (! c.hasType (ids::Cells::cell))
            continue;
        const int r = VarNumbers::intOr (c.getProperty (ids::Cells::rowId, -1), -1);
        // Before version 6 a colId is ignored and each cell goes to column 0; from 6 on, a cell
        // without one gets -1 and is skipped.
        const int col = formatVersion >= 6 ? VarNumbers::intOr (c.getProperty (ids::Cells::colId, -1), -1) : 0;
        // Also passes over the slot cells, which share this child: a cell with rowId 7 is valid in
        // the file but has no place in the grid.
        if (r < 0 || r > 3 || col < 0 || col > 3)
            continue;
        auto cell = readCellTree (c, r);
        // From version 6 a cell without a path still replaces the default, since its other values
        // were saved on purpose. In older formats such a cell is dropped and the model's default
        // stays.
        if (cell.filePath.isNotEmpty() || formatVersion >= 6)
            model.setCell (r, col, cell);
        // The row's only cell was put in column 0, so that column has to be the active one.
        if (formatVersion < 6)
            model.setActiveVariation (r, 0);
    }

    // Must stay after the setters, so that a freshly read model does not count as changed,
    // whatever they did to the flag.
    model.setDirty (false);
    return model;
}
} // namespace MidiStackStateTree
