#pragma once

// FileListArea: the browser column's file list and its result tabs. It owns
// the tabs (each a TabState with its table model and query engine; while a
// tab shows, its pair and its live state - scope, sort, special list,
// selection - are held here), the query pools and the processor's query
// host every engine shares, the loop regions, the List/Galaxy switch, the
// tab strip, the banner above the list and the loading label, and it lays
// out the browser column. A refresh builds the query from the scope, the
// search bar's text and the filter bar's filters and hands it to the tab's
// engine; results come back to the tab that asked, shown or parked. A chosen
// file goes to the inspector and the tools and may start an audition (the
// audition part). The table itself is the file table host's. Message thread
// only, except the engines' passes and pages on the shared pools, which post
// back and find their tab again first.

#include "ui/browser/listarea/WelcomeMessage.h"
#include "ui/browser/editor/WindowContext.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseQuery.h"
#include "ui/browser/listarea/ProcessorQueryHost.h"
#include "ui/browser/listarea/SimilarListRanking.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/inspector/strips/BrowseTabStrip.h"
#include "ui/inspector/strips/CenterTabStrip.h"
#include "ui/inspector/strips/StatusBanner.h"

class FileListQueryEngine;
class FileListQueryHost;
class FileListQueryPools;
class FileTableModel;
class LoopRegionStore;
class ProcessorQueryHost;
struct TabState;

#include <juce_gui_basics/juce_gui_basics.h>

class FileListArea
{
public:
    explicit FileListArea (WindowContext& context);
    ~FileListArea();

    // Building and shutdown.
    /** The query threads, page connection and id lists every result tab
        shares, and the processor as the engines see it. */
    void createQueryPools();
    void buildLoadingLabel();
    /** The welcome over the empty table: shown while the list view is in
        front, the library watches no folder, no scan runs, the library is
        open, nothing loads and no overlay or MIDI learn covers the window;
        hidden otherwise. */
    void updateEmptyState();
    /** Restores the saved tabs (or one default tab), builds each tab's model
        and engine and takes the active tab's pair. */
    void buildResultTabs();
    /** Shutdown: no tab takes a result from here on; their passes and pages stop. */
    void interruptTabEngines();
    /** Shutdown: the engines go before the pools they registered with. */
    void shutDownQueryPools();
    /** Places the search row, the result tabs, the banner and the chips, the
        table (or the Galaxy map) and what lies over them in the browser
        column below the inspector. */
    void layoutListArea (juce::Rectangle<int> area);

    // The active tab's list.
    /** Re-runs the active tab's list: the engine's pass, or the rows of a special list. */
    void refreshFiles();
    BrowseQuery buildActiveQuery();
    void applyProvisionalPage (TabState& tab, int generation, juce::int64 lowerBound,
                               std::vector<CorvaneDatabase::BrowseRow> rows);
    void applyQueryPassResult (TabState& tab, int generation, juce::int64 total, juce::int64 revealId,
                               juce::int64 revealRow, juce::int64 selectedId, juce::int64 selectedRow,
                               double passStartMs, std::vector<CorvaneDatabase::BrowseRow> rows);
    /** The running pass found the library busy: the old rows stay. */
    void showLibraryBusy (TabState& tab, bool willRetry);
    /** A result of a pass arrived: the kept rows go (and leave the model). */
    void dropRowsBeforeRefresh (TabState& tab, FileTableModel& model);
    /** True while any tab's list is being read. */
    bool isAnyTabReading() const;
    /** After the library file was swapped: engines whose pass or pages the
        barrier stopped load again. */
    void resumeQueryEngines();
    // What the library's notifications ask of the lists.
    void removeCachedQueryResults (const std::function<bool (const juce::String&)>& predicate);
    void bumpRecentGeneration() { ++recentGeneration; }
    bool isRecentSelected() const;

    // Selection.
    void resolvePendingSelection();
    void trimSelectionToRowCount();
    void selectRow (int row);
    /** Selects one row of the list and scrolls it into view; false for an empty list. */
    bool selectListRow (int row);
    void onFileSelected (juce::int64 fileId);
    /** Hands the selected file to the inspector and the tools, gives the
        audition its tempo, and, once per selected file, tests that it is on
        disk and finds what the status line says of it. */
    void updateSelectedFileInfo();
    /** "Not analysed yet", "Folder is not reachable", a metre other than
        4/4 or more notes than a cell plays; empty when none applies. */
    const juce::String& getSelectedFileNotice() const noexcept { return selectedFileNotice; }
    void updateStatusBanner();
    void restoreLastBrowseFileId();

