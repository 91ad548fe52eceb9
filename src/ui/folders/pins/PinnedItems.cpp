/*
 * Turns collections and folders into pins, and pins into chips and menu entries. The key from
 * pinnedItemKey ties the steps together: it decides whether a pin is already in the list, which
 * pins a removal takes, which chip is active and which collection a chip opens. Chips are built
 * from the sources handed in, so a pin whose target is gone still yields a chip, one marked as
 * missing.
 */
#include "ui/folders/pins/PinnedItems.h"

#include "platform/files/PathPrefix.h"
#include "ui/folders/scope/ActiveCollections.h"

#include <algorithm>

namespace PinnedItems
{
// Both sides are reduced to their keys, so a watched folder pinned with id 7 counts as pinned even
// when the stored path differs from the new one.
bool addUnlessPinned (std::vector<PinnedBrowseItem>& items, const PinnedBrowseItem& item)
{
    const auto key = pinnedItemKey (item);
    for (const auto& pinned : items)
        if (pinnedItemKey (pinned) == key)
            return false;
    items.push_back (item);
    return true;
}

bool removeByKey (std::vector<PinnedBrowseItem>& items, const juce::String& key)
{
    const auto before = items.size();
    // remove_if moves the kept pins to the front in their old order and erase cuts off the rest. A
    // key that matches nothing leaves the size as it was, which gives false.
    items.erase (std::remove_if (items.begin(), items.end(),
                                 [&key] (const PinnedBrowseItem& item) { return pinnedItemMatchesKey (item, key); }),
                 items.end());
    return items.size() != before;
}

PinnedBrowseItem itemForCollection (const ActiveCollection& collection)
{
    if (collection.kind == ActiveCollection::flexible)
        return { "flexibleCollection", collection.param, {} };
    // The count cache lower-cases a genre's key; the pin keeps the name as
    // the user sees it, so opening it activates the genre with that case.
    if (collection.kind == ActiveCollection::genre)
        return { "builtIn", "genre:" + collection.param, {} };
    return { "builtIn", ActiveCollections::collectionKey (collection), {} };
}

PinnedBrowseItem itemForFolder (bool isSubfolder, juce::int64 rootId, const juce::String& path)
{
    if (isSubfolder)
        return { "subfolder", {}, path };
    // An id of 0 or below is stored as empty text, which makes pinnedItemKey fall back to the
    // path: id 7 with "/music" gets the key "folderRoot:7", id 0 gets "folderRootPath:/music".
    return { "folderRoot", rootId > 0 ? juce::String (rootId) : juce::String(), path };
}

std::optional<ActiveCollection> collectionOfBuiltInId (const juce::String& rawId)
{
    auto id = rawId;
    // A bare word gets its family first, so the tests below see one form: "recent" becomes
    // "static:recent". An unknown word such as "other" becomes "static:other", matches no branch
    // and gives none.
    if (! id.startsWith ("static:") && ! id.startsWith ("key:") && ! id.startsWith ("tempo:") && ! id.startsWith ("genre:"))
        id = "static:" + id;

    ActiveCollection c;
    if (id == "static:all")
        c.kind = ActiveCollection::all;
    else if (id == "static:favorites")
        c.kind = ActiveCollection::favorites;
    else if (id == "static:recent")
        c.kind = ActiveCollection::recent;
    else if (id == "static:unrated")
        c.kind = ActiveCollection::unrated;
    else if (id.startsWith ("key:"))
    {
        c.kind = ActiveCollection::keyRoot;
        c.param = id.fromFirstOccurrenceOf (":", false, false);
    }
    else if (id.startsWith ("tempo:"))
    {
        c.kind = ActiveCollection::tempoBucket;
        c.tempoIdx = id.fromFirstOccurrenceOf (":", false, false).getIntValue();
    }
    else if (id.startsWith ("genre:"))
    {
        c.kind = ActiveCollection::genre;
        // Only the first colon splits, so a genre name may hold colons itself: "genre:a:b" gives
        // "a:b".
        c.param = id.fromFirstOccurrenceOf (":", false, false);
    }
    else
        return std::nullopt;
    return c;
}

// Takes off the "collection:" prefix that pinnedItemKey adds and leaves the rest to
// collectionOfBuiltInId, except for a flexible collection, which is read here:
// "collection:flexible:abc" gives the parameter "abc".
std::optional<ActiveCollection> collectionOfChipKey (const juce::String& key)
{
    if (! key.startsWith ("collection:"))
        return std::nullopt;
    const auto rest = key.fromFirstOccurrenceOf ("collection:", false, false);
    if (rest.startsWith ("flexible:"))
    {
        ActiveCollection c;
        c.kind = ActiveCollection::flexible;
        c.param = rest.fromFirstOccurrenceOf (":", false, false);
        return c;
    }
    if (rest.startsWith ("static:"))
    {
        for (const auto* name : { "static:all", "static:favorites", "static:recent", "static:unrated" })
            if (rest == name)
                return collectionOfBuiltInId (rest);
        return std::nullopt;
    }
    // The family is tested before the call because collectionOfBuiltInId would read a bare word as
    // a static collection; here "collection:all" gives none.
    if (rest.startsWith ("key:") || rest.startsWith ("tempo:") || rest.startsWith ("genre:"))
        return collectionOfBuiltInId (rest);
    return std::nullopt;
}

bool liesInWatchedFolder (const juce::String& path, const std::vector<CorvaneDatabase::WatchedFolder>& watched)
{
    return std::any_of (watched.begin(), watched.end(), [&path] (const CorvaneDatabase::WatchedFolder& folder) {
        return corvane::platform::isSameOrUnderPath (path, folder.folderPath);
    });
}

namespace
{
juce::String lastComponent (const juce::String& path)
{
    auto trimmed = path;
    // Trailing slashes go first, or "/music/Jazz/" would give an empty name instead of "Jazz". The
    // length test ends the loop at a lone "/".
    while (trimmed.length() > 1 && trimmed.endsWithChar ('/'))
        trimmed = trimmed.dropLastCharacters (1);
    return trimmed.fromLastOccurrenceOf ("/", false, false);
}

// Keeps the pin's own key and stays closable, so that removeByKey can still take the pin out of
// the list.
Chip missingChip (int kind, const juce::String& key, const juce::String& activeKey)
{
    Chip chip;
    chip.kind = kind;
    chip.key = key;
    chip.label = TRANS ("Missing");
    chip.active = key == activeKey;
    chip.enabled = false;
    chip.closable = true;
    chip.missing = true;
    return chip;
}
} // namespace

std::vector<Chip> fixedChips (const juce::String& activeKey)
{
    const std::pair<int, juce::String> fixed[] = { { ActiveCollection::all, TRANS ("All") },
                                                   { ActiveCollection::favorites, TRANS ("Favorites") },
                                                   { ActiveCollection::recent, TRANS ("Recent") } };
    std::vector<Chip> chips;
    for (const auto& [kind, label] : fixed)
    {
        ActiveCollection c;
        c.kind = kind;
        Chip chip;
        chip.key = "collection:" + ActiveCollections::collectionKey (c);
        chip.label = label;
        chip.active = chip.key == activeKey;
        chips.push_back (chip);
    }
    return chips;
}

// Each kind looks up its target in the sources and returns early with a missing chip when that
// fails; an unknown kind ends as missing with kind 0. The key comes from the pin, not from the
// target found, so the chip still identifies its pin in the list.
Chip chipFor (const PinnedBrowseItem& item, const ChipSources& sources)
{
    const auto key = pinnedItemKey (item);
    Chip chip;
    chip.key = key;
    chip.active = key == sources.activeKey;
    chip.closable = true;

    if (item.kind == "folderRoot")
    {
        chip.kind = 1;
        const auto id = item.id.getLargeIntValue();
        const CorvaneDatabase::WatchedFolder* found = nullptr;
        // A folder pinned by id still matches after its path moved.
        if (id > 0)
            for (const auto& folder : sources.watchedFolders)
                if (folder.id == id)
                {
                    found = &folder;
                    break;
                }
        // Reached by pins without a positive id and by those whose id matches no watched folder. A
        // pin with id 7 and path "/music" thus still finds a folder now stored as id 9 with that
        // path.
        if (found == nullptr)
            for (const auto& folder : sources.watchedFolders)
                if (folder.folderPath == item.path)
                {
                    found = &folder;
                    break;
                }
        if (found == nullptr)
            return missingChip (1, key, sources.activeKey);
        chip.label = found->displayName.isNotEmpty() ? found->displayName : lastComponent (found->folderPath);
        return chip;
    }

    if (item.kind == "subfolder")
    {
        // The watched test runs first, so folderExists is asked only about paths inside watched
        // folders. Without that lookup a folder counts as existing; outside the watched folders it
        // is missing even if it is on the disk.
        if (! liesInWatchedFolder (item.path, sources.watchedFolders)
            || (sources.folderExists && ! sources.folderExists (item.path)))
            return missingChip (1, key, sources.activeKey);
        chip.kind = 1;
        chip.label = lastComponent (item.path);
        return chip;
    }

    if (item.kind == "flexibleCollection")
    {
        const auto* found = sources.findSmartCollection ? sources.findSmartCollection (item.id) : nullptr;
        if (found == nullptr)
            return missingChip (2, key, sources.activeKey);
        chip.kind = 2;
        chip.label = found->name;
        chip.colour = found->color;
        return chip;
    }

    if (item.kind == "builtIn")
    {
        const auto collection = collectionOfBuiltInId (item.id);
        if (! collection)
            return missingChip (2, key, sources.activeKey);
        chip.kind = 2;
        chip.label = sources.collectionName ? sources.collectionName (*collection) : juce::String();
        return chip;
    }

    return missingChip (0, key, sources.activeKey);
}

std::vector<MenuEntry> pinMenuEntries (int numSelectedFolders, bool hasActiveCollection,
                                       const std::vector<CorvaneDatabase::WatchedFolder>& watched,
                                       const std::vector<FlexibleCollection>& enabledSmartCollections)
{
    using Target = MenuEntry::Target;
    std::vector<MenuEntry> entries;
    if (numSelectedFolders == 1)
        entries.push_back ({ Target::currentFolder, TRANS ("Pin current folder"), {}, 0, {} });
    if (hasActiveCollection)
        entries.push_back ({ Target::currentCollection, TRANS ("Pin current collection"), {}, 0, {} });
    for (const auto& folder : watched)
        entries.push_back ({ Target::watchedRoot,
                             folder.displayName.isNotEmpty() ? folder.displayName : lastComponent (folder.folderPath),
                             TRANS ("Folders"), folder.id, {} });
    // Sorted on a copy because the input is const. Ordering by id makes the menu independent of
    // the order in which the caller collected the collections.
    auto smart = enabledSmartCollections;
    std::sort (smart.begin(), smart.end(), [] (const FlexibleCollection& a, const FlexibleCollection& b) { return a.id < b.id; });
    for (const auto& collection : smart)
        entries.push_back ({ Target::smartCollection, collection.name, TRANS ("Collections"), 0, collection.id });
    // Tested last, after the other sources have added theirs, so the menu has at least one entry.
    if (entries.empty())
        entries.push_back ({ Target::nothing, TRANS ("Nothing to pin"), {}, 0, {} });
    return entries;
}
} // namespace PinnedItems
