/*
 * Checks how active collections, the search text and the selected folders combine into one browse
 * query and one caption. A click passes through toggle, which keeps at most one collection of each
 * exclusive group in the lists tried here. The collections are then written into the query, and
 * the search text is applied on top of them. Rating and tempo limits from both sides narrow each
 * other, while a key in the search replaces the root set by a collection. The collections are
 * compared by their keys, which also makes the expected lists easy to read.
 */
#include "ui/folders/scope/ActiveCollections.h"
#include "ui/folders/scope/BrowseScope.h"

#include <gtest/gtest.h>

namespace
{
ActiveCollection collection (int kind, const juce::String& param = {}, int tempoIdx = 0)
{
    ActiveCollection c;
    c.kind = kind;
    c.param = param;
    c.tempoIdx = tempoIdx;
    return c;
}

const auto all = collection (ActiveCollection::all);
const auto favorites = collection (ActiveCollection::favorites);
const auto recent = collection (ActiveCollection::recent);
const auto unrated = collection (ActiveCollection::unrated);
const auto keyC = collection (ActiveCollection::keyRoot, "C");
const auto keyA = collection (ActiveCollection::keyRoot, "A");
// Bucket 0 stands for 60 to 100 in the queries below.
const auto slow = collection (ActiveCollection::tempoBucket, {}, 0);
const auto house = collection (ActiveCollection::genre, "House");
const auto techno = collection (ActiveCollection::genre, "Techno");
const auto smart = collection (ActiveCollection::flexible, "s1");

// Joins the keys in list order, so a comparison covers both content and order; an empty list gives
// an empty text.
juce::String keysOf (const std::vector<ActiveCollection>& active)
{
    juce::StringArray keys;
    for (const auto& c : active)
        keys.add (ActiveCollections::collectionKey (c));
    return keys.joinIntoString (" ");
}
} // namespace

// Collections with the same group number replace each other, as Favorites and Unrated do with 0.
// All Files has no group and gets -1, and so do unknown kinds, which also borrow its key. The
// genre is put in lower case for this key, unlike in the id of a pin.
TEST (ActiveCollectionRules, KeysAndGroups)
{
    struct Case { ActiveCollection collection; const char* key; int group; };
    for (const auto& c : { Case { all, "static:all", -1 }, Case { favorites, "static:favorites", 0 },
                           Case { recent, "static:recent", 1 }, Case { unrated, "static:unrated", 0 },
                           Case { keyC, "key:C", 2 }, Case { collection (ActiveCollection::tempoBucket, {}, 2), "tempo:2", 3 },
                           Case { collection (ActiveCollection::genre, "Hip-Hop"), "genre:hip-hop", 4 },
                           Case { smart, "flexible:s1", 5 }, Case { collection (8, "x"), "static:all", -1 },
                           Case { collection (-1), "static:all", -1 } })
    {
        EXPECT_EQ (ActiveCollections::collectionKey (c.collection), c.key) << c.key;
        EXPECT_EQ (ActiveCollections::exclusiveGroup (c.collection), c.group) << c.key;
    }
}

TEST (ActiveCollectionRules, ClickAloneOrAddedChangesTheActiveList)
{
    using ActiveCollections::AddToActive;
    struct Case
    {
        const char* what;
        std::vector<ActiveCollection> before;
        ActiveCollection clicked;
        AddToActive add;
        const char* after;
    };
    // An added collection takes the place of the one in its group and keeps the order: techno in {
    // key C, house, recent } replaces house at index 1. Adding one that is already there removes
    // it, and a new group goes to the end. A plain click leaves just the clicked one and never
    // toggles it off.
    const Case cases[] = {
        { "added Favorites replaces Unrated", { unrated }, favorites, AddToActive::yes, "static:favorites" },
        { "added active Favorites toggles off", { favorites, recent }, favorites, AddToActive::yes, "static:recent" },
        { "added genre replaces the genre in its place", { keyC, house, recent }, techno, AddToActive::yes,
          "key:C genre:techno static:recent" },
        { "added key root replaces the primary in place", { keyC, house }, keyA, AddToActive::yes, "key:A genre:house" },
        { "added genre with another case is the same one", { keyC, house }, collection (ActiveCollection::genre, "house"),
          AddToActive::yes, "key:C" },
        { "added new group appends", { favorites }, slow, AddToActive::yes, "static:favorites tempo:0" },
        { "plain click leaves it alone", { unrated, recent, keyC }, favorites, AddToActive::no, "static:favorites" },
        { "plain click on the active one keeps it", { favorites, recent }, favorites, AddToActive::no, "static:favorites" },
        { "All Files empties, added or not", { favorites, recent }, all, AddToActive::yes, "" },
        { "unknown kind empties", { favorites }, collection (9), AddToActive::yes, "" },
    };
    for (const auto& c : cases)
    {
        // Works on a copy because toggle changes the list in place and the cases are const.
        auto active = c.before;
        ActiveCollections::toggle (active, c.clicked, c.add);
        EXPECT_EQ (keysOf (active), c.after) << c.what;
    }
}

