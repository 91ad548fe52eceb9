/*
 * Keeps collection counts in one map under prefixed keys such as "tempo:0", and remembers for
 * three groups the state of the library they were counted in. computeNeeds() compares that state
 * with the present one and marks the groups to recount. The apply methods take finished results
 * and refuse those whose stamps no longer match, so a slow count cannot overwrite the present
 * state. Outdated counts stay readable through find() until they are replaced or dropped;
 * isValid() tells only that a group was filled and not invalidated since.
 */
#include "ui/folders/counts/CollectionCountCache.h"

#include "library/database/CorvaneDatabase.h"

namespace
{
void appendCountedText (juce::String& out, const juce::String& text)
{
    // The length in front keeps texts that contain the separators apart: the single item "a|b"
    // becomes "3:a|b|", while "a" and "b" become "1:a|1:b|".
    out << juce::String (text.length()) << ":" << text << "|";
}

void appendCountedList (juce::String& out, const juce::StringArray& list)
{
    out << juce::String (list.size()) << "[";
    for (auto& item : list)
        appendCountedText (out, item);
    out << "]|";
}

// These must match the keys written by the apply methods; a new kind of key missing here would
// survive invalidate().
const char* const staticPrefixes[] = { "static:", "tempo:" };
const char* const keyGenrePrefixes[] = { "key:", "genre:" };
} // namespace

// Two equal signatures mean the same rules in the same order. A rule field that affects the count
// has to be added here, or editing it would leave the old count looking current.
juce::String makeFlexibleCollectionsSignature (const std::vector<FlexibleCollection>& collections)
{
    juce::String out;
    out << juce::String ((int) collections.size()) << "{";
    for (auto& c : collections)
    {
        appendCountedText (out, c.id);
        for (bool flag : { c.enabled, c.use_search_terms, c.exclude_drums, c.search_terms_use_and, c.search_in_file_path })
            out << (flag ? "1" : "0") << "|";
        appendCountedList (out, c.search_terms);
        appendCountedList (out, c.ai_classification_types);
        appendCountedList (out, c.drum_folders);
        out << ";";
    }
    return out << "}";
}

CollectionCountNeeds CollectionCountCache::computeNeeds (const CollectionCountNeeds& now, bool flexibleGroupExpanded) const
{
    // Starting from a copy of `now` keeps its counters and signature in the request, where
    // isCoveredBy() can compare them. If only recentGeneration has moved, the static group alone
    // becomes due. The flexible group is not requested while collapsed, however outdated it is.
    auto needs = now;
    needs.keyGenreGroup = ! (keyGenreState.valid && keyGenreState.changeCounter == now.changeCounter);
    needs.staticGroup = ! (staticState.valid && staticState.changeCounter == now.changeCounter
                           && staticState.fileEditGeneration == now.fileEditGeneration
                           && staticState.recentGeneration == now.recentGeneration);
    needs.flexibleGroup = flexibleGroupExpanded
                       && ! (flexibleState.valid && flexibleState.changeCounter == now.changeCounter
                             && flexibleState.signature == now.collectionsSignature);
    return needs;
}

void CollectionCountCache::invalidate (const CollectionCountNeeds& needs)
{
    if (needs.staticGroup)
    {
        staticState.valid = false;
        // Dropping the entries as well makes find() report no count instead of an old one.
        for (auto* prefix : staticPrefixes)
            dropByPrefix (prefix);
    }
    if (needs.keyGenreGroup)
    {
        keyGenreState.valid = false;
        for (auto* prefix : keyGenrePrefixes)
            dropByPrefix (prefix);
    }
    if (needs.flexibleGroup)
    {
        flexibleState.valid = false;
        dropByPrefix ("flexible:");
    }
}

void CollectionCountCache::dropByPrefix (const juce::String& prefix)
{
    for (auto it = counts.begin(); it != counts.end();)
        it = it->first.startsWith (prefix) ? counts.erase (it) : std::next (it);
}

void CollectionCountCache::clear()
{
    counts.clear();
    keyCountsByRoot.clear();
    genreCounts.clear();
    staticState = {};
    keyGenreState = {};
    flexibleState = {};
}

