// Files and parts sent to the stack: the cell loader's three situations, the
// placement rules, copies into the stack folder, and AutoSplit.

#include "FakeStackEngineHost.h"

#include "foundation/AppDataFolders.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace MidiStackEngineSendTest
{
using namespace corvane::test::midistack;

// Puts files into the four by four grid through the cell loader, the two send methods and
// AutoSplit, then compares the model's cells with what the slots received. The loader is given an
// exact cell and answers 0 or 1, while the send methods look for a free cell and answer with row,
// column and status. Rows have kinds, in order drums, bass, harmony and melody, and these decide
// where a part may go when its own row is full. Files differ in their note count, so a published
// clip shows which file it came from. A published cellId is row * 4 + column + 1.
juce::File midiFile (StackEngineRig& rig, const juce::String& name, int notes = 4)
{
    return writeNoteRun (rig.home.home().getChildFile (name), notes, 1.0, 0.5);
}

TEST (MidiStackEngineSend, LoadingIntoTheColumnOfAWaitingLaunchKeepsTheLaunchAndItsBaseline)
{
    StackEngineRig rig;
    rig.load (1, 0);
    rig.load (1, 1);
    rig.engine->playStackAll();
    // The press at 1.5 has to wait for the next bar at 4.0, which leaves a time in which the load
    // below can meet a pending launch.
    rig.host.playAt (1.5);
    rig.engine->playStackCell (1, 1);
    ASSERT_TRUE (rig.engine->getPendingLaunch (1).pending);

    ASSERT_EQ (rig.engine->loadStackCellFromFile (1, 1, midiFile (rig, "new.mid", 6), -1, 0, {}, 0.0, 0.0), 0);

    const auto launch = rig.engine->getPendingLaunch (1);
    ASSERT_TRUE (launch.pending) << "the launch still waits";
    // The baseline is the clip that a cancel returns to: 5 is row 1 column 0, the column that was
    // playing. The load must replace the waiting clip and leave this one alone.
    EXPECT_EQ (launch.baseline->cellId, 5u);
    const auto waiting = rig.published (1);
    EXPECT_EQ (waiting->cellId, 6u);
    EXPECT_EQ (waiting->noteCount, 6) << "the new content waits for the launch point";
    EXPECT_DOUBLE_EQ (waiting->launchPosition, 4.0);

    rig.engine->playStackCell (1, 1);   // a second press still cancels
    // The cancel brings back the baseline. Had the load overwritten it, the row would now hold the
    // new six-note clip.
    EXPECT_EQ (rig.published (1)->cellId, 5u);
}

TEST (MidiStackEngineSend, TheRowsPlaybackDecidesWhetherTheNewCellSoundsNow)
{
    StackEngineRig rig;
    const auto first = midiFile (rig, "first.mid");
    // The grid is empty, so the tempo 96 and the key Dm of this file become the master values.
    ASSERT_EQ (rig.engine->loadStackCellFromFile (2, 3, first, 12, 96, "Dm", 0.0, 0.0), 0);
    EXPECT_EQ (rig.model.getActiveVariation (2), 3) << "a silent row takes the new cell as its active one";
    EXPECT_DOUBLE_EQ (rig.model.getMasterTempo(), 96.0);
    EXPECT_EQ (rig.model.getMasterKey(), "Dm");
    // This 12 is the cell key, 2 * 4 + 3 + 1. It only happens to equal the 12 passed to the load.
    EXPECT_EQ (rig.published (2)->cellId, 12u);

    rig.engine->playStackAll();
    // The unchanged write count proves that a load beside the playing column publishes nothing.
    const size_t mark = rig.host.slotWrites.size();
    ASSERT_EQ (rig.engine->loadStackCellFromFile (2, 0, midiFile (rig, "second.mid"), -1, 140, "E", 0.0, 0.0), 0);
    EXPECT_EQ (rig.model.getActiveVariation (2), 3) << "a row that plays another column keeps it";
    EXPECT_EQ (rig.host.slotWrites.size(), mark);
    EXPECT_DOUBLE_EQ (rig.model.getMasterTempo(), 96.0) << "only the first file of an empty grid sets tempo and key";

    // Column 3 is the one that plays, so this load is published at once, and launch position 0.0
    // means that it does not wait for a bar.
    ASSERT_EQ (rig.engine->loadStackCellFromFile (2, 3, midiFile (rig, "third.mid", 7), -1, 0, {}, 0.0, 0.0), 0);
    EXPECT_EQ (rig.published (2)->noteCount, 7) << "the playing cell continues with its new content";
    EXPECT_EQ (rig.published (2)->launchPosition, 0.0);

    // A row outside 0 to 3 and a file that does not exist both answer 1.
    EXPECT_EQ (rig.engine->loadStackCellFromFile (4, 0, first, -1, 0, {}, 0.0, 0.0), 1);
    EXPECT_EQ (rig.engine->loadStackCellFromFile (0, 0, first.getSiblingFile ("none.mid"), -1, 0, {}, 0.0, 0.0), 1);
}

TEST (MidiStackEngineSend, PlacementRules)
{
    StackEngineRig rig;
    // The extension in capitals shows that its case does not matter, and the copy keeps the name
    // as it is.
    const auto file = midiFile (rig, "Loop.MID");

    auto result = rig.engine->sendFileToStackRow (file, 7, 0, {}, false);
    // A row out of range is moved to the nearest valid one: 7 becomes 3, and -2 below becomes 0.
    EXPECT_EQ (result.row, 3);
    EXPECT_EQ (result.column, 0);
    EXPECT_EQ (result.status, StackPlacementResult::placed);
    const auto copy = getStackFolder (getAppDataRoot()).getChildFile ("Loop.MID");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (rig.model.cellAt (3, 0).filePath, copy.getFullPathName()) << "the cell plays the copy";

    EXPECT_EQ (rig.engine->sendFileToStackRow (file, -2, 0, {}, true).row, 0);

    // Row 1 full (a suggestion counts as occupied).
    for (int c = 0; c < 3; ++c)
        rig.load (1, c);
    MidiStack::Cell suggestion;
    suggestion.state = 3;
    suggestion.filePath = file.getFullPathName();
    rig.model.setCell (1, 3, suggestion);
    // The last argument limits the search to the given row. With true a full row is the final
    // answer; with false other rows of its kind are considered, and the bass row has none.
    EXPECT_EQ (rig.engine->sendFileToStackRow (file, 1, 0, {}, true).status, StackPlacementResult::rowFull);
    EXPECT_EQ (rig.engine->sendFileToStackRow (file, 1, 0, {}, false).status, StackPlacementResult::noRowOfItsKind)
        << "no other row plays a bass part";
    result = rig.engine->sendFileToStackRow (file, 2, 0, {}, false);
    EXPECT_EQ (std::make_pair (result.row, result.column), std::make_pair (2, 0));

    EXPECT_EQ (rig.engine->sendFileToStackRow (file.getSiblingFile ("none.mid"), 0, 0, {}, false).status,
               StackPlacementResult::failed);
    // This file exists but is no MIDI file. Row 0 still has free cells, so the refusal can come
    // only from the file.
    const auto text = rig.home.home().getChildFile ("notes.txt");
    ASSERT_TRUE (text.replaceWithText ("x"));
    EXPECT_EQ (rig.engine->sendFileToStackRow (text, 0, 0, {}, false).status, StackPlacementResult::failed);
}

TEST (MidiStackEngineSend, AFullRowPassesItsFileOnlyToARowOfItsKind)
{
    // The drum row plays its clips as drum sounds on channel 10: a pitched
    // part there, or drums in a pitched row, would sound wrong.
    StackEngineRig rig;
    const auto file = midiFile (rig, "part.mid");
    for (int c = 0; c < 4; ++c)
        rig.load (0, c);
    // The status tells two cases apart: no room in a row that suits the part, and no free cell in
    // the whole grid.
    EXPECT_EQ (rig.engine->sendPartToStack (0, file, -1, 0, {}).status, StackPlacementResult::noRowOfItsKind)
        << "the pitched rows are free, but a drum part has no room: the stack is not full";
    EXPECT_EQ (rig.engine->sendFileToStackRow (file, 0, 0, {}, false).status, StackPlacementResult::noRowOfItsKind);

    // Now the reverse: the drum row is emptied and the three pitched rows are filled.
    for (int c = 0; c < 4; ++c)
        rig.model.setCell (0, c, {});
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rig.load (r, c);
    EXPECT_EQ (rig.engine->sendPartToStack (2, file, -1, 0, {}).status, StackPlacementResult::noRowOfItsKind)
        << "the drum row is free, but a harmony part has no room";
    EXPECT_EQ (rig.engine->sendFileToStackRow (file, 3, 0, {}, false).status, StackPlacementResult::noRowOfItsKind);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (rig.model.cellAt (0, c).state, 0) << c;

    // Only a grid without a free cell is a full stack.
    for (int c = 0; c < 4; ++c)
        rig.load (0, c);
    EXPECT_EQ (rig.engine->sendPartToStack (2, file, -1, 0, {}).status, StackPlacementResult::stackFull);
    EXPECT_EQ (rig.engine->sendFileToStackRow (file, 0, 0, {}, false).status, StackPlacementResult::stackFull);
}

TEST (MidiStackEngineSend, HarmonyAndMelodyTakeEachOthersPartsAndTheBassRowOnlyABassPart)
{
    // "full" rows have every cell loaded; the others one free cell, in
    // column 2 (a harp sent to a full melody row found the bass row's cell
    // while harmony had one).
    struct Case
    {
        const char* what;
        int row;
        std::vector<int> full;
        int placedRow;   // -1: not placed
        int status;
    };
    // Rows 2 and 3 stand in for each other, while rows 0 and 1 have no substitute. As long as any
    // cell is free the refusal is noRowOfItsKind, even if that cell is in a row of the wrong kind.
    const Case cases[] = {
        { "a tune on a full melody row goes to harmony", 3, { 3 }, 2, StackPlacementResult::placed },
        { "a chord part on a full harmony row goes to melody", 2, { 2 }, 3, StackPlacementResult::placed },
        { "a tune never goes to the bass row", 3, { 2, 3 }, -1, StackPlacementResult::noRowOfItsKind },
        { "a bass part only to the bass row", 1, { 1 }, -1, StackPlacementResult::noRowOfItsKind },
        { "drums only to the drum row", 0, { 0 }, -1, StackPlacementResult::noRowOfItsKind },
        { "the drum row's free cell is no place for chords", 2, { 1, 2, 3 }, -1, StackPlacementResult::noRowOfItsKind },
        { "no free cell at all: the stack is full", 3, { 0, 1, 2, 3 }, -1, StackPlacementResult::stackFull },
        { "a free row takes its own part", 1, { 0, 2, 3 }, 1, StackPlacementResult::placed },
    };
    for (const auto& c : cases)
    {
        for (const bool asPart : { true, false })
        {
            SCOPED_TRACE (juce::String (c.what) + (asPart ? " (a part)" : " (a file)"));
            // A successful placement fills a cell, so each run needs a fresh grid.
            StackEngineRig rig;
            const auto file = midiFile (rig, "part.mid");
            // Column 2 stays free in the rows that are not listed as full. For the first case rows
            // 0, 1 and 2 each keep one free cell, and the tune must choose the one in row 2.
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col)
                    if (col != 2 || std::find (c.full.begin(), c.full.end(), r) != c.full.end())
                        rig.load (r, col);
            const auto placed = asPart ? rig.engine->sendPartToStack (c.row, file, -1, 0, {})
                                       : rig.engine->sendFileToStackRow (file, c.row, 0, {}, false);
            EXPECT_EQ (placed.status, c.status);
            EXPECT_EQ (placed.row, c.placedRow);
            EXPECT_EQ (placed.column, c.placedRow >= 0 ? 2 : -1);
            // Column 2 may be occupied where the row was full or where the part was placed. Any
            // other change in the grid's free cells fails here.
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ (rig.model.cellAt (r, 2).state != 0, r == c.placedRow
                                                                   || std::find (c.full.begin(), c.full.end(), r) != c.full.end())
                    << "row " << r;
        }
    }
}

