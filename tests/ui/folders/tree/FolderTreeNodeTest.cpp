/*
 * Runs folder tree nodes against real temporary folders and a recording host. Opening or syncing a
 * node starts a listing in the background whose answer arrives on the message thread, so the tests
 * pump messages until the children are there before they look at them. Menu results, drops and
 * probe results are fed in directly, and the effect is read from the node's fields and the host's
 * lists. The tests cover listing, sorting and hiding, drum marks, offline and network roots,
 * restoring open folders and the context menu.
 */
#include "FakeFolderTreeHost.h"
#include "../probes/BlockingLister.h"

#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "ui/folders/probes/RootPresenceCheck.h"
#include "ui/folders/tree/CorvaneFolderTree.h"
#include "ui/folders/tree/FolderTreeNode.h"

#include <gtest/gtest.h>

using corvane::test::pumpUntil;

namespace
{
// Songs/{beats, Drums/Kicks, loops/a.mid, .hidden}
struct TempLibrary
{
    // Each folder serves a case: beats is empty, Drums holds just a subfolder, loops holds just a
    // MIDI file, and .hidden must never show up.
    TempLibrary()
    {
        songs.getChildFile ("beats").createDirectory();
        songs.getChildFile ("Drums/Kicks").createDirectory();
        songs.getChildFile ("loops").createDirectory();
        songs.getChildFile ("loops/a.mid").create();
        songs.getChildFile (".hidden").createDirectory();
    }
    ~TempLibrary() { base.deleteRecursively(); }

    juce::String pathOf (const char* relative) const { return songs.getChildFile (relative).getFullPathName(); }

    juce::File base = juce::File::createTempFile ("folder-tree");
    juce::File songs = base.getChildFile ("Songs");
};

// A real tree view with an invisible root, to which a test adds watched roots. The host is a
// reference, so it has to be declared before the Tree and outlive it.
struct Tree
{
    explicit Tree (FakeFolderTreeHost& h) : host (h)
    {
        invisible = std::make_unique<FolderTreeNode> (FolderTreeNode::Kind::invisibleRoot, juce::String(), host);
        view.setRootItem (invisible.get());
        view.setRootItemVisible (false);
        view.setMultiSelectEnabled (true);
    }
    // The view does not own its root item; it lets go of it here, before the nodes are deleted.
    ~Tree() { view.setRootItem (nullptr); }

    // The invisible root takes ownership of the new node, so the returned pointer is valid as long
    // as the Tree and must not be deleted by the test.
    FolderTreeNode* addRoot (juce::int64 id, const juce::File& folder)
    {
        auto* node = new FolderTreeNode (FolderTreeNode::Kind::watchedRoot, folder.getFullPathName(), host);
        node->folderId = id;
        node->displayName = folder.getFileName();
        invisible->addSubItem (node);
        return node;
    }

    // Goes by the direct children in their shown order. The cast skips rows of another type, such
    // as the placeholder shown while a listing is pending.
    static juce::StringArray childNames (juce::TreeViewItem& node)
    {
        juce::StringArray names;
        for (int i = 0; i < node.getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FolderTreeNode*> (node.getSubItem (i)))
                names.add (child->displayName);
        return names;
    }

    // Opening just starts the listing, so this waits for the answer. It returns void because the
    // fatal assertion inside requires that.
    static void openAndWait (FolderTreeNode& node)
    {
        node.setOpen (true);
        ASSERT_TRUE (pumpUntil ([&] { return node.areChildrenBuilt(); }));
    }

    FakeFolderTreeHost& host;
    std::unique_ptr<FolderTreeNode> invisible;
    CorvaneFolderTree view;
};
} // namespace

