// The window's result tabs: creating a tab's table model and query engine,
// adding, switching, closing, reordering and saving tabs, and restoring them
// when the window opens.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/audition/MasterAudition.h"
#include "ui/browser/editor/BrowseTableColumns.h"
#include "ui/browser/editor/ProcessorQueryHost.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/tabs/ResultTabs.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/widgets/painters/EditorFormatting.h"


//==============================================================================
void CorvaneBrowseEditor::buildResultTabs()
{
    // The strips are wired before a tab exists. That holds because their callbacks read the
    // window's state when they run: getTab answers null for an index out of range and the badge
    // tests fileTableModel first.
    wireCentreStrips();
    // Made before the tabs, since bindTableModel copies the raw pointer into each model that
    // createResultTab builds. Made later, the models would hold null.
    loopRegions = std::make_unique<LoopRegionStore> (getLoopRegionsFile (settings.getSettingsFile().getParentDirectory()));

    // The filters in force when the window last closed; a tab saved with its
    // own filters keeps those.
    const auto globalFilters = BrowseColumnFilters::fromVar (BrowseSettings::getBrowseColumnFilters (settings));
    // This value holds until restoreTabStateToEditor, further down, puts the active tab's own
    // filters in its place.
    columnFilters = globalFilters;

    const auto saved = BrowseSettings::loadBrowseTabs (settings);
    if (saved.empty())
    {
        // Without saved tabs the window starts with one fresh tab. The list of tabs is thus not
        // empty afterwards, which the clamp of the active index and the access to the active tab
        // below rely on.
        auto tab = TabState::create();
        tab->columnFilters = globalFilters;
        tabs.push_back (std::move (tab));
    }
    else
    {
        const auto watched = processor->library().getWatchedFolders();
        auto& library = processor->library();
        for (const auto& record : saved)
        {
            auto tab = TabState::create();
            // The two predicates decide what a saved scope may still refer to: the first judges a
            // collection, the second a watched folder's id. Both look at the library as it is now,
            // not as it was when the tab was saved.
            ResultTabs::restoreSavedTab (
                record, *tab, globalFilters,
                [&library] (const ActiveCollection& c) {
                    switch (c.kind)
                    {
                        case ActiveCollection::favorites:
                        case ActiveCollection::recent:
                        case ActiveCollection::unrated: return true;
                        // A key or genre collection is defined by its text, so an empty one
                        // selects nothing meaningful and is refused.
                        case ActiveCollection::keyRoot:
                        case ActiveCollection::genre: return c.param.isNotEmpty();
                        // The index comes from the settings and may be out of range: 0, 1 and 2
                        // pass, while -1 or 3 is refused.
                        case ActiveCollection::tempoBucket: return c.tempoIdx >= 0 && c.tempoIdx <= 2;
                        // A flexible collection is saved by id and may have been deleted since, so
                        // the library is asked for it.
                        case ActiveCollection::flexible: return library.getFlexibleCollection (c.param) != nullptr;
                        // Kind "all" ends here too. A tab without a collection filter is expressed
                        // by an empty list, as openCollectionInNewTab does, and not by an entry of
                        // that kind.
                        default: return false;
                    }
                },
                [&watched] (juce::int64 id) {
                    return std::any_of (watched.begin(), watched.end(), [id] (const auto& f) { return f.id == id; });
                });
            // The caption is built after the restore, from the scope the tab holds now.
            tab->caption = tabCaption (tab->activeCollections, tab->folderScope, tab->similarityActive,
                                       tab->similarityIsRandomSet, tab->similaritySourceName);
            tabs.push_back (std::move (tab));
        }
    }
    // The saved index may not fit the tabs: with three tabs a stored 5 becomes 2 and a stored -1
    // becomes 0.
    activeTab = juce::jlimit (0, (int) tabs.size() - 1, BrowseSettings::getActiveBrowseTab (settings));

    for (auto& tab : tabs)
        createResultTab (tab);
    auto& active = *tabs[(size_t) activeTab];
    // The active tab's model and engine live in the window's members and its own two pointers are
    // null meanwhile; a background tab holds its own pair. Code that walks the tabs must therefore
    // expect a null engine or model in the active one.
    fileTableModel = std::move (active.model);
    fileListEngine = std::move (active.engine);
    fileTable.setModel (fileTableModel.get());
    // Comes after the model has moved in, because the restore also writes the random-set and
    // similarity flags into fileTableModel.
    restoreTabStateToEditor (active);
    // Restored tabs carry their own scope; only the last file comes back.
    if (! saved.empty())
        restoreLastBrowseFileId();
}