    // The fixed lists a tab can show instead of its query: a find-similar
    // list around a source file and a random set around a reference file.
    /** Ranks the files similar to the source on the ranking's thread; the
        active tab keeps its list (with "Finding similar files...") until the
        ranking lands, then shows it, or parks it in the tab when another
        one is shown by then. A newer request, another list in that tab and
        closing it cancel the ranking. */
    void createFindSimilarList (juce::int64 sourceId, int mode);
    /** The window's find-similar ranking (one at a time), for the swap
        barrier and tests. */
    SimilarListRanking& getSimilarRanking() noexcept { return *similarRanking; }
    /** A find-similar list is being ranked for this tab. */
    bool isRankingSimilarFor (const TabState& tab) const;
    void createRandomSetList (juce::int64 referenceId);
    /** The banner's Re-roll: a new set around the shown set's reference. */
    void rerollRandomSet();
    /** The banner's Clear: the tab's query result comes back. */
    void clearSpecialListAndRefresh();
    void showFixedRowList();
    void updateSimilarityColumn();
    /** Leaves the special list; the caller refreshes. */
    void clearSpecialList();
    void askSendRandomSetToMidiStack();
    void sendRandomSetToMidiStack (bool fillEmptyOnly);

    // Result tabs. Each tab keeps its own scope, search, sort, filters,
    // special list, selection, scroll row, table model and query engine; the
    // active tab's live here, in the search bar and in the filter bar.
    int openCollectionInNewTab (const ActiveCollection& collection);
    int openFoldersInNewTab (const FolderScope& scope, const juce::String& caption);
    int addTab (std::shared_ptr<TabState> tab);
    void switchToTab (int index);
    void closeTab (int index);
    void reorderTab (int from, int to);
    void saveTabs();
    void storeEditorStateInTab (TabState& tab);
    void restoreTabStateToEditor (TabState& tab);
    void applyActiveTabToUi();
    void updateActiveTabCaption();
    /** Builds a tab's table model and query engine and wires both to this
        part and the file table; the callbacks find the tab by weak reference. */
    void createResultTab (const std::shared_ptr<TabState>& tab);
    /** The table's header, the similarity scores and the loop regions every
        table model paints with. */
    void bindTableModel (FileTableModel& model);
    bool isActiveTab (const TabState& tab) const noexcept;

    // Scope and captions.
    void applyCollectionScopeToQuery (BrowseQuery& query);
    void buildScopedQuery (const juce::String& text, BrowseQuery& query);
    juce::String collectionDisplayName (const ActiveCollection& collection);
    juce::String describeScope (const std::vector<ActiveCollection>& collections, const FolderScope& scope,
                                bool compact = false);
    /** The caption a tab shows for its scope or special list ("All Files"
        when that is empty): one form whether the tab was restored or shown. */
    juce::String tabCaption (const std::vector<ActiveCollection>& collections, const FolderScope& scope,
                             bool specialList, bool randomSet, const juce::String& sourceName);
    const ActiveCollection& primaryActiveCollection() const;
    void publishActiveFlexibleCollection();

    int getSortColumnId() const noexcept { return sortColumnId; }
    bool isSortForwards() const noexcept { return sortForwards; }
    int getRecentGeneration() const noexcept { return recentGeneration; }
    /** What every result tab's query engine shares, and the processor as
        the engines see it. */
    FileListQueryPools& getQueryPools() noexcept { return *queryPools; }
    FileListQueryHost& getQueryHost() noexcept;
    int getNumTabs() const noexcept { return (int) tabs.size(); }
    int getActiveTabIndex() const noexcept { return activeTab; }
    /** Null for an index out of range. */
    TabState* getTab (int index) const noexcept;
    FileTableModel* getActiveModel() const noexcept { return fileTableModel.get(); }
    FileListQueryEngine* getActiveEngine() const noexcept { return fileListEngine.get(); }
    LoopRegionStore& getLoopRegions() noexcept { return *loopRegions; }
    // The live state of the active tab, for the tab strip, the banner and tests.
    const std::vector<ActiveCollection>& getActiveCollections() const noexcept { return activeCollections; }
    const FolderScope& getFolderScope() const noexcept { return folderScope; }
    bool isSimilarityActive() const noexcept { return similarityActive; }
    juce::int64 getSelectedFileId() const noexcept { return selectedFileId; }
    juce::int64 getPendingRevealId() const noexcept { return pendingRevealId; }
    juce::Label& getLoadingLabel() noexcept { return loadingLabel; }
    WelcomeMessage& getWelcomeMessage() noexcept { return welcomeMessage; }
    StatusBanner& getStatusBanner() noexcept { return statusBanner; }
    BrowseTabStrip& getBrowseTabStrip() noexcept { return browseTabStrip; }
    CenterTabStrip& getCenterTabStrip() noexcept { return centerTabStrip; }