TEST (FolderTreeNode, ChildrenAreListedOnTheFirstExpansionSortedWithoutHiddenFoldersAndAskForTheirCounts)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    host.countsOn = true;
    // beats already has a count, so the later request for counts must name just the two folders
    // that have none, Drums and loops.
    host.counts[library.pathOf ("beats")] = 4;
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);

    // Before the first expansion the node has no children but claims it might, so that the row
    // gets an arrow to click.
    EXPECT_EQ (root->getNumSubItems(), 0);
    EXPECT_TRUE (root->mightContainSubItems());

    root->setOpen (true);
    EXPECT_TRUE (root->isListingPending());
    ASSERT_EQ (root->getNumSubItems(), 1);
    EXPECT_EQ (dynamic_cast<FolderTreeNode*> (root->getSubItem (0)), nullptr) << "a placeholder row until the answer";

    ASSERT_TRUE (pumpUntil ([&] { return root->areChildrenBuilt(); }));
    // "beats" comes before "Drums", so the order ignores case; a plain character comparison would
    // put the capital letter first.
    EXPECT_EQ (Tree::childNames (*root), (juce::StringArray { "beats", "Drums", "loops" }));
    EXPECT_EQ (host.requestedCounts, (juce::StringArray { library.pathOf ("Drums"), library.pathOf ("loops") }));

    // Grandchildren wait for their own expansion; the arrow follows a probe.
    auto* drums = findFolderNodeByPath (tree.invisible.get(), library.pathOf ("Drums"));
    auto* beats = findFolderNodeByPath (tree.invisible.get(), library.pathOf ("beats"));
    ASSERT_NE (drums, nullptr);
    ASSERT_NE (beats, nullptr);
    EXPECT_EQ (drums->getNumSubItems(), 0);
    // A subfolder carries the id of its watched root, here 1, and has none of its own.
    EXPECT_EQ (drums->folderId, 1);
    // beats begins with an arrow and loses it once it is known to be empty, hence the wait. Drums
    // keeps its arrow because of Kicks.
    ASSERT_TRUE (pumpUntil ([&] { return ! beats->mightContainSubItems(); }));
    EXPECT_TRUE (drums->mightContainSubItems());
    EXPECT_EQ (host.openness.back(), std::make_pair (library.songs.getFullPathName(), true));
}

TEST (FolderTreeNode, ARowShowsItsCountOrDotsOnlyWhileItIsBeingCounted)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);
    const auto path = library.songs.getFullPathName();

    // With counting on, a known count wins, then pending gives dots, and otherwise the text is
    // empty. With counting off, even a known 7 is not shown.
    struct Case { bool countsOn; int count; bool pending; const char* shown; };
    const Case cases[] = {
        { true, 7, false, "7" },
        { true, -1, true, "..." },
        { true, -1, false, "" },   // a dropped or never asked count
        { false, 7, false, "" },
    };
    for (const auto& c : cases)
    {
        host.countsOn = c.countsOn;
        host.counts.clear();
        if (c.count >= 0)
            host.counts[path] = c.count;
        host.pendingCounts = c.pending ? juce::StringArray { path } : juce::StringArray();
        EXPECT_EQ (root->getCountText(), c.shown) << c.countsOn << " " << c.count << " " << c.pending;
    }
}

TEST (FolderTreeNode, RowArrowsComeWithTheParentsListingSoPaintingRowsFillsNoProbeSlots)
{
    // More rows than the pool's job cap: a job per painted row would fill it
    // and drop the next expansion's listing.
    TempLibrary library;
    for (int i = 0; i < 10; ++i)
        library.songs.getChildFile ("leaf" + juce::String (i)).createDirectory();
    // leaf3 has a child on disk, but a hidden one. It must not earn the row an arrow that would
    // open onto nothing.
    library.songs.getChildFile ("leaf3/.cache").createDirectory();
    auto lister = std::make_shared<BlockingLister> (false);
    FakeFolderTreeHost host (lister);
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);
    Tree::openAndWait (*root);
    // Taken after the listing has finished, so that the difference at the end counts just what the
    // row queries and the second expansion read.
    const int readsForTheListing = lister->reads.load();

    // Does what painting would do, asking each of the 13 rows for its arrow. The answers must be
    // there at once, without a pump, and Drums alone has a visible subfolder.
    for (int i = 0; i < root->getNumSubItems(); ++i)
    {
        auto* row = dynamic_cast<FolderTreeNode*> (root->getSubItem (i));
        ASSERT_NE (row, nullptr);
        const bool expected = row->displayName == "Drums";
        EXPECT_EQ (row->mightContainSubItems(), expected) << row->displayName.toStdString();
    }
    EXPECT_EQ (host.pool->getNumJobsInFlight(), 0);

    auto* drums = findFolderNodeByPath (tree.invisible.get(), library.pathOf ("Drums"));
    ASSERT_NE (drums, nullptr);
    // Opening a second folder right after the rows were asked shows that its listing still finds
    // room in the pool.
    Tree::openAndWait (*drums);
    EXPECT_EQ (Tree::childNames (*drums), (juce::StringArray { "Kicks" }));
    EXPECT_EQ (lister->reads.load(), readsForTheListing + 2) << "one listing per expansion, nothing per row";
}

