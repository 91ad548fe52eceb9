// MidiStackEngine: files and parts sent to the stack (a cell, a row, a slot,
// an AutoSplit column) and the files made from it (the export, a dragged
// cell).

#include "midistack/engine/MidiStackEngineInternal.h"

#include "analysis/read/RobustMidiLoader.h"
#include "foundation/AppDataFolders.h"
#include "midistack/CellToSnapshot.h"
#include "midistack/StackCellDragFile.h"
#include "midistack/StackExport.h"
#include "midistack/StackFilePreparation.h"
#include "midistack/StackKeyFit.h"

#include <cmath>

using corvane::stackengine::isColumnIndex;
using corvane::stackengine::isRowIndex;

//==============================================================================
int MidiStackEngine::otherRowOfItsKind (int row)
{
    // The drum row plays on channel 10 with the kit: a pitched part there
    // would sound as drum sounds, and drums in a pitched row as notes. The
    // bass row plays a bass patch: a chord or a tune there sounds as a bass
    // line, and a bass line elsewhere on a pad or a piano. Harmony and
    // melody play what either plays.
    switch (row)
    {
        case 2: return 3;
        case 3: return 2;
        default: return -1;
    }
}

// Scans columns from 0 up, taking state 0 as empty, and looks at a second row only when
// otherRowOfItsKind names one. With row 2 full and row 3 holding only column 0, the result is { 3,
// 1 }; a full row 0 or 1 gives { -1, -1 } even with rowsOfItsKind set. The row goes to the model
// unchecked, so callers clamp it first.
std::pair<int, int> MidiStackEngine::firstEmptyCell (int row, bool rowsOfItsKind) const
{
    const juce::ScopedLock sl (lock);
    for (int c = 0; c < MidiStackModel::numColumns; ++c)
        if (model.cellAt (row, c).state == 0)
            return { row, c };
    if (rowsOfItsKind)
        if (const int other = otherRowOfItsKind (row); other >= 0)
            for (int c = 0; c < MidiStackModel::numColumns; ++c)
                if (model.cellAt (other, c).state == 0)
                    return { other, c };
    return { -1, -1 };
}

// Called after firstEmptyCell has failed for the row and its counterpart, so an empty cell found
// here lies in a row of another kind. That is why one free cell anywhere is enough to answer
// noRowOfItsKind.
int MidiStackEngine::statusWithoutACellOfItsKind() const
{
    const juce::ScopedLock sl (lock);
    for (int r = 0; r < numRows; ++r)
        for (int c = 0; c < MidiStackModel::numColumns; ++c)
            if (model.cellAt (r, c).state == 0)
                return StackPlacementResult::noRowOfItsKind;
    return StackPlacementResult::stackFull;
}

// Builds the cell as a plain value without the lock and without touching the model; the caller
// stores it.
MidiStack::Cell MidiStackEngine::makeSentCell (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                               const juce::String& key, double loopStartBeats, double loopLenBeats) const
{
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = file.getFullPathName();
    cell.dbId = dbId;
    // Channels count from 1. loadFileIntoSlot passes a slot number as the row, so 0..15 map to
    // 1..16.
    cell.assignedChannel = juce::jlimit (1, 16, row + 1);
    cell.systemSynthInstrument = 0;
    cell.octaveOffset = 0;
    cell.loopStartBeats = loopStartBeats;
    cell.loopLenBeats = loopLenBeats;
    cell.keyShiftEnabled = true;
    cell.tempo = tempo;
    cell.key = key;
    // Comes last because it works on the filled-in cell. autoSplitIntoStack reads rawTicks after
    // this to refuse a part without length.
    computeCellLoopLength (cell, row);
    return cell;
}

