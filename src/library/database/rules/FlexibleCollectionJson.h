#pragma once

// FlexibleCollectionJson: the stored form of the smart collections (the
// "flexibleCollections" value of "settings.json") and the seven built-in
// category collections every collection map starts from.
//
// The map is ordered by id; ids are compared case-sensitively. Fields that
// are attached at run time (drum_folders, search_terms_lower) are never
// written.

#include "library/database/rules/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <map>

using FlexibleCollectionMap = std::map<juce::String, FlexibleCollection>;

namespace FlexibleCollectionJson
{
/** The JSON object of one collection, keys in their fixed order. */
juce::var flexibleCollectionToVar (const FlexibleCollection& collection);

/** One entry as stored under the given id (defaults for missing keys). */
FlexibleCollection readFlexibleCollection (const juce::String& id, const juce::var& value);

/** Whether the collection may be stored; otherwise false with the first
    failed check's message. */
bool validateFlexibleCollection (const FlexibleCollection& collection, juce::String& error);

/** Clears the map, adds the built-ins and, when the value is a JSON object,
    stores each property that passes validation under its name (replacing a
    built-in of that id). Invalid entries are skipped silently. */
void validateFlexibleCollection (FlexibleCollectionMap& map, const juce::var& value);

/** One property per collection id, each the collection's stored form. */
juce::var flexibleCollectionsToVar (const FlexibleCollectionMap& map);

/** The seven built-in category collections, in their fixed order. */
std::vector<FlexibleCollection> builtInFlexibleCollections();
} // namespace FlexibleCollectionJson