TEST (FolderTreeNode, ABlockedListingLeavesTheMessageThreadAnswering)
{
    TempLibrary library;
    auto lister = std::make_shared<BlockingLister>();
    FakeFolderTreeHost host (lister);
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);

    root->setOpen (true);
    bool answered = false;
    juce::MessageManager::callAsync ([&] { answered = true; });
    // Waits for both: the posted message may run before the worker has reached the lister, and the
    // test means something only if the listing is really stuck at that time.
    ASSERT_TRUE (pumpUntil ([&] { return answered && lister->waiting.load() == 1; }));
    EXPECT_TRUE (root->isListingPending());
    // The lister must never be read on the message thread, neither while it blocks nor after the
    // release, which the last check repeats.
    EXPECT_EQ (lister->readsOnMessageThread.load(), 0);

    // Without the release the listing would stay blocked and the children would never be built.
    lister->release();
    ASSERT_TRUE (pumpUntil ([&] { return root->areChildrenBuilt(); }));
    EXPECT_EQ (Tree::childNames (*root).size(), 3);
    EXPECT_EQ (lister->readsOnMessageThread.load(), 0);
}

TEST (FolderTreeNode, ARootRemovedOnDiskShowsOfflineAfterAPresenceCheck)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* songs = tree.addRoot (1, library.songs);
    // The second root is the parent folder, which survives the deletion of Songs, so the check has
    // one missing and one present root in a single run.
    auto* other = tree.addRoot (2, library.base);
    Tree::openAndWait (*songs);
    corvane::test::ScopedLogCapture log;

    // The check works through the host's pool and lister and hands its findings to
    // applyRootPresence, which updates the nodes and tells the host.
    RootPresenceCheck check (host.pool, host.lister,
                             [&] (const std::vector<PresenceEntry>& entries) { applyRootPresence (*tree.invisible, entries, host); });
    ASSERT_TRUE (library.songs.deleteRecursively());
    ASSERT_EQ (check.start ({ { 1, songs->path }, { 2, other->path } }), ProbeStart::started);
    ASSERT_TRUE (pumpUntil ([&] { return ! songs->isOnline; }));

    EXPECT_TRUE (other->isOnline);
    // The root that is still present causes no call: just a change of state is passed to the host.
    EXPECT_EQ (host.onlineCalls, (std::vector<std::pair<juce::int64, bool>> { { 1, false } }));
    EXPECT_TRUE (log.contains ("Watched root missing: " + songs->path));
    ASSERT_TRUE (pumpUntil ([&] { return songs->areChildrenBuilt(); }));
    EXPECT_EQ (Tree::childNames (*songs).size(), 0) << "the open root was re-listed and is empty now";
}