    // The state other parts set directly. The sidebar (the collections and
    // their editing, the folder tree and its operations), the search bar and
    // the Galaxy host set the scope and clear or move the selection before
    // they refresh; the prompts clear it; the pins, the audition, the
    // inspector and the tools read them. The file table host takes the
    // header's sort and the model's pending row, reads the restoring flag and
    // walks the tabs, as the sidebar does to find one; the Galaxy host sets
    // the file to reveal; the audition, the stack, the tools and the drags
    // out test for the loop regions; the window raises firstPassStarted. The
    // model, the engine and the pools only this part touches.
    /** Set when the constructor starts the first pass: list refreshes asked
        for before it would only be overtaken by that pass. */
    bool firstPassStarted = false;
    // Result tabs: the live state of the active tab. Inactive tabs keep the
    // same values in their TabState; a switch copies them back and forth.
    std::vector<ActiveCollection> activeCollections;   // the first is the primary one
    FolderScope folderScope;
    int sortColumnId = 2;
    bool sortForwards = true;
    bool similarityIsRandomSet = false;
    // Selection: 0 and -1 mean none.
    juce::int64 selectedFileId = 0;
    bool selectedByPlay = false;
    // The selected file the disk and the library were last asked about, and
    // their answers.
    juce::int64 selectionFactsId = 0;
    bool selectedFileMissing = false;
    juce::String selectedFileNotice;
    juce::int64 pendingRevealId = 0;
    int pendingSelectionRow = -1;
    // Every tab in strip order and the index of the active one.
    std::vector<std::shared_ptr<TabState>> tabs;
    // The active tab's model and engine (parked in its TabState while inactive).
    std::unique_ptr<FileTableModel> fileTableModel;
    std::unique_ptr<FileListQueryEngine> fileListEngine;
    std::unique_ptr<LoopRegionStore> loopRegions;
    // Set while a selection is put back (a tab switch, a refreshed list):
    // the table's selection callbacks then do nothing, as no user chose
    // anything.
    bool restoringSelection = false;
    // Set while a drag adds its row to the selection: the table shows the
    // row selected, but the selected file stays the one shown (the tools
    // and the inspector work on it) and no audition starts (the drag stops
    // what plays, and nobody asked to hear the row).
    bool selectingForDrag = false;
    // The query threads, page connection and id lists every engine shares,
    // and the processor as the engines see it.
    std::unique_ptr<FileListQueryPools> queryPools;
    std::unique_ptr<ProcessorQueryHost> queryHost;

private:
    WindowContext& ctx;

    /** Keeps the tab's rows aside at the first of a run of refreshes. */
    void keepRowsBeforeRefresh (TabState& tab, FileTableModel& model);
    /** The banner at its ideal width (at most 45 % of the row) and the
        chips in the rest of the row they share. */
    void placeSharedBannerRow();
    void selectRestoredRow (int row);
    void loadSpecialListRows();
    void showSpecialListAround (juce::int64 fileId);
    /** A ranking's list into its tab: shown when the tab is active, else
        kept in its record for when it is shown again. */
    void showFindSimilarList (TabState& tab, juce::int64 sourceId, const juce::String& sourceName,
                              const std::vector<CorvaneDatabase::SimilarFileRecord>& similar);
    void parkFindSimilarList (TabState& tab, std::vector<juce::int64> ids, std::unordered_map<juce::int64, float> scores,
                              juce::int64 sourceId, const juce::String& sourceName);
    /** Cancels the ranking when it is for this tab. */
    void cancelSimilarRankingFor (const TabState& tab);
    void showSimilarRankingProgress();
    void repaintTabStrip();
    void wireCentreStrips();

    // The find-similar ranking in flight and the tab it is for.
    std::unique_ptr<SimilarListRanking> similarRanking;
    std::weak_ptr<TabState> similarRankingTab;
    // The special list (find similar or a random set) shown instead of a query.
    bool similarityActive = false;
    bool similarityPreserveOrder = false;
    std::vector<juce::int64> similarityResultIds;
    std::unordered_map<juce::int64, float> similarityScores;
    juce::String similaritySourceName;
    int randomSetDrums = 0, randomSetBass = 0, randomSetChords = 0, randomSetMelodies = 0;
    juce::String randomSetKey;
    // The file chosen when the window last closed is selected again once,
    // when the first list that can hold it arrives.
    bool lastFileRestoreDone = false;
    int activeTab = 0;
    // The List/Galaxy switch, the strip of result tabs and the banner above the list.
    CenterTabStrip centerTabStrip;
    BrowseTabStrip browseTabStrip;
    StatusBanner statusBanner;
    juce::Rectangle<int> sharedBannerRow;   // the banner's row while the chips share it, else empty
    // Views the notification callbacks keep fresh.
    int recentGeneration = 0;
    juce::Label loadingLabel;
    WelcomeMessage welcomeMessage;

    JUCE_DECLARE_NON_COPYABLE (FileListArea)
};
