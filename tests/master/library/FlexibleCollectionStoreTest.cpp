// The smart-collection operations the browser runs on the processor's map.

#include "master/library/FlexibleCollectionStore.h"

#include <gtest/gtest.h>

namespace flexible_collection_store_test
{
// The lower-cased name becomes the only search term, so "Loops" gives "loops". The id may be
// empty, which the tests use for entries the store has to turn away.
FlexibleCollection collection (const juce::String& id, const juce::String& name, bool enabled = true)
{
    FlexibleCollection c;
    c.id = id;
    c.name = name;
    c.icon = "x";
    c.enabled = enabled;
    c.search_terms.add (name.toLowerCase());
    return c;
}

// Gives each test its own map of the seven built-in collections, each keyed by its own id.
FlexibleCollectionMap builtIns()
{
    FlexibleCollectionMap store;
    for (const auto& c : FlexibleCollectionJson::builtInFlexibleCollections())
        store[c.id] = c;
    return store;
}

// Keeps the order and any duplicates of the list, so comparing the joined string checks content
// and order together.
juce::StringArray idsOf (const std::vector<FlexibleCollection>& list)
{
    juce::StringArray ids;
    for (const auto& c : list)
        ids.add (c.id);
    return ids;
}

TEST (FlexibleCollectionStore, ListsInIdOrderAndLeavesDisabledOutOfTheEnabledList)
{
    auto store = builtIns();
    EXPECT_EQ (idsOf (FlexibleCollectionStore::getAll (store)).joinIntoString (","),
               "arpeggios,bass,chord,drums,melody,pad,plucks");

    // The key already exists, so the index operator changes the stored entry and inserts nothing.
    store["chord"].enabled = false;
    ASSERT_TRUE (FlexibleCollectionStore::upsert (store, collection ("Zed", "Zed")));
    EXPECT_EQ (idsOf (FlexibleCollectionStore::getEnabled (store)).joinIntoString (","),
               "Zed,arpeggios,bass,drums,melody,pad,plucks");   // code-point order: upper case first
    // Seven built-ins plus "Zed" make eight: the disabled "chord" is still listed here, though the
    // enabled list has only seven.
    EXPECT_EQ (FlexibleCollectionStore::getAll (store).size(), 8u);
}

TEST (FlexibleCollectionStore, FindsByExactNameFirstInIdOrder)
{
    FlexibleCollectionMap store;
    FlexibleCollectionStore::upsert (store, collection ("b", "Loops"));
    // Goes in after "b" under the same name, so finding "a" shows that id order decides and not
    // the order of insertion.
    FlexibleCollectionStore::upsert (store, collection ("a", "Loops"));
    FlexibleCollectionStore::upsert (store, collection ("c", "Keys"));

    const auto* found = FlexibleCollectionStore::findByName (store, "Loops");
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->id, "a");
    EXPECT_EQ (found, &store.at ("a"));   // the stored entry, not a copy
    // Neither a different case nor a mere beginning of the name counts as a match.
    EXPECT_EQ (FlexibleCollectionStore::findByName (store, "loops"), nullptr);
    EXPECT_EQ (FlexibleCollectionStore::findByName (store, "Loop"), nullptr);
}

TEST (FlexibleCollectionStore, SetAllReplacesEverythingAndTheLaterDuplicateWins)
{
    auto store = builtIns();
    // Of these four entries two remain: the second "mine" overwrites the first, and the one with
    // an empty id is dropped. The built-ins are gone as well.
    FlexibleCollectionStore::setAll (store, { collection ("mine", "First"), collection ("other", "Other"),
                                              collection ("mine", "Second"), collection ("", "No id") });

    EXPECT_EQ (idsOf (FlexibleCollectionStore::getAll (store)).joinIntoString (","), "mine,other");
    EXPECT_EQ (store.at ("mine").name, "Second");
}

TEST (FlexibleCollectionStore, UpsertUpdateAndRemoveKeepIdsEqualToKeys)
{
    auto store = builtIns();

    auto bass = collection ("bass", "My Bass");
    // An id that is already present is replaced in place, so the count below is still seven.
    EXPECT_TRUE (FlexibleCollectionStore::upsert (store, bass));
    EXPECT_EQ (store.at ("bass").name, "My Bass");
    EXPECT_FALSE (FlexibleCollectionStore::upsert (store, collection ("", "Nameless")));
    EXPECT_EQ (store.size(), 7u);

    // An update names its entry by key; the entry keeps that id.
    EXPECT_TRUE (FlexibleCollectionStore::update (store, "pad", collection ("elsewhere", "Pads")));
    EXPECT_EQ (store.at ("pad").name, "Pads");
    EXPECT_EQ (store.at ("pad").id, "pad");
    EXPECT_EQ (store.count ("elsewhere"), 0u);

    // Unlike upsert, update never adds an entry: an unknown key is refused and the map stays as it
    // was.
    EXPECT_FALSE (FlexibleCollectionStore::update (store, "missing", collection ("missing", "Missing")));
    EXPECT_EQ (store.count ("missing"), 0u);

    // Returns how many entries went, so a second removal of the same id answers 0 and the seven
    // entries become six.
    EXPECT_EQ (FlexibleCollectionStore::remove (store, "pad"), 1);
    EXPECT_EQ (FlexibleCollectionStore::remove (store, "pad"), 0);
    EXPECT_EQ (store.size(), 6u);
}
} // namespace flexible_collection_store_test