TEST (FolderTreeNode, DrumMarkingWritesTheSubfolderAndFlagsItsSubtreeWhileADrumRootKeepsItMarked)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* root = tree.addRoot (5, library.songs);
    Tree::openAndWait (*root);
    auto* drums = findFolderNodeByPath (tree.invisible.get(), library.pathOf ("Drums"));
    ASSERT_NE (drums, nullptr);
    Tree::openAndWait (*drums);
    auto* kicks = findFolderNodeByPath (drums, library.pathOf ("Drums/Kicks"));
    ASSERT_NE (kicks, nullptr);

    // On a subfolder, 4 toggles its drum mark. The path is stored under the root's id 5, and the
    // flag reaches Kicks without a new listing.
    drums->handleMenuResult (4);
    EXPECT_EQ (host.drumPaths[5], juce::StringArray { drums->path });
    EXPECT_TRUE (drums->isDrum);
    EXPECT_TRUE (kicks->isDrum);

    // On a root, 5 toggles the drum flag of the root itself. Drums is now marked twice over, by
    // its own entry and by the root.
    root->handleMenuResult (5);
    EXPECT_TRUE (host.rootDrum[5]);
    drums->handleMenuResult (4);
    EXPECT_TRUE (host.drumPaths[5].isEmpty());
    EXPECT_FALSE (drums->isDrum) << "its own mark is gone";
    // Recomputes the flags from both sources, the root's flag and the list of marked paths. The
    // list is empty by now, so the root's flag is what marks Drums again.
    root->propagateDrumFlag (root->isDrum, host.drumPaths[5]);
    EXPECT_TRUE (drums->isDrum) << "the drum root above still marks it";

    // A new child of a drum subfolder is built marked.
    root->handleMenuResult (5);
    drums->handleMenuResult (4);
    library.songs.getChildFile ("Drums/Snares").createDirectory();
    // The node is already open and built, so a sync is needed for it to notice the folder just
    // created.
    drums->syncChildren();
    ASSERT_TRUE (pumpUntil ([&] { return findFolderNodeByPath (drums, library.pathOf ("Drums/Snares")) != nullptr; }));
    EXPECT_TRUE (findFolderNodeByPath (drums, library.pathOf ("Drums/Snares"))->isDrum);
}

TEST (FolderTreeNode, ASyncFollowsTheDiskAndTellsTheWindowWhenARemovedFolderWasSelected)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);
    Tree::openAndWait (*root);
    // Selects loops and deselects the rest, so the host's last selection is exactly this path and
    // the folder deleted next is the selected one.
    findFolderNodeByPath (root, library.pathOf ("loops"))->setSelected (true, true);
    ASSERT_EQ (host.selections.back().pathPrefixes, std::vector<juce::String> { library.pathOf ("loops") });

    ASSERT_TRUE (library.songs.getChildFile ("loops").deleteRecursively());
    library.songs.getChildFile ("Alpha").createDirectory();
    // The count from before the sync lets the test tell a new report from the selection made
    // above.
    const auto selectionsBefore = host.selections.size();
    root->syncChildren();
    // Waits for the pending state to end and not for areChildrenBuilt, which the first expansion
    // has already made true.
    ASSERT_TRUE (pumpUntil ([&] { return ! root->isListingPending(); }));

    EXPECT_EQ (Tree::childNames (*root), (juce::StringArray { "Alpha", "beats", "Drums" }));
    ASSERT_GT (host.selections.size(), selectionsBefore);
    // The vanished folder leaves nothing selected, and the host hears of that through an empty
    // scope; otherwise the window would keep filtering by a folder that is gone.
    EXPECT_TRUE (host.selections.back().isEmpty());
}

TEST (FolderTreeNode, WithEmptyFoldersHiddenOnlyFoldersWithMidiSubfoldersOrLibraryFilesShow)
{
    TempLibrary library;
    // Empty on disk, just like beats, but listed in the library, so it is the library answer that
    // keeps it visible.
    library.songs.getChildFile ("imported").createDirectory();
    FakeFolderTreeHost host;
    host.showEmpty = false;
    host.libraryFolders.add (library.pathOf ("imported"));
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);
    Tree::openAndWait (*root);

    // beats is the one left out: no MIDI file, no subfolder and no library files.
    EXPECT_EQ (Tree::childNames (*root), (juce::StringArray { "Drums", "imported", "loops" }));
}

