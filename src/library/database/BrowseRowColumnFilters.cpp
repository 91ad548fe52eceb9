#include "library/database/BrowseRowColumnFilters.h"

#include "analysis/roles/SongTypeList.h"
#include "library/database/rules/KeyTextMatching.h"

namespace
{
/** Tempo and track counts share their four kinds: 0 range, 1 exact, 2 at
    least, 3 at most. A value of 0 or less is unknown and never passes. */
template <typename State>
bool passesCountFilter (int value, const State& filter)
{
    if (value <= 0)
        return false;
    switch (filter.type)
    {
        case 0: return (filter.min <= 0 || value >= filter.min) && (filter.max <= 0 || value <= filter.max);
        case 1: return value == filter.exact;
        case 2: return value >= filter.min;
        case 3: return value <= filter.max;
        default: return true;
    }
}

bool passesDurationFilter (double bars, const DurationFilterState& filter)
{
    if (! (bars > 0.0))
        return false;
    const bool atLeast = (filter.type == 0 && filter.minBars > 0.0) || filter.type == 1;
    const bool atMost = (filter.type == 0 && filter.maxBars > 0.0) || filter.type == 2;
    return (! atLeast || bars >= filter.minBars) && (! atMost || bars <= filter.maxBars);
}

bool passesTypeFilter (const CorvaneDatabase::BrowseRow& row, const TypeFilterState& filter)
{
    if (row.classification.isEmpty())
        return filter.values.count ("") > 0;
    const auto shown = addSongTagIfSong (row.classification, row.trackCount, row.isDrum, row.duration, row.tempo);
    for (const auto& type : filter.values)
        if (type.isNotEmpty() && typeListContains (shown, type))
            return true;
    return false;
}

bool passesGenreFilter (const juce::String& genres, const GenreFilterState& filter)
{
    const auto haystack = ";" + genres.toLowerCase() + ";";
    for (const auto& genre : filter.values)
        if (haystack.contains (";" + genre.toLowerCase() + ";"))
            return true;
    return false;
}
} // namespace

bool passesColumnFilters (const CorvaneDatabase::BrowseRow& row, const BrowseColumnFilters& filters)
{
    if (filters.key.isActive() && ! keyTextMatchesColumnFilter (row.key, filters.key))
        return false;
    if (filters.tempo.isActive() && ! passesCountFilter (row.tempo, filters.tempo))
        return false;
    if (filters.tracks.isActive() && ! passesCountFilter (row.trackCount, filters.tracks))
        return false;
    if (filters.duration.isActive() && ! passesDurationFilter (row.duration, filters.duration))
        return false;
    if (filters.genre.isActive() && ! passesGenreFilter (row.genre, filters.genre))
        return false;
    if (filters.type.isActive() && ! passesTypeFilter (row, filters.type))
        return false;
    if (filters.rating.isActive() && filters.rating.values.count (juce::jmax (0, row.rating)) == 0)
        return false;
    if (filters.timeSignature.isActive() && filters.timeSignature.values.count (row.timeSignature) == 0)
        return false;
    return true;
}
