// FileListArea: the active tab's file list - the query built from scope,
// search, sort and filters, the refresh that hands it to the tab's engine,
// the installation of the engine's provisional page and finished pass (in
// the active tab or a parked one), the selection that survives a refresh,
// the automatic audition of a selected file and the banner - and the part's
// building, shutdown and layout of the browser column.

#include "ui/browser/listarea/FileListArea.h"

#include "foundation/CorvaneLog.h"
#include "foundation/ScopedTimingLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "library/database/BrowseRowColumnFilters.h"
#include "library/database/rules/FileTypeTable.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/tabs/ResultTabs.h"
#include "ui/folders/scope/BrowseScope.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/search/UnreadSearchWords.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/status/EditorStatusText.h"

namespace
{
BrowseScope::FindSmartCollection smartCollectionsOf (MasterLibrary& library)
{
    return [&library] (const juce::String& id) -> const FlexibleCollection* { return library.getFlexibleCollection (id); };
}
} // namespace

FileListArea::FileListArea (WindowContext& context) : ctx (context) {}

FileListArea::~FileListArea() = default;

FileListQueryHost& FileListArea::getQueryHost() noexcept
{
    return *queryHost;
}

//==============================================================================
// Scope and captions.

void FileListArea::applyCollectionScopeToQuery (BrowseQuery& query)
{
    BrowseScope::applyCollectionScopeToQuery (activeCollections, ctx.collections().currentKeyRootMode(), juce::Time::currentTimeMillis(),
                                              smartCollectionsOf (ctx.processor.library()), query);
}
void FileListArea::buildScopedQuery (const juce::String& text, BrowseQuery& query)
{
    BrowseScope::applySearchTextToQuery (text, query);
}
juce::String FileListArea::collectionDisplayName (const ActiveCollection& collection)
{
    return BrowseScope::collectionDisplayName (collection, smartCollectionsOf (ctx.processor.library()));
}
juce::String FileListArea::describeScope (const std::vector<ActiveCollection>& collections,
                                                 const FolderScope& scope, bool compact)
{
    const auto watched = scope.folderIds.empty()
                             ? std::vector<CorvaneDatabase::WatchedFolder>()
                             : ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    return BrowseScope::describeScope (collections, scope, compact, smartCollectionsOf (ctx.processor.library()), watched);
}
juce::String FileListArea::tabCaption (const std::vector<ActiveCollection>& collections, const FolderScope& scope,
                                              bool specialList, bool randomSet, const juce::String& sourceName)
{
    // The long folder form, as the banner has it: a caption must not change
    // when its tab is activated.
    auto caption = specialList && sourceName.isNotEmpty() ? (randomSet ? TRANS ("Rnd:") : TRANS ("Sim:")) + sourceName
                                                          : describeScope (collections, scope);
    return caption.isEmpty() ? TRANS ("All Files") : caption;
}
const ActiveCollection& FileListArea::primaryActiveCollection() const
{
    static const ActiveCollection allFiles;
    return activeCollections.empty() ? allFiles : activeCollections.front();
}
void FileListArea::publishActiveFlexibleCollection()
{
    // A closing window has given the id back; its last refreshes keep off it.
    if (ctx.destroyedFlag->load())
        return;
    // Only a smart collection shown alone, as a query, names the scope: a
    // combination or a random or similar list has no single collection.
    const bool alone = ! similarityActive && activeCollections.size() == 1
                    && activeCollections.front().kind == ActiveCollection::flexible;
    ctx.processor.library().setActiveFlexibleCollectionId (alone ? activeCollections.front().param : juce::String());
}
bool FileListArea::isRecentSelected() const
{
    return std::any_of (activeCollections.begin(), activeCollections.end(),
                        [] (const ActiveCollection& c) { return c.kind == ActiveCollection::recent; });
}

//==============================================================================
// Refresh and the engine's results.