TEST (FolderTreeNode, RestoringOpensSavedPathsRecursivelyOnceTheirChildrenArrive)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* root = tree.addRoot (1, library.songs);
    host.openness.clear();

    int rebuildingCalls = 0;
    // The callback wraps each opening in the rebuilding state, which makes the host drop the
    // openness report. It is called once for the root and again for Drums when the root's children
    // have arrived, because Drums has no node before that.
    restoreExpandedNodes (*root, { root->path, library.pathOf ("Drums") },
                          [&] (std::function<void()> open)
                          {
                              ++rebuildingCalls;
                              host.rebuilding = true;
                              open();
                              host.rebuilding = false;
                          });
    ASSERT_TRUE (pumpUntil ([&] { return findFolderNodeByPath (root, library.pathOf ("Drums/Kicks")) != nullptr; }));

    EXPECT_EQ (rebuildingCalls, 2);
    EXPECT_TRUE (findFolderNodeByPath (root, library.pathOf ("Drums"))->isOpen());
    // loops was not among the saved paths, so its arrival with the same listing must not open it.
    EXPECT_FALSE (findFolderNodeByPath (root, library.pathOf ("loops"))->isOpen());
    EXPECT_TRUE (host.openness.empty()) << "restoring is not a user expansion";
}

TEST (FolderTreeNode, OnlyTheInvisibleRootTakesARootDropAndAMoveReachesTheLibrary)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* first = tree.addRoot (10, library.songs);
    tree.addRoot (20, library.base);

    // The description carries the root's id, and the drop is recognised by this text.
    EXPECT_EQ (first->getDragSourceDescription().toString(), "WatchedFolder:10");
    const juce::DragAndDropTarget::SourceDetails drag (juce::var ("WatchedFolder:10"), nullptr, {});
    EXPECT_FALSE (first->isInterestedInDragSource (drag));
    EXPECT_TRUE (tree.invisible->isInterestedInDragSource (drag));

    // Insert positions lie between rows. Root 10 is at position 0, so inserting at 1 puts it back
    // where it is and no reorder is sent; inserting at 2 places it behind root 20 and gives 20,
    // 10.
    tree.invisible->itemDropped (drag, 1);
    EXPECT_TRUE (host.reorders.empty());
    tree.invisible->itemDropped (drag, 2);
    EXPECT_EQ (host.reorders, (std::vector<std::vector<juce::int64>> { { 20, 10 } }));
}

TEST (FolderTreeNode, TheMenuOffersTheDrumItemUnderTheKindsIdAndOpensATabOnTheFolder)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* root = tree.addRoot (3, library.songs);
    Tree::openAndWait (*root);
    auto* loops = findFolderNodeByPath (root, library.pathOf ("loops"));

    // Collects the top-level ids in menu order. The iterator does not enter submenus, and
    // separators are left out by their id of 0.
    const auto idsOf = [] (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID != 0)
                ids.push_back (it.getItem().itemID);
        return ids;
    };
    // The root's menu has 6 (find the folder) and 5 (its drum mark) on top of what a subfolder
    // offers. The id 4 appears in both menus but removes a root and marks a subfolder.
    EXPECT_EQ (idsOf (root->buildContextMenu()), (std::vector<int> { 51, 50, 1, 2, 3, 6, 4, 5, 300, 301, 302 }));
    EXPECT_EQ (idsOf (loops->buildContextMenu()), (std::vector<int> { 51, 50, 1, 2, 3, 4, 300, 301, 302 }))
        << "only a root is removed";

    loops->handleMenuResult (302);
    EXPECT_EQ (host.exports, juce::StringArray { loops->path });
    loops->handleMenuResult (301);
    EXPECT_EQ (host.renames, juce::StringArray { loops->path });
    EXPECT_EQ (host.exports.size(), 1);
    // Removal goes by id and names the watched root, so the host gets a list holding 3.
    root->handleMenuResult (4);
    EXPECT_EQ (host.removals, (std::vector<std::vector<juce::int64>> { { 3 } }));
    loops->handleMenuResult (4);
    EXPECT_EQ (host.removals.size(), 1u) << "a subfolder's 4 is its drum mark";

    root->handleMenuResult (51);
    loops->handleMenuResult (51);
    ASSERT_EQ (host.tabs.size(), 2u);
    // A tab on a root is scoped by folder id, a tab on a subfolder by path prefix, since the
    // subfolder shares its id with the root.
    EXPECT_EQ (host.tabs[0].first.folderIds, std::vector<juce::int64> { 3 });
    EXPECT_EQ (host.tabs[1].first.pathPrefixes, std::vector<juce::String> { loops->path });
    EXPECT_EQ (host.tabs[1].second, "loops");
}

