// Pinned folders and collections: the chips bar above the folder tree, the
// list kept in "browsePinnedItems", the pin menu and opening or unpinning a
// chip. A pin outlives its target: a removed folder or a deleted smart
// collection leaves a "Missing" chip until the user unpins it, and the chip
// turns normal again when the target comes back.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/editor/EditorAsync.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/scope/ActiveCollections.h"

// Loads the pins and connects the bar. The handlers capture a plain this, which holds because the
// bar is a member and goes with the editor. The rebuild comes last, since it needs the loaded
// list.
void CorvaneBrowseEditor::buildPinnedChipsBar()
{
    pinnedItems = BrowseSettings::getBrowsePinnedItems (settings);
    pinnedChipsBar.onChipClicked = [this] (PinnedBrowseChipsBar::Chip& chip) { openPinnedItem (chip); };
    pinnedChipsBar.onChipUnpin = [this] (PinnedBrowseChipsBar::Chip& chip) { unpinItem (chip); };
    pinnedChipsBar.onPinButtonClicked = [this] { openPinMenu(); };
    content.addAndMakeVisible (pinnedChipsBar);
    rebuildPinnedChips();
}

// Makes all chips anew from pinnedItems, the watched folders, the library's collections and the
// known folder answers. Every change to one of the pins or to the active key ends up here, and so
// does an answer from the probe pool.
void CorvaneBrowseEditor::rebuildPinnedChips()
{
    JUCE_ASSERT_MESSAGE_THREAD
    PinnedItems::ChipSources sources;
    // Read once, so that all chips of this pass are judged by the same list.
    sources.watchedFolders = processor->library().getWatchedFolders();
    sources.findSmartCollection = [this] (const juce::String& id) -> const FlexibleCollection* {
        return processor->library().getFlexibleCollection (id);
    };
    sources.collectionName = [this] (const ActiveCollection& c) { return collectionDisplayName (c); };
    // The disk answers come from the probe pool; until the first one a
    // subfolder counts as there.
    sources.folderExists = [this] (const juce::String& path) { return pinnedFolderPresence.lookup (path).value_or (true); };
    sources.activeKey = activePinnedKey;

    std::vector<PinnedBrowseChipsBar::Chip> chips;
    juce::StringArray subfolders;
    for (const auto& item : pinnedItems)
    {
        chips.push_back (PinnedItems::chipFor (item, sources));
        // Only subfolders inside a watched folder are asked for on disk. Others cannot be opened
        // by openPinnedItem anyway, whatever the disk says.
        if (item.kind == "subfolder" && PinnedItems::liesInWatchedFolder (item.path, sources.watchedFolders))
            subfolders.add (item.path);
    }
    // The window gives the bar the height its chips need: a pin that adds
    // or removes a row lays the window out again.
    const int width = pinnedChipsBar.getWidth() > 0 ? pinnedChipsBar.getWidth() : juce::jmax (0, leftPanelWidth - 24);
    // Measured before setItems replaces the chips, and with the same width as the later
    // measurement, so a difference comes from the chips alone. A bar not yet placed uses the panel
    // width: 300 gives 276, and 10 gives 0 instead of a negative width.
    const int heightBefore = pinnedChipsBar.getRequiredHeight (width);
    pinnedChipsBar.setItems (PinnedItems::fixedChips (activePinnedKey), std::move (chips));

    if (! subfolders.isEmpty())
    {
        // The pool is acquired with the first subfolder that needs it and then kept, so an editor
        // without such pins never asks for one.
        if (pinnedProbePool == nullptr)
            pinnedProbePool = FolderProbePool::acquire();
        // The answer arrives later, when the editor may be gone. If it is still there, the chips
        // are built again and the lookup above can use what was found.
        pinnedFolderPresence.request (subfolders, *pinnedProbePool, [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                                                     flag = destroyedFlag] {
            if (safe != nullptr && ! flag->load())
                safe->rebuildPinnedChips();
        });
    }

    // (The bar has a width once a layout pass has placed it.)
    if (pinnedChipsBar.getRequiredHeight (width) != heightBefore && pinnedChipsBar.getWidth() > 0)
        layoutStatusAndToolbars();
}

// Callers change pinnedItems first and then call this, which writes the list and brings the chips
// in line with it.
void CorvaneBrowseEditor::savePinnedItems()
{
    BrowseSettings::setBrowsePinnedItems (settings, pinnedItems);
    rebuildPinnedChips();
}

