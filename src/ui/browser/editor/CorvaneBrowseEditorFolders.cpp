// CorvaneBrowseEditor: the sidebar's frame (section headers, drag bars, the
// library count, the folder and collection buttons), adding watched folders
// by chooser or by dropping them on the window, and the folder selection
// that scopes the file list.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/rules/FlexibleCollection.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/sidebar/FolderAddText.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/drop/FolderDrop.h"
#include "ui/folders/tree/FolderTreeSync.h"

#include <algorithm>

// Wires the sidebar's controls to the editor's handlers and carries added folders and folder
// clicks through to the file list. Folders from the chooser or from a drop are added through the
// same library call and end in one new tab scoped to their ids. Tree selections take another path:
// they are posted, and the newest one sets folderScope, is saved to the settings and refreshes the
// files. The button states derive from folderScope, the open chooser and the primary collection,
// so updateFolderButtons has to run after a change to these.
void CorvaneBrowseEditor::buildSidebarShell()
{
    collectionsHeader.title = TRANS ("Collections");
    collectionsHeader.chevron.setOpen (collectionsCollapsed, false);
    collectionsHeader.onClick = [this] { toggleSectionCollapsed (true); };
    collectionsHeader.actionButton.setButtonText (TRANS ("Genres"));
    collectionsHeader.actionButton.setTooltip (TRANS ("Open Genre Editor"));
    collectionsHeader.actionButton.setVisible (true);
    collectionsHeader.actionButton.onClick = [this] { editCollection ({}); };
    content.addAndMakeVisible (collectionsHeader);

    newSmartCollectionButton.onClick = [this] { openSmartCollectionEditor ({}); };
    content.addAndMakeVisible (newSmartCollectionButton);
    deleteSmartCollectionButton.setButtonText (TRANS ("-"));
    deleteSmartCollectionButton.onClick = [this] { deletePrimarySmartCollection(); };
    content.addAndMakeVisible (deleteSmartCollectionButton);

    sectionResizer.onDragStart = [this] { beginSectionDrag(); };
    sectionResizer.onDrag = [this] (int delta) { dragSection (delta); };
    sectionResizer.onDragEnd = [this] { endSectionDrag(); };
    content.addAndMakeVisible (sectionResizer);

    foldersHeader.title = TRANS ("Folders");
    foldersHeader.chevron.setOpen (foldersCollapsed, false);
    foldersHeader.onClick = [this] { toggleSectionCollapsed (false); };
    content.addAndMakeVisible (foldersHeader);
    // Added without being made visible: the overlay stays hidden until fileDragEnter shows it.
    content.addChildComponent (folderDropOverlay);

    content.addAndMakeVisible (collectionsHighlight);
    content.addAndMakeVisible (folderTreeHighlight);
    collectionsHighlight.hideHighlight();
    folderTreeHighlight.hideHighlight();
    leftScrollWatcher.onScrolled = [this] { hideSelectionHighlights(); };

    addFolderButton.onClick = [this] { chooseFolderToAdd(); };
    addFolderButton.setTooltip (TRANS ("Add a folder to scan for MIDI files"));
    content.addAndMakeVisible (addFolderButton);
    // The ids are read at the click, not here, so the button acts on the scope of that moment.
    // Path prefixes in the scope are not passed on.
    removeFolderButton.onClick = [this] { removeFolders (folderScope.folderIds); };
    removeFolderButton.setTooltip (TRANS ("Remove the selected folder"));
    content.addAndMakeVisible (removeFolderButton);

    libraryCountLabel.setText ({}, juce::dontSendNotification);
    libraryCountLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    content.addAndMakeVisible (libraryCountLabel);

    leftResizer.onDragStart = [this] { beginSidebarDrag(); };
    leftResizer.onDrag = [this] (int delta) { dragSidebar (delta); };
    leftResizer.onDragEnd = [this] { endSidebarDrag(); };
    content.addAndMakeVisible (leftResizer);
    inspectorResizer.onDragStart = [this] { beginInspectorDrag(); };
    inspectorResizer.onDrag = [this] (int delta) { dragInspector (delta); };
    inspectorResizer.onDragEnd = [this] { endInspectorDrag(); };
    content.addAndMakeVisible (inspectorResizer);
}

void CorvaneBrowseEditor::hideSelectionHighlights()
{
    collectionsHighlight.hideHighlight();
    folderTreeHighlight.hideHighlight();
}

// Entries without a path are left out, so the drop filter never gets an empty root to compare
// with.
juce::StringArray CorvaneBrowseEditor::getWatchedRootPaths()
{
    juce::StringArray paths;
    for (const auto& folder : processor->library().getWatchedFolders())
        if (folder.folderPath.isNotEmpty())
            paths.add (folder.folderPath);
    return paths;
}

