// BrowseSidebar: the folder tree. A small link object owns the tree view, its
// nodes' sync with the watched folders, the background probes of the roots
// and the sidebar's hold on the shared probe pool, and answers the nodes'
// questions from the other parts and the library; the tree takes the MIDI
// files dropped on its folders. The directory tests of a window drop run on
// the same pool. Message thread, except the pool's jobs, which post back.

#include "ui/browser/sidebar/folders/BrowseSidebar.h"

#include "foundation/AppDataFolders.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/folders/tree/CorvaneFolderTree.h"
#include "ui/folders/tree/FolderTreeLnF.h"
#include "ui/folders/tree/FolderTreeRules.h"
#include "ui/folders/tree/FolderTreeSync.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"

#include <set>

class BrowseSidebar::FolderTreeLink final : public FolderTreeHost,
                                                  private juce::Timer
{
public:
    WindowContext& editor;
    // Declared first so that it is released after everything that queues on it.
    std::shared_ptr<FolderProbePool> pool;
    std::shared_ptr<ChildFolderLister> lister;
    FolderOpTiming::Slot timingSlot;
    FolderTreeLnF lnf;
    CorvaneFolderTree tree;
    std::unique_ptr<FolderTreeSync> sync;
    std::unique_ptr<RootPresenceCheck> presence;
    std::unique_ptr<NetworkFolderProbe> networkProbe;
    bool suppressSelection = false;
    // The folders chosen when the window last closed, read before anything
    // can overwrite them; taken by the first rebuild that has roots. Saved
    // tabs carry their own folders.
    juce::StringArray pendingSelectionPaths;
    bool selectionRestoreDone = false;

    // Roots are tested for presence this often while the window is open.
    static constexpr int presenceCheckIntervalMs = 10000;

    explicit FolderTreeLink (WindowContext& e)
        : editor (e),
          pool (FolderProbePool::acquire()),
          lister (e.seams.folderLister != nullptr ? e.seams.folderLister
                                                  : std::shared_ptr<ChildFolderLister> (std::make_shared<DiskFolderLister>()))
    {
        tree.setLookAndFeel (&lnf);
        tree.setRootItemVisible (false);
        tree.setDefaultOpenness (false);
        tree.setMultiSelectEnabled (true);
        tree.setIndentSize (14);
        tree.setColour (juce::TreeView::backgroundColourId, juce::Colours::transparentBlack);
        tree.setTitle (TRANS ("Folders"));
        editor.sidebar().wireFolderTreeDrops (tree);

        sync = std::make_unique<FolderTreeSync> (tree, *this, [this] (const juce::StringArray& paths) {
            BrowseSettings::setBrowseFolderExpandedPaths (editor.settings, paths);
        });
        sync->loadExpandedPaths = [this] { return BrowseSettings::getBrowseFolderExpandedPaths (editor.settings); };
        sync->setExpandedPaths (BrowseSettings::getBrowseFolderExpandedPaths (editor.settings));
        if (BrowseSettings::loadBrowseTabs (editor.settings).empty())
            pendingSelectionPaths = BrowseSettings::getBrowseFolderSelectedPaths (editor.settings);
        else
            selectionRestoreDone = true;

        presence = std::make_unique<RootPresenceCheck> (pool, lister, [this] (const std::vector<PresenceEntry>& entries) {
            if (auto* root = sync->getInvisibleRoot())
                applyRootPresence (*root, entries, *this, [this] (const juce::String& path) {
                    return networkProbe->isProbeInFlight (path);
                });
        });
        networkProbe = std::make_unique<NetworkFolderProbe> (
            pool, lister, [this] (const juce::String& path, juce::int64 folderId, bool online, bool isReconnectCheck) {
                auto* root = sync->getInvisibleRoot();
                return root != nullptr && applyNetworkProbeResult (*root, path, folderId, online, isReconnectCheck, *this);
            });
        startTimer (presenceCheckIntervalMs);
    }

    ~FolderTreeLink() override
    {
        stopTimer();
        // Pending answers of the probes and of the nodes' listings turn into
        // no-ops before the nodes go; the pool is let go of last.
        networkProbe.reset();
        presence.reset();
        sync.reset();
        tree.setLookAndFeel (nullptr);
    }

    void refresh (bool force)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        // The roots show their counts only while folder counts are on.
        const auto records = editor.processor.library().getWatchedFolders (
            editor.counts().folderCountsOn ? CorvaneDatabase::FolderFileCounts::counted
                                           : CorvaneDatabase::FolderFileCounts::skipped);
        editor.sidebar().noWatchedFolders = records.empty();
        editor.fileList().updateEmptyState();
        startPresenceCheck (records);

        const auto outcome = sync->refresh (records, force);
        if (outcome == FolderTreeSync::Outcome::rebuilt)
        {
            // Counts of the old nodes may still arrive: a new generation drops them.
            editor.counts().rootFileCounts.clear();
            editor.counts().pendingFolderCounts.clear();
            ++editor.counts().treeGeneration;
            editor.counts().folderCountCancelFlag->store (true);
            editor.counts().folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
        }
        for (const auto& record : records)
            if (record.folderPath.isNotEmpty() && editor.counts().folderCountsOn)
                editor.counts().rootFileCounts[record.folderPath] = record.fileCount;

        if (outcome == FolderTreeSync::Outcome::rebuilt)
        {
            // The one-time restores wait for the first library with a root.
            if (! records.empty())
                editor.fileList().restoreLastBrowseFileId();
            restoreSelection (records);
            pruneSelection (records);
            reselect (editor.fileList().getFolderScope());
        }

        editor.sidebar().getFoldersHeader().setCount ((int) records.size(), true);
        editor.sidebar().getLibraryCountLabel().setCount ((int) records.size(), TRANS (" folders"), TRANS (" folder"));
        tree.repaint();
    }

    /** The saved folder selection becomes the window's, once: roots by id,
        folders inside a root by path (their nodes are selected when their
        parents' listings arrive). Folders no longer watched are dropped. */
    void restoreSelection (const std::vector<CorvaneDatabase::WatchedFolder>& records)
    {
        if (selectionRestoreDone || records.empty())
            return;
        selectionRestoreDone = true;
        const auto pending = std::exchange (pendingSelectionPaths, {});
        if (pending.isEmpty())
            return;

        juce::StringArray rootPaths;
        for (const auto& record : records)
            if (record.folderPath.isNotEmpty())
                rootPaths.add (record.folderPath);

        FolderScope restored;
        for (const auto& path : pending)
        {
            const auto root = std::find_if (records.begin(), records.end(),
                                            [&path] (const auto& record) { return record.folderPath == path; });
            if (root != records.end())
                restored.addFolderId (root->id);
            else if (corvane::platform::isPathInsideAny (path, rootPaths))
                restored.addPathPrefix (path);
        }

        editor.fileList().selectedFileId = 0;
        editor.fileList().folderScope = restored;
        if (restored.isEmpty() || editor.collections().selectedFolderPaths().size() != pending.size())
            BrowseSettings::setBrowseFolderSelectedPaths (editor.settings, editor.collections().selectedFolderPaths());
        if (editor.fileList().firstPassStarted)
            editor.fileList().refreshFiles();
    }

    /** A root removed elsewhere takes its folders out of the selection, so
        the list and the saved selection do not point at a folder that is gone. */
    void pruneSelection (const std::vector<CorvaneDatabase::WatchedFolder>& records)
    {
        juce::StringArray rootPaths;
        std::vector<juce::int64> rootIds;
        for (const auto& record : records)
        {
            if (record.folderPath.isNotEmpty())
                rootPaths.add (record.folderPath);
            rootIds.push_back (record.id);
        }
        auto& scope = editor.fileList().folderScope;
        const bool wasEmpty = scope.isEmpty();
        const auto idsBefore = scope.folderIds.size();
        const bool pathsDropped = FolderTreeRules::pruneSelection (scope, rootPaths, rootIds);
        if (! pathsDropped && scope.folderIds.size() == idsBefore)
            return;

        if (! wasEmpty && scope.isEmpty())
        {
            editor.fileList().selectedFileId = 0;
            // Only roots were chosen: what was combined with them goes too.
            if (! pathsDropped)
                editor.fileList().activeCollections.clear();
            if (editor.collections().getCollectionsListModel() != nullptr)
                editor.collections().getCollectionsListModel()->showPrimaryActiveCollection();
        }
        editor.collections().persistFolderAndCollectionSelection();
        editor.fileList().refreshFiles();
    }

    /** The folders of the selection are selected in the tree without telling the window. */
    void reselect (const FolderScope& scope)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressSelection, true);
        tree.clearSelectedItems();
        sync->reselect (scope);
    }

    void selectAndOpenRoots (const std::vector<juce::int64>& ids)
    {
        auto* root = sync->getInvisibleRoot();
        if (root == nullptr)
            return;
        const juce::ScopedValueSetter<bool> quiet (suppressSelection, true);
        bool first = true;
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i));
                node != nullptr && std::find (ids.begin(), ids.end(), node->folderId) != ids.end())
            {
                node->setSelected (true, std::exchange (first, false), juce::dontSendNotification);
                node->setOpen (true);
            }
    }

    void clearSelection()
    {
        const juce::ScopedValueSetter<bool> quiet (suppressSelection, true);
        tree.clearSelectedItems();
    }

    /** Selects the folder's node, alone, with its parents opened and scrolled
        into view. A folder whose parent has not been listed yet has no node:
        the built folders above it are opened so that it gets one, and the
        listing selects it when it arrives, as it is the folder scope. */
    bool reveal (const juce::String& path)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressSelection, true);
        tree.clearSelectedItems();
        auto* root = sync->getInvisibleRoot();
        if (root == nullptr || path.isEmpty())
            return false;
        auto* node = findFolderNodeByPath (root, path);
        if (node == nullptr)
        {
            openBuiltFoldersAbove (*root, path);
            return false;
        }
        for (auto* parent = node->getParentItem(); parent != nullptr && parent != root; parent = parent->getParentItem())
            parent->setOpen (true);
        node->setSelected (true, true, juce::dontSendNotification);
        tree.scrollToKeepItemVisible (node);
        return true;
    }

    static void openBuiltFoldersAbove (juce::TreeViewItem& item, const juce::String& path)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FolderTreeNode*> (item.getSubItem (i));
                child != nullptr && child->path != path && corvane::platform::isSameOrUnderPath (path, child->path))
            {
                child->setOpen (true);
                openBuiltFoldersAbove (*child, path);
            }
    }

    void recount (juce::int64 folderId)
    {
        auto* root = sync->getInvisibleRoot();
        if (! editor.counts().folderCountsOn || root == nullptr)
            return;
        for (int i = 0; i < root->getNumSubItems(); ++i)
        {
            auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i));
            if (node == nullptr || node->folderId != folderId)
                continue;
            juce::StringArray paths;
            collectOpenSubtree (*node, paths);
            for (const auto& path : paths)
                editor.counts().rootFileCounts.erase (path);
            editor.counts().requestFolderCounts (paths, "recount '" + node->path.fromLastOccurrenceOf ("/", false, false) + "'");
            return;
        }
    }

    /** The roots take their counts from the watched folders' records; the
        folders on show inside them are counted again, their old numbers
        staying until the new ones arrive, and the counts of folders not on
        show are forgotten, so that they are counted when they are shown. */
    void recountShownFolders()
    {
        auto* root = sync->getInvisibleRoot();
        auto& counts = editor.counts();
        if (! counts.folderCountsOn || root == nullptr)
            return;
        std::set<juce::String> roots;
        juce::StringArray shown;
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)))
            {
                roots.insert (node->path);
                if (node->isOpen())
                    for (int j = 0; j < node->getNumSubItems(); ++j)
                        if (auto* child = dynamic_cast<FolderTreeNode*> (node->getSubItem (j)))
                            collectOpenSubtree (*child, shown);
            }
        const std::set<juce::String> kept (shown.begin(), shown.end());
        for (auto it = counts.rootFileCounts.begin(); it != counts.rootFileCounts.end();)
            it = roots.count (it->first) > 0 || kept.count (it->first) > 0 ? std::next (it) : counts.rootFileCounts.erase (it);
        if (! shown.isEmpty())
            counts.requestFolderCounts (shown, {}, true);
    }

    void checkPresence()
    {
        startPresenceCheck (editor.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped));
    }

    //==========================================================================
    // FolderTreeHost
    FolderProbePool& getProbePool() override { return *pool; }
    std::shared_ptr<ChildFolderLister> getFolderLister() override { return lister; }
    FolderOpTiming::Slot& getFolderOpTimingSlot() override { return timingSlot; }

    // The value in force, not the stored key: the settings write the key while
    // they are still open, and the tree changes only when they close.
    bool showEmptyFolders() override { return editor.prompts().showEmptyFoldersInForce; }
    bool hasFilesUnderPath (const juce::String& path) override { return library().hasFilesUnderPath (path); }
    juce::StringArray getDrumSubfolderPaths (juce::int64 folderId) override
    {
        return library().getDrumSubfolderPathsForFolder (folderId);
    }
    juce::String getGenerationsFolderPath() override { return getGenerationsRoot().getFullPathName(); }

    bool areFolderCountsOn() override { return editor.counts().folderCountsOn; }
    int folderCountFor (const juce::String& path) override { return editor.counts().folderCountFor (path); }
    bool isFolderCountPending (const juce::String& path) override { return editor.counts().isFolderCountPending (path); }
    void requestFolderCounts (const juce::StringArray& paths) override { editor.counts().requestFolderCounts (paths); }

    void setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum) override
    {
        library().edits().setWatchedFolderIsDrum (folderId, isDrum);
        drumMarksChanged();
    }
    void addDrumSubfolderPath (juce::int64 folderId, const juce::String& path) override
    {
        library().edits().addDrumSubfolderPath (folderId, path);
        drumMarksChanged();
    }
    void removeDrumSubfolderPath (juce::int64 folderId, const juce::String& path) override
    {
        library().edits().removeDrumSubfolderPath (folderId, path);
        drumMarksChanged();
    }
    void setWatchedFolderOnline (juce::int64 folderId, bool online) override
    {
        library().setWatchedFolderOnline (folderId, online);
    }
    void reorderWatchedRoots (const std::vector<juce::int64>& folderIds) override
    {
        if (library().reorderWatchedFolders (folderIds))
            editor.sidebar().refreshFolders (true);
    }

    bool isTreeRebuilding() override { return sync == nullptr || sync->isRebuilding(); }
    bool areSelectionCallbacksSuppressed() override { return suppressSelection; }
    void folderSelectionChanged (const FolderScope& selection, bool keepCollections) override
    {
        editor.sidebar().postFolderSelectionChanged (selection, keepCollections);
    }
    // A selected subfolder has no node until its parent's listing arrives
    // (after a reopen, a tab switch or a restore): it is shown selected then.
    // Only nodes are added to the tree's selection, so a click made meanwhile
    // is not undone.
    void folderChildrenAdded (FolderTreeNode& parent) override
    {
        const auto& selected = editor.fileList().folderScope.pathPrefixes;
        if (selected.empty())
            return;
        const juce::ScopedValueSetter<bool> quiet (suppressSelection, true);
        for (int i = 0; i < parent.getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FolderTreeNode*> (parent.getSubItem (i));
                child != nullptr && ! child->isSelected()
                && std::find (selected.begin(), selected.end(), child->path) != selected.end())
                child->setSelected (true, false, juce::dontSendNotification);
    }
    void folderOpennessChanged (const juce::String& path, bool isNowOpen) override
    {
        sync->onOpennessChanged (path, isNowOpen);
        editor.sidebar().hideSelectionHighlights();
    }
    void startNetworkFolderProbe (const juce::String& path, juce::int64 folderId) override
    {
        networkProbe->start (path, folderId, false);
    }

    void openFoldersInNewTab (const FolderScope& scope, const juce::String& title) override
    {
        editor.fileList().openFoldersInNewTab (scope, title);
    }
    void scanFolder (const juce::String& path, juce::int64 folderId) override
    {
        library().startLibraryScan (juce::File (path), folderId);
    }
    void revealFolder (const juce::String& path) override { juce::File (path).revealToUser(); }
    void exportFolder (const juce::String& path) override { editor.folderOps().openFolderExportWithTransformations (path); }
    void renameFilesInFolder (const juce::String& path) override { editor.overlays().renameFolderFiles (path); }
    void removeFolders (const std::vector<juce::int64>& ids) override { editor.folderOps().removeFolders (ids); }
    void relocateFolder (juce::int64 folderId, const juce::String& oldRoot) override
    {
        editor.folderOps().chooseRelocateTarget (folderId, oldRoot, true);
    }
    void pinFolder (const FolderTreeNode& node) override
    {
        editor.pins().pinFolder (node.kind == FolderTreeNode::Kind::subfolder, node.folderId, node.path);
    }
    juce::StringArray getEnabledGenreNames() override { return editor.counts().enabledGenreNames(); }
    void addTransposeMenu (juce::PopupMenu& menu) override { editor.fileActions().showTransposeMenu (menu); }
    void actOnFolderFiles (const juce::String& path, const juce::String& folderName,
                           const FolderFilesAction& action) override
    {
        editor.folderOps().actOnFolderFiles (path, folderName, action);
    }
    void pinFolderToGenre (const juce::String& path, const juce::String& genre) override
    {
        editor.collectionEditing().askPinFolderToGenre (path, genre);
    }
    // A root that comes back may hold files whose pictures were cached as missing.
    void clearThumbnails() override { editor.table().getNoteCache().clear(); }