TEST (MidiStackEngineSend, APartIsPublishedEvenBesideTheActiveColumn)
{
    StackEngineRig rig;
    rig.load (1, 0);
    const auto part = midiFile (rig, "part.mid", 5);
    const auto result = rig.engine->sendPartToStack (1, part, 33, 0, {});
    EXPECT_EQ (result.column, 1);
    EXPECT_EQ (rig.model.getActiveVariation (1), 0);
    // Key 6 is the new cell in column 1, while the model's active column remains 0. After this
    // call the slot and the active column differ on purpose of the send.
    EXPECT_EQ (rig.published (1)->cellId, 6u);
    EXPECT_EQ (rig.model.cellAt (1, 1).filePath, part.getFullPathName()) << "parts are not copied";
}

TEST (MidiStackEngineSend, AutoSplitFindsOneColumnForAllPartsOrChangesNothing)
{
    StackEngineRig rig;
    rig.load (1, 0);
    const auto a = midiFile (rig, "a.mid"), b = midiFile (rig, "b.mid"), c = midiFile (rig, "c.mid");

    // A part is a path and its row. Rows 0 and 3 are free in column 0, but row 1 is not, so the
    // whole group moves to column 1.
    auto result = rig.engine->autoSplitIntoStack ({ { a.getFullPathName(), 0 }, { b.getFullPathName(), 1 }, { c.getFullPathName(), 3 } },
                                                  100, "Am", 8.0, true);
    EXPECT_EQ (result.status, 0);
    EXPECT_EQ (result.column, 1);
    for (int r : { 0, 1, 3 })
    {
        EXPECT_EQ (rig.model.cellAt (r, 1).state, 1) << r;
        EXPECT_FALSE (rig.model.cellAt (r, 1).keyShiftEnabled) << "the parts carry the key already";
        EXPECT_DOUBLE_EQ (rig.model.cellAt (r, 1).loopLenBeats, 8.0);
    }
    EXPECT_TRUE (rig.host.slotWrites.empty()) << "nothing is published";
    EXPECT_TRUE (rig.engine->canUndoStackGridChange());

    // The backup of the first call has to go, or the check below could not show that the refused
    // call made none.
    rig.engine->discardStackGridBackup();
    // Both parts name row 2. The second is rejected, and with it the whole call: the first part is
    // not placed either.
    result = rig.engine->autoSplitIntoStack ({ { a.getFullPathName(), 2 }, { b.getFullPathName(), 2 } }, 100, "Am", 8.0, false);
    EXPECT_EQ (result.status, 2);
    EXPECT_EQ (rig.host.countLog ("AutoSplit: rejected part row=2 b.mid"), 1);
    EXPECT_EQ (rig.model.cellAt (2, 0).state, 0);
    EXPECT_FALSE (rig.engine->canUndoStackGridChange());

    // A single part without tempo, key or length gets the same status 2.
    EXPECT_EQ (rig.engine->autoSplitIntoStack ({ { a.getFullPathName(), 0 } }, 0, {}, 0.0, false).status, 2);
}
} // namespace MidiStackEngineSendTest