// Stores the cell in every accepted case, but publishes only if the row was idle, already plays
// this column, or has a launch of this column waiting. The file work, the program choice and the
// rendering happen outside the lock; the decision and the model writes share one locked section so
// that they see the same state.
int MidiStackEngine::loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                            const juce::String& key, double loopStartBeats, double loopLenBeats)
{
    CommandScope command (*this);
    if (! isRowIndex (row) || ! isColumnIndex (column) || ! file.existsAsFile())
        return 1;
    const auto built = makeSentCell (row, file, dbId, tempo, key, loopStartBeats, loopLenBeats);
    const int program = host.chooseGmProgramForRole (row, file);

    int situation = 0;
    bool launchOfThisColumn = false;
    MidiStack::Cell cell;
    bool silenced = false;
    {
        const juce::ScopedLock sl (lock);
        const auto& record = pending[(size_t) row];
        // While a launch waits, the slot already holds the clip to come, so what played before it
        // is found in the baseline.
        const RowSnapshot& playing = (record.pending && record.baseline != nullptr) ? *record.baseline
                                                                                    : (*published)[(size_t) row];
        // A cellId is row * 4 + column + 1, with 0 for no cell. For example, 7 gives row (7 - 1) /
        // 4 = 1 and column (7 - 1) % 4 = 2. A clip from another row counts as no column, -1.
        const int playingColumn = (playing.playable != 0 && playing.cellId != 0 && (int) ((playing.cellId - 1) / 4) == row)
                                      ? (int) ((playing.cellId - 1) % 4) : -1;
        // 0: nothing waits and the slot has nothing playable. 1: the row plays this very column.
        // 2: another clip plays, or a launch is waiting.
        if (! record.pending && (*published)[(size_t) row].playable == 0)
            situation = 0;
        else if (! record.pending && playingColumn == column)
            situation = 1;
        else
            situation = 2;

        model.setRowInstrumentAuto (row, program);
        model.setCell (row, column, built);
        // In situation 2 the active column stays where it is, because the row's present or waiting
        // clip is left in charge.
        if (situation != 2)
            model.setActiveVariation (row, column);
        // Counted after setCell, so 1 means the new cell is the only one in the grid and may set
        // the master tempo and key. A tempo of 0 or an empty key leaves the master value alone.
        if (model.countNonEmptyCells() == 1)
        {
            if (tempo > 0)
                model.setMasterTempo (tempo);
            if (key.isNotEmpty())
                model.setMasterKey (key);
        }
        // A waiting silence launch is excluded even if its column matches; otherwise the new clip
        // would be published in place of the pending silence.
        launchOfThisColumn = record.pending && record.column == column && record.kind != StackLaunchKind::silence;
        cell = model.cellAt (row, column);
        silenced = model.isRowSilenced (row);
    }

    if (situation == 2 && ! launchOfThisColumn)
    {
        // The clip that plays or waits in the row stays; the new cell sounds
        // when it is next played.
        refreshStackPrearm();
        // Reports success, since the cell is stored even though nothing was published.
        return 0;
    }

    // The row plays this cell, or is silent; or a launch of this very column
    // waits: then the new content waits for the same point and the launch
    // keeps its record and baseline, so a cancel or a host stop still brings
    // back what played before.
    auto clip = renderCell (cell, row, stackSourceKey (row, column), 0.0, chordFitContextForRow (row));
    // A silenced row still gets its clip, only flagged, so the slot holds the new content.
    clip->silenced = silenced ? 1 : 0;
    if (situation == 2)
    {
        // The lock was released for rendering, so the record is read again; only a launch still
        // waiting passes its position and clock domain on to the clip.
        const juce::ScopedLock sl (lock);
        const auto& record = pending[(size_t) row];
        if (record.pending)
        {
            clip->launchPosition = record.launchPpq;
            clip->launchTransportTag = record.clockDomain;
        }
    }
    publishClipToSlot (row, *clip);
    refreshStackPrearm();
    return 0;
}

int MidiStackEngine::loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                                            double loopStartBeats, double loopLenBeats)
{
    CommandScope command (*this);
    // The cell will refer to the prepared copy, not to the file passed in. Without a copy the
    // command ends before the model is touched.
    const auto copy = StackFilePreparation::prepareFileForStack (file, getStackFolder (getAppDataRoot()));
    if (! copy.has_value())
        return 1;
    return loadStackCellFromFile (row, column, *copy, -1, tempo, key, loopStartBeats, loopLenBeats);
}