TEST (FolderTreeNode, AWatchedRootAsksWhereItWentFromItsMenuAndAMissingOneFromItsChip)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* present = tree.addRoot (3, library.songs);
    // Gone was never created, but the node is marked offline by hand, as no presence check runs
    // here.
    auto* missing = tree.addRoot (4, library.base.getChildFile ("Gone"));
    missing->isOnline = false;
    tree.view.setBounds (0, 0, 300, 200);
    // Row positions exist just after the view has laid itself out, and the chip is placed from the
    // row's width.
    ASSERT_TRUE (pumpUntil ([&] { return missing->getItemPosition (true).getWidth() > 100; }));

    // The menu item works whether the root is online or not; the chip further down exists just for
    // the missing one.
    present->handleMenuResult (6);
    missing->handleMenuResult (6);
    ASSERT_EQ (host.relocations.size(), 2u);
    EXPECT_EQ (host.relocations[0], std::make_pair (juce::int64 { 3 }, present->path));
    EXPECT_EQ (host.relocations[1], std::make_pair (juce::int64 { 4 }, missing->path));

    // Builds a left click at x in the row, with y fixed at 10, and passes it straight to the node,
    // so no real mouse or window is needed.
    const auto clickAt = [&] (FolderTreeNode& node, int x)
    {
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, 10.0f },
                                  juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &tree.view,
                                  &tree.view, juce::Time(), { (float) x, 10.0f }, juce::Time(), 1, false);
        node.itemClicked (e);
    };
    const auto chip = missing->getMissingChipBounds (missing->getItemPosition (true).getWidth(), FolderTreeNode::rowHeight);
    ASSERT_FALSE (chip.isEmpty());
    EXPECT_TRUE (present->getMissingChipBounds (280, FolderTreeNode::rowHeight).isEmpty());

    // Two clicks that must not ask for a new location: one beside the chip on the missing root,
    // one at the chip's x on a root that has no chip. The count stays at the 2 from the menu.
    clickAt (*missing, chip.getX() - 20); // the name: a plain click
    clickAt (*present, chip.getCentreX());
    EXPECT_EQ (host.relocations.size(), 2u);
    clickAt (*missing, chip.getCentreX());
    ASSERT_EQ (host.relocations.size(), 3u);
    EXPECT_EQ (host.relocations[2].first, 4);

    // The tooltip names the chip's action only while the pointer is on the chip.
    const auto row = missing->getItemPosition (true);
    // getMissingChipBounds is relative to the row while the tree takes its own coordinates, so the
    // row's position is added.
    tree.view.updateMissingChipHover (row.getPosition() + juce::Point<int> (chip.getCentreX(), chip.getCentreY()));
    ASSERT_EQ (tree.view.getHoveredMissingChipFolderId(), 4);
    EXPECT_EQ (missing->getTooltip(), "Find this folder again");
    EXPECT_EQ (present->getTooltip(), present->path);
    tree.view.updateMissingChipHover (row.getPosition() + juce::Point<int> (chip.getX() - 20, chip.getCentreY()));
    EXPECT_EQ (missing->getTooltip(), missing->path);
}

