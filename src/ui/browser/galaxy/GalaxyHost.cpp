// GalaxyHost: the centre view switch and the actions that connect the map
// with the rest of the window: showing a file in the list of its own folder,
// selecting a file by id, a point's texts and hover data, the stack chooser
// of a spot several files share, a click, menu or drag on a point, the view
// mode the map reports, the record a tool works on for a stack cell, and the
// stack's and the list's small actions. The map's data (load, scope passes,
// grid view, similar highlight) is in GalaxyHostGalaxy.cpp. Message thread
// only.

#include "ui/browser/galaxy/GalaxyHost.h"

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
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "foundation/ScopedTimingLog.h"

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

GalaxyHost::GalaxyHost (WindowContext& context) : ctx (context) {}

GalaxyHost::~GalaxyHost() = default;

void GalaxyHost::setCenterView (int view)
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
        BrowseSettings::setBrowseCenterTab (ctx.settings, view);
        hideGalaxyStackChooser();
        CorvaneLog::log ("ui: view -> " + juce::String (view == 1 ? "galaxy" : "list"));
        if (view == 0)
            ++galaxyLoadGeneration;   // a load still running is dropped; galaxyLoaded stays as it was
        else if (! galaxyLoaded)
            loadGalaxyAsync();

        ctx.shell().layoutStatusAndToolbars();
        ctx.window.repaint();
        ctx.fileList().getCenterTabStrip().repaint();
        ctx.fileList().getBrowseTabStrip().repaint();

        if (view == 1 && galaxyRenderer != nullptr)
        {
            scheduleGalaxyScopePass();
            if (galaxyRenderer->isShowing())
                galaxyRenderer->grabKeyboardFocus();
        }
        else if (ctx.table().getFileTable().isShowing())
        {
            ctx.table().getFileTable().grabKeyboardFocus();
        }
    }
    ctx.search().explainFolderOnlySearch();
    ctx.controller().updateLearnPillsVisibility();
}
void GalaxyHost::revealFileInList (juce::int64 id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto record = ctx.processor.library().getLibraryFileById (id);
    if (! record.found || record.filePath.isEmpty())
    {
        CorvaneLog::log ("reveal skipped: db id " + juce::String (id) + " not in library");
        return;
    }
    const auto folder = galaxyParentFolderOf (record.filePath);

    setCenterView (0);
    ctx.search().setSearchText ({});
    ctx.search().getSearchBox().setText ({}, juce::dontSendNotification);
    ctx.search().setSearchPending (false);
    ctx.search().updateSearchBoxControls();
    ctx.fileList().updateEmptyState();
    ctx.fileList().activeCollections.clear();
    BrowseSettings::clearLastBrowseCollection (ctx.settings);
    if (ctx.collections().getCollectionsListModel() != nullptr)
        ctx.collections().getCollectionsListModel()->showPrimaryActiveCollection();

    // Only the file's own folder is matched, not the folders above it. Names
    // are case-sensitive here, so the watched folder's path must equal it
    // exactly; a folder below a watched one is scoped by its path.
    ctx.fileList().folderScope.clear();
    for (const auto& watched : ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped))
        if (watched.id > 0 && galaxyFullPathOf (watched.folderPath) == folder && folder.isNotEmpty())
        {
            ctx.fileList().folderScope.addFolderId (watched.id);
            break;
        }
    if (ctx.fileList().getFolderScope().isEmpty())
        ctx.fileList().folderScope.addPathPrefix (folder);
    BrowseSettings::setBrowseFolderSelectedPaths (ctx.settings, juce::StringArray { folder });
    ctx.collections().persistFolderAndCollectionSelection();
    ctx.sidebar().revealFolderInTree (folder);
    ctx.pins().endPinnedChoice();

    ctx.fileList().selectedFileId = id;
    ctx.fileList().selectedByPlay = false;
    ctx.fileList().pendingRevealId = id;
    ctx.fileList().clearSpecialList();
    ctx.fileList().refreshFiles();
    ctx.sidebar().updateFolderButtons();
}
void GalaxyHost::selectFileInListById (juce::int64 id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (id <= 0 || ctx.fileList().getActiveModel() == nullptr)
        return;
    const auto rows = ctx.fileList().getActiveModel()->findRowsForFile (id);
    if (rows.empty())
    {
        revealFileInList (id);
        return;
    }
    ctx.fileList().selectedFileId = id;
    ctx.fileList().selectRow (rows.front());
    ctx.table().getFileTable().repaint();
    ctx.fileList().updateSelectedFileInfo();
}
GalaxyStackMemberMeta GalaxyHost::getGalaxyStackMemberMeta (juce::int64 id)
{
    GalaxyStackMemberMeta meta;
    if (auto it = galaxyFileMeta.find (id); it != galaxyFileMeta.end())
    {
        meta = it->second;
    }
    else if (const auto record = ctx.processor.library().getLibraryFileById (id); record.found)
    {
        meta = makeGalaxyStackMemberMeta (record.filePath, record.key, record.tempo, record.genre, 0);
        meta.name = record.fileName;
    }
    if (meta.name.isEmpty() && meta.path.isNotEmpty())
        meta.name = galaxyLastPathPart (meta.path);
    return meta;
}
std::optional<CorvaneDatabase::FileRecord> GalaxyHost::resolveStackCellToolTarget (const MidiStack::Cell& cell)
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
        const auto record = ctx.processor.library().getLibraryFileById (cell.dbId);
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
void GalaxyHost::toggleStackPlayAll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.stack().gridHost == nullptr)
        return;
    const auto snapshot = ctx.stack().gridHost->takeSnapshot();
    const bool anyRowBusy = std::any_of (snapshot.rows.begin(), snapshot.rows.end(),
                                         [] (const StackGridRowState& row) { return row.slotFlag || row.switchPending; });
    if (anyRowBusy)
        ctx.processor.stack().stopStack();
    else
        ctx.processor.stack().playStackAll();
    ctx.stack().refreshMidiStackGrid();
}
void GalaxyHost::pickRandomListRow (bool inAnyView)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if ((centerTab != 0 && ! inAnyView) || ctx.fileList().getActiveModel() == nullptr)
        return;
    const int rows = ctx.fileList().getActiveModel()->getNumRows();
    if (rows <= 0)
        return;
    int row = juce::Random::getSystemRandom().nextInt (rows);
    if (rows > 1 && row == ctx.table().getFileTable().getSelectedRow (0))
        row = (row + 1) % rows;
    ctx.fileList().selectRow (row);
}
juce::Point<int> GalaxyHost::galaxyStackChooserTopLeft (juce::Point<int> click, juce::Rectangle<int> chooser,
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
void GalaxyHost::showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> position)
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
void GalaxyHost::hideGalaxyStackChooser()
{
    if (galaxyStackChooser != nullptr && galaxyStackChooser->isVisible())
        galaxyStackChooser->setVisible (false);
}
void GalaxyHost::galaxyPointClicked (juce::int64 id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    ctx.audition().mappedPreviewActive = false;
    auto& audition = ctx.processor.audition();
    const auto soundingNow = [&audition] {
        const auto state = audition.getPlaybackState();
        const bool busy = state.active || state.fileDbId > 0;
        return busy ? (state.active ? state.dbId : state.fileDbId) : (juce::int64) -1;
    };

    // The playing point clicked again stops it.
    if (id > 0 && soundingNow() == id)
    {
        ctx.header().playingFileId = -1;
        ctx.audition().stopFilePreview();
        return;
    }

    ctx.fileList().selectedFileId = id;
    ctx.fileList().selectedByPlay = false;
    ctx.processor.library().noteLibraryActivity();
    BrowseSettings::setLastBrowseFileId (ctx.settings, id);
    ctx.fileList().pendingRevealId = 0;
    const auto rows = ctx.fileList().getActiveModel() != nullptr ? ctx.fileList().getActiveModel()->findRowsForFile (id) : std::vector<int>();
    if (! rows.empty())
    {
        ctx.fileList().selectRow (rows.front());
    }
    else
    {
        ctx.table().getFileTable().deselectAllRows();
        ctx.fileList().updateStatusBanner();
    }
    if (galaxyRenderer != nullptr)
        galaxyRenderer->setSelectedFile (id);
    ctx.fileList().updateSelectedFileInfo();
    ctx.header().playingFileId = id;
    ctx.audition().restageBrowserArm();

    // Selecting the row may have started it already (auto-play).
    if (soundingNow() != id)
        ctx.audition().startFileAudition (id, 0.0, true, false, ctx.audition().currentPreviewStartMode());
    ctx.audition().refreshPreviewState();
    ctx.audition().updatePanelsPlaybackState();

    // The list's selection may have taken the keyboard focus.
    postToWindowIfAlive (ctx, [] (WindowContext& window) {
        if (auto* map = window.galaxy().getGalaxyRenderer(); map != nullptr && map->isShowing())
            map->grabKeyboardFocus();
    });
}
void GalaxyHost::galaxyViewChanged()
{
    if (galaxyRenderer == nullptr)
        return;
    const juce::String mode = galaxyRenderer->getViewMode() == 1 ? "grid" : "galaxy";
    if (mode == galaxyViewMode)
        return;   // zoom and pan report here too
    galaxyViewMode = mode;
    BrowseSettings::setGalaxyViewMode (ctx.settings, mode);
    CorvaneActivity::Event event;
    event.category = CorvaneActivity::Category::Galaxy;
    event.name = "galaxy.mode.set";
    event.detail = "Switched galaxy view mode";
    event.keys.add ("mode");
    event.values.add (mode);
    CorvaneActivity::record (event);
}
GalaxyTooltipData GalaxyHost::galaxyTooltipFor (juce::int64 id)
{
    GalaxyTooltipData data;
    const auto record = ctx.processor.library().getLibraryFileById (id);
    if (! record.found)
        return data;
    data.name = record.fileName;
    data.key = record.key;
    data.bpm = record.tempo;
    data.bars = record.duration;
    data.notes = record.noteCount;
    data.path = record.filePath;
    data.modifiedMs = record.lastModified;
    if (ctx.fileList().getActiveModel() != nullptr)
        for (int row : ctx.fileList().getActiveModel()->findRowsForFile (id))
            if (const auto* r = ctx.fileList().getActiveModel()->getRow (row))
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
void GalaxyHost::showGalaxyFileMenu (juce::int64 id, juce::Point<int> screenPosition)
{
    const auto record = ctx.processor.library().getLibraryFileById (id);
    if (! record.found || record.filePath.isEmpty())
        return;
    CorvaneDatabase::BrowseRow row;
    row.id = record.id > 0 ? record.id : id;
    row.filePath = record.filePath;
    row.fileName = record.fileName;
    row.genre = record.genre;
    row.tempo = record.tempo;
    row.classification = record.classification;
    if (ctx.fileList().getActiveModel() != nullptr)
        for (int r : ctx.fileList().getActiveModel()->findRowsForFile (id))
            if (const auto* listed = ctx.fileList().getActiveModel()->getRow (r))
            {
                row.classification = listed->classification;
                row.rating = listed->rating;
                break;
            }
    ctx.fileActions().showFileContextMenu ({ row }, screenPosition, true);
}
void GalaxyHost::dragGalaxyFile (juce::int64 id)
{
    const auto record = ctx.processor.library().getLibraryFileById (id);
    const auto path = galaxyFullPathOf (record.filePath);
    // A file gone from disk starts nothing (and leaves a chooser open).
    if (path.isEmpty() || ! juce::File (path).existsAsFile() || galaxyRenderer == nullptr)
        return;
    ctx.audition().stopPlaybackForDrag();
    // As the file list's drag: the picture stays a child of the window, and
    // leaving the window makes it the system's file drag
    // (shouldDropFilesWhenDraggedExternally).
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (galaxyRenderer.get()))
        container->startDragging (makeDragPayload (path, id), galaxyRenderer.get(), ctx.fileActions().makeDragImageForFile ({ record.fileName }, id), false);
    hideGalaxyStackChooser();
}

//==============================================================================
void GalaxyHost::readLayoutSettings() { centerTab = BrowseSettings::getBrowseCenterTab (ctx.settings); }

void GalaxyHost::cancelScopePass()
{
    galaxyScopeCancelFlag->exchange (true);
    galaxyScopeScheduler.cancelRunningPass();
}

void GalaxyHost::joinScopePool()
{
    ScopedTimingLog timing ("editor-dtor galaxyScopePool join");
    galaxyScopePool->removeAllJobs (true, ctx.seams.poolJoinTimeoutMs);
}

void GalaxyHost::joinLoadAndStorePools()
{
    {
        ScopedTimingLog timing ("editor-dtor galaxyLoadPool join");
        galaxyLoadPool->removeAllJobs (true, ctx.seams.poolJoinTimeoutMs);
    }
    {
        ScopedTimingLog timing ("editor-dtor galaxyStorePool join");
        galaxyStorePool->removeAllJobs (true, ctx.seams.poolJoinTimeoutMs);
    }
}
