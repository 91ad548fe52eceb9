// CorvaneBrowseEditor: the centre view switch and the Galaxy host's actions
// that connect the map with the rest of the window: showing a file in the
// list of its own folder, selecting a file by id, a point's texts and hover
// data, the stack chooser of a spot several files share, a click, menu or
// drag on a point, the view mode the map reports, the record a tool works on
// for a stack cell, and the stack's and the list's small actions. The map's
// data (load, scope passes, grid view, similar highlight) is
// CorvaneBrowseEditorGalaxy.cpp. Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/galaxy/cards/GalaxyStackChooser.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"

namespace
{
/** The text after the last "/" (the whole text without one). */
juce::String galaxyLastPathPart (const juce::String& path) { return path.fromLastOccurrenceOf ("/", false, false); }

/** The file name of a path without its extension: the text after the last
    "/" and before the last "." behind it. */
juce::String galaxyNameWithoutExtension (const juce::String& path)
{
    const auto name = galaxyLastPathPart (path);
    const int dot = name.lastIndexOfChar ('.');
    return dot >= 0 ? name.substring (0, dot) : name;
}

/** The folder that holds a stored path, as the folder tree and the watched
    folders name it (no trailing separator). */
juce::String galaxyParentFolderOf (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        return juce::File (path).getParentDirectory().getFullPathName();
    return path.upToLastOccurrenceOf ("/", false, false);
}

juce::String galaxyFullPathOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path).getFullPathName() : juce::String();
}
} // namespace

//==============================================================================
// The centre view.

void CorvaneBrowseEditor::setCenterView (int view)
{
    JUCE_ASSERT_MESSAGE_THREAD
    view = juce::jlimit (0, 1, view);
    if (view == centerTab)
    {
        // The tab chosen again: a Galaxy that never loaded (or failed) tries
        // again, and the scope is brought up to date.
        if (view == 1)
        {
            if (! galaxyLoaded && ! isGalaxyLoadRunning())
                loadGalaxyAsync();
            scheduleGalaxyScopePass();
        }
    }
    else
    {
        centerTab = view;
        BrowseSettings::setBrowseCenterTab (settings, view);
        hideGalaxyStackChooser();
        CorvaneLog::log ("ui: view -> " + juce::String (view == 1 ? "galaxy" : "list"));
        if (view == 0)
            ++galaxyLoadGeneration;   // a load still running is dropped; galaxyLoaded stays as it was
        else if (! galaxyLoaded)
            loadGalaxyAsync();

        layoutStatusAndToolbars();
        repaint();
        centerTabStrip.repaint();
        browseTabStrip.repaint();

        if (view == 1 && galaxyRenderer != nullptr)
        {
            scheduleGalaxyScopePass();
            if (galaxyRenderer->isShowing())
                galaxyRenderer->grabKeyboardFocus();
        }
        else if (fileTable.isShowing())
        {
            fileTable.grabKeyboardFocus();
        }
    }
    explainFolderOnlySearch();
    updateLearnPillsVisibility();
}

//==============================================================================
// Reveal and select.

void CorvaneBrowseEditor::revealFileInList (juce::int64 id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto record = processor->library().getLibraryFileById (id);
    if (! record.found || record.filePath.isEmpty())
    {
        CorvaneLog::log ("reveal skipped: db id " + juce::String (id) + " not in library");
        return;
    }
    const auto folder = galaxyParentFolderOf (record.filePath);

    setCenterView (0);
    searchText.clear();
    searchBox.setText ({}, juce::dontSendNotification);
    searchPending = false;
    updateSearchBoxControls();
    activeCollections.clear();
    BrowseSettings::clearLastBrowseCollection (settings);
    if (collectionsListModel != nullptr)
        collectionsListModel->showPrimaryActiveCollection();

    // Only the file's own folder is matched, not the folders above it. Names
    // are case-sensitive here, so the watched folder's path must equal it
    // exactly; a folder below a watched one is scoped by its path.
    folderScope.clear();
    for (const auto& watched : processor->library().getWatchedFolders())
        if (watched.id > 0 && galaxyFullPathOf (watched.folderPath) == folder && folder.isNotEmpty())
        {
            folderScope.addFolderId (watched.id);
            break;
        }
    if (folderScope.isEmpty())
        folderScope.addPathPrefix (folder);
    BrowseSettings::setBrowseFolderSelectedPaths (settings, juce::StringArray { folder });
    persistFolderAndCollectionSelection();
    revealFolderInTree (folder);
    endPinnedChoice();

    selectedFileId = id;
    selectedByPlay = false;
    pendingRevealId = id;
    clearSpecialList();
    refreshFiles();
    updateFolderButtons();
}

