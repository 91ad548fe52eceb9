// The MidiStack section of the saved state: writing the model and reading it
// back by format version with the reading rules of each key.

#include "master/state/MidiStackStateTree.h"

#include <gtest/gtest.h>

namespace MidiStackStateTreeTest
{
using namespace MidiStackStateTree;

// A negative col or an empty path leaves that key out instead of storing it, so a test can tell an
// absent key from a stored value. cellTree (1, -1, "/a/bass.mid") has a rowId and a path but no
// colId.
juce::ValueTree cellTree (int row, int col, const juce::String& path)
{
    juce::ValueTree c ("C");
    c.setProperty ("rowId", row, nullptr);
    if (col >= 0)
        c.setProperty ("colId", col, nullptr);
    if (path.isNotEmpty())
        c.setProperty ("path", path, nullptr);
    return c;
}

// Give it freshly built cells: a ValueTree node can have one parent at a time, so a cell that
// already sits in another tree must not be passed here.
juce::ValueTree withCells (std::initializer_list<juce::ValueTree> cells)
{
    juce::ValueTree state ("CorvaneMaster");
    juce::ValueTree parent ("Cells");
    // The copy is needed because initializer_list elements are const. It is a second handle on the
    // same node, not a second node.
    for (auto c : cells)
        parent.appendChild (c, nullptr);
    state.appendChild (parent, nullptr);
    return state;
}

TEST (MidiStackStateTree, aTreeWithoutRowsOrCellsGivesTheDefaultModel)
{
    const auto model = readStackTree (juce::ValueTree ("CorvaneMaster"), 12);
    EXPECT_FALSE (model.isDirty());
    // Indexed by row: row 0 starts on channel 10 with program -2, and rows 1 to 3 start on
    // channels 1 to 3.
    const int channels[] = { 10, 1, 2, 3 };
    const int programs[] = { -2, 33, 89, 0 };
    for (int r = 0; r < 4; ++r)
    {
        EXPECT_EQ (model.getRowChannel (r), channels[r]);
        EXPECT_EQ (model.getRowInstrument (r), programs[r]);
        EXPECT_EQ (model.cellAt (r, 0).state, 0);
    }
    EXPECT_EQ (model.getSetName(), "Untitled Set");
}

// Cells of that version carry no colId, hence the -1 passed to cellTree. The set name and tempo
// are stored in the tree on purpose, so that "Untitled Set" and 120.0 show they were passed over
// and not just missing.
TEST (MidiStackStateTree, aVersionFiveTreePutsItsCellsInColumnZeroAndIgnoresSetProperties)
{
    auto state = withCells ({ cellTree (1, -1, "/a/bass.mid"), cellTree (2, -1, "/a/keys.mid"), cellTree (3, -1, "") });
    state.setProperty ("setName", "Ignored", nullptr);
    state.setProperty ("masterTempo", 99.0, nullptr);
    const auto model = readStackTree (state, 5);
    EXPECT_EQ (model.cellAt (1, 0).filePath, "/a/bass.mid");
    EXPECT_EQ (model.cellAt (2, 0).filePath, "/a/keys.mid");
    // No state key was written, so the 1 is what a cell with a path gets by default.
    EXPECT_EQ (model.cellAt (1, 0).state, 1);
    EXPECT_EQ (model.cellAt (3, 0).state, 0);   // an empty path is ignored before version 6
    EXPECT_EQ (model.getSetName(), "Untitled Set");
    EXPECT_EQ (model.getMasterTempo(), 120.0);
    EXPECT_FALSE (model.isDirty());

    // From version 6 on, a cell without a path is stored as read.
    auto v6 = withCells ({ cellTree (3, 2, "") });
    // This cell has neither a path nor a state key, yet it reads as state 1, where the pathless
    // cell of row 3 above stayed at 0.
    EXPECT_EQ (readStackTree (v6, 6).cellAt (3, 2).state, 1);
}

TEST (MidiStackStateTree, cellKeysAreReadWithTheirRules)
{
    // One key set on an otherwise plain cell. The check is a function because each entry looks at
    // a different field.
    struct Case
    {
        const char* key;
        juce::var value;
        std::function<bool (const MidiStack::Cell&)> check;
    };
    // A cell without a state key reads as 1, so the 0 expected for 3 and 7 shows that the value
    // was seen and refused. Octave offsets are held to -3 to 3, and the dbId is too large for 32
    // bits, so a narrowing read would fail.
    const Case cases[] = {
        { "state", 3, [] (const MidiStack::Cell& c) { return c.state == 0; } },
        { "state", 7, [] (const MidiStack::Cell& c) { return c.state == 0; } },
        { "state", 2, [] (const MidiStack::Cell& c) { return c.state == 2; } },
        { "octaveOffset", 9, [] (const MidiStack::Cell& c) { return c.octaveOffset == 3; } },
        { "octaveOffset", -9, [] (const MidiStack::Cell& c) { return c.octaveOffset == -3; } },
        { "channel", 0, [] (const MidiStack::Cell& c) { return c.assignedChannel == 1; } },
        { "totalNotes", -4, [] (const MidiStack::Cell& c) { return c.totalNotes == 0; } },
        { "dbId", (juce::int64) 1234567890123, [] (const MidiStack::Cell& c) { return c.dbId == 1234567890123; } },
        { "snappedBars", 3, [] (const MidiStack::Cell& c) { return c.snappedBars == 3; } },
        { "wasSnapped", true, [] (const MidiStack::Cell& c) { return c.wasSnapped; } },
        { "rawTicks", 1234.5, [] (const MidiStack::Cell& c) { return c.rawTicks == 1234.5; } },
    };
    for (const auto& c : cases)
    {
        // Index 9 lies past the four rows and has 10 as its default channel. The channel entry can
        // therefore tell a 0 raised to 1 from a fall back to the default.
        auto t = cellTree (9, 0, "/x.mid");
        t.setProperty (c.key, c.value, nullptr);
        EXPECT_TRUE (c.check (readCellTree (t, 9))) << c.key << " " << c.value.toString();
    }

    // Absent channel and program follow the index given.
    const auto slotCell = readCellTree (cellTree (9, 0, "/x.mid"), 9);
    // With no channel or program stored, index 9 gives channel 10 and program 0, while index 0
    // gives program -2, the same as the default of row 0.
    EXPECT_EQ (slotCell.assignedChannel, 10);
    EXPECT_EQ (slotCell.systemSynthInstrument, 0);
    EXPECT_EQ (readCellTree (cellTree (0, 0, "/x.mid"), 0).systemSynthInstrument, -2);
    EXPECT_EQ (readCellTree (cellTree (0, 0, "/x.mid"), 0).state, 1);
    EXPECT_TRUE (readCellTree (cellTree (0, 0, "/x.mid"), 0).keyShiftEnabled);

    // A model cell ends with its row's channel whatever it stored.
    auto stored = cellTree (2, 1, "/y.mid");
    // 9 is a valid channel, so it is not dropped for its range. Row 2 has no Row entry here and
    // keeps its default channel 2, which replaces the 9.
    stored.setProperty ("channel", 9, nullptr);
    EXPECT_EQ (readStackTree (withCells ({ stored }), 12).cellAt (2, 1).assignedChannel, 2);
}

TEST (MidiStackStateTree, setAndRowPropertiesKeepOnlyAcceptedValues)
{
    juce::ValueTree state ("CorvaneMaster");
    // Each of these three is refused: row 5 is past the last row and reads as -1, a period of 3
    // reads as 4, and mode 2 reads as 0.
    state.setProperty ("keyFitAnchorRow", 5, nullptr);
    state.setProperty ("followPeriodBars", 3, nullptr);
    state.setProperty ("followMode", 2, nullptr);
    juce::ValueTree rows ("Rows");
    juce::ValueTree row ("Row");
    row.setProperty ("rowId", 1, nullptr);
    // Both flags are stored, but the model keeps one of them: solo wins and the row comes back
    // unmuted.
    row.setProperty ("muted", true, nullptr);
    row.setProperty ("soloed", true, nullptr);
    // Row numbers are pulled to the top of their range instead of being refused: 40 becomes 16,
    // 300 becomes 127 and variation 9 becomes 3.
    row.setProperty ("channel", 40, nullptr);
    row.setProperty ("instrument", 300, nullptr);
    row.setProperty ("activeVariation", 9, nullptr);
    // The outer spaces go, and the tab is removed without a space in its place, which joins the
    // words to "LowEnd".
    row.setProperty ("label", "  Low\tEnd  ", nullptr);
    rows.appendChild (row, nullptr);
    // No row has id 7. Its mute must not land on a real row, such as row 3 if the id were wrapped
    // by four, so the loop below checks the rows not covered above.
    juce::ValueTree stray ("Row");
    stray.setProperty ("rowId", 7, nullptr);
    stray.setProperty ("muted", true, nullptr);
    rows.appendChild (stray, nullptr);
    state.appendChild (rows, nullptr);

    const auto model = readStackTree (state, 12);
    EXPECT_EQ (model.getKeyFitAnchorRow(), -1);
    EXPECT_EQ (model.getFollowPeriodBars(), 4);
    EXPECT_EQ (model.getFollowMode(), 0);
    EXPECT_TRUE (model.isRowSoloed (1));
    EXPECT_FALSE (model.isRowMuted (1));
    EXPECT_EQ (model.getRowChannel (1), 16);
    EXPECT_EQ (model.getRowInstrument (1), 127);
    EXPECT_EQ (model.getActiveVariation (1), 3);
    EXPECT_EQ (model.getRowLabel (1), "LowEnd");
    for (int r : { 0, 2, 3 })
        EXPECT_FALSE (model.isRowMuted (r)) << r;
    EXPECT_FALSE (model.isDirty());

    // The same keys now hold acceptable values. Without this second read, a reader that ignored
    // them altogether would pass the checks above.
    state.setProperty ("keyFitAnchorRow", 2, nullptr);
    state.setProperty ("followPeriodBars", 16, nullptr);
    state.setProperty ("followMode", 1, nullptr);
    const auto accepted = readStackTree (state, 12);
    EXPECT_EQ (accepted.getKeyFitAnchorRow(), 2);
    EXPECT_EQ (accepted.getFollowPeriodBars(), 16);
    EXPECT_EQ (accepted.getFollowMode(), 1);
}

TEST (MidiStackStateTree, writingThenReadingGivesBackTheModelWithoutSuggestions)
{
    MidiStackModel model;
    model.setSetName ("Night");
    model.setMasterTempo (97.5);
    model.setMasterKey ("F#m");
    model.setKeyFitAnchorRow (3);
    model.setFollowEnabled (true);
    model.setFollowPeriodBars (8);
    model.setRowChannel (2, 7);
    model.setRowInstrument (2, 5);
    model.setRowInstrumentManualFlag (2, true);
    model.setRowLabel (2, "Pads");
    model.setActiveVariation (2, 3);
    model.setRowMuted (0, true);
    // assignedChannel is not set here, so the 7 expected after the round trip comes from the
    // channel given to row 2.
    MidiStack::Cell loaded;
    loaded.state = 1;
    loaded.filePath = "/music/pad.mid";
    loaded.octaveOffset = -2;
    loaded.loopLenBeats = 8.0;
    loaded.snappedTicks = 3840.0;
    loaded.snappedBars = 2;
    model.setCell (2, 3, loaded);
    // State 3 marks the suggestion. Its cell is left out when writing and so comes back as an
    // empty cell, with state 0 and no path.
    MidiStack::Cell suggestion;
    suggestion.state = 3;
    suggestion.filePath = "/music/idea.mid";
    model.setCell (1, 1, suggestion);

    juce::ValueTree state ("CorvaneMaster");
    // One entry per row. Row 1 gets a remembered target here and the GM flag in the next call, and
    // both are looked up in child 1 of Rows.
    std::array<RememberedTarget, 4> remembered;
    remembered[1] = { "rx", "Receiver 1" };
    writeStackTree (state, model, { false, true, false, false }, remembered);
    // Slot cells go into the same Cells child as the stack's. Appended after writeStackTree, slot
    // 9 becomes child 1, behind the cell of row 2 and column 3, and has its slot number as rowId
    // and 0 as colId.
    std::array<MidiStack::Cell, 16> slots;
    slots[9] = loaded;
    appendSlotCells (state, slots);

    const auto cells = state.getChildWithName ("Cells");
    ASSERT_EQ (cells.getNumChildren(), 2);   // the suggestion and the empty cells are not written
    EXPECT_EQ ((int) cells.getChild (1).getProperty ("rowId"), 9);
    EXPECT_EQ ((int) cells.getChild (1).getProperty ("colId"), 0);
    const auto rows = state.getChildWithName ("Rows");
    ASSERT_EQ (rows.getNumChildren(), 4);
    EXPECT_TRUE ((bool) rows.getChild (1).getProperty ("gmTarget"));
    EXPECT_EQ (rows.getChild (1).getProperty ("rememberedTargetName").toString(), "Receiver 1");

    // The slot cell is still in the tree, so this read also meets a rowId outside the four rows.
    const auto back = readStackTree (state, 12);
    EXPECT_EQ (back.getSetName(), "Night");
    EXPECT_EQ (back.getMasterTempo(), 97.5);
    EXPECT_EQ (back.getMasterKey(), "F#m");
    EXPECT_EQ (back.getKeyFitAnchorRow(), 3);
    EXPECT_TRUE (back.isFollowEnabled());
    EXPECT_EQ (back.getFollowPeriodBars(), 8);
    EXPECT_EQ (back.getRowChannel (2), 7);
    EXPECT_EQ (back.getRowInstrument (2), 5);
    EXPECT_TRUE (back.isRowInstrumentManual (2));
    EXPECT_EQ (back.getRowLabel (2), "Pads");
    EXPECT_EQ (back.getActiveVariation (2), 3);
    EXPECT_TRUE (back.isRowMuted (0));
    EXPECT_EQ (back.cellAt (2, 3).filePath, "/music/pad.mid");
    EXPECT_EQ (back.cellAt (2, 3).octaveOffset, -2);
    EXPECT_EQ (back.cellAt (2, 3).snappedBars, 2);
    EXPECT_EQ (back.cellAt (2, 3).assignedChannel, 7);
    EXPECT_EQ (back.cellAt (1, 1).state, 0);
    EXPECT_TRUE (back.cellAt (1, 1).filePath.isEmpty());
}
} // namespace MidiStackStateTreeTest