void CorvaneBrowseEditor::restoreLastBrowseFileId()
{
    // The exchange marks the restore as done before similarityActive is tested, so a call made
    // while a similarity list shows uses up the one chance as well.
    if (std::exchange (lastFileRestoreDone, true) || similarityActive)
        return;
    // An id of 0 or below means that no file is remembered, and a reveal already pending then
    // stays. A valid id is not selected here: the engine picks it up through getSelectionAnchors.
    if (const auto id = BrowseSettings::getLastBrowseFileId (settings); id > 0)
        pendingRevealId = id;
}

//==============================================================================
void CorvaneBrowseEditor::bindTableModel (FileTableModel& model)
{
    // The model gets plain pointers into the window. similarityScores is the window's member
    // itself, so assigning another tab's scores to it needs no new binding, but a parked model
    // also sees the scores of the active tab.
    model.header = &fileTable.getHeader();
    model.similarityScores = &similarityScores;
    model.loopRegions = loopRegions.get();
}

// Builds the engine and the model and parks both in the tab. They reach the window only when
// buildResultTabs or switchToTab moves them there, so this must run before the tab is activated.
void CorvaneBrowseEditor::createResultTab (const std::shared_ptr<TabState>& tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::weak_ptr<TabState> weak = tab;
    // The engine shares the tab's closed flag, the one closeTab sets, and the library's paused
    // flag, so both reach it without a call.
    auto engine = std::make_unique<FileListQueryEngine> (*queryPools, *queryHost, tab->closed,
                                                         libraryBarrier.getLibraryPausedFlag());

    // Every callback finds its tab again and does nothing once it is gone or
    // closed; what it carries is then freed with it.
    auto liveTab = [weak] () -> std::shared_ptr<TabState> {
        // The tab is held weakly because a parked tab owns its engine and the engine owns these
        // callbacks: a shared pointer in them would close a ring and the tab would never be freed.
        // The locked pointer keeps the tab alive while one callback runs.
        auto t = weak.lock();
        return t != nullptr && ! t->closed->load() ? t : nullptr;
    };

    // The result is handed over with its tab, since that tab need not be the active one:
    // switchToTab lets the tab being left finish its pass in the background.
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
            handlePageLoaded (*t, page, std::move (rows));
    };
    engine->onPageFailed = [this, liveTab] (int page) {
        if (auto t = liveTab())
            handlePageFailed (*t, page);
    };
    engine->onPassStarting = [this, liveTab] (bool slowLoadExpected) {
        if (auto t = liveTab())
            handlePassStarting (*t, slowLoadExpected);
    };
    engine->onPassSlow = [this, liveTab] {
        if (auto t = liveTab())
            handlePassSlow (*t);
    };
    engine->onPassIdle = [this, liveTab] {
        if (auto t = liveTab())
            handlePassIdle (*t);
    };
    engine->getSelectionAnchors = [this, liveTab] () -> std::pair<juce::int64, juce::int64> {
        auto t = liveTab();
        if (t == nullptr)
            return { 0, 0 };
        // While a tab is active its current ids are in the window's members, and the tab's copies
        // date from the last storeEditorStateInTab. The order of the pair matters: the file to
        // reveal first, the selected file second.
        if (isActiveTab (*t))
            return { pendingRevealId, selectedFileId };
        return { t->pendingRevealId, t->selectedFileId };
    };
    // The tab serves only as a gate here: a closed tab asks for no build, and the request itself
    // carries no tab.
    engine->onMembershipMissing = [this, liveTab] (juce::int64 ref, FlexibleCollection collection, juce::String key) {
        if (liveTab() != nullptr)
            queueMembershipBuild (ref, collection, key, true);
    };
    engine->onPassBusy = [this, liveTab] (bool willRetry) {
        if (auto t = liveTab())
            showLibraryBusy (*t, willRetry);
    };

    auto model = std::make_unique<FileTableModel>();
    bindTableModel (*model);
    installFileTableCallbacks (*model, weak);

    tab->engine = std::move (engine);
    tab->model = std::move (model);
}

