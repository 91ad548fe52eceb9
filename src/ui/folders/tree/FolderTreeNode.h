#pragma once

// One node of the sidebar's folder tree: the invisible root, a watched root
// folder or a folder below one.
//
// Children are built lazily: the first expansion asks the probe pool for the
// child listing and shows a "Loading…" placeholder row until the answer
// arrives on the message thread; later expansions re-sync the built children
// with the disk the same way. Whether a subfolder shows an expand arrow comes
// with its parent's listing, which looks into each child once (a job per
// painted row would fill the pool's job cap). A network folder's children
// are not looked into: their arrows always show, and its subfolders
// that look empty are held back until the library holds files under them.
// The message thread never reads the disk here, so a dead mount leaves the
// window answering.
//
// Answers that arrive after the node was deleted, or after a newer listing
// was asked for, are dropped. Message thread only.

#include "ui/folders/probes/RootPresenceCheck.h"
#include "ui/folders/tree/FolderTreeHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class FolderTreeNode : public juce::TreeViewItem
{
public:
    enum class Kind
    {
        invisibleRoot,
        watchedRoot,
        subfolder
    };

    static constexpr int rowHeight = 21;
    static constexpr const char* dragPrefix = "WatchedFolder:";

    FolderTreeNode (Kind kind, juce::String path, FolderTreeHost& host);
    ~FolderTreeNode() override;

    // What the node stands for; the tree refresh fills these for roots.
    const Kind kind;
    const juce::String path;
    juce::int64 folderId = 0;
    juce::String displayName;
    bool isDrum = false;
    bool isOnline = true;
    bool isGenerationsFolder = false;
    bool isOnOtherVolume = false;
    bool isNetworkFolder = false;

    bool isRootKind() const noexcept { return kind != Kind::subfolder; }
    juce::String getFolderName() const;

    // Children.
    bool areChildrenBuilt() const noexcept { return childrenBuilt; }
    bool isListingPending() const noexcept { return listingPending; }
    /** Lists the children on the pool once; a no-op when built or pending. */
    void buildChildren();
    /** Re-lists a built node and brings its children in line; the window is
        told of a selection change when a removed node held the selection. */
    void syncChildren();
    /** Drops the children and the built and probed state (a root went
        offline or came back); rebuilds them when the node is open. */
    void resetChildren();
    /** Runs once the children are built (at once when they are). */
    void whenChildrenBuilt (std::function<void()> callback);
    const juce::StringArray& getDeferredChildPaths() const noexcept { return deferredChildPaths; }

    /** Flips the drum mark through the library and shows it on the subtree. */
    void toggleDrumMark();

    /** Sets each child's drum flag from the parent's flag or the drum paths,
        recursively, repainting the rows that changed. */
    void propagateDrumFlag (bool parentIsDrum, const juce::StringArray& drumPaths);

    // juce::TreeViewItem
    bool mightContainSubItems() override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override { return rowHeight; }
    void paintItem (juce::Graphics&, int width, int height) override;
    /** The file count at the row's right: the number, "..." while it is
        being counted, else nothing (also with counts off). */
    juce::String getCountText() const;
    /** Whether a point in the tree's coordinates lies on this row's
        "Missing" chip as last painted. */
    bool isOverMissingChip (juce::Point<int> treePosition) const;
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::String getTooltip() override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

    // The context menu's item ids beyond the fixed ones: "Set Genre" offers
    // the genres from firstGenreItem, "Pin folder to Genre" from
    // firstPinGenreItem, each at most maxOfferedGenres of them (the ids
    // after them are other items'); the Transpose submenu's six items start
    // at firstTransposeItem.
    enum MenuItem
    {
        clearGenreItem = 199,
        firstGenreItem = 200,
        setTypeItem = 300,
        renameFilesItem = 301,
        exportFolderItem = 302,
        firstPinGenreItem = 400,
        firstTransposeItem = 100000,
        numTransposeItems = 6,
        maxOfferedGenres = 100
    };

    /** Runs the context menu's action for an item id; offeredGenres are the
        genres the menu showed (the one-argument form takes today's). */
    void handleMenuResult (int itemId, const juce::StringArray& offeredGenres);
    void handleMenuResult (int itemId);
    /** The menu with these genres in its "Set Genre" and "Pin folder to
        Genre" submenus (the no-argument form asks the host for them). */
    juce::PopupMenu buildContextMenu (const juce::StringArray& genres) const;
    juce::PopupMenu buildContextMenu() const;
    /** The watched roots a "Remove" of this root's menu removes. */
    std::vector<juce::int64> rootIdsToRemove() const;
    /** The "Missing" chip of an offline watched root in a row of this size;
        empty for every other node. */
    juce::Rectangle<int> getMissingChipBounds (int width, int height) const;

private:
    struct Listing;

    void requestListing (bool isSync);
    void applyListing (const Listing&, bool isSync);
    void addChildNode (const juce::String& childPath, const juce::StringArray& drumPaths, int index,
                       juce::StringArray& pathsNeedingCounts);
    void applyChildArrows (const Listing&);
    void removePlaceholder();
    void finishBuild();
    void paintFolderIcon (juce::Graphics&, juce::Rectangle<int> area, bool isRowSelected) const;

    FolderTreeHost& host;
    // Made by the first listing asked for: the answers on the probe pool
    // hold it weakly, to drop themselves once the node is gone. Most nodes
    // of a large tree never ask.
    std::shared_ptr<bool> alive;
    bool childrenBuilt = false;
    bool listingPending = false;
    juce::int64 listingToken = 0;
    bool subfoldersProbed = false;
    bool hasSubfolders = false;
    juce::StringArray deferredChildPaths;
    std::vector<std::function<void()>> builtCallbacks;

    JUCE_DECLARE_NON_COPYABLE (FolderTreeNode)
};

//==============================================================================
// Free functions over the tree.

/** The node itself or the first node below it, depth first, whose path equals
    the text exactly; only nodes that are built. */
FolderTreeNode* findFolderNodeByPath (juce::TreeViewItem* start, const juce::String& path);

/** The node or any node below it is selected. */
bool hasSelectionInSubtree (const juce::TreeViewItem& node);

/** The selected watched roots (ids) and subfolders (paths), in tree order. */
FolderScope selectedFolderScope (juce::TreeViewItem& root);

/** Opens every node whose path is in openPaths, then its children once they
    are built, recursively; others stay closed and are not descended into. */
void restoreExpandedNodes (FolderTreeNode& node, const juce::StringArray& openPaths,
                           const std::function<void (std::function<void()>)>& whileRebuilding);

/** A presence check's answer: each root whose online flag differs (matched
    by id and exact path, skipping paths with a network probe in flight) is
    switched, told to the library, its children dropped and rebuilt when open,
    and logged as "Watched root missing: <path>" or "Watched root back: <path>".
    Returns the number of roots that changed. */
int applyRootPresence (juce::TreeViewItem& invisibleRoot, const std::vector<PresenceEntry>& entries,
                       FolderTreeHost& host, const std::function<bool (const juce::String&)>& hasNetworkProbeInFlight = {});

/** A network probe's answer for the node at path; returns true when an
    unreachable root should get one reconnect check. */
bool applyNetworkProbeResult (juce::TreeViewItem& invisibleRoot, const juce::String& path, juce::int64 folderId,
                              bool online, bool isReconnectCheck, FolderTreeHost& host);
