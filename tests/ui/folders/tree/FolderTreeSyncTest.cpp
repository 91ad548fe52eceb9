/*
 * Drives FolderTreeSync against a real tree view, real temporary folders and a fake host. A
 * refresh takes the root records and either updates the existing nodes or rebuilds them, after
 * which saved folders are reopened asynchronously, so the tests pump until a callback or node
 * state shows that the work has arrived. Openness changes run from the host back into the sync,
 * which hands the resulting path list to a save callback that the fixture records.
 */
#include "FakeFolderTreeHost.h"
#include "../probes/BlockingLister.h"

#include "support/PumpUntil.h"
#include "ui/folders/tree/FolderTreeSync.h"

#include <gtest/gtest.h>

using corvane::test::pumpUntil;

namespace
{
// Real folders on disk for one test, deleted with everything in them when it ends. Declare it
// before the fixture, so that the fixture is destroyed first and the folders outlive the sync.
struct SyncRoots
{
    SyncRoots()
    {
        songs.getChildFile ("Drums/Kicks").createDirectory();
        songs.getChildFile ("loops").createDirectory();
        loops.createDirectory();
    }
    ~SyncRoots() { base.deleteRecursively(); }

    // Members initialise in declaration order, so base has to stay above the two folders derived
    // from it.
    juce::File base = juce::File::createTempFile ("tree-sync");
    juce::File songs = base.getChildFile ("Songs");
    juce::File loops = base.getChildFile ("Loops");
};

CorvaneDatabase::WatchedFolder record (juce::int64 id, const juce::File& folder, const juce::String& name = {})
{
    CorvaneDatabase::WatchedFolder r;
    r.id = id;
    r.folderPath = folder.getFullPathName();
    // A blank name falls back to the folder's own name.
    r.displayName = name.isNotEmpty() ? name : folder.getFileName();
    return r;
}

struct SyncFixture
{
    SyncFixture()
    {
        // The host's callbacks reach the sync through this, which makes the fixture unsafe to copy
        // or move.
        host.rebuildingQuery = [this] { return sync.isRebuilding(); };
        host.onOpenness = [this] (const juce::String& path, bool open) { sync.onOpennessChanged (path, open); };
    }

    FolderTreeNode* rootAt (int index) const
    {
        // Null when the index is out of range or the item is of another type.
        return dynamic_cast<FolderTreeNode*> (sync.getInvisibleRoot()->getSubItem (index));
    }

    FakeFolderTreeHost host;
    juce::TreeView view;
    std::vector<juce::StringArray> saved;
    // Declared last because it is built from view and host and saves into saved; it is therefore
    // also destroyed before them.
    FolderTreeSync sync { view, host, [this] (const juce::StringArray& paths) { saved.push_back (paths); } };
};
} // namespace

TEST (FolderTreeSync, AnUnchangedRootListUpdatesInPlaceWhileANewOrderOrForceRebuilds)
{
    SyncRoots roots;
    SyncFixture f;
    ASSERT_EQ (f.sync.refresh ({ record (1, roots.songs), record (2, roots.loops) }, false), FolderTreeSync::Outcome::rebuilt);
    auto* songs = f.rootAt (0);
    // Fetched before the reorder, so that the later check reads the flag handed out for the old
    // nodes.
    const auto cancel = f.sync.getCancelFlag();
    const auto generation = f.sync.getGeneration();

    auto renamed = record (1, roots.songs, "My Songs");
    renamed.isOnline = false;
    EXPECT_EQ (f.sync.refresh ({ renamed, record (2, roots.loops) }, false), FolderTreeSync::Outcome::updatedInPlace);
    // The same pointer shows that the node was kept and only its fields changed.
    EXPECT_EQ (f.rootAt (0), songs);
    EXPECT_EQ (songs->displayName, "My Songs");
    EXPECT_FALSE (songs->isOnline);
    EXPECT_EQ (f.sync.getGeneration(), generation);

    EXPECT_EQ (f.sync.refresh ({ record (2, roots.loops), record (1, roots.songs) }, false), FolderTreeSync::Outcome::rebuilt);
    EXPECT_TRUE (cancel->load()) << "work for the old nodes is called off";
    EXPECT_EQ (f.sync.getGeneration(), generation + 1);
    EXPECT_EQ (f.rootAt (0)->folderId, 2);
    EXPECT_EQ (f.sync.refresh ({ record (2, roots.loops), record (1, roots.songs) }, true), FolderTreeSync::Outcome::rebuilt);
}

