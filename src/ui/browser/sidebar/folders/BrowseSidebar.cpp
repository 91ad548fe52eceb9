// BrowseSidebar: the sidebar's frame (section headers, drag bars, the
// library count, the folder and collection buttons) and its layout, the
// collapse and the drags that resize it, adding watched folders by chooser
// or by dropping them on the window, and the folder selection that scopes
// the file list. The folder tree itself is in BrowseSidebarFolderTree.cpp.
// Message thread only.

#include "ui/browser/sidebar/folders/BrowseSidebar.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/controls/CollapseToggleSync.h"
#include "ui/browser/sidebar/FolderAddText.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
// Changes one key inside settings.update, so the other keys in the root object are left as they
// are. The bool parameter makes the stored value a JSON true or false.
void writeFlag (const CorvaneSettings& settings, const char* key, bool value)
{
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (juce::Identifier (key), value); });
}

// Kept apart from writeFlag because an int passed there would turn into a bool: a split of 400
// would be stored as true.
void writeNumber (const CorvaneSettings& settings, const char* key, int value)
{
    settings.update ([&] (juce::DynamicObject& root) { root.setProperty (juce::Identifier (key), value); });
}
} // namespace

BrowseSidebar::BrowseSidebar (WindowContext& context) : ctx (context) {}

BrowseSidebar::~BrowseSidebar() = default;

