// Library statistics: key roots of the non-drum files, genre counts, and the
// totals next to the built-in collections.
//
// The key counts group by stored key text (a few hundred distinct texts at
// most) and match the twelve roots in memory, so the same key rules apply as
// everywhere else. Drum files are counted per key text by three disjoint
// grouped queries and subtracted.

#include "library/database/CorvaneDatabase.h"

#include "library/database/rules/KeyTextMatching.h"
#include "library/database/rules/StoredLists.h"
#include "platform/LocaleIndependentText.h"

#include <algorithm>

using Text = corvane::platform::LocaleIndependentText;

namespace
{
const char* const drumKeyQueries[] = {
    "SELECT m.key, COUNT(*) FROM midi_files m INDEXED BY idx_midi_files_drums_key "
    "WHERE m.key IS NOT NULL AND m.key != '' AND m.midi_classification = 'drums' GROUP BY m.key",

    "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != '' "
    "AND COALESCE(m.midi_classification,'') <> 'drums' "
    "AND m.watched_folder_id IN (SELECT id FROM watched_folders WHERE COALESCE(is_drum,0) = 1) GROUP BY m.key",

    // The range is the prefix test "path starts with subfolder + '/'" ('0'
    // is the character after '/').
    "SELECT m.key, COUNT(*) FROM midi_files m WHERE m.key IS NOT NULL AND m.key != '' "
    "AND COALESCE(m.midi_classification,'') <> 'drums' "
    "AND COALESCE(m.watched_folder_id,-1) NOT IN (SELECT id FROM watched_folders WHERE COALESCE(is_drum,0) = 1) "
    "AND m.id IN (SELECT m2.id FROM drum_subfolder_paths d JOIN midi_files m2 "
    "ON m2.file_path >= d.subfolder_path || '/' AND m2.file_path < d.subfolder_path || '0') GROUP BY m.key",
};

std::map<juce::String, KeyCounts> emptyKeyCounts()
{
    std::map<juce::String, KeyCounts> counts;
    for (auto& root : libraryNoteNames())
        counts[root] = {};
    return counts;
}
} // namespace

std::map<juce::String, KeyCounts> CorvaneDatabase::getKeyCountsExcludingDrums (bool* ok)
{
    if (ok != nullptr)
        *ok = true;
    auto result = emptyKeyCounts();
    auto fail = [&]
    {
        if (ok != nullptr)
            *ok = false;
        return emptyKeyCounts();
    };

    if (connection == nullptr)
        return result;

    ScopedStatement main (connection, "SELECT m.key, COUNT(*) FROM midi_files m "
                                      "WHERE m.key IS NOT NULL AND m.key != '' GROUP BY m.key");
    if (! main)
        return fail();

    std::map<juce::String, juce::int64> excluded;
    for (auto* sql : drumKeyQueries)
    {
        ScopedStatement s (connection, sql);
        int rc = s ? SQLITE_ROW : SQLITE_ERROR;
        while (s && (rc = s.step()) == SQLITE_ROW)
            excluded[s.columnText (0)] += s.columnInt64 (1);
        if (rc != SQLITE_DONE)
        {
            juce::Logger::writeToLog ("KeyDrums: excluded-count query failed: " + getLastErrorMessage());
            return fail();
        }
    }

    int rc;
    while ((rc = main.step()) == SQLITE_ROW)
    {
        const auto key = main.columnText (0);
        auto n = main.columnInt64 (1);
        if (auto found = excluded.find (key); found != excluded.end())
            n -= found->second;

        const auto parts = splitKeyAtParenthesis (key);
        const bool minor = shortKeyName (parts.main).contains ("m");
        const bool hasAlternative = parts.alternative.isNotEmpty();

        for (auto& root : libraryNoteNames())
        {
            auto& counts = result[root];
            if (keyRootMatches (key, root))
                counts.total += (juce::int32) n;
            const bool byAlternative = hasAlternative && keyRootMatches (parts.alternative, root);
            if ((! minor && keyRootMatches (parts.main, root)) || byAlternative)
                counts.major += (juce::int32) n;
            if ((minor && keyRootMatches (parts.main, root)) || byAlternative)
                counts.minor += (juce::int32) n;
        }
    }
    if (rc != SQLITE_DONE)
        return fail();
    return result;
}

std::vector<std::pair<juce::String, juce::int32>> CorvaneDatabase::getGenreCounts()
{
    std::vector<std::pair<juce::String, juce::int32>> result;
    ScopedStatement s (connection, "SELECT genre, COUNT(*) FROM midi_files WHERE genre IS NOT NULL AND genre != '' GROUP BY genre");
    if (! s)
        return result;

    std::map<juce::String, size_t> indexByLowerName;
    while (s.step() == SQLITE_ROW)
    {
        const auto count = s.columnInt (1);
        for (auto& genre : splitSemicolonList (s.columnText (0)))
        {
            const auto lower = Text::toLowerCase (genre);
            if (auto found = indexByLowerName.find (lower); found != indexByLowerName.end())
            {
                result[found->second].second += count;
                continue;
            }
            indexByLowerName[lower] = result.size();
            result.emplace_back (genre, count);
        }
    }

    std::stable_sort (result.begin(), result.end(), [] (const auto& a, const auto& b) {
        return Text::toLowerCase (a.first).compare (Text::toLowerCase (b.first)) < 0;
    });
    return result;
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