void FileListArea::removeCachedQueryResults (const std::function<bool (const juce::String&)>& predicate)
{
    // The only cached results are id lists; the play history drops the
    // lists of queries restricted to recently played files.
    if (queryPools != nullptr && predicate && predicate ("\nrecent=1\n"))
        queryPools->dropRecentIdLists();
}
BrowseQuery FileListArea::buildActiveQuery()
{
    BrowseQuery query;
    query.folderIds = folderScope.folderIds;
    for (const auto& prefix : folderScope.pathPrefixes)
        query.pathPrefixes.add (prefix);
    query.sortAscending = sortForwards;
    applyCollectionScopeToQuery (query);
    buildScopedQuery (ctx.search().getSearchText(), query);
    query.sortColumn = ResultTabs::sortCodeForColumn (sortColumnId);
    return query;
}
void FileListArea::refreshFiles()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (fileTableModel == nullptr || fileListEngine == nullptr)
        return;
    publishActiveFlexibleCollection();
    if (auto* tab = getTab (activeTab))
        tab->refreshWhenPassEnds = false;
    // The new list reads the types the library stored, and the older pages
    // that did not are dropped with their generation.
    ctx.table().getPendingEdits().types.clear();

    if (! similarityActive)
    {
        fileListEngine->setQuery (buildActiveQuery(), ctx.filters().getColumnFilters(), ctx.filters().getColumnFilters().isAnyActive());
        fileListEngine->cancel();
        ctx.galaxy().galaxyScopeCancelFlag->store (true);

        // The rows on screen are kept aside: a busy library shows them again
        // instead of an empty list.
        if (auto* tab = getTab (activeTab))
            keepRowsBeforeRefresh (*tab, *fileTableModel);
        fileTableModel->clearRows();
        pendingSelectionRow = -1;
        ctx.table().getFileTable().updateContent();
        ctx.table().getFileTable().deselectAllRows();
        updateSelectedFileInfo();
        ctx.table().getFileTable().repaint();

        fileListEngine->requestRefresh();
        updateStatusBanner();
        updateActiveTabCaption();
        ctx.galaxy().scheduleGalaxyScopePass();
        return;
    }

    // A special list is a fixed set of ids: it reloads its rows here, keeps
    // those that pass the column filters and, unless it keeps its own order,
    // sorts them in memory. A rerun the engine still owes is dropped, so no
    // query pass fills the list later.
    fileListEngine->cancel();
    ctx.galaxy().galaxyScopeCancelFlag->store (true);
    fileListEngine->takeRerunPending();
    loadingLabel.setVisible (false);
    ctx.search().explainFolderOnlySearch();
    pendingSelectionRow = -1;
    if (auto* tab = getTab (activeTab))
        dropRowsBeforeRefresh (*tab, *fileTableModel);
    fileTableModel->clearRows();
    auto rows = ctx.processor.library().getBrowseRowsByIds (similarityResultIds);
    if (ctx.filters().getColumnFilters().isAnyActive())
        rows.erase (std::remove_if (rows.begin(), rows.end(),
                                    [this] (const CorvaneDatabase::BrowseRow& row) { return ! matchesColumnFilters (row, ctx.filters().getColumnFilters()); }),
                    rows.end());
    ctx.table().applyPendingEditsToRows (rows);
    fileTableModel->loadedRows = std::move (rows);
    fileTableModel->totalRows = (juce::int64) fileTableModel->loadedRows.size();
    fileTableModel->totalIsLowerBound = false;
    if (similarityPreserveOrder)
    {
        trimSelectionToRowCount();
        ctx.table().getFileTable().updateContent();
    }
    else
    {
        showFixedRowList();
    }
    updateSimilarityColumn();
    ctx.shell().layoutStatusAndToolbars();
    updateActiveTabCaption();
    updateStatusBanner();
    if (const int row = selectedFileId != 0 ? fileTableModel->findFirstRowOfFile (selectedFileId) : -1; row >= 0)
        selectRestoredRow (row);
    else
        ctx.table().getFileTable().deselectAllRows();
    ctx.table().getFileTable().repaint();
    updateSelectedFileInfo();
    ctx.galaxy().scheduleGalaxyScopePass();
}
void FileListArea::applyProvisionalPage (TabState& tab, int generation, juce::int64 lowerBound,
                                                std::vector<CorvaneDatabase::BrowseRow> rows)
{
    const bool active = isActiveTab (tab);
    auto* model = active ? fileTableModel.get() : tab.model.get();
    if (model == nullptr)
        return;
    dropRowsBeforeRefresh (tab, *model);
    model->totalRows = juce::jmax ((juce::int64) 0, lowerBound);
    model->totalIsLowerBound = true;
    ctx.table().applyPendingEditsToRows (rows);
    model->storePage (0, std::move (rows));
    if (! active)
        return;
    ctx.table().getFileTable().updateContent();
    updateStatusBanner();
    loadingLabel.setVisible (false);
    ctx.search().explainFolderOnlySearch();
    ctx.table().getFileTable().repaint();
    CorvaneLog::log ("file-list query: provisional page0 (gen " + juce::String (generation) + ") lower-bound "
                     + juce::String (lowerBound));
}
void FileListArea::applyQueryPassResult (TabState& tab, int generation, juce::int64 total, juce::int64 revealId,
                                                juce::int64 revealRow, juce::int64 selectedId, juce::int64 selectedRow,
                                                double passStartMs, std::vector<CorvaneDatabase::BrowseRow> rows)
{
    const bool active = isActiveTab (tab);
    auto* model = active ? fileTableModel.get() : tab.model.get();
    if (model == nullptr)
        return;
    dropRowsBeforeRefresh (tab, *model);
    model->totalRows = juce::jmax ((juce::int64) 0, total);
    model->totalIsLowerBound = false;
    if (! rows.empty())
    {
        ctx.table().applyPendingEditsToRows (rows);
        model->storePage (0, std::move (rows));
    }

    // The selection rules, on the active tab's live fields here or the parked record's.
    auto& selected = active ? selectedFileId : tab.selectedFileId;
    auto& byPlay = active ? selectedByPlay : tab.selectedByPlay;
    auto& reveal = active ? pendingRevealId : tab.pendingRevealId;
    int rowToSelect = -1;
    bool restored = false;   // the selection kept, not a new one
    bool deselect = false;
    // The anchors are the ones the pass was started with. A file chosen
    // while it ran (on the map, in the stack) has cleared the reveal and
    // taken the selection: neither anchor is the user's any more.
    const bool revealStands = revealId != 0 && reveal == revealId;
    if (revealStands)
    {
        if (revealRow < 0)
        {
            deselect = true;
        }
        else
        {
            selected = revealId;
            byPlay = false;
            rowToSelect = (int) revealRow;
        }
        reveal = 0;
    }
    else if (revealId == 0 && selectedId != 0 && selectedId == selected)
    {
        if (selectedRow >= 0)
        {
            rowToSelect = (int) selectedRow;
            restored = true;
        }
        else
        {
            deselect = true;
            // A file chosen with its play button stays the selected file: it is playing.
            if (! byPlay)
            {
                selected = 0;
                byPlay = false;
            }
        }
    }
    else if (selected != 0 && reveal == 0)
    {
        // Chosen during the pass (or ranked by none: the pass ranked a
        // reveal the choice superseded): its row is selected when the rows
        // delivered hold it, as a choice made after the pass would find it.
        if (const int row = model->findFirstRowOfFile (selected); row >= 0)
        {
            rowToSelect = row;
            restored = true;
        }
    }
    if (revealId != 0 && ! revealStands)
        CorvaneLog::log ("file-list query: reveal of " + juce::String (revealId) + " superseded by a choice during the pass");

    const auto line = "file-list query: pass done (gen " + juce::String (generation) + ") total " + juce::String (total)
                      + " in " + juce::String (juce::Time::getMillisecondCounterHiRes() - passStartMs, 1) + " ms";
    if (active)
    {
        trimSelectionToRowCount();
        ctx.table().getFileTable().updateContent();
        updateStatusBanner();
        if (rowToSelect >= 0)
        {
            if (restored)
                selectRestoredRow (rowToSelect);
            else
                selectRow (rowToSelect);
            model->requestPagesAround (rowToSelect);
        }
        else if (deselect)
        {
            ctx.table().getFileTable().deselectAllRows();
        }
        loadingLabel.setVisible (false);
        ctx.search().explainFolderOnlySearch();
        ctx.table().getFileTable().repaint();
        updateSelectedFileInfo();
    }
    CorvaneLog::log (line);
}
void FileListArea::showLibraryBusy (TabState& tab, bool willRetry)
{
    // A pass that has not finished never shows as an empty library: the rows
    // kept at the refresh come back, as a plain list that asks for no pages,
    // until a result of a pass replaces them. Each tab shows only its own.
    const bool active = isActiveTab (tab);
    auto* model = ctx.table().modelOfTab (tab);
    if (model == nullptr)
        return;
    if (tab.awaitingPassResult && ! tab.showingRowsBeforeRefresh && model->getNumRows() == 0
        && ! tab.rowsBeforeRefresh.empty())
    {
        model->loadedRows = tab.rowsBeforeRefresh;
        model->totalRows = (juce::int64) tab.rowsBeforeRefresh.size();
        model->totalIsLowerBound = tab.totalBeforeRefresh > model->totalRows;
        tab.showingRowsBeforeRefresh = true;
        if (active)
        {
            ctx.table().getFileTable().updateContent();
            ctx.table().getFileTable().repaint();
            updateStatusBanner();
        }
    }
    if (active && willRetry)
        ctx.statusBar().showStatusNotice (TRANS ("Library busy, retrying"));
}
void FileListArea::keepRowsBeforeRefresh (TabState& tab, FileTableModel& model)
{
    // A refresh before the last one's result keeps what that one kept: the
    // model is empty (or shows those very rows) by now.
    if (! tab.awaitingPassResult)
    {
        tab.rowsBeforeRefresh.clear();
        for (int row = 0; row < model.getNumRows(); ++row)
        {
            auto* r = model.getRow (row);
            if (r == nullptr)
                break;
            tab.rowsBeforeRefresh.push_back (*r);
        }
        tab.totalBeforeRefresh = model.totalRows;
        tab.awaitingPassResult = true;
    }
    tab.showingRowsBeforeRefresh = false;
}
void FileListArea::dropRowsBeforeRefresh (TabState& tab, FileTableModel& model)
{
    // Only the kept rows go: clearRows would also drop the selection the
    // window waits for.
    if (tab.showingRowsBeforeRefresh)
    {
        model.loadedRows.clear();
        model.totalRows = 0;
        model.totalIsLowerBound = false;
    }
    tab.showingRowsBeforeRefresh = false;
    tab.awaitingPassResult = false;
    tab.rowsBeforeRefresh.clear();
    tab.totalBeforeRefresh = 0;
}

