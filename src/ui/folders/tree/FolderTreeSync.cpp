/*
 * Keeps the sidebar tree in line with the library's watched folders and remembers which folders
 * are open. A refresh either updates the existing root nodes or builds a new tree, then restores
 * the open folders in steps: the pool tests which paths exist, and the message thread prunes the
 * set, saves it and opens the nodes. While code rather than the user opens nodes, the rebuilding
 * flag keeps those openings out of the stored set. A generation number and a weak token drop
 * answers meant for an earlier tree or a destroyed object.
 */
#include "ui/folders/tree/FolderTreeSync.h"

#include "ui/folders/probes/OtherVolume.h"
#include "ui/folders/tree/FolderTreeRules.h"

#include "platform/files/PathPrefix.h"

#include <set>

namespace
{
// Stops at the first closed node on each branch. The listings asked for here are answered later,
// so the loop walks the children as they stand now; children of another type are skipped by the
// cast.
void syncOpenSubtree (FolderTreeNode& node)
{
    if (! node.isOpen())
        return;
    node.syncChildren();
    for (int i = 0; i < node.getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<FolderTreeNode*> (node.getSubItem (i)))
            syncOpenSubtree (*child);
}
} // namespace

FolderTreeSync::FolderTreeSync (juce::TreeView& t, FolderTreeHost& h, SaveExpandedPaths save)
    : tree (t), host (h), saveExpanded (std::move (save))
{
}

FolderTreeSync::~FolderTreeSync()
{
    alive.reset();
    cancelled->store (true);
    // The view does not own its root item, so it has to let go before root is destroyed. The
    // comparison leaves a root set by someone else in place.
    if (tree.getRootItem() == root.get())
        tree.setRootItem (nullptr);
}

void FolderTreeSync::setExpandedPaths (const juce::StringArray& paths)
{
    expanded.clear();
    for (const auto& path : paths)
        if (path.isNotEmpty())
            expanded.add (path);
}

FolderTreeSync::Outcome FolderTreeSync::refresh (const std::vector<CorvaneDatabase::WatchedFolder>& records, bool force)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto newIdentity = FolderTreeRules::rootIdentity (records);
    rootPaths.clear();
    rootPaths.ensureStorageAllocated ((int) records.size());
    for (const auto& record : records)
        if (record.folderPath.isNotEmpty())
            rootPaths.add (record.folderPath);

    // Equal identity means that record i belongs to child i, which the loop below relies on. A
    // changed name, drum mark or online flag therefore needs no rebuild, while a changed id, path
    // or order does.
    if (! force && root != nullptr && root->getNumSubItems() == (int) records.size() && newIdentity == identity)
    {
        for (int i = 0; i < (int) records.size(); ++i)
        {
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)))
            {
                node->displayName = records[(size_t) i].displayName;
                node->isDrum = records[(size_t) i].isDrum;
                node->isOnline = records[(size_t) i].isOnline;
            }
        }
        if (! rebuilding)
            for (int i = 0; i < root->getNumSubItems(); ++i)
                if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)))
                    syncOpenSubtree (*node);
        tree.repaint();
        return Outcome::updatedInPlace;
    }

    // The earlier value is put back at the end, so a refresh nested in another rebuilding stretch
    // does not end that stretch early.
    const auto wasRebuilding = rebuilding;
    rebuilding = true;
    // Detached before the reset, or the view would be left pointing at deleted nodes.
    tree.setRootItem (nullptr);
    root.reset();
    // Holders of the old flag see it set, while work for the new tree gets a flag of its own.
    cancelled->store (true);
    cancelled = std::make_shared<std::atomic<bool>> (false);
    ++generation;

    root = std::make_unique<FolderTreeNode> (FolderTreeNode::Kind::invisibleRoot, juce::String(), host);
    root->displayName = TRANS ("Folders");
    const auto generationsFolder = host.getGenerationsFolderPath();
    // Taken once and used for all roots of this rebuild.
    const auto mountTable = MountTable::current();
    for (const auto& record : records)
    {
        auto* node = new FolderTreeNode (FolderTreeNode::Kind::watchedRoot, record.folderPath, host);
        node->folderId = record.id;
        node->displayName = record.displayName;
        node->isDrum = record.isDrum;
        node->isOnline = record.isOnline;
        node->isGenerationsFolder = generationsFolder.isNotEmpty() && record.folderPath == generationsFolder;
        const auto mount = mountTable.factsFor (record.folderPath);
        node->isOnOtherVolume = mount.otherVolume;
        node->isNetworkFolder = mount.network;
        // The parent item takes ownership of the node.
        root->addSubItem (node);
    }
    tree.setRootItem (root.get());
    tree.setRootItemVisible (false);
    root->setOpen (true);
    identity = std::move (newIdentity);
    rebuilding = wasRebuilding;

    // Has to come before restoreExpanded, which reads the set loaded here.
    if (loadExpandedPaths)
        setExpandedPaths (loadExpandedPaths());
    restoreExpanded();
    tree.repaint();
    return Outcome::rebuilt;
}

