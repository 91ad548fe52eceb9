// Pinned sidebar items: their identity keys and the match that finds the pin
// a removed chip stands for.

#include "ui/folders/pins/PinnedItemKey.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace PinnedItemKeyTest
{
// A folderRoot item is keyed by its id when that is a positive number; with "", "0" or "-3" the
// key falls back to the path under the separate prefix folderRootPath. A builtIn id that already
// starts with static:, key:, tempo: or genre: is kept, and other ids get static: in front. That
// test counts letter case, so "Key:9" becomes "collection:static:Key:9". An unknown kind joins
// kind, id and path with colons, even when the last two are empty.
TEST (PinnedItemKey, eachKindHasItsKey)
{
    struct Case
    {
        PinnedBrowseItem item;
        const char* key;
    };
    const Case cases[] = {
        { { "folderRoot", "12", "/m/Loops" }, "folderRoot:12" },
        { { "folderRoot", "", "/m/Loops" }, "folderRootPath:/m/Loops" },
        { { "folderRoot", "0", "/m/Loops" }, "folderRootPath:/m/Loops" },
        { { "folderRoot", "-3", "/m/Loops" }, "folderRootPath:/m/Loops" },
        { { "subfolder", "", "/m/Loops/Bass" }, "subfolder:/m/Loops/Bass" },
        { { "flexibleCollection", "mine", "" }, "collection:flexible:mine" },
        { { "builtIn", "static:favorites", "" }, "collection:static:favorites" },
        { { "builtIn", "key:9", "" }, "collection:key:9" },
        { { "builtIn", "tempo:2", "" }, "collection:tempo:2" },
        { { "builtIn", "genre:House", "" }, "collection:genre:House" },
        { { "builtIn", "recent", "" }, "collection:static:recent" },
        { { "builtIn", "Key:9", "" }, "collection:static:Key:9" },
        { { "FolderRoot", "12", "/m" }, "FolderRoot:12:/m" },
        { { "galaxy", "", "" }, "galaxy::" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (pinnedItemKey (c.item), c.key) << c.item.kind << " / " << c.item.id << " / " << c.item.path;
}

TEST (PinnedItemKey, matchFindsTheFirstPinOfAChipExactly)
{
    // Pins 1 and 2 share a path but not a key, since pin 1 has no id. Pins 3 and 4 differ in id
    // yet give the same key.
    const std::vector<PinnedBrowseItem> pins {
        { "subfolder", "", "/m/Loops/bass" },
        { "folderRoot", "", "/m/Loops" },
        { "folderRoot", "7", "/m/Loops" },
        { "builtIn", "static:recent", "" },
        { "builtIn", "recent", "" },
    };

    struct Case
    {
        const char* key;
        int expectedIndex; // -1: no pin has the key
    };
    const Case cases[] = {
        { "folderRoot:7", 2 },
        { "folderRootPath:/m/Loops", 1 },
        { "subfolder:/m/Loops/Bass", -1 },   // case counts
        { "subfolder:/m/Loops/bass ", -1 },  // no trimming
        { "collection:static:recent", 3 },   // both built-ins share it; the first wins
        { "", -1 },
    };

    for (const auto& c : cases)
    {
        const juce::String key (c.key);
        // The search runs from the front, so the lowest matching index is the one compared.
        const auto found = std::find_if (pins.begin(), pins.end(),
                                         [&key] (const PinnedBrowseItem& p) { return pinnedItemMatchesKey (p, key); });
        const int index = found == pins.end() ? -1 : (int) std::distance (pins.begin(), found);
        EXPECT_EQ (index, c.expectedIndex) << "'" << c.key << "'";
    }
}
} // namespace PinnedItemKeyTest
