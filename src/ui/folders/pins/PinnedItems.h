#pragma once

// The pinned sidebar items as a list and the chips the bar shows for them:
// which pin a collection or a folder becomes, adding without a second copy of
// a pin, removing by key, reading a chip's key back into a collection, and
// each chip's label or "Missing". Pure functions on the message thread's
// copies; the disk test of subfolders comes in as a lookup (PinnedFolderPresence).

#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/folders/pins/PinnedBrowseChipsBar.h"
#include "ui/folders/pins/PinnedItemKey.h"

#include <functional>
#include <optional>
#include <vector>

namespace PinnedItems
{
using Chip = PinnedBrowseChipsBar::Chip;

/** Appends the item unless a pin with its key is there; true when added. */
bool addUnlessPinned (std::vector<PinnedBrowseItem>& items, const PinnedBrowseItem& item);
/** Removes every pin with this key, keeping the others' order; true when
    any went. */
bool removeByKey (std::vector<PinnedBrowseItem>& items, const juce::String& key);

/** A smart collection pins by its id; a genre keeps its name's letter case;
    the others pin by their collection key. */
PinnedBrowseItem itemForCollection (const ActiveCollection& collection);
/** A watched root pins by its id (when positive) and path; a subfolder by
    its path. */
PinnedBrowseItem itemForFolder (bool isSubfolder, juce::int64 rootId, const juce::String& path);

/** The collection a built-in pin's id names ("static:all" .. "static:unrated",
    "key:" root, "tempo:" index, "genre:" name; a bare word is "static:" + it);
    none for any other id. */
std::optional<ActiveCollection> collectionOfBuiltInId (const juce::String& id);
/** The collection a chip's key opens directly: the four static collections,
    "collection:flexible:", "collection:key:", "collection:tempo:" and
    "collection:genre:" keys. Folder keys and others give none. */
std::optional<ActiveCollection> collectionOfChipKey (const juce::String& key);

/** The path is a watched folder's path or lies below one. */
bool liesInWatchedFolder (const juce::String& path, const std::vector<CorvaneDatabase::WatchedFolder>& watched);

/** What a chip needs to know about the library. */
struct ChipSources
{
    std::vector<CorvaneDatabase::WatchedFolder> watchedFolders;
    /** Any stored smart collection, enabled or not; null when there is none. */
    std::function<const FlexibleCollection* (const juce::String& id)> findSmartCollection;
    std::function<juce::String (const ActiveCollection&)> collectionName;
    /** False once the folder is known to be gone from the disk. */
    std::function<bool (const juce::String& path)> folderExists;
    juce::String activeKey;
};

/** All, Favorites and Recent: not removable, active when their key is. */
std::vector<Chip> fixedChips (const juce::String& activeKey);
/** One pinned item's chip; a target that is gone reads "Missing", is not
    enabled and unpins on a click. */
Chip chipFor (const PinnedBrowseItem& item, const ChipSources& sources);

/** An entry of the pin menu: its text and what it pins. */
struct MenuEntry
{
    enum class Target { currentFolder, currentCollection, watchedRoot, smartCollection, nothing };
    Target target = Target::nothing;
    juce::String text;
    juce::String submenu;   // "" in the menu itself, else "Folders" or "Collections"
    juce::int64 rootId = 0;
    juce::String collectionId;
};

/** The pin menu's entries in order: the current folder when exactly one is
    selected, the current collection when one is active, each watched root,
    each enabled smart collection; only "Nothing to pin" when none applies. */
std::vector<MenuEntry> pinMenuEntries (int numSelectedFolders, bool hasActiveCollection,
                                       const std::vector<CorvaneDatabase::WatchedFolder>& watched,
                                       const std::vector<FlexibleCollection>& enabledSmartCollections);
} // namespace PinnedItems
