// The active tab's file list: the query built from scope, search, sort and
// filters, the refresh that hands it to the tab's engine, the installation of
// the engine's provisional page and finished pass (in the active tab or a
// parked one), the selection that survives a refresh, and the automatic
// audition of a selected file.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/widgets/painters/EditorFormatting.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "library/database/BrowseRowColumnFilters.h"
#include "library/database/rules/FileTypeTable.h"
#include "ui/folders/scope/BrowseScope.h"
#include "ui/browser/tabs/ResultTabs.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"

namespace
{
BrowseScope::FindSmartCollection smartCollectionsOf (MasterLibrary& library)
{
    return [&library] (const juce::String& id) -> const FlexibleCollection* { return library.getFlexibleCollection (id); };
}
} // namespace

//==============================================================================
// Scope and captions.

void CorvaneBrowseEditor::applyCollectionScopeToQuery (BrowseQuery& query)
{
    BrowseScope::applyCollectionScopeToQuery (activeCollections, currentKeyRootMode(), juce::Time::currentTimeMillis(),
                                              smartCollectionsOf (processor->library()), query);
}

void CorvaneBrowseEditor::buildScopedQuery (const juce::String& text, BrowseQuery& query)
{
    BrowseScope::applySearchTextToQuery (text, query);
}

juce::String CorvaneBrowseEditor::collectionDisplayName (const ActiveCollection& collection)
{
    return BrowseScope::collectionDisplayName (collection, smartCollectionsOf (processor->library()));
}

juce::String CorvaneBrowseEditor::describeScope (const std::vector<ActiveCollection>& collections,
                                                 const FolderScope& scope, bool compact)
{
    const auto watched = scope.folderIds.empty() ? std::vector<CorvaneDatabase::WatchedFolder>()
                                                 : processor->library().getWatchedFolders();
    return BrowseScope::describeScope (collections, scope, compact, smartCollectionsOf (processor->library()), watched);
}

juce::String CorvaneBrowseEditor::specialListTabCaption()
{
    if (similarityActive && similaritySourceName.isNotEmpty())
        return (similarityIsRandomSet ? TRANS ("Rnd:") : TRANS ("Sim:")) + similaritySourceName;
    return describeScope (activeCollections, folderScope);
}

juce::String CorvaneBrowseEditor::tabCaption (const std::vector<ActiveCollection>& collections, const FolderScope& scope,
                                              bool specialList, bool randomSet, const juce::String& sourceName)
{
    // The long folder form, as the banner has it: a caption must not change
    // when its tab is activated.
    auto caption = specialList && sourceName.isNotEmpty() ? (randomSet ? TRANS ("Rnd:") : TRANS ("Sim:")) + sourceName
                                                          : describeScope (collections, scope);
    return caption.isEmpty() ? TRANS ("All Files") : caption;
}

const CorvaneBrowseEditor::ActiveCollection& CorvaneBrowseEditor::primaryActiveCollection() const
{
    static const ActiveCollection allFiles;
    return activeCollections.empty() ? allFiles : activeCollections.front();
}

void CorvaneBrowseEditor::publishActiveFlexibleCollection()
{
    // A closing window has given the id back; its last refreshes keep off it.
    if (destroyedFlag->load())
        return;
    // Only a smart collection shown alone, as a query, names the scope: a
    // combination or a random or similar list has no single collection.
    const bool alone = ! similarityActive && activeCollections.size() == 1
                    && activeCollections.front().kind == ActiveCollection::flexible;
    processor->library().setActiveFlexibleCollectionId (alone ? activeCollections.front().param : juce::String());
}

bool CorvaneBrowseEditor::isRecentSelected() const
{
    return std::any_of (activeCollections.begin(), activeCollections.end(),
                        [] (const ActiveCollection& c) { return c.kind == ActiveCollection::recent; });
}

void CorvaneBrowseEditor::removeCachedQueryResults (const std::function<bool (const juce::String&)>& predicate)
{
    // The only cached results are id lists; the play history drops the
    // lists of queries restricted to recently played files.
    if (queryPools != nullptr && predicate && predicate ("\nrecent=1\n"))
        queryPools->dropRecentIdLists();
}

//==============================================================================
// Refresh.

BrowseQuery CorvaneBrowseEditor::buildActiveQuery()
{
    BrowseQuery query;
    query.folderIds = folderScope.folderIds;
    for (const auto& prefix : folderScope.pathPrefixes)
        query.pathPrefixes.add (prefix);
    query.sortAscending = sortForwards;
    applyCollectionScopeToQuery (query);
    buildScopedQuery (searchText, query);
    query.sortColumn = ResultTabs::sortCodeForColumn (sortColumnId);
    return query;
}

