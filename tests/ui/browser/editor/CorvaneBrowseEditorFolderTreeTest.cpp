// The folder tree in the browser window on a real processor in a temporary
// home: the watched roots and their subfolders, selections that scope the
// file list, folders added through the window, expanded folders kept across
// a window reopen, and drum marks.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterUpdateCheck.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/folders/counts/CollectionCountCache.h"

#include <gtest/gtest.h>

namespace browse_editor_folder_tree_test
{
// Tests watch folders first, then call open(), so the window's first tree already holds the roots;
// a test that watches a folder later must also bring the change to the window itself. Tree changes
// that need a disk listing or a posted message are waited for with pumpUntil. Checks made without
// a wait assert that the change happens within the call.
class BrowseEditorFolderTree : public ::testing::Test
{
protected:
    // The members are initialised before this body runs, so the temporary home and the processor
    // already exist here. Nothing is watched yet; each test picks its roots with watch().
    BrowseEditorFolderTree()
    {
        // Both questions are answered with a fixed no, so the answers do not depend on the machine
        // that runs the tests. They take effect when open() installs the seams.
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        // createDirectory also makes missing parents, so "a/y/deep" yields a, a/y and a/y/deep.
        // The result is three possible roots, of which only "a" has subfolders: x and y, with deep
        // one level further down.
        for (auto* name : { "a/x", "a/y/deep", "b", "c" })
            music.getChildFile (name).createDirectory();
    }