void CorvaneBrowseEditor::selectFileInListById (juce::int64 id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (id <= 0 || fileTableModel == nullptr)
        return;
    const auto rows = fileTableModel->findRowsForFile (id);
    if (rows.empty())
    {
        revealFileInList (id);
        return;
    }
    selectedFileId = id;
    selectRow (rows.front());
    fileTable.repaint();
    updateSelectedFileInfo();
}

//==============================================================================
// What the map and the tools ask about a file.

CorvaneBrowseEditor::GalaxyStackMemberMeta CorvaneBrowseEditor::getGalaxyStackMemberMeta (juce::int64 id)
{
    GalaxyStackMemberMeta meta;
    if (auto it = galaxyFileMeta.find (id); it != galaxyFileMeta.end())
    {
        meta = it->second;
    }
    else if (const auto record = processor->library().getLibraryFileById (id); record.found)
    {
        meta = makeGalaxyStackMemberMeta (record.filePath, record.key, record.tempo, record.genre, 0);
        meta.name = record.fileName;
    }
    if (meta.name.isEmpty() && meta.path.isNotEmpty())
        meta.name = galaxyLastPathPart (meta.path);
    return meta;
}

std::optional<CorvaneDatabase::FileRecord> CorvaneBrowseEditor::resolveStackCellToolTarget (const MidiStack::Cell& cell)
{
    const auto fullPath = galaxyFullPathOf (cell.filePath);
    if (fullPath.isEmpty() || ! juce::File (fullPath).existsAsFile())
    {
        CorvaneLog::log ("stack tool skipped: cell file missing " + cell.filePath);
        return std::nullopt;
    }

    if (cell.dbId > 0)
    {
        // A cell that plays a file derived from its source (a variation or a
        // part, whose name extends the source's) still works on the source's
        // record. A record without a name of its own matches nothing.
        const auto record = processor->library().getLibraryFileById (cell.dbId);
        const auto sourceName = galaxyNameWithoutExtension (record.filePath);
        if (record.found && sourceName.isNotEmpty() && galaxyNameWithoutExtension (fullPath).startsWith (sourceName))
            return record;
        CorvaneLog::log ("stack cell dbId " + juce::String (cell.dbId) + " misses / points elsewhere, using file");
    }

    // The cell's own file, outside the library: id 0.
    CorvaneDatabase::FileRecord record;
    record.found = true;
    record.id = 0;
    record.filePath = cell.filePath;
    record.fileName = galaxyLastPathPart (fullPath);
    record.key = cell.key;
    record.tempo = cell.tempo;
    record.folderOnline = true;
    return record;
}

//==============================================================================
// The stack's and the list's small actions.

void CorvaneBrowseEditor::toggleStackPlayAll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (gridHost == nullptr)
        return;
    const auto snapshot = gridHost->takeSnapshot();
    const bool anyRowBusy = std::any_of (snapshot.rows.begin(), snapshot.rows.end(),
                                         [] (const StackGridRowState& row) { return row.slotFlag || row.switchPending; });
    if (anyRowBusy)
        processor->stack().stopStack();
    else
        processor->stack().playStackAll();
    refreshMidiStackGrid();
}

