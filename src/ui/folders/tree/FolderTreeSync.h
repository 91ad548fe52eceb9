#pragma once

// Keeps the folder tree in step with the library's watched folders.
//
// refresh() updates the roots in place when the list of (id, path) is the
// same as at the last rebuild (keeping loaded children, openness and
// selection, and re-syncing only the open nodes with the disk), and rebuilds
// every node otherwise. A rebuild raises the previous cancel flag and bumps
// the generation, so background work for the old nodes is dropped, then
// reopens the saved expanded folders: which of them still exist is asked on
// the probe pool, the set is pruned and saved, and the nodes open as their
// parents' listings arrive.
//
// The sync owns the tree's invisible root item; destroy it before the tree.
// Message thread only.

#include "library/database/CorvaneDatabase.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "ui/folders/tree/FolderTreeRules.h"

#include <atomic>

class FolderTreeSync
{
public:
    using SaveExpandedPaths = std::function<void (const juce::StringArray&)>;

    FolderTreeSync (juce::TreeView& tree, FolderTreeHost& host, SaveExpandedPaths saveExpandedPaths);
    ~FolderTreeSync();

    enum class Outcome
    {
        updatedInPlace,
        rebuilt
    };
    Outcome refresh (const std::vector<CorvaneDatabase::WatchedFolder>& records, bool force);

    /** The saved expanded paths, as the window read them from the settings. */
    void setExpandedPaths (const juce::StringArray& paths);
    const juce::StringArray& getExpandedPaths() const noexcept { return expanded; }

    /** A user expansion or collapse: the set follows and is saved. */
    void onOpennessChanged (const juce::String& path, bool isNowOpen);

    /** Selects the roots and subfolders of the selection without telling the
        window (only nodes already in the tree are found). */
    void reselect (const FolderScope& selection);

    bool isRebuilding() const noexcept { return rebuilding; }
    int getGeneration() const noexcept { return generation; }
    std::shared_ptr<std::atomic<bool>> getCancelFlag() const { return cancelled; }
    FolderTreeNode* getInvisibleRoot() const noexcept { return root.get(); }
    const juce::StringArray& getRootPaths() const noexcept { return rootPaths; }

    /** Called once the expanded folders of a rebuild were tested and the
        existing ones asked to open. */
    std::function<void()> onExpandedRestored;
    /** Where every full rebuild reads the saved expanded paths again (another
        window may have saved its own since); unset keeps the set in memory. */
    std::function<juce::StringArray()> loadExpandedPaths;

private:
    void restoreExpanded();

    juce::TreeView& tree;
    FolderTreeHost& host;
    SaveExpandedPaths saveExpanded;
    std::unique_ptr<FolderTreeNode> root;
    FolderTreeRules::RootIdentity identity;
    juce::StringArray expanded;
    juce::StringArray rootPaths;
    bool rebuilding = false;
    int generation = 0;
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (FolderTreeSync)
};