    ~BrowseEditorFolderTree() override
    {
        // The order matters. The window refers to the processor, so it goes first. The seams are
        // static and would otherwise reach windows of later tests. Messages the closing window
        // left behind are delivered last, while the processor and the home still exist.
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    // The seams must be installed before the constructor runs, because they apply to new editors
    // only. To reopen, reset the editor first: the assignment would otherwise build the second
    // window while the first one is still alive.
    void open()
    {
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    }

    // Adds the folder straight to the library, past the window, and returns the id that a scope
    // later holds for this root. An open window does not have to know of it when this returns.
    juce::int64 watch (const char* name)
    {
        const auto result = processor->library().addWatchedFolder (music.getChildFile (name));
        EXPECT_EQ (result.status, 0) << name;
        return result.folderId;
    }

    juce::String path (const char* name) const { return music.getChildFile (name).getFullPathName(); }

    // Needs an open window. The root item returned here is the parent of the watched folders and
    // is not one of them.
    juce::TreeViewItem& treeRoot() const
    {
        auto* tree = editor->sidebar().getFolderTree();
        EXPECT_NE (tree, nullptr);
        EXPECT_NE (tree->getRootItem(), nullptr);
        return *tree->getRootItem();
    }

    // Returns null while the folder has no node, which is the case for a subfolder until its
    // parent has been listed. A rebuild replaces the nodes, so look a node up again afterwards and
    // do not keep the pointer.
    FolderTreeNode* node (const char* name) const { return findFolderNodeByPath (&treeRoot(), path (name)); }

    using Paths = std::vector<juce::String>;

    // Turns a StringArray into the vector type the expectations use, keeping the order, so the
    // comparison covers order as well as content.
    static Paths toPaths (const juce::StringArray& array) { return { array.begin(), array.end() }; }

    // Returns the watched roots in the order in which the tree shows them. Items of another type
    // than FolderTreeNode are passed over by the cast.
    Paths rootPaths() const
    {
        Paths paths;
        for (int i = 0; i < treeRoot().getNumSubItems(); ++i)
            if (auto* n = dynamic_cast<FolderTreeNode*> (treeRoot().getSubItem (i)))
                paths.push_back (n->path);
        return paths;
    }

    // Goes one level deep only: for "a" it gives a/x and a/y but not a/y/deep. Before the listing
    // has arrived it finds no folder nodes, so call openAndWait first.
    Paths childPaths (FolderTreeNode& parent) const
    {
        Paths paths;
        for (int i = 0; i < parent.getNumSubItems(); ++i)
            if (auto* n = dynamic_cast<FolderTreeNode*> (parent.getSubItem (i)))
                paths.push_back (n->path);
        return paths;
    }

    // Opening a node only starts the listing; the children arrive later through the message loop.
    // The result is false when they do not come within the wait. The node is held by reference, so
    // it must not be replaced by a rebuild meanwhile.
    static bool openAndWait (FolderTreeNode& n)
    {
        n.setOpen (true);
        return corvane::test::pumpUntil ([&n] { return n.areChildrenBuilt(); });
    }

    // The declaration order is the build order, and destruction runs backwards. The home comes
    // first so that the processor finds the temporary home when it starts and is gone before the
    // home is removed. The editor comes last because it needs both the processor and the seams.
    corvane::test::ScopedTestHome home;
    juce::File music = home.home().getChildFile ("Music");
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseEditorFolderTree, ShowsTheWatchedRootsAndListsChildrenWhenOpened)
{
    watch ("a");
    watch ("b");
    open();

    ASSERT_NE (editor->sidebar().folderTreeView, nullptr);
    EXPECT_EQ (editor->sidebar().folderTreeView, editor->sidebar().getFolderTree());
    // The bounds are checked after an explicit size, since a size change is what makes a JUCE
    // component lay out its children.
    editor->setSize (1000, 700);
    EXPECT_TRUE (editor->isParentOf (editor->sidebar().getFolderTree()));
    EXPECT_FALSE (editor->sidebar().getFolderTree()->getBounds().isEmpty()) << "the layout gives the tree its place";
    EXPECT_EQ (rootPaths(), (Paths { path ("a"), path ("b") }));
    EXPECT_EQ (editor->sidebar().getLibraryCountLabel().getText(), "2 folders");

    auto* a = node ("a");
    ASSERT_NE (a, nullptr);
    EXPECT_FALSE (a->areChildrenBuilt()) << "children are listed when the node first opens";
    ASSERT_TRUE (openAndWait (*a));
    EXPECT_EQ (childPaths (*a), (Paths { path ("a/x"), path ("a/y") }));
}

TEST_F (BrowseEditorFolderTree, AFolderWatchedByAnotherProcessAppearsWhenTheLibraryChangeReachesTheWindow)
{
    watch ("a");
    open();
    ASSERT_EQ (rootPaths(), (Paths { path ("a") }));

    // Another program (CorvaneMCP, a second Radude) adds a watched folder;
    // the window hears of it as a library change.
    watch ("c");
    // Stands for the arrival of the library change. The roots are compared right after it without
    // pumping, so the tree has to follow within this call, while the two counts below may take
    // their time.
    editor->table().resetBackgroundTabs();

    EXPECT_EQ (rootPaths(), (Paths { path ("a"), path ("c") }));
    EXPECT_TRUE (corvane::test::pumpUntil ([this] { return editor->sidebar().getLibraryCountLabel().getText() == "2 folders"; }))
        << "the label counts up to the new number";
    EXPECT_TRUE (corvane::test::pumpUntil ([this] { return editor->sidebar().getFoldersHeader().getShownCount() == 2; }))
        << "so does the Folders header";
}

// A chosen root and a chosen subfolder scope the list in different ways. Root "a" goes into
// folderIds by its id, and a/x, which has no id of its own, goes into pathPrefixes by its path.
TEST_F (BrowseEditorFolderTree, ClickingAFolderScopesTheListAndAPlainCollectionChoiceClearsIt)
{
    const auto a = watch ("a");
    watch ("b");
    open();

    // The second argument deselects the other items first, as a plain click does. The choice is
    // applied through a message, so the scope is still the old one when this returns.
    node ("a")->setSelected (true, true, juce::sendNotification);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! editor->fileList().getFolderScope().isEmpty(); }));
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { a });
    EXPECT_TRUE (editor->fileList().getFolderScope().pathPrefixes.empty());
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()), juce::StringArray (path ("a")));

    ASSERT_TRUE (openAndWait (*node ("a")));
    node ("a/x")->setSelected (true, true, juce::sendNotification);
    // Waiting for the ids to empty shows that the subfolder replaced the root and was not added to
    // it.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->fileList().getFolderScope().folderIds.empty(); }));
    EXPECT_EQ (editor->fileList().getFolderScope().pathPrefixes, (Paths { path ("a/x") }));

    ActiveCollection favorites;
    favorites.kind = ActiveCollection::favorites;
    editor->collections().selectCollection (favorites, false);
    EXPECT_EQ (editor->sidebar().getFolderTree()->getNumSelectedItems(), 0) << "the tree no longer shows a folder as chosen";
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
    // Deselecting the tree items may itself post a selection change. Delivering what is queued
    // before the second check proves that no late message brings a scope back.
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty()) << "clearing the tree's selection is not a new folder choice";
}

