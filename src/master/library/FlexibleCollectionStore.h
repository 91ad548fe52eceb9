#pragma once

// The operations the browser performs on the processor's smart collections
// (MasterLibrary::getFlexibleCollections). They act on that one map in
// place, so the window never keeps a second copy of the definitions that
// could drift from what the processor saves.
//
// Message thread only, like the map itself. Every change is followed by the
// caller's MasterLibrary::saveFlexibleCollections. A stored collection's id
// always equals its key.

#include "library/database/rules/FlexibleCollectionJson.h"

#include <vector>

namespace FlexibleCollectionStore
{
/** The first collection, in id order, whose name equals `name` exactly; null
    when there is none. */
const FlexibleCollection* findByName (const FlexibleCollectionMap& store, const juce::String& name);

/** Copies of every stored collection, in id order. */
std::vector<FlexibleCollection> getAll (const FlexibleCollectionMap& store);

/** Copies of the enabled collections, in id order: the ones the collections
    list shows and the count passes count. */
std::vector<FlexibleCollection> getEnabled (const FlexibleCollectionMap& store);

/** Replaces the whole content by `collections`, each under its own id; a
    later element replaces an earlier one with the same id. The built-ins are
    not added back. Elements with an empty id are skipped. */
void setAll (FlexibleCollectionMap& store, const std::vector<FlexibleCollection>& collections);

/** Stores the collection under its own id, replacing an entry with that id.
    False (and nothing stored) for an empty id. */
bool upsert (FlexibleCollectionMap& store, const FlexibleCollection& collection);

/** Replaces the entry stored under `id`; the entry keeps `id` as its id even
    when the collection carries another one. False, with nothing changed,
    when `id` is not stored. */
bool update (FlexibleCollectionMap& store, const juce::String& id, const FlexibleCollection& collection);

/** Removes the entry; 1 when it was stored, else 0. */
int remove (FlexibleCollectionMap& store, const juce::String& id);
} // namespace FlexibleCollectionStore