StackPlacementResult MidiStackEngine::sendFileToStackRow (const juce::File& file, int row, int tempo,
                                                          const juce::String& key, bool onlyThisRow)
{
    CommandScope command (*this);
    StackPlacementResult result;
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return result;
    // The cell is sought before the file is copied, so a send that finds no room adds nothing to
    // the stack folder. The clamp turns a row of 7 into 3.
    const auto [foundRow, foundColumn] = firstEmptyCell (juce::jlimit (0, 3, row), ! onlyThisRow);
    if (foundRow < 0)
    {
        result.status = onlyThisRow ? StackPlacementResult::rowFull : statusWithoutACellOfItsKind();
        return result;
    }
    const auto copy = StackFilePreparation::prepareFileForStack (file, getStackFolder (getAppDataRoot()));
    if (! copy.has_value())
        return result;
    if (loadStackCellFromFile (foundRow, foundColumn, *copy, -1, tempo, key, 0.0, 0.0) == 0)
        result = { foundRow, foundColumn, StackPlacementResult::placed };
    return result;
}

StackPlacementResult MidiStackEngine::sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                                       const juce::String& key)
{
    CommandScope command (*this);
    StackPlacementResult result;
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return result;
    const auto [foundRow, foundColumn] = firstEmptyCell (juce::jlimit (0, 3, row), true);
    if (foundRow < 0)
    {
        result.status = statusWithoutACellOfItsKind();
        return result;
    }
    // Built for foundRow, not the requested row, because channel, program and key fit depend on
    // where the part lands: a part sent to a full row 2 that lands in row 3 gets channel 4.
    const auto built = makeSentCell (foundRow, file, dbId, tempo, key, 0.0, 0.0);
    const int program = host.chooseGmProgramForRole (foundRow, file);
    MidiStack::Cell cell;
    bool silenced = false;
    {
        const juce::ScopedLock sl (lock);
        model.setRowInstrumentAuto (foundRow, program);
        model.setCell (foundRow, foundColumn, built);
        cell = model.cellAt (foundRow, foundColumn);
        silenced = model.isRowSilenced (foundRow);
    }
    auto clip = renderCell (cell, foundRow, stackSourceKey (foundRow, foundColumn), 0.0, chordFitContextForRow (foundRow));
    clip->silenced = silenced ? 1 : 0;
    publishClipToSlot (foundRow, *clip);
    refreshStackPrearm();
    return { foundRow, foundColumn, StackPlacementResult::placed };
}

// Slots 0..3 are the stack's rows: the file replaces the cell in the row's active column. Slots
// 4..15 keep their cell in slotCells and render with row -1, source key 0 and an empty chord fit
// context, as they belong to no row.
void MidiStackEngine::loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key)
{
    CommandScope command (*this);
    if (slot < 0 || slot >= numSlots || ! file.existsAsFile())
        return;
    auto built = makeSentCell (slot, file, dbId, tempo, key, 0.0, 0.0);
    MidiStack::Cell cell;
    std::uint64_t sourceKey = 0;
    bool silenced = false;
    if (slot >= numRows)
    {
        const juce::ScopedLock sl (lock);
        slotCells[(size_t) slot] = built;
        cell = built;
    }
    else
    {
        const int program = host.chooseGmProgramForRole (slot, file);
        const juce::ScopedLock sl (lock);
        model.setRowInstrumentAuto (slot, program);
        // The active column is read under the same lock as the write, so the cell, its source key
        // and the silenced flag all belong to one state.
        const int column = model.getActiveVariation (slot);
        model.setCell (slot, column, built);
        cell = model.cellAt (slot, column);
        sourceKey = stackSourceKey (slot, column);
        silenced = model.isRowSilenced (slot);
    }
    const auto chordFit = slot < numRows ? chordFitContextForRow (slot) : StackChordFitContext {};
    auto clip = renderCell (cell, slot < numRows ? slot : -1, sourceKey, 0.0, chordFit);
    clip->silenced = silenced ? 1 : 0;
    publishClipToSlot (slot, *clip);
    if (slot < numRows)
        refreshStackPrearm();
}