// Wires the callbacks and adds the parts to ctx.content. Later children lie over earlier ones, so
// the order of the calls is also the stacking order. Sizes come later, from layoutSidebar. The
// collapse flags have to be read before this runs, as the chevrons take their first state from
// them.
void BrowseSidebar::buildSidebarShell()
{
    collectionsHeader.title = TRANS ("Collections");
    // The chevron is given the collapsed flag as it stands, so its "open" state means a shut
    // section. toggleSectionCollapsed relies on the same sense when it compares isOpen() with the
    // flags.
    collectionsHeader.chevron.setOpen (collectionsCollapsed, false);
    collectionsHeader.onClick = [this] { toggleSectionCollapsed (true); };
    collectionsHeader.actionButton.setButtonText (TRANS ("Genres"));
    collectionsHeader.actionButton.setTooltip (TRANS ("Open Genre Editor"));
    collectionsHeader.actionButton.setVisible (true);
    collectionsHeader.actionButton.onClick = [this] { ctx.collectionEditing().openGenreEditor(); };
    ctx.content.addAndMakeVisible (collectionsHeader);

    newSmartCollectionButton.onClick = [this] { ctx.collectionEditing().openSmartCollectionEditor ({}); };
    ctx.content.addAndMakeVisible (newSmartCollectionButton);
    deleteSmartCollectionButton.setButtonText (TRANS ("-"));
    deleteSmartCollectionButton.onClick = [this] { ctx.collectionEditing().deletePrimarySmartCollection(); };
    ctx.content.addAndMakeVisible (deleteSmartCollectionButton);

    sectionResizer.onDragStart = [this] { beginSectionDrag(); };
    sectionResizer.onDrag = [this] (int delta) { dragSection (delta); };
    sectionResizer.onDragEnd = [this] { endSectionDrag(); };
    ctx.content.addAndMakeVisible (sectionResizer);

    foldersHeader.title = TRANS ("Folders");
    foldersHeader.chevron.setOpen (foldersCollapsed, false);
    foldersHeader.onClick = [this] { toggleSectionCollapsed (false); };
    ctx.content.addAndMakeVisible (foldersHeader);
    // addChildComponent leaves the overlay hidden, unlike the calls around it; it appears when a
    // drag enters the window.
    ctx.content.addChildComponent (folderDropOverlay);

    ctx.content.addAndMakeVisible (collectionsHighlight);
    ctx.content.addAndMakeVisible (folderTreeHighlight);
    collectionsHighlight.hideHighlight();
    folderTreeHighlight.hideHighlight();
    // The highlights are children of ctx.content, not of the list or the tree, so they would stay
    // in place while the rows scroll away beneath them. Scrolling therefore hides both.
    leftScrollWatcher.onScrolled = [this] { hideSelectionHighlights(); };

    addFolderButton.onClick = [this] { chooseFolderToAdd(); };
    addFolderButton.setTooltip (TRANS ("Add a folder to scan for MIDI files"));
    ctx.content.addAndMakeVisible (addFolderButton);
    // The scope is read at the moment of the click, so the button acts on the folders selected
    // then and not on those selected when the sidebar was built.
    removeFolderButton.onClick = [this] { ctx.folderOps().removeFolders (ctx.fileList().getFolderScope().folderIds); };
    removeFolderButton.setTooltip (TRANS ("Remove the selected folder"));
    ctx.content.addAndMakeVisible (removeFolderButton);

    libraryCountLabel.setText ({}, juce::dontSendNotification);
    libraryCountLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    ctx.content.addAndMakeVisible (libraryCountLabel);

    leftResizer.onDragStart = [this] { beginSidebarDrag(); };
    leftResizer.onDrag = [this] (int delta) { dragSidebar (delta); };
    leftResizer.onDragEnd = [this] { endSidebarDrag(); };
    ctx.content.addAndMakeVisible (leftResizer);
    inspectorResizer.onDragStart = [this] { ctx.inspector().beginInspectorDrag(); };
    inspectorResizer.onDrag = [this] (int delta) { ctx.inspector().dragInspector (delta); };
    inspectorResizer.onDragEnd = [this] { ctx.inspector().endInspectorDrag(); };
    ctx.content.addAndMakeVisible (inspectorResizer);
}
void BrowseSidebar::hideSelectionHighlights()
{
    collectionsHighlight.hideHighlight();
    folderTreeHighlight.hideHighlight();
}
// Reads the roots afresh on each call, without their file counts, and leaves out entries with an
// empty path. The drop code calls it again for each filter step, so a root added in between is
// taken into account.
juce::StringArray BrowseSidebar::getWatchedRootPaths()
{
    juce::StringArray paths;
    for (const auto& folder : ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped))
        if (folder.folderPath.isNotEmpty())
            paths.add (folder.folderPath);
    return paths;
}
// Derives the enabled state of the add, remove and delete buttons from the current state. Nothing
// here listens for changes, so code that changes the chooser, the folder scope or the watched
// folders calls it afterwards.
void BrowseSidebar::updateFolderButtons()
{
    auto& library = ctx.processor.library();
    const bool busy = library.isLibraryScanning() || library.getBackfillState()->running.load() || library.isRemovingFolders();
    // Off the message thread, or while the library is closed, both folder buttons are disabled.
    const bool libraryReady = juce::MessageManager::existsAndIsCurrentThread() && library.isOpen();

    // A running scan does not stop another folder from being added.
    addFolderButton.setEnabled (libraryReady && activeFolderChooser == nullptr);
    // Removal also waits for a scan, a backfill or another removal to end. Only folderIds count
    // here: a scope made of path prefixes alone leaves the button disabled.
    removeFolderButton.setEnabled (libraryReady && ! busy && ! ctx.fileList().getFolderScope().folderIds.empty());
    removeFolderButton.setTooltip (ctx.fileList().getFolderScope().folderIds.size() > 1 ? TRANS ("Remove the selected folders")
                                                                     : TRANS ("Remove the selected folder"));

    bool deletable = false;
    const auto& primary = ctx.fileList().primaryActiveCollection();
    if (primary.kind == ActiveCollection::flexible && ! FlexibleCollection::isBuiltInId (primary.param))
    {
        const auto& collections = library.getFlexibleCollections();
        // The id is looked up among the library's collections, so an active collection that has
        // since been deleted does not keep the button enabled.
        deletable = std::any_of (collections.begin(), collections.end(),
                                 [&] (const auto& entry) { return entry.second.id == primary.param; });
    }
    deleteSmartCollectionButton.setEnabled (deletable);
}
// A non-null activeFolderChooser means a dialog is open. It stops a second one here and disables
// the add button in updateFolderButtons until addFolderChooserDone resets it.
void BrowseSidebar::chooseFolderToAdd()
{
    if (activeFolderChooser != nullptr)
        return;
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    // launchAsync returns at once and the FileChooser has to live until its callback, hence the
    // member instead of a local. Without a music folder the empty File leaves the starting place
    // to the dialog.
    activeFolderChooser = std::make_unique<juce::FileChooser> (TRANS ("Select a folder to add"),
                                                               music.isDirectory() ? music : juce::File(), "");
    // The dialog can outlive the window, so the callback captures no "this". It tests the
    // destroyed flag and the window reference first and reaches the sidebar through the reference.
    activeFolderChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                      [safe = WindowRef (ctx),
                                       flag = ctx.destroyedFlag] (const juce::FileChooser& chooser) {
                                          if (flag->load() || safe == nullptr)
                                              return;
                                          safe->sidebar().addFolderChooserDone (chooser.getResults());
                                      });
    updateFolderButtons();
}
// Also runs for a cancelled dialog, whose results are empty. The chooser is released before the
// buttons are updated, because the add button stays disabled as long as the pointer is set.
void BrowseSidebar::addFolderChooserDone (const juce::Array<juce::File>& results)
{
    activeFolderChooser.reset();
    updateFolderButtons();
    if (! results.isEmpty())
        addFolder (results.getFirst());
}
// Returns the status and the folder's id. A seam, when set, answers in place of the library. The
// library's status is cast to int and the callers compare it with 0 and 5, so renumbering that
// enum would change what they do.
std::pair<int, juce::int64> BrowseSidebar::addWatchedFolderToLibrary (const juce::File& folder)
{
    if (ctx.seams.sidebar.addWatchedFolder)
        return ctx.seams.sidebar.addWatchedFolder (folder);
    const auto result = ctx.processor.library().addWatchedFolder (folder);
    return { (int) result.status, result.folderId };
}
// Adds a single folder and shows a notice for each outcome, failures included. Only status 0 goes
// on. The tree is refreshed before openAddedFolders, which selects the new root in it.
void BrowseSidebar::addFolder (const juce::File& folder)
{
    const auto [status, folderId] = addWatchedFolderToLibrary (folder);
    ctx.statusBar().showStatusNotice (folderAddResultText (status));
    if (status != 0)
        return;
    importRenameOffer.folderAdded (folderId, folder.getFullPathName());
    refreshFolders (false);
    updateFolderButtons();
    openAddedFolders ({ folderId });
}
// Adds a batch with one notice at the end instead of one per folder. Status 0 counts as added, 5
// ends the loop, and other statuses are passed over. With statuses 0, 5 for three paths, the third
// is not tried, the second is named as failed, and the first is still opened.
void BrowseSidebar::onFoldersAdded (const juce::StringArray& paths)
{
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
            importRenameOffer.folderAdded (folderId, path);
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
        std::vector<juce::int64> unique;
        // Zero ids and repeats are dropped while the order is kept: 7, 0, 7, 9 becomes 7, 9. The
        // number in the notice still comes from added, which counts all four.
        for (auto id : ids)
            if (id != 0 && std::find (unique.begin(), unique.end(), id) == unique.end())
                unique.push_back (id);
        if (! unique.empty())
            openAddedFolders (unique);
    }
    const auto notice = foldersAddedNotice (added, failedPath);
    if (notice.isNotEmpty())
        ctx.statusBar().showStatusNotice (notice);
}
// True while the tab still has the scope openAddedFolders gave it and no collection, search,
// similarity, random set, column filter or changed sort. It compares with lastAutoFolderScope, so
// it only makes sense for the tab in lastAutoFolderTab. A new kind of tab state needs a test here,
// or a tab using it could be closed as untouched.
bool BrowseSidebar::isUntouchedAutoFolderTab (const TabState& tab) const
{
    return tab.folderScope.folderIds == lastAutoFolderScope.folderIds
           && tab.folderScope.pathPrefixes == lastAutoFolderScope.pathPrefixes && tab.activeCollections.empty()
           && tab.search.isEmpty() && ! tab.similarityActive && ! tab.randomSetActive && ! tab.columnFilters.isAnyActive()
           && tab.sortColumnId == 2 && tab.sortForwards;
}
// Opens the added folders in a new tab and closes the tab of the previous add if the user is still
// on it and has not changed it. Adding folder A and then B thus leaves only B's tab, while A's
// stays if a search was typed into it.
void BrowseSidebar::openAddedFolders (const std::vector<juce::int64>& ids)
{
    FolderScope scope;
    scope.folderIds = ids;

    // A weak reference, so a tab that was closed in the meantime gives null and nothing is
    // replaced.
    const auto previous = lastAutoFolderTab.lock();
    // Worked out before the new tab is opened, since opening one can change which tab is active.
    const bool previousWasActive = previous != nullptr && ctx.fileList().getTab (ctx.fileList().getActiveTabIndex()) == previous.get();
    if (previousWasActive)
        ctx.fileList().storeEditorStateInTab (*previous); // the live search, sort and filters are the editor's

    const int index = ctx.fileList().openFoldersInNewTab (scope, ctx.fileList().describeScope ({}, scope, false));
    // An index outside the tabs gives null, and the next add then finds no earlier tab to replace.
    const auto opened = index >= 0 && index < (int) ctx.fileList().tabs.size() ? ctx.fileList().tabs[(size_t) index] : nullptr;

    if (previousWasActive && isUntouchedAutoFolderTab (*previous))
        for (int i = 0; i < (int) ctx.fileList().tabs.size(); ++i)
            if (ctx.fileList().tabs[(size_t) i] == previous)
            {
                // The tab is found by pointer because its index may have moved when the new one
                // opened. The loop stops right after closing, as the tab list it walks has
                // changed.
                ctx.fileList().closeTab (i);
                break;
            }

    lastAutoFolderTab = opened;
    lastAutoFolderScope = scope;
    // The new roots are the tree's selection, shown open so their subfolders are in sight.
    selectAndOpenFolderRoots (ids);
    hideSelectionHighlights();
}
// Puts the selection off to a posted step so that a burst of changes is applied once. Each call
// overwrites the pending selection and raises the generation: of three quick calls numbered 5, 6
// and 7, the first two steps return at once and the last applies the newest selection.
void BrowseSidebar::postFolderSelectionChanged (const FolderScope& selection, bool keepCollections)
{
    pendingFolderSelection = selection;
    keepCollectionsOnSelection = keepCollections;
    const int generation = ++folderSelectionGeneration;
    // Only the generation travels with the message; the selection is read from the members when
    // the step runs. The post goes through the window, so a step that arrives after the window is
    // gone does nothing.
    postToWindowIfAlive (ctx, [generation] (WindowContext& editor) { editor.sidebar().applyPostedFolderSelection (generation); });
}
void BrowseSidebar::applyPostedFolderSelection (int generation)
{
    if (generation != folderSelectionGeneration)
        return;
    auto* tree = getFolderTree();
    // Must stay a named local: it covers the work until the function returns, and the phase timers
    // in applyFolderSelection report to the same slot.
    const FolderOpTiming timing (folderOpTimingSlot(), "select",
                                 juce::String (tree != nullptr ? tree->getNumSelectedItems() : 0) + " item(s)");
    applyFolderSelection (pendingFolderSelection, keepCollectionsOnSelection);
    hideSelectionHighlights();
}
// Makes the selection the file list's scope, stores it, and refreshes the list. With
// keepCollections the active collections stay and are combined with the folders; without it they
// are cleared, both in the list and in the settings.
void BrowseSidebar::applyFolderSelection (const FolderScope& selection, bool keepCollections)
{
    ctx.processor.library().noteLibraryActivity();
    ctx.fileList().folderScope = selection;

    juce::StringArray paths;
    const auto watched = ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    // The settings hold paths, not ids, so each id is translated through the watched folders. An
    // id that is no longer watched adds nothing. Path prefixes are already paths and follow after
    // the roots.
    for (auto id : selection.folderIds)
        for (const auto& folder : watched)
            if (folder.id == id)
                paths.add (folder.folderPath);
    for (const auto& prefix : selection.pathPrefixes)
        paths.add (prefix);
    {
        // The braces end the phase timer after the write, so the work that follows is not counted
        // as settings time. The other braced blocks here do the same.
        const FolderOpPhaseTimer phase (folderOpTimingSlot(), FolderOpTiming::Phase::settings);
        BrowseSettings::setBrowseFolderSelectedPaths (ctx.settings, paths);
    }

    if (! keepCollections)
        ctx.fileList().activeCollections.clear();
    ctx.fileList().selectedFileId = 0;
    ctx.fileList().selectedByPlay = false;
    {
        const FolderOpPhaseTimer phase (folderOpTimingSlot(), FolderOpTiming::Phase::settings);
        // There are three outcomes: collections dropped clears the stored one, collections kept
        // stores the first active one, and kept but with none active leaves the stored value as it
        // was.
        if (! keepCollections)
            BrowseSettings::clearLastBrowseCollection (ctx.settings);
        else if (! ctx.fileList().getActiveCollections().empty())
            BrowseSettings::setLastBrowseCollection (ctx.settings, ctx.fileList().getActiveCollections().front());
    }
    // A plain folder click leaves no collection chosen, so no row may look chosen.
    if (! keepCollections && ctx.collections().collectionsListModel != nullptr)
        ctx.collections().getCollectionsListModel()->showPrimaryActiveCollection();
    if (collectionsListView != nullptr)
        collectionsListView->repaint();

    // Scope, collections, selected file and special list are all settled before refreshFiles, so
    // the list is refreshed once for the complete new choice.
    ctx.fileList().clearSpecialList();
    {
        const FolderOpPhaseTimer phase (folderOpTimingSlot(), FolderOpTiming::Phase::files);
        ctx.fileList().refreshFiles();
    }
    updateFolderButtons();
    // A folder chosen anywhere ends the chip that stood for the last choice.
    ctx.pins().activePinnedKey.clear();
    ctx.pins().rebuildPinnedChips();
}
// Also refuses while a modal window blocks this one, so that folders cannot be dropped behind an
// open dialog.
bool BrowseSidebar::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Answered from the paths alone: this runs on the message thread for
    // every drag that crosses the window, and a directory test on a dead
    // mount could freeze it. The directory tests wait for the drop.
    return FolderDrop::containsAnyAbsolutePath (files) && ! ctx.window.isCurrentlyBlockedByAnotherModalComponent();
}
// Shows the overlay even when no path is accepted; its text is made from both the payload and the
// accepted paths. The bounds are set on each enter because the window may have been resized since
// the last drag.
void BrowseSidebar::fileDragEnter (const juce::StringArray& files, int, int)
{
    const auto accepted = FolderDrop::filterDroppablePaths (files, getWatchedRootPaths());
    CorvaneLog::log ("[WindowDrop] enter accepted=" + juce::String (accepted.size()) + " payload="
                     + files.joinIntoString (" | "));
    folderDropOverlay.setBounds (ctx.content.getLocalBounds());
    folderDropOverlay.show (FolderDrop::folderDropOverlayText (files, accepted));
}
// A dialog can open while the drag is already over the window, after the interest test has passed,
// so the overlay is taken away here.
void BrowseSidebar::fileDragMove (const juce::StringArray&, int, int)
{
    if (ctx.window.isCurrentlyBlockedByAnotherModalComponent())
        folderDropOverlay.setVisible (false);
}
void BrowseSidebar::fileDragExit (const juce::StringArray&)
{
    CorvaneLog::log ("[WindowDrop] exit");
    folderDropOverlay.setVisible (false);
}
// Filters by path first and asks the disk only about what is left. The directories found are then
// meant for addDroppedFolders, which filters them once more.
void BrowseSidebar::filesDropped (const juce::StringArray& files, int, int)
{
    folderDropOverlay.setVisible (false);
    const auto candidates = FolderDrop::filterDroppablePaths (files, getWatchedRootPaths());
    if (candidates.isEmpty())
    {
        // An empty drop still goes through the common end, which logs it with 0 accepted and
        // returns before it touches the sidebar.
        addDroppedFolders ({});
        return;
    }
    testDroppedFolders (candidates);
}
void BrowseSidebar::addDroppedFolders (const juce::StringArray& directories)
{
    // The watched roots may have changed while the disk was asked.
    const auto accepted = FolderDrop::filterDroppablePaths (directories, getWatchedRootPaths());
    CorvaneLog::log ("[WindowDrop] dropped accepted=" + juce::String (accepted.size()) + " folders="
                     + accepted.joinIntoString (" | "));
    if (accepted.isEmpty())
        return;
    // Opens a collapsed sidebar so the new folders can be seen. It comes after the empty test, so
    // a drop with nothing to add leaves the sidebar collapsed.
    if (leftCollapsed)
        setLeftCollapsed (false);
    onFoldersAdded (accepted);
}
// Places the sidebar's parts in ctx.content from headerH downwards. A collapsed sidebar shows only
// its rail and toggle. Otherwise the chips row comes first, then the folders header, and the rest
// depends on which section is shut. It reads the flags and the split but does not change them.
void BrowseSidebar::layoutSidebar (int leftCol, int headerH, int restH)
{
    // Hidden parts also get empty bounds. A null component is accepted, so the layout can run
    // while a list, tree or rail view does not exist.
    auto place = [] (juce::Component* c, juce::Rectangle<int> bounds, bool visible) {
        if (c == nullptr)
            return;
        c->setBounds (visible ? bounds : juce::Rectangle<int>());
        c->setVisible (visible);
    };
    juce::Component* const sectionParts[] = { &collectionsHeader, &foldersHeader, &addFolderButton, &removeFolderButton,
                                              &newSmartCollectionButton, &deleteSmartCollectionButton, &ctx.pins().getPinnedChipsBar() };

    if (leftCollapsed)
    {
        place (leftRailView, { 0, headerH, leftCol, juce::jmax (0, restH) }, true);
        leftCollapseButton.setBounds (leftCol / 2 - 9, headerH, 18, 18);
        for (auto* c : sectionParts)
            place (c, {}, false);
        place (collectionsListView, {}, false);
        place (folderTreeView, {}, false);
        place (&sectionResizer, {}, false);
        place (&libraryCountLabel, {}, false);
        place (&leftResizer, {}, false);
        hideSelectionHighlights();
        return;
    }

    place (leftRailView, {}, false);
    // placeHeader below sets only bounds, so the headers and their buttons have to be made visible
    // again here after a collapsed layout hid them.
    for (auto* c : sectionParts)
        c->setVisible (true);

    // The pinned chips row is as high as its chips need at the sidebar's width.
    const int chipsH = juce::jmin (juce::jmax (0, restH), ctx.pins().getPinnedChipsBar().getRequiredHeight (leftCol - 24));
    // Centres the 18 px toggle in the 24 px strip left of the chips and on their first 38 px. With
    // a chips row 70 high it sits 10 px below headerH, and with one 30 high 6 px below.
    leftCollapseButton.setBounds ((juce::jmin (24, leftCol) - 18) / 2, headerH + (juce::jmin (38, chipsH) - 18) / 2, 18, 18);
    place (&ctx.pins().getPinnedChipsBar(), { juce::jmin (24, leftCol), headerH, leftCol - juce::jmin (24, leftCol), chipsH }, true);
    const int top = headerH + chipsH;
    const int bottom = top + juce::jmax (0, restH - chipsH);
    int y = top;
    // Hands out the next n pixels and moves y, giving less once the space runs out: with 20 px
    // left, take (28) returns 20 and the next call 0. Since it moves y, the callers save a part's
    // top before they take its height.
    auto take = [&] (int n) {
        const int slot = juce::jmin (n, juce::jmax (0, bottom - y));
        y += slot;
        return slot;
    };

    // Each header keeps 70 px at its right for its "+" and "-" in 32 px slots.
    auto placeHeader = [&] (SectionHeader& header, int headerTop, int height, juce::Button& minus, juce::Button& plus) {
        header.rightReserve = 70;
        header.setBounds (0, headerTop, leftCol, height);
        int freeW = leftCol;
        // The minus button gets its slot first and the plus button what remains. At a width of 300
        // they are 28 px wide at x 270 and 238; at 40 the minus keeps its 28 px and the plus
        // shrinks to 4.
        const int s1 = juce::jmin (32, freeW);
        freeW -= s1;
        const int s2 = juce::jmin (32, freeW);
        minus.setBounds (leftCol - s1 + 2, headerTop + 3, juce::jmax (0, s1 - 4), 22);
        plus.setBounds (leftCol - s1 - s2 + 2, headerTop + 3, juce::jmax (0, s2 - 4), 22);
    };
    // The count label lies over the bottom of the folder tree's space.
    auto placeTree = [&] (int treeTop, int treeH) {
        // The tree is shortened by the label's height so that its last rows are not covered. Below
        // 24 px the label takes the whole space and the tree gets none.
        const int countH = juce::jmin (24, treeH);
        place (&libraryCountLabel, { 8, treeTop + treeH - countH, juce::jmax (0, leftCol - 16), countH }, true);
        place (folderTreeView, { 0, treeTop, leftCol, treeH - countH }, true);
    };

    const int foldersTop = y;
    const int foldersH = take (28);
    placeHeader (foldersHeader, foldersTop, foldersH, removeFolderButton, addFolderButton);

    if (! collectionsCollapsed && ! foldersCollapsed)
    {
        const int avail = juce::jmax (0, restH - chipsH - 86);
        // The split is the collections' share in thousandths. With restH 800, chips 38 and a split
        // of 400, avail is 676, collH 270 and the tree's part 406. The list then takes all that is
        // left down to the bottom, which comes to 294 and not 270, so rounding leaves no gap.
        const int collH = avail * collectionsSplitPermille / 1000;
        const int treeTop = y;
        const int treeH = take (juce::jmax (0, avail - collH));
        placeTree (treeTop, treeH);
        const int barTop = y;
        place (&sectionResizer, { 0, barTop, leftCol, take (6) }, true);
        const int collTop = y;
        placeHeader (collectionsHeader, collTop, take (28), deleteSmartCollectionButton, newSmartCollectionButton);
        const int listTop = y;
        place (collectionsListView, { 0, listTop, leftCol, take (bottom - y) }, true);
    }
    else if (collectionsCollapsed)
    {
        place (&sectionResizer, {}, false);
        place (collectionsListView, {}, false);
        // With the collections shut, their header is placed up from the bottom edge instead of
        // with take, and the tree fills the space between. With y 106 and bottom 840 the header
        // lies at 812 and the tree's part is 706 high.
        const int collH = juce::jmin (28, juce::jmax (0, bottom - y));
        placeHeader (collectionsHeader, bottom - collH, collH, deleteSmartCollectionButton, newSmartCollectionButton);
        placeTree (y, juce::jmax (0, bottom - collH - y));
    }
    else
    {
        // With the folders shut, the collections header follows directly under theirs and the list
        // takes the rest. There is nothing to divide, so the drag bar is hidden.
        place (&sectionResizer, {}, false);
        place (folderTreeView, {}, false);
        place (&libraryCountLabel, {}, false);
        const int collTop = y;
        placeHeader (collectionsHeader, collTop, take (28), deleteSmartCollectionButton, newSmartCollectionButton);
        const int listTop = y;
        place (collectionsListView, { 0, listTop, leftCol, take (bottom - y) }, true);
    }

    // A header too narrow for its "Genres" button hands the action to the
    // By Genre row of the list below it.
    if (auto* model = ctx.collections().getCollectionsListModel();
        model != nullptr && model->setGenreEditorChipShown (! collectionsHeader.isActionButtonShown())
        && collectionsListView != nullptr)
        collectionsListView->repaint();

    // The grip straddles the sidebar's edge with 3 px on each side, so at a width of 300 it covers
    // 297 to 303.
    place (&leftResizer, { leftCol - 3, headerH, 6, juce::jmax (0, restH) }, true);
    hideSelectionHighlights();
}
// The flag is set before the layout, which chooses its branch by it. leftPanelWidth is left alone,
// so expanding can return to the width from before.
void BrowseSidebar::setLeftCollapsed (bool collapsed)
{
    leftCollapsed = collapsed;
    BrowseSettings::setLeftCollapsed (ctx.settings, collapsed);
    ctx.shell().layoutStatusAndToolbars();
}
// Both flags mean "collapsed". Shutting the folders while the collections are shut reopens the
// collections, so at least one section stays open.
void BrowseSidebar::toggleSectionCollapsed (bool collectionsSection)
{
    bool& clicked = collectionsSection ? collectionsCollapsed : foldersCollapsed;
    bool& other = collectionsSection ? foldersCollapsed : collectionsCollapsed;
    clicked = ! clicked;
    // The two sections are never shut together.
    if (clicked && other)
        other = false;
    // The clicked chevron turns; the other one follows when it was reopened.
    SectionHeader& clickedHeader = collectionsSection ? collectionsHeader : foldersHeader;
    SectionHeader& otherHeader = collectionsSection ? foldersHeader : collectionsHeader;
    clickedHeader.chevron.setOpen (clicked, true);
    // The other chevron is touched only when it shows the wrong state or is still turning; one
    // that already rests in the right state is not animated again.
    if (otherHeader.chevron.isOpen() != other || otherHeader.chevron.isAnimating())
        otherHeader.chevron.setOpen (other, true);
    // Both flags are written because one click can change both.
    writeFlag (ctx.settings, "browseCollectionsCollapsed", collectionsCollapsed);
    writeFlag (ctx.settings, "browseFoldersCollapsed", foldersCollapsed);
    ctx.shell().layoutStatusAndToolbars();
}
// The drag works from the split at its start, since each delta is the whole distance moved so far
// and not a step.
void BrowseSidebar::beginSectionDrag() { splitDragStart = collectionsSplitPermille; }
// Dragging down shrinks the collections. With a content height of 926, h is 800; a delta of 160 at
// a UI scale of 2 is 80 px, or 100 thousandths, so a start of 400 becomes 300. The limits of 100
// and 900 keep a share for both sections, and h is at least 1 to avoid a division by zero.
void BrowseSidebar::dragSection (int delta)
{
    const int d = juce::roundToInt (delta / ctx.shell().getUiScale());
    const int h = juce::jmax (1, ctx.content.getHeight() - 126);
    collectionsSplitPermille = juce::jlimit (100, 900, splitDragStart - d * 1000 / h);
    ctx.shell().layoutStatusAndToolbars();
}
// Stored once at the end of the drag, not on each move.
void BrowseSidebar::endSectionDrag() { writeNumber (ctx.settings, "browseCollectionsSplitPermille", collectionsSplitPermille); }
// Starts from the width on screen, which can differ from leftPanelWidth. The inspector's width is
// kept too, so dragging back within one drag gives it back what it lost.
void BrowseSidebar::beginSidebarDrag()
{
    leftDragStartWidth = ctx.shell().getLeftLaidOutWidth();
    leftDragStartInspectorWidth = ctx.inspector().getInspectorWidth();
}
void BrowseSidebar::dragSidebar (int delta)
{
    const int d = juce::roundToInt (delta / ctx.shell().getUiScale());
    const int w = ctx.content.getWidth();
    // The width stays between 120 and w - 590, and 120 wins in a narrow window. With w 1200, a
    // start of 300 and a move of 400, the 700 is cut to 610.
    leftPanelWidth = juce::jmax (120, juce::jmin (leftDragStartWidth + d, juce::jmax (120, w - 590)));
    const int room = w - leftPanelWidth - 260;
    // The inspector gives way down to 330 but does not grow past its width at the start of the
    // drag. With w 1200, a sidebar of 610 leaves room 330, so the inspector gets 330; a sidebar of
    // 450 leaves 490, and an inspector that began at 400 keeps 400.
    ctx.inspector().inspectorWidth = room >= 330 ? juce::jmin (leftDragStartInspectorWidth, room) : 330;
    ctx.shell().layoutStatusAndToolbars();
}
// Both widths are stored, as dragging the sidebar can also narrow the inspector.
void BrowseSidebar::endSidebarDrag()
{
    BrowseSettings::setLeftPanelWidth (ctx.settings, leftPanelWidth);
    BrowseSettings::setInspectorWidth (ctx.settings, ctx.inspector().getInspectorWidth());
}

