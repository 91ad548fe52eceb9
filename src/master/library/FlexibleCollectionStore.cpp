/*
 * Finds, copies and edits collections in a map the caller passes in, and keeps no state of its
 * own. Bulk replacement empties the map and then sends each element through the single upsert, so
 * both share the rule about empty ids. An update only touches an entry found by its key and never
 * adds one.
 */
#include "master/library/FlexibleCollectionStore.h"

namespace FlexibleCollectionStore
{
const FlexibleCollection* findByName (const FlexibleCollectionMap& store, const juce::String& name)
{
    // The map is keyed by id, so a name needs a scan that stops at the first match.
    for (const auto& [id, collection] : store)
        if (collection.name == name)
            return &collection;
    return nullptr;
}

std::vector<FlexibleCollection> getAll (const FlexibleCollectionMap& store)
{
    std::vector<FlexibleCollection> all;
    all.reserve (store.size());
    for (const auto& [id, collection] : store)
        all.push_back (collection);
    return all;
}

std::vector<FlexibleCollection> getEnabled (const FlexibleCollectionMap& store)
{
    std::vector<FlexibleCollection> enabled;
    for (const auto& [id, collection] : store)
        if (collection.enabled)
            enabled.push_back (collection);
    return enabled;
}

void setAll (FlexibleCollectionMap& store, const std::vector<FlexibleCollection>& collections)
{
    store.clear();
    for (const auto& collection : collections)
        upsert (store, collection);
}

bool upsert (FlexibleCollectionMap& store, const FlexibleCollection& collection)
{
    if (collection.id.isEmpty())
        return false;
    store.insert_or_assign (collection.id, collection);
    return true;
}

bool update (FlexibleCollectionMap& store, const juce::String& id, const FlexibleCollection& collection)
{
    auto it = store.find (id);
    if (it == store.end())
        return false;
    it->second = collection;
    // The assignment above also copied the incoming id, so the key is put back.
    it->second.id = id;
    return true;
}

int remove (FlexibleCollectionMap& store, const juce::String& id)
{
    return (int) store.erase (id);
}
} // namespace FlexibleCollectionStore
