// CorvaneBrowseEditor: what the file table of a result tab reports and what
// its query engine's notices change. The model forwards every click, edit and
// drag by row index or library id; these handlers turn them into processor
// calls and window changes. Message thread only.
//
// A model's callbacks capture the editor and the model itself: the tab view
// owns the model and the editor owns the tabs, so they need no liveness
// test. Everything that reaches a tab later (a page asked for, an engine
// notice) finds the tab again first and does nothing once it is gone.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/transform/TransformChain.h"
#include "audition/AuditionClip.h"
#include "foundation/CorvaneLog.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/drag/DragCacheWriter.h"
#include "ui/browser/drag/DragImage.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/editor/BrowseTableColumns.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"

namespace
{
constexpr int maxNotesLength = 500;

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

void CorvaneBrowseEditor::installFileTableCallbacks (FileTableModel& model, std::weak_ptr<TabState> tab)
{
    JUCE_ASSERT_MESSAGE_THREAD
    model.patternCache = &noteCache;

    model.onFileSelected = [this] (juce::int64 id) {
        if (restoringSelection)
            return;
        processor->library().noteLibraryActivity();
        onFileSelected (id);
    };
    model.onPlayClicked = [this] (juce::int64 id, juce::ModifierKeys mods) { handlePlayClick (id, mods); };
    model.onPatternClicked = [this] (juce::int64 id, double position) { autoPlaySelection (id, position); };
    model.onSortRequested = [this] (int columnId, bool forwards) { handleSortRequest (columnId, forwards); };
    model.onRowContextMenu = [this, &model] (int row, juce::Point<int> screenPosition) {
        handleRowContextMenu (model, row, screenPosition);
    };
    model.onRatingClicked = [this] (juce::int64 id, int stars, int) {
        processor->library().edits().setFileRating (id, stars);
        setFileRatingInRows (id, stars);
    };
    model.onNotesChanged = [this] (juce::int64 id, const juce::String& text) { commitFileNotes (id, text); };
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
    model.isDrumsPreviewActive = [this] { return processor->audition().getAuditionGmDrums(); };
    model.onSelectionSettled = [this] {
        fileTable.grabKeyboardFocus();
        updateStatusBanner();
    };
    // The row belongs to the model's own tab, which may be parked (its rows
    // dropped after a library change).
    model.onPendingSelectionRow = [this, tab] (int row) {
        if (restoringSelection)
            return;
        auto t = tab.lock();
        if (t != nullptr && ! isActiveTab (*t))
        {
            t->pendingSelectionRow = row;
            return;
        }
        if (row >= 0)
            processor->library().noteLibraryActivity();
        pendingSelectionRow = row;
    };
    model.onPageNeeded = [this, tab = std::move (tab)] (int page) {
        if (auto t = tab.lock(); t != nullptr && ! t->closed->load())
            requestTablePage (*t, page);
    };
    model.isTransposeActive = [this] { return areTransformsActive(); };
}

//==============================================================================
// Clicks.

juce::int64 CorvaneBrowseEditor::soundingLibraryFile()
{
    const auto state = processor->audition().getPlaybackState();
    return state.active ? state.dbId : -1;
}

void CorvaneBrowseEditor::playFromPlayButton (juce::int64 id, std::optional<CellPress> press)
{
    const auto soundingNow = soundingLibraryFile();
    const bool soundedAtPress = press.has_value() ? press->soundingAtPress == id : soundingNow == id;
    if (soundedAtPress)
    {
        stopFilePreview();
        return;
    }
    // A playing file stays the selected file even when a refresh leaves it out.
    if (id > 0 && id == selectedFileId)
        selectedByPlay = true;
    if (soundingNow == id || (press.has_value() && press->startedBySelection == id))
        return;
    startFileAudition (id, 0.0, true, false);
}

void CorvaneBrowseEditor::handlePlayClick (juce::int64 id, juce::ModifierKeys mods)
{
    auto& audition = processor->audition();
    auto press = std::exchange (cellPress, std::nullopt);
    if (! mods.isShiftDown())
    {
        playFromPlayButton (id, press);
        return;
    }

    // Shift toggles the drum preview, which only the built-in synthesiser plays.
    if (audition.getAuditionOutputTarget() != 0)
    {
        stopAudition (id);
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
    stopAudition (id);
}

void CorvaneBrowseEditor::stopAudition (juce::int64 id)
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    if (state.active && state.dbId == id)
    {
        stopFilePreview();
        return;
    }
    startFileAudition (id, 0.0, true, false);
}

void CorvaneBrowseEditor::autoPlaySelection (juce::int64 id, double position)
{
    auto& audition = processor->audition();
    position = juce::jlimit (0.0, 1.0, position);
    const auto state = audition.getPlaybackState();
    if (state.active && state.dbId == id)
        audition.seekAudition (position);
    else
        startFileAudition (id, position, true, false);
}

void CorvaneBrowseEditor::startFileAudition (juce::int64 id, double startFraction, bool countAsPlayed, bool keepPosition,
                                             int startMode)
{
    // A start by hand replaces whatever waited for the host's start.
    clearBrowserArm();
    mappedPreviewActive = false;
    lastAuditionedId = id;
    const auto chain = chainOfFile (id);
    processor->audition().auditionLibraryFile (id, &chain, juce::jlimit (0.0, 1.0, startFraction), true,
                                               startMode, true, countAsPlayed, keepPosition);
    applyLoopRegionToAudition (id);
    refreshPreviewState();
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::handleSortRequest (int columnId, bool forwards)
{
    if (ignoresSortRequests (columnId))
        return;
    // A random set keeps its own order: reference, drums, bass, chords, melodies.
    if (similarityActive && similarityIsRandomSet)
        return;
    // Ratings sort highest first on the first click; the header calls back.
    if (columnId == BrowseTableColumns::rating && columnId != sortColumnId && forwards)
    {
        fileTable.getHeader().setSortColumnId (BrowseTableColumns::rating, false);
        return;
    }

    // The header also reports the order the window itself restored: that
    // order is already the list's.
    if (columnId == sortColumnId && forwards == sortForwards)
        return;
    sortColumnId = columnId;
    sortForwards = forwards;
    if (similarityActive)
        showFixedRowList();
    else
        refreshFiles();
}

std::vector<CorvaneBrowseEditor::FileTableModel::Row> CorvaneBrowseEditor::collectSelectedRows (FileTableModel& model)
{
    std::vector<FileTableModel::Row> rows;
    const auto selected = fileTable.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (const auto* row = model.getRow (selected[i]))
            rows.push_back (*row);
    return rows;
}

void CorvaneBrowseEditor::handleRowContextMenu (FileTableModel& model, int row, juce::Point<int> screenPosition)
{
    if (! fileTable.isRowSelected (row))
        fileTable.selectRow (row);
    auto items = collectSelectedRows (model);
    if (! items.empty())
        showFileContextMenu (std::move (items), screenPosition, false);
}

void CorvaneBrowseEditor::collectSetTypeTargets (FileTableModel& model, int row, juce::Rectangle<int> bounds)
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

void CorvaneBrowseEditor::openSetTypeMenu()
{
    auto targets = std::move (setTypeTargets);
    setTypeTargets.clear();
    if (! targets.empty())
        showSetTypeMenu (std::move (targets), setTypeText, setTypeBounds);
}

//==============================================================================
// Edits shown before the library confirms them.

void CorvaneBrowseEditor::commitFileNotes (juce::int64 id, const juce::String& text)
{
    const auto cut = text.substring (0, maxNotesLength);
    pendingEdits.notes.set (id, cut);
    processor->library().edits().updateFileDescription (id, cut);
    setFileNotesInRows (id, cut);
}

std::vector<CorvaneBrowseEditor::FileTableModel*> CorvaneBrowseEditor::allTableModels() const
{
    std::vector<FileTableModel*> models;
    if (fileTableModel != nullptr)
        models.push_back (fileTableModel.get());
    for (const auto& tab : tabs)
        if (tab != nullptr && tab->model != nullptr && tab->model.get() != fileTableModel.get())
            models.push_back (tab->model.get());
    return models;
}

void CorvaneBrowseEditor::setFileNotesInRows (juce::int64 id, const juce::String& text)
{
    for (auto* model : allTableModels())
        model->setNotesForFile (id, text);
    fileTable.repaint();
}

void CorvaneBrowseEditor::setFileRatingInRows (juce::int64 id, int stars)
{
    // The library answers only ratings it takes; any other would stay forever.
    if (id > 0 && stars >= 0 && stars <= 5)
        pendingEdits.ratings.set (id, stars);
    for (auto* model : allTableModels())
        for (int row : model->findRowsForFile (id))
            if (auto* r = model->getRow (row))
                r->rating = stars;
    fileTable.repaint();
    if (galaxyRenderer != nullptr)
        galaxyRenderer->setPointRating (id, stars);
}

void CorvaneBrowseEditor::changeFileShift (FileTableModel& model, juce::int64 id, int value, bool octave)
{
    value = octave ? juce::jlimit (-4, 4, value) : juce::jlimit (-11, 11, value);
    for (int row : model.findRowsForFile (id))
        if (auto* r = model.getRow (row))
            (octave ? r->octaveOffset : r->semitoneOffset) = value;

    if (octave)
        processor->library().edits().updateFileOctave (id, value);
    else
        processor->library().edits().updateFileSemitone (id, value);
    if (id == selectedFileId)
        ++transformVersion;

    // The file playing now is heard shifted from where it was.
    const auto state = processor->audition().getPlaybackState();
    if (state.active && state.dbId == id)
        startFileAudition (id, (double) state.progress, false, true);
    fileTable.updateContent();
}

//==============================================================================
// Drags of selected rows out of the window.

void CorvaneBrowseEditor::dragSelectedRows (FileTableModel& model, int row)
{
    if (row < 0 || row >= model.getNumRows())
        return;
    if (! fileTable.isRowSelected (row))
        fileTable.selectRow (row, false, false);

    juce::StringArray paths, names;
    juce::Array<juce::int64> ids;
    int skipped = 0;
    const auto selected = fileTable.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
    {
        const auto* r = model.getRow (selected[i]);
        if (r == nullptr)
        {
            ++skipped;
            continue;
        }
        auto path = r->filePath;
        if (r->octaveOffset != 0 || r->semitoneOffset != 0)
        {
            const auto shifted = writeDragCacheFile ({ r->filePath, r->octaveOffset, r->semitoneOffset });
            if (shifted.isNotEmpty())
                path = shifted;
        }
        const juce::File file (path);
        if (path.isEmpty() || ! file.existsAsFile())
            continue;
        paths.add (path);
        names.add (r->fileName);
        ids.add (r->id);
    }
    if (skipped > 0)
        CorvaneLog::log ("browse drag: skipped " + juce::String (skipped) + " uncached selected rows");
    if (paths.isEmpty())
        return;

    stopPlaybackForDrag();
    // The picture stays a child of the window: JUCE asks whether a drag has
    // left the window by looking for a window under the pointer, and on X11
    // a drag picture of its own sits under the pointer and hides the editor.
    // Every row drag would then become a desktop drag at its first move, and
    // nothing inside the window would ever receive it. As a child, the
    // picture stops at the window's edge, where the desktop drag takes over.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (&fileTable))
        container->startDragging (makeDragPayload (paths, ids), &fileTable, makeDragImageForFile (names, ids.getFirst()),
                                  false);
}

bool CorvaneBrowseEditor::areTransformsActive() const
{
    auto& transforms = processor->transforms();
    return transforms.getDrumMapSettings().enabled || transforms.getChordFitSettings().enabled
        || transforms.getKeyShiftSettings().enabled || transforms.getGrooveSettingsCopy().enabled;
}

//==============================================================================
// Pages and the engine's notices.

CorvaneBrowseEditor::FileTableModel* CorvaneBrowseEditor::modelOfTab (TabState& tab) const
{
    return isActiveTab (tab) ? fileTableModel.get() : tab.model.get();
}

FileListQueryEngine* CorvaneBrowseEditor::engineOfTab (TabState& tab) const
{
    return isActiveTab (tab) ? fileListEngine.get() : tab.engine.get();
}

void CorvaneBrowseEditor::requestTablePage (TabState& tab, int page)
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

void CorvaneBrowseEditor::handlePageLoaded (TabState& tab, int page, std::vector<FileTableModel::Row> rows)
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

    if (! isActiveTab (tab))
        return;
    if (grew)
    {
        fileTable.updateContent();
        updateStatusBanner();
    }
    const int rowHeight = fileTable.getRowHeight();
    const int width = fileTable.getViewport()->getViewWidth();
    const int first = page * FileTableModel::rowsPerPage;
    fileTable.getViewport()->getViewedComponent()->repaint (0, first * rowHeight, width, delivered * rowHeight);
    resolvePendingSelection();
}

void CorvaneBrowseEditor::handlePageFailed (TabState& tab, int page)
{
    if (auto* model = modelOfTab (tab))
        model->forgetPageRequest (page);
}

void CorvaneBrowseEditor::handlePassStarting (TabState& tab, bool slowLoadExpected)
{
    if (! isActiveTab (tab))
        return;
    foregroundListActivityTime = nowMs();
    if (slowLoadExpected)
    {
        loadingLabel.setText (TRANS ("Loading collection... large collections can take a few seconds"), juce::dontSendNotification);
        loadingLabel.setVisible (true);
        loadingLabel.toFront (false);
    }
    else
    {
        loadingLabel.setText (TRANS ("Loading..."), juce::dontSendNotification);
    }
    emptyResultLabel.setVisible (false);
    searchAllFilesButton.setVisible (false);
}

void CorvaneBrowseEditor::handlePassSlow (TabState& tab)
{
    if (! isActiveTab (tab) || centerTab != 0)
        return;
    foregroundListActivityTime = nowMs();
    yieldCollectionCounts();
    if (fileTableModel == nullptr || fileTableModel->getNumRows() == 0)
    {
        loadingLabel.setVisible (true);
        loadingLabel.toFront (false);
        emptyResultLabel.setVisible (false);
        searchAllFilesButton.setVisible (false);
    }
}

void CorvaneBrowseEditor::handlePassIdle (TabState& tab)
{
    const bool refreshOwed = std::exchange (tab.refreshWhenPassEnds, false);
    if (! isActiveTab (tab))
        return;
    foregroundListActivityTime = nowMs();
    loadingLabel.setVisible (false);

    // The tab was shown while its interrupted pass had yet to end: now that
    // it has, the list it never finished is asked for again (a quiesced
    // window does that at resume).
    if (refreshOwed && fileListEngine != nullptr && fileListEngine->isLastPassUnfinished()
        && ! libraryBarrier.getLibraryPausedFlag()->load())
        refreshFiles();
}

void CorvaneBrowseEditor::queueMembershipBuild (juce::int64 collectionRef, const FlexibleCollection& collection,
                                                const juce::String& key, bool toFront)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (collectionRef <= 0 || key.isEmpty())
        return;
    // The build in progress already makes this membership.
    if (membershipBuildRunning && collectionRef == runningBuildRef && key == runningBuildSignature)
        return;
    membershipBuildQueue.push ({ collectionRef, collection, key }, toFront);
    runMembershipBuild();
}