private:
    MasterLibrary& library() { return editor.processor.library(); }

    void timerCallback() override { checkPresence(); }

    void startPresenceCheck (const std::vector<CorvaneDatabase::WatchedFolder>& records)
    {
        std::vector<PresenceEntry> roots;
        for (const auto& record : records)
            roots.push_back ({ record.id, record.folderPath, record.isOnline });
        presence->start (roots, [this] (const juce::String& path) { return networkProbe->isProbeInFlight (path); });
    }

    // Which files are drums changed: the static group (Drums among them) is
    // counted again; the library's own change notice follows once the mark
    // is stored and brings the counts and the list up to date.
    void drumMarksChanged() { editor.counts().onFileEditStored(); }

    static void collectOpenSubtree (FolderTreeNode& node, juce::StringArray& paths)
    {
        paths.add (node.path);
        if (! node.isOpen())
            return;
        for (int i = 0; i < node.getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FolderTreeNode*> (node.getSubItem (i)))
                collectOpenSubtree (*child, paths);
    }

};

void BrowseSidebar::FolderTreeLinkDeleter::operator() (FolderTreeLink* link) const
{
    delete link;
}

void BrowseSidebar::testDroppedFolders (const juce::StringArray& candidates)
{
    // One job for the whole drop, not capped: the drop is the user's own act
    // and must not be lost to probes stuck on a dead mount.
    folderTree->pool->addJob ([lister = folderTree->lister, candidates, flag = ctx.destroyedFlag,
                               safe = WindowRef (ctx)] {
        juce::StringArray directories;
        for (const auto& path : candidates)
        {
            if (flag->load())
                return;
            if (lister->isExistingDirectory (path))
                directories.add (path);
        }
        juce::MessageManager::callAsync ([safe, flag, directories] {
            if (! flag->load() && safe != nullptr)
                safe->sidebar().addDroppedFolders (directories);
        });
    });
}