void CorvaneBrowseEditor::updateFolderButtons()
{
    auto& library = processor->library();
    // Either a scan or a running backfill counts as busy. This blocks removing, not adding.
    const bool busy = library.isLibraryScanning() || library.getBackfillState()->running.load();
    // The thread test comes first, so off the message thread, or without a message manager, isOpen
    // is not asked and both folder buttons go off.
    const bool libraryReady = juce::MessageManager::existsAndIsCurrentThread() && library.isOpen();

    // A running scan does not stop another folder from being added.
    addFolderButton.setEnabled (libraryReady && activeFolderChooser == nullptr);
    // Needs at least one watched folder id. A scope made of path prefixes alone, such as a
    // subfolder below a root, leaves the button off.
    removeFolderButton.setEnabled (libraryReady && ! busy && ! folderScope.folderIds.empty());
    removeFolderButton.setTooltip (folderScope.folderIds.size() > 1 ? TRANS ("Remove the selected folders")
                                                                     : TRANS ("Remove the selected folder"));

    // Stays false unless the primary collection is a flexible one, is not built in, and its id is
    // still among the library's collections. The search compares the id inside each entry, not the
    // map's key.
    bool deletable = false;
    const auto& primary = primaryActiveCollection();
    if (primary.kind == ActiveCollection::flexible && ! FlexibleCollection::isBuiltInId (primary.param))
    {
        const auto& collections = library.getFlexibleCollections();
        deletable = std::any_of (collections.begin(), collections.end(),
                                 [&] (const auto& entry) { return entry.second.id == primary.param; });
    }
    deleteSmartCollectionButton.setEnabled (deletable);
}

//==============================================================================
void CorvaneBrowseEditor::chooseFolderToAdd()
{
    // A non-null chooser means one is open. A second call must not replace it, as that would
    // destroy the chooser still on screen.
    if (activeFolderChooser != nullptr)
        return;
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    activeFolderChooser = std::make_unique<juce::FileChooser> (TRANS ("Select a folder to add"),
                                                               music.isDirectory() ? music : juce::File(), "");
    // launchAsync returns at once, so the member keeps the chooser alive until the answer. The
    // window may be gone by then, hence both the flag and the SafePointer are tested before the
    // editor is used.
    activeFolderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                      [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                       flag = destroyedFlag] (const juce::FileChooser& chooser) {
                                          if (flag->load() || safe == nullptr)
                                              return;
                                          safe->addFolderChooserDone (chooser.getResults());
                                      });
    updateFolderButtons();
}

void CorvaneBrowseEditor::addFolderChooserDone (const juce::Array<juce::File>& results)
{
    // The reset comes first so that updateFolderButtons sees no open chooser and enables the add
    // button again. A cancelled chooser also ends here, with empty results, and adds nothing.
    activeFolderChooser.reset();
    updateFolderButtons();
    if (! results.isEmpty())
        addFolder (results.getFirst());
}

std::pair<int, juce::int64> CorvaneBrowseEditor::addWatchedFolderToLibrary (const juce::File& folder)
{
    // When this hook is set it replaces the library call entirely. Both callers read the pair as
    // status, then folder id, with status 0 meaning the folder was added.
    if (seams.addWatchedFolder)
        return seams.addWatchedFolder (folder);
    const auto result = processor->library().addWatchedFolder (folder);
    return { (int) result.status, result.folderId };
}

void CorvaneBrowseEditor::addFolder (const juce::File& folder)
{
    const auto [status, folderId] = addWatchedFolderToLibrary (folder);
    // Shown for success and failure alike, so it must stay ahead of the early return.
    showStatusNotice (folderAddResultText (status));
    if (status != 0)
        return;
    // The folders are refreshed before openAddedFolders, which selects the new root in the tree.
    refreshFolders (false);
    updateFolderButtons();
    openAddedFolders ({ folderId });
}

