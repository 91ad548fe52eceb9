// CorvaneBrowseEditor: the centre view switch and the Galaxy host's actions
// that connect the map with the rest of the window: showing a file in the
// list (reveal), selecting a file by id, the texts of a point, the record a
// tool works on for a stack cell, and the stack's and the list's small
// actions. Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/folders/collections/CollectionsListModel.h"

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
        if (view == 1 && ! galaxyLoaded)
            loadGalaxyAsync();
    }
    else
    {
        centerTab = view;
        BrowseSettings::setBrowseCenterTab (settings, view);
        CorvaneLog::log ("ui: view -> " + juce::String (view == 1 ? "galaxy" : "list"));
        if (view == 0)
            ++galaxyLoadGeneration;   // a load still running is dropped; galaxyLoaded stays as it was
        else if (! galaxyLoaded)
            loadGalaxyAsync();

        layoutStatusAndToolbars();
        repaint();
        centerTabStrip.repaint();
        browseTabStrip.repaint();

        if (view == 0 && fileTable.isShowing())
            fileTable.grabKeyboardFocus();
    }
    explainFolderOnlySearch();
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
        meta.name = galaxyLastPathPart (galaxyFullPathOf (meta.path).isNotEmpty() ? galaxyFullPathOf (meta.path) : meta.path);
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