void CorvaneBrowseEditor::refreshFiles()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (fileTableModel == nullptr || fileListEngine == nullptr)
        return;
    publishActiveFlexibleCollection();
    if (auto* tab = getTab (activeTab))
        tab->refreshWhenPassEnds = false;

    if (! similarityActive)
    {
        fileListEngine->setQuery (buildActiveQuery(), columnFilters, columnFilters.isAnyActive());
        fileListEngine->cancel();
        galaxyScopeCancelFlag->store (true);

        // The rows on screen are kept aside: a busy library shows them again
        // instead of an empty list.
        if (auto* tab = getTab (activeTab))
            keepRowsBeforeRefresh (*tab, *fileTableModel);
        fileTableModel->clearRows();
        pendingSelectionRow = -1;
        fileTable.updateContent();
        fileTable.deselectAllRows();
        updateSelectedFileInfo();
        fileTable.repaint();

        fileListEngine->requestRefresh();
        updateStatusBanner();
        updateActiveTabCaption();
        scheduleGalaxyScopePass();
        return;
    }

    // A special list is a fixed set of ids: it reloads its rows here, keeps
    // those that pass the column filters and, unless it keeps its own order,
    // sorts them in memory. A rerun the engine still owes is dropped, so no
    // query pass fills the list later.
    fileListEngine->cancel();
    galaxyScopeCancelFlag->store (true);
    fileListEngine->takeRerunPending();
    loadingLabel.setVisible (false);
    explainFolderOnlySearch();
    pendingSelectionRow = -1;
    if (auto* tab = getTab (activeTab))
        dropRowsBeforeRefresh (*tab, *fileTableModel);
    fileTableModel->clearRows();
    auto rows = processor->library().getBrowseRowsByIds (similarityResultIds);
    if (columnFilters.isAnyActive())
        rows.erase (std::remove_if (rows.begin(), rows.end(),
                                    [this] (const CorvaneDatabase::BrowseRow& row) { return ! matchesColumnFilters (row, columnFilters); }),
                    rows.end());
    applyPendingEditsToRows (rows);
    fileTableModel->loadedRows = std::move (rows);
    fileTableModel->totalRows = (juce::int64) fileTableModel->loadedRows.size();
    fileTableModel->totalIsLowerBound = false;
    if (similarityPreserveOrder)
    {
        trimSelectionToRowCount();
        fileTable.updateContent();
    }
    else
    {
        showFixedRowList();
    }
    updateSimilarityColumn();
    layoutStatusAndToolbars();
    updateActiveTabCaption();
    updateStatusBanner();
    if (const int row = selectedFileId != 0 ? fileTableModel->findFirstRowOfFile (selectedFileId) : -1; row >= 0)
        selectRestoredRow (row);
    else
        fileTable.deselectAllRows();
    fileTable.repaint();
    updateSelectedFileInfo();
    scheduleGalaxyScopePass();
}

void CorvaneBrowseEditor::applyProvisionalPage (TabState& tab, int generation, juce::int64 lowerBound,
                                                std::vector<CorvaneDatabase::BrowseRow> rows)
{
    const bool active = isActiveTab (tab);
    auto* model = active ? fileTableModel.get() : tab.model.get();
    if (model == nullptr)
        return;
    dropRowsBeforeRefresh (tab, *model);
    model->totalRows = juce::jmax ((juce::int64) 0, lowerBound);
    model->totalIsLowerBound = true;
    model->storePage (0, std::move (rows));
    if (! active)
        return;
    fileTable.updateContent();
    updateStatusBanner();
    loadingLabel.setVisible (false);
    explainFolderOnlySearch();
    fileTable.repaint();
    CorvaneLog::log ("file-list query: provisional page0 (gen " + juce::String (generation) + ") lower-bound "
                     + juce::String (lowerBound));
}

void CorvaneBrowseEditor::applyQueryPassResult (TabState& tab, int generation, juce::int64 total, juce::int64 revealId,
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
        model->storePage (0, std::move (rows));

    // The selection rules, on the editor's live fields or the parked record's.
    auto& selected = active ? selectedFileId : tab.selectedFileId;
    auto& byPlay = active ? selectedByPlay : tab.selectedByPlay;
    auto& reveal = active ? pendingRevealId : tab.pendingRevealId;
    int rowToSelect = -1;
    bool restored = false;   // the selection kept, not a new one
    bool deselect = false;
    if (revealId != 0)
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
    else if (selectedId != 0 && selectedId == selected)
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

    const auto line = "file-list query: pass done (gen " + juce::String (generation) + ") total " + juce::String (total)
                      + " in " + juce::String (juce::Time::getMillisecondCounterHiRes() - passStartMs, 1) + " ms";
    if (active)
    {
        trimSelectionToRowCount();
        fileTable.updateContent();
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
            fileTable.deselectAllRows();
        }
        loadingLabel.setVisible (false);
        explainFolderOnlySearch();
        fileTable.repaint();
        updateSelectedFileInfo();
    }
    CorvaneLog::log (line);
}

