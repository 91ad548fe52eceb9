// Library statistics: key roots of the non-drum files, genre counts, and the
// totals next to the built-in collections.
//
// The key counts are countKeysByRoot's (KeyCountsByRoot.cpp): grouped by
// stored key text and matched to the twelve roots in memory; drum files are
// counted per key text by three disjoint grouped queries and subtracted.

#include "library/database/CorvaneDatabase.h"
#include "library/database/KeyCountsByRoot.h"

#include "library/database/rules/KeyTextMatching.h"
#include "library/database/rules/StoredLists.h"
#include "platform/LocaleIndependentText.h"

#include <algorithm>
#include <set>

using Text = corvane::platform::LocaleIndependentText;

std::map<juce::String, KeyCounts> CorvaneDatabase::getKeyCountsExcludingDrums (bool* ok)
{
    return countKeysByRoot (*this, DrumFileCounting::excluded, ok);
}

std::vector<std::pair<juce::String, juce::int32>> CorvaneDatabase::getGenreCounts()
{
    std::vector<std::pair<juce::String, juce::int32>> result;
    ScopedStatement s (connection, "SELECT genre, COUNT(*) FROM midi_files WHERE genre IS NOT NULL AND genre != '' GROUP BY genre");
    if (! s)
        return result;

    // Entries merge by the browse genre test's case rule, and a stored list
    // that names one genre in two spellings is one file of it, so a count is
    // what a click on that genre lists.
    std::map<juce::String, size_t> indexByFoldedName;
    while (s.step() == SQLITE_ROW)
    {
        const auto count = s.columnInt (1);
        std::set<size_t> countedForThisList;
        for (auto& genre : splitSemicolonList (s.columnText (0)))
        {
            const auto folded = foldAsciiCase (genre);
            auto found = indexByFoldedName.find (folded);
            if (found == indexByFoldedName.end())
            {
                found = indexByFoldedName.emplace (folded, result.size()).first;
                result.emplace_back (genre, 0);
            }
            if (countedForThisList.insert (found->second).second)
                result[found->second].second += count;
        }
    }

    std::stable_sort (result.begin(), result.end(), [] (const auto& a, const auto& b) {
        return Text::toLowerCase (a.first).compare (Text::toLowerCase (b.first)) < 0;
    });
    return result;
}

juce::int32 CorvaneDatabase::findGenreCount (const std::vector<std::pair<juce::String, juce::int32>>& counts,
                                             const juce::String& genre)
{
    const auto wanted = foldAsciiCase (genre);
    for (const auto& [name, count] : counts)
        if (foldAsciiCase (name) == wanted)
            return count;
    return 0;
}

LibraryStats CorvaneDatabase::getLibraryStats (juce::int64 playedSince)
{
    LibraryStats stats;
    if (connection == nullptr)
        return stats;

    auto count = [this] (const char* sql, juce::int64 parameter = 0, bool bindParameter = false)
    {
        ScopedStatement s (connection, sql);
        if (! s)
            return 0;
        if (bindParameter)
            s.bind (1, parameter);
        return s.step() == SQLITE_ROW ? s.columnInt (0) : 0;
    };

    stats.totalFiles = count ("SELECT COUNT(*) FROM midi_files");
    stats.ratedFiles = count ("SELECT COUNT(*) FROM midi_files WHERE rating > 0");
    stats.unratedFiles = stats.totalFiles - stats.ratedFiles;
    stats.playedSince = count ("SELECT COUNT(*) FROM midi_files WHERE last_played > 0 AND last_played >= ?1", playedSince, true);
    stats.tempo60to100 = count ("SELECT COUNT(*) FROM midi_files WHERE tempo BETWEEN 60 AND 100");
    stats.tempo100to140 = count ("SELECT COUNT(*) FROM midi_files WHERE tempo BETWEEN 100 AND 140");
    stats.tempoFrom140 = count ("SELECT COUNT(*) FROM midi_files WHERE tempo >= 140");
    return stats;
}
