// FileTableHost: the file table and what its header, its rows and the tabs'
// engines report. The model forwards every click, edit and drag by row index
// or library id; these handlers turn them into processor calls and changes
// in the other parts. Message thread only.
//
// A model's callbacks capture this part and the model itself: the model
// lives in its tab (or in the file list area while the tab shows), and the
// window's shutdown drops every model before any part goes, so they need no
// liveness test. Everything that reaches a tab later (a page asked for, an
// engine notice) finds the tab again first and does nothing once it is gone.

#include "ui/browser/listarea/FileTableHost.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/drag/DragCacheWriter.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

namespace
{
using EditorPalette = CorvaneLookAndFeel::Palette;
} // namespace

namespace
{
/** Columns whose header click changes no order: they show no sortable value. */
bool ignoresSortRequests (int columnId)
{
    switch (columnId)
    {
        case BrowseTableColumns::play:
        case BrowseTableColumns::pattern:
        case BrowseTableColumns::type:
        case BrowseTableColumns::dragHandle:
        case BrowseTableColumns::octave:
            return true;
        default:
            return false;
    }
}
} // namespace

FileTableHost::FileTableHost (WindowContext& context) : ctx (context) {}

FileTableHost::~FileTableHost()
{
    fileTable.removeMouseListener (&ratingHoverWatch);
    auto& edits = ctx.processor.library().edits();
    edits.setFileOctaveStoredCallback (nullptr);
    edits.setFileSemitoneStoredCallback (nullptr);
    edits.setFileOctaveFailedCallback (nullptr);
    edits.setFileSemitoneFailedCallback (nullptr);
}

void FileTableHost::updateRatingHover (const juce::MouseEvent& e, bool inside)
{
    auto* model = ctx.fileList().getActiveModel();
    if (model == nullptr)
        return;
    // Leaving one of the table's children for another is no exit from the table.
    const auto atTable = e.getEventRelativeTo (&fileTable).getPosition();
    inside = inside || fileTable.getLocalBounds().contains (atTable);

    int row = -1, star = 0;
    if (inside)
    {
        row = fileTable.getRowContainingPosition (atTable.x, atTable.y);
        if (auto* rowComponent = row >= 0 ? fileTable.getComponentForRowNumber (row) : nullptr)
            star = model->ratingStarAt (rowComponent->getLocalPoint (&fileTable, atTable).x);
    }
    const int before = model->getRatingHoverRow();
    if (! model->setRatingHover (row, star))
        return;
    if (before >= 0)
        fileTable.repaintRow (before);
    if (model->getRatingHoverRow() >= 0 && model->getRatingHoverRow() != before)
        fileTable.repaintRow (model->getRatingHoverRow());
}

