#pragma once

// BrowseSidebar: the window's left column. It owns the sidebar's frame (the
// Folders and Collections headers with their "+" and "-", the drag bars of
// the sections, of the sidebar and of the inspector, the library count, the
// collapse toggle, the sliding selection highlights and the folder drop
// overlay), its widths and collapse as the settings keep them, and the folder
// tree with its probes and its hold on the shared probe pool. It adds watched
// folders (the "+" chooser, folders dropped on the window) through the
// processor's library, offers to rename the generically named files they
// bring in once their scans end (ImportRenameOffer), and makes the tree's
// selection the file list's folder scope. The collections section hands it the list and the collapsed rail to
// place; the counts, the pins and the folder operations answer the tree's
// nodes. Message thread only, except the probe pool's jobs (the roots'
// presence, the drop's directory tests), which post back.

#include "ui/browser/editor/WindowContext.h"
#include "foundation/userdata/FolderScope.h"
#include "ui/browser/controls/SidebarToggleButton.h"
#include "ui/browser/sidebar/CountUpLabel.h"
#include "ui/browser/sidebar/DragBar.h"
#include "ui/browser/sidebar/LeftScrollWatcher.h"
#include "ui/browser/sidebar/SectionHeader.h"
#include "ui/browser/sidebar/SlidingSelectionHighlight.h"
#include "ui/browser/sidebar/folders/ImportRenameOffer.h"
#include "ui/folders/drop/FolderDropOverlay.h"
#include "ui/folders/tree/FolderOpTiming.h"
#include "ui/settings/frame/Sidebar.h"

class CorvaneFolderTree;
class FolderTreeSync;
struct TabState;

#include <juce_gui_basics/juce_gui_basics.h>

class BrowseSidebar
{
public:
    using SectionHeader = ::SectionHeader;
    using VResizer = ::VResizer;
    using SectionResizer = ::SectionResizer;
    using CountUpLabel = ::CountUpLabel;
    using SlidingSelectionHighlight = ::SlidingSelectionHighlight;
    using LeftScrollWatcher = ::LeftScrollWatcher;

private:
    class FolderTreeLink;
    struct FolderTreeLinkDeleter
    {
        void operator() (FolderTreeLink*) const;
    };

public:
    explicit BrowseSidebar (WindowContext& context);
    ~BrowseSidebar();

    // Building and placing the frame.
    /** The sidebar's width, sections and collapse as the settings hold them. */
    void readLayoutSettings();
    void buildSidebarShell();
    void buildCollapseToggle();
    void layoutSidebar (int leftCol, int headerH, int restH);
    /** The collapsed sidebar's toggle lines up with the inspector chevron at
        chevronY, and the rail's content starts 6 px below it. */
    void alignCollapsedToggle (int chevronY, int headerHeight);
    void startCollapsePulse();
    void syncCollapseToggle();

    // Collapsing and resizing. The sidebar's and the inspector's drag bars
    // and section headers raise these; every drag distance is in physical
    // pixels.
    void setLeftCollapsed (bool collapsed);
    void toggleSectionCollapsed (bool collectionsSection);
    void beginSectionDrag();
    void dragSection (int delta);
    void endSectionDrag();
    void beginSidebarDrag();
    void dragSidebar (int delta);
    void endSidebarDrag();

    // Adding watched folders.
    /** The folder section's "+": one folder chooser at a time, starting in
        the user's music folder. */
    void chooseFolderToAdd();
    void addFolderChooserDone (const juce::Array<juce::File>& results);
    /** Adds one watched folder and says how that went in the status line. */
    void addFolder (const juce::File& folder);
    /** Adds folders dropped on the window; a refusal by a busy or closed
        library stops the batch. */
    void onFoldersAdded (const juce::StringArray& paths);
    /** The "+"/"-" buttons' enabled states and the "-" tooltip. */
    void updateFolderButtons();
    /** The watched roots' paths in the processor's order. */
    juce::StringArray getWatchedRootPaths();

    // Folders dragged onto the window: it hands its file-drag calls on here.
    bool isInterestedInFileDrag (const juce::StringArray& files);
    void fileDragEnter (const juce::StringArray& files, int x, int y);
    void fileDragMove (const juce::StringArray& files, int x, int y);
    void fileDragExit (const juce::StringArray& files);
    void filesDropped (const juce::StringArray& files, int x, int y);
    /** The drop's answer: the dropped paths that are directories. */
    void addDroppedFolders (const juce::StringArray& directories);