// Works in two phases: every part is checked and prepared first, with the model untouched, and
// only then are all cells written under one lock. One bad part therefore leaves the grid as it
// was.
AutoSplitResult MidiStackEngine::autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo,
                                                     const juce::String& key, double loopLengthBeats, bool keyShiftBaked)
{
    CommandScope command (*this);
    AutoSplitResult result;
    if (parts.empty() || ! std::isfinite (loopLengthBeats) || ! (loopLengthBeats > 0.0))
        return result;

    struct Prepared
    {
        int row;
        MidiStack::Cell cell;
        int program;
    };
    std::vector<Prepared> prepared;
    // Allows one part per row; a second part for the same row would need the same cell and refuses
    // the whole split.
    std::array<bool, numRows> taken {};
    for (const auto& part : parts)
    {
        // Linux paths: the name is what follows the last "/".
        const auto name = part.filePath.fromLastOccurrenceOf ("/", false, false);
        const bool rowOk = isRowIndex (part.row) && ! taken[(size_t) juce::jlimit (0, 3, part.row)];
        if (! rowOk || part.filePath.isEmpty() || ! juce::File::isAbsolutePath (part.filePath)
            || ! juce::File (part.filePath).existsAsFile())
        {
            host.log ("AutoSplit: rejected part row=" + juce::String (part.row) + " " + name);
            return result;
        }
        taken[(size_t) part.row] = true;
        const juce::File file (part.filePath);

        // Parsed only to prove the file readable and its time format positive; the cell keeps just
        // the path.
        juce::MidiFile midi;
        if (! loadMidiFileWithRecovery (file, midi, true).ok || midi.getTimeFormat() <= 0)
        {
            host.log ("AutoSplit: part unreadable " + name);
            return result;
        }
        auto cell = makeSentCell (part.row, file, -1, tempo, key, 0.0, loopLengthBeats);
        // Parts with the key shift already in their notes must not be shifted a second time when
        // rendered.
        cell.keyShiftEnabled = ! keyShiftBaked;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // lengths.
        if (! (cell.rawTicks > 0.0))
        {
            host.log ("AutoSplit: part has no length " + name);
            return result;
        }
        prepared.push_back ({ part.row, cell, host.chooseGmProgramForRole (part.row, file) });
    }

    // Held from the search to the last write, so the column found free is still free when filled.
    const juce::ScopedLock sl (lock);
    int column = -1;
    for (int c = 0; c < MidiStackModel::numColumns && column < 0; ++c)
    {
        // One column must suit all parts: with rows 0 and 2 needed, a column free in row 0 but
        // loaded in row 2 is passed over.
        bool free = true;
        for (const auto& p : prepared)
            free &= model.cellAt (p.row, c).state == 0;
        if (free)
            column = c;
    }
    if (column < 0)
    {
        result.status = 1;
        return result;
    }
    // Placed after the last refusal and before the first write, so a split that finds no column
    // does not replace the single undo level.
    backupStackGridForUndo();
    for (const auto& p : prepared)
    {
        const auto i = (size_t) p.row;
        // Tested before setCell, which would itself give the row a loaded cell. A row that has
        // cells, a waiting launch or a playable clip keeps its instrument.
        if (! model.rowHasLoadedCell (p.row) && ! pending[i].pending && (*published)[i].playable == 0)
            model.setRowInstrumentAuto (p.row, p.program);
        model.setCell (p.row, column, p.cell);
    }
    // The cells are only stored; nothing is published here, so what the rows play goes on.
    return { 0, column };
}

//==============================================================================
std::optional<juce::MidiFile> MidiStackEngine::buildStackExport() const
{
    // The export works on a copy of the whole model, so the lock is held for the copying alone and
    // later edits cannot mix into the file.
    MidiStackModel copy;
    {
        const juce::ScopedLock sl (lock);
        copy = model;
    }
    return StackExport::build (copy, host.getKeyShiftSettings());
}

StackCellDragFile MidiStackEngine::renderStackCellDragFile (int row, int column) const
{
    if (! isRowIndex (row) || ! isColumnIndex (column))
        return {};
    MidiStack::Cell cell;
    {
        const juce::ScopedLock sl (lock);
        cell = model.cellAt (row, column);
    }
    // The leading :: selects the free function; without it the name would resolve to this member.
    return ::renderStackCellDragFile (cell, keyShiftParamsForCell (host.getKeyShiftSettings(), row, cell),
                                      stackDragCacheFolder());
}
