// Set commands: saving under a legal file name, loading with missing files
// and library facts, refused files, and the new empty set.

#include "FakeStackEngineHost.h"

#include "foundation/AppDataFolders.h"

#include <gtest/gtest.h>

namespace MidiStackEngineSetTest
{
using namespace corvane::test::midistack;

// Saves, loads and clears whole sets through the engine, then checks the model's cells, the name
// handed to the host, the logs and the published slot. Set files are JSON in the folder returned
// here, and some tests write them by hand to get contents that a save would not produce. A load
// replaces the cells only if the file is accepted, but it stops playback either way.
juce::File setsFolder() { return getSetsFolder (getAppDataRoot()); }

TEST (MidiStackEngineSet, SaveUnderALegalNameAndLoadBack)
{
    StackEngineRig rig;
    rig.load (1, 0);
    MidiStack::Cell suggestion;
    suggestion.state = 3;
    suggestion.filePath = rig.model.cellAt (1, 0).filePath;
    rig.model.setCell (2, 1, suggestion);

    ASSERT_TRUE (rig.engine->saveStackSetAs ("Live/Set: one"));
    // The characters / and : are dropped for the file name. The host remembers this shortened
    // name, while the set itself keeps the full one.
    const auto file = setsFolder().getChildFile ("LiveSet one.json");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (rig.host.lastSetName, "LiveSet one");
    EXPECT_EQ (rig.host.countEvents ("midistack.set.save"), 1);
    EXPECT_FALSE (rig.engine->isStackSetDirty());

    // The grid is emptied first, so the cells checked after the load can only come from the file.
    rig.engine->newEmptyStackSet();
    EXPECT_TRUE (rig.model.isEmpty());
    EXPECT_EQ (rig.host.lastSetName, "");
    EXPECT_EQ (rig.host.countLog ("MidiStack: New empty set created"), 1);

    ASSERT_TRUE (rig.engine->loadStackSet (file));
    EXPECT_EQ (rig.engine->getStackSetName(), "Live/Set: one") << "the name inside the file keeps every character";
    EXPECT_EQ (rig.model.cellAt (1, 0).state, 1);
    EXPECT_GT (rig.model.cellAt (1, 0).snappedTicks, 0.0) << "loop lengths are computed from the files";
    EXPECT_EQ (rig.model.cellAt (2, 1).state, 0) << "a suggestion is saved as an empty cell";
    EXPECT_EQ (rig.host.lastSetName, "LiveSet one");
    EXPECT_EQ (rig.host.countEvents ("midistack.set.load"), 1);
    EXPECT_EQ (rig.published (1)->cellId, 5u);
    EXPECT_EQ (rig.published (1)->playable, 0) << "published, silent until played";
}

TEST (MidiStackEngineSet, LoadingMarksMissingFilesAndTakesLibraryFacts)
{
    StackEngineRig rig;
    const auto bass = rig.home.home().getChildFile ("bass_Am.mid");
    // Eight notes a beat apart make two bars, and the four drum notes below make one.
    writeNoteRun (bass, 8, 1.0, 0.5);
    const auto drums = rig.home.home().getChildFile ("drums_Am.mid");
    writeNoteRun (drums, 4, 1.0, 0.5, 10);
    // The entry gives 2.4 bars and tempo 96; the cell ends up with the whole number 2.
    rig.host.library[bass.getFullPathName()] = { 2.4, 96 };

    MidiStackModel written;
    written.setCell (0, 0, cellFor (drums));
    written.setCell (1, 0, cellFor (bass));
    written.setCell (3, 2, cellFor (rig.home.home().getChildFile ("gone.mid")));
    written.setCell (3, 3, cellFor (juce::File ("/relative/../gone.mid")));
    auto json = written.toJson();
    // A juce::File stands for an absolute path, so the relative one is written straight into the
    // JSON. The dynamic object is shared by reference, which makes the change visible in json
    // itself.
    json["grid"][3][3].getDynamicObject()->setProperty ("filePath", "relative/gone.mid");
    const auto file = setsFolder().getChildFile ("facts.json");
    ASSERT_TRUE (setsFolder().createDirectory());
    ASSERT_TRUE (file.replaceWithText (juce::JSON::toString (json)));

    ASSERT_TRUE (rig.engine->loadStackSet (file));
    EXPECT_EQ (rig.host.countLog ("MidiStack: Loaded set with 2 missing files"), 1);
    EXPECT_TRUE (rig.model.cellAt (3, 2).fileMissing);
    EXPECT_TRUE (rig.model.cellAt (3, 3).fileMissing) << "a relative path names no file";
    EXPECT_EQ (rig.model.cellAt (3, 2).state, 1) << "the cell stays in place";
    // Both file names carry Am, yet only the bass row shows a key, written out as A min.
    const auto cell = rig.model.cellAt (1, 0);
    EXPECT_EQ (cell.bars, 2);
    EXPECT_EQ (cell.tempo, 96);
    EXPECT_EQ (cell.key, "A min");
    EXPECT_EQ (rig.model.cellAt (0, 0).key, "") << "the drum row has no key";
    EXPECT_EQ (rig.model.cellAt (0, 0).bars, 1) << "from the loop length when the library does not know it";
    // Filling in facts and missing marks while loading does not count as an edit.
    EXPECT_FALSE (rig.model.isDirty());
}

TEST (MidiStackEngineSet, ARefusedFileStopsTheStackAndKeepsTheCells)
{
    StackEngineRig rig;
    rig.load (0, 0);
    rig.engine->playStackAll();
    ASSERT_TRUE (setsFolder().createDirectory());
    const auto file = setsFolder().getChildFile ("future.json");
    // Schema version 2 is refused. The stack has stopped by then, but the cells and the host's set
    // name are untouched.
    ASSERT_TRUE (file.replaceWithText ("{\"schemaVersion\": 2}"));

    EXPECT_FALSE (rig.engine->loadStackSet (file));
    EXPECT_EQ (rig.engine->getScope(), StackScope::stopped);
    EXPECT_EQ (rig.model.cellAt (0, 0).state, 1);
    EXPECT_EQ (rig.host.lastSetName, "(unset)");

    EXPECT_FALSE (rig.engine->loadStackSet (setsFolder().getChildFile ("none.json")));
    EXPECT_EQ (rig.host.countLog ("MidiStack: Set file not found "), 1);

    rig.engine->backupStackGridForUndo();
    // Without dropping the backup, an undo could bring cells of the old set into the new one.
    rig.engine->newEmptyStackSet();
    EXPECT_FALSE (rig.engine->canUndoStackGridChange()) << "a new set forgets the backup";
}
} // namespace MidiStackEngineSetTest