// The opposite direction to savePinnedItems: the stored list replaces the one in memory, and the
// active key stays as it is.
void CorvaneBrowseEditor::reloadPinnedItems()
{
    pinnedItems = BrowseSettings::getBrowsePinnedItems (settings);
    rebuildPinnedChips();
}

// Takes the active mark off the chips and leaves the pins themselves untouched.
void CorvaneBrowseEditor::endPinnedChoice()
{
    activePinnedKey.clear();
    rebuildPinnedChips();
}

void CorvaneBrowseEditor::addPin (const PinnedItem& item)
{
    // Pinning what is already pinned changes and writes nothing.
    if (PinnedItems::addUnlessPinned (pinnedItems, item))
        savePinnedItems();
}

void CorvaneBrowseEditor::pinCollection (const ActiveCollection& collection)
{
    addPin (PinnedItems::itemForCollection (collection));
}

// A root is pinned with its id and path; a subfolder has no id of its own, so its callers pass 0.
// Without a path there is nothing to pin.
void CorvaneBrowseEditor::pinFolder (bool isSubfolder, juce::int64 rootId, const juce::String& path)
{
    if (path.isEmpty())
        return;
    addPin (PinnedItems::itemForFolder (isSubfolder, rootId, path));
}

std::vector<PinnedItems::MenuEntry> CorvaneBrowseEditor::currentPinMenuEntries()
{
    // Roots and subfolders count together: one root id and two path prefixes make a selection of
    // 3.
    const int selected = (int) (folderScope.folderIds.size() + folderScope.pathPrefixes.size());
    return PinnedItems::pinMenuEntries (selected, ! activeCollections.empty(), processor->library().getWatchedFolders(),
                                        enabledFlexibleCollections());
}

// Runs when the user picks an entry, which can be well after the menu was built, so the folders,
// scope and active collections are looked at again here.
void CorvaneBrowseEditor::runPinMenuEntry (const PinnedItems::MenuEntry& entry)
{
    using Target = PinnedItems::MenuEntry::Target;
    const auto watched = processor->library().getWatchedFolders();
    // Stops at the first folder with this id. If the folder is no longer watched, the loop ends
    // without a match and nothing is pinned.
    auto pinRoot = [this, &watched] (juce::int64 id) {
        for (const auto& folder : watched)
            if (folder.id == id)
                return pinFolder (false, id, folder.folderPath);
    };

    switch (entry.target)
    {
        // Pins only when exactly one folder is selected. One root together with one subfolder fits
        // neither branch, so nothing happens.
        case Target::currentFolder:
            if (folderScope.pathPrefixes.size() == 1 && folderScope.folderIds.empty())
                pinFolder (true, 0, folderScope.pathPrefixes.front());
            else if (folderScope.folderIds.size() == 1 && folderScope.pathPrefixes.empty())
                pinRoot (folderScope.folderIds.front());
            break;
        case Target::currentCollection:
            if (! activeCollections.empty())
                pinCollection (primaryActiveCollection());
            break;
        case Target::watchedRoot: pinRoot (entry.rootId); break;
        // The kind and the collection id are enough to describe a smart collection here; the other
        // fields keep their defaults.
        case Target::smartCollection:
        {
            ActiveCollection c;
            c.kind = ActiveCollection::flexible;
            c.param = entry.collectionId;
            pinCollection (c);
            break;
        }
        case Target::nothing: break;
    }
}

juce::PopupMenu CorvaneBrowseEditor::buildPinMenu (MenuActions& actions)
{
    const auto entries = currentPinMenuEntries();
    juce::PopupMenu menu, folders, collections;
    for (const auto& entry : entries)
    {
        // Entries without a target are plain information. They are shown disabled and get no
        // action.
        if (entry.target == PinnedItems::MenuEntry::Target::nothing)
        {
            actions.addDisabledItem (menu, entry.text);
            continue;
        }
        auto& target = entry.target == PinnedItems::MenuEntry::Target::watchedRoot       ? folders
                       : entry.target == PinnedItems::MenuEntry::Target::smartCollection ? collections
                                                                                         : menu;
        // The entry is captured by value because the list it comes from ends with this method,
        // before the user can choose.
        actions.addMenuAction (target, entry.text, [this, entry] { runPinMenuEntry (entry); });
    }
    // The submenus are attached only after the loop has filled them, as addSubMenu takes the menu
    // as it is at that moment. An empty one is left out.
    if (folders.getNumItems() > 0)
        menu.addSubMenu (TRANS ("Folders"), folders);
    if (collections.getNumItems() > 0)
        menu.addSubMenu (TRANS ("Collections"), collections);
    return menu;
}