void BrowseSidebar::buildFolderTree()
{
    folderTree.reset (new FolderTreeLink (ctx));
    ctx.content.addAndMakeVisible (folderTree->tree);
    folderTreeView = &folderTree->tree;
    leftScrollWatcher.watch (folderTree->tree.getViewport());

    // A finished scan of one folder changes its counts and maybe its subfolders.
    ctx.processor.library().setFolderScanFinishedCallback (
        guardedWindowHook (ctx, [] (WindowContext& editor, juce::int64 folderId, bool finished, bool recount) {
            if (recount)
                editor.sidebar().recountFolderSubtree (folderId);
            editor.sidebar().refreshFolders (false);
            editor.sidebar().getImportRenameOffer().folderScanEnded (folderId, finished);
        }));
}

void BrowseSidebar::destroyFolderTree()
{
    ctx.processor.library().setFolderScanFinishedCallback (nullptr);
    folderTreeView = nullptr;
    folderTree.reset();
}

void BrowseSidebar::refreshFolders (bool force)
{
    if (folderTree == nullptr)
        return;
    folderTree->refresh (force);
    updateFolderButtons();
    hideSelectionHighlights();
    ctx.pins().rebuildPinnedChips();
}

juce::TreeView* BrowseSidebar::getFolderTree() const noexcept
{
    return folderTree != nullptr ? &folderTree->tree : nullptr;
}

