// The stack model's defaults, cell stamping and set files.

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "foundation/userdata/MidiStackModel.h"

#include <gtest/gtest.h>

#include <functional>

using corvane::test::ScopedLogCapture;

// A fresh model already holds the row defaults, and each cell shows its row's channel and program.
// Storing a cell cannot change that pairing, because setCell overwrites those values with the
// row's own.
TEST (MidiStackModel, CellsCarryTheirRowsChannelAndProgram)
{
    MidiStackModel model;
    const int channels[] = { 10, 1, 2, 3 }, programs[] = { -2, 33, 89, 0 };
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_EQ (model.cellAt (row, 3).assignedChannel, channels[row]);
        EXPECT_EQ (model.cellAt (row, 3).systemSynthInstrument, programs[row]);
    }
    EXPECT_FALSE (model.isDirty());

    // The suggestion asks for channel 7, but row 1 owns channel 1, so 1 is read back. State 3
    // marks a transient cell, which is stored without raising the dirty flag.
    MidiStack::Cell suggestion;
    suggestion.state = 3;
    suggestion.assignedChannel = 7;
    model.setCell (1, 2, suggestion);
    EXPECT_EQ (model.cellAt (1, 2).assignedChannel, 1);
    EXPECT_FALSE (model.isDirty()) << "a transient suggestion changes nothing worth saving";

    // The model is still clean here, so the flag checked below can come only from storing the same
    // cell with state 1.
    suggestion.state = 1;
    model.setCell (1, 2, suggestion);
    EXPECT_TRUE (model.isDirty());
}

// A cell with state 1 survives the trip through the file. One with state 3 is written as an empty
// cell, so its path is gone after loading.
TEST (MidiStackModel, ASetFileReadsBackAndDropsTransientCells)
{
    corvane::test::ScopedTestHome home;
    const auto file = home.home().getChildFile ("sets/My Set.json");

    MidiStackModel model;
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = "/lib/bass.mid";
    cell.dbId = 42;
    cell.octaveOffset = -2;
    cell.loopLenBeats = 7.5;
    cell.key = "Am";
    cell.bars = 4;
    model.setCell (1, 0, cell);
    // The same cell object is reused, so the transient cell carries a path and a database id that
    // must not reach the file.
    cell.state = 3;
    model.setCell (2, 1, cell);

    // The capture has to exist before the save and the load, or their log lines would be missed.
    ScopedLogCapture log;
    ASSERT_TRUE (model.saveToFile (file));
    EXPECT_FALSE (model.isDirty());
    EXPECT_TRUE (log.contains ("MidiStackModel: Saved set to " + file.getFullPathName()));
    EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));

    MidiStackModel loaded;
    ASSERT_TRUE (loaded.loadFromFile (file));
    EXPECT_TRUE (log.contains ("MidiStackModel: Loaded set from " + file.getFullPathName()));
    // Comparing row 1 as JSON text covers octave, loop length, key and bars in one check. It sees
    // only what toJson writes, so a field left out there goes unnoticed here and needs its own
    // check on the loaded cell.
    EXPECT_EQ (juce::JSON::toString (loaded.toJson()["grid"][1], true), juce::JSON::toString (model.toJson()["grid"][1], true));
    EXPECT_EQ (loaded.cellAt (1, 0).filePath, "/lib/bass.mid");
    EXPECT_EQ (loaded.cellAt (2, 1).state, 0);
    EXPECT_TRUE (loaded.cellAt (2, 1).filePath.isEmpty());
    EXPECT_EQ (loaded.cellAt (2, 1).assignedChannel, 2) << "the empty cell written in its place takes the row's channel";

    // A missing file is reported by the return value and by its own log message, distinct from the
    // one for a file that exists but does not parse.
    EXPECT_FALSE (loaded.loadFromFile (file.getSiblingFile ("none.json")));
    EXPECT_TRUE (log.contains ("MidiStackModel: File not found: "));
}