// Compares addresses, not contents, so two tabs with the same scope stay distinct. The range test
// comes first and covers an empty list of tabs.
bool CorvaneBrowseEditor::isActiveTab (const TabState& tab) const noexcept
{
    return activeTab >= 0 && activeTab < (int) tabs.size() && tabs[(size_t) activeTab].get() == &tab;
}

// The pointer does not own the tab and may dangle once the tab is closed, so callers use it at
// once and do not keep it. An index out of range gives null.
CorvaneBrowseEditor::TabState* CorvaneBrowseEditor::getTab (int index) const noexcept
{
    return index >= 0 && index < (int) tabs.size() ? tabs[(size_t) index].get() : nullptr;
}

//==============================================================================
int CorvaneBrowseEditor::openCollectionInNewTab (const ActiveCollection& collection)
{
    auto tab = TabState::create();
    // "All" is stored as an empty list, meaning no collection filter.
    if (collection.kind != ActiveCollection::all)
        tab->activeCollections.push_back (collection);
    tab->sortColumnId = BrowseTableColumns::name;
    tab->sortForwards = true;
    // A first caption only: the switch in addTab runs updateActiveTabCaption, which derives it
    // anew from the tab's scope.
    tab->caption = collectionDisplayName (collection);
    return addTab (std::move (tab));
}

int CorvaneBrowseEditor::openFoldersInNewTab (const FolderScope& scope, const juce::String& caption)
{
    // The new tab starts from a fresh state; besides the folder scope it takes over nothing from
    // the tab on show, neither its search nor its sort order.
    auto tab = TabState::create();
    tab->folderScope = scope;
    tab->sortColumnId = BrowseTableColumns::name;
    tab->sortForwards = true;
    tab->caption = caption;
    return addTab (std::move (tab));
}

int CorvaneBrowseEditor::addTab (std::shared_ptr<TabState> tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    createResultTab (tab);
    // The parameter is empty after the move, so the tab is reached by its index from here on.
    tabs.push_back (std::move (tab));
    const int index = (int) tabs.size() - 1;
    // The switch also stores the tabs in the settings, so addTab does not save them itself.
    switchToTab (index);
    repaintTabStrip();
    CorvaneLog::log ("S4b2: addTab idx " + juce::String (index) + " (activated)");
    return index;
}