FolderTreeSync* BrowseSidebar::getFolderTreeSync() const noexcept
{
    return folderTree != nullptr ? folderTree->sync.get() : nullptr;
}

void BrowseSidebar::reselectFolderTree()
{
    if (folderTree != nullptr)
        folderTree->reselect (ctx.fileList().getFolderScope());
}

bool BrowseSidebar::revealFolderInTree (const juce::String& path)
{
    return folderTree != nullptr && folderTree->reveal (path);
}

void BrowseSidebar::clearFolderTreeSelection()
{
    if (folderTree != nullptr)
        folderTree->clearSelection();
}

void BrowseSidebar::repaintFolderTreeCounts()
{
    if (folderTree != nullptr)
        folderTree->tree.repaint();
}

void BrowseSidebar::recountFolderSubtree (juce::int64 folderId)
{
    if (folderTree != nullptr)
        folderTree->recount (folderId);
}

void BrowseSidebar::recountShownFolders()
{
    if (folderTree != nullptr)
        folderTree->recountShownFolders();
}

void BrowseSidebar::selectAndOpenFolderRoots (const std::vector<juce::int64>& ids)
{
    if (folderTree != nullptr)
        folderTree->selectAndOpenRoots (ids);
}

FolderOpTiming::Slot& BrowseSidebar::folderOpTimingSlot()
{
    static FolderOpTiming::Slot spare;
    return folderTree != nullptr ? folderTree->timingSlot : spare;
}