//==============================================================================
// Selection and the banner.

void FileListArea::trimSelectionToRowCount()
{
    if (fileTableModel == nullptr)
        return;
    const int rows = fileTableModel->getNumRows();
    if (ctx.table().getFileTable().getLastRowSelected() >= rows)
        ctx.table().getFileTable().getSelectedRows();   // read before the change
    auto selected = ctx.table().getFileTable().getSelectedRows();
    if (selected.size() > 0 && selected[selected.size() - 1] >= rows)
    {
        selected.removeRange ({ rows, std::numeric_limits<int>::max() });
        ctx.table().getFileTable().setSelectedRows (selected, juce::dontSendNotification);
    }
}
void FileListArea::selectRow (int row)
{
    if (row == std::numeric_limits<int>::max())
        ctx.table().getFileTable().deselectAllRows();
    else
    {
        ctx.table().getFileTable().selectRow (row, false, true);
        ctx.table().getFileTable().scrollToEnsureRowIsOnscreen (row);
    }
    updateStatusBanner();
}
void FileListArea::selectRestoredRow (int row)
{
    const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
    selectRow (row);
}
void FileListArea::resolvePendingSelection()
{
    const int row = pendingSelectionRow;
    if (row < 0 || fileTableModel == nullptr)
        return;
    // The pages around a row arrive one by one: until the row's own page
    // has come, the row stays pending (End on a long list selected the last
    // row, whose page came second, and the inspector kept the file before).
    auto* loaded = fileTableModel->getRow (row);
    if (loaded == nullptr)
        return;
    pendingSelectionRow = -1;
    if (ctx.table().getFileTable().getSelectedRow() == row && ctx.table().getFileTable().isRowSelected (row))
        onFileSelected (loaded->id);
}
void FileListArea::onFileSelected (juce::int64 fileId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    selectedFileId = fileId;
    selectedByPlay = false;
    BrowseSettings::setLastBrowseFileId (ctx.settings, fileId);
    pendingRevealId = 0;
    if (ctx.galaxy().getGalaxyRenderer() != nullptr)
        ctx.galaxy().getGalaxyRenderer()->setSelectedFile (fileId);

    if (fileTableModel != nullptr)
        for (int row : fileTableModel->findRowsForFile (fileId))
            if (auto* r = fileTableModel->getRow (row))
            {
                CorvaneLog::log ("Selected file: " + r->filePath);
                break;
            }
    ctx.variationTools().updateSplitSource (true);
    updateSelectedFileInfo();
    ctx.audition().loadPreviewLoopOfSelection();
    ctx.audition().restageBrowserArm();

    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    const bool libraryAuditionRunning = state.active && state.dbId > 0;
    if (! BrowseSettings::getAutoPlayEnabled (ctx.settings) && ! libraryAuditionRunning)
        return;
    if (fileId > 0 && fileId == audition.getCurrentAuditionDbId())
        return;
    if ((state.active && state.dbId == fileId) || (! state.active && state.fileDbId > 0 && state.fileDbId == fileId))
        return;

    ctx.audition().autoplayedId = fileId;
    ctx.audition().startFileAudition (fileId, 0.0, true, false);
    if (ctx.table().cellPress.has_value())
        ctx.table().cellPress->startedBySelection = fileId;
}
void FileListArea::updateSelectedFileInfo()
{
    ctx.inspector().showSelectedFileInInspector();
    ctx.variationTools().showSelectedFileInVariations();
    ctx.variationTools().updateSplitSource (false);
    ctx.analysisTools().showSelectedFileInHooks();
    ctx.analysisTools().showSelectedFileInAnalysis();
    ctx.analysisTools().showSelectedFileInRhythm();
    ctx.transforms().showSelectedFileInTransformTools();

    const juce::int64 selected = selectedFileId > 0 ? selectedFileId : 0;
    const auto record = selected != 0 ? ctx.inspector().selectedFileRecord() : CorvaneDatabase::FileRecord {};
    // What the audition plays at the file's own tempo.
    ctx.processor.audition().setSelectedFileTempo (record.found && record.tempo > 0 ? (double) record.tempo : 0.0);
    ctx.inspector().getInspector().setTempo (ctx.inspector().selectedFileTempoShown());

    // The disk and the library are asked once per selected file: selecting
    // another file and back asks again.
    if (selected != selectionFactsId)
    {
        selectionFactsId = selected;
        selectedFileMissing = false;
        selectedFileNotice.clear();
        if (selected != 0)
        {
            // The library's own record: the rows do not carry whether the
            // file's folder is online.
            const auto stored = ctx.processor.library().getLibraryFileById (selected);
            const auto& facts = stored.found ? stored : record;
            selectedFileMissing = facts.found && facts.filePath.isNotEmpty() && ! juce::File (facts.filePath).existsAsFile();
            if (selectedFileMissing)
            {
                CorvaneLog::log ("Selected file is gone from disk: " + facts.filePath);
                // The status bar names the missing file for a while.
                ctx.audition().showFileNotFoundNotice (facts.filePath);
            }
            if (facts.found)
                selectedFileNotice = selectedFileNoticeText (facts.folderOnline, facts.noteCount, facts.timeSignature);
        }
    }

    // The inspector's picture and the table's row mark a file gone from disk.
    auto& thumbnail = ctx.inspector().getInspector().thumbnail;
    if (thumbnail.fileMissing != (selectedFileMissing && selected != 0))
    {
        thumbnail.fileMissing = selectedFileMissing && selected != 0;
        thumbnail.repaint();
    }
    if (fileTableModel == nullptr)
        return;
    const juce::int64 missing = selectedFileMissing ? selected : 0;
    if (missing != fileTableModel->missingFileId)
    {
        fileTableModel->missingFileId = missing;
        ctx.table().getFileTable().repaint();
    }
}
void FileListArea::updateStatusBanner()
{
    const juce::int64 total = fileTableModel != nullptr ? fileTableModel->totalRows : 0;
    const bool lowerBound = fileTableModel != nullptr && fileTableModel->totalIsLowerBound;
    if (similarityActive && similarityIsRandomSet)
    {
        std::vector<StatusBanner::RoleTag> tags { { "REF", 1, juce::Colour (0xff8b6914) } };
        const std::pair<const char*, std::pair<const char*, int>> roles[] = {
            { "drums", { "DRUMS", randomSetDrums } }, { "bass", { "BASS", randomSetBass } },
            { "chord", { "CHORDS", randomSetChords } }, { "melody", { "MEL", randomSetMelodies } } };
        for (const auto& [typeId, tag] : roles)
            if (const auto* type = findFileType (typeId))
                tags.push_back ({ tag.first, tag.second, juce::Colour (type->accent) });
        statusBanner.setRandomSet (similaritySourceName, total, std::move (tags), randomSetKey);
    }
    else if (similarityActive)
    {
        statusBanner.setSimilarTo (similaritySourceName, total, lowerBound);
    }
    else
    {
        const bool wholeLibrary = folderScope.isEmpty() && primaryActiveCollection().kind == ActiveCollection::all;
        // Between a refresh and its pass's first result (or while the pass
        // waits for a busy library) the list is empty but its count is not 0.
        const auto* tab = getTab (activeTab);
        const bool countUnknown = total == 0 && ! lowerBound && tab != nullptr && tab->awaitingPassResult
                               && fileTableModel->getNumRows() == 0;
        const auto& searchText = ctx.search().getSearchText();
        statusBanner.setCounts (countUnknown ? -1 : total, lowerBound || countUnknown, describeScope (activeCollections, folderScope), searchText,
                                wholeLibrary, ctx.table().getFileTable().getNumSelectedRows());
        // Words the search dropped or looked for as they stand are said
        // beside the count they changed.
        const bool hadNote = statusBanner.getSearchNote().isNotEmpty();
        statusBanner.setSearchNote (UnreadSearchWords::describe (parseSearchQuery (searchText)));
        if (hadNote != statusBanner.getSearchNote().isNotEmpty() && ctx.filters().getColumnFilterChips().hasChips())
            ctx.shell().layoutStatusAndToolbars();   // the chips leave the banner's row, or come back to it
        else if (! sharedBannerRow.isEmpty())
            placeSharedBannerRow();   // its counts text changed its width
    }
    browseTabStrip.repaint();
}
bool FileListArea::selectListRow (int row)
{
    if (fileTableModel == nullptr || fileTableModel->getNumRows() <= 0)
        return false;
    row = juce::jlimit (0, fileTableModel->getNumRows() - 1, row);
    ctx.table().getFileTable().selectRow (row, false, true);
    ctx.table().getFileTable().scrollToEnsureRowIsOnscreen (row);
    return true;
}