// Swaps the state, model and engine of two tabs through the window's members. With tabs 0 to 3,
// tab 1 active and tab 3 chosen, running passes of tabs 0 and 2 are interrupted and tab 1 may
// finish its own.
void CorvaneBrowseEditor::switchToTab (int index)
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
    // Must come before the model is moved away and activeTab changes: it reads the random-set
    // flags from fileTableModel, the scroll position from the table, and updates the caption only
    // for the active tab.
    storeEditorStateInTab (leaving);
    // A search still waiting for the timer belongs to the tab it was typed in.
    leaving.searchPending = std::exchange (searchPending, false);
    // The table still points at this model. Moving the owner does not move the object, so the
    // pointer stays valid until setModel below.
    leaving.model = std::move (fileTableModel);
    leaving.engine = std::move (fileListEngine);

    activeTab = index;
    auto& entering = *tabs[(size_t) activeTab];
    fileTableModel = std::move (entering.model);
    fileListEngine = std::move (entering.engine);

    // Needs the entering tab's model in place, as it writes flags into it.
    restoreTabStateToEditor (entering);
    searchPending = std::exchange (entering.searchPending, false);
    {
        // The table still shows the tab being left: its selection goes
        // without touching the restored state.
        const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
        fileTable.deselectAllRows();
    }
    bindTableModel (*fileTableModel);
    if (fileTable.getModel() != fileTableModel.get())
        fileTable.setModel (fileTableModel.get());
    fileTable.updateContent();

    // Runs once the table has the new model, because it selects the row of the tab's file.
    applyActiveTabToUi();

    // Pages that an interrupt stopped load again; a pass that never finished
    // runs anew.
    const bool unfinished = fileListEngine->resumeAfterInterrupt();
    if (fileTableModel->getNumRows() > 0 && ! unfinished)
    {
        // The table must know its row count before it is scrolled, or the viewport would limit the
        // position to the old content's height.
        fileTable.updateContent();
        auto* viewport = fileTable.getViewport();
        // Set after applyActiveTabToUi, whose selectRow may scroll the table itself. The position
        // is kept in rows: row 40 at a height of 24 gives y = 960.
        viewport->setViewPosition (viewport->getViewPositionX(), entering.scrollRow * fileTable.getRowHeight());
        updateSelectedFileInfo();
    }
    else if (fileListEngine->isRunning())
    {
        // An interrupted pass still has to end; the tab is refreshed then.
        entering.refreshWhenPassEnds = unfinished;
        loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
        // applyActiveTabToUi has just hidden the label, so it is shown after that call, and only
        // while the centre shows the list.
        loadingLabel.setVisible (centerTab == 0);
        loadingLabel.toFront (false);
        explainFolderOnlySearch();
    }
    else
    {
        // Reached when no pass is running and the tab has no rows or an unfinished pass, as with a
        // tab just added.
        refreshFiles();
    }

    repaintTabStrip();
    saveTabs();
    CorvaneLog::log ("S4b1: switched to tab " + juce::String (index));
}

void CorvaneBrowseEditor::closeTab (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (tabs.size() < 2 || index < 0 || index >= (int) tabs.size())
        return;
    // The last tab cannot be closed, so one always remains to switch to. The switch hands model
    // and engine back to the closing tab and gives the window another pair; without it the window
    // would go on showing a removed tab.
    if (index == activeTab)
        switchToTab (ResultTabs::tabToActivateBeforeClosing (index));

    // This copy keeps the tab alive after it has left the list, until the function returns.
    auto closing = tabs[(size_t) index];
    // Set before the interrupt, so that a callback arriving from then on is dropped by liveTab.
    closing->closed->store (true);
    if (closing->engine != nullptr)
        closing->engine->interruptRunning();

    tabs.erase (tabs.begin() + index);
    // Tabs behind the removed one move down a place: with tab 2 active and tab 0 closed, the same
    // active tab now sits at 1.
    activeTab = ResultTabs::activeIndexAfterRemoving (activeTab, index);

    repaintTabStrip();
    saveTabs();
    CorvaneLog::log ("S4b1: closed tab " + juce::String (index));
}

void CorvaneBrowseEditor::reorderTab (int from, int to)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (activeTab < 0 || activeTab >= (int) tabs.size())
        return;
    const auto destination = ResultTabs::reorderDestination (from, to, (int) tabs.size());
    if (! destination)
        return;

    // The active tab is remembered by its pointer, as its index may change. Model and engine stay
    // in the window, so no switch is needed.
    const auto active = tabs[(size_t) activeTab];
    auto moved = tabs[(size_t) from];
    tabs.erase (tabs.begin() + from);
    // The destination is applied after the erase, so it counts in the shortened list.
    tabs.insert (tabs.begin() + *destination, std::move (moved));
    // Example: in A, B, C with B active at 1, moving A to the end gives B, C, A, and B is found at
    // 0.
    activeTab = (int) (std::find (tabs.begin(), tabs.end(), active) - tabs.begin());

    repaintTabStrip();
    saveTabs();
    CorvaneLog::log ("S4c: reordered tab " + juce::String (from) + " -> " + juce::String (to));
}