void BrowseSidebar::checkWatchedRootPresence()
{
    if (folderTree != nullptr)
        folderTree->checkPresence();
}

CorvaneFolderTree* BrowseSidebar::getFolderDropTree() const noexcept
{
    return dynamic_cast<CorvaneFolderTree*> (getFolderTree());
}

void BrowseSidebar::wireFolderTreeDrops (CorvaneFolderTree& tree)
{
    tree.onFilesDropped = [this] (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                                  const juce::String& target, bool move) {
        return ctx.folderOps().importDroppedFiles (paths, ids, target, move);
    };
    tree.getWatchedRoots = [this] { return getWatchedRootPaths(); };
    tree.onMouseActivity = [this] { hideSelectionHighlights(); };
    tree.midiPathsOfPayload = [] (const juce::var& description) { return dragPayloadMidiPaths (description); };
    tree.onPayloadDropped = [this] (const juce::DragAndDropTarget::SourceDetails& details, const juce::String& folder) {
        dropMidiPayloadOnFolder (details, folder);
    };
}

void BrowseSidebar::dropMidiPayloadOnFolder (const juce::DragAndDropTarget::SourceDetails& details,
                                                   const juce::String& folder)
{
    auto* tree = getFolderDropTree();
    if (tree == nullptr || ! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
        return;

    const auto& description = details.description;
    const auto* paths = description.isObject() ? description.getProperty ("paths", {}).getArray() : nullptr;
    if (paths == nullptr)
        return;
    juce::StringArray midiPaths;
    std::vector<juce::int64> ids;
    for (int i = 0; i < paths->size(); ++i)
    {
        const auto path = (*paths)[i].toString();
        if (! isMidiFilePath (path))
            continue;
        midiPaths.add (path);
        ids.push_back (dragPayloadIdAt (description, i));
    }
    if (midiPaths.isEmpty() || tree->onFilesDropped == nullptr)
        return;
    tree->onFilesDropped (midiPaths, ids, folder, tree->decideDropIsMove (midiPaths));
}

void BrowseSidebar::armFolderTreeForDrag (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (! dragSourceHasMidiFiles (details.description))
        return;
    if (auto* tree = getFolderDropTree())
        tree->beginInternalFileDrag (dragPayloadMidiPaths (details.description));
}

void BrowseSidebar::disarmFolderTreeDrag()
{
    if (ctx.destroyedFlag != nullptr && ctx.destroyedFlag->load())
        return;
    if (auto* tree = getFolderDropTree())
        tree->endInternalFileDrag();
}