void CorvaneBrowseEditor::pickRandomListRow()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (centerTab != 0 || fileTableModel == nullptr)
        return;
    const int rows = fileTableModel->getNumRows();
    if (rows <= 0)
        return;
    int row = juce::Random::getSystemRandom().nextInt (rows);
    if (rows > 1 && row == fileTable.getSelectedRow (0))
        row = (row + 1) % rows;
    selectRow (row);
}

//==============================================================================
// The stack chooser: the files at one shared spot.

juce::Point<int> CorvaneBrowseEditor::galaxyStackChooserTopLeft (juce::Point<int> click, juce::Rectangle<int> chooser,
                                                                 juce::Rectangle<int> renderer)
{
    const auto place = [] (int at, int size, int room) {
        const int max = juce::jmax (0, room - 16);
        int start = at + 10;
        if (at + size + 10 > max + 8)
            start = at - size - 10;   // where it would leave the map: on the other side of the click
        return juce::jlimit (8, juce::jmax (8, max - size + 8), start);
    };
    return { place (click.x, chooser.getWidth(), renderer.getWidth()), place (click.y, chooser.getHeight(), renderer.getHeight()) };
}

void CorvaneBrowseEditor::showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> position)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (galaxyRenderer == nullptr || fileIds.empty())
        return;
    std::vector<GalaxyStackChooser::Item> items;
    items.reserve (fileIds.size());
    for (auto id : fileIds)
    {
        const auto meta = getGalaxyStackMemberMeta (id);
        items.push_back ({ id, meta.name, meta.detail, meta.rating, meta.path });
    }

    if (galaxyStackChooser == nullptr)
    {
        galaxyStackChooser = std::make_unique<GalaxyStackChooser>();
        auto& chooser = *galaxyStackChooser;
        chooser.onFileChosen = [this] (std::int64_t id) {
            if (galaxyRenderer != nullptr)
                galaxyRenderer->selectFile (id);
            hideGalaxyStackChooser();
        };
        chooser.onDragFile = [this] (std::int64_t id) { dragGalaxyFile (id); };
        chooser.onFileContextMenu = [this] (std::int64_t id, juce::Point<int> screen) {
            hideGalaxyStackChooser();
            showGalaxyFileMenu (id, screen);
        };
        chooser.onDismiss = [this] { hideGalaxyStackChooser(); };
    }
    auto& chooser = *galaxyStackChooser;
    if (chooser.getParentComponent() != galaxyRenderer.get())
        galaxyRenderer->addChildComponent (chooser);
    chooser.setItems (std::move (items));
    chooser.setTopLeftPosition (galaxyStackChooserTopLeft (position, chooser.getLocalBounds(), galaxyRenderer->getLocalBounds()));
    chooser.setVisible (true);
    chooser.toFront (true);
    if (chooser.isShowing())
        chooser.grabKeyboardFocus();
}

void CorvaneBrowseEditor::hideGalaxyStackChooser()
{
    if (galaxyStackChooser != nullptr && galaxyStackChooser->isVisible())
        galaxyStackChooser->setVisible (false);
}

//==============================================================================
// What the map's hooks ask of the window.

void CorvaneBrowseEditor::galaxyPointClicked (juce::int64 id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    mappedPreviewActive = false;
    auto& audition = processor->audition();
    const auto soundingNow = [&audition] {
        const auto state = audition.getPlaybackState();
        const bool busy = state.active || state.fileDbId > 0;
        return busy ? (state.active ? state.dbId : state.fileDbId) : (juce::int64) -1;
    };

    // The playing point clicked again stops it.
    if (id > 0 && soundingNow() == id)
    {
        playingFileId = -1;
        stopFilePreview();
        return;
    }

    selectedFileId = id;
    selectedByPlay = false;
    processor->library().noteLibraryActivity();
    BrowseSettings::setLastBrowseFileId (settings, id);
    pendingRevealId = 0;
    const auto rows = fileTableModel != nullptr ? fileTableModel->findRowsForFile (id) : std::vector<int>();
    if (! rows.empty())
    {
        selectRow (rows.front());
    }
    else
    {
        fileTable.deselectAllRows();
        updateStatusBanner();
    }
    if (galaxyRenderer != nullptr)
        galaxyRenderer->setSelectedFile (id);
    updateSelectedFileInfo();
    playingFileId = id;
    restageBrowserArm();

    // Selecting the row may have started it already (auto-play).
    if (soundingNow() != id)
        startFileAudition (id, 0.0, true, false, currentPreviewStartMode());
    refreshPreviewState();
    updatePanelsPlaybackState();

    // The list's selection may have taken the keyboard focus.
    postToEditorIfAlive (*this, destroyedFlag, [] (CorvaneBrowseEditor& window) {
        if (auto* map = window.galaxyRenderer.get(); map != nullptr && map->isShowing())
            map->grabKeyboardFocus();
    });
}