//==============================================================================
// Building, shutdown and layout.

void FileListArea::createQueryPools()
{
    queryPools = std::make_unique<FileListQueryPools>();
    queryHost = std::make_unique<ProcessorQueryHost> (ctx.processor);
    SimilarListRanking::Ranker ranker;
    if (auto seam = ctx.seams.similarFilesRanker)
        ranker = [seam] (const juce::File& file, juce::int64 id, int mode, const std::atomic<bool>& cancel) {
            return seam->rank (file, id, mode, cancel);
        };
    similarRanking = std::make_unique<SimilarListRanking> (ctx.libraryBarrier.getLibraryPausedFlag(), std::move (ranker),
                                                           ctx.seams.poolJoinTimeoutMs);
}

void FileListArea::buildLoadingLabel()
{
    loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
    loadingLabel.setColour (juce::Label::textColourId, juce::Colour (CorvaneLookAndFeel::Palette::secondaryText));
    loadingLabel.setJustificationType (juce::Justification::centred);
    ctx.content.addChildComponent (loadingLabel);
    ctx.content.addChildComponent (welcomeMessage);
}

void FileListArea::updateEmptyState()
{
    const auto& table = ctx.table().getFileTable();
    const auto& overlays = ctx.overlays();
    const bool covered = overlays.getBatchRenameDialog() != nullptr || overlays.messageOverlaySlot != nullptr
                         || overlays.confirmOverlaySlot != nullptr || overlays.typeOverlaySlot != nullptr
                         || overlays.textInputOverlaySlot != nullptr;
    const auto* pills = ctx.controller().getLearnPillsOverlay();
    const bool show = ctx.galaxy().getCenterView() == 0 && table.isVisible() && table.getWidth() > 0
                      && table.getHeight() > 0 && ctx.sidebar().hasNoWatchedFolders()
                      && ! ctx.processor.library().isLibraryScanning() && ctx.processor.library().isOpen()
                      && ! loadingLabel.isVisible() && ! covered && (pills == nullptr || ! pills->isVisible());
    if (show)
    {
        welcomeMessage.setBounds (table.getBounds());
        welcomeMessage.toFront (false);
    }
    if (show != welcomeMessage.isVisible())
        welcomeMessage.setVisible (show);
}

