#pragma once

// The identity of a pinned sidebar item: two items with the same key are the
// same pin, whatever else they hold. Keys are compared as exact texts. Pure
// functions, safe on any thread.

#include "foundation/userdata/BrowseSettings.h"

#include <juce_core/juce_core.h>

/** "folderRoot:<id>" (a positive id) or "folderRootPath:<path>",
    "subfolder:<path>", "collection:flexible:<id>", "collection:<id>" for a
    built-in whose id names its family ("static:", "key:", "tempo:",
    "genre:"), else "collection:static:<id>"; any other kind gives
    "<kind>:<id>:<path>". */
juce::String pinnedItemKey (const PinnedBrowseItem& item);

/** Whether the item is the pin with this key (exact, case-sensitive). */
bool pinnedItemMatchesKey (const PinnedBrowseItem& item, const juce::String& key);