// Without roots it returns early: nothing is pruned or saved, and onExpandedRestored is not
// called.
void FolderTreeSync::restoreExpanded()
{
    if (rootPaths.isEmpty())
        return;

    juce::StringArray candidates;
    for (const auto& path : expanded)
        if (corvane::platform::isPathInsideAny (path, rootPaths))
            candidates.addIfNotAlreadyThere (path);

    std::weak_ptr<bool> weak = alive;
    const auto forGeneration = generation;
    auto finish = [this, weak, candidates, forGeneration] (std::shared_ptr<std::set<juce::String>> existing)
    {
        // The token is tested first because the other two checks read members. If a rebuild raised
        // the generation from 4 to 5 during the test, the answer carrying 4 ends here.
        if (weak.expired() || forGeneration != generation || root == nullptr)
            return;

        // Folders opened while the test ran were not tested: they exist.
        expanded = FolderTreeRules::pruneExpandedPaths (expanded, rootPaths, [&] (const juce::String& p) {
            // With candidates A and B, only A on disk and C opened meanwhile, A and C stay and B
            // goes.
            return existing->count (p) > 0 || ! candidates.contains (p);
        });
        if (saveExpanded)
            saveExpanded (expanded);

        // Deeper nodes open only once their children are built, possibly long after finish has
        // returned, so the token is tested again at each call. Without the flag, each opening
        // would be pruned and saved by onOpennessChanged.
        const auto whileRebuilding = [this, weak] (std::function<void()> open)
        {
            if (weak.expired())
                return;
            const auto was = rebuilding;
            rebuilding = true;
            open();
            rebuilding = was;
        };
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)))
                restoreExpandedNodes (*node, expanded, whileRebuilding);

        // Deeper levels may still be waiting for their listings at this point.
        if (onExpandedRestored)
            onExpandedRestored();
    };

    // With nothing to look for on disk the pool has nothing to do: the rest
    // runs on the message thread as it would after the test.
    if (candidates.isEmpty())
    {
        // Posted rather than called, so that restoreExpanded returns before the callback fires on
        // this path too.
        juce::MessageManager::callAsync ([finish] { finish (std::make_shared<std::set<juce::String>>()); });
        return;
    }

    auto lister = host.getFolderLister();
    // The job works on its own copies; the members behind finish are touched only back on the
    // message thread. If the pool refuses the job, finish does not run, so the set stays unpruned
    // and the callback silent.
    const bool added = host.getProbePool().tryAddJob ([lister, candidates, finish]
    {
        auto existing = std::make_shared<std::set<juce::String>>();
        for (const auto& path : candidates)
            if (lister->isExistingDirectory (path))
                existing->insert (path);
        juce::MessageManager::callAsync ([finish, existing] { finish (existing); });
    });

    if (! added)
        juce::Logger::writeToLog ("Folder tree restore dropped (job cap reached)");
}

void FolderTreeSync::onOpennessChanged (const juce::String& path, bool isNowOpen)
{
    if (rebuilding || path.isEmpty())
        return;

    FolderTreeRules::applyOpennessChange (expanded, path, isNowOpen);
    // Without roots the change stays in memory and is not saved.
    if (rootPaths.isEmpty())
        return;

    // The nodes just opened or closed exist; stale entries go at the next
    // rebuild, whose existence test runs on the pool.
    expanded = FolderTreeRules::pruneExpandedPaths (expanded, rootPaths, [] (const juce::String&) { return true; });
    if (saveExpanded)
        saveExpanded (expanded);
}

// Finds only nodes that are already built; a path below an unbuilt folder is skipped. The first
// node found clears the old selection and the rest add to it, so if none is found the old
// selection stays. No selection notification is sent.
void FolderTreeSync::reselect (const FolderScope& selection)
{
    if (root == nullptr || selection.isEmpty())
        return;

    bool first = true;
    const auto select = [&first] (juce::TreeViewItem& item)
    {
        item.setSelected (true, first, juce::dontSendNotification);
        first = false;
    };

    for (auto id : selection.folderIds)
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)); node != nullptr && node->folderId == id)
                select (*node);

    for (const auto& path : selection.pathPrefixes)
        if (auto* node = findFolderNodeByPath (root.get(), path))
            select (*node);
}