TEST (FolderTreeNode, ANetworkFolderHoldsBackEmptyLookingChildrenUntilTheLibraryHasFilesUnderThem)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    host.showEmpty = false;
    host.libraryFolders.add (library.pathOf ("loops"));
    Tree tree (host);
    auto* share = tree.addRoot (1, library.songs);
    // Set before the first opening, because the listing is treated differently for a network
    // folder.
    share->isNetworkFolder = true;
    Tree::openAndWait (*share);

    EXPECT_EQ (Tree::childNames (*share), juce::StringArray { "loops" });
    // beats and Drums are both held back. Drums does contain Kicks, but nothing looks inside it,
    // so without library files it seems as empty as beats.
    EXPECT_EQ (share->getDeferredChildPaths().size(), 2);
    auto* loops = findFolderNodeByPath (share, library.pathOf ("loops"));
    EXPECT_TRUE (loops->mightContainSubItems()) << "no disk probe below a network folder";

    // Nothing new in the library: no change. Files under Drums: it appears,
    // and a sync never removes what a network folder shows.
    share->syncChildren();
    EXPECT_EQ (Tree::childNames (*share).size(), 1);
    host.libraryFolders.add (library.pathOf ("Drums"));
    // loops disappears from the disk in the same step in which Drums gains library files, so one
    // sync shows both that a child is added and that none is removed.
    ASSERT_TRUE (library.songs.getChildFile ("loops").deleteRecursively());
    share->syncChildren();
    EXPECT_EQ (Tree::childNames (*share), (juce::StringArray { "Drums", "loops" }));
    // Drums has moved from the deferred list to the shown children; beats stays deferred and can
    // still appear on a later sync.
    EXPECT_EQ (share->getDeferredChildPaths(), juce::StringArray { library.pathOf ("beats") });
}

TEST (FolderTreeNode, ANetworkProbeMarksAReachableRootOnlineAndAnUnreachableOneOfflineOnce)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    Tree tree (host);
    auto* share = tree.addRoot (7, library.songs);
    share->isNetworkFolder = true;
    corvane::test::ScopedLogCapture log;

    // An unreachable result from an ordinary probe returns true each time, but the log line is
    // written just when the state changes, hence a count of 1 after two calls.
    EXPECT_TRUE (applyNetworkProbeResult (*tree.invisible, share->path, 7, false, false, host));
    EXPECT_TRUE (applyNetworkProbeResult (*tree.invisible, share->path, 7, false, false, host));
    EXPECT_FALSE (share->isOnline);
    EXPECT_EQ (log.count ("Network folder marked offline: " + share->path), 1);

    // The second flag marks a reconnect check: still unreachable, it returns false and logs a
    // different line, and the host is not told again because the root was offline already.
    EXPECT_FALSE (applyNetworkProbeResult (*tree.invisible, share->path, 7, false, true, host));
    EXPECT_TRUE (log.contains ("Network folder reconnect check still offline: " + share->path));
    EXPECT_FALSE (applyNetworkProbeResult (*tree.invisible, share->path, 7, true, true, host));
    EXPECT_TRUE (share->isOnline);
    EXPECT_TRUE (log.contains ("Network folder reconnect succeeded: " + share->path));
    // Five results have been applied but the host was called twice, once for each change of state.
    EXPECT_EQ (host.onlineCalls, (std::vector<std::pair<juce::int64, bool>> { { 7, false }, { 7, true } }));
    EXPECT_EQ (host.thumbnailClears, 1) << "thumbnails load again once the root is back";
    applyNetworkProbeResult (*tree.invisible, share->path, 7, true, false, host);
    EXPECT_EQ (host.thumbnailClears, 1) << "a root that was online keeps them";

    // A result for another id at that path is not this root's.
    EXPECT_FALSE (applyNetworkProbeResult (*tree.invisible, share->path, 8, false, false, host));
    EXPECT_TRUE (share->isOnline);

    // A click count of 2 on a network root starts a probe through the host instead of opening the
    // node.
    share->itemDoubleClicked (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, {}, {}, {}, {}, {}, &tree.view,
                                                &tree.view, juce::Time(), {}, juce::Time(), 2, false));
    EXPECT_EQ (host.networkProbes, juce::StringArray { share->path });
    EXPECT_FALSE (share->isOpen()) << "a double-click does not open a node";
}