bool FileListArea::isAnyTabReading() const
{
    return std::any_of (tabs.begin(), tabs.end(), [this] (const auto& tab) {
        auto* engine = tab != nullptr ? ctx.table().engineOfTab (*tab) : nullptr;
        return engine != nullptr && engine->isRunning();
    });
}

void FileListArea::interruptTabEngines()
{
    CorvaneLog::log ("S4a: cancelling " + juce::String ((int) tabs.size()) + " tab engines");
    for (auto& tab : tabs)
        if (tab != nullptr)
        {
            tab->closed->exchange (true);
            if (auto* engine = ctx.table().engineOfTab (*tab))
                engine->interruptRunning();
        }
}

void FileListArea::shutDownQueryPools()
{
    ScopedTimingLog timing ("editor-dtor query pools shutdown");
    // A ranking's list has no tab to land in any more.
    if (similarRanking != nullptr)
        similarRanking->cancel();
    queryPools->interruptEngines();
    ctx.table().getFileTable().setModel (nullptr);
    fileListEngine.reset();
    fileTableModel.reset();
    tabs.clear();
    queryPools.reset();
}

void FileListArea::placeSharedBannerRow()
{
    const auto& row = sharedBannerRow;
    const int bannerW = juce::jmin (juce::jmax (0, statusBanner.getIdealWidth()), row.getWidth() * 45 / 100, row.getWidth());
    statusBanner.setBounds (row.withWidth (bannerW));
    ctx.filters().getColumnFilterChips().setBounds (row.getX() + 2 + bannerW, row.getY(), juce::jmax (0, row.getWidth() - bannerW - 4),
                                                    row.getHeight());
}
void FileListArea::layoutListArea (juce::Rectangle<int> area)
{
    const int leftCol = area.getX(), bw = area.getWidth();
    int y = area.getY();
    const int columnBottom = area.getBottom();
    auto freeH = [&] { return juce::jmax (0, columnBottom - y); };
    const bool listShown = ctx.galaxy().getCenterView() == 0;
    const int rowH = juce::jmin (listShown ? 34 : 58, freeH());
    {
        // The List/Galaxy switch sits at the right end of the search row.
        const int ch = juce::jmin (26, juce::jmax (0, rowH - 8));
        const int iw = juce::jmax (0, bw - 16);
        const int switchW = juce::jmin (iw, 16 + CenterTabStrip::getTabWidth (0) + CenterTabStrip::getTabWidth (1) + 2);
        centerTabStrip.setBounds (leftCol + 8 + iw - switchW, y + 4, switchW, ch);
        ctx.search().getSearchBox().setBounds (leftCol + 8, y + 4, juce::jmax (0, iw - switchW - 6), ch);
        ctx.search().updateSearchBoxControls();
    }
    y += rowH;

    // The result tabs, then the banner, directly above the list; the Galaxy
    // view shows neither.
    auto& chips = ctx.filters().getColumnFilterChips();
    if (listShown)
    {
        const int stripH = juce::jmin (26, freeH());
        browseTabStrip.setBounds (leftCol, y, bw, stripH);
        y += stripH;
        const int bannerH = juce::jmin (26, freeH());
        const int ideal = statusBanner.getIdealWidth();
        // A note on the search's words needs the row's width: the chips then
        // go below the banner.
        const bool shareRow = chips.hasChips() && ideal >= 0 && statusBanner.getSearchNote().isEmpty();
        if (shareRow)
        {
            sharedBannerRow = { leftCol, y, bw, bannerH };
            placeSharedBannerRow();
        }
        else
        {
            sharedBannerRow = {};
            statusBanner.setBounds (leftCol, y, bw, bannerH);
        }
        statusBanner.setInlineLayout (shareRow);
        y += bannerH;
        if (! shareRow && chips.hasChips())
        {
            const int chipsH = juce::jmin (26, freeH());
            chips.setBounds (leftCol + 2, y, juce::jmax (0, bw - 4), chipsH);
            y += chipsH;
        }
        else if (! shareRow)
        {
            chips.setBounds ({});
        }
    }
    else
    {
        browseTabStrip.setBounds ({});
        statusBanner.setBounds ({});
        sharedBannerRow = {};
        // The Galaxy view keeps the chips in a row of their own.
        if (chips.hasChips())
        {
            const int chipsH = juce::jmin (26, freeH());
            chips.setBounds (leftCol + 2, y, juce::jmax (0, bw - 4), chipsH);
            y += chipsH;
        }
        else
        {
            chips.setBounds ({});
        }
    }
    browseTabStrip.setVisible (listShown);
    statusBanner.setVisible (listShown);

    auto& table = ctx.table().getFileTable();
    table.setBounds (leftCol, y, bw, freeH());
    table.setVisible (listShown);
    ctx.galaxy().layoutGalaxyView (table.getBounds());
    if (auto* pills = ctx.controller().getLearnPillsOverlay())
    {
        pills->setBounds (table.getBounds());
        if (pills->isVisible())
            pills->toFront (false);
    }
    {
        const int loadingW = juce::jmax (120, table.getWidth() - 16);
        loadingLabel.setBounds (table.getBounds().withSizeKeepingCentre (loadingW, 48));
        if (! listShown)
            loadingLabel.setVisible (false);
        updateEmptyState();
        ctx.search().layoutNoResultsHint();
    }
}
