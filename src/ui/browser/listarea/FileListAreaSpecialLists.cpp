// FileListArea: the fixed lists a tab can show instead of its query (a
// find-similar list around a source file, a random set around a reference
// file), and the random set's way into the MidiStack grid. Message thread.
//
// While a list is shown, `similarityActive` is set and the tab's engine stays
// idle: the list's ids and scores live in this part (and in the tab's record
// when the tab is left), refreshFiles re-reads those files, and a find-similar
// list is sorted in memory (FixedListOrder). clearSpecialList gives the tab
// back to its query; the caller refreshes.
//
// A find-similar list is ranked off the message thread (SimilarListRanking,
// one ranking for the window at a time) and shown when it lands; until then
// the tab keeps what it showed. The random set is built here at once: it
// compares at most 300 fingerprints.

#include "ui/browser/listarea/FileListArea.h"

#include "foundation/CorvaneLog.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/FixedListOrder.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/tabs/TabState.h"

void FileListArea::createFindSimilarList (juce::int64 sourceId, int mode)
{
    const auto source = ctx.processor.library().getLibraryFileById (sourceId);
    if (! source.found)
    {
        CorvaneLog::log ("Find Similar List: source not found id=" + juce::String (sourceId));
        return;
    }
    if (fileTableModel == nullptr || similarRanking == nullptr || getTab (activeTab) == nullptr)
        return;

    // A ranking compares up to 1500 fingerprints with the source's: on a
    // library of long files that takes seconds, which the window must not
    // wait for. The list lands in the tab that asked, wherever the user is
    // by then, unless a newer request, another list there or closing the
    // tab cancelled it first.
    similarRankingTab = tabs[(size_t) activeTab];
    similarRanking->start (
        ctx.processor.library().getLibraryDatabaseFile(), sourceId, mode,
        [this, weak = similarRankingTab, sourceName = source.fileName] (SimilarListRanking::Outcome outcome) {
            auto tab = weak.lock();
            if (tab == nullptr || tab->closed->load())
                return;
            if (isActiveTab (*tab))
                loadingLabel.setVisible (false);
            if (outcome.cancelled)
            {
                // The library file was taken away meanwhile: the tab keeps its list.
                CorvaneLog::log ("Find Similar List: ranking stopped id=" + juce::String (outcome.sourceId));
                return;
            }
            ctx.processor.library().noteSimilarFilesRun (outcome.sourceId, outcome.mode, (int) outcome.rows.size(),
                                                         outcome.elapsedMs);
            showFindSimilarList (*tab, outcome.sourceId, sourceName, outcome.rows);
        });
    showSimilarRankingProgress();
}
bool FileListArea::isRankingSimilarFor (const TabState& tab) const
{
    return similarRanking != nullptr && similarRanking->isRunning() && similarRankingTab.lock().get() == &tab;
}
void FileListArea::cancelSimilarRankingFor (const TabState& tab)
{
    if (! isRankingSimilarFor (tab))
        return;
    similarRanking->cancel();
    similarRankingTab.reset();
    if (isActiveTab (tab))
        loadingLabel.setVisible (false);
}
void FileListArea::showSimilarRankingProgress()
{
    if (auto* tab = getTab (activeTab); tab == nullptr || ! isRankingSimilarFor (*tab))
        return;
    loadingLabel.setText (TRANS ("Finding similar files..."), juce::dontSendNotification);
    loadingLabel.setVisible (ctx.galaxy().getCenterView() == 0);
    loadingLabel.toFront (false);
}
void FileListArea::showFindSimilarList (TabState& tab, juce::int64 sourceId, const juce::String& sourceName,
                                        const std::vector<CorvaneDatabase::SimilarFileRecord>& similar)
{
    std::vector<juce::int64> ids { sourceId };
    std::unordered_map<juce::int64, float> scores { { sourceId, 1.0f } };
    for (const auto& file : similar)
    {
        if (file.id == sourceId)
            continue;
        ids.push_back (file.id);
        if (file.similarity > 0.0f)
            scores[file.id] = file.similarity;
    }
    if (! isActiveTab (tab))
    {
        parkFindSimilarList (tab, std::move (ids), std::move (scores), sourceId, sourceName);
        return;
    }
    if (fileTableModel == nullptr)
        return;

    similarityActive = true;
    similarityPreserveOrder = false;
    similarityIsRandomSet = false;
    similarityResultIds = std::move (ids);
    similarityScores = std::move (scores);
    similaritySourceName = sourceName;
    randomSetDrums = randomSetBass = randomSetChords = randomSetMelodies = 0;
    randomSetKey.clear();
    fileTableModel->randomSetActive = false;
    fileTableModel->randomSetReferenceId = 0;

    loadSpecialListRows();
    updateSimilarityColumn();
    sortColumnId = BrowseTableColumns::similarity;
    sortForwards = false;
    ctx.table().getFileTable().getHeader().setSortColumnId (BrowseTableColumns::similarity, false);
    showFixedRowList();
    showSpecialListAround (sourceId);
}
void FileListArea::parkFindSimilarList (TabState& tab, std::vector<juce::int64> ids,
                                        std::unordered_map<juce::int64, float> scores, juce::int64 sourceId,
                                        const juce::String& sourceName)
{
    // The record takes what the active tab's live state would hold; its
    // model is emptied, so that showing the tab again reads the list's rows
    // (switchToTab refreshes a tab without rows).
    tab.similarityActive = true;
    tab.similarityPreserveOrder = false;
    tab.similarityIsRandomSet = false;
    tab.similarityResultIds = std::move (ids);
    tab.similarityScores = std::move (scores);
    tab.similaritySourceName = sourceName;
    tab.randomSetDrums = tab.randomSetBass = tab.randomSetChords = tab.randomSetMelodies = 0;
    tab.randomSetKey.clear();
    tab.randomSetActive = false;
    tab.randomSetReferenceId = 0;
    tab.sortColumnId = BrowseTableColumns::similarity;
    tab.sortForwards = false;
    tab.selectedFileId = sourceId;
    tab.selectedByPlay = false;
    tab.pendingSelectionRow = -1;
    tab.scrollRow = 0;
    tab.searchPending = false;
    if (tab.engine != nullptr)
    {
        tab.engine->cancel();
        tab.engine->takeRerunPending();
        tab.engine->clearIdList();
    }
    if (tab.model != nullptr)
    {
        dropRowsBeforeRefresh (tab, *tab.model);
        tab.model->clearRows();
        tab.model->similarityActive = true;
        tab.model->randomSetActive = false;
        tab.model->randomSetReferenceId = 0;
    }
    tab.caption = tabCaption (tab.activeCollections, tab.folderScope, true, false, sourceName);
    repaintTabStrip();
}
void FileListArea::createRandomSetList (juce::int64 referenceId)
{
    if (fileTableModel == nullptr)
        return;
    if (auto* tab = getTab (activeTab))
        cancelSimilarRankingFor (*tab);
    auto set = ctx.processor.library().createRandomSet (referenceId);
    if (set.ids.empty())
    {
        CorvaneLog::log ("Create Random Set List: empty result id=" + juce::String (referenceId));
        return;
    }

    similarityActive = true;
    similarityPreserveOrder = true;
    similarityIsRandomSet = true;
    similarityResultIds = std::move (set.ids);
    similarityScores = std::move (set.scores);
    similaritySourceName = set.referenceName;
    randomSetDrums = set.drumCount;
    randomSetBass = set.bassCount;
    randomSetChords = set.chordCount;
    randomSetMelodies = set.melodyCount;
    randomSetKey = set.key;
    fileTableModel->randomSetActive = true;
    fileTableModel->randomSetReferenceId = referenceId;

    loadSpecialListRows();
    updateSimilarityColumn();
    showSpecialListAround (referenceId);
}
void FileListArea::loadSpecialListRows()
{
    pendingSelectionRow = -1;
    if (fileListEngine != nullptr)
    {
        // A rerun still owed would fill the list with query pages later.
        fileListEngine->cancel();
        fileListEngine->takeRerunPending();
        fileListEngine->clearIdList();
    }
    if (auto* tab = getTab (activeTab))
        dropRowsBeforeRefresh (*tab, *fileTableModel);
    fileTableModel->clearRows();
    // Ids gone from the library meanwhile are left out; the list shows the rest.
    fileTableModel->loadedRows = ctx.processor.library().getBrowseRowsByIds (similarityResultIds);
    fileTableModel->totalRows = (juce::int64) fileTableModel->loadedRows.size();
    fileTableModel->totalIsLowerBound = false;
}
void FileListArea::showSpecialListAround (juce::int64 fileId)
{
    ctx.galaxy().setCenterView (0);
    ctx.shell().layoutStatusAndToolbars();
    updateActiveTabCaption();
    updateStatusBanner();

    selectedFileId = fileId;
    selectedByPlay = false;
    trimSelectionToRowCount();
    ctx.table().getFileTable().updateContent();
    updateStatusBanner();
    const int row = fileTableModel->findFirstRowOfFile (fileId);
    if (row >= 0)
        ctx.table().getFileTable().selectRow (row);
    ctx.table().getFileTable().repaint();
}
void FileListArea::showFixedRowList()
{
    if (! similarityActive || fileTableModel == nullptr)
        return;
    auto& rows = fileTableModel->loadedRows;
    FixedListOrder::sortRows (rows, similarityScores, sortColumnId, sortForwards);
    // The list keeps the files the column filters hide now, after the shown
    // ones, so that clearing a filter brings them back.
    std::vector<juce::int64> ids;
    std::unordered_set<juce::int64> shown;
    for (const auto& row : rows)
        if (shown.insert (row.id).second)
            ids.push_back (row.id);
    for (const auto id : similarityResultIds)
        if (shown.count (id) == 0)
            ids.push_back (id);
    similarityResultIds = std::move (ids);
    trimSelectionToRowCount();
    ctx.table().getFileTable().updateContent();
    ctx.table().getFileTable().repaint();
}
void FileListArea::updateSimilarityColumn()
{
    if (fileTableModel != nullptr)
        fileTableModel->similarityActive = similarityActive;
    ctx.table().restoringHeader = true;
    BrowseTableColumns::showSimilarityColumn (ctx.table().getFileTable().getHeader(), similarityActive);
    ctx.table().restoringHeader = false;
}
void FileListArea::clearSpecialList()
{
    // The tab goes back to its query: a list still being ranked for it would
    // take its place later.
    if (auto* tab = getTab (activeTab))
        cancelSimilarRankingFor (*tab);
    const bool wasShown = similarityActive;
    similarityActive = similarityPreserveOrder = similarityIsRandomSet = false;
    similarityResultIds.clear();
    similarityScores.clear();
    similaritySourceName.clear();
    randomSetDrums = randomSetBass = randomSetChords = randomSetMelodies = 0;
    randomSetKey.clear();
    if (fileTableModel != nullptr)
    {
        fileTableModel->randomSetActive = false;
        fileTableModel->randomSetReferenceId = 0;
    }

    if (sortColumnId == BrowseTableColumns::similarity)
    {
        sortColumnId = BrowseTableColumns::name;
        sortForwards = true;
        ctx.table().getFileTable().getHeader().setSortColumnId (BrowseTableColumns::name, true);
    }
    updateSimilarityColumn();
    ctx.shell().layoutStatusAndToolbars();
    updateActiveTabCaption();
    updateStatusBanner();
    if (wasShown && fileTableModel != nullptr)
        ctx.table().getFileTable().repaint();
}
void FileListArea::rerollRandomSet()
{
    if (fileTableModel != nullptr && fileTableModel->randomSetReferenceId != 0)
        createRandomSetList (fileTableModel->randomSetReferenceId);
}
void FileListArea::clearSpecialListAndRefresh()
{
    clearSpecialList();
    refreshFiles();
}

