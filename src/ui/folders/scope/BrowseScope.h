#pragma once

// How a result tab's scope (active collections, folders) and search text
// become a BrowseQuery, and the captions that name a scope in the tab strip
// and the status banner. Pure functions: what they need of the processor
// (smart collections, watched folders, the clock) comes in as arguments.

#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseQuery.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/folders/scope/ActiveCollections.h"

#include <vector>

namespace BrowseScope
{
/** A smart collection by id, or null when none is stored under it. */
using FindSmartCollection = ActiveCollections::FindSmartCollection;

/** How far back the Recent collection reaches. */
constexpr juce::int64 recentWindowMs = 2'592'000'000;   // 30 days

/** "Slow BPM (60-100)", "Medium BPM (100-140)", "High BPM (140+)", translated;
    empty for another index. */
juce::String tempoBucketLabel (int index);

/** "All Files", "Favorites", "Recent", "Unrated" (translated), the key root or
    genre as stored, the tempo bucket's label, the smart collection's name;
    empty for a bucket or a smart collection that does not exist. */
juce::String collectionDisplayName (const ActiveCollection& collection, const FindSmartCollection& find);

/** The folders' names (the last part of each path): "%d folders" when compact
    with more than one, up to three joined by ", ", else "%NAMES% and %d more".
    Folder ids that are not watched folders are skipped. */
juce::String describeFolderScope (const FolderScope& scope, bool compact,
                                  const std::vector<CorvaneDatabase::WatchedFolder>& watchedFolders);

/** Folders and collections joined by " AND "; "All Files" with neither, but
    empty when the scope names folders none of which is known. */
juce::String describeScope (const std::vector<ActiveCollection>& collections, const FolderScope& scope, bool compact,
                            const FindSmartCollection& find,
                            const std::vector<CorvaneDatabase::WatchedFolder>& watchedFolders);

/** Fills the query's collection fields from each active collection in order:
    ratings, the Recent cutoff (nowMs minus 30 days), key root with `keyMode`
    and drums excluded, tempo bucket bounds, genre, smart collection. */
void applyCollectionScopeToQuery (const std::vector<ActiveCollection>& collections, int keyMode, juce::int64 nowMs,
                                  const FindSmartCollection& find, BrowseQuery& query);

/** Parses the search text and narrows the query with it, after the
    collections: texts, logic, key root, tempo and rating bounds, or, for an
    any-term search mixing words with key, tempo or rating terms, the typed
    terms alone. */
void applySearchTextToQuery (const juce::String& text, BrowseQuery& query);
} // namespace BrowseScope
