#pragma once

// The rules of the browser's active collections: which collections exclude
// each other, the identity key that names a collection in the count cache and
// the pinned items, how a click (alone or with Ctrl/Cmd) changes the active
// list, which saved collections are still valid, and the key mode the By Key
// group's "maj" and "min" chips give. Pure functions on plain values; the
// window keeps the list and calls them on the message thread.
//
// The active list holds at most one collection of each exclusive group, so
// Favorites and Unrated exclude each other and at most one key root, tempo
// bucket, genre and smart collection are active at a time. Its first element
// is the primary collection; an empty list means All Files.

#include "foundation/userdata/ActiveCollection.h"
#include "library/database/rules/FlexibleCollection.h"

#include <functional>
#include <vector>

namespace ActiveCollections
{
/** A smart collection by id, or null when none is stored under it. */
using FindSmartCollection = std::function<const FlexibleCollection* (const juce::String& id)>;

/** Whether a click adds to the active collections (Ctrl/Cmd held) or
    replaces them. */
enum class AddToActive { no, yes };

/** Slow, Medium and High BPM; their bounds are the query's (BrowseScope). */
constexpr int numTempoBuckets = 3;

/** Favorites and Unrated 0, Recent 1, key root 2, tempo bucket 3, genre 4,
    smart collection 5; -1 for All Files and any other kind. */
int exclusiveGroup (const ActiveCollection& collection);

/** "static:all|favorites|recent|unrated", "key:" + root, "tempo:" + bucket,
    "genre:" + the genre lower-cased, "flexible:" + id; "static:all" for any
    other kind. Keys are compared as exact texts. */
juce::String collectionKey (const ActiveCollection& collection);

/** Applies a click on `collection` to the active list. Added: a collection
    already active (same key) is removed, one of the same group is replaced
    in its place, else it is appended. Alone, or All Files: the list is
    emptied and then holds `collection` unless it is All Files. */
void toggle (std::vector<ActiveCollection>& active, const ActiveCollection& collection, AddToActive add);

/** Kinds 0..3 always; a key root or genre with a name; a tempo bucket 0..2;
    a smart collection that is stored. Any other kind is invalid. */
bool isValid (const ActiveCollection& collection, const FindSmartCollection& find);

/** The key root mode of the By Key chips: 1 (major) with only "maj" on,
    2 (minor) with only "min" on, 0 (all modes) with both or neither. */
int keyRootMode (bool showMajor, bool showMinor);
} // namespace ActiveCollections