TEST_F (BrowseEditorFolderTree, ChangesOfTheFolderChoiceTakeOneTimedSelectStepEach)
{
    watch ("a");
    watch ("b");
    open();
    corvane::test::ScopedLogCapture log;
    node ("a")->setSelected (true, true, juce::sendNotification);
    // False for the second argument keeps "a" selected, so the choice grows to two roots. Nothing
    // is pumped between the two calls, which leaves both changes waiting together.
    node ("b")->setSelected (true, false, juce::sendNotification);   // before the first is applied
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->fileList().getFolderScope().folderIds.size() == 2; }));
    // The scope already holds both roots here. A second application that was still queued would
    // run now and push the count in the log to two.
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (log.count ("[timing] folder-op select"), 1) << "two changes posted together are applied once";
    EXPECT_EQ (log.count ("[timing] folder-op select '2 item(s)' total="), 1);
}

TEST_F (BrowseEditorFolderTree, ChoosingACollectionInsteadOfAFolderDisablesRemovingTheFolder)
{
    watch ("a");
    open();
    node ("a")->setSelected (true, true, juce::sendNotification);
    // The button may stay disabled for a while after the click, because a running scan also
    // disables it and watching "a" starts one. The wait covers both the posted selection and the
    // end of that scan.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->sidebar().getRemoveFolderButton().isEnabled(); }));

    ActiveCollection favorites;
    favorites.kind = ActiveCollection::favorites;
    editor->collections().selectCollection (favorites, false);
    EXPECT_FALSE (editor->sidebar().getRemoveFolderButton().isEnabled()) << "no folder is chosen any more";
}

// The selection mixes both kinds of scope: root "b" by its id and a/x by its path. When "a" goes,
// the path below it must go too, although "a" itself was never selected, and "b" must survive in
// the scope and in the settings.
TEST_F (BrowseEditorFolderTree, ARootRemovedElsewhereLeavesTheSelectionAndTheSavedSelection)
{
    const auto a = watch ("a");
    const auto b = watch ("b");
    open();
    ASSERT_TRUE (openAndWait (*node ("a")));
    node ("b")->setSelected (true, true, juce::sendNotification);
    node ("a/x")->setSelected (true, false, juce::sendNotification);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->fileList().getFolderScope().pathPrefixes.size() == 1; }));
    ASSERT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { b });

    // Another program stops watching "a"; the window hears of it as a library change.
    // (refused while the scans of the new folders run)
    bool removed = false;
    // The call returns false while it is refused, so the predicate simply asks again on each round
    // until it is accepted, for at most 30 seconds. Acceptance is not completion: the callback
    // sets the flag, and the next wait is for that.
    ASSERT_TRUE (corvane::test::pumpUntil (
        [&] { return processor->library().removeWatchedFolders ({ a }, [&] (const auto&) { removed = true; }); }, 30000));
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return removed; }));
    editor->table().resetBackgroundTabs();

    EXPECT_EQ (rootPaths(), (Paths { path ("b") }));
    EXPECT_TRUE (editor->fileList().getFolderScope().pathPrefixes.empty());
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { b });
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()), juce::StringArray (path ("b")));
}