void CorvaneBrowseEditor::saveTabs()
{
    if (activeTab < 0 || activeTab >= (int) tabs.size())
        return;
    // The active tab's fields are out of date while the window works on its own members; without
    // this step the settings would get its old state.
    storeEditorStateInTab (*tabs[(size_t) activeTab]);
    std::vector<SavedBrowseTab> saved;
    saved.reserve (tabs.size());
    for (const auto& tab : tabs)
        saved.push_back (ResultTabs::toSavedTab (*tab));
    BrowseSettings::saveBrowseTabs (settings, saved);
    BrowseSettings::setActiveBrowseTab (settings, activeTab);
}

// The counterpart of restoreTabStateToEditor. A state kept per tab has to appear in both, or its
// value would carry over from one tab to the next.
void CorvaneBrowseEditor::storeEditorStateInTab (TabState& tab)
{
    tab.activeCollections = activeCollections;
    tab.folderScope = folderScope;
    tab.search = searchText;
    tab.sortColumnId = sortColumnId;
    tab.sortForwards = sortForwards;
    tab.columnFilters = columnFilters;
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
    // The random-set flags live in the model, so without one the tab keeps the values it had.
    if (fileTableModel != nullptr)
    {
        tab.randomSetActive = fileTableModel->randomSetActive;
        tab.randomSetReferenceId = fileTableModel->randomSetReferenceId;
    }
    tab.selectedFileId = selectedFileId;
    tab.pendingRevealId = pendingRevealId;
    tab.selectedByPlay = selectedByPlay;
    tab.pendingSelectionRow = pendingSelectionRow;
    // Whole rows are stored, so a partly scrolled row is rounded down: y = 970 at a height of 24
    // gives row 40.
    if (auto* viewport = fileTable.getViewport(); viewport != nullptr && fileTable.getRowHeight() > 0)
        tab.scrollRow = viewport->getViewPositionY() / fileTable.getRowHeight();
    if (isActiveTab (tab))
        updateActiveTabCaption();
}

void CorvaneBrowseEditor::restoreTabStateToEditor (TabState& tab)
{
    activeCollections = tab.activeCollections;
    folderScope = tab.folderScope;
    // Follows the assignment of folderScope, which it brings to the tree.
    reselectFolderTree();
    // The list shows the tab's collection; selecting its row is no click.
    if (collectionsListModel != nullptr)
        collectionsListModel->showPrimaryActiveCollection();
    searchText = tab.search;
    sortColumnId = tab.sortColumnId;
    sortForwards = tab.sortForwards;
    columnFilters = tab.columnFilters;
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
        // Written to the model but not read back when storing: the window's own similarityActive
        // is the value that counts.
        fileTableModel->similarityActive = tab.similarityActive;
    }
    selectedFileId = tab.selectedFileId;
    pendingRevealId = tab.pendingRevealId;
    selectedByPlay = tab.selectedByPlay;
    pendingSelectionRow = tab.pendingSelectionRow;
    showColumnFilterState();
    publishActiveFlexibleCollection();
}

void CorvaneBrowseEditor::applyActiveTabToUi()
{
    // The collections list, the folder tree and the pinned chips come with
    // the sidebar; the search box and the header are here.
    searchBox.setText (searchText, juce::dontSendNotification);
    searchClearButton.setVisible (searchText.isNotEmpty());

    auto& header = fileTable.getHeader();
    // Marks the column and sort changes up to the reset as a restore, to be told apart from the
    // user's own.
    restoringHeader = true;
    BrowseTableColumns::showSimilarityColumn (header, similarityActive);
    if (header.getSortColumnId() != sortColumnId || header.isSortedForwards() != sortForwards)
        header.setSortColumnId (sortColumnId, sortForwards);
    restoringHeader = false;
    layoutStatusAndToolbars();
    updateActiveTabCaption();
    updateStatusBanner();

    // The selection follows the file, not the row number. Putting it back is
    // no user's choice: nothing is auditioned, saved or revealed by it.
    {
        const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
        // A file the model does not hold gives a negative row. Nothing is highlighted then, but
        // selectedFileId stays and goes to the next pass as an anchor.
        fileTable.deselectAllRows();
        if (fileTableModel != nullptr && selectedFileId != 0)
            if (const int row = fileTableModel->findFirstRowOfFile (selectedFileId); row >= 0)
                fileTable.selectRow (row, false, true);
    }

    updateStatusBanner();
    updateSelectedFileInfo();
    loadingLabel.setVisible (false);
    explainFolderOnlySearch();
    rebuildPinnedChips();
}

