/*
 * Decides in memory whether a browse row survives the column filters, by joining one predicate per
 * column with a logical and. Tempo and track counts run through one shared template, so a change
 * to its cases alters both columns. The type test takes the whole row, because its song check
 * weighs several fields together. Nothing is stored between calls.
 */
#include "library/database/BrowseRowColumnFilters.h"

#include "analysis/roles/SongTypeList.h"
#include "library/database/rules/KeyTextMatching.h"
#include "library/database/rules/StoredLists.h"

namespace
{
/** Tempo and track counts share their four kinds. */
template <typename State>
bool countMatchesColumnFilter (int value, const State& filter)
{
    if (! filter.isActive())
        return true;
    // Without this, an unknown tempo of 0 would pass "at most 100" in case 3.
    if (value <= 0)
        return false;
    switch (filter.type)
    {
        // With min 90 and max 0, 120 passes and 80 fails; the open maximum is skipped.
        case 0: return (filter.min <= 0 || value >= filter.min) && (filter.max <= 0 || value <= filter.max);
        case 1: return value == filter.exact;
        case 2: return value >= filter.min;
        case 3: return value <= filter.max;
        default: return true;
    }
}
} // namespace

bool tempoMatchesColumnFilter (int bpm, const TempoFilterState& filter)
{
    return countMatchesColumnFilter (bpm, filter);
}

bool trackCountMatchesColumnFilter (int tracks, const TracksFilterState& filter)
{
    return countMatchesColumnFilter (tracks, filter);
}

bool durationMatchesColumnFilter (double bars, const DurationFilterState& filter)
{
    if (! filter.isActive())
        return true;
    // Written as a negated comparison so that NaN is rejected too.
    if (! (bars > 0.0))
        return false;
    const bool atLeast = (filter.type == 0 && filter.minBars > 0.0) || filter.type == 1;
    const bool atMost = (filter.type == 0 && filter.maxBars > 0.0) || filter.type == 2;
    return (! atLeast || bars >= filter.minBars) && (! atMost || bars <= filter.maxBars);
}

bool genreListMatchesColumnFilter (const juce::String& genres, const GenreFilterState& filter)
{
    if (! filter.isActive())
        return true;
    // ASCII folding only, as the browse statement's lower() folds: a locale's
    // wider folding would keep rows the statement drops.
    const auto haystack = ";" + foldAsciiCase (genres) + ";";
    // The separators around both texts force whole-entry matches: "rock" is not found in ";punk
    // rock;jazz;". An empty entry is skipped because it would search for ";;", which is just what
    // a row without genres yields.
    for (const auto& genre : filter.values)
        if (genre.isNotEmpty() && haystack.contains (";" + foldAsciiCase (genre) + ";"))
            return true;
    return false;
}

bool typeMatchesColumnFilter (const CorvaneDatabase::BrowseRow& row, const TypeFilterState& filter)
{
    if (! filter.isActive())
        return true;
    // Returning here keeps an unclassified row away from the song check below, even with "song" in
    // the set.
    if (row.classification.isEmpty())
        return filter.values.count ("") > 0;

    juce::StringArray types;
    types.addTokens (row.classification, ";", "");
    types.trim();
    for (const auto& type : types)
        if (type.isNotEmpty() && filter.values.count (type) > 0)
            return true;

    // Reached only when no stored type matched.
    return filter.values.count ("song") > 0
           && looksLikeSong (row.classification, row.trackCount, row.isDrum, row.duration, row.tempo);
}

bool ratingMatchesColumnFilter (int rating, const RatingFilterState& filter)
{
    // A stored -1 is looked up as 0.
    return ! filter.isActive() || filter.values.count (juce::jmax (0, rating)) > 0;
}

bool timeSignatureMatchesColumnFilter (const juce::String& timeSignature, const TimeSignatureFilterState& filter)
{
    return ! filter.isActive() || filter.values.count (timeSignature) > 0;
}

bool matchesColumnFilters (const CorvaneDatabase::BrowseRow& row, const BrowseColumnFilters& filters)
{
    // The key test is guarded here; the other tests check isActive themselves.
    return (! filters.key.isActive() || keyTextMatchesColumnFilter (row.key, filters.key))
           && tempoMatchesColumnFilter (row.tempo, filters.tempo)
           && trackCountMatchesColumnFilter (row.trackCount, filters.tracks)
           && durationMatchesColumnFilter (row.duration, filters.duration)
           && genreListMatchesColumnFilter (row.genre, filters.genre)
           && typeMatchesColumnFilter (row, filters.type)
           && ratingMatchesColumnFilter (row.rating, filters.rating)
           && timeSignatureMatchesColumnFilter (row.timeSignature, filters.timeSignature);
}