// This is the opposite direction of the earlier test: a folder choice drops the collection, both
// from the active collections and from the row shown as selected.
TEST_F (BrowseEditorFolderTree, APlainFolderClickLeavesNoCollectionRowChosen)
{
    watch ("a");
    open();
    auto* list = editor->collections().getCollectionsListBox();
    ASSERT_NE (list, nullptr);
    ActiveCollection favorites;
    favorites.kind = ActiveCollection::favorites;
    editor->collections().selectCollection (favorites, false);
    ASSERT_EQ (list->getNumSelectedRows(), 1);

    node ("a")->setSelected (true, true, juce::sendNotification);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! editor->fileList().getFolderScope().isEmpty(); }));
    EXPECT_TRUE (editor->fileList().getActiveCollections().empty());
    EXPECT_EQ (list->getNumSelectedRows(), 0) << "Favorites no longer looks chosen";
    // Unselecting the row can leave messages behind. They are delivered first, so the last check
    // shows that none of them takes the folder choice away again.
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (node ("a")->isSelected());
}

TEST_F (BrowseEditorFolderTree, AFolderAddedThroughTheWindowAppearsSelectedInItsNewTab)
{
    watch ("a");
    open();
    const int tabsBefore = editor->fileList().getNumTabs();

    // Calls the sidebar's handler with a ready path, so no chooser is needed. The checks that
    // follow do not pump: the new root, its tab, its selection and its scope are all expected when
    // the call returns.
    editor->sidebar().onFoldersAdded ({ path ("c") });

    EXPECT_EQ (rootPaths(), (Paths { path ("a"), path ("c") }));
    ASSERT_EQ (editor->fileList().getNumTabs(), tabsBefore + 1);
    auto* c = node ("c");
    ASSERT_NE (c, nullptr);
    EXPECT_TRUE (c->isSelected());
    EXPECT_TRUE (c->isOpen()) << "the new root is opened";
    EXPECT_FALSE (node ("a")->isSelected());
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { c->folderId });

    // Back on the first tab, the tree shows that tab's (empty) folder choice.
    editor->fileList().switchToTab (0);
    // The selection belongs to the tab and not to the tree: "c" remains a root but loses its
    // highlight because the first tab has no folder scope.
    EXPECT_FALSE (node ("c")->isSelected());
}

TEST_F (BrowseEditorFolderTree, ARecountLogsItsResultWhenItArrivesAndWhetherARebuildDroppedIt)
{
    // Saved before the window opens, so its tree asks for subfolder counts from the start.
    BrowseSettings::setShowSubfolderCounts (CorvaneSettings(), true);
    const auto a = watch ("a");
    open();
    auto* aNode = node ("a");
    ASSERT_NE (aNode, nullptr);
    ASSERT_TRUE (openAndWait (*aNode));
    // The counts started by opening "a" have to finish first, otherwise their work could still be
    // running when the log capture below starts counting lines.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! editor->counts().isFolderCountPending (path ("a/x"))
                                                        && ! editor->counts().isFolderCountPending (path ("a/y")); }));

    {
        corvane::test::ScopedLogCapture log;
        editor->sidebar().recountFolderSubtree (a);
        EXPECT_EQ (log.count ("ui-folder: recount 'a' "), 0) << "the line comes with the result, not the request";
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return log.count ("ui-folder: recount 'a' 3 subfolders, ") == 1; }));
        EXPECT_EQ (log.count (" ms (dropped)"), 0);
    }
    {
        corvane::test::ScopedLogCapture log;
        editor->sidebar().recountFolderSubtree (a);
        // The rebuild follows before anything is pumped, so the result finds its nodes replaced.
        // The line must still appear once, now marked as dropped, which tells a reader of the log
        // that the numbers were not shown.
        editor->sidebar().refreshFolders (true);   // the nodes it counted for are gone
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return log.count ("ui-folder: recount 'a' ") == 1; }));
        EXPECT_EQ (log.count (" ms (dropped)"), 1);
    }
}

