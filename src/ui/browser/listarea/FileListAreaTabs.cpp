// FileListArea: the result tabs - creating a tab's table model and query
// engine, adding, switching, closing, reordering and saving tabs, moving the
// active tab's state in and out of its record, the tab strip and the
// List/Galaxy switch, and restoring the tabs when the window opens.

#include "ui/browser/listarea/FileListArea.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/tabs/ResultTabs.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"

// Each tab is a TabState record that owns a table model, a query engine and a copy of its list
// state. While a tab shows, its model and engine are moved into fileTableModel and fileListEngine,
// its state lives in the area's members and the filter and search parts, and the record holds null
// pointers and older values. switchToTab swaps the two sides: store, park, take, restore, show,
// then decide whether a query is needed. Engine results come back through callbacks that look the
// tab up again. buildResultTabs must run first, since the other methods expect a model and an
// engine for each tab.
void FileListArea::buildResultTabs()
{
    wireCentreStrips();
    // Must exist before the first createResultTab: bindTableModel copies this raw pointer into
    // each model.
    loopRegions = std::make_unique<LoopRegionStore> (getLoopRegionsFile (ctx.settings.getSettingsFile().getParentDirectory()));

    // The filters in force when the window last closed; a tab saved with its
    // own filters keeps those.
    const auto globalFilters = BrowseColumnFilters::fromVar (BrowseSettings::getBrowseColumnFilters (ctx.settings));
    // Stands until restoreTabStateToEditor, at the end of this method, puts the active tab's own
    // filters in its place.
    ctx.filters().columnFilters = globalFilters;

    const auto saved = BrowseSettings::loadBrowseTabs (ctx.settings);
    if (saved.empty())
    {
        auto tab = TabState::create();
        tab->columnFilters = globalFilters;
        tabs.push_back (std::move (tab));
    }
    else
    {
        // Read once for all saved tabs, so that a folder id is looked up in this list and not in
        // the library. The folder check below refers to this local, so it must not be kept past
        // this method.
        const auto watched = ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
        auto& library = ctx.processor.library();
        for (const auto& record : saved)
        {
            auto tab = TabState::create();
            ResultTabs::restoreSavedTab (
                record, *tab, globalFilters,
                [&library] (const ActiveCollection& c) {
                    // Answers whether a saved collection can still be used. Fixed kinds always
                    // can, a key or a genre needs its text, and a flexible collection must still
                    // be found in the library.
                    switch (c.kind)
                    {
                        case ActiveCollection::favorites:
                        case ActiveCollection::recent:
                        case ActiveCollection::unrated: return true;
                        case ActiveCollection::keyRoot:
                        case ActiveCollection::genre: return c.param.isNotEmpty();
                        // Three buckets, 0 to 2: a saved -1 or 3 is refused.
                        case ActiveCollection::tempoBucket: return c.tempoIdx >= 0 && c.tempoIdx <= 2;
                        case ActiveCollection::flexible: return library.getFlexibleCollection (c.param) != nullptr;
                        // The kind `all` ends here too; a tab without a collection has an empty
                        // activeCollections list, as openCollectionInNewTab builds it.
                        default: return false;
                    }
                },
                [&watched] (juce::int64 id) {
                    return std::any_of (watched.begin(), watched.end(), [id] (const auto& f) { return f.id == id; });
                });
            // Derived from the restored fields, so it has to follow restoreSavedTab.
            tab->caption = tabCaption (tab->activeCollections, tab->folderScope, tab->similarityActive,
                                       tab->similarityIsRandomSet, tab->similaritySourceName);
            tabs.push_back (std::move (tab));
        }
    }
    // The saved index may exceed the list: 5 with three tabs becomes 2. Both branches above leave
    // at least one tab, so the upper limit is never below 0.
    activeTab = juce::jlimit (0, (int) tabs.size() - 1, BrowseSettings::getActiveBrowseTab (ctx.settings));

    // Background tabs get their model and engine now as well; switchToTab takes them later and
    // uses them without a null test.
    for (auto& tab : tabs)
        createResultTab (tab);
    auto& active = *tabs[(size_t) activeTab];
    // Only ownership moves. The model and the engine stay at their addresses, so the table's raw
    // pointer and the callbacks that captured the model remain valid.
    fileTableModel = std::move (active.model);
    fileListEngine = std::move (active.engine);
    ctx.table().getFileTable().setModel (fileTableModel.get());
    // Comes after the move above, because it also writes the random set and similarity flags into
    // fileTableModel.
    restoreTabStateToEditor (active);
    // Restored tabs carry their own scope; only the last file comes back.
    if (! saved.empty())
        restoreLastBrowseFileId();
}
// Asks for the last file by setting pendingRevealId, which the engine reads through
// getSelectionAnchors. Nothing is selected here.
void FileListArea::restoreLastBrowseFileId()
{
    // The flag is set even when a similarity list ends the call here, so a later call does nothing
    // either.
    if (std::exchange (lastFileRestoreDone, true) || similarityActive)
        return;
    if (const auto id = BrowseSettings::getLastBrowseFileId (ctx.settings); id > 0)
        pendingRevealId = id;
}
// Models share one similarityScores member. Its address stays the same and restoreTabStateToEditor
// replaces its contents, so the pointer needs no update when the scores change.
void FileListArea::bindTableModel (FileTableModel& model)
{
    model.header = &ctx.table().getFileTable().getHeader();
    model.similarityScores = &similarityScores;
    model.loopRegions = loopRegions.get();
}
// Fills the record with an engine and a model; the tab must not be active yet, as an active tab's
// pair belongs to the area. The callbacks hold the tab weakly: the tab owns the engine, and a
// shared pointer inside the engine's callbacks would keep both alive for ever.
void FileListArea::createResultTab (const std::shared_ptr<TabState>& tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::weak_ptr<TabState> weak = tab;
    // The engine shares the closed flag that closeTab sets, the same one that liveTab tests.
    auto engine = std::make_unique<FileListQueryEngine> (*queryPools, *queryHost, tab->closed,
                                                         ctx.libraryBarrier.getLibraryPausedFlag());

    // Every callback finds its tab again and does nothing once it is gone or
    // closed; what it carries is then freed with it.
    auto liveTab = [weak] () -> std::shared_ptr<TabState> {
        auto t = weak.lock();
        // The pointer alone is not enough: another holder, such as the local copy in closeTab, can
        // keep a closed tab alive, so the flag is tested too.
        return t != nullptr && ! t->closed->load() ? t : nullptr;
    };

    engine->onPassDone = [this, liveTab] (int generation, juce::int64 total, juce::int64 revealId, juce::int64 revealRank,
                                          juce::int64 selectedId, juce::int64 selectedRank, double passStartMs,
                                          FileListQueryEngine::Rows rows) {
        if (auto t = liveTab())
            applyQueryPassResult (*t, generation, total, revealId, revealRank, selectedId, selectedRank, passStartMs,
                                  std::move (rows));
    };
    engine->onProvisionalPage = [this, liveTab] (int generation, juce::int64 lowerBound, FileListQueryEngine::Rows rows) {
        if (auto t = liveTab())
            applyProvisionalPage (*t, generation, lowerBound, std::move (rows));
    };
    engine->onPageLoaded = [this, liveTab] (int page, FileListQueryEngine::Rows rows) {
        if (auto t = liveTab())
            ctx.table().handlePageLoaded (*t, page, std::move (rows));
    };
    engine->onPageFailed = [this, liveTab] (int page) {
        if (auto t = liveTab())
            ctx.table().handlePageFailed (*t, page);
    };
    engine->onPassStarting = [this, liveTab] (bool slowLoadExpected) {
        if (auto t = liveTab())
            ctx.table().handlePassStarting (*t, slowLoadExpected);
    };
    engine->onPassSlow = [this, liveTab] {
        if (auto t = liveTab())
            ctx.table().handlePassSlow (*t);
    };
    engine->onPassIdle = [this, liveTab] {
        if (auto t = liveTab())
            ctx.table().handlePassIdle (*t);
    };
    // Returns the file to reveal first and the selected file second, with 0 for none.
    engine->getSelectionAnchors = [this, liveTab] () -> std::pair<juce::int64, juce::int64> {
        auto t = liveTab();
        if (t == nullptr)
            return { 0, 0 };
        // For the active tab the area's members are current, while the record's copies date from
        // the last storeEditorStateInTab.
        if (isActiveTab (*t))
            return { pendingRevealId, selectedFileId };
        return { t->pendingRevealId, t->selectedFileId };
    };
    // The build belongs to the collection and not to a tab, so no tab is passed on; the test
    // merely keeps a closed tab from queueing work.
    engine->onMembershipMissing = [this, liveTab] (juce::int64 ref, FlexibleCollection collection, juce::String key) {
        if (liveTab() != nullptr)
            ctx.counts().queueMembershipBuild (ref, collection, key, true);
    };
    engine->onPassBusy = [this, liveTab] (bool willRetry) {
        if (auto t = liveTab())
            showLibraryBusy (*t, willRetry);
    };

    auto model = std::make_unique<FileTableModel>();
    bindTableModel (*model);
    // Some of these callbacks capture the model by address. It lives on the heap and only its
    // unique_ptr moves between record and area, so they stay valid across switches.
    ctx.table().installFileTableCallbacks (*model, weak);

    tab->engine = std::move (engine);
    tab->model = std::move (model);
}
// Compares addresses rather than indexes, because closing and reordering change a tab's index. The
// range test also covers an empty list.
bool FileListArea::isActiveTab (const TabState& tab) const noexcept
{
    return activeTab >= 0 && activeTab < (int) tabs.size() && tabs[(size_t) activeTab].get() == &tab;
}
// Returns null outside the list. The pointer is not owning and must not be kept after the tab may
// have been closed.
TabState* FileListArea::getTab (int index) const noexcept
{
    return index >= 0 && index < (int) tabs.size() ? tabs[(size_t) index].get() : nullptr;
}
int FileListArea::openCollectionInNewTab (const ActiveCollection& collection)
{
    // Nothing is copied from the tab on show: search, filters and selection start as
    // TabState::create leaves them.
    auto tab = TabState::create();
    if (collection.kind != ActiveCollection::all)
        tab->activeCollections.push_back (collection);
    tab->sortColumnId = BrowseTableColumns::name;
    tab->sortForwards = true;
    tab->caption = collectionDisplayName (collection);
    return addTab (std::move (tab));
}
int FileListArea::openFoldersInNewTab (const FolderScope& scope, const juce::String& caption)
{
    auto tab = TabState::create();
    tab->folderScope = scope;
    tab->sortColumnId = BrowseTableColumns::name;
    tab->sortForwards = true;
    // Holds until addTab activates the tab: updateActiveTabCaption then derives the caption from
    // the folder scope and replaces this one if they differ.
    tab->caption = caption;
    return addTab (std::move (tab));
}
// Appends the tab and shows it. Its model and engine must exist before the switch, which moves
// them out of the record. The new index is the last one, for example 3 after three tabs, so it
// never equals activeTab and the switch is not skipped.
int FileListArea::addTab (std::shared_ptr<TabState> tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    createResultTab (tab);
    tabs.push_back (std::move (tab));
    const int index = (int) tabs.size() - 1;
    switchToTab (index);
    repaintTabStrip();
    CorvaneLog::log ("S4b2: addTab idx " + juce::String (index) + " (activated)");
    return index;
}
void FileListArea::switchToTab (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (index < 0 || index >= (int) tabs.size() || index == activeTab)
        return;

    // Passes of the other background tabs stop; the tab being left finishes
    // its own, whose result lands in its parked model.
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (i != activeTab && i != index)
            if (auto* engine = tabs[(size_t) i]->engine.get(); engine != nullptr && engine->isRunning())
                engine->interruptRunning();

    auto& leaving = *tabs[(size_t) activeTab];
    // Has to run before activeTab changes and before the model is moved away: it reads the random
    // set flags from fileTableModel, the scroll position from the table, and updates the caption
    // for the active tab.
    storeEditorStateInTab (leaving);
    // A search still waiting for the timer belongs to the tab it was typed in.
    leaving.searchPending = ctx.search().takePendingSearch();
    leaving.model = std::move (fileTableModel);
    leaving.engine = std::move (fileListEngine);

    // From here isActiveTab answers for the entering tab, so what the left tab's engine delivers
    // later goes to its parked model.
    activeTab = index;
    auto& entering = *tabs[(size_t) activeTab];
    fileTableModel = std::move (entering.model);
    fileListEngine = std::move (entering.engine);

    restoreTabStateToEditor (entering);
    ctx.search().setSearchPending (std::exchange (entering.searchPending, false));
    {
        // The table still shows the tab being left: its selection goes
        // without touching the restored state.
        const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
        // While restoringSelection is set, the model's onFileSelected and onPendingSelectionRow
        // return at once. Without it, clearing the old rows would count as a choice made in the
        // entering tab.
        ctx.table().getFileTable().deselectAllRows();
    }
    bindTableModel (*fileTableModel);
    if (ctx.table().getFileTable().getModel() != fileTableModel.get())
        ctx.table().getFileTable().setModel (fileTableModel.get());
    // The table must know the new row count before applyActiveTabToUi, since selectRow ignores
    // rows beyond the count it has.
    ctx.table().getFileTable().updateContent();

    applyActiveTabToUi();
    // The tab brings back its own selected file, and with it that file's loop.
    ctx.audition().loadPreviewLoopOfSelection();

    // Pages that an interrupt stopped load again; a pass that never finished
    // runs anew.
    const bool unfinished = fileListEngine->resumeAfterInterrupt();
    // Three cases. Finished rows are shown as they are. With a pass still running, the tab waits;
    // if that pass was interrupted, handlePassIdle refreshes it at the end. Otherwise a new query
    // starts, for example for a tab whose rows resetBackgroundTabs has cleared.
    if (fileTableModel->getNumRows() > 0 && ! unfinished)
    {
        ctx.table().getFileTable().updateContent();
        auto* viewport = ctx.table().getFileTable().getViewport();
        // Set after applyActiveTabToUi, whose selectRow scrolls to the selected file and would
        // otherwise decide the position. Row 40 at a height of 28 gives y = 1120.
        viewport->setViewPosition (viewport->getViewPositionX(), entering.scrollRow * ctx.table().getFileTable().getRowHeight());
        updateSelectedFileInfo();
    }
    else if (fileListEngine->isRunning())
    {
        // An interrupted pass still has to end; the tab is refreshed then.
        entering.refreshWhenPassEnds = unfinished;
        loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
        // The label belongs to the list, which is centre view 0, and stays hidden while another
        // view shows.
        loadingLabel.setVisible (ctx.galaxy().getCenterView() == 0);
        loadingLabel.toFront (false);
        ctx.search().explainFolderOnlySearch();
    }
    else
    {
        refreshFiles();
    }

    showSimilarRankingProgress();
    repaintTabStrip();
    saveTabs();
    CorvaneLog::log ("S4b1: switched to tab " + juce::String (index));
}
// The last tab cannot be closed, so the list never becomes empty here.
void FileListArea::closeTab (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (tabs.size() < 2 || index < 0 || index >= (int) tabs.size())
        return;
    // Activating another tab first hands the model and the engine back to the closing record;
    // otherwise the area would go on using those of a removed tab.
    if (index == activeTab)
        switchToTab (ResultTabs::tabToActivateBeforeClosing (index));

    // This copy keeps the record alive past the erase, until the method returns.
    auto closing = tabs[(size_t) index];
    cancelSimilarRankingFor (*closing);
    // Set before the interrupt, so that whatever the engine still reports finds the tab closed and
    // is dropped.
    closing->closed->store (true);
    if (closing->engine != nullptr)
        closing->engine->interruptRunning();

    tabs.erase (tabs.begin() + index);
    // Tabs behind the erased one move down by one: with tab 1 erased, the former tab 3 is at 2,
    // and activeTab has to follow.
    activeTab = ResultTabs::activeIndexAfterRemoving (activeTab, index);

    repaintTabStrip();
    saveTabs();
    CorvaneLog::log ("S4b1: closed tab " + juce::String (index));
}
void FileListArea::reorderTab (int from, int to)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (activeTab < 0 || activeTab >= (int) tabs.size())
        return;
    // The destination is applied after the erase, so it counts positions without the moved tab.
    // With A, B, C, moving 0 to destination 2 leaves B, C and then gives B, C, A. No value means
    // nothing changes.
    const auto destination = ResultTabs::reorderDestination (from, to, (int) tabs.size());
    if (! destination)
        return;

    // Remembered by pointer and looked up again after the move, so the same tab stays active
    // wherever it ends up. Model and engine need no swap.
    const auto active = tabs[(size_t) activeTab];
    auto moved = tabs[(size_t) from];
    tabs.erase (tabs.begin() + from);
    tabs.insert (tabs.begin() + *destination, std::move (moved));
    activeTab = (int) (std::find (tabs.begin(), tabs.end(), active) - tabs.begin());

    repaintTabStrip();
    saveTabs();
    CorvaneLog::log ("S4c: reordered tab " + juce::String (from) + " -> " + juce::String (to));
}
// The active record is brought up to date first, since its current state is in the area's members.
// Without a valid active tab nothing is written, so the stored tabs stay as they were.
void FileListArea::saveTabs()
{
    if (activeTab < 0 || activeTab >= (int) tabs.size())
        return;
    storeEditorStateInTab (*tabs[(size_t) activeTab]);
    std::vector<SavedBrowseTab> saved;
    saved.reserve (tabs.size());
    for (const auto& tab : tabs)
        saved.push_back (ResultTabs::toSavedTab (*tab));
    BrowseSettings::saveBrowseTabs (ctx.settings, saved);
    BrowseSettings::setActiveBrowseTab (ctx.settings, activeTab);
}
// The counterpart of restoreTabStateToEditor. A field handled in only one of the two would carry a
// value from one tab into the next. The exception is scrollRow, which switchToTab applies once the
// rows are in the table.
void FileListArea::storeEditorStateInTab (TabState& tab)
{
    tab.activeCollections = activeCollections;
    tab.folderScope = folderScope;
    tab.search = ctx.search().getSearchText();
    tab.sortColumnId = sortColumnId;
    tab.sortForwards = sortForwards;
    tab.columnFilters = ctx.filters().getColumnFilters();
    tab.similarityActive = similarityActive;
    tab.similarityPreserveOrder = similarityPreserveOrder;
    tab.similarityIsRandomSet = similarityIsRandomSet;
    tab.similarityResultIds = similarityResultIds;
    tab.similarityScores = similarityScores;
    tab.similaritySourceName = similaritySourceName;
    tab.randomSetDrums = randomSetDrums;
    tab.randomSetBass = randomSetBass;
    tab.randomSetChords = randomSetChords;
    tab.randomSetMelodies = randomSetMelodies;
    tab.randomSetKey = randomSetKey;
    // These two values live in the model, not in the area. Without a model the record keeps what
    // it had.
    if (fileTableModel != nullptr)
    {
        tab.randomSetActive = fileTableModel->randomSetActive;
        tab.randomSetReferenceId = fileTableModel->randomSetReferenceId;
    }
    tab.selectedFileId = selectedFileId;
    tab.pendingRevealId = pendingRevealId;
    tab.selectedByPlay = selectedByPlay;
    tab.pendingSelectionRow = pendingSelectionRow;
    // Keeps whole rows: y = 1125 at a height of 28 is stored as row 40, and the remaining 5 pixels
    // are lost. The height test avoids a division by zero.
    if (auto* viewport = ctx.table().getFileTable().getViewport(); viewport != nullptr && ctx.table().getFileTable().getRowHeight() > 0)
        tab.scrollRow = viewport->getViewPositionY() / ctx.table().getFileTable().getRowHeight();
    if (isActiveTab (tab))
        updateActiveTabCaption();
}
// Expects the tab's model to be in fileTableModel already. It sets values; the search box, the
// header and the selected row follow in applyActiveTabToUi.
void FileListArea::restoreTabStateToEditor (TabState& tab)
{
    activeCollections = tab.activeCollections;
    folderScope = tab.folderScope;
    ctx.sidebar().reselectFolderTree();
    // The list shows the tab's collection; selecting its row is no click.
    if (ctx.collections().getCollectionsListModel() != nullptr)
        ctx.collections().getCollectionsListModel()->showPrimaryActiveCollection();
    ctx.search().setSearchText (tab.search);
    sortColumnId = tab.sortColumnId;
    sortForwards = tab.sortForwards;
    ctx.filters().columnFilters = tab.columnFilters;
    similarityActive = tab.similarityActive;
    similarityPreserveOrder = tab.similarityPreserveOrder;
    similarityIsRandomSet = tab.similarityIsRandomSet;
    similarityResultIds = tab.similarityResultIds;
    similarityScores = tab.similarityScores;
    similaritySourceName = tab.similaritySourceName;
    randomSetDrums = tab.randomSetDrums;
    randomSetBass = tab.randomSetBass;
    randomSetChords = tab.randomSetChords;
    randomSetMelodies = tab.randomSetMelodies;
    randomSetKey = tab.randomSetKey;
    if (fileTableModel != nullptr)
    {
        fileTableModel->randomSetActive = tab.randomSetActive;
        fileTableModel->randomSetReferenceId = tab.randomSetReferenceId;
        // The model has its own copy of this flag. storeEditorStateInTab does not read it back,
        // because the area's member is the one it saves.
        fileTableModel->similarityActive = tab.similarityActive;
    }
    selectedFileId = tab.selectedFileId;
    pendingRevealId = tab.pendingRevealId;
    selectedByPlay = tab.selectedByPlay;
    pendingSelectionRow = tab.pendingSelectionRow;
    ctx.filters().showColumnFilterState();
    publishActiveFlexibleCollection();
}
void FileListArea::applyActiveTabToUi()
{
    // The collections list, the folder tree and the pinned chips come with
    // the sidebar; the search box and the header are here.
    ctx.search().getSearchBox().setText (ctx.search().getSearchText(), juce::dontSendNotification);
    ctx.search().getSearchClearButton().setVisible (ctx.search().getSearchText().isNotEmpty());

    auto& header = ctx.table().getFileTable().getHeader();
    ctx.table().restoringHeader = true;
    BrowseTableColumns::showSimilarityColumn (header, similarityActive);
    // The area's sort members already hold this order, so when the header reports the change,
    // handleSortRequest finds nothing new and starts no query.
    if (header.getSortColumnId() != sortColumnId || header.isSortedForwards() != sortForwards)
        header.setSortColumnId (sortColumnId, sortForwards);
    ctx.table().restoringHeader = false;
    ctx.shell().layoutStatusAndToolbars();
    updateActiveTabCaption();
    updateStatusBanner();

    // The selection follows the file, not the row number. Putting it back is
    // no user's choice: nothing is auditioned, saved or revealed by it.
    {
        const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
        ctx.table().getFileTable().deselectAllRows();
        // An id of 0 means no selection. If no row is found, nothing is highlighted but
        // selectedFileId stays, so the tab does not forget its file.
        if (fileTableModel != nullptr && selectedFileId != 0)
            if (const int row = fileTableModel->findFirstRowOfFile (selectedFileId); row >= 0)
                ctx.table().getFileTable().selectRow (row, false, true);
    }

    updateStatusBanner();
    updateSelectedFileInfo();
    // Clears what the left tab's pass may have shown; switchToTab shows the label again when the
    // entering tab is still loading.
    loadingLabel.setVisible (false);
    ctx.search().explainFolderOnlySearch();
    ctx.pins().rebuildPinnedChips();
}
// Reads the area's members, so it is right for the active tab alone. The strip repaints only on a
// change, as each saveTabs comes through here.
void FileListArea::updateActiveTabCaption()
{
    auto* tab = getTab (activeTab);
    if (tab == nullptr)
        return;
    const auto caption = tabCaption (activeCollections, folderScope, similarityActive, similarityIsRandomSet,
                                     similaritySourceName);
    if (caption != tab->caption)
    {
        tab->caption = caption;
        repaintTabStrip();
    }
}
void FileListArea::repaintTabStrip() { browseTabStrip.repaint(); }
void FileListArea::resumeQueryEngines()
{
    // Background tabs catch up when they are shown again (switchToTab). The
    // active list runs again when the swap stopped its pass, or when a
    // refresh asked while the library was away found nothing to start.
    if (fileListEngine == nullptr || fileTableModel == nullptr)
        return;
    // Called before any test, as it also lets interrupted pages load again. An empty list then
    // refreshes only when no pass is running and it is not a similarity list.
    const bool unfinished = fileListEngine->resumeAfterInterrupt();
    if (unfinished || (! similarityActive && fileTableModel->getNumRows() == 0 && ! fileListEngine->isRunning()))
        refreshFiles();
}
// The strips ask for their values through these callbacks and keep no copy, so after a change to
// the tabs a repaint is enough.
void FileListArea::wireCentreStrips()
{
    // The Galaxy side answers once the map is built (buildGalaxyView).
    centerTabStrip.getActiveIndex = [this] { return ctx.galaxy().getCenterView(); };
    centerTabStrip.onTabSelected = [this] (int view) { ctx.galaxy().setCenterView (view); };

    browseTabStrip.getNumTabs = [this] { return getNumTabs(); };
    browseTabStrip.getActiveTab = [this] { return activeTab; };
    browseTabStrip.getTabTitle = [this] (int index) {
        auto* tab = getTab (index);
        return tab != nullptr ? tab->caption : juce::String();
    };
    browseTabStrip.getTabBadge = [this] (int index) {
        // Only the active tab has a badge, and only in list view: the count is read from
        // fileTableModel, which knows nothing of parked tabs.
        if (index != activeTab || ctx.galaxy().getCenterView() != 0 || fileTableModel == nullptr)
            return juce::String();
        return formatCountBadge (fileTableModel->totalRows, fileTableModel->totalIsLowerBound, UiLanguage::decimalSign());
    };
    browseTabStrip.onTabClicked = [this] (int index) { switchToTab (index); };
    browseTabStrip.onTabClosed = [this] (int index) { closeTab (index); };
    browseTabStrip.onAddTab = [this] { openCollectionInNewTab (ActiveCollection {}); };
    browseTabStrip.onTabMoved = [this] (int from, int to) { reorderTab (from, to); };
    statusBanner.onClear = [this] { clearSpecialListAndRefresh(); };
    statusBanner.onReroll = [this] { rerollRandomSet(); };
    ctx.content.addAndMakeVisible (centerTabStrip);
    ctx.content.addAndMakeVisible (browseTabStrip);
    ctx.content.addAndMakeVisible (statusBanner);
}
