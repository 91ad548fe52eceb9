#pragma once

// What a folder tree node asks of the window that holds it: the processor's
// watched-folder and drum-mark calls, the file counts, the shared probe pool
// and disk reader, and the window's reactions to selection, expansion and the
// context menu. The browser window implements it; tests use a small fake.
// Message thread only.

#include "foundation/userdata/FolderScope.h"
#include "ui/folders/ops/FolderFilesAction.h"
#include "ui/folders/probes/ChildFolderLister.h"
#include "ui/folders/probes/FolderProbePool.h"
#include "ui/folders/tree/FolderOpTiming.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class FolderTreeNode;

class FolderTreeHost
{
public:
    virtual ~FolderTreeHost() = default;

    // Disk work.
    virtual FolderProbePool& getProbePool() = 0;
    virtual std::shared_ptr<ChildFolderLister> getFolderLister() = 0;

    /** The window's slot for timing folder-tree operations. */
    virtual FolderOpTiming::Slot& getFolderOpTimingSlot() = 0;

    // Library facts.
    virtual bool showEmptyFolders() = 0;
    virtual bool hasFilesUnderPath (const juce::String& path) = 0;
    virtual juce::StringArray getDrumSubfolderPaths (juce::int64 folderId) = 0;
    virtual juce::String getGenerationsFolderPath() = 0;

    // File counts: -1 while unknown; the window repaints the tree when
    // requested counts arrive.
    virtual bool areFolderCountsOn() = 0;
    virtual int folderCountFor (const juce::String& path) = 0;
    /** True while a count of the path was asked for and has not come back. */
    virtual bool isFolderCountPending (const juce::String& path) = 0;
    virtual void requestFolderCounts (const juce::StringArray& paths) = 0;

    // Library changes.
    virtual void setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum) = 0;
    virtual void addDrumSubfolderPath (juce::int64 folderId, const juce::String& path) = 0;
    virtual void removeDrumSubfolderPath (juce::int64 folderId, const juce::String& path) = 0;
    virtual void setWatchedFolderOnline (juce::int64 folderId, bool online) = 0;
    /** Stores the new order of the roots and rebuilds the tree. */
    virtual void reorderWatchedRoots (const std::vector<juce::int64>& folderIds) = 0;

    // The window's reactions.
    virtual bool isTreeRebuilding() = 0;
    virtual bool areSelectionCallbacksSuppressed() = 0;
    /** The selected roots and subfolders; keepCollections when Ctrl/Cmd was held. */
    virtual void folderSelectionChanged (const FolderScope& selection, bool keepCollections) = 0;
    /** After a node opened (its listing may still be pending) or closed. */
    virtual void folderOpennessChanged (const juce::String& path, bool isNowOpen) = 0;
    /** A node's listing arrived and added children to it (its first build or
        a re-sync that found new folders). */
    virtual void folderChildrenAdded (FolderTreeNode&) {}
    virtual void startNetworkFolderProbe (const juce::String& path, juce::int64 folderId) = 0;
    /** A root came back online: drop the cached note thumbnails so that its
        files' thumbnails load again. */
    virtual void clearThumbnails() = 0;

    // Context-menu actions.
    virtual void openFoldersInNewTab (const FolderScope& scope, const juce::String& title) = 0;
    virtual void scanFolder (const juce::String& path, juce::int64 folderId) = 0;
    virtual void revealFolder (const juce::String& path) = 0;
    /** Opens the batch rename of the library files under the folder. */
    virtual void renameFilesInFolder (const juce::String&) {}
    /** Opens the export of the folder with the window's transforms. */
    virtual void exportFolder (const juce::String&) {}
    /** Asks, then removes the watched folders with these ids. */
    virtual void removeFolders (const std::vector<juce::int64>&) {}
    /** Asks where a watched root went ("Change Location..." or a click on
        its "Missing" chip). */
    virtual void relocateFolder (juce::int64 /*folderId*/, const juce::String& /*oldRoot*/) {}
    /** "Pin to top": the node's folder becomes a chip of the pinned bar. */
    virtual void pinFolder (const FolderTreeNode&) {}

    // The menu's actions on the folder's files and genres.
    /** The enabled genres in the genre manager's order: the items of "Set
        Genre" and "Pin folder to Genre". */
    virtual juce::StringArray getEnabledGenreNames() { return {}; }
    /** Adds the "Transpose" submenu, whose items have the ids
        FolderTreeNode::firstTransposeItem and the five after it. */
    virtual void addTransposeMenu (juce::PopupMenu&) {}
    /** Set Type, a genre or a transposition for every library file under
        the folder (its subfolders included). */
    virtual void actOnFolderFiles (const juce::String& /*path*/, const juce::String& /*folderName*/,
                                   const FolderFilesAction&) {}
    /** "Pin folder to Genre": asks whether to reclassify now or later, then
        pins the folder to the genre. */
    virtual void pinFolderToGenre (const juce::String& /*path*/, const juce::String& /*genre*/) {}
};
