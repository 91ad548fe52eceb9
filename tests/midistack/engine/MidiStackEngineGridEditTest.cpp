// Grid edits: one level of undo, the clear operations, moving and copying
// cells while the stack plays, and transient suggestions.

#include "FakeStackEngineHost.h"

#include <gtest/gtest.h>

namespace MidiStackEngineGridEditTest
{
using namespace corvane::test::midistack;

// Cell states used here are 0 for empty, 1 for loaded and 3 for a suggestion.
TEST (MidiStackEngineGridEdit, UndoHasOneLevelAndStopsTheStack)
{
    StackEngineRig rig;
    EXPECT_FALSE (rig.engine->undoStackGridChange());

    rig.load (0, 0);
    rig.engine->backupStackGridForUndo();   // one cell
    rig.load (1, 0);
    rig.model.setCell (2, 1, [] { MidiStack::Cell s; s.state = 3; s.filePath = "/x.mid"; return s; }());
    // Replaces the first backup. It holds (0, 0), (1, 0) and the suggestion but not (3, 0), which
    // is loaded afterwards and must therefore vanish on undo.
    rig.engine->backupStackGridForUndo();   // two cells and a suggestion
    rig.load (3, 0);
    rig.engine->playStackAll();

    EXPECT_TRUE (rig.engine->undoStackGridChange());
    EXPECT_EQ (rig.model.cellAt (3, 0).state, 0);
    EXPECT_EQ (rig.model.cellAt (1, 0).state, 1) << "the second backup, not the first";
    EXPECT_EQ (rig.model.cellAt (2, 1).state, 0) << "a suggestion comes back as an empty cell";
    EXPECT_EQ (rig.engine->getScope(), StackScope::stopped);
    EXPECT_EQ (rig.host.countEvents ("midistack.stop"), 1);
    EXPECT_EQ (rig.published (1)->cellId, 5u);
    // Undo renders the restored clips again, so their notes are in place, but marks them not
    // playable because the stack has stopped.
    EXPECT_EQ (rig.published (1)->playable, 0) << "published silent until played again";
    EXPECT_GT (rig.published (1)->noteCount, 0);

    // The first undo used up the backup, so a second call has nothing to restore and reports
    // false.
    EXPECT_FALSE (rig.engine->undoStackGridChange());
    EXPECT_FALSE (rig.engine->canUndoStackGridChange());
}

TEST (MidiStackEngineGridEdit, ClearsPickTheFirstFilledColumnAndRepublishOnlyTheirRows)
{
    StackEngineRig rig;
    rig.load (2, 0);
    rig.load (2, 1);
    rig.load (3, 0);
    // Row 2 now plays column 1, the column about to be cleared, while row 3 plays column 0 and
    // should not notice.
    rig.model.setActiveVariation (2, 1);
    rig.engine->playStackAll();
    size_t mark = rig.host.slotWrites.size();

    // Row 2 loses its active cell and falls back to column 0, its first filled one. The
    // republished key is 2 * 4 + 0 + 1 = 9.
    rig.engine->clearStackColumn (1);
    EXPECT_EQ (rig.model.getActiveVariation (2), 0);
    auto writes = rig.host.writesSince (mark);
    ASSERT_EQ (writes.size(), 1u) << "row 3 keeps playing untouched";
    EXPECT_EQ (writes[0].slot, 2);
    EXPECT_EQ (writes[0].sourceKey, 9u);

    rig.load (1, 3);
    rig.load (1, 0);
    // Clearing column 0 leaves column 3 as the row's only filled cell, so the active column moves
    // there. Once the row is empty it returns to 0.
    rig.engine->clearStackCell (1, 0);
    EXPECT_EQ (rig.model.getActiveVariation (1), 3);

    rig.engine->clearStackRow (1);
    EXPECT_FALSE (rig.model.rowHasLoadedCell (1));
    EXPECT_EQ (rig.model.getActiveVariation (1), 0);

    mark = rig.host.slotWrites.size();
    rig.engine->clearAllStackCells();
    EXPECT_TRUE (rig.model.isEmpty());
    // One write per row, including rows that held nothing, so no slot keeps an old clip.
    EXPECT_EQ (rig.host.writesSince (mark).size(), 4u);
    EXPECT_FALSE (rig.engine->isAnyStackRowAudible());
}

TEST (MidiStackEngineGridEdit, MovesAndSwaps)
{
    StackEngineRig rig;
    EXPECT_FALSE (rig.engine->moveStackCell (0, 0, 1, 1, false)) << "an empty source";
    EXPECT_FALSE (rig.engine->moveStackCell (0, 0, 4, 1, false));

    const auto drums = rig.load (0, 0);
    // Dropping a cell on itself succeeds and must not lose the clip, which a plain copy followed
    // by clearing the source would do.
    EXPECT_TRUE (rig.engine->moveStackCell (0, 0, 0, 0, false));
    EXPECT_EQ (rig.model.cellAt (0, 0).filePath, drums.filePath);

    // The active cell moves to an empty cell of another row.
    EXPECT_TRUE (rig.engine->moveStackCell (0, 0, 1, 2, false));
    EXPECT_EQ (rig.model.cellAt (1, 2).filePath, drums.filePath);
    EXPECT_EQ (rig.model.cellAt (1, 2).assignedChannel, 1) << "it takes the target row's channel";
    // The selection travels with the active cell: row 1 now points at column 2, and row 0, left
    // empty, falls back to 0.
    EXPECT_EQ (rig.model.getActiveVariation (1), 2);
    EXPECT_EQ (rig.model.getActiveVariation (0), 0);
    EXPECT_EQ (rig.model.cellAt (0, 0).state, 0);

    // Onto another row's active, filled cell: a swap.
    const auto melody = rig.load (3, 1);
    // Makes the target its row's active cell, so the swap exchanges two active cells and each row
    // keeps its active column.
    rig.model.setActiveVariation (3, 1);
    EXPECT_TRUE (rig.engine->moveStackCell (1, 2, 3, 1, false));
    EXPECT_EQ (rig.model.cellAt (3, 1).filePath, drums.filePath);
    EXPECT_EQ (rig.model.cellAt (1, 2).filePath, melody.filePath);
    EXPECT_EQ (rig.model.getActiveVariation (1), 2);

    // A copy while the whole stack plays republishes the scene at once.
    rig.engine->playStackAll();
    const size_t mark = rig.host.slotWrites.size();
    // Row 2 was empty when the stack started, so a clip copied into it is stored without
    // publishing anything.
    EXPECT_TRUE (rig.engine->moveStackCell (3, 1, 2, 0, true));
    EXPECT_EQ (rig.model.cellAt (3, 1).filePath, drums.filePath) << "a copy keeps the source";
    EXPECT_EQ (rig.host.writesSince (mark).size(), 0u) << "row 2 did not sound before";
    // Starting again brings row 2 into the scene, which makes the next copy land on a sounding
    // row.
    rig.engine->playStackAll();
    const size_t mark2 = rig.host.slotWrites.size();
    EXPECT_TRUE (rig.engine->moveStackCell (1, 2, 2, 0, true));
    // Overwriting a sounding row's clip republishes all four rows, not just row 2.
    EXPECT_EQ (rig.host.writesSince (mark2).size(), 4u);
}

TEST (MidiStackEngineGridEdit, SuggestionsRoundTheirBarsAndStayUnplayed)
{
    StackEngineRig rig;
    const auto file = rig.home.home().getChildFile ("suggested.mid");
    writeNoteRun (file, 4, 1.0, 0.5);
    struct Case { float bars; int stored; };
    // 0.4 is raised to 1 instead of rounding down to nothing. Halves go to the even neighbour, so
    // 2.5 gives 2 and 3.5 gives 4. An exact 0 stays 0.
    for (auto c : { Case { 0.4f, 1 }, Case { 2.5f, 2 }, Case { 3.5f, 4 }, Case { 0.0f, 0 } })
    {
        rig.engine->showStackCellSuggestion (1, 2, { 7, file.getFullPathName(), "Am", 90, "bass", c.bars });
        EXPECT_EQ (rig.model.cellAt (1, 2).bars, c.stored) << c.bars;
    }
    // The loop's last case stored 0 bars, yet `snappedTicks` is positive, so a suggestion gets a
    // length even without a bar count.
    const auto cell = rig.model.cellAt (1, 2);
    EXPECT_EQ (cell.state, 3);
    EXPECT_EQ (cell.assignedChannel, rig.model.getRowChannel (1));
    EXPECT_GT (cell.snappedTicks, 0.0);
    // Showing a suggestion must leave no trace beyond its cell: no unsaved change, no new active
    // column and no published clip.
    EXPECT_FALSE (rig.model.isDirty());
    EXPECT_EQ (rig.model.getActiveVariation (1), 0);
    EXPECT_TRUE (rig.host.slotWrites.empty());

    // A path that is not absolute or names no existing file is ignored, and the cell stays empty.
    for (const juce::String& path : { juce::String(), juce::String ("relative.mid"), file.getSiblingFile ("gone.mid").getFullPathName() })
        rig.engine->showStackCellSuggestion (2, 2, { 8, path, "C", 120, "chords", 1.0f });
    EXPECT_EQ (rig.model.cellAt (2, 2).state, 0);
}
} // namespace MidiStackEngineGridEditTest