void CorvaneBrowseEditor::applyPendingEditsToRows (std::vector<FileTableModel::Row>& rows) const
{
    if (pendingEdits.empty())
        return;
    for (auto& row : rows)
        pendingEdits.applyTo (row);
}

//==============================================================================
// Library changes and decoded patterns.

void CorvaneBrowseEditor::resetBackgroundTabs()
{
    removeCachedQueryResults ([] (const juce::String&) { return true; });
    // Background tabs keep nothing read before the change; each queries again
    // when it is shown.
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        auto& tab = tabs[i];
        if ((int) i == activeTab || tab == nullptr)
            continue;
        if (tab->engine != nullptr)
        {
            tab->engine->cancel();
            tab->engine->clearIdList();
        }
        if (tab->model != nullptr)
        {
            dropRowsBeforeRefresh (*tab, *tab->model);
            tab->model->clearRows();
        }
    }
    galaxySimilarityIndex.invalidate();
    noteCache.clear();
    // Another program may have added or removed watched folders.
    refreshFolders (false);
    rebuildCollectionsModel();
    // A type edit's texts are already in the rows: no second query for them.
    if (! std::exchange (fileTextsApplied, false))
        refreshFiles();
    requestGalaxyReload();
    updateFolderButtons();
    registryChangeCounterSeen = processor->library().getRegistryLibraryChangeCounter();
}

void CorvaneBrowseEditor::onNotePatternReady()
{
    if (destroyedFlag->load())
        return;
    // Thumbnails of the rows, the MidiStack grid's cells, the Galaxy's
    // cards and Chord Fit's reference repaint; the Analysis tool's similar
    // rows take theirs.
    fileTable.repaint();
    if (midiStackGrid != nullptr)
        midiStackGrid->repaint();
    if (galaxyRenderer != nullptr)
        galaxyRenderer->repaint();
    inspector.refreshPattern();
    refreshAnalysisThumbnails();
    if (chordFitPanel != nullptr)
    {
        chordFitPanel->refreshReferenceThumbnail();
        chordFitPanel->repaint();
    }
    completePendingRollStep();
}