bool CollectionCountCache::applyStaticAndKeyGenre (const StaticAndKeyGenreCounts& result, const CollectionCountNeeds& now,
                                                   const juce::StringArray& enabledGenres, int keyMode)
{
    bool staticApplied = false;
    // The two halves are accepted separately: a file edit during the count rejects the static
    // numbers through fileEditGeneration, while key and genre numbers depend on the change counter
    // alone. The return value speaks only for the static half.
    if (result.staticCounted && result.changeCounter == now.changeCounter
        && result.fileEditGeneration == now.fileEditGeneration && result.recentGeneration == now.recentGeneration)
    {
        const auto& s = result.stats;
        counts["static:all"] = s.totalFiles;
        counts["static:favorites"] = s.ratedFiles;
        counts["static:recent"] = s.playedSince;
        counts["static:unrated"] = s.unratedFiles;
        counts["tempo:0"] = s.tempo60to100;
        counts["tempo:1"] = s.tempo100to140;
        counts["tempo:2"] = s.tempoFrom140;
        staticState = { true, result.changeCounter, result.fileEditGeneration, result.recentGeneration };
        staticApplied = true;
    }
    if (result.keyGenreCounted && result.keyGenreOk && result.changeCounter == now.changeCounter)
    {
        keyCountsByRoot = result.keyCounts;
        genreCounts = result.genreCounts;
        applyKeyMode (keyMode);
        // Must come before applyGenreCounts(), which does nothing while this group is not valid.
        keyGenreState = { true, result.changeCounter };
        applyGenreCounts (enabledGenres);
    }
    return staticApplied;
}

bool CollectionCountCache::applyFlexibleCount (const juce::String& id, juce::int32 count, juce::int32 changeCounter,
                                               const juce::String& signature, const CollectionCountNeeds& now)
{
    if (changeCounter != now.changeCounter || signature != now.collectionsSignature)
        return false;
    // flexibleState is left alone, so single counts can be read as they arrive while the group
    // still counts as due. Only applyFlexibleCounts() completes it.
    counts["flexible:" + id] = count;
    return true;
}

bool CollectionCountCache::applyFlexibleCounts (const FlexibleCollectionCounts& result, const CollectionCountNeeds& now)
{
    if (result.changeCounter != now.changeCounter || result.collectionsSignature != now.collectionsSignature)
        return false;
    for (auto& id : result.ids)
    {
        const auto found = result.countsById.find (id);
        // An id that was counted but has no entry in the result gets 0, which replaces any earlier
        // number.
        counts["flexible:" + id] = found != result.countsById.end() ? found->second : 0;
    }
    flexibleState = { true, result.changeCounter, result.collectionsSignature };
    return true;
}

void CollectionCountCache::applyKeyMode (int keyMode)
{
    // Works from the stored table, so a change of mode needs no new count. A root with 3 major and
    // 5 minor files gives 3 in mode 1 and 5 in mode 2; any other mode gives the total.
    for (auto& [root, c] : keyCountsByRoot)
        counts["key:" + root] = keyMode == 1 ? c.major : keyMode == 2 ? c.minor : c.total;
}

void CollectionCountCache::applyGenreCounts (const juce::StringArray& enabledGenres)
{
    if (! keyGenreState.valid)
        return;
    // Removes genres that are no longer enabled. The new keys are lower-cased, so find() needs the
    // name in lower case too.
    dropByPrefix ("genre:");
    for (auto& genre : enabledGenres)
        counts["genre:" + genre.toLowerCase()] = CorvaneDatabase::findGenreCount (genreCounts, genre);
}

std::optional<int> CollectionCountCache::find (const juce::String& key) const
{
    if (const auto found = counts.find (key); found != counts.end())
        return found->second;
    // No value means not counted, which differs from a count of 0.
    return std::nullopt;
}

bool CollectionCountCache::isValid (Group group) const noexcept
{
    switch (group)
    {
        case Group::staticGroup: return staticState.valid;
        case Group::keyGenre:    return keyGenreState.valid;
        case Group::flexible:    return flexibleState.valid;
    }
    return false;
}

// True when a running count will also answer the wanted one. Only wanted groups are compared, so a
// differing recentGeneration does not matter when just key and genre counts are wanted, and extra
// running groups do no harm.
bool CollectionCountCache::isCoveredBy (const CollectionCountNeeds& running, const CollectionCountNeeds& wanted)
{
    if (running.changeCounter != wanted.changeCounter)
        return false;
    if (wanted.staticGroup
        && (! running.staticGroup || running.fileEditGeneration != wanted.fileEditGeneration
            || running.recentGeneration != wanted.recentGeneration))
        return false;
    if (wanted.keyGenreGroup && ! running.keyGenreGroup)
        return false;
    if (wanted.flexibleGroup && (! running.flexibleGroup || running.collectionsSignature != wanted.collectionsSignature))
        return false;
    return true;
}