//==============================================================================
// The random set into the MidiStack grid.

void FileListArea::askSendRandomSetToMidiStack()
{
    if (! ctx.processor.stack().hasLoadedStackCells())
    {
        sendRandomSetToMidiStack (false);
        return;
    }

    const auto options = juce::MessageBoxOptions()
                             .withIconType (juce::MessageBoxIconType::QuestionIcon)
                             .withTitle (TRANS ("MidiStack contains files"))
                             .withMessage (TRANS ("Some cells are already filled. How would you like to proceed?"))
                             .withButton (TRANS ("Overwrite All"))
                             .withButton (TRANS ("Fill empty only"))
                             .withButton (TRANS ("Cancel"))
                             .withAssociatedComponent (&ctx.window);
    // Three buttons answer 1, 2 and 0; closing the box answers 0.
    juce::AlertWindow::showAsync (options, [safe = WindowRef (ctx)] (int result) {
        if (auto* editor = safe.getComponent(); editor != nullptr && (result == 1 || result == 2))
            editor->fileList().sendRandomSetToMidiStack (result == 2);
    });
}
void FileListArea::sendRandomSetToMidiStack (bool fillEmptyOnly)
{
    if (ctx.destroyedFlag->load())
        return;
    auto& stack = ctx.processor.stack();
    const auto rows = stack.getStackPlaybackStatus();
    if (std::any_of (rows.begin(), rows.end(), [] (const auto& row) { return row.audible; }))
        stack.stopStack();

    const auto picks = stack.buildRandomSetForGrid (fillEmptyOnly);
    if (picks.empty())
    {
        CorvaneLog::log ("Send Random Set to MidiStack: empty");
        return;
    }
    const int written = stack.applyRandomSetToGrid (picks);
    ctx.stack().refreshMidiStackGrid();
    CorvaneLog::log ("Send Random Set to MidiStack written=" + juce::String (written));
}