void CorvaneBrowseEditor::onFoldersAdded (const juce::StringArray& paths)
{
    // Status 0 counts as added, 5 ends the loop, and other codes skip just that path. With
    // statuses 0, 3 and 5 for the first three of four paths, added is 1, failedPath is the third
    // path and the fourth is never tried.
    int added = 0;
    std::vector<juce::int64> ids;
    juce::String failedPath;
    for (const auto& path : paths)
    {
        const auto [status, folderId] = addWatchedFolderToLibrary (juce::File (path));
        if (status == 0)
        {
            ++added;
            ids.push_back (folderId);
            pendingImportFolders[folderId] = path;
        }
        else if (status == 5)
        {
            // The library is busy or closed: the later folders would fail too.
            failedPath = path;
            break;
        }
    }
    if (added > 0)
    {
        refreshFolders (false);
        updateFolderButtons();
        // Drops zero and repeated ids but keeps the first-seen order: 7, 0, 7, 9 becomes 7, 9. The
        // notice still uses added, which would be 4 here.
        std::vector<juce::int64> unique;
        for (auto id : ids)
            if (id != 0 && std::find (unique.begin(), unique.end(), id) == unique.end())
                unique.push_back (id);
        if (! unique.empty())
            openAddedFolders (unique);
    }
    // Built even when nothing was added, so a failure on the first path can still be reported.
    const auto notice = foldersAddedNotice (added, failedPath);
    if (notice.isNotEmpty())
        showStatusNotice (notice);
}

bool CorvaneBrowseEditor::isUntouchedAutoFolderTab (const TabState& tab) const
{
    // The tab must still have the scope it was opened with, and no collection, search, filter,
    // similarity or random set. A sort other than column id 2 forwards also counts as touched and
    // keeps the tab.
    return tab.folderScope.folderIds == lastAutoFolderScope.folderIds
           && tab.folderScope.pathPrefixes == lastAutoFolderScope.pathPrefixes && tab.activeCollections.empty()
           && tab.search.isEmpty() && ! tab.similarityActive && ! tab.randomSetActive && ! tab.columnFilters.isAnyActive()
           && tab.sortColumnId == 2 && tab.sortForwards;
}

void CorvaneBrowseEditor::openAddedFolders (const std::vector<juce::int64>& ids)
{
    FolderScope scope;
    scope.folderIds = ids;

    // The lock holds the earlier tab alive for the rest of this method, even after closeTab. It
    // gives null if that tab is already gone.
    const auto previous = lastAutoFolderTab.lock();
    const bool previousWasActive = previous != nullptr && getTab (activeTab) == previous.get();
    if (previousWasActive)
        storeEditorStateInTab (*previous); // the live search, sort and filters are the editor's

    // Whether the earlier tab was active is settled above, before this call can change the active
    // tab.
    const int index = openFoldersInNewTab (scope, describeScope ({}, scope, false));
    // An index outside the list gives null, so no tab is remembered and the next add has none to
    // replace.
    const auto opened = index >= 0 && index < (int) tabs.size() ? tabs[(size_t) index] : nullptr;

    // Adding folder B straight after A replaces A's tab, but a search typed into A's tab keeps
    // both. The tab is looked up by pointer because its index may have moved, and the loop ends
    // once closeTab has changed the list.
    if (previousWasActive && isUntouchedAutoFolderTab (*previous))
        for (int i = 0; i < (int) tabs.size(); ++i)
            if (tabs[(size_t) i] == previous)
            {
                closeTab (i);
                break;
            }

    // Updated last, since isUntouchedAutoFolderTab above still compares with the previous scope.
    lastAutoFolderTab = opened;
    lastAutoFolderScope = scope;
    // The new roots are the tree's selection, shown open so their subfolders are in sight.
    selectAndOpenFolderRoots (ids);
    hideSelectionHighlights();
}

//==============================================================================
void CorvaneBrowseEditor::postFolderSelectionChanged (const FolderScope& selection, bool keepCollections)
{
    // The selection waits in members and the posted call carries just its generation, so a newer
    // selection overwrites an older one still waiting.
    pendingFolderSelection = selection;
    keepCollectionsOnSelection = keepCollections;
    const int generation = ++folderSelectionGeneration;
    postToEditorIfAlive (*this, destroyedFlag,
                         [generation] (CorvaneBrowseEditor& editor) { editor.applyPostedFolderSelection (generation); });
}

void CorvaneBrowseEditor::applyPostedFolderSelection (int generation)
{
    // Three quick changes post generations 1, 2 and 3. By the time they run the counter is 3, so
    // the first two return here and the file list is refreshed once.
    if (generation != folderSelectionGeneration)
        return;
    auto* tree = getFolderTree();
    const FolderOpTiming timing (folderOpTimingSlot(), "select",
                                 juce::String (tree != nullptr ? tree->getNumSelectedItems() : 0) + " item(s)");
    applyFolderSelection (pendingFolderSelection, keepCollectionsOnSelection);
    hideSelectionHighlights();
}

