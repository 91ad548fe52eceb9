// Pinned sidebar items: pinning without a second copy, unpinning, the chips
// and their "Missing" state, reading a chip back into a collection and the
// pin menu's entries.

#include "ui/folders/pins/MenuActions.h"
#include "ui/folders/pins/PinnedItems.h"

#include <gtest/gtest.h>

namespace PinnedItemsTest
{
using Chip = PinnedBrowseChipsBar::Chip;

// Without a name the displayName stays empty, and the chip and caption then fall back to the last
// part of the path.
CorvaneDatabase::WatchedFolder watched (juce::int64 id, const juce::String& path, const juce::String& name = {})
{
    CorvaneDatabase::WatchedFolder folder;
    folder.id = id;
    folder.folderPath = path;
    folder.displayName = name;
    return folder;
}

// Two pins count as the same target when their keys are equal, so adding compares keys and returns
// false without growing the list. Removal by key keeps the remaining pins in their old order.
TEST (PinnedItems, pinningTheSameTargetTwiceKeepsOneAndUnpinKeepsTheOthersOrder)
{
    std::vector<PinnedBrowseItem> pins;
    EXPECT_TRUE (PinnedItems::addUnlessPinned (pins, PinnedItems::itemForFolder (false, 7, "/m/Loops")));
    // The same root again, once from the menu and once from the tree.
    EXPECT_FALSE (PinnedItems::addUnlessPinned (pins, PinnedItems::itemForFolder (false, 7, "/m/Loops")));
    // The path differs, but id 7 is positive, so the key is still folderRoot:7 and the pin counts
    // as a duplicate.
    EXPECT_FALSE (PinnedItems::addUnlessPinned (pins, { "folderRoot", "7", "/elsewhere" }));
    ActiveCollection genre;
    genre.kind = ActiveCollection::genre;
    genre.param = "House";
    EXPECT_TRUE (PinnedItems::addUnlessPinned (pins, PinnedItems::itemForCollection (genre)));
    // The first argument makes this a subfolder pin, so having the same root id 7 as the first pin
    // does not make it a duplicate.
    EXPECT_TRUE (PinnedItems::addUnlessPinned (pins, PinnedItems::itemForFolder (true, 7, "/m/Loops/Bass")));
    ASSERT_EQ (pins.size(), 3u);
    EXPECT_EQ (pins[1].id, "genre:House");   // the name keeps its letter case

    // Pushing directly goes round addUnlessPinned and leaves two pins with one key. The removal
    // has to take out both, which brings the list from four pins to two.
    pins.push_back ({ "builtIn", "genre:House", "" });   // an older list may hold a copy
    EXPECT_TRUE (PinnedItems::removeByKey (pins, "collection:genre:House"));
    ASSERT_EQ (pins.size(), 2u);
    EXPECT_EQ (pins[0].kind, "folderRoot");
    EXPECT_EQ (pins[1].kind, "subfolder");
    EXPECT_FALSE (PinnedItems::removeByKey (pins, "collection:genre:House"));
}

// Takes each collection through the full circle: collection to pin, pin to chip key, chip key back
// to an equal collection. A new kind of collection needs both directions, or its chip could be
// pinned but not opened.
TEST (PinnedItems, collectionsPinByTheirKeysAndChipKeysOpenThemAgain)
{
    struct Case
    {
        ActiveCollection collection;
        const char* id;
        const char* chipKey;
    };
    // The built-in kinds carry their prefix in the pin's id, while a flexible collection stores
    // its bare id and gains "flexible:" only in the chip key.
    const Case cases[] = {
        { { ActiveCollection::all, {}, 0 }, "static:all", "collection:static:all" },
        { { ActiveCollection::unrated, {}, 0 }, "static:unrated", "collection:static:unrated" },
        { { ActiveCollection::keyRoot, "F#", 0 }, "key:F#", "collection:key:F#" },
        { { ActiveCollection::tempoBucket, {}, 2 }, "tempo:2", "collection:tempo:2" },
        { { ActiveCollection::genre, "Lo-Fi", 0 }, "genre:Lo-Fi", "collection:genre:Lo-Fi" },
        { { ActiveCollection::flexible, "bossa_user_defined", 0 }, "bossa_user_defined", "collection:flexible:bossa_user_defined" },
    };
    for (const auto& c : cases)
    {
        const auto item = PinnedItems::itemForCollection (c.collection);
        EXPECT_EQ (item.id, c.id);
        EXPECT_EQ (pinnedItemKey (item), c.chipKey);
        const auto opened = PinnedItems::collectionOfChipKey (c.chipKey);
        // Stops here on an empty result, because the next check dereferences the optional.
        ASSERT_TRUE (opened.has_value()) << c.chipKey;
        EXPECT_TRUE (*opened == c.collection) << c.chipKey;
    }
    // An unknown static name and the two folder keys give no collection, so a caller can tell
    // folder chips from collection chips by the empty result.
    EXPECT_FALSE (PinnedItems::collectionOfChipKey ("collection:static:nope"));
    EXPECT_FALSE (PinnedItems::collectionOfChipKey ("folderRoot:7"));
    EXPECT_FALSE (PinnedItems::collectionOfChipKey ("subfolder:/m"));
}

TEST (PinnedItems, chipsShowTheirTargetOrMissing)
{
    // createTempFile only picks an unused name; creating the child "Bass" below also creates this
    // parent folder.
    auto dir = juce::File::createTempFile ("pins");
    ASSERT_TRUE (dir.getChildFile ("Bass").createDirectory());
    // Created and deleted again so that its parent stays watched and present, which leaves the
    // absent folder itself as the reason for "Missing".
    ASSERT_TRUE (dir.getChildFile ("Gone").createDirectory());
    ASSERT_TRUE (dir.getChildFile ("Gone").deleteRecursively());
    const auto root = dir.getFullPathName();

    FlexibleCollection bossa;
    bossa.id = "bossa_user_defined";
    bossa.name = "Bossa";
    bossa.color = 0xff112233;

    PinnedItems::ChipSources sources;
    sources.watchedFolders = { watched (7, "/moved/Loops", "My Loops"), watched (9, root) };
    // Hands out a pointer to the local bossa, which must therefore outlive the use of sources.
    sources.findSmartCollection = [&] (const juce::String& id) { return id == bossa.id ? &bossa : nullptr; };
    // Puts the kind's number and the param into the name, so the expected labels show which
    // collection was parsed from the pin: "genre:House" gives "name of 6House". The tempo index is
    // not part of it, hence plain "name of 5" for tempo:7.
    sources.collectionName = [] (const ActiveCollection& c) { return "name of " + juce::String (c.kind) + c.param; };
    sources.folderExists = [] (const juce::String& path) { return juce::File (path).isDirectory(); };
    sources.activeKey = "collection:flexible:bossa_user_defined";

    struct Case
    {
        PinnedBrowseItem item;
        juce::String label;   // empty: missing
        // 1 stands for the folder chips, 2 for the collection chips and 0 for a kind that is not
        // known.
        int kind;
    };
    // A root pin needs a match among the watched folders, by id or by path. A subfolder pin has to
    // lie below a watched root and also exist on disk. The prefix test must respect the separator:
    // root + "Bass" starts with the root's text but is not inside it.
    const Case cases[] = {
        { { "folderRoot", "7", "/old/Loops" }, "My Loops", 1 },     // found by id after a move
        { { "folderRoot", "", root }, dir.getFileName(), 1 },        // no id: by path only
        { { "folderRoot", "", "/old/Loops" }, {}, 1 },
        { { "folderRoot", "8", "/nowhere" }, {}, 1 },
        { { "subfolder", "", root + "/Bass" }, "Bass", 1 },
        { { "subfolder", "", root + "/Gone" }, {}, 1 },         // deleted on disk
        { { "subfolder", "", "/tmp" }, {}, 1 },                 // exists, but not watched
        { { "subfolder", "", root + "Bass" }, {}, 1 },          // a sibling sharing the prefix
        { { "flexibleCollection", "bossa_user_defined", "" }, "Bossa", 2 },
        { { "flexibleCollection", "deleted", "" }, {}, 2 },
        { { "builtIn", "genre:House", "" }, "name of 6House", 2 },
        { { "builtIn", "favorites", "" }, "name of 1", 2 },
        { { "builtIn", "tempo:7", "" }, "name of 5", 2 },            // a bucket outside 0..2 is not missing
        { { "builtIn", "static:loved", "" }, {}, 2 },
        { { "galaxy", "x", "" }, {}, 0 },
    };
    for (const auto& c : cases)
    {
        const auto chip = PinnedItems::chipFor (c.item, sources);
        const auto what = c.item.kind + " " + c.item.id + " " + c.item.path;
        EXPECT_EQ (chip.kind, c.kind) << what;
        EXPECT_EQ (chip.key, pinnedItemKey (c.item)) << what;
        EXPECT_TRUE (chip.closable) << what;
        // One expected label drives three checks: an empty one means missing, disabled and shown
        // as "Missing". The chip keeps its key and stays closable even then, so a dead pin can
        // still be removed.
        EXPECT_EQ (chip.missing, c.label.isEmpty()) << what;
        EXPECT_EQ (chip.enabled, c.label.isNotEmpty()) << what;
        EXPECT_EQ (chip.label, c.label.isNotEmpty() ? c.label : juce::String ("Missing")) << what;
    }

    // The chip is active because its key equals sources.activeKey, and its colour comes from the
    // stored collection. The Bass chip has another key and stays inactive.
    const auto smart = PinnedItems::chipFor ({ "flexibleCollection", "bossa_user_defined", "" }, sources);
    EXPECT_TRUE (smart.active);
    EXPECT_EQ (smart.colour, 0xff112233u);
    EXPECT_FALSE (PinnedItems::chipFor ({ "subfolder", "", root + "/Bass" }, sources).active);
    dir.deleteRecursively();
}

// The fixed chips and a pinned All Files chip are marked active by the same key comparison, so
// both light up together. The fixed one differs in that it cannot be closed.
TEST (PinnedItems, fixedChipsShareTheKeyOfAPinnedAllFiles)
{
    const auto fixed = PinnedItems::fixedChips ("collection:static:all");
    ASSERT_EQ (fixed.size(), 3u);
    EXPECT_EQ (fixed[0].label, "All");
    EXPECT_EQ (fixed[1].key, "collection:static:favorites");
    EXPECT_EQ (fixed[2].key, "collection:static:recent");
    EXPECT_TRUE (fixed[0].active);
    EXPECT_FALSE (fixed[1].active);
    EXPECT_FALSE (fixed[0].closable);

    ActiveCollection all;
    // The folder list and the lookups are left empty here, so a built-in pin must get its key and
    // active state without them.
    const auto pinnedAll = PinnedItems::chipFor (PinnedItems::itemForCollection (all), { {}, {}, {}, {}, "collection:static:all" });
    EXPECT_EQ (pinnedAll.key, fixed[0].key);
    EXPECT_TRUE (pinnedAll.active);
}

// The first argument is the number of selected folders: exactly 1 offers the current folder, while
// 0 and 2 do not. The single "nothing" entry appears when no other entry could be listed, so the
// result is not empty in these cases.
TEST (PinnedItems, pinMenuListsWhatCanBePinnedOrSaysNothingToPin)
{
    using Target = PinnedItems::MenuEntry::Target;
    const auto empty = PinnedItems::pinMenuEntries (0, false, {}, {});
    ASSERT_EQ (empty.size(), 1u);
    EXPECT_EQ (empty[0].target, Target::nothing);
    EXPECT_EQ (empty[0].text, "Nothing to pin");

    // Two folders selected: no "current folder".
    EXPECT_EQ (PinnedItems::pinMenuEntries (2, false, {}, {})[0].target, Target::nothing);

    // Passed below as b, a, so the expected order a, b shows that the entries are sorted and do
    // not keep the order of the input.
    FlexibleCollection b, a;
    b.id = "b_user_defined";
    b.name = "Bee";
    a.id = "a_user_defined";
    a.name = "Ay";
    // The six entries are the current folder, the current collection, two roots and two smart
    // collections. The trailing slash of "/m/Drum Loops/" must not lead to an empty text, and the
    // display name "Keys" wins over the folder name X.
    const auto full = PinnedItems::pinMenuEntries (1, true, { watched (3, "/m/Drum Loops/"), watched (4, "/m/X", "Keys") }, { b, a });
    ASSERT_EQ (full.size(), 6u);
    EXPECT_EQ (full[0].target, Target::currentFolder);
    EXPECT_EQ (full[1].target, Target::currentCollection);
    EXPECT_EQ (full[2].text, "Drum Loops");
    EXPECT_EQ (full[2].submenu, "Folders");
    EXPECT_EQ (full[2].rootId, 3);
    EXPECT_EQ (full[3].text, "Keys");
    EXPECT_EQ (full[4].collectionId, "a_user_defined");   // in id order
    EXPECT_EQ (full[5].collectionId, "b_user_defined");
    EXPECT_EQ (full[5].submenu, "Collections");
}

// Result ids count from 1 in the order the actions were added, because a JUCE menu returns 0 when
// it is dismissed without a choice.
TEST (MenuActions, resultIdsRunTheirOwnActionOnly)
{
    juce::PopupMenu menu;
    MenuActions actions;
    std::vector<int> ran;
    actions.addMenuAction (menu, "one", [&] { ran.push_back (1); });
    actions.addMenuAction (menu, "two", [&] { ran.push_back (2); });
    // Ids outside 1..2 return false and must run nothing; the final list holding just { 2, 1 }
    // confirms that as well.
    EXPECT_FALSE (actions.runMenuAction (0));
    EXPECT_FALSE (actions.runMenuAction (3));
    EXPECT_FALSE (actions.runMenuAction (-1));
    EXPECT_TRUE (actions.runMenuAction (2));
    EXPECT_TRUE (actions.runMenuAction (1));
    EXPECT_EQ (ran, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (menu.getNumItems(), 2);
}
} // namespace PinnedItemsTest
