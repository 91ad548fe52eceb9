// The get_state payload: key order, the empty-cell form, optional cell keys,
// the Receiver lookup and the chord-fit anchor.

#include "remote/RemoteStateSnapshot.h"

#include "FakeRemoteTarget.h"

#include "foundation/StrictJson.h"

#include <gtest/gtest.h>

namespace remote_state_snapshot_test
{
// The snapshot is built afresh at each call, so a test that changes the target has to call this
// again to see the change. The checks here are EXPECTs: a failed build is reported, but the state
// is still returned and the caller's own checks run on it.
juce::var stateOf (FakeRemoteTarget& target)
{
    const auto result = RemoteStateSnapshot::build (target);
    EXPECT_TRUE (result.ok);
    EXPECT_TRUE (result.state.isObject());
    return result.state;
}

// JUCE keeps an object's properties in the order they were added, so the list shows the order in
// which the payload was written. The var must hold an object, as the pointer is used without a
// test.
juce::StringArray keysOf (const juce::var& object)
{
    juce::StringArray keys;
    for (const auto& p : object.getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    return keys;
}

// Joining the names into one string makes a missing, extra, renamed or moved key fail in the same
// comparison. An untouched fake target is enough, since these keys do not depend on any setting
// made by the test.
TEST (RemoteStateSnapshot, listsEveryAreaInItsFixedOrder)
{
    FakeRemoteTarget target;
    const auto state = stateOf (target);
    EXPECT_EQ (keysOf (state).joinIntoString (","),
               "mode,route,receiver,receivers,audition,gmInstrument,bpm,stack,groove,keyShift,stackChordFit");
    EXPECT_EQ (keysOf (state["audition"]).joinIntoString (","), "playing,active,progress,sourcePath,status");
    EXPECT_EQ (keysOf (state["groove"]).joinIntoString (","),
               "enabled,swing,timing,velocity,random,quantize,base,presetName,dirty");
    EXPECT_EQ (keysOf (state["keyShift"]).joinIntoString (","),
               "enabled,algorithm,targetRoot,targetRootChosen,scaleType,foreignNotesMode,transposeScaleMode");
    EXPECT_EQ (keysOf (state["stackChordFit"]).joinIntoString (","),
               "enabled,selectedAnchorRow,effectiveAnchorRow,anchorMode");
    EXPECT_EQ (keysOf (state["stack"]["rows"][0]).joinIntoString (","),
               "row,label,liveCol,playing,activeVariation,cells");
    EXPECT_EQ (state["stack"]["rows"].size(), 4);
}

// One number yields two words, mode and route, which differ for the first two targets: 1 reads as
// "receiver" and "viaReceiver". For 2 both are "direct".
TEST (RemoteStateSnapshot, outputTargetsMapToModeAndRoute)
{
    const std::vector<std::tuple<int, const char*, const char*>> cases {
        { 0, "systemSynth", "internalGM" }, { 1, "receiver", "viaReceiver" }, { 2, "direct", "direct" }
    };
    for (const auto& [t, mode, route] : cases)
    {
        FakeRemoteTarget target;
        target.outputTarget = t;
        const auto state = stateOf (target);
        EXPECT_EQ (state["mode"].toString(), mode);
        EXPECT_EQ (state["route"].toString(), route);
    }
}

// The four cells of row 1 each show another form: untouched, loaded with default settings, live
// with its own settings, and an unknown state that still has a file.
TEST (RemoteStateSnapshot, cellsCarryOnlyTheKeysTheirStateAndSettingsCall)
{
    FakeRemoteTarget target;
    auto& row = target.stack.rows[1];
    // Makes cell 2 the live one. Its "playing": true below, and the silenced check at the end,
    // both rest on this column.
    row.liveCol = 2;
    row.cells[1].state = 1;
    row.cells[1].filePath = "/music/loops/Bass A.mid";
    row.cells[1].tempo = 120;
    row.cells[1].key = "Am";
    row.cells[2].state = 2;
    row.cells[2].filePath = "/music/no_extension";
    // These two settings differ from their defaults in this cell alone, and its text is the only
    // one that has the octaveOffset and keyShiftEnabled keys. Cell 1 leaves both as they are and
    // its text omits them.
    row.cells[2].octaveOffset = -2;
    row.cells[2].keyShiftEnabled = false;
    row.cells[2].fileMissing = true;
    row.cells[3].state = 9;  // unknown states read as empty
    // With a path, the cell keeps the full set of keys although its state reads "empty". Cell 0,
    // with no path, has just col and state, so a reader cannot tell the short form from the state
    // word alone.
    row.cells[3].filePath = "/x.mid";

    // Comparing the whole text pins key order, number form and the absence of optional keys at
    // once. A new key in a cell means changing this string.
    const auto cells = StrictJson::toSingleLine (stateOf (target)["stack"]["rows"][1]["cells"]);
    EXPECT_EQ (cells, "[{\"col\": 0, \"state\": \"empty\"}, "
                      "{\"col\": 1, \"state\": \"loaded\", \"name\": \"Bass A\", \"tempo\": 120, \"key\": \"Am\", "
                      "\"type\": \"\", \"bars\": 0, \"playing\": false, \"fileMissing\": false}, "
                      "{\"col\": 2, \"state\": \"playing\", \"name\": \"no_extension\", \"tempo\": 0, \"key\": \"\", "
                      "\"type\": \"\", \"bars\": 0, \"octaveOffset\": -2, \"keyShiftEnabled\": false, "
                      "\"playing\": true, \"fileMissing\": true}, "
                      "{\"col\": 3, \"state\": \"empty\", \"name\": \"x\", \"tempo\": 0, \"key\": \"\", \"type\": \"\", "
                      "\"bars\": 0, \"playing\": false, \"fileMissing\": false}]");

    // A silenced row's live cell does not count as playing.
    target.stack.rows[1].silenced = true;
    // Only silenced has changed since the text above, where the same cell had "playing": true.
    EXPECT_FALSE ((bool) stateOf (target)["stack"]["rows"][1]["cells"][2]["playing"]);
}

// Covers three choices: none, a listed uuid, and one that differs from a listed uuid by case.
TEST (RemoteStateSnapshot, theChosenReceiverIsLiveOnlyWhenListedWithExactlyThatUuid)
{
    FakeRemoteTarget target;
    target.receivers = { { "r-1", "Piano", 3 }, { "r-2", "Drums", 5 } };

    // With nothing chosen the receiver object still has its three keys, with empty texts and live
    // false, so a client need not test for a missing object.
    auto state = stateOf (target);
    EXPECT_EQ (StrictJson::toSingleLine (state["receiver"]), "{\"uuid\": \"\", \"name\": \"\", \"live\": false}");
    EXPECT_EQ (StrictJson::toSingleLine (state["receivers"][1]), "{\"uuid\": \"r-2\", \"name\": \"Drums\", \"slot\": 5}");

    target.receiverUuid = "r-2";
    EXPECT_EQ (StrictJson::toSingleLine (stateOf (target)["receiver"]),
               "{\"uuid\": \"r-2\", \"name\": \"Drums\", \"live\": true}");

    // The comparison is case-sensitive: "R-2" does not find "r-2". The chosen uuid is still given
    // back as it was set, but there is no name to show and live is false.
    target.receiverUuid = "R-2";
    EXPECT_EQ (StrictJson::toSingleLine (stateOf (target)["receiver"]),
               "{\"uuid\": \"R-2\", \"name\": \"\", \"live\": false}");
}

TEST (RemoteStateSnapshot, auditionProgressIsClampedAndThePathShownOnlyForAnActiveFileClip)
{
    FakeRemoteTarget target;
    // Progress 1.5 lies above the range and comes out as 1.0; the -0.5 of the second half comes
    // out as 0.0.
    target.playback = { true, true, true, 1.5, "/a.mid", true };
    auto audition = stateOf (target)["audition"];
    EXPECT_EQ ((double) audition["progress"], 1.0);
    EXPECT_EQ (audition["sourcePath"].toString(), "/a.mid");
    EXPECT_EQ (audition["status"].toString(), "Receiver offline");

    // The path is the same "/a.mid" as before, so the empty sourcePath comes from the changed
    // flags and not from a missing path.
    target.playback = { false, false, true, -0.5, "/a.mid", false };
    audition = stateOf (target)["audition"];
    EXPECT_EQ ((double) audition["progress"], 0.0);
    EXPECT_EQ (audition["sourcePath"].toString(), "");
    EXPECT_EQ (audition["status"].toString(), "");
}

TEST (RemoteStateSnapshot, grooveBaseOutsideTheTableReadsAsSixteenth)
{
    // The table covers 0 to 4. The last two cases step just past either end, 5 and -1, and both
    // give the name that belongs to 1.
    const std::vector<std::pair<int, const char*>> cases {
        { 0, "eighth" }, { 1, "sixteenth" }, { 2, "eighth_triplet" }, { 3, "thirty_second" },
        { 4, "sixteenth_triplet" }, { 5, "sixteenth" }, { -1, "sixteenth" }
    };
    for (const auto& [base, name] : cases)
    {
        FakeRemoteTarget target;
        target.groove.base = base;
        EXPECT_EQ (stateOf (target)["groove"]["base"].toString(), name);
    }

    // The scale mode is set as text and appears under a longer key, transposeScaleMode, with the
    // same text.
    FakeRemoteTarget target;
    target.keyShift.transposeScale = "filter";
    EXPECT_EQ (stateOf (target)["keyShift"]["transposeScaleMode"].toString(), "filter");
}

// The fake writes down the resolve call it gets and answers with target.anchor, so the test sees
// both what was asked and what was made of the answer.
TEST (RemoteStateSnapshot, theAnchorLooksAtTheLaunchedColumnOnlyAfterAColumnLaunch)
{
    FakeRemoteTarget target;
    target.anchorRow = 3;
    target.anchor = { true, 2 };
    target.stack.playingCol = 1;
    target.stack.columnLaunch = true;
    // Taken once and kept: a second stateOf would build again and add another resolve to the
    // recorded calls.
    auto chordFit = stateOf (target)["stackChordFit"];
    EXPECT_EQ (target.calls.joinIntoString (";"), "resolve 2 1");
    // The selected row is the user's setting, 3, while the effective row is the resolver's answer,
    // 2. The two need not agree.
    EXPECT_EQ ((int) chordFit["effectiveAnchorRow"], 2);
    EXPECT_EQ ((int) chordFit["selectedAnchorRow"], 3);
    EXPECT_EQ (chordFit["anchorMode"].toString(), "manual");

    // Without this the first half's call would still be in the joined string. playingCol stays 1
    // on purpose, so the column is still there to be picked up wrongly.
    target.calls.clear();
    target.stack.columnLaunch = false;  // a cell launch: each row's active variation
    target.anchorRow = -1;
    target.anchor = {};
    chordFit = stateOf (target)["stackChordFit"];
    EXPECT_EQ (target.calls.joinIntoString (";"), "resolve 1 0");
    EXPECT_EQ ((int) chordFit["effectiveAnchorRow"], -1);
    EXPECT_EQ (chordFit["anchorMode"].toString(), "auto");
}

TEST (RemoteStateSnapshot, cellNamesDropFolderAndExtension)
{
    // Only the last extension goes, so "Lead.v2.mid" keeps its ".v2". A dot in a folder name is
    // not taken for an extension, and an empty path gives an empty name.
    const std::vector<std::pair<const char*, const char*>> cases {
        { "/a/b/Bass A.mid", "Bass A" }, { "Lead.v2.mid", "Lead.v2" }, { "/a.b/noext", "noext" }, { "", "" },
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ (RemoteStateSnapshot::cellName (path), name) << path;
}
} // namespace remote_state_snapshot_test
