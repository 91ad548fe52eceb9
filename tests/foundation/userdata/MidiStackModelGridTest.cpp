// The stack model's cell operations, grid queries, row silencing and the
// grid-undo backup.

#include "foundation/userdata/MidiStackModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace MidiStackModelGridTest
{
// The clip path is built from the state number, so a test can tell from a path alone which cell it
// got back, and state 0 gets no path. The tests put such cells into a fresh model of four rows and
// four columns, edit it, and check both the cells and the dirty flag. State 1 is a loaded clip, 2
// a kept one and 3 a suggestion, and most rules turn on that difference: suggestions fill a place
// in the grid but are not worth saving or undoing to.
MidiStack::Cell cellWithState (int state)
{
    MidiStack::Cell cell;
    cell.state = state;
    cell.filePath = state != 0 ? "/lib/clip" + juce::String (state) + ".mid" : juce::String();
    return cell;
}

// The dirty flag marks changes worth saving. Clearing suggestions, note totals, missing-file marks
// and edits that change nothing leave it off; clearing state 1 or 2, a real nudge, a changed key
// shift, a program and a label turn it on.
TEST (MidiStackModelGrid, EditsMarkDirtyAndLeaveTheExpectedCell)
{
    struct Case
    {
        const char* name;
        std::function<void (MidiStackModel&)> prepare;   // runs before the dirty flag is cleared
        std::function<void (MidiStackModel&)> edit;
        bool dirty;
        // The model arrives as const, so the check can't alter what it is checking.
        std::function<bool (const MidiStackModel&)> holds;
    };
    // A cleared cell does not go back to a blank one: it takes the channel and program of its row,
    // such as channel 1 and program 33 in row 1. Octave offsets stay within -3 to 3, so +5 from 0
    // gives 3, and a further +1 changes nothing. A program chosen by hand wins over a later
    // automatic one: 200 is cut to 127, and the automatic 12 is then ignored. The drum row keeps
    // -2 whatever is chosen. A blank label brings back the row's default name.
    const Case cases[] = {
        { "clear a suggestion", [] (MidiStackModel& m) { m.setCell (1, 1, cellWithState (3)); },
          [] (MidiStackModel& m) { m.clearCell (1, 1); }, false,
          [] (const MidiStackModel& m) { return m.cellAt (1, 1).state == 0 && m.cellAt (1, 1).assignedChannel == 1; } },
        { "clear a loaded cell", [] (MidiStackModel& m) { m.setCell (1, 1, cellWithState (1)); },
          [] (MidiStackModel& m) { m.clearCell (1, 1); }, true,
          [] (const MidiStackModel& m) { return m.cellAt (1, 1).filePath.isEmpty() && m.cellAt (1, 1).systemSynthInstrument == 33; } },
        { "clear a kept state-2 cell", [] (MidiStackModel& m) { m.setCell (2, 0, cellWithState (2)); },
          [] (MidiStackModel& m) { m.clearCell (2, 0); }, true,
          [] (const MidiStackModel& m) { return m.cellAt (2, 0).state == 0; } },
        { "clear a column of suggestions", [] (MidiStackModel& m) { m.setCell (0, 2, cellWithState (3)); m.setCell (3, 2, cellWithState (3)); },
          [] (MidiStackModel& m) { m.clearColumn (2); }, false,
          [] (const MidiStackModel& m) { return m.isEmpty(); } },
        { "clear a column with one loaded cell", [] (MidiStackModel& m) { m.setCell (3, 2, cellWithState (1)); },
          [] (MidiStackModel& m) { m.clearColumn (2); }, true,
          [] (const MidiStackModel& m) { return m.isEmpty() && m.cellAt (3, 2).assignedChannel == 3; } },
        { "nudge +5 stops at 3", nullptr,
          [] (MidiStackModel& m) { EXPECT_EQ (m.nudgeCellOctave (1, 2, 5), 3); }, true,
          [] (const MidiStackModel& m) { return m.cellAt (1, 2).octaveOffset == 3; } },
        { "nudge past the top again", [] (MidiStackModel& m) { m.nudgeCellOctave (1, 2, 3); },
          [] (MidiStackModel& m) { EXPECT_EQ (m.nudgeCellOctave (1, 2, 1), 3); }, false,
          [] (const MidiStackModel& m) { return m.cellAt (1, 2).octaveOffset == 3; } },
        { "nudge by the lowest int", nullptr,
          [] (MidiStackModel& m) { EXPECT_EQ (m.nudgeCellOctave (0, 0, std::numeric_limits<int>::min()), -3); }, true,
          [] (const MidiStackModel& m) { return m.cellAt (0, 0).octaveOffset == -3; } },
        { "key shift to the same value", nullptr,
          [] (MidiStackModel& m) { EXPECT_FALSE (m.setCellKeyShiftEnabled (2, 2, true)); }, false,
          [] (const MidiStackModel& m) { return m.cellAt (2, 2).keyShiftEnabled; } },
        { "key shift off", nullptr,
          [] (MidiStackModel& m) { EXPECT_TRUE (m.setCellKeyShiftEnabled (2, 2, false)); }, true,
          [] (const MidiStackModel& m) { return ! m.cellAt (2, 2).keyShiftEnabled; } },
        { "total notes, negative", nullptr,
          [] (MidiStackModel& m) { m.setCellTotalNotes (3, 3, -4); m.setCellTotalNotes (4, 0, 9); }, false,
          [] (const MidiStackModel& m) { return m.cellAt (3, 3).totalNotes == 0; } },
        { "total notes", nullptr, [] (MidiStackModel& m) { m.setCellTotalNotes (3, 3, 5000); }, false,
          [] (const MidiStackModel& m) { return m.cellAt (3, 3).totalNotes == 5000; } },
        { "missing flag", nullptr,
          [] (MidiStackModel& m) { m.markCellFileMissing (0, 1); m.markCellFileMissing (1, 1); m.clearCellFileMissing (1, 1); }, false,
          [] (const MidiStackModel& m) { return m.countMissingCells() == 1 && m.cellAt (0, 1).fileMissing; } },
        { "manual program on the drum row", nullptr,
          [] (MidiStackModel& m) { m.setRowInstrumentManual (0, 40); m.setRowInstrumentAuto (0, 12); }, true,
          [] (const MidiStackModel& m) { return m.getRowInstrument (0) == -2 && m.cellAt (0, 3).systemSynthInstrument == -2 && m.isRowInstrumentManual (0); } },
        { "manual program above 127", nullptr,
          [] (MidiStackModel& m) { m.setRowInstrumentManual (1, 200); m.setRowInstrumentAuto (1, 12); }, true,
          [] (const MidiStackModel& m) { return m.getRowInstrument (1) == 127 && m.cellAt (1, 0).systemSynthInstrument == 127; } },
        { "automatic program while not chosen", nullptr,
          [] (MidiStackModel& m) { m.setRowInstrumentAuto (3, 12); }, true,
          [] (const MidiStackModel& m) { return m.getRowInstrument (3) == 12 && ! m.isRowInstrumentManual (3); } },
        { "blank label", nullptr, [] (MidiStackModel& m) { m.setRowLabel (2, "   "); }, true,
          [] (const MidiStackModel& m) { return m.getRowLabel (2) == "Harmony" && m.getRowLabel (7) == "Unknown"; } },
    };
    for (const auto& c : cases)
    {
        MidiStackModel model;
        // Many cases pass nullptr here, which makes an empty function; calling that would throw.
        if (c.prepare)
            c.prepare (model);
        // The preparation may itself have marked the model dirty. Clearing the flag now makes the
        // check below speak for the edit alone.
        model.setDirty (false);
        c.edit (model);
        EXPECT_EQ (model.isDirty(), c.dirty) << c.name;
        EXPECT_TRUE (c.holds (model)) << c.name;
    }
}

// The grid answers three different questions that are easy to mix up: whether a place is taken
// (any state but 0), whether a clip is loaded (state 1 only), and whether a cell can be played.
TEST (MidiStackModelGrid, QueriesTellLoadedFromKeptAndSuggested)
{
    MidiStackModel model;
    EXPECT_TRUE (model.isEmpty());
    EXPECT_EQ (model.countNonEmptyCells(), 0);

    // Column 1 now holds states 1, 2 and 3 in its first three rows and nothing in the last; column
    // 2 holds a single kept cell.
    model.setCell (0, 1, cellWithState (1));
    model.setCell (1, 1, cellWithState (2));
    model.setCell (2, 1, cellWithState (3));
    model.setCell (3, 2, cellWithState (2));

    EXPECT_FALSE (model.isEmpty());
    EXPECT_EQ (model.countNonEmptyCells(), 4) << "suggestions and kept cells count";
    EXPECT_TRUE (model.rowHasLoadedCell (0));
    EXPECT_FALSE (model.rowHasLoadedCell (1)) << "state 2 is not loaded";
    EXPECT_FALSE (model.rowHasLoadedCell (2)) << "a suggestion is not loaded";
    EXPECT_TRUE (model.columnHasLoadedCell (1));
    EXPECT_FALSE (model.columnHasLoadedCell (2));
    EXPECT_FALSE (model.isColumnFull (1));
    // A suggestion in the last free row is enough to make the column full, because full means that
    // no place is empty.
    model.setCell (3, 1, cellWithState (3));
    EXPECT_TRUE (model.isColumnFull (1));

    // The returned cells are indexed by column, so the kept cell is at 1 and its left neighbour is
    // empty.
    const auto row1 = model.rowCells (1);
    EXPECT_EQ (row1[1].state, 2);
    EXPECT_EQ (row1[0].state, 0);

    // Rows 1 and 2 keep the starting variation, where their cells are empty, so only rows 0 and 3
    // contribute. The result is packed in row order, and its index is not a row number.
    model.setActiveVariation (0, 1);
    model.setActiveVariation (3, 2);
    const auto active = model.activeCells();
    ASSERT_EQ (active.size(), 2u) << "rows whose active cell is empty give nothing";
    EXPECT_EQ (active[0].filePath, "/lib/clip1.mid");
    EXPECT_EQ (active[1].filePath, "/lib/clip2.mid");

    MidiStack::Cell missing = cellWithState (1);
    missing.fileMissing = true;
    // Playing needs state 1 or 2 and a file that is not marked missing. A suggestion has a path
    // too and still can't be played.
    struct Case { int state; bool missing; bool playable; };
    for (auto c : { Case { 0, false, false }, Case { 1, false, true }, Case { 2, false, true },
                    Case { 3, false, false }, Case { 1, true, false } })
    {
        auto cell = cellWithState (c.state);
        cell.fileMissing = c.missing;
        EXPECT_EQ (cell.isPlayable(), c.playable) << "state " << c.state << " missing " << c.missing;
    }
}

TEST (MidiStackModelGrid, SoloSilencesEveryOtherRowWhateverTheirMute)
{
    // All three arrays are indexed by row.
    struct Case { bool muted[4]; bool soloed[4]; bool silenced[4]; };
    // Without a solo, the mutes alone decide. As soon as one row is soloed, all rows without a
    // solo are silent: in the last case rows 2 and 3 are soloed, so row 0 is silenced although it
    // was never muted.
    const Case cases[] = {
        { { false, false, false, false }, { false, false, false, false }, { false, false, false, false } },
        { { false, true, false, false }, { false, false, false, false }, { false, true, false, false } },
        { { false, false, false, false }, { false, false, true, false }, { true, true, false, true } },
        { { false, true, false, false }, { false, false, true, true }, { true, true, false, false } },
    };
    for (const auto& c : cases)
    {
        MidiStackModel model;
        for (int row = 0; row < 4; ++row)
        {
            model.setRowMuted (row, c.muted[row]);
            if (c.soloed[row])
                model.setRowSoloed (row, true);
        }
        // The answers are read in a second loop because a solo on a later row changes the result
        // for earlier ones: in the third case the solo on row 2 silences row 0. The case number in
        // the message is the distance of c from the start of the array, which works because c is a
        // reference.
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ (model.isRowSilenced (row), c.silenced[row]) << "row " << row << " of case " << (&c - cases);
    }
}

TEST (MidiStackModelGrid, SectionNamesByColumn)
{
    // The list is shifted by one, so column -1 is at index 0 and column 4 at index 5. Both lie
    // outside the four columns and must give "Unknown".
    const char* names[] = { "Unknown", "Main", "Fill", "Breakdown", "Alternative", "Unknown" };
    for (int column = -1; column <= 4; ++column)
        EXPECT_EQ (MidiStackModel::sectionName (column), names[column + 1]) << column;
}

// A backup holds the cells, the active variations and the key-fit anchor. The row's program is not
// taken from it, so an undo in the grid does not undo a later change of instrument.
TEST (MidiStackModelGrid, BackupDropsSuggestionsAndRestoresWithTheCurrentProgram)
{
    MidiStackModel model;
    auto loaded = cellWithState (1);
    model.setCell (1, 0, loaded);
    model.setCell (2, 3, cellWithState (3));
    model.setActiveVariation (1, 2);
    model.setKeyFitAnchorRow (3);
    const auto backup = model.makeGridBackup();
    // Backup cells lie in one flat array, row by row with four to a row, so row 2, column 3 is at
    // 2 * 4 + 3 = 11.
    EXPECT_EQ (backup.cells[2 * 4 + 3].state, 0) << "a suggestion is not worth undoing to";
    EXPECT_EQ (backup.cells[2 * 4 + 3].assignedChannel, -1) << "a fresh cell, not the suggestion";

    // Everything the backup should bring back is changed first, and then the row's program and
    // channel, so each check below can tell a restored value from a current one.
    model.clearCell (1, 0);
    model.setActiveVariation (1, 0);
    model.setKeyFitAnchorRow (-1);
    model.setRowInstrument (1, 40);
    model.setRowChannel (1, 9);
    // With the flag off, only the restore can turn it on again. An undo changes the grid and has
    // to be saved like any other edit.
    model.setDirty (false);

    model.restoreGridBackup (backup);
    EXPECT_TRUE (model.isDirty());
    EXPECT_EQ (model.cellAt (1, 0).filePath, loaded.filePath);
    EXPECT_EQ (model.cellAt (1, 0).systemSynthInstrument, 40) << "the row's program as it is now";
    EXPECT_EQ (model.cellAt (1, 0).assignedChannel, 1) << "the channel stays as it was backed up";
    EXPECT_EQ (model.cellAt (2, 3).state, 0);
    EXPECT_EQ (model.getActiveVariation (1), 2);
    EXPECT_EQ (model.getKeyFitAnchorRow(), 3);
}
} // namespace MidiStackModelGridTest