void CorvaneBrowseEditor::openPinMenu()
{
    // The menu is asynchronous and returns at once, so its callback shares ownership of the
    // actions. As a local object they would be gone before the choice arrives.
    auto actions = std::make_shared<MenuActions>();
    auto menu = buildPinMenu (*actions);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&pinnedChipsBar),
                        [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag, actions] (int result) {
                            if (safe == nullptr || flag->load())
                                return;
                            actions->runMenuAction (result);
                        });
}

// Leaves the chip as the only visible mark of the choice. The active key must be set before this
// is called, because the chips are rebuilt from it.
void CorvaneBrowseEditor::showChoiceOnChipOnly()
{
    clearFolderTreeSelection();
    if (collectionsListBox != nullptr)
        collectionsListBox->deselectAllRows();
    rebuildPinnedChips();
    hideSelectionHighlights();
}

void CorvaneBrowseEditor::openPinnedItem (const PinnedBrowseChipsBar::Chip& chip)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto key = chip.key;
    if (const auto collection = PinnedItems::collectionOfChipKey (key))
    {
        openPinnedCollection (*collection, chip);
        return;
    }

    // Chips that are not collections are looked up by key among the pins. A key with no pin behind
    // it is ignored.
    const auto found = std::find_if (pinnedItems.begin(), pinnedItems.end(),
                                     [&key] (const PinnedItem& item) { return pinnedItemMatchesKey (item, key); });
    if (found == pinnedItems.end())
        return;
    // A copy, so that later changes to the pin list cannot affect it while the folder is opened.
    const auto item = *found;

    // The folder as the only selection: a root by its id, a subfolder by its
    // path; a target that is gone only refreshes the chips.
    FolderScope scope;
    const auto watched = processor->library().getWatchedFolders();
    if (item.kind == "folderRoot")
    {
        // Text that is not a number gives 0, which the test for a positive id below keeps from
        // matching.
        const auto id = item.id.getLargeIntValue();
        // The path is a second way to find the root when its id has changed. A pin with id 4 and
        // path /Music still opens after that folder was added again as id 9, and the scope then
        // gets 9, not 4.
        for (const auto& folder : watched)
            if ((id > 0 && folder.id == id) || (item.path.isNotEmpty() && folder.folderPath == item.path))
            {
                scope.addFolderId (folder.id);
                break;
            }
    }
    else if (item.kind == "subfolder" && PinnedItems::liesInWatchedFolder (item.path, watched)
             && pinnedFolderPresence.lookup (item.path).value_or (true))
    {
        scope.addPathPrefix (item.path);
    }

    // The target is gone, so the current selection stays and only the chips are brought up to
    // date.
    if (scope.isEmpty())
    {
        rebuildPinnedChips();
        return;
    }
    applyFolderSelection (scope, false);
    // Stored before showChoiceOnChipOnly, whose rebuild marks the chip with this key as active.
    activePinnedKey = key;
    showChoiceOnChipOnly();
}

void CorvaneBrowseEditor::openPinnedCollection (const ActiveCollection& collection, const PinnedBrowseChipsBar::Chip& chip)
{
    activePinnedKey = chip.key;
    // Goes through the list model's handler when one is set, so a chip takes the same path as a
    // choice in the collections list. Without it the collection is selected directly.
    if (collectionsListModel != nullptr && collectionsListModel->onCollectionChosen)
        collectionsListModel->onCollectionChosen (collection);
    else
        selectCollection (collection, false);
    showChoiceOnChipOnly();
}

void CorvaneBrowseEditor::unpinItem (const PinnedBrowseChipsBar::Chip& chip)
{
    PinnedItems::removeByKey (pinnedItems, chip.key);
    // Removing the chip that is open also clears the active key, so no key without a pin stays
    // behind. This comes before saving, because saving rebuilds the chips.
    if (activePinnedKey == chip.key)
        activePinnedKey.clear();
    savePinnedItems();
}