void CorvaneBrowseEditor::applyFolderSelection (const FolderScope& selection, bool keepCollections)
{
    processor->library().noteLibraryActivity();
    folderScope = selection;

    // The selection is saved as paths, not ids: the watched folders' paths first, then the
    // prefixes. An id that is no longer watched adds nothing.
    juce::StringArray paths;
    const auto watched = processor->library().getWatchedFolders();
    for (auto id : selection.folderIds)
        for (const auto& folder : watched)
            if (folder.id == id)
                paths.add (folder.folderPath);
    for (const auto& prefix : selection.pathPrefixes)
        paths.add (prefix);
    {
        const FolderOpPhaseTimer phase (folderOpTimingSlot(), FolderOpTiming::Phase::settings);
        BrowseSettings::setBrowseFolderSelectedPaths (settings, paths);
    }

    if (! keepCollections)
        activeCollections.clear();
    selectedFileId = 0;
    selectedByPlay = false;
    {
        const FolderOpPhaseTimer phase (folderOpTimingSlot(), FolderOpTiming::Phase::settings);
        // When collections are kept but none is active, the stored collection is left as it was.
        // With several active, the first one is saved.
        if (! keepCollections)
            BrowseSettings::clearLastBrowseCollection (settings);
        else if (! activeCollections.empty())
            BrowseSettings::setLastBrowseCollection (settings, activeCollections.front());
    }
    // A plain folder click leaves no collection chosen, so no row may look chosen.
    if (! keepCollections && collectionsListModel != nullptr)
        collectionsListModel->showPrimaryActiveCollection();
    if (collectionsListView != nullptr)
        collectionsListView->repaint();

    // Runs before refreshFiles, as do the scope and collection changes above, so the list is
    // rebuilt from the new state.
    clearSpecialList();
    {
        const FolderOpPhaseTimer phase (folderOpTimingSlot(), FolderOpTiming::Phase::files);
        refreshFiles();
    }
    updateFolderButtons();
    // A folder chosen anywhere ends the chip that stood for the last choice.
    activePinnedKey.clear();
    rebuildPinnedChips();
}

//==============================================================================
bool CorvaneBrowseEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Answered from the paths alone: this runs on the message thread for
    // every drag that crosses the window, and a directory test on a dead
    // mount could freeze it. The directory tests wait for the drop.
    return FolderDrop::containsAnyAbsolutePath (files) && ! isCurrentlyBlockedByAnotherModalComponent();
}

void CorvaneBrowseEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    // This result feeds the log and the overlay text. The drop filters again against the roots
    // watched at that time.
    const auto accepted = FolderDrop::filterDroppablePaths (files, getWatchedRootPaths());
    CorvaneLog::log ("[WindowDrop] enter accepted=" + juce::String (accepted.size()) + " payload="
                     + files.joinIntoString (" | "));
    // Set on each enter, so the overlay fits the window's present size.
    folderDropOverlay.setBounds (content.getLocalBounds());
    folderDropOverlay.show (FolderDrop::folderDropOverlayText (files, accepted));
}

void CorvaneBrowseEditor::fileDragMove (const juce::StringArray&, int, int)
{
    // A modal component can open in the middle of a drag. The overlay is then hidden, and moving
    // on does not bring it back.
    if (isCurrentlyBlockedByAnotherModalComponent())
        folderDropOverlay.setVisible (false);
}

void CorvaneBrowseEditor::fileDragExit (const juce::StringArray&)
{
    CorvaneLog::log ("[WindowDrop] exit");
    folderDropOverlay.setVisible (false);
}

void CorvaneBrowseEditor::filesDropped (const juce::StringArray& files, int, int)
{
    folderDropOverlay.setVisible (false);
    const auto candidates = FolderDrop::filterDroppablePaths (files, getWatchedRootPaths());
    if (candidates.isEmpty())
    {
        // The empty list still goes through addDroppedFolders, so a drop with nothing usable is
        // logged with a count of 0.
        addDroppedFolders ({});
        return;
    }
    // The candidates have passed the path filter alone. Whether they are directories on disk is
    // tested from here on.
    testDroppedFolders (candidates);
}

void CorvaneBrowseEditor::addDroppedFolders (const juce::StringArray& directories)
{
    // The watched roots may have changed while the disk was asked.
    const auto accepted = FolderDrop::filterDroppablePaths (directories, getWatchedRootPaths());
    CorvaneLog::log ("[WindowDrop] dropped accepted=" + juce::String (accepted.size()) + " folders="
                     + accepted.joinIntoString (" | "));
    if (accepted.isEmpty())
        return;
    // Opens a collapsed left side so the new folders can be seen in the tree. It comes after the
    // empty check, so a rejected drop leaves the layout alone.
    if (leftCollapsed)
        setLeftCollapsed (false);
    onFoldersAdded (accepted);
}
