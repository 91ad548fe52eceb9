/*
 * Implements the folder tree's host interface in memory. Queries are answered from public fields
 * that a test fills beforehand, and commands are appended to public lists that it reads
 * afterwards. The drum paths serve both ways: what a node adds or removes is what the next query
 * returns. Openness reports are the exception to plain recording, as they are dropped while the
 * tree counts as rebuilding.
 */
#pragma once

// A window stand-in for folder tree tests: records what the nodes ask of it.

#include "ui/folders/tree/FolderTreeHost.h"
#include "ui/folders/tree/FolderTreeNode.h"

#include <map>

class FakeFolderTreeHost final : public FolderTreeHost
{
public:
    // Reads the real disk unless a test passes its own lister, for example one that blocks or
    // counts reads.
    explicit FakeFolderTreeHost (std::shared_ptr<ChildFolderLister> listerToUse = std::make_shared<DiskFolderLister>())
        : lister (std::move (listerToUse))
    {
    }

    // The pool is held by shared_ptr and never null by default, so a test can also hand the same
    // pool to a RootPresenceCheck.
    FolderProbePool& getProbePool() override { return *pool; }
    std::shared_ptr<ChildFolderLister> getFolderLister() override { return lister; }

    FolderOpTiming::Slot& getFolderOpTimingSlot() override { return timingSlot; }
    bool showEmptyFolders() override { return showEmpty; }
    // Matches the exact path and not a parent of it, so a test must add each folder that is to
    // count as having files.
    bool hasFilesUnderPath (const juce::String& path) override { return libraryFolders.contains (path); }
    // Looking up an unknown id creates an empty list for it, so a root without drum subfolders
    // needs no preparation.
    juce::StringArray getDrumSubfolderPaths (juce::int64 folderId) override { return drumPaths[folderId]; }
    juce::String getGenerationsFolderPath() override { return generationsFolder; }

    bool areFolderCountsOn() override { return countsOn; }
    // A count of -1 means none is known, which differs from a known count of 0. The lookup by
    // count() first keeps the query from adding a 0 entry to the map.
    int folderCountFor (const juce::String& path) override { return counts.count (path) ? counts[path] : -1; }
    bool isFolderCountPending (const juce::String& path) override { return pendingCounts.contains (path); }
    // Records the request without filling counts or pendingCounts, so a count never arrives unless
    // the test sets it.
    void requestFolderCounts (const juce::StringArray& paths) override { requestedCounts.addArray (paths); }

    void setWatchedFolderIsDrum (juce::int64 id, bool isDrum) override { rootDrum[id] = isDrum; }
    // Adding a path twice keeps one entry, so a single removal is enough to unmark it.
    void addDrumSubfolderPath (juce::int64 id, const juce::String& path) override { drumPaths[id].addIfNotAlreadyThere (path); }
    void removeDrumSubfolderPath (juce::int64 id, const juce::String& path) override { drumPaths[id].removeString (path); }
    void setWatchedFolderOnline (juce::int64 id, bool online) override { onlineCalls.emplace_back (id, online); }
    void reorderWatchedRoots (const std::vector<juce::int64>& ids) override { reorders.push_back (ids); }

    // True through either the plain flag or, when one is set, the query function, for tests that
    // need the answer worked out at call time.
    bool isTreeRebuilding() override { return rebuilding || (rebuildingQuery && rebuildingQuery()); }
    bool areSelectionCallbacksSuppressed() override { return suppressSelection; }
    void folderSelectionChanged (const FolderScope& selection, bool) override { selections.push_back (selection); }
    // Follows the rule that opening nodes during a rebuild is not a user action: such reports are
    // neither stored nor passed on. Otherwise the entry is stored before the callback runs, so the
    // callback already finds it in the list.
    void folderOpennessChanged (const juce::String& path, bool isNowOpen) override
    {
        if (isTreeRebuilding())
            return;
        openness.emplace_back (path, isNowOpen);
        if (onOpenness)
            onOpenness (path, isNowOpen);
    }
    void startNetworkFolderProbe (const juce::String& path, juce::int64) override { networkProbes.add (path); }
    void clearThumbnails() override { ++thumbnailClears; }

    void openFoldersInNewTab (const FolderScope& scope, const juce::String& title) override { tabs.emplace_back (scope, title); }
    void scanFolder (const juce::String& path, juce::int64) override { scans.add (path); }
    void revealFolder (const juce::String& path) override { reveals.add (path); }
    void exportFolder (const juce::String& path) override { exports.add (path); }
    void renameFilesInFolder (const juce::String& path) override { renames.add (path); }
    void removeFolders (const std::vector<juce::int64>& ids) override { removals.push_back (ids); }
    juce::StringArray exports, renames;
    std::vector<std::vector<juce::int64>> removals;
    void relocateFolder (juce::int64 folderId, const juce::String& oldRoot) override
    {
        relocations.emplace_back (folderId, oldRoot);
    }

    juce::StringArray getEnabledGenreNames() override { return genres; }
    void addTransposeMenu (juce::PopupMenu& menu) override
    {
        juce::PopupMenu transpose;
        for (int i = 0; i < FolderTreeNode::numTransposeItems; ++i)
            transpose.addItem (FolderTreeNode::firstTransposeItem + i, "T" + juce::String (i));
        menu.addSubMenu ("Transpose", transpose);
    }
    // One request to change a folder's files, kept whole so that a test can check the path, the
    // shown name and the action together.
    struct FolderAction
    {
        juce::String path, folderName;
        FolderFilesAction action;
    };
    void actOnFolderFiles (const juce::String& path, const juce::String& folderName,
                           const FolderFilesAction& action) override
    {
        folderActions.push_back ({ path, folderName, action });
    }
    void pinFolderToGenre (const juce::String& path, const juce::String& genre) override { genrePins.emplace_back (path, genre); }
    juce::StringArray genres;
    std::vector<FolderAction> folderActions;
    std::vector<std::pair<juce::String, juce::String>> genrePins;

    std::shared_ptr<FolderProbePool> pool = std::make_shared<FolderProbePool>();
    std::shared_ptr<ChildFolderLister> lister;
    FolderOpTiming::Slot timingSlot;
    // On by default, so that nodes show each listed folder; tests of the hiding rule switch it off
    // before the root is opened.
    bool showEmpty = true;
    juce::String generationsFolder;
    int thumbnailClears = 0;
    bool countsOn = false;
    bool rebuilding = false;
    bool suppressSelection = false;
    std::function<bool()> rebuildingQuery;
    std::function<void (const juce::String&, bool)> onOpenness;
    juce::StringArray libraryFolders;
    std::map<juce::String, int> counts;
    juce::StringArray requestedCounts;
    juce::StringArray pendingCounts;
    // Keyed by the watched root's id, not by the subfolder: all drum subfolders of one root share
    // a list.
    std::map<juce::int64, juce::StringArray> drumPaths;
    std::map<juce::int64, bool> rootDrum;
    std::vector<std::pair<juce::int64, bool>> onlineCalls;
    std::vector<std::vector<juce::int64>> reorders;
    std::vector<FolderScope> selections;
    std::vector<std::pair<juce::String, bool>> openness;
    juce::StringArray networkProbes, scans, reveals;
    std::vector<std::pair<FolderScope, juce::String>> tabs;
    std::vector<std::pair<juce::int64, juce::String>> relocations;
};
