// The window's side of MIDI files dropped on the folder tree, on a real
// processor in a temporary home: a file-list drag arms and disarms the
// tree, and a payload let go over a folder reaches the tree's drop callback
// with each MIDI file's own library id.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/folders/tree/CorvaneFolderTree.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorTreeDropsTest
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::makeSettledLibraryProcessor;

// The members go up in declaration order: the temporary home comes first so that the processor is
// built inside it, and the editor, which works on the processor, comes after that processor.
class BrowseTreeDrops : public ::testing::Test
{
protected:
    BrowseTreeDrops()
    {
        CorvaneLog::ensureLogger();
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor = makeSettledLibraryProcessor();
        // The address is set before the window exists, so an update check would meet a closed
        // local port instead of going out to the network.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        deliverPendingMessages();
        target.createDirectory();
    }

    ~BrowseTreeDrops() override
    {
        // The editor goes while its processor still lives, then the seams go back to their
        // defaults so that later tests do not inherit them. The messages still queued are
        // delivered here, before the members are destroyed.
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        deliverPendingMessages();
    }

    // No source component and a position at the origin will do for calls that need just the
    // payload; the test that drops on a row builds its own details with a real position.
    static juce::DragAndDropTarget::SourceDetails details (const juce::var& payload) { return { payload, nullptr, {} }; }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    // This initialiser reads `home`, so it has to stay declared below it.
    juce::File target = home.home().getChildFile ("target");
};

TEST_F (BrowseTreeDrops, AFileListDragOfMidiFilesArmsTheTreeUntilItEnds)
{
    auto* tree = editor->sidebar().getFolderDropTree();
    ASSERT_NE (tree, nullptr);
    EXPECT_TRUE (tree->onFilesDropped != nullptr && tree->getWatchedRoots != nullptr && tree->onMouseActivity != nullptr);

    editor->fileActions().dragOperationStarted (details (makeDragPayload ("/m/notes.txt", 3)));
    EXPECT_FALSE (tree->isInternalDragActive()) << "no MIDI file, nothing to follow";

    // One MIDI file in a mixed list is enough to arm the tree, and the upper-case ".KAR" shows
    // that the extension is matched without regard to case.
    editor->fileActions().dragOperationStarted (details (makeDragPayload ({ "/m/notes.txt", "/m/Take.KAR" }, { 3, 4 })));
    EXPECT_TRUE (tree->isInternalDragActive());
    EXPECT_TRUE (tree->isDropHoverActive());
    // The payload that ends the drag differs from the one that started it, and both states must
    // still clear.
    editor->fileActions().dragOperationEnded (details (makeDragPayload ("/m/Take.KAR", 4)));
    EXPECT_FALSE (tree->isInternalDragActive());
    EXPECT_FALSE (tree->isDropHoverActive());
}

TEST_F (BrowseTreeDrops, APayloadOnAFolderBringsEachMidiFileWithItsOwnId)
{
    auto* tree = editor->sidebar().getFolderDropTree();
    ASSERT_NE (tree, nullptr);
    juce::StringArray gotPaths;
    std::vector<juce::int64> gotIds;
    juce::StringArray gotTargets;
    // This takes the place of the window's own callback, so the made-up paths are recorded and no
    // file is touched. Paths and ids are overwritten by each call while targets pile up, which
    // makes `gotTargets` a count of the calls.
    tree->onFilesDropped = [&] (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                                const juce::String& folder, bool move) {
        gotPaths = paths;
        gotIds = ids;
        gotTargets.add (folder + (move ? " move" : " copy"));
        return true;
    };

    // "dbIds" is shorter than "paths": the last file has no id.
    const auto payload = makeDragPayload ({ "/m/a.mid", "/m/notes.txt", "/m/B.MID" }, { 5, 6 });
    // Ids go with paths by their place in the whole list, before other files are filtered out:
    // "a.mid" at 0 takes 5, "notes.txt" at 1 uses up 6, and "B.MID" at 2 finds no id and gets -1.
    // Pairing after the filter would wrongly give it 6.
    editor->sidebar().dropMidiPayloadOnFolder (details (payload), target.getFullPathName());
    EXPECT_EQ (gotPaths, (juce::StringArray { "/m/a.mid", "/m/B.MID" }));
    EXPECT_EQ (gotIds, (std::vector<juce::int64> { 5, -1 }));
    EXPECT_EQ (gotTargets, (juce::StringArray { target.getFullPathName() + " copy" }));

    // The first drop left one entry, so a size of 1 at the end means that neither of these two
    // calls reached the callback.
    editor->sidebar().dropMidiPayloadOnFolder (details (payload), target.getChildFile ("gone").getFullPathName());
    editor->sidebar().dropMidiPayloadOnFolder (details (makeDragPayload ("/m/notes.txt", 6)), target.getFullPathName());
    EXPECT_EQ (gotTargets.size(), 1) << "a missing folder or a payload without MIDI files drops nothing";
}
// Unlike the test above, this one enters through the tree's own drop handler, so the folder has to
// be found from the position of the drop.
TEST_F (BrowseTreeDrops, AFileListPayloadLetGoOverAFolderRowReachesTheDrop)
{
    auto* tree = editor->sidebar().getFolderDropTree();
    ASSERT_NE (tree, nullptr);
    editor->sidebar().onFoldersAdded ({ target.getFullPathName() });
    auto* row = findFolderNodeByPath (tree->getRootItem(), target.getFullPathName());
    ASSERT_NE (row, nullptr);
    // The position is relative to the tree view's top left corner, the same space that `getItemAt`
    // and the drop position use.
    const int y = row->getItemPosition (true).getCentreY();
    // The wait runs until the tree finds the new row at that height; a drop made earlier could
    // miss it.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return tree->getItemAt (y) == row; }));

    juce::StringArray gotPaths;
    std::vector<juce::int64> gotIds;
    juce::String gotTarget;
    tree->onFilesDropped = [&] (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                                const juce::String& folder, bool) {
        gotPaths = paths;
        gotIds = ids;
        gotTarget = folder;
        return true;
    };
    // With a full id list the gap left by "notes.txt" shows again: "B.MID" must arrive with 7, not
    // 6.
    tree->itemDropped ({ makeDragPayload ({ "/m/a.mid", "/m/notes.txt", "/m/B.MID" }, { 5, 6, 7 }), nullptr, { 10, y } });
    EXPECT_EQ (gotPaths, (juce::StringArray { "/m/a.mid", "/m/B.MID" }));
    EXPECT_EQ (gotIds, (std::vector<juce::int64> { 5, 7 }));
    EXPECT_EQ (gotTarget, target.getFullPathName());
}
} // namespace CorvaneBrowseEditorTreeDropsTest