TEST_F (BrowseEditorFolderTree, DeletingAFileRecountsTheShownSubfolderThatHeldIt)
{
    BrowseSettings::setShowSubfolderCounts (CorvaneSettings(), true);
    // Four files, placed so that every shown folder has a different number: three in a/x and one
    // in a/y/deep, which gives 3 for a/x, 1 for a/y and 4 for "a". They exist before the folder is
    // watched, so its scan can find them.
    for (auto* name : { "a/x/one.mid", "a/x/two.mid", "a/x/three.mid", "a/y/deep/four.mid" })
        ASSERT_TRUE (corvane::test::writeBeatsFile (music.getChildFile (name), 4)) << name;
    auto& library = processor->library();
    const auto a = watch ("a");
    // Watching the folder may already have started a scan, in which case a second start can be
    // turned down. Either answer is fine as long as a scan runs.
    ASSERT_TRUE (library.startLibraryScan (music.getChildFile ("a"), a) || library.isLibraryScanning());
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        return ! library.isLibraryScanning() && library.getFileIdsUnderPath (path ("a")).size() == 4;
    }, 60000));

    open();
    auto* aNode = node ("a");
    ASSERT_NE (aNode, nullptr);
    ASSERT_TRUE (openAndWait (*aNode));
    // A number counts as settled only when no recount is pending for it. Without the second half
    // an old value that happens to match would pass while its replacement is still on the way.
    const auto counted = [this] (const char* name, int files) {
        return editor->counts().folderCountFor (path (name)) == files && ! editor->counts().isFolderCountPending (path (name));
    };
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return counted ("a", 4) && counted ("a/x", 3) && counted ("a/y", 1); }));

    const auto gone = music.getChildFile ("a/x/two.mid");
    // Zero stays in place when no item has the path, and the assertion after the loop turns that
    // into a clear failure before anything is deleted.
    juce::int64 goneId = 0;
    for (const auto& item : library.getFileItemsUnderPath (path ("a/x")))
        if (item.filePath == gone.getFullPathName())
            goneId = item.id;
    ASSERT_NE (goneId, 0);
    library.edits().deleteFiles ({ goneId }, { gone.getFullPathName() }, {});
    // The wait needs both the file gone from disk and the root's count down from 4 to 3. The next
    // check expects a/x to go from 3 to 2 as well, while a/y, which lost nothing, stays at 1.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! gone.exists() && counted ("a", 3); }))
        << "the root follows the delete";
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return counted ("a/x", 2); }))
        << "the subfolder shows " << editor->counts().folderCountFor (path ("a/x"));
    EXPECT_TRUE (counted ("a/y", 1));
}

TEST_F (BrowseEditorFolderTree, ExpandedFoldersOpenAgainInTheNextWindow)
{
    watch ("a");
    watch ("b");
    open();
    ASSERT_TRUE (openAndWait (*node ("a")));
    ASSERT_TRUE (openAndWait (*node ("a/y")));
    auto saved = BrowseSettings::getBrowseFolderExpandedPaths (CorvaneSettings());
    // The order of the saved paths is not part of what is tested, so they are sorted before the
    // comparison.
    saved.sort (false);
    EXPECT_EQ (toPaths (saved), (Paths { path ("a"), path ("a/y") }));

    editor.reset();
    corvane::test::deliverPendingMessages();
    // A subfolder disappears while no window is open. The next window must list "a" from the disk
    // again and show only a/y, not the children the first window knew.
    music.getChildFile ("a/x").deleteRecursively();
    open();

    // The node of a/y exists only after "a" has been reopened and listed, hence the null test on
    // every round. The restore therefore works downwards, one level after the other.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        auto* y = node ("a/y");
        return y != nullptr && y->isOpen() && y->areChildrenBuilt();
    }));
    EXPECT_TRUE (node ("a")->isOpen());
    EXPECT_EQ (childPaths (*node ("a")), (Paths { path ("a/y") }));
    EXPECT_EQ (childPaths (*node ("a/y")), (Paths { path ("a/y/deep") }));
    EXPECT_FALSE (node ("b")->isOpen());
}

TEST_F (BrowseEditorFolderTree, ARebuildOpensTheFoldersSavedAsExpandedSinceTheWindowOpened)
{
    watch ("a");
    open();
    ASSERT_FALSE (node ("a")->isOpen());

    // Another window of the same library saved its open folders meanwhile.
    BrowseSettings::setBrowseFolderExpandedPaths (CorvaneSettings(), { path ("a") });
    // The rebuild has to read the saved paths anew. "a" was closed in this window, so keeping only
    // the tree's own open state would leave it shut.
    editor->sidebar().refreshFolders (true);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return node ("a") != nullptr && node ("a")->isOpen(); }));
}