void CorvaneBrowseEditor::showLibraryBusy (TabState& tab, bool willRetry)
{
    // A pass that has not finished never shows as an empty library: the rows
    // kept at the refresh come back, as a plain list that asks for no pages,
    // until a result of a pass replaces them. Each tab shows only its own.
    const bool active = isActiveTab (tab);
    auto* model = modelOfTab (tab);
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
            fileTable.updateContent();
            fileTable.repaint();
            updateStatusBanner();
        }
    }
    if (active && willRetry)
        showStatusNotice (TRANS ("Library busy, retrying"));
}

void CorvaneBrowseEditor::keepRowsBeforeRefresh (TabState& tab, FileTableModel& model)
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

void CorvaneBrowseEditor::dropRowsBeforeRefresh (TabState& tab, FileTableModel& model)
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
// Selection.

void CorvaneBrowseEditor::trimSelectionToRowCount()
{
    if (fileTableModel == nullptr)
        return;
    const int rows = fileTableModel->getNumRows();
    if (fileTable.getLastRowSelected() >= rows)
        fileTable.getSelectedRows();   // read before the change
    auto selected = fileTable.getSelectedRows();
    if (selected.size() > 0 && selected[selected.size() - 1] >= rows)
    {
        selected.removeRange ({ rows, std::numeric_limits<int>::max() });
        fileTable.setSelectedRows (selected, juce::dontSendNotification);
    }
}

void CorvaneBrowseEditor::selectRow (int row)
{
    if (row == std::numeric_limits<int>::max())
        fileTable.deselectAllRows();
    else
    {
        fileTable.selectRow (row, false, true);
        fileTable.scrollToEnsureRowIsOnscreen (row);
    }
    updateStatusBanner();
}

void CorvaneBrowseEditor::selectRestoredRow (int row)
{
    const juce::ScopedValueSetter<bool> restoring (restoringSelection, true);
    selectRow (row);
}

void CorvaneBrowseEditor::resolvePendingSelection()
{
    const int row = pendingSelectionRow;
    pendingSelectionRow = -1;
    if (row < 0 || fileTableModel == nullptr)
        return;
    auto* loaded = fileTableModel->getRow (row);
    if (loaded != nullptr && fileTable.getSelectedRow() == row && fileTable.isRowSelected (row))
        onFileSelected (loaded->id);
}

void CorvaneBrowseEditor::onFileSelected (juce::int64 fileId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    selectedFileId = fileId;
    selectedByPlay = false;
    BrowseSettings::setLastBrowseFileId (settings, fileId);
    pendingRevealId = 0;
    if (galaxyRenderer != nullptr)
        galaxyRenderer->setSelectedFile (fileId);

    if (fileTableModel != nullptr)
        for (int row : fileTableModel->findRowsForFile (fileId))
            if (auto* r = fileTableModel->getRow (row))
            {
                CorvaneLog::log ("Selected file: " + r->filePath);
                break;
            }
    updateSplitSource (true);
    updateSelectedFileInfo();
    loadPreviewLoopOfSelection();
    restageBrowserArm();

    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const bool libraryAuditionRunning = state.active && state.dbId > 0;
    if (! BrowseSettings::getAutoPlayEnabled (settings) && ! libraryAuditionRunning)
        return;
    if (fileId > 0 && fileId == audition.getCurrentAuditionDbId())
        return;
    if ((state.active && state.dbId == fileId) || (! state.active && state.fileDbId > 0 && state.fileDbId == fileId))
        return;

    autoplayedId = fileId;
    startFileAudition (fileId, 0.0, true, false);
    if (cellPress.has_value())
        cellPress->startedBySelection = fileId;
}

void CorvaneBrowseEditor::updateSelectedFileInfo()
{
    showSelectedFileInInspector();
    showSelectedFileInVariations();
    updateSplitSource (false);
    showSelectedFileInHooks();
    showSelectedFileInAnalysis();
    showSelectedFileInRhythm();
    showSelectedFileInTransformTools();
    // What the table shows of the selection is the mark of a file that is
    // gone from disk.
    if (fileTableModel == nullptr)
        return;
    juce::int64 missing = 0;
    juce::String missingPath;
    if (const auto* r = selectedBrowseRow(); r != nullptr && ! juce::File (r->filePath).existsAsFile())
    {
        missing = selectedFileId;
        missingPath = r->filePath;
    }
    if (missing != fileTableModel->missingFileId)
    {
        fileTableModel->missingFileId = missing;
        fileTable.repaint();
        // The status bar names the missing file for a while.
        if (missing != 0)
        {
            fileNotFoundPath = missingPath;
            fileNotFoundSinceMs = (juce::int64) nowMs();
        }
    }
}

//==============================================================================
// The banner and the hint.

void CorvaneBrowseEditor::updateStatusBanner()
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
        statusBanner.setCounts (countUnknown ? -1 : total, lowerBound || countUnknown, describeScope (activeCollections, folderScope), searchText,
                                wholeLibrary, fileTable.getNumSelectedRows());
    }
    browseTabStrip.repaint();
}