void FileTableHost::buildFileTable()
{
    fileTable.setRowHeight (28);
    fileTable.setMultipleSelectionEnabled (true);
    fileTable.setColour (juce::ListBox::backgroundColourId, juce::Colour (EditorPalette::windowBackground));
    fileTable.setColour (juce::ListBox::outlineColourId, juce::Colour (EditorPalette::outline));
    fileTable.setOutlineThickness (1);
    fileTable.setHeaderHeight (22);

    ctx.filters().buildColumnFilterControls();
    auto& header = fileTable.getHeader();
    BrowseTableColumns::addColumns (header);

    const auto saved = BrowseSettings::getTableHeaderState (ctx.settings);
    if (saved.isNotEmpty())
        header.restoreFromString (saved);
    header.setColumnVisible (BrowseTableColumns::play, true);

    // The restore may bring back a sort the table cannot apply, or hide the handle.
    restoringHeader = true;
    BrowseTableColumns::keepDragHandleFirst (header);
    const auto sort = BrowseTableColumns::validateSort (header, ctx.fileList().isSimilarityActive());
    ctx.fileList().sortColumnId = sort.columnId;
    ctx.fileList().sortForwards = sort.forwards;
    BrowseTableColumns::showSimilarityColumn (header, ctx.fileList().isSimilarityActive());
    restoringHeader = false;

    header.addListener (this);
    fileTable.addMouseListener (&ratingHoverWatch, true);
    fileTable.getViewport()->setScrollBarsShown (true, true);
    ctx.content.addAndMakeVisible (fileTable);

    // The library's answers to the octave and semitone cells.
    auto& edits = ctx.processor.library().edits();
    using Column = PendingShifts::Column;
    auto answer = [this] (Column column, bool stored) {
        return guardedWindowHook (ctx, [column, stored] (WindowContext& window, juce::int64 id) {
            window.table().onShiftAnswered (id, column, stored);
        });
    };
    edits.setFileOctaveStoredCallback (answer (Column::octave, true));
    edits.setFileOctaveFailedCallback (answer (Column::octave, false));
    edits.setFileSemitoneStoredCallback (answer (Column::semitone, true));
    edits.setFileSemitoneFailedCallback (answer (Column::semitone, false));
}
void FileTableHost::tableColumnsChanged (juce::TableHeaderComponent* header)
{
    if (restoringHeader || header == nullptr)
        return;
    restoringHeader = true;
    BrowseTableColumns::keepDragHandleFirst (*header);
    restoringHeader = false;
    // A column being dragged moves at every step of the drag; its end saves.
    if (draggingColumnId == 0)
        saveTableHeaderState();
}
void FileTableHost::tableColumnsResized (juce::TableHeaderComponent*)
{
    if (! restoringHeader && draggingColumnId == 0)
        saveTableHeaderState();
}
void FileTableHost::tableSortOrderChanged (juce::TableHeaderComponent* header)
{
    // The table model reports the new order to handleSortRequest, which
    // takes it; here the header is only saved.
    if (restoringHeader || header == nullptr)
        return;
    saveTableHeaderState();
}
void FileTableHost::tableColumnDraggingChanged (juce::TableHeaderComponent*, int columnIdNowBeingDragged)
{
    draggingColumnId = columnIdNowBeingDragged;
    if (columnIdNowBeingDragged == 0 && ! restoringHeader)
        saveTableHeaderState();
}
void FileTableHost::saveTableHeaderState()
{
    BrowseSettings::setTableHeaderState (ctx.settings, fileTable.getHeader().toString());
}
void FileTableHost::installFileTableCallbacks (FileTableModel& model, std::weak_ptr<TabState> tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    model.patternCache = &noteCache;

    model.onFileSelected = [this] (juce::int64 id) {
        // A row a drag adds to the selection is no file the user chose: the
        // inspector and the tools keep working on the one they show (a
        // groove donor dragged onto its zone grooves that file, not itself).
        if (ctx.fileList().restoringSelection || ctx.fileList().selectingForDrag)
            return;
        ctx.processor.library().noteLibraryActivity();
        ctx.fileList().onFileSelected (id);
    };
    model.onPlayClicked = [this] (juce::int64 id, juce::ModifierKeys mods) { handlePlayClick (id, mods); };
    model.onPatternClicked = [this] (juce::int64 id, double position) { ctx.audition().autoPlaySelection (id, position); };
    model.onSortRequested = [this] (int columnId, bool forwards) { handleSortRequest (columnId, forwards); };
    model.onRowContextMenu = [this, &model] (int row, juce::Point<int> screenPosition) {
        handleRowContextMenu (model, row, screenPosition);
    };
    model.onRatingClicked = [this] (juce::int64 id, int stars, int) { editFanOut.commitRating ({ id }, stars); };
    model.onNotesChanged = [this] (juce::int64 id, const juce::String& text) { editFanOut.commitNotes (id, text); };
    model.onDragHandleDragged = [this, &model] (int row, const juce::String&, juce::int64) { dragSelectedRows (model, row); };
    model.onOctaveChanged = [this, &model] (juce::int64 id, int octave) { changeFileShift (model, id, octave, true); };
    model.onSemitoneChanged = [this, &model] (juce::int64 id, int semitone) { changeFileShift (model, id, semitone, false); };
    model.onCellSelectGesture = [this] (int row, juce::ModifierKeys mods, bool isMouseUp) {
        // The selection a press makes may start an audition (auto-play, or a
        // library file already playing): the Play button's release must know
        // what sounded before it.
        if (! isMouseUp)
            cellPress = CellPress { soundingLibraryFile(), 0 };
        fileTable.selectRowsBasedOnModifierKeys (row, mods, isMouseUp);
    };
    model.onTypeEditPressed = [this, &model] (int row, juce::Rectangle<int> bounds) { collectSetTypeTargets (model, row, bounds); };
    model.onTypeEditReleased = [this] { openSetTypeMenu(); };
    model.isDrumsPreviewActive = [this] { return ctx.processor.audition().getAuditionGmDrums(); };
    model.onSelectionSettled = [this] {
        fileTable.grabKeyboardFocus();
        ctx.fileList().updateStatusBanner();
    };
    // The row belongs to the model's own tab, which may be parked (its rows
    // dropped after a library change).
    model.onPendingSelectionRow = [this, tab] (int row) {
        if (ctx.fileList().restoringSelection)
            return;
        auto t = tab.lock();
        if (t != nullptr && ! ctx.fileList().isActiveTab (*t))
        {
            t->pendingSelectionRow = row;
            return;
        }
        if (row >= 0)
            ctx.processor.library().noteLibraryActivity();
        ctx.fileList().pendingSelectionRow = row;
    };
    model.onPageNeeded = [this, tab = std::move (tab)] (int page) {
        if (auto t = tab.lock(); t != nullptr && ! t->closed->load())
            requestTablePage (*t, page);
    };
    model.isTransposeActive = [this] { return areTransformsActive(); };
}
juce::int64 FileTableHost::soundingLibraryFile()
{
    const auto state = ctx.processor.audition().getPlaybackState();
    return state.active ? state.dbId : -1;
}
void FileTableHost::playFromPlayButton (juce::int64 id, std::optional<CellPress> press)
{
    const auto soundingNow = soundingLibraryFile();
    const bool soundedAtPress = press.has_value() ? press->soundingAtPress == id : soundingNow == id;
    if (soundedAtPress)
    {
        ctx.audition().stopFilePreview();
        return;
    }
    // A playing file stays the selected file even when a refresh leaves it out.
    if (id > 0 && id == ctx.fileList().getSelectedFileId())
        ctx.fileList().selectedByPlay = true;
    if (soundingNow == id || (press.has_value() && press->startedBySelection == id))
        return;
    ctx.audition().startFileAudition (id, 0.0, true, false);
}
void FileTableHost::handlePlayClick (juce::int64 id, juce::ModifierKeys mods)
{
    auto& audition = ctx.processor.audition();
    auto press = std::exchange (cellPress, std::nullopt);
    if (! mods.isShiftDown())
    {
        playFromPlayButton (id, press);
        return;
    }

    // Shift toggles the drum preview, which only the built-in synthesiser plays.
    if (audition.getAuditionOutputTarget() != 0)
    {
        ctx.audition().stopAudition (id);
        selectedFileInfoText = TRANS ("Drums preview needs the Internal Synth");
        return;
    }
    if (audition.getAuditionGmDrums())
    {
        audition.setAuditionGmDrums (false);
        audition.setAuditionGmProgram (rememberedGmProgram);
    }
    else
    {
        rememberedGmProgram = audition.getAuditionGmProgram();
        audition.setAuditionGmDrums (true);
    }
    ctx.audition().stopAudition (id);
}
void FileTableHost::handleSortRequest (int columnId, bool forwards)
{
    if (ignoresSortRequests (columnId))
        return;
    // A random set keeps its own order: reference, drums, bass, chords, melodies.
    if (ctx.fileList().isSimilarityActive() && ctx.fileList().similarityIsRandomSet)
        return;
    // Ratings sort highest first on the first click; the header calls back.
    if (columnId == BrowseTableColumns::rating && columnId != ctx.fileList().getSortColumnId() && forwards)
    {
        fileTable.getHeader().setSortColumnId (BrowseTableColumns::rating, false);
        return;
    }

    // The header also reports the order the window itself restored: that
    // order is already the list's.
    if (columnId == ctx.fileList().getSortColumnId() && forwards == ctx.fileList().isSortForwards())
        return;
    ctx.fileList().sortColumnId = columnId;
    ctx.fileList().sortForwards = forwards;
    if (ctx.fileList().isSimilarityActive())
        ctx.fileList().showFixedRowList();
    else
        ctx.fileList().refreshFiles();
}
std::vector<FileTableModel::Row> FileTableHost::collectSelectedRows (FileTableModel& model)
{
    std::vector<FileTableModel::Row> rows;
    const auto selected = fileTable.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (const auto* row = model.getRow (selected[i]))
            rows.push_back (*row);
    return rows;
}
void FileTableHost::handleRowContextMenu (FileTableModel& model, int row, juce::Point<int> screenPosition)
{
    if (! fileTable.isRowSelected (row))
        fileTable.selectRow (row);
    auto items = collectSelectedRows (model);
    if (! items.empty())
        ctx.fileActions().showFileContextMenu (std::move (items), screenPosition, false);
}
void FileTableHost::collectSetTypeTargets (FileTableModel& model, int row, juce::Rectangle<int> bounds)
{
    setTypeTargets.clear();
    setTypeBounds = bounds;
    setTypeText.clear();
    const auto* clicked = model.getRow (row);
    if (fileTable.isRowSelected (row) && fileTable.getNumSelectedRows() > 1)
        setTypeTargets = collectSelectedRows (model);
    else if (clicked != nullptr)
        setTypeTargets.push_back (*clicked);
    if (clicked != nullptr)
        setTypeText = clicked->classification;
}
void FileTableHost::openSetTypeMenu()
{
    auto targets = std::move (setTypeTargets);
    setTypeTargets.clear();
    if (! targets.empty())
        ctx.fileActions().showSetTypeMenu (std::move (targets), setTypeText, setTypeBounds);
}
std::vector<FileTableModel*> FileTableHost::allTableModels() const
{
    std::vector<FileTableModel*> models;
    if (ctx.fileList().getActiveModel() != nullptr)
        models.push_back (ctx.fileList().getActiveModel());
    for (const auto& tab : ctx.fileList().tabs)
        if (tab != nullptr && tab->model != nullptr && tab->model.get() != ctx.fileList().getActiveModel())
            models.push_back (tab->model.get());
    return models;
}
void FileTableHost::changeFileShift (FileTableModel& model, juce::int64 id, int value, bool octave)
{
    value = octave ? juce::jlimit (-4, 4, value) : juce::jlimit (-11, 11, value);
    const auto rows = model.findRowsForFile (id);
    const auto* shown = rows.empty() ? nullptr : model.getRow (rows.front());
    const int before = shown == nullptr ? 0 : (octave ? shown->octaveOffset : shown->semitoneOffset);
    // Every tab that lists the file shows the new value, as a batch does.
    for (auto* tabModel : allTableModels())
        for (int row : tabModel->findRowsForFile (id))
            if (auto* r = tabModel->getRow (row))
                (octave ? r->octaveOffset : r->semitoneOffset) = value;
    pendingEdits.shifts.sent (id, octave ? PendingShifts::Column::octave : PendingShifts::Column::semitone, value, before);

    if (octave)
        ctx.processor.library().edits().updateFileOctave (id, value);
    else
        ctx.processor.library().edits().updateFileSemitone (id, value);

    fileTable.updateContent();
    ctx.audition().followPitchShiftOf ({ id });
}
void FileTableHost::onShiftAnswered (juce::int64 id, PendingShifts::Column column, bool stored)
{
    // Writes of one file may finish in any order: only the last answer says
    // what the library holds.
    const auto settled = pendingEdits.shifts.answered (id, column, stored);
    if (! settled.has_value())
        return;
    const bool octave = column == PendingShifts::Column::octave;
    std::optional<int> held;
    for (const auto& fresh : ctx.processor.library().getBrowseRowsByIds ({ id }))
        if (fresh.id == id)
            held = octave ? fresh.octaveOffset : fresh.semitoneOffset;
    // A file gone from the library keeps what it showed before the edit.
    if (! held.has_value() && settled->anyFailed)
        held = settled->shownBefore;
    if (! held.has_value())
        return;

    bool corrected = false;
    for (auto* model : allTableModels())
        for (int row : model->findRowsForFile (id))
            if (auto* r = model->getRow (row))
            {
                auto& value = octave ? r->octaveOffset : r->semitoneOffset;
                corrected = corrected || value != *held;
                value = *held;
            }
    if (corrected && id == ctx.fileList().getSelectedFileId())
        ++ctx.audition().transformVersion;
    if (auto* active = ctx.fileList().getActiveModel(); active != nullptr && ! active->findRowsForFile (id).empty())
        fileTable.updateContent();
}
FileTableHost::RowDrag FileTableHost::rowsToDrag (FileTableModel& model, int row)
{
    RowDrag drag;
    if (row < 0 || row >= model.getNumRows())
        return drag;

    // A drag from a row outside the selection joins it to the selection and
    // takes every selected file along, as a drag of a selected row does. A
    // selection the drag makes is no choice of a file to show or hear: the
    // file the tools work on stays, and no audition starts.
    if (! fileTable.isRowSelected (row))
    {
        const juce::ScopedValueSetter<bool> dragging (ctx.fileList().selectingForDrag, true);
        fileTable.selectRow (row, true, false);
    }

    // The held row first: a drop that takes one file takes the one the user
    // holds; the rest follow in the table's order.
    juce::Array<int> rows { row };
    const auto selected = fileTable.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (selected[i] != row)
            rows.add (selected[i]);

    int skipped = 0;
    for (const int r : rows)
    {
        const auto* entry = model.getRow (r);
        if (entry == nullptr)
        {
            ++skipped;
            continue;
        }
        auto path = entry->filePath;
        if (entry->octaveOffset != 0 || entry->semitoneOffset != 0)
        {
            const auto shifted = writeDragCacheFile ({ entry->filePath, entry->octaveOffset, entry->semitoneOffset });
            if (shifted.isNotEmpty())
                path = shifted;
        }
        const juce::File file (path);
        if (path.isEmpty() || ! file.existsAsFile())
            continue;
        drag.paths.add (path);
        drag.names.add (entry->fileName);
        drag.ids.add (entry->id);
    }
    if (skipped > 0)
        CorvaneLog::log ("browse drag: skipped " + juce::String (skipped) + " uncached selected rows");
    return drag;
}
void FileTableHost::dragSelectedRows (FileTableModel& model, int row)
{
    const auto [paths, names, ids] = rowsToDrag (model, row);
    if (paths.isEmpty())
        return;

    ctx.audition().stopPlaybackForDrag();
    // The picture stays a child of the window: JUCE asks whether a drag has
    // left the window by looking for a window under the pointer, and on X11
    // a drag picture of its own sits under the pointer and hides the editor.
    // Every row drag would then become a desktop drag at its first move, and
    // nothing inside the window would ever receive it. As a child, the
    // picture stops at the window's edge, where the desktop drag takes over.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&fileTable))
        container->startDragging (makeDragPayload (paths, ids), &fileTable, ctx.fileActions().makeDragImageForFile (names, ids.getFirst()),
                                  false);
}
bool FileTableHost::areTransformsActive() const
{
    auto& transforms = ctx.processor.transforms();
    return transforms.getDrumMapSettings().enabled || transforms.getChordFitSettings().enabled
        || transforms.getKeyShiftSettings().enabled || transforms.getGrooveSettingsCopy().enabled;
}
FileTableModel* FileTableHost::modelOfTab (TabState& tab) const
{
    return ctx.fileList().isActiveTab (tab) ? ctx.fileList().getActiveModel() : tab.model.get();
}
FileListQueryEngine* FileTableHost::engineOfTab (TabState& tab) const
{
    return ctx.fileList().isActiveTab (tab) ? ctx.fileList().getActiveEngine() : tab.engine.get();
}
void FileTableHost::requestTablePage (TabState& tab, int page)
{
    auto* model = modelOfTab (tab);
    if (model == nullptr || page < 0)
        return;
    const auto rows = model->getNumRows();
    auto* engine = engineOfTab (tab);
    if (rows < 1 || (rows - 1) / FileTableModel::rowsPerPage < page || engine == nullptr)
    {
        model->forgetPageRequest (page);
        return;
    }
    engine->requestPage (page);
}
void FileTableHost::handlePageLoaded (TabState& tab, int page, std::vector<FileTableModel::Row> rows)
{
    auto* model = modelOfTab (tab);
    if (model == nullptr)
        return;
    applyPendingEditsToRows (rows);
    const bool fullPage = rows.size() == (size_t) FileTableModel::rowsPerPage;
    const auto delivered = (int) rows.size();
    model->storePage (page, std::move (rows));

    // A provisional count grows as full pages arrive.
    const auto reach = (juce::int64) (page + 1) * FileTableModel::rowsPerPage;
    const bool grew = model->totalIsLowerBound && fullPage && model->totalRows < reach;
    if (grew)
        model->totalRows = reach;

    if (! ctx.fileList().isActiveTab (tab))
        return;
    if (grew)
    {
        fileTable.updateContent();
        ctx.fileList().updateStatusBanner();
    }
    const int rowHeight = fileTable.getRowHeight();
    const int width = fileTable.getViewport()->getViewWidth();
    const int first = page * FileTableModel::rowsPerPage;
    fileTable.getViewport()->getViewedComponent()->repaint (0, first * rowHeight, width, delivered * rowHeight);
    ctx.fileList().resolvePendingSelection();
}
void FileTableHost::handlePageFailed (TabState& tab, int page)
{
    if (auto* model = modelOfTab (tab))
        model->forgetPageRequest (page);
}
void FileTableHost::handlePassStarting (TabState& tab, bool slowLoadExpected)
{
    if (! ctx.fileList().isActiveTab (tab))
        return;
    foregroundListActivityTime = ctx.nowMs();
    if (slowLoadExpected)
    {
        ctx.fileList().getLoadingLabel().setText (TRANS ("Loading collection... large collections can take a few seconds"), juce::dontSendNotification);
        ctx.fileList().getLoadingLabel().setVisible (true);
        ctx.fileList().getLoadingLabel().toFront (false);
    }
    else
    {
        ctx.fileList().getLoadingLabel().setText (TRANS ("Loading..."), juce::dontSendNotification);
    }
    ctx.search().getNoResultsLabel().setVisible (false);
    ctx.search().getSearchAllFilesButton().setVisible (false);
}
void FileTableHost::handlePassSlow (TabState& tab)
{
    if (! ctx.fileList().isActiveTab (tab) || ctx.galaxy().getCenterView() != 0)
        return;
    foregroundListActivityTime = ctx.nowMs();
    ctx.counts().yieldCollectionCounts();
    if (ctx.fileList().getActiveModel() == nullptr || ctx.fileList().getActiveModel()->getNumRows() == 0)
    {
        ctx.fileList().getLoadingLabel().setVisible (true);
        ctx.fileList().getLoadingLabel().toFront (false);
        ctx.search().getNoResultsLabel().setVisible (false);
        ctx.search().getSearchAllFilesButton().setVisible (false);
    }
}
void FileTableHost::handlePassIdle (TabState& tab)
{
    const bool refreshOwed = std::exchange (tab.refreshWhenPassEnds, false);
    if (! ctx.fileList().isActiveTab (tab))
        return;
    foregroundListActivityTime = ctx.nowMs();
    ctx.fileList().getLoadingLabel().setVisible (false);
    ctx.counts().onFirstListPassEnded();

    // The tab was shown while its interrupted pass had yet to end: now that
    // it has, the list it never finished is asked for again (a quiesced
    // window does that at resume).
    if (refreshOwed && ctx.fileList().getActiveEngine() != nullptr && ctx.fileList().getActiveEngine()->isLastPassUnfinished()
        && ! ctx.libraryBarrier.getLibraryPausedFlag()->load())
        ctx.fileList().refreshFiles();
}
void FileTableHost::applyPendingEditsToRows (std::vector<FileTableModel::Row>& rows) const
{
    if (pendingEdits.empty())
        return;
    for (auto& row : rows)
        pendingEdits.applyTo (row);
}
void FileTableHost::resetBackgroundTabs()
{
    ctx.fileList().removeCachedQueryResults ([] (const juce::String&) { return true; });
    // Background tabs keep nothing read before the change; each queries again
    // when it is shown.
    for (size_t i = 0; i < ctx.fileList().tabs.size(); ++i)
    {
        auto& tab = ctx.fileList().tabs[i];
        if ((int) i == ctx.fileList().getActiveTabIndex() || tab == nullptr)
            continue;
        if (tab->engine != nullptr)
        {
            tab->engine->cancel();
            tab->engine->clearIdList();
        }
        if (tab->model != nullptr)
        {
            ctx.fileList().dropRowsBeforeRefresh (*tab, *tab->model);
            tab->model->clearRows();
        }
    }
    ctx.galaxy().galaxySimilarityIndex.invalidate();
    noteCache.clear();
    // Another program may have added or removed watched folders; the files
    // under the folders on show may have changed.
    ctx.sidebar().refreshFolders (false);
    ctx.sidebar().recountShownFolders();
    ctx.collections().rebuildCollectionsModel();
    // A type edit's texts are already in the rows: no second query for them.
    if (! std::exchange (ctx.overlays().fileTextsApplied, false))
        ctx.fileList().refreshFiles();
    ctx.notifications().requestGalaxyReload();
    ctx.sidebar().updateFolderButtons();
    ctx.processor.library().takeLibraryChangesAsSeen();
}
void FileTableHost::onNotePatternReady()
{
    if (ctx.destroyedFlag->load())
        return;
    // Thumbnails of the rows, the MidiStack grid's cells, the Galaxy's
    // cards and Chord Fit's reference repaint; the Analysis tool's similar
    // rows take theirs.
    fileTable.repaint();
    if (ctx.stack().getMidiStackGrid() != nullptr)
        ctx.stack().getMidiStackGrid()->repaint();
    if (ctx.galaxy().getGalaxyRenderer() != nullptr)
        ctx.galaxy().getGalaxyRenderer()->repaint();
    ctx.inspector().getInspector().refreshPattern();
    ctx.analysisTools().refreshAnalysisThumbnails();
    if (ctx.transforms().getChordFitPanel() != nullptr)
    {
        ctx.transforms().getChordFitPanel()->refreshReferenceThumbnail();
        ctx.transforms().getChordFitPanel()->repaint();
    }
    ctx.roll().completePendingRollStep();
}

void FileTableHost::onRatingStored (juce::int64 fileId, int stars)
{
    pendingEdits.ratings.settle (fileId, stars);
    ctx.counts().postFileEditStored();
}
