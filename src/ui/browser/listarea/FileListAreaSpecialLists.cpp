// FileListArea: the fixed lists a tab can show instead of its query (a
// find-similar list around a source file, a random set around a reference
// file), and the random set's way into the MidiStack grid. Message thread.
//
// While a list is shown, `similarityActive` is set and the tab's engine stays
// idle: the list's ids and scores live in this part (and in the tab's record
// when the tab is left), refreshFiles re-reads those files, and a find-similar
// list is sorted in memory (FixedListOrder). clearSpecialList gives the tab
// back to its query; the caller refreshes.

#include "ui/browser/listarea/FileListArea.h"

#include "foundation/CorvaneLog.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/FixedListOrder.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileTableHost.h"

void FileListArea::createFindSimilarList (juce::int64 sourceId, int mode)
{
    const auto source = ctx.processor.library().getLibraryFileById (sourceId);
    if (! source.found)
    {
        CorvaneLog::log ("Find Similar List: source not found id=" + juce::String (sourceId));
        return;
    }
    if (fileTableModel == nullptr)
        return;
    const auto similar = ctx.processor.library().findSimilarFiles (sourceId, mode);

    similarityActive = true;
    similarityPreserveOrder = false;
    similarityIsRandomSet = false;
    similarityResultIds.clear();
    similarityScores.clear();
    similaritySourceName = source.fileName;
    randomSetDrums = randomSetBass = randomSetChords = randomSetMelodies = 0;
    randomSetKey.clear();
    fileTableModel->randomSetActive = false;
    fileTableModel->randomSetReferenceId = 0;

    similarityResultIds.push_back (sourceId);
    similarityScores[sourceId] = 1.0f;
    for (const auto& file : similar)
    {
        if (file.id == sourceId)
            continue;
        similarityResultIds.push_back (file.id);
        if (file.similarity > 0.0f)
            similarityScores[file.id] = file.similarity;
    }

    loadSpecialListRows();
    updateSimilarityColumn();
    sortColumnId = BrowseTableColumns::similarity;
    sortForwards = false;
    ctx.table().getFileTable().getHeader().setSortColumnId (BrowseTableColumns::similarity, false);
    showFixedRowList();
    showSpecialListAround (sourceId);
}
void FileListArea::createRandomSetList (juce::int64 referenceId)
{
    if (fileTableModel == nullptr)
        return;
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