// Only fills the members; it neither turns the chevrons nor lays anything out. If both sections
// are stored as shut, the collections stay shut and the folders open.
void BrowseSidebar::readLayoutSettings()
{
    leftPanelWidth = BrowseSettings::getLeftPanelWidth (ctx.settings);
    leftCollapsed = BrowseSettings::getLeftCollapsed (ctx.settings);
    collectionsSplitPermille = BrowseSettings::getCollectionsSplitPermille (ctx.settings);
    collectionsCollapsed = BrowseSettings::getCollectionsCollapsed (ctx.settings);
    // A sidebar with both sections shut would show nothing but two headers.
    foldersCollapsed = BrowseSettings::getFoldersCollapsed (ctx.settings) && ! collectionsCollapsed;
}

void BrowseSidebar::buildCollapseToggle()
{
    leftCollapseButton.onClick = [this] { setLeftCollapsed (! leftCollapsed); };
    ctx.content.addAndMakeVisible (leftCollapseButton);
}

void BrowseSidebar::startCollapsePulse() { leftCollapseButton.startPulse(); }

// Brings the toggle's look in line with leftCollapsed. Setting the flag does not do this by
// itself, so it has to run after a change.
void BrowseSidebar::syncCollapseToggle()
{
    syncCollapseToggleButton (leftCollapseButton, leftCollapsed, TRANS ("Expand folders"), TRANS ("Collapse folders"));
    leftCollapseButton.active = leftCollapsed;
}

// Moves the collapsed toggle to the given height and keeps the x that layoutSidebar set, so it has
// to run after that layout, which would put the button back at headerH. An expanded sidebar is
// left alone.
void BrowseSidebar::alignCollapsedToggle (int chevronY, int headerHeight)
{
    if (! leftCollapsed)
        return;
    leftCollapseButton.setTopLeftPosition (leftCollapseButton.getX(), chevronY);
    // Converts the button's bottom edge to the rail's own coordinates, which start below the
    // header, and adds a 6 px gap. With chevronY 50 and a header of 40, the bottom is 68 and the
    // inset 34.
    const int inset = leftCollapseButton.getBottom() - headerHeight + 6;
    // The rail is repainted only when the inset has changed, so repeated layouts at the same
    // height cost no extra painting.
    if (inset != leftRailTopInset)
    {
        leftRailTopInset = inset;
        if (leftRailView != nullptr)
            leftRailView->repaint();
    }
}