TEST_F (BrowseEditorFolderTree, ASelectedSubfolderIsShownSelectedOnceItsParentIsListedInTheNextWindow)
{
    watch ("a");
    open();
    // Opening both levels is needed twice: it makes the node of a/y/deep selectable now, and it
    // saves "a" and a/y as expanded, which is how the next window comes to list that node at all.
    ASSERT_TRUE (openAndWait (*node ("a")));
    ASSERT_TRUE (openAndWait (*node ("a/y")));
    node ("a/y/deep")->setSelected (true, true, juce::sendNotification);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! editor->fileList().getFolderScope().isEmpty(); }));

    editor.reset();
    corvane::test::deliverPendingMessages();
    open();

    // The list is scoped at once; the node comes with its parent's listing.
    EXPECT_EQ (toPaths (juce::StringArray (editor->fileList().getFolderScope().pathPrefixes.data(),
                                           (int) editor->fileList().getFolderScope().pathPrefixes.size())),
               (Paths { path ("a/y/deep") }));
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return node ("a/y/deep") != nullptr; }));
    // The node can exist a moment before its selection is applied, so the queue is emptied before
    // the check.
    corvane::test::deliverPendingMessages();
    EXPECT_TRUE (node ("a/y/deep")->isSelected());
    EXPECT_FALSE (node ("a/y")->isSelected());
}

TEST_F (BrowseEditorFolderTree, TheSavedFolderSelectionIsRestoredBesideTheLastCollectionWithoutSavedTabs)
{
    const auto a = watch ("a");
    watch ("b");
    auto settings = CorvaneSettings();
    // A root, a folder inside a root, and one no longer watched.
    const juce::StringArray saved { path ("a"), path ("b/sub"), home.home().getChildFile ("gone").getFullPathName() };
    // Each of the three paths takes another way: "a" is a root and becomes an id, b/sub becomes a
    // path prefix, and the folder outside the watched roots is dropped from the scope and from the
    // saved selection.
    BrowseSettings::setBrowseFolderSelectedPaths (settings, saved);
    ActiveCollection favorites;
    favorites.kind = ActiveCollection::favorites;
    BrowseSettings::setLastBrowseCollection (settings, favorites);
    music.getChildFile ("b/sub").createDirectory();

    // The capture starts before the window does, so the very first list query is counted too. A
    // second pass would mean that the list was first filled without the restored scope.
    corvane::test::ScopedLogCapture log;
    open();

    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, std::vector<juce::int64> { a });
    EXPECT_EQ (editor->fileList().getFolderScope().pathPrefixes, std::vector<juce::String> { path ("b/sub") });
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return log.count ("file-list query: pass done") > 0; }));
    EXPECT_EQ (log.count ("file-list query: pass start"), 1) << "the window opens on one pass with the restored scope";
    ASSERT_EQ (editor->fileList().getActiveCollections().size(), 1u);
    EXPECT_EQ (editor->fileList().getActiveCollections().front().kind, ActiveCollection::favorites);
    EXPECT_EQ (toPaths (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings())),
               (Paths { path ("a"), path ("b/sub") }));
    ActiveCollection last;
    EXPECT_TRUE (BrowseSettings::getLastBrowseCollection (CorvaneSettings(), last));
    EXPECT_TRUE (node ("a")->isSelected());
    EXPECT_FALSE (node ("b")->isSelected());

    // b/sub is shown selected once b is opened and listed.
    ASSERT_TRUE (openAndWait (*node ("b")));
    EXPECT_TRUE (node ("b/sub")->isSelected());
}

