// A page of the browse list far from the top: the same rows in the same order
// as the slice of the whole ordered list, in every statement shape a page can
// take, and, in plain name order, found without reading the rows it skips.

#include "LibraryRows.h"

#include "library/database/rules/BrowseColumnFilters.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
/** 3,000 files in three folders and none, whose names repeat in both letter
    cases (ties broken by id) and whose tempos, keys and ratings repeat, with
    NULL and empty values among them. */
struct DeepLibrary : OpenLibrary
{
    static constexpr int files = 3000;

    DeepLibrary()
    {
        execOn (db, "INSERT INTO watched_folders (id, folder_path, display_name, date_added) VALUES "
                    "(1, '/lib/a', 'a', 0), (2, '/lib/b', 'b', 0), (3, '/lib/c', 'c', 0)");
        execOn (db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, description, "
                    "tempo, rating, key, duration, genre, midi_classification) "
                    "SELECT (CASE (i * 7) % 6 WHEN 0 THEN 'Deep' WHEN 1 THEN 'bass' WHEN 2 THEN 'Piano' WHEN 3 THEN 'kick' WHEN 4 THEN 'KICK' ELSE 'PAD' END)"
                    " || ' ' || ((i * 13) % 97),"
                    " printf('/lib/%s/f%05d.mid', CASE i % 4 WHEN 0 THEN 'a' WHEN 1 THEN 'b' WHEN 2 THEN 'c' ELSE 'd' END, i),"
                    " CASE i % 4 WHEN 3 THEN NULL ELSE 1 + i % 4 END, 0,"
                    " CASE i % 3 WHEN 0 THEN 'warm groove' WHEN 1 THEN 'dark loop' ELSE '' END,"
                    " CASE WHEN i % 11 = 0 THEN NULL WHEN i % 13 = 0 THEN 0 ELSE 60 + (i * 17) % 40 END,"
                    " i % 6, CASE i % 5 WHEN 0 THEN 'A min' WHEN 1 THEN 'C maj' WHEN 2 THEN '' WHEN 3 THEN 'c maj' ELSE NULL END,"
                    " (i % 9) * 2.0, CASE i % 3 WHEN 0 THEN 'House' ELSE 'Techno' END,"
                    " CASE i % 4 WHEN 0 THEN 'drums' WHEN 1 THEN 'bass' ELSE '' END FROM n");
    }

    /** Library pages the connection fetched while browsing one page: the
        work of finding it, whatever the cache already held. Pages of a
        memory map go uncounted, so the map is switched off. */
    int pagesFetchedFor (const BrowseQuery& q)
    {
        int hits = 0, misses = 0, high = 0;
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_exec (c, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
            sqlite3_db_status (c, SQLITE_DBSTATUS_CACHE_HIT, &hits, &high, 1);
            sqlite3_db_status (c, SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
        });
        EXPECT_EQ ((int) db.browseMidiFiles (q).size(), q.limit);
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_db_status (c, SQLITE_DBSTATUS_CACHE_HIT, &hits, &high, 0);
            sqlite3_db_status (c, SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
        });
        return hits + misses;
    }
};

} // namespace

TEST (DeepBrowsePage, EveryPageIsTheSliceOfTheWholeOrderedList)
{
    DeepLibrary lib;
    BrowseColumnFilters ratedHouse;
    ratedHouse.rating.values = { 0, 2, 3 };
    ratedHouse.genre.values = { "House" };
    BrowseColumnFilters songs;
    songs.type.values = { "song", "drums" };

    struct Case
    {
        const char* name;
        std::function<void (BrowseQuery&)> set;
        const BrowseColumnFilters* filters = nullptr;
    };
    const Case cases[] = {
        { "every file by name", [] (BrowseQuery&) {} },
        { "every file by name, descending", [] (BrowseQuery& q) { q.sortAscending = false; } },
        { "every file by tempo", [] (BrowseQuery& q) { q.sortColumn = 2; } },
        { "every file by key, descending", [] (BrowseQuery& q) { q.sortColumn = 1; q.sortAscending = false; } },
        { "every file by rating, descending", [] (BrowseQuery& q) { q.sortColumn = 4; q.sortAscending = false; } },
        { "a dense folder by name", [] (BrowseQuery& q) { q.folderIds = { 2 }; q.denseScopeHint = true; } },
        { "a folder by duration", [] (BrowseQuery& q) { q.folderIds = { 1 }; q.sortColumn = 3; } },
        { "two path prefixes", [] (BrowseQuery& q) { q.pathPrefixes = { "/lib/a", "/lib/d" }; } },
        { "a key root by name", [] (BrowseQuery& q) { q.keyRoot = "C"; } },
        { "a search word by name (rank)", [] (BrowseQuery& q) { q.text = "groove"; } },
        { "a search word by tempo", [] (BrowseQuery& q) { q.text = "loop"; q.sortColumn = 2; q.sortAscending = false; } },
        { "a genre and a rating filter", [] (BrowseQuery& q) { q.genre = "House"; }, &ratedHouse },
        { "a song filter by tempo", [] (BrowseQuery& q) { q.sortColumn = 2; }, &songs },
        { "a search word with a song filter (rank)", [] (BrowseQuery& q) { q.text = "groove"; }, &songs },
    };
    for (auto& c : cases)
    {
        BrowseQuery q;
        c.set (q);
        q.columnFilters = c.filters;
        const auto all = lib.db.browseMidiFileIds (q);
        const int total = (int) all.size();
        ASSERT_GT (total, 200) << c.name;

        for (int limit : { 1, 100 })
            for (int offset : { 0, 1, total / 2, total - 150, total - 100, total - 1, total, total + 5 })
            {
                q.limit = limit;
                q.offset = offset;
                const auto from = (size_t) juce::jlimit (0, total, offset);
                const auto to = std::min (all.size(), from + (size_t) limit);
                EXPECT_EQ (idsOf (lib.db.browseMidiFiles (q)), std::vector<juce::int64> (all.begin() + (long) from, all.begin() + (long) to))
                    << c.name << ", limit " << limit << ", offset " << offset;
            }
    }
}

// The rows a page skips are counted in the name index alone: only the
// page's own rows are read from the table. Reading every skipped row makes
// the last page of 3,000 files fetch some twenty times the pages of the
// first.
TEST (DeepBrowsePage, APageFarDownInNameOrderReadsAboutWhatTheFirstPageReads)
{
    DeepLibrary lib;
    BrowseQuery q;
    q.limit = 100;
    const int first = lib.pagesFetchedFor (q);
    q.offset = DeepLibrary::files - q.limit;
    const int last = lib.pagesFetchedFor (q);
    EXPECT_GT (first, 0);
    EXPECT_LT (last, 2 * first) << "first page " << first << ", last page " << last;
}