    // The folder tree (BrowseSidebarFolderTree.cpp).
    void buildFolderTree();
    /** Stops the probes and the tree's jobs, then lets go of the probe pool. */
    void destroyFolderTree();
    /** Rebuilds the folder tree from the watched folders (force) or refreshes
        it in place. */
    void refreshFolders (bool force);
    /** Tests whether every watched root still exists (on the probe pool). */
    void checkWatchedRootPresence();
    /** A finished scan: the open folders of that root are counted again. */
    void recountFolderSubtree (juce::int64 folderId);
    /** The library changed: the folders on show inside the roots are
        counted again. */
    void recountShownFolders();
    void repaintFolderTreeCounts();
    /** Where folder operations register their timing (a spare one while
        the tree does not exist). */
    FolderOpTiming::Slot& folderOpTimingSlot();

    // The folder selection: the tree's selection is the list's folder scope.
    /** A folder selection in the tree; changes made before the first of
        their messages is handled are applied once, the latest winning. */
    void postFolderSelectionChanged (const FolderScope& selection, bool keepCollections);
    void applyPostedFolderSelection (int generation);
    /** Makes the selection the scope of the list, saves it and refreshes. */
    void applyFolderSelection (const FolderScope& selection, bool keepCollections);
    /** A plain collection choice ends the folder selection in the tree too. */
    void clearFolderTreeSelection();
    /** The tree's selection follows the file list's folder scope (a tab switch). */
    void reselectFolderTree();
    /** Selects the folder's node in the tree with no selection callback,
        opening its parents; false when the tree has no node for it yet. */
    bool revealFolderInTree (const juce::String& path);
    /** Selects the watched roots with these ids in the tree (no selection
        callback) and opens them. */
    void selectAndOpenFolderRoots (const std::vector<juce::int64>& ids);
    void hideSelectionHighlights();

    // Drags of the file list's rows over the tree.
    /** The tree's drop callbacks: files to importDroppedFiles, the watched
        roots, pointer activity and the file list's payload. */
    void wireFolderTreeDrops (CorvaneFolderTree& tree);
    /** A file-list payload let go over a tree folder: its MIDI files with
        their library ids go to the tree's drop callback. */
    void dropMidiPayloadOnFolder (const juce::DragAndDropTarget::SourceDetails& details, const juce::String& folder);
    /** A drag of MIDI files started in the window: the tree follows it. */
    void armFolderTreeForDrag (const juce::DragAndDropTarget::SourceDetails& details);
    void disarmFolderTreeDrag();

    // Layout state changed by the collapse toggles and the drag bars.
    bool isLeftCollapsed() const noexcept { return leftCollapsed; }
    bool areCollectionsCollapsed() const noexcept { return collectionsCollapsed; }
    bool areFoldersCollapsed() const noexcept { return foldersCollapsed; }
    int getLeftPanelWidth() const noexcept { return leftPanelWidth; }
    int getCollectionsSplitPermille() const noexcept { return collectionsSplitPermille; }
    /** Where the collapsed rail's content starts below its top edge. */
    int getLeftRailTopInset() const noexcept { return leftRailTopInset; }

    /** Set by every refresh of the folders: the library watches none. */
    bool hasNoWatchedFolders() const noexcept { return noWatchedFolders; }
    bool isFolderChooserOpen() const noexcept { return activeFolderChooser != nullptr; }
    /** Watched folders added by "+" or a window drop whose scan has not ended, by id. */
    const std::map<juce::int64, juce::String>& getPendingImportFolders() const noexcept { return importRenameOffer.getPendingFolders(); }
    /** The offer to rename the generic names the added folders brought in. */
    ImportRenameOffer& getImportRenameOffer() noexcept { return importRenameOffer; }
    /** The tree of watched roots and their subfolders; null before it is built. */
    juce::TreeView* getFolderTree() const noexcept;
    class FolderTreeSync* getFolderTreeSync() const noexcept;
    /** The folder tree as a drop target; null before it is built. */
    CorvaneFolderTree* getFolderDropTree() const noexcept;