TEST (FolderTreeNode, TheMenuSetsTypesGenresAndPitchOfTheFolderAndPinsItToTheGenresItOffered)
{
    TempLibrary library;
    FakeFolderTreeHost host;
    host.genres = { "House", "Lo-Fi" };
    Tree tree (host);
    auto* root = tree.addRoot (3, library.songs);
    Tree::openAndWait (*root);
    auto* loops = findFolderNodeByPath (root, library.pathOf ("loops"));
    ASSERT_NE (loops, nullptr);

    // The submenus by their texts, each with its item ids.
    std::map<juce::String, std::vector<int>> submenus;
    // Kept in a variable because the iterators walk the menu by reference and need it alive
    // throughout both loops.
    const auto menu = loops->buildContextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (const auto* sub = it.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator inner (*sub); inner.next();)
                if (inner.getItem().itemID != 0)
                    submenus[it.getItem().text].push_back (inner.getItem().itemID);
    // Genres are numbered from 200 in the order of the list, and 199 clears the genre. Pinning
    // uses the same order from 400.
    EXPECT_EQ (submenus["Set Genre"], (std::vector<int> { 200, 201, 199 }));
    EXPECT_EQ (submenus["Pin folder to Genre"], (std::vector<int> { 400, 401 }));
    EXPECT_EQ (submenus["Transpose"], (std::vector<int> { 100000, 100001, 100002, 100003, 100004, 100005 }));

    // The answer acts on the genres the menu showed, not on today's list.
    host.genres = { "Ambient" };
    // A chosen id is an offset into this list: 201 - 200 = 1 is Lo-Fi. Read against the host's new
    // list, which holds just Ambient, the same id would point past the end.
    const juce::StringArray shown { "House", "Lo-Fi" };
    // With two genres and six transpose items, 202, 402 and 100006 are each one past the last
    // valid id and must do nothing. The other four give one action each, in this order.
    for (const int item : { 300, 199, 201, 100003, 202, 402, 100006 })
        loops->handleMenuResult (item, shown);
    loops->handleMenuResult (401, shown);

    using Kind = FolderFilesAction::Kind;
    ASSERT_EQ (host.folderActions.size(), 4u) << "202, 402 and 100006 lie beyond what was offered";
    // The expected actions in the order of the accepted ids. For 100003 the transpose type is the
    // offset from the first id, 100003 - 100000 = 3.
    const struct { Kind kind; const char* genre; int transposeType; } wanted[] = {
        { Kind::setType, "", 0 }, { Kind::clearGenre, "", 0 }, { Kind::setGenre, "Lo-Fi", 0 }, { Kind::transpose, "", 3 },
    };
    for (size_t i = 0; i < host.folderActions.size(); ++i)
    {
        const auto& done = host.folderActions[i];
        EXPECT_EQ (done.path, loops->path) << i;
        EXPECT_EQ (done.folderName, "loops") << i;
        EXPECT_EQ (done.action.kind, wanted[i].kind) << i;
        EXPECT_EQ (done.action.genre, wanted[i].genre) << i;
        EXPECT_EQ (done.action.transposeType, wanted[i].transposeType) << i;
    }
    // Exactly one pin: 401 is offset 1, Lo-Fi, and the 402 sent in the loop has left nothing
    // behind.
    EXPECT_EQ (host.genrePins, (std::vector<std::pair<juce::String, juce::String>> { { loops->path, "Lo-Fi" } }));

    // A root acts on its whole folder the same way.
    root->handleMenuResult (300);
    EXPECT_EQ (host.folderActions.back().path, root->path);
}