void CorvaneBrowseEditor::galaxyViewChanged()
{
    if (galaxyRenderer == nullptr)
        return;
    const juce::String mode = galaxyRenderer->getViewMode() == 1 ? "grid" : "galaxy";
    if (mode == galaxyViewMode)
        return;   // zoom and pan report here too
    galaxyViewMode = mode;
    BrowseSettings::setGalaxyViewMode (settings, mode);
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Galaxy;
    event.name = "galaxy.mode.set";
    event.detail = "Switched galaxy view mode";
    event.keys.add ("mode");
    event.values.add (mode);
    CorvaneActivity::record (event);
}

GalaxyTooltipData CorvaneBrowseEditor::galaxyTooltipFor (juce::int64 id)
{
    GalaxyTooltipData data;
    const auto record = processor->library().getLibraryFileById (id);
    if (! record.found)
        return data;
    data.name = record.fileName;
    data.key = record.key;
    data.bpm = record.tempo;
    data.bars = record.duration;
    data.notes = record.noteCount;
    data.path = record.filePath;
    data.modifiedMs = record.lastModified;
    if (fileTableModel != nullptr)
        for (int row : fileTableModel->findRowsForFile (id))
            if (const auto* r = fileTableModel->getRow (row))
            {
                data.rating = r->rating;
                if (r->lastModified != 0)
                    data.modifiedMs = r->lastModified;
                break;
            }
    // The pattern cache needs the file's stamp: the disk has it when the library has none.
    if (data.modifiedMs == 0 && juce::File::isAbsolutePath (data.path))
        if (const juce::File file (data.path); file.existsAsFile())
            data.modifiedMs = file.getLastModificationTime().toMilliseconds();
    return data;
}

void CorvaneBrowseEditor::showGalaxyFileMenu (juce::int64 id, juce::Point<int> screenPosition)
{
    const auto record = processor->library().getLibraryFileById (id);
    if (! record.found || record.filePath.isEmpty())
        return;
    CorvaneDatabase::BrowseRow row;
    row.id = record.id > 0 ? record.id : id;
    row.filePath = record.filePath;
    row.fileName = record.fileName;
    row.genre = record.genre;
    row.tempo = record.tempo;
    row.classification = record.classification;
    if (fileTableModel != nullptr)
        for (int r : fileTableModel->findRowsForFile (id))
            if (const auto* listed = fileTableModel->getRow (r))
            {
                row.classification = listed->classification;
                row.rating = listed->rating;
                break;
            }
    showFileContextMenu ({ row }, screenPosition, true);
}

void CorvaneBrowseEditor::dragGalaxyFile (juce::int64 id)
{
    const auto record = processor->library().getLibraryFileById (id);
    const auto path = galaxyFullPathOf (record.filePath);
    // A file gone from disk starts nothing (and leaves a chooser open).
    if (path.isEmpty() || ! juce::File (path).existsAsFile() || galaxyRenderer == nullptr)
        return;
    stopPlaybackForDrag();
    // As the file list's drag: the picture stays a child of the window, and
    // leaving the window makes it the system's file drag
    // (shouldDropFilesWhenDraggedExternally).
    startDragging (makeDragPayload (path, id), galaxyRenderer.get(), makeDragImageForFile ({ record.fileName }, id), false);
    hideGalaxyStackChooser();
}
