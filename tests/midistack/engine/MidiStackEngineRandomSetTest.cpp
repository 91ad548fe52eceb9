// Random Set to Grid: target cells by fill mode, the seed's key, role files
// without repeats, short rows, and writing the picks in one undoable step.

#include "FakeStackEngineHost.h"

#include <gtest/gtest.h>

namespace MidiStackEngineRandomSetTest
{
using namespace corvane::test::midistack;
using Record = MidiStackEngineHost::LibraryRecord;

/** A library of real files: ids 1..n, each a one-bar clip. */
void addLibraryFiles (StackEngineRig& rig, int count, const juce::String& key = "Am", int tempo = 0)
{
    // Ids start at 1 and name the files lib1.mid, lib2.mid and so on. Four notes a beat apart fill
    // the bar, and a tempo of 0 means that the record has none.
    for (int id = 1; id <= count; ++id)
    {
        const auto file = writeNoteRun (rig.home.home().getChildFile ("lib" + juce::String (id) + ".mid"), 4, 1.0, 0.5);
        rig.host.records[id] = Record { true, id, file.getFullPathName(), key, tempo };
    }
}

/** Library file `id` becomes a file of the given tracks. */
void replaceLibraryFile (StackEngineRig& rig, juce::int64 id, const juce::String& name,
                         const std::vector<juce::MidiMessageSequence>& tracks)
{
    // Only the path changes; id, key and tempo stay as addLibraryFiles set them, so that helper
    // has to run first.
    rig.host.records[id].path = writeMidiFile (rig.home.home().getChildFile (name), 480, tracks).getFullPathName();
}

/** A bar of kick, snare and hats on channel 10. */
juce::MidiMessageSequence kitBar()
{
    juce::MidiMessageSequence kit;
    // Steps are half a beat: 36 falls on beats 0 and 2, 38 on beats 1 and 3, and 42 on the four
    // offbeats between them.
    for (int i = 0; i < 8; ++i)
        addNotes (kit, 480, { { i * 0.5, 0.25, i % 4 == 0 ? 36 : (i % 4 == 2 ? 38 : 42), 110, 10 } });
    return kit;
}

TEST (MidiStackEngineRandomSet, TargetsFollowTheFillMode)
{
    StackEngineRig rig;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rig.load (r, c);
    // The argument true asks for empty cells only, and the loops above left none. With false the
    // same full grid offers all its cells, so the next call gets as far as the empty library.
    EXPECT_TRUE (rig.engine->buildRandomSetForGrid (true).empty());
    EXPECT_EQ (rig.host.countLog ("Random Set to Grid: no target cells"), 1);

    EXPECT_TRUE (rig.engine->buildRandomSetForGrid (false).empty());
    EXPECT_EQ (rig.host.countLog ("Random Set to Grid: library has no files"), 1) << "all 16 cells were targets";

    rig.host.libraryOpen = false;
    EXPECT_TRUE (rig.engine->buildRandomSetForGrid (false).empty());
    EXPECT_EQ (rig.host.countLog ("buildRandomSetForGrid skipped: database not ready"), 1);
}

TEST (MidiStackEngineRandomSet, PicksFollowRolesNeverRepeatAndCountShortCells)
{
    StackEngineRig rig;
    addLibraryFiles (rig, 12);
    rig.host.seedId = 1;
    rig.host.records[1].key = "C# min (relative)";
    // The library files are pitched runs, which the drum row refuses, so file 2 has to become a
    // kit to be picked there.
    replaceLibraryFile (rig, 2, "kit.mid", { kitBar() });
    rig.host.roleFiles["drums"] = { 1, 2 };            // the seed is never placed
    // Files near the seed come first, then the role's own list. The second 3 and the repeated 4
    // are skipped, 5 and 6 fill the row, and 7 is left over.
    rig.host.nearSeed["bass"] = { 3, 4, 3 };
    rig.host.roleFiles["bass"] = { 4, 5, 6, 7 };
    rig.host.nearSeed["chord"] = { 8, 9, 10, 11 };
    rig.host.nearSeed["melody"] = { 9, 12 };             // 9 already went to the chords
    // File 12 is taken from the list near the seed and file 2 already sits in the drum row, so the
    // melody row ends with one pick.
    rig.host.roleFiles["melody"] = { 12, 2 };

    const auto picks = rig.engine->buildRandomSetForGrid (false);
    std::map<int, std::vector<juce::int64>> byRow;
    for (const auto& p : picks)
        byRow[p.row].push_back (p.fileId);
    EXPECT_EQ (byRow[0], (std::vector<juce::int64> { 2 }));
    EXPECT_EQ (byRow[1], (std::vector<juce::int64> { 3, 4, 5, 6 }));
    EXPECT_EQ (byRow[2], (std::vector<juce::int64> { 8, 9, 10, 11 }));
    EXPECT_EQ (byRow[3], (std::vector<juce::int64> { 12 }));
    EXPECT_EQ (rig.host.searchedKeys[0], "C# min") << "a remark in parentheses is cut off";
    // The rows get 1 + 4 + 4 + 1 = 10 picks for 16 cells. The value of short_rows counts the 6
    // unfilled cells, not the 2 rows they lie in.
    EXPECT_EQ (rig.host.countLog ("Random Set to Grid: seed=1 key=C# min mode=OverwriteAll candidates=10 short_rows=6"), 1);
}

TEST (MidiStackEngineRandomSet, TheDrumRowTakesOnlyFilesWhoseEveryNoteIsADrum)
{
    // Typed as drums (a melodic part beside a kit is no part of the type),
    // yet the harp, the song's piano and the bass would play as drum sounds.
    StackEngineRig rig;
    addLibraryFiles (rig, 8);
    juce::MidiMessageSequence harp, piano, kicks;
    for (int i = 0; i < 8; ++i)
    {
        // The harp is on channel 15 with notes 60 to 67, the piano on channel 1 with notes 64 to
        // 66. One such track beside a kit is enough to refuse the file.
        addNotes (harp, 480, { { i * 0.5, 0.5, 60 + i, 90, 15 } });
        addNotes (piano, 480, { { i * 0.5, 0.5, 64 + i % 3, 80, 1 } });
        addNotes (kicks, 480, { { i * 0.5, 0.25, 36, 120, 1 } });
    }
    replaceLibraryFile (rig, 2, "Harp and Drums.mid", { harp, kitBar() });
    replaceLibraryFile (rig, 3, "Song.mid", { piano, kitBar() });
    replaceLibraryFile (rig, 4, "Funk Beat.mid", { kitBar() });
    replaceLibraryFile (rig, 5, "Kick Loop 124.mid", { kicks });      // channel 1, drums by its name
    replaceLibraryFile (rig, 6, "Closed Hats.mid", { kitBar() });
    // A record whose file does not exist is passed over like an unsuitable one.
    rig.host.records[7].path = rig.home.home().getChildFile ("gone.mid").getFullPathName();
    rig.host.seedId = 1;
    // The three files to refuse come first. A search that looked at just four offers, one per
    // cell, would end with file 4 alone.
    rig.host.roleFiles["drums"] = { 2, 3, 7, 4, 5, 6 };
    // With the other rows full, filling empty cells has the four drum cells as its targets; three
    // picks leave one short.
    for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rig.load (r, c);

    std::vector<juce::int64> drumRow;
    for (const auto& p : rig.engine->buildRandomSetForGrid (true))
        if (p.row == 0)
            drumRow.push_back (p.fileId);
    EXPECT_EQ (drumRow, (std::vector<juce::int64> { 4, 5, 6 })) << "in the order they were offered";
    EXPECT_EQ (rig.host.countLog ("Random Set to Grid: seed=1 key=Am mode=FillEmpty candidates=3 short_rows=1"), 1);
}

TEST (MidiStackEngineRandomSet, ApplyWritesInOneUndoableStep)
{
    StackEngineRig rig;
    addLibraryFiles (rig, 3, "Dm", 0);
    rig.host.records[2].tempo = 92;
    // This cell makes the grid non-empty, which is why the tempo of file 2 leaves the master tempo
    // at 130.
    rig.load (3, 2);
    rig.model.setActiveVariation (3, 2);
    rig.model.setMasterTempo (130.0);

    EXPECT_EQ (rig.engine->applyRandomSetToGrid ({}), 0);
    EXPECT_FALSE (rig.engine->canUndoStackGridChange()) << "an empty list makes no backup";

    // An entry is file id, column, row: { 1, 1, 0 } goes to row 0 column 1. The last three are
    // skipped, for an unknown file 99, a row 4 and a column -1, and do not stop the others.
    const int written = rig.engine->applyRandomSetToGrid ({ { 1, 1, 0 }, { 2, 0, 1 }, { 99, 2, 1 }, { 3, 0, 4 }, { 3, -1, 2 } });
    EXPECT_EQ (written, 2);
    EXPECT_EQ (rig.host.countLog ("applyRandomSetToGrid written=2/5"), 1);
    EXPECT_EQ (rig.host.countEvents ("midistack.randomset.apply"), 1);
    EXPECT_EQ (rig.model.cellAt (0, 1).dbId, 1);
    EXPECT_EQ (rig.model.cellAt (1, 0).tempo, 92);
    EXPECT_EQ (rig.model.getActiveVariation (0), 0) << "touched rows go to column 0";
    EXPECT_EQ (rig.model.getActiveVariation (3), 2) << "untouched rows keep theirs";
    EXPECT_DOUBLE_EQ (rig.model.getMasterTempo(), 130.0) << "the grid was not empty";

    // One undo takes back both written cells and leaves the cell that was there before.
    EXPECT_TRUE (rig.engine->undoStackGridChange());
    EXPECT_EQ (rig.model.cellAt (0, 1).state, 0);
    EXPECT_EQ (rig.model.cellAt (1, 0).state, 0);
    EXPECT_EQ (rig.model.cellAt (3, 2).state, 1);
}

TEST (MidiStackEngineRandomSet, TheFirstCellOfAnEmptyGridSetsTempoAndKey)
{
    StackEngineRig rig;
    addLibraryFiles (rig, 2, "Em", 0);
    rig.host.records[2].tempo = 101;
    // File 1 is written first and has a key but no tempo. The 101 of file 2 comes too late,
    // because by then the grid is no longer empty.
    rig.engine->applyRandomSetToGrid ({ { 1, 0, 0 }, { 2, 0, 1 } });
    EXPECT_DOUBLE_EQ (rig.model.getMasterTempo(), 120.0) << "a record without tempo keeps the master tempo";
    EXPECT_EQ (rig.model.getMasterKey(), "Em");
}
} // namespace MidiStackEngineRandomSetTest