// fromJson treats bad input in two ways. A wrong root or schema version refuses the whole document
// and leaves the model as it was; a bad value inside an accepted document is repaired or replaced,
// and the load succeeds.
TEST (MidiStackModel, ReadingASetClampsAndRefuses)
{
    MidiStackModel model;
    ScopedLogCapture log;
    // The version is checked before anything is stored: the name "x" in this document never
    // replaces "Untitled Set".
    EXPECT_FALSE (model.fromJson (juce::JSON::parse (R"({"schemaVersion": 2, "setName": "x"})")));
    EXPECT_TRUE (log.contains ("MidiStackModel::fromJson - unsupported schema version: 2"));
    EXPECT_FALSE (model.fromJson (juce::var (3)));
    EXPECT_TRUE (log.contains ("MidiStackModel::fromJson - root is not an object"));
    EXPECT_EQ (model.getSetName(), "Untitled Set");

    // One document damages nearly every setting at once. Short arrays are deliberate too: rows
    // they do not reach must keep their defaults.
    ASSERT_TRUE (model.fromJson (juce::JSON::parse (R"({"schemaVersion": 1, "masterTempo": 5, "keyFitAnchorRow": 0,
        "followPeriodBars": 3, "followMode": 2, "channelMap": [0, 17, 5], "systemSynthInstrumentMap": [40, -2, 200],
        "rowMuted": [true, true], "rowSoloed": [false, true], "rowLabels": ["  a\tb\nc  ", "  "],
        "activeVariation": [9, -1],
        "grid": [[{"state": 3, "filePath": "/t.mid"}, {"state": 2, "filePath": "/k.mid", "octaveOffset": 9}, 5],
                 [{"filePath": "/b.mid"}]]})")));
    const auto json = model.toJson();
    // Tempo is clamped, so 5 becomes the minimum of 20. The next three are not clamped but fall
    // back: anchor row 0, the drum row, becomes -1 for none, period 3 becomes the default 4, and
    // mode 2 becomes 0.
    EXPECT_EQ ((double) json["masterTempo"], 20.0);
    EXPECT_EQ ((int) json["keyFitAnchorRow"], -1);
    EXPECT_EQ ((int) json["followPeriodBars"], 4);
    EXPECT_EQ ((int) json["followMode"], 0);
    // Channels are held to 1..16, so 0 gives 1 and 17 gives 16. The fourth row has no entry and
    // keeps its default 3.
    EXPECT_EQ (juce::JSON::toString (json["channelMap"], true), "[1, 16, 5, 3]");
    // Programs stop at 127, but -2 is a value of its own and passes unclamped.
    EXPECT_EQ (juce::JSON::toString (json["systemSynthInstrumentMap"], true), "[40, -2, 127, 0]");
    // Row 0 is only muted and stays so. Row 1 is both muted and soloed in the file, so its mute is
    // dropped.
    EXPECT_EQ (juce::JSON::toString (json["rowMuted"], true), "[true, false, false, false]") << "solo wins over mute";
    // Control characters are removed and the ends trimmed, which turns the first label into "abc".
    // The second is blank after trimming and falls back to the row's default name.
    EXPECT_EQ (juce::JSON::toString (json["rowLabels"], true), R"(["abc", "Bass", "Harmony", "Melody"])");
    // The column is clamped to 0..3: 9 becomes 3 and -1 becomes 0.
    EXPECT_EQ (juce::JSON::toString (json["activeVariation"], true), "[3, 0, 0, 0]");

    // A transient cell is dropped on reading as well as on writing, so a file that holds state 3
    // still yields an empty cell.
    EXPECT_EQ (model.cellAt (0, 0).state, 0);
    EXPECT_EQ (model.cellAt (0, 1).state, 2);
    EXPECT_EQ (model.cellAt (0, 1).octaveOffset, 3);
    EXPECT_EQ (model.cellAt (0, 1).assignedChannel, 1) << "stamped with the channel read from the file";
    // This cell names only a path; its other fields take their defaults, among them -1 for no
    // database id and key shifting on.
    EXPECT_EQ (model.cellAt (1, 0).dbId, -1);
    EXPECT_TRUE (model.cellAt (1, 0).keyShiftEnabled);
    // The third entry of row 0 is the number 5, not an object. Such a cell is not stamped with the
    // row's channel, unlike the cells of a new model.
    EXPECT_EQ (model.cellAt (0, 2).assignedChannel, -1) << "a cell the file does not hold stays fresh";
    // Repairing values during a load does not count as a change.
    EXPECT_FALSE (model.isDirty());
}

// Channel and program are kept per row and copied into its cells. Both setters must update the two
// places together, and setCell must apply them to cells stored later.
TEST (MidiStackModel, RowChannelAndProgramAreStampedIntoEveryCellOfTheRow)
{
    MidiStackModel model;
    MidiStack::Cell loaded;
    loaded.state = 1;
    loaded.filePath = "/lib/pad.mid";
    model.setCell (2, 3, loaded);
    // Storing the clip marked the model dirty, so the flag is cleared to let the next check see
    // setRowChannel alone.
    model.setDirty (false);

    model.setRowChannel (2, 20);   // the model stores what it is given; the processor clamps
    EXPECT_TRUE (model.isDirty());
    EXPECT_EQ (model.getRowChannel (2), 20);
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ (model.cellAt (2, column).assignedChannel, 20) << "column " << column;
    EXPECT_EQ (model.cellAt (1, 3).assignedChannel, 1) << "other rows keep theirs";

    // Programs are clamped to 0..127, except that -2 is kept: -1 becomes 0 and 200 becomes 127.
    // The case with 40 must stay last, because the check on the cell stored later expects that
    // program.
    struct Case { int program, stored; };
    for (auto c : { Case { -2, -2 }, Case { -1, 0 }, Case { 200, 127 }, Case { 40, 40 } })
    {
        model.setRowInstrument (2, c.program);
        EXPECT_EQ (model.getRowInstrument (2), c.stored) << "program " << c.program;
        EXPECT_EQ (model.cellAt (2, 3).systemSynthInstrument, c.stored) << "program " << c.program;
        EXPECT_EQ (model.cellAt (2, 3).filePath, "/lib/pad.mid") << "stamping keeps the clip";
    }
    EXPECT_EQ (model.cellAt (3, 0).systemSynthInstrument, 0);

    model.setCell (2, 1, MidiStack::Cell());
    EXPECT_EQ (model.cellAt (2, 1).assignedChannel, 20) << "a cell stored later takes the current row values";
    EXPECT_EQ (model.cellAt (2, 1).systemSynthInstrument, 40);
}

// Setters follow two patterns. Channel, program, mute, solo, tempo and anchor raise the flag even
// when the value stays the same, while active column, follow switch, mode and period compare
// first. A refused value or a row outside 0..3 leaves the model clean.
TEST (MidiStackModel, SettersMarkDirtyOnlyWhereAChangeIsWorthSaving)
{
    struct Case { const char* name; std::function<void (MidiStackModel&)> change; bool dirty; };
    const Case cases[] = {
        { "same active column", [] (MidiStackModel& m) { m.setActiveVariation (1, 0); }, false },
        { "new active column", [] (MidiStackModel& m) { m.setActiveVariation (1, 2); }, true },
        { "manual-program flag", [] (MidiStackModel& m) { m.setRowInstrumentManualFlag (1, true); }, false },
        { "same channel", [] (MidiStackModel& m) { m.setRowChannel (0, 10); }, true },
        { "same program", [] (MidiStackModel& m) { m.setRowInstrument (1, 33); }, true },
        { "unmute an unmuted row", [] (MidiStackModel& m) { m.setRowMuted (1, false); }, true },
        { "unsolo an unsoloed row", [] (MidiStackModel& m) { m.setRowSoloed (1, false); }, true },
        { "label", [] (MidiStackModel& m) { m.setRowLabel (3, "Lead"); }, true },
        { "label of row 4", [] (MidiStackModel& m) { m.setRowLabel (4, "Lead"); }, false },
        { "channel of row -1", [] (MidiStackModel& m) { m.setRowChannel (-1, 5); }, false },
        { "mute of row 4", [] (MidiStackModel& m) { m.setRowMuted (4, true); }, false },
        { "same tempo", [] (MidiStackModel& m) { m.setMasterTempo (120.0); }, true },
        { "key", [] (MidiStackModel& m) { m.setMasterKey ("Am"); }, true },
        { "set name", [] (MidiStackModel& m) { m.setSetName ("Live"); }, true },
        { "anchor -1 again", [] (MidiStackModel& m) { m.setKeyFitAnchorRow (-1); }, true },
        { "anchor on the drum row", [] (MidiStackModel& m) { m.setKeyFitAnchorRow (0); }, false },
        { "anchor 4", [] (MidiStackModel& m) { m.setKeyFitAnchorRow (4); }, false },
        { "follow off again", [] (MidiStackModel& m) { m.setFollowEnabled (false); }, false },
        { "follow on", [] (MidiStackModel& m) { m.setFollowEnabled (true); }, true },
        { "same follow mode", [] (MidiStackModel& m) { m.setFollowMode (0); }, false },
        { "follow mode 5", [] (MidiStackModel& m) { m.setFollowMode (5); }, true },
        { "same period", [] (MidiStackModel& m) { m.setFollowPeriodBars (4); }, false },
        { "period 16", [] (MidiStackModel& m) { m.setFollowPeriodBars (16); }, true },
        { "period 3", [] (MidiStackModel& m) { m.setFollowPeriodBars (3); }, false },
    };
    for (const auto& c : cases)
    {
        // Each case needs its own model, since a flag raised by one case would still be set in the
        // next and the cases expecting false would fail.
        MidiStackModel model;
        c.change (model);
        EXPECT_EQ (model.isDirty(), c.dirty) << c.name;
    }
}

// Anchor and period refuse bad values and keep the old one. Mode, tempo and active column are
// stored unchecked, so their ranges hold only for values that came through fromJson.
TEST (MidiStackModel, SetSettingsKeepOnlyValidValues)
{
    MidiStackModel model;
    // Starting from 2 rather than the default -1 shows that a refused row leaves the earlier
    // choice in place instead of resetting it.
    model.setKeyFitAnchorRow (2);
    for (int refused : { 0, 4, -2 })
        model.setKeyFitAnchorRow (refused);
    EXPECT_EQ (model.getKeyFitAnchorRow(), 2);
    model.setKeyFitAnchorRow (-1);
    EXPECT_EQ (model.getKeyFitAnchorRow(), -1);

    // Only the period setter reports acceptance. Zero is valid, and the two refused values leave
    // it at zero.
    EXPECT_TRUE (model.setFollowPeriodBars (0));
    EXPECT_FALSE (model.setFollowPeriodBars (3));
    EXPECT_FALSE (model.setFollowPeriodBars (32));
    EXPECT_EQ (model.getFollowPeriodBars(), 0);

    model.setFollowMode (7);
    EXPECT_EQ (model.getFollowMode(), 7) << "stored as given; the state reader validates";
    model.setMasterTempo (5000.0);
    EXPECT_EQ (model.getMasterTempo(), 5000.0);
    // Column 9 is kept here, while the same value read from a set file becomes 3.
    model.setActiveVariation (3, 9);
    EXPECT_EQ (model.getActiveVariation (3), 9);

    // The tab and line break are deleted, not turned into spaces, and the ends are trimmed. What
    // is left is cut to 16 characters, hence "SubBass line tha".
    model.setRowLabel (1, "  Sub\tBass\r\n line that runs long  ");
    EXPECT_EQ (model.getRowLabel (1), "SubBass line tha");
    model.setRowLabel (2, " \t ");
    EXPECT_EQ (model.getRowLabel (2), "Harmony");
}

// Switching one of the two on clears the other for that row, so the latest call wins. Reading a
// file has no such order, and there solo takes precedence.
TEST (MidiStackModel, MuteAndSoloExcludeEachOtherPerRow)
{
    MidiStackModel model;
    model.setRowMuted (1, true);
    model.setRowSoloed (1, true);
    EXPECT_TRUE (model.isRowSoloed (1));
    EXPECT_FALSE (model.isRowMuted (1));

    model.setRowMuted (1, true);
    EXPECT_TRUE (model.isRowMuted (1));
    EXPECT_FALSE (model.isRowSoloed (1));

    model.setRowSoloed (2, true);
    // Only switching on clears the opposite state; switching mute off must not touch the solo.
    model.setRowMuted (2, false);
    EXPECT_TRUE (model.isRowSoloed (2)) << "unmuting leaves the solo alone";
    EXPECT_TRUE (model.isRowMuted (1)) << "other rows are untouched";
    // Queries for rows outside 0..3 answer false.
    EXPECT_FALSE (model.isRowMuted (7));
    EXPECT_FALSE (model.isRowSoloed (-1));
}

// Rows outside 0..3 get program 0, the same as row 3, so the result alone does not show that a row
// is valid.
TEST (MidiStackModel, DefaultProgramsFollowTheRowRoles)
{
    struct Case { int row, program; };
    for (auto c : { Case { 0, -2 }, Case { 1, 33 }, Case { 2, 89 }, Case { 3, 0 }, Case { -1, 0 }, Case { 9, 0 } })
        EXPECT_EQ (MidiStackModel::defaultInstrumentForRow (c.row), c.program) << "row " << c.row;

    // The model's initial programs must agree with the static function, so changing one without
    // the other fails here.
    const MidiStackModel model;
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (model.getRowInstrument (row), MidiStackModel::defaultInstrumentForRow (row));
}

// The tick and bar record describes the loop in memory only. It is lost when a set is written and
// read, while the clip's path survives.
TEST (MidiStackModel, LoopLengthRecordStaysOutOfSetFiles)
{
    MidiStack::Cell cell;
    EXPECT_EQ (cell.rawTicks, 0.0);
    EXPECT_EQ (cell.snappedTicks, 0.0);
    EXPECT_EQ (cell.snappedBars, 0);
    EXPECT_FALSE (cell.wasSnapped);

    cell.state = 1;
    cell.filePath = "/lib/beat.mid";
    // Every value differs from its default, so any field that came back from the file would show
    // up below.
    cell.rawTicks = 7000.0;
    cell.snappedTicks = 7680.0;
    cell.snappedBars = 4;
    cell.wasSnapped = true;

    MidiStackModel model;
    model.setCell (0, 0, cell);
    EXPECT_EQ (model.cellAt (0, 0).snappedBars, 4) << "the model keeps the record in memory";

    MidiStackModel reread;
    // Going through text, not just the var, checks what a file on disk could carry.
    ASSERT_TRUE (reread.fromJson (juce::JSON::parse (juce::JSON::toString (model.toJson()))));
    const auto& back = reread.cellAt (0, 0);
    EXPECT_EQ (back.filePath, "/lib/beat.mid");
    EXPECT_EQ (back.rawTicks, 0.0) << "recomputed after a load, never read from the file";
    EXPECT_EQ (back.snappedTicks, 0.0);
    EXPECT_EQ (back.snappedBars, 0);
    EXPECT_FALSE (back.wasSnapped);
}