TEST (ActiveCollectionRules, ValidityAndKeyMode)
{
    FlexibleCollection stored;
    const ActiveCollections::FindSmartCollection find = [&stored] (const juce::String& id) {
        return id == "s1" ? &stored : nullptr;
    };
    // Key and genre need a param, a tempo index has to lie in 0..2, and a smart collection must
    // still be found by its id. Kind 8 has the same key as All Files and yet is invalid, so the
    // failure message also prints the kind.
    struct Case { ActiveCollection collection; bool valid; };
    for (const auto& c : { Case { all, true }, Case { unrated, true }, Case { keyC, true },
                           Case { collection (ActiveCollection::keyRoot), false }, Case { collection (ActiveCollection::genre), false },
                           Case { collection (ActiveCollection::tempoBucket, {}, 2), true },
                           Case { collection (ActiveCollection::tempoBucket, {}, 3), false },
                           Case { collection (ActiveCollection::tempoBucket, {}, -1), false }, Case { smart, true },
                           Case { collection (ActiveCollection::flexible, "gone"), false }, Case { collection (8), false } })
        EXPECT_EQ (ActiveCollections::isValid (c.collection, find), c.valid) << ActiveCollections::collectionKey (c.collection)
                                                                              << " kind " << c.collection.kind;
    // Without a lookup function a smart collection counts as invalid; the empty function must not
    // be called.
    EXPECT_FALSE (ActiveCollections::isValid (smart, {}));

    EXPECT_EQ (ActiveCollections::keyRootMode (false, false), 0);
    EXPECT_EQ (ActiveCollections::keyRootMode (true, false), 1);
    EXPECT_EQ (ActiveCollections::keyRootMode (false, true), 2);
    // Both flags together cancel each other and give the same mode as neither.
    EXPECT_EQ (ActiveCollections::keyRootMode (true, true), 0);
}

TEST (BrowseScopeRules, CollectionsAndSearchNarrowEachOther)
{
    auto query = [] (std::vector<ActiveCollection> collections, const juce::String& text) {
        BrowseQuery q;
        // The collections have to go in first, since the search text narrows the limits it finds
        // in the query. The large number is the current time in milliseconds, fixed so that the
        // recent window can be checked exactly.
        BrowseScope::applyCollectionScopeToQuery (collections, 0, 1'000'000'000'000, {}, q);
        BrowseScope::applySearchTextToQuery (text, q);
        return q;
    };
    const auto favoritesRated = query ({ favorites }, "rating:>=3 rating:<=5");
    EXPECT_EQ (favoritesRated.minRating, 3);
    EXPECT_EQ (favoritesRated.maxRating, 5);
    const auto unratedRated = query ({ unrated }, "rating:3");
    EXPECT_EQ (unratedRated.minRating, 3);
    // Unrated caps the rating at 0 and the search raises the minimum to 3. The crossed limits 3..0
    // are kept on purpose and match no file.
    EXPECT_EQ (unratedRated.maxRating, 0) << "an empty result, not a widened one";
    const auto slowNarrowed = query ({ slow }, "tempo:>=90 tempo:<=120");
    EXPECT_EQ (slowNarrowed.minTempo, 90);
    // 60..100 from the bucket and 90..120 from the search leave 90..100. A single range fits into
    // the two limits, so the list of ranges stays empty.
    EXPECT_EQ (slowNarrowed.maxTempo, 100);
    EXPECT_TRUE (slowNarrowed.tempoRanges.empty());
    // Two ranges joined by OR cannot be folded into one pair of limits. They go into the list,
    // while the bucket's own 60..100 stays in the limits.
    const auto slowTwoRanges = query ({ slow }, "tempo:>=90 OR tempo:<=120");
    EXPECT_EQ (slowTwoRanges.minTempo, 60);
    EXPECT_EQ (slowTwoRanges.maxTempo, 100);
    EXPECT_EQ (slowTwoRanges.tempoRanges.size(), 2u);
    const auto key = query ({ keyC }, "key:Am");
    EXPECT_EQ (key.keyRoot, "A");
    // The search changed the root from C to A, but the flag set by the key collection stays in
    // force.
    EXPECT_TRUE (key.keyRootExcludeDrums);
    const auto recentOnly = query ({ recent }, "");
    EXPECT_EQ (recentOnly.recentSince, 1'000'000'000'000 - BrowseScope::recentWindowMs);
}

TEST (BrowseScopeRules, Captions)
{
    std::vector<CorvaneDatabase::WatchedFolder> watched (5);
    for (int i = 0; i < 5; ++i)
    {
        watched[(size_t) i].id = i + 1;
        watched[(size_t) i].folderPath = "/m/f" + juce::String (i + 1);
    }
    FolderScope two, five;
    two.addFolderId (1);
    two.addFolderId (2);
    for (int i = 1; i <= 5; ++i)
        five.addFolderId (i);
    // The flag asks for a bare count. Without it the names are listed, at most three of them, so
    // five folders give three names and "2 more". The folders have no display name here, so the
    // last part of the path is used.
    EXPECT_EQ (BrowseScope::describeFolderScope (two, true, watched), "2 folders");
    EXPECT_EQ (BrowseScope::describeFolderScope (two, false, watched), "f1, f2");
    EXPECT_EQ (BrowseScope::describeFolderScope (five, false, watched), "f1, f2, f3 and 2 more");
    FolderScope one;
    one.addFolderId (1);
    // The folder part comes first and the collections follow in list order, joined by AND.
    EXPECT_EQ (BrowseScope::describeScope ({ favorites, house }, one, false, {}, watched), "f1 AND Favorites AND House");
    EXPECT_EQ (BrowseScope::describeScope ({}, {}, false, {}, watched), "All Files");
}