TEST_F (BrowseEditorFolderTree, MarkingADrumFolderStoresItAndMakesTheStaticCountsStale)
{
    const auto a = watch ("a");
    open();
    const auto& cache = editor->counts().getCollectionCountCache();
    // Used here to start a count pass, so that the static group is valid before the mark. Without
    // that starting point, a stale group after the toggle would prove nothing.
    editor->counts().onFileEditStored();   // the first count pass
    const bool counted = corvane::test::pumpUntil ([&] {
        return cache.isValid (CollectionCountCache::Group::staticGroup) && ! editor->counts().isCountPassRunning();
    }, 60000);
    ASSERT_TRUE (counted) << editor->counts().isCountPassDeferred() << editor->counts().isCountPassRunning() << " all="
                          << editor->counts().collectionCountFor ("static:all").value_or (-2);
    ASSERT_TRUE (openAndWait (*node ("a")));

    // The capture begins after the first pass has ended, so the one pass start expected below can
    // only belong to the drum mark.
    corvane::test::ScopedLogCapture log;
    node ("a")->toggleDrumMark();

    EXPECT_TRUE (node ("a")->isDrum);
    EXPECT_TRUE (node ("a/x")->isDrum) << "the subfolders of a drum root are drums";
    // Stale: dropped at once, or owed by a recount that waits for the list.
    EXPECT_TRUE (! cache.isValid (CollectionCountCache::Group::staticGroup) || editor->counts().isCountPassDeferred())
        << "the Drums count is stale";
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return log.count ("collection counts: pass start (gen ") == 1; }, 60000));
    EXPECT_EQ (log.count (", static 1, "), 1) << "the static group is counted again";
    // The nodes show the mark at once, but the library stores it later. This waits until the
    // watched folder itself reads back as a drum folder.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        const auto folders = processor->library().getWatchedFolders();
        return folders.size() == 1 && folders[0].id == a && folders[0].isDrum;
    }));
}
TEST_F (BrowseEditorFolderTree, MarkingADrumFolderChangesTheDrumsCount)
{
    ASSERT_TRUE (corvane::test::writeBeatsFile (music.getChildFile ("a/x/tune.mid"), 8, 1, 60));
    BrowseSettings::setBrowseShowCollectionCounts (CorvaneSettings(), true);
    watch ("a");
    open();
    // The count is optional and empty until it has been made. An empty value does not equal 0, so
    // the wait for 0 below needs a real count and is not met by a missing one.
    const auto drums = [this] { return editor->counts().collectionCountFor ("flexible:drums"); };
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return processor->library().countFilesUnderPath (path ("a")) == 1; }, 60000));
    editor->counts().setFlexibleGroupExpanded (true);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return drums() == 0 && ! editor->counts().isCountPassRunning(); }, 60000))
        << "a melody outside any drum folder is no drum file: " << drums().value_or (-1);

    // Only the mark changes, not the file. The count must go from 0 to 1 because tune.mid lies in
    // a/x, below the marked root.
    node ("a")->toggleDrumMark();

    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return drums() == 1; }, 60000))
        << "the file now lies in a drum folder: " << drums().value_or (-1);
}

TEST_F (BrowseEditorFolderTree, AWindowClosedWithTheTreeRestoreInFlightChangesNothingLater)
{
    watch ("a");
    const auto gone = path ("a/gone");
    BrowseSettings::setBrowseFolderExpandedPaths (CorvaneSettings(), { path ("a"), gone });

    // Closed before the test of the saved folders answered.
    open();
    editor.reset();
    // The predicate is never true, so this just runs the message loop for 300 ms. An answer meant
    // for the closed window has that time to arrive, and it must not write the saved folders: the
    // path that does not exist is still among them.
    corvane::test::pumpUntil ([] { return false; }, 300);
    EXPECT_TRUE (BrowseSettings::getBrowseFolderExpandedPaths (CorvaneSettings()).contains (gone));

    // A window that stays open drops the gone folder and opens the other.
    open();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        return ! BrowseSettings::getBrowseFolderExpandedPaths (CorvaneSettings()).contains (gone);
    }));
    EXPECT_EQ (toPaths (BrowseSettings::getBrowseFolderExpandedPaths (CorvaneSettings())), (Paths { path ("a") }));
    EXPECT_TRUE (node ("a")->isOpen());
}
} // namespace browse_editor_folder_tree_test
