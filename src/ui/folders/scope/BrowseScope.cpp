/*
 * Translates the active collections and the typed search into fields of a BrowseQuery, and the
 * same scope into a caption for the user. applyCollectionScopeToQuery has to run before
 * applySearchTextToQuery: the collections overwrite their fields without looking, while the typed
 * text replaces a key root and narrows the tempo and rating bounds it finds there. The tempo
 * bucket table supplies both the labels and the bounds, so caption and filter stay in step.
 */
#include "ui/folders/scope/BrowseScope.h"

#include "library/database/rules/SearchGrammar.h"

#include <algorithm>

namespace BrowseScope
{
namespace
{
struct TempoBucket
{
    const char* label;
    int lowest, highest;   // BPM, both inclusive
};

// The position in this table is the collection's tempoIdx, so the order must not change.
// Neighbours share their edge: a tempo of 100 belongs to both the first and the second bucket.
constexpr TempoBucket tempoBuckets[] = { { "Slow BPM (60-100)", 60, 100 },
                                         { "Medium BPM (100-140)", 100, 140 },
                                         { "High BPM (140+)", 140, 999 } };

// ActiveCollections::isValid checks an index against that constant alone; with a shorter table it
// would accept buckets that have no entry here.
static_assert (std::size (tempoBuckets) == ActiveCollections::numTempoBuckets);

bool isTempoBucket (int index) { return index >= 0 && index < (int) std::size (tempoBuckets); }

juce::String lastPathPart (const juce::String& path)
{
    // Trailing separators go first, or "/a/Loops/" would give an empty name. With no separator
    // left, both searches return -1 and the substring starts at 0, which is the whole text.
    const auto trimmed = path.trimCharactersAtEnd ("/\\");
    return trimmed.substring (juce::jmax (trimmed.lastIndexOfChar ('/'), trimmed.lastIndexOfChar ('\\')) + 1);
}

juce::String joinTerms (const std::vector<SearchTerm>& terms)
{
    juce::StringArray parts;
    // Phrases get their quotes back, so that a phrase of two words stays distinct from two
    // separate words in the joined text.
    for (const auto& term : terms)
        parts.add (term.phrase ? "\"" + term.text + "\"" : term.text);
    return parts.joinIntoString (" ");
}

bool isTextTermKind (int kind)
{
    return kind == TypedSearchTerm::freeText || kind == TypedSearchTerm::fileName || kind == TypedSearchTerm::description;
}

/** A bound of 0 or less (tempo) or below 0 (rating) is no bound. */
int narrowLower (int current, int other, int open) { return current <= open ? other : (other <= open ? current : juce::jmax (current, other)); }
// Together the two keep the overlap: a bucket of 100 to 140 with a typed 120 to 160 gives 120 to
// 140. Ranges that don't meet give crossed bounds, as 60 to 100 with 120 to 130 gives 120 to 100,
// which no tempo can satisfy.
int narrowUpper (int current, int other, int open) { return current <= open ? other : (other <= open ? current : juce::jmin (current, other)); }
} // namespace

juce::String tempoBucketLabel (int index)
{
    return isTempoBucket (index) ? TRANS (tempoBuckets[index].label) : juce::String();
}

juce::String collectionDisplayName (const ActiveCollection& collection, const FindSmartCollection& find)
{
    switch (collection.kind)
    {
        case ActiveCollection::favorites: return TRANS ("Favorites");
        case ActiveCollection::recent: return TRANS ("Recent");
        case ActiveCollection::unrated: return TRANS ("Unrated");
        case ActiveCollection::keyRoot:
        case ActiveCollection::genre: return collection.param;
        case ActiveCollection::tempoBucket: return tempoBucketLabel (collection.tempoIdx);
        case ActiveCollection::flexible:
        {
            const auto* smart = find ? find (collection.param) : nullptr;
            return smart != nullptr ? smart->name : juce::String();
        }
        default: return TRANS ("All Files");
    }
}

juce::String describeFolderScope (const FolderScope& scope, bool compact,
                                  const std::vector<CorvaneDatabase::WatchedFolder>& watchedFolders)
{
    if (scope.isEmpty())
        return {};
    // The compact count is taken from the scope itself: two ids and one path read "3 folders",
    // even if an id is no longer among the watched folders. A single entry is still shown by name.
    const auto entries = scope.folderIds.size() + scope.pathPrefixes.size();
    if (compact && entries > 1)
        return TRANS ("%d folders").replace ("%d", juce::String ((int) entries));

    juce::StringArray names;
    // Names follow the order of the scope, and an id without a watched folder adds none.
    for (auto id : scope.folderIds)
        for (const auto& folder : watchedFolders)
            if (folder.id == id)
            {
                names.add (lastPathPart (folder.folderPath));
                break;
            }
    for (const auto& path : scope.pathPrefixes)
        names.add (lastPathPart (path));

    // Five names become the first three and a remainder of 2.
    if (names.size() <= 3)
        return names.joinIntoString (", ");
    juce::StringArray firstThree;
    for (int i = 0; i < 3; ++i)
        firstThree.add (names[i]);
    return TRANS ("%NAMES% and %d more")
        .replace ("%NAMES%", firstThree.joinIntoString (", "))
        .replace ("%d", juce::String (names.size() - 3));
}

juce::String describeScope (const std::vector<ActiveCollection>& collections, const FolderScope& scope, bool compact,
                            const FindSmartCollection& find,
                            const std::vector<CorvaneDatabase::WatchedFolder>& watchedFolders)
{
    const auto folders = describeFolderScope (scope, compact, watchedFolders);
    juce::StringArray names;
    for (const auto& collection : collections)
        names.add (collectionDisplayName (collection, find));
    const auto collectionText = names.joinIntoString (TRANS (" AND "));

    if (folders.isNotEmpty() && collectionText.isNotEmpty())
        return folders + TRANS (" AND ") + collectionText;
    if (folders.isNotEmpty())
        return folders;
    if (collectionText.isNotEmpty())
        return collectionText;
    // A scope whose ids match no watched folder has no names to show. It still isn't the whole
    // library, so it gets an empty text and not "All Files".
    return scope.isEmpty() ? TRANS ("All Files") : juce::String();
}

void applyCollectionScopeToQuery (const std::vector<ActiveCollection>& collections, int keyMode, juce::int64 nowMs,
                                  const FindSmartCollection& find, BrowseQuery& query)
{
    // The order of the list doesn't matter as long as it holds one collection per exclusive group.
    // Favorites and Unrated both write minRating, and that rule keeps them from meeting here.
    // Fields of kinds that aren't active keep the value the caller passed in.
    for (const auto& collection : collections)
    {
        switch (collection.kind)
        {
            case ActiveCollection::favorites: query.minRating = 1; break;
            case ActiveCollection::recent: query.recentSince = nowMs - recentWindowMs; break;
            // Both bounds are needed to ask for a rating of exactly 0; the open value for ratings
            // is below 0, so 0 counts as a real bound.
            case ActiveCollection::unrated:
                query.minRating = 0;
                query.maxRating = 0;
                break;
            case ActiveCollection::keyRoot:
                query.keyRoot = collection.param;
                query.keyRootMode = keyMode;
                query.keyRootExcludeDrums = true;
                break;
            case ActiveCollection::tempoBucket:
                // The test guards the table access; an index out of range leaves the tempo bounds
                // as they were.
                if (isTempoBucket (collection.tempoIdx))
                {
                    query.minTempo = tempoBuckets[collection.tempoIdx].lowest;
                    query.maxTempo = tempoBuckets[collection.tempoIdx].highest;
                }
                break;
            case ActiveCollection::genre: query.genre = collection.param; break;
            case ActiveCollection::flexible: query.flexibleCollection = find ? find (collection.param) : nullptr; break;
            default: break;
        }
    }
}

void applySearchTextToQuery (const juce::String& text, BrowseQuery& query)
{
    const auto parsed = parseSearchQuery (text);
    // Cleared before the routes part, so that alternatives from an earlier search don't survive in
    // a reused query.
    query.searchAlt.clear();

    const bool anyTerm = parsed.logic == 1;
    const bool allText = std::all_of (parsed.terms.begin(), parsed.terms.end(),
                                      [] (const TypedSearchTerm& t) { return isTextTermKind (t.kind); });
    // all_of is true for an empty list, hence the separate test: no terms at all must not count as
    // a tempo search.
    const bool allTempo = ! parsed.terms.empty()
                          && std::all_of (parsed.terms.begin(), parsed.terms.end(),
                                          [] (const TypedSearchTerm& t) { return t.kind == TypedSearchTerm::tempo; });

    // The separate fields serve searches where all terms must match, and any-term searches made
    // only of text or only of tempo terms. A word mixed with a key in an any-term search can't be
    // split over the fields and goes to searchAlt below.
    if (! anyTerm || parsed.terms.empty() || allText || allTempo)
    {
        query.text = joinTerms (parsed.freeTerms);
        query.fileNameText = joinTerms (parsed.fileNameTerms);
        query.descText = joinTerms (parsed.descriptionTerms);
        query.logic = anyTerm && allText ? 1 : 0;
        // A typed key wins over the By Key collection, root and mode together; a mode other than 1
        // or 2 becomes 0. Without a typed key the collection's choice stays.
        if (parsed.keyRoot.isNotEmpty())
        {
            query.keyRoot = parsed.keyRoot;
            query.keyRootMode = parsed.keyMode == 1 || parsed.keyMode == 2 ? parsed.keyMode : 0;
        }
        query.tempoRanges.clear();
        // One range can be merged into the single pair of bounds. Several can't, so they are
        // passed on as a list and the bounds set by a tempo bucket stay beside them unchanged.
        if (parsed.tempoRanges.size() == 1)
        {
            query.minTempo = narrowLower (query.minTempo, parsed.tempoRanges.front().min, 0);
            query.maxTempo = narrowUpper (query.maxTempo, parsed.tempoRanges.front().max, 0);
        }
        else if (parsed.tempoRanges.size() > 1)
        {
            query.tempoRanges = parsed.tempoRanges;
        }
        // The open value is -1 here and not 0, or the 0 to 0 of Unrated would be taken for no
        // bound and a typed rating would replace it.
        query.minRating = narrowLower (query.minRating, parsed.ratingMin, -1);
        query.maxRating = narrowUpper (query.maxRating, parsed.ratingMax, -1);
        return;
    }

    // An any-term search that mixes words with key, tempo or rating terms.
    query.searchAlt = parsed.terms;
    // The words are already among the alternatives; left in these fields too, text from an earlier
    // search would remain in the query beside them. Key, tempo and rating bounds from the
    // collections are not touched.
    query.text.clear();
    query.fileNameText.clear();
    query.descText.clear();
    query.logic = 0;
}
} // namespace BrowseScope