void CorvaneBrowseEditor::updateActiveTabCaption()
{
    auto* tab = getTab (activeTab);
    if (tab == nullptr)
        return;
    // Computed from the window's members, which hold the active tab's current scope; a changed
    // caption alone causes a repaint.
    const auto caption = tabCaption (activeCollections, folderScope, similarityActive, similarityIsRandomSet,
                                     similaritySourceName);
    if (caption != tab->caption)
    {
        tab->caption = caption;
        repaintTabStrip();
    }
}

void CorvaneBrowseEditor::repaintTabStrip() { browseTabStrip.repaint(); }

void CorvaneBrowseEditor::resumeQueryEngines()
{
    // Background tabs catch up when they are shown again (switchToTab). The
    // active list runs again when the swap stopped its pass, or when a
    // refresh asked while the library was away found nothing to start.
    if (fileListEngine == nullptr || fileTableModel == nullptr)
        return;
    // Called before any test, because it also starts the interrupted page loads again, which a
    // list with rows needs too.
    const bool unfinished = fileListEngine->resumeAfterInterrupt();
    // An empty similarity list is not run again for being empty, nor is a list whose pass is still
    // running.
    if (unfinished || (! similarityActive && fileTableModel->getNumRows() == 0 && ! fileListEngine->isRunning()))
        refreshFiles();
}

void CorvaneBrowseEditor::wireCentreStrips()
{
    // The Galaxy side answers once the map is built (buildGalaxyView).
    centerTabStrip.getActiveIndex = [this] { return centerTab; };
    centerTabStrip.onTabSelected = [this] (int view) { setCenterView (view); };

    // The strip asks for count, titles and badges through these callbacks and keeps no copy from
    // here, so a change to the tabs needs just a repaint.
    browseTabStrip.getNumTabs = [this] { return getNumTabs(); };
    browseTabStrip.getActiveTab = [this] { return activeTab; };
    browseTabStrip.getTabTitle = [this] (int index) {
        auto* tab = getTab (index);
        return tab != nullptr ? tab->caption : juce::String();
    };
    browseTabStrip.getTabBadge = [this] (int index) {
        // The totals come from the window's model, which belongs to the active tab, so the other
        // tabs show no badge, and none shows while the centre has another view.
        if (index != activeTab || centerTab != 0 || fileTableModel == nullptr)
            return juce::String();
        return formatCountBadge (fileTableModel->totalRows, fileTableModel->totalIsLowerBound);
    };
    browseTabStrip.onTabClicked = [this] (int index) { switchToTab (index); };
    browseTabStrip.onTabClosed = [this] (int index) { closeTab (index); };
    browseTabStrip.onAddTab = [this] { openCollectionInNewTab (ActiveCollection {}); };
    browseTabStrip.onTabMoved = [this] (int from, int to) { reorderTab (from, to); };
    statusBanner.onClear = [this] { clearSpecialListAndRefresh(); };
    statusBanner.onReroll = [this] { rerollRandomSet(); };
    // The strips join the window after their callbacks are set, so they are not shown with an
    // empty one.
    content.addAndMakeVisible (centerTabStrip);
    content.addAndMakeVisible (browseTabStrip);
    content.addAndMakeVisible (statusBanner);
}
