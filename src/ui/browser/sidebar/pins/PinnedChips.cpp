// PinnedChips: the chips bar above the folder tree, the list kept in
// "browsePinnedItems", the pin menu and opening or unpinning a chip. A pin
// outlives its target: a removed folder or a deleted smart collection leaves
// a "Missing" chip until the user unpins it, and the chip turns normal again
// when the target comes back. Message thread only.

#include "ui/browser/sidebar/pins/PinnedChips.h"

#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"

PinnedChips::PinnedChips (WindowContext& context) : ctx (context) {}

PinnedChips::~PinnedChips() = default;

void PinnedChips::buildPinnedChipsBar()
{
    // The pins are read before the first rebuild, because rebuildPinnedChips works from
    // pinnedItems and does not go back to the settings. The callbacks may hold a bare this: the
    // bar is a member and goes with this object.
    pinnedItems = BrowseSettings::getBrowsePinnedItems (ctx.settings);
    pinnedChipsBar.onChipClicked = [this] (PinnedBrowseChipsBar::Chip& chip) { openPinnedItem (chip); };
    pinnedChipsBar.onChipUnpin = [this] (PinnedBrowseChipsBar::Chip& chip) { unpinItem (chip); };
    pinnedChipsBar.onPinButtonClicked = [this] { openPinMenu(); };
    ctx.content.addAndMakeVisible (pinnedChipsBar);
    rebuildPinnedChips();
}
void PinnedChips::rebuildPinnedChips()
{
    // Draws from what is known now and asks the disk at the same time: a pass with watched
    // subfolder pins requests a probe whose answer calls this method again, so a chip can change
    // without a user action.
    JUCE_ASSERT_MESSAGE_THREAD
    PinnedItems::ChipSources sources;
    sources.watchedFolders = ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    sources.findSmartCollection = [this] (const juce::String& id) -> const FlexibleCollection* {
        return ctx.processor.library().getFlexibleCollection (id);
    };
    sources.collectionName = [this] (const ActiveCollection& c) { return ctx.fileList().collectionDisplayName (c); };
    // The disk answers come from the probe pool; until the first one a
    // subfolder counts as there.
    sources.folderExists = [this] (const juce::String& path) { return pinnedFolderPresence.lookup (path).value_or (true); };
    sources.activeKey = activePinnedKey;

    std::vector<PinnedBrowseChipsBar::Chip> chips;
    juce::StringArray subfolders;
    for (const auto& item : pinnedItems)
    {
        // One chip per pin in the order of pinnedItems, also for a pin whose target is gone. Only
        // subfolders under a watched folder are handed to the probe.
        chips.push_back (PinnedItems::chipFor (item, sources));
        if (item.kind == "subfolder" && PinnedItems::liesInWatchedFolder (item.path, sources.watchedFolders))
            subfolders.add (item.path);
    }
    // The window gives the bar the height its chips need: a pin that adds
    // or removes a row lays the window out again.
    const int width = pinnedChipsBar.getWidth() > 0 ? pinnedChipsBar.getWidth() : juce::jmax (0, ctx.sidebar().getLeftPanelWidth() - 24);
    // Measured before setItems and with the same width as the comparison at the end, so a
    // difference comes from the new chips. While the bar has no width yet, the left panel's width
    // less 24 stands in for it.
    const int heightBefore = pinnedChipsBar.getRequiredHeight (width);
    pinnedChipsBar.setItems (PinnedItems::fixedChips (activePinnedKey), std::move (chips));

    if (! subfolders.isEmpty())
    {
        if (pinnedProbePool == nullptr)
            pinnedProbePool = FolderProbePool::acquire();
        // The answer can arrive after the window has closed. The callback therefore holds a
        // WindowRef and the destroyed flag instead of this, tests both, and reaches the pins
        // through the window.
        pinnedFolderPresence.request (subfolders, *pinnedProbePool, [safe = WindowRef (ctx),
                                                                     flag = ctx.destroyedFlag] {
            if (safe != nullptr && ! flag->load())
                safe->pins().rebuildPinnedChips();
        });
    }

    // (The bar has a width once a layout pass has placed it.)
    if (pinnedChipsBar.getRequiredHeight (width) != heightBefore && pinnedChipsBar.getWidth() > 0)
        ctx.shell().layoutStatusAndToolbars();
}
void PinnedChips::savePinnedItems()
{
    // Code that changes pinnedItems directly must call this afterwards, or the change is lost at
    // the next reload.
    BrowseSettings::setBrowsePinnedItems (ctx.settings, pinnedItems);
    rebuildPinnedChips();
}
void PinnedChips::reloadPinnedItems()
{
    // Replaces the list in memory, so a change not yet saved is dropped. activePinnedKey is left
    // as it is.
    pinnedItems = BrowseSettings::getBrowsePinnedItems (ctx.settings);
    rebuildPinnedChips();
}
void PinnedChips::endPinnedChoice()
{
    // Cleared first, since the rebuild passes the key on to the chips.
    activePinnedKey.clear();
    rebuildPinnedChips();
}
void PinnedChips::addPin (const PinnedItem& item)
{
    // Pinning what is already pinned changes and writes nothing.
    if (PinnedItems::addUnlessPinned (pinnedItems, item))
        savePinnedItems();
}
void PinnedChips::pinCollection (const ActiveCollection& collection)
{
    addPin (PinnedItems::itemForCollection (collection));
}
void PinnedChips::pinFolder (bool isSubfolder, juce::int64 rootId, const juce::String& path)
{
    // Refused here for roots and subfolders alike, so callers need not test the path.
    if (path.isEmpty())
        return;
    addPin (PinnedItems::itemForFolder (isSubfolder, rootId, path));
}
std::vector<PinnedItems::MenuEntry> PinnedChips::currentPinMenuEntries()
{
    // Roots and subfolders count together: two roots and one subfolder give 3. runPinMenuEntry
    // pins the current folder only when this sum is 1.
    const int selected = (int) (ctx.fileList().getFolderScope().folderIds.size() + ctx.fileList().getFolderScope().pathPrefixes.size());
    return PinnedItems::pinMenuEntries (selected, ! ctx.fileList().getActiveCollections().empty(),
                                        ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped),
                                        ctx.counts().enabledFlexibleCollections());
}
void PinnedChips::runPinMenuEntry (const PinnedItems::MenuEntry& entry)
{
    using Target = PinnedItems::MenuEntry::Target;
    // Time passes between building the menu and choosing from it, so the watched folders, the
    // folder scope and the collections are read anew here. pinRoot pins nothing for an id that is
    // no longer watched.
    const auto watched = ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    auto pinRoot = [this, &watched] (juce::int64 id) {
        for (const auto& folder : watched)
            if (folder.id == id)
                return pinFolder (false, id, folder.folderPath);
    };

    switch (entry.target)
    {
        // Exactly one folder must be selected: a single path prefix pins a subfolder, with 0 as
        // its root id, and a single folder id pins a root. Two folders, or one of each kind, pin
        // nothing.
        case Target::currentFolder:
            if (ctx.fileList().getFolderScope().pathPrefixes.size() == 1 && ctx.fileList().folderScope.folderIds.empty())
                pinFolder (true, 0, ctx.fileList().getFolderScope().pathPrefixes.front());
            else if (ctx.fileList().getFolderScope().folderIds.size() == 1 && ctx.fileList().folderScope.pathPrefixes.empty())
                pinRoot (ctx.fileList().getFolderScope().folderIds.front());
            break;
        case Target::currentCollection:
            // Tested again because the choice may have been emptied while the menu was open.
            if (! ctx.fileList().getActiveCollections().empty())
                pinCollection (ctx.fileList().primaryActiveCollection());
            break;
        case Target::watchedRoot: pinRoot (entry.rootId); break;
        case Target::smartCollection:
        {
            // The entry carries just the collection's id, while pinCollection needs an
            // ActiveCollection; for the flexible kind the id goes into param.
            ActiveCollection c;
            c.kind = ActiveCollection::flexible;
            c.param = entry.collectionId;
            pinCollection (c);
            break;
        }
        case Target::nothing: break;
    }
}
juce::PopupMenu PinnedChips::buildPinMenu (MenuActions& actions)
{
    const auto entries = currentPinMenuEntries();
    juce::PopupMenu menu, folders, collections;
    for (const auto& entry : entries)
    {
        // Such an entry is plain text: it gets no action and stays in the top menu.
        if (entry.target == PinnedItems::MenuEntry::Target::nothing)
        {
            actions.addDisabledItem (menu, entry.text);
            continue;
        }
        auto& target = entry.target == PinnedItems::MenuEntry::Target::watchedRoot       ? folders
                       : entry.target == PinnedItems::MenuEntry::Target::smartCollection ? collections
                                                                                         : menu;
        // The entry is captured by value, because the action runs after this loop and its list of
        // entries are gone.
        actions.addMenuAction (target, entry.text, [this, entry] { runPinMenuEntry (entry); });
    }
    if (folders.getNumItems() > 0)
        menu.addSubMenu (TRANS ("Folders"), folders);
    if (collections.getNumItems() > 0)
        menu.addSubMenu (TRANS ("Collections"), collections);
    return menu;
}
void PinnedChips::openPinMenu()
{
    // showMenuAsync returns at once, so the callback shares ownership of the actions. These
    // capture a bare this, which is why the window is tested before one runs. JUCE passes 0 for a
    // dismissed menu, and that goes to runMenuAction like any other result.
    auto actions = std::make_shared<MenuActions>();
    auto menu = buildPinMenu (*actions);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&pinnedChipsBar),
                        [safe = WindowRef (ctx), flag = ctx.destroyedFlag, actions] (int result) {
                            if (safe == nullptr || flag->load())
                                return;
                            actions->runMenuAction (result);
                        });
}
void PinnedChips::showChoiceOnChipOnly()
{
    // Both callers set activePinnedKey beforehand, since the rebuild below draws the active chip
    // from it. The list box can be null, hence the test.
    ctx.sidebar().clearFolderTreeSelection();
    if (ctx.collections().getCollectionsListBox() != nullptr)
        ctx.collections().getCollectionsListBox()->deselectAllRows();
    rebuildPinnedChips();
    ctx.sidebar().hideSelectionHighlights();
}
void PinnedChips::openPinnedItem (const PinnedBrowseChipsBar::Chip& chip)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto key = chip.key;
    // A collection is recovered from the key alone, without a search in pinnedItems; the rest of
    // the method deals with folders.
    if (const auto collection = PinnedItems::collectionOfChipKey (key))
    {
        openPinnedCollection (*collection, chip);
        return;
    }

    const auto found = std::find_if (pinnedItems.begin(), pinnedItems.end(),
                                     [&key] (const PinnedItem& item) { return pinnedItemMatchesKey (item, key); });
    // The pin may have been removed since the chip was made; the click then does nothing.
    if (found == pinnedItems.end())
        return;
    const auto item = *found;

    // The folder as the only selection: a root by its id, a subfolder by its
    // path; a target that is gone only refreshes the chips.
    FolderScope scope;
    const auto watched = ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    if (item.kind == "folderRoot")
    {
        // getLargeIntValue gives 0 for text that is no number, so id > 0 keeps such a pin from
        // matching by id. The path is the second way in: a root pinned as id 7 and now watched as
        // id 12 under the same path is found, and 12 goes into the scope.
        const auto id = item.id.getLargeIntValue();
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
        // Also reached before the disk has answered: unknown presence counts as there, as in
        // rebuildPinnedChips, so chip and click agree.
        scope.addPathPrefix (item.path);
    }

    if (scope.isEmpty())
    {
        // The current selection and activePinnedKey stay as they were.
        rebuildPinnedChips();
        return;
    }
    // The key is set after the selection, not before: a folder selection made through the sidebar
    // clears activePinnedKey, so a key set first would be lost.
    ctx.sidebar().applyFolderSelection (scope, false);
    activePinnedKey = key;
    showChoiceOnChipOnly();
}
void PinnedChips::openPinnedCollection (const ActiveCollection& collection, const PinnedBrowseChipsBar::Chip& chip)
{
    activePinnedKey = chip.key;
    // With a handler on the list model, the choice goes through that handler; without a model or
    // handler, the section is told directly.
    if (ctx.collections().getCollectionsListModel() != nullptr && ctx.collections().collectionsListModel->onCollectionChosen)
        ctx.collections().getCollectionsListModel()->onCollectionChosen (collection);
    else
        ctx.collections().selectCollection (collection, false);
    showChoiceOnChipOnly();
}
void PinnedChips::unpinItem (const PinnedBrowseChipsBar::Chip& chip)
{
    // chip.key is last read before savePinnedItems, whose rebuild hands the bar new chips.
    // Clearing the active key leaves the folder or collection itself selected.
    PinnedItems::removeByKey (pinnedItems, chip.key);
    if (activePinnedKey == chip.key)
        activePinnedKey.clear();
    savePinnedItems();
}