    SidebarToggleButton& getCollapseButton() noexcept { return leftCollapseButton; }
    SectionHeader& getFoldersHeader() noexcept { return foldersHeader; }
    SectionHeader& getCollectionsHeader() noexcept { return collectionsHeader; }
    SectionResizer& getSectionResizer() noexcept { return sectionResizer; }
    VResizer& getLeftResizer() noexcept { return leftResizer; }
    VResizer& getInspectorResizer() noexcept { return inspectorResizer; }
    CountUpLabel& getLibraryCountLabel() noexcept { return libraryCountLabel; }
    juce::TextButton& getAddFolderButton() noexcept { return addFolderButton; }
    juce::TextButton& getRemoveFolderButton() noexcept { return removeFolderButton; }
    juce::TextButton& getNewSmartCollectionButton() noexcept { return newSmartCollectionButton; }
    juce::TextButton& getDeleteSmartCollectionButton() noexcept { return deleteSmartCollectionButton; }
    FolderDropOverlay& getFolderDropOverlay() noexcept { return folderDropOverlay; }
    SlidingSelectionHighlight& getCollectionsHighlight() noexcept { return collectionsHighlight; }
    SlidingSelectionHighlight& getFolderTreeHighlight() noexcept { return folderTreeHighlight; }

    // Shared with the other parts. The collections section sets the list and
    // the collapsed rail it builds (the layout places them) and has its list
    // watched for scrolls, which hide the highlights; the folder operations
    // open their choosers in activeFolderChooser, so that the sidebar's "+"
    // and theirs are never open together. The rest is the sidebar's own
    // state: the tree's refresh sets noWatchedFolders, the layout and the
    // drag bars the widths and collapse.
    /** What the layout places in the column: the folder tree (set when it is
        built), the collections list and the collapsed rail (set by the
        collections section); one still null is left out. */
    juce::Component* folderTreeView = nullptr;
    juce::Component* collectionsListView = nullptr;
    juce::Component* leftRailView = nullptr;
    LeftScrollWatcher leftScrollWatcher;
    std::unique_ptr<juce::FileChooser> activeFolderChooser;
    int leftRailTopInset = 6;
    bool noWatchedFolders = false;
    SidebarToggleButton leftCollapseButton { "Left collapse", 0 };
    int leftPanelWidth = 184;
    int collectionsSplitPermille = 400;
    bool leftCollapsed = false, collectionsCollapsed = false, foldersCollapsed = false;

private:
    WindowContext& ctx;

    /** Opens one tab on the added folders, closing the previous add's tab
        when the user left it untouched. */
    void openAddedFolders (const std::vector<juce::int64>& ids);
    bool isUntouchedAutoFolderTab (const TabState& tab) const;
    /** The processor's addWatchedFolder, or the seam's: status and id. */
    std::pair<int, juce::int64> addWatchedFolderToLibrary (const juce::File& folder);
    /** Tests which dropped paths are directories, on the probe pool, then
        adds those (addDroppedFolders) on the message thread. */
    void testDroppedFolders (const juce::StringArray& candidates);

    // The frame.
    SectionHeader collectionsHeader, foldersHeader;
    SectionResizer sectionResizer;
    VResizer leftResizer, inspectorResizer;
    CountUpLabel libraryCountLabel;
    SlidingSelectionHighlight collectionsHighlight, folderTreeHighlight;
    juce::TextButton addFolderButton { "+" }, removeFolderButton { "-" };
    juce::TextButton newSmartCollectionButton { "+" }, deleteSmartCollectionButton { "-" };
    FolderDropOverlay folderDropOverlay;

    // Added folders: the rename offer waiting for their scans, the tab the
    // last add opened and what it showed then.
    ImportRenameOffer importRenameOffer { ctx };
    std::weak_ptr<TabState> lastAutoFolderTab;
    FolderScope lastAutoFolderScope;

    // The tree's selection waiting for its posted step (the latest wins).
    FolderScope pendingFolderSelection;
    int folderSelectionGeneration = 0;
    bool keepCollectionsOnSelection = false;

    std::unique_ptr<FolderTreeLink, FolderTreeLinkDeleter> folderTree;
    // Where the current drag started.
    int splitDragStart = 400, leftDragStartWidth = 184, leftDragStartInspectorWidth = 400;

    JUCE_DECLARE_NON_COPYABLE (BrowseSidebar)
};