TEST (FolderTreeSync, ARebuildReopensSavedFoldersThatStillExistAndSavesThePrunedSet)
{
    SyncRoots roots;
    SyncFixture f;
    const auto drums = roots.songs.getChildFile ("Drums").getFullPathName();
    const auto gone = roots.songs.getChildFile ("gone").getFullPathName();
    f.sync.setExpandedPaths ({ roots.songs.getFullPathName(), drums, gone, "/outside/every/root", "" });

    bool restored = false;
    f.sync.onExpandedRestored = [&] { restored = true; };
    f.sync.refresh ({ record (1, roots.songs), record (2, roots.loops) }, false);
    ASSERT_TRUE (pumpUntil ([&] { return restored; }));
    // The restored callback alone does not show that the children of Drums have been listed, so
    // the test waits for them separately before looking up Kicks.
    ASSERT_TRUE (pumpUntil ([&] { auto* n = findFolderNodeByPath (f.sync.getInvisibleRoot(), drums); return n != nullptr && n->areChildrenBuilt(); }));

    EXPECT_TRUE (f.rootAt (0)->isOpen());
    EXPECT_FALSE (f.rootAt (1)->isOpen());
    EXPECT_NE (findFolderNodeByPath (f.sync.getInvisibleRoot(), drums + "/Kicks"), nullptr);
    ASSERT_FALSE (f.saved.empty());
    EXPECT_EQ (f.saved.back(), (juce::StringArray { roots.songs.getFullPathName(), drums }));
    EXPECT_TRUE (f.host.openness.empty()) << "reopening is not a user expansion";

    // Collapsing the root forgets the whole subtree.
    f.rootAt (0)->setOpen (false);
    // The saved set held the root and Drums; closing the root alone has to drop both.
    EXPECT_TRUE (f.saved.back().isEmpty());
}

TEST (FolderTreeSync, AFolderOpenedWhileTheRestoreTestRunsIsNotPrunedAway)
{
    SyncRoots roots;
    SyncFixture f;
    auto lister = std::make_shared<BlockingLister>();
    f.host.lister = lister;
    const auto songs = roots.songs.getFullPathName();
    const auto loops = roots.songs.getChildFile ("loops").getFullPathName();
    f.sync.setExpandedPaths ({ songs });
    bool restored = false;
    f.sync.onExpandedRestored = [&] { restored = true; };

    f.sync.refresh ({ record (1, roots.songs) }, false);
    // A waiting lister means the restore is held in the background. The folder opened next was not
    // in the set given to setExpandedPaths, so it survives only if the result is merged with later
    // changes.
    ASSERT_TRUE (pumpUntil ([&] { return lister->waiting.load() > 0; }));
    f.sync.onOpennessChanged (loops, true);
    lister->release();

    ASSERT_TRUE (pumpUntil ([&] { return restored; }));
    EXPECT_TRUE (f.sync.getExpandedPaths().contains (loops));
    ASSERT_FALSE (f.saved.empty());
    EXPECT_TRUE (f.saved.back().contains (loops));
}

TEST (FolderTreeSync, TheGenerationsFolderIsTheRootWithExactlyItsPath)
{
    SyncRoots roots;
    SyncFixture f;
    // Differs from Songs only in case, so a comparison that ignores case would mark the first root
    // as well.
    const auto other = roots.base.getChildFile ("songs");
    other.createDirectory();
    f.host.generationsFolder = roots.songs.getFullPathName();
    f.sync.refresh ({ record (1, other), record (2, roots.songs) }, false);
    EXPECT_FALSE (f.rootAt (0)->isGenerationsFolder);
    EXPECT_TRUE (f.rootAt (1)->isGenerationsFolder);
}

TEST (FolderTreeSync, ReselectingMarksRootsByIdAndSubfoldersByPathWithoutTellingTheWindow)
{
    SyncRoots roots;
    SyncFixture f;
    f.sync.refresh ({ record (1, roots.songs), record (2, roots.loops) }, false);
    f.rootAt (0)->setOpen (true);
    // Subfolder nodes exist only once the listing has arrived; without this wait the lookup of
    // loops below could yield null and be dereferenced.
    ASSERT_TRUE (pumpUntil ([&] { return f.rootAt (0)->areChildrenBuilt(); }));

    FolderScope selection;
    selection.addFolderId (2);
    selection.addPathPrefix (roots.songs.getChildFile ("loops").getFullPathName());
    f.sync.reselect (selection);

    EXPECT_TRUE (f.rootAt (1)->isSelected());
    EXPECT_TRUE (findFolderNodeByPath (f.rootAt (0), selection.pathPrefixes[0])->isSelected());
    EXPECT_FALSE (f.rootAt (0)->isSelected());
    EXPECT_TRUE (f.host.selections.empty());
    // Reading the selection back from the nodes must give the same ids and paths that went in.
    const auto scope = selectedFolderScope (*f.sync.getInvisibleRoot());
    EXPECT_EQ (scope.folderIds, selection.folderIds);
    EXPECT_EQ (scope.pathPrefixes, selection.pathPrefixes);
}
