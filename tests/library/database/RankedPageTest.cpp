// A page in full-text rank order reads and sorts only the rows that can reach
// it, and still holds exactly the rows, in exactly the order, that ranking
// every match gives: ties of rank (which are common: the rank depends on a
// row's token counts) broken by name and id, at any offset.

#include "LibraryRows.h"

#include "library/database/BrowseQueryPlan.h"
#include "library/database/rules/BrowseColumnFilters.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace
{
/** 3,000 files whose names, descriptions and instruments repeat a few words
    in both letter cases, so that many rows share a rank and many share a
    name. */
struct RankedLibrary : OpenLibrary
{
    RankedLibrary()
    {
        db.addWatchedFolder ("/lib", "lib");
        execOn (db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                    "INSERT INTO midi_files (file_name, file_path, watched_folder_id, date_added, description, "
                    "instruments_data, tempo, rating, key, duration) "
                    "SELECT (CASE i % 5 WHEN 0 THEN 'Deep' WHEN 1 THEN 'bass' WHEN 2 THEN 'piano' WHEN 3 THEN 'Kick' ELSE 'pad' END)"
                    " || ' ' || (CASE (i / 5) % 4 WHEN 0 THEN 'bass' WHEN 1 THEN 'loop' WHEN 2 THEN 'PIANO' ELSE 'deep' END)"
                    " || ' ' || (i % 37), printf('/lib/f%05d.mid', i), 1, 0,"
                    " substr('warm deep bass loop piano keys', 1, (i * 7) % 31),"
                    " CASE WHEN i % 3 = 0 THEN 'Piano;Bass' ELSE '' END,"
                    " CASE WHEN i % 11 = 0 THEN NULL ELSE 60 + (i * 13) % 120 END,"
                    " i % 6, CASE i % 4 WHEN 0 THEN 'A min' WHEN 1 THEN 'C maj' WHEN 2 THEN '' ELSE NULL END,"
                    " (i % 9) * 2.0 FROM n");
    }

    /** EXPLAIN QUERY PLAN of the page statement of a query, one line per
        step of the plan. */
    juce::StringArray planOfPage (const BrowseQuery& q)
    {
        const auto plan = BrowseQueryPlan::build (q, "m.id", true, 0, {}, std::nullopt, std::nullopt, std::nullopt,
                                                  false, true, {});
        juce::StringArray lines;
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            const auto sql = "EXPLAIN QUERY PLAN " + plan.sql;
            if (sqlite3_prepare_v2 (c, sql.toRawUTF8(), -1, &s, nullptr) != SQLITE_OK)
            {
                ADD_FAILURE() << sqlite3_errmsg (c) << "\n  in: " << sql;
                return;
            }
            while (sqlite3_step (s) == SQLITE_ROW)
                lines.add (juce::String::fromUTF8 ((const char*) sqlite3_column_text (s, 3)));
            sqlite3_finalize (s);
        });
        return lines;
    }
};

} // namespace

TEST (RankedPage, PagesEqualTheSlicesOfTheFullyRankedOrder)
{
    RankedLibrary lib;
    BrowseColumnFilters ratedTwoOrMore;
    ratedTwoOrMore.rating.values = { 2, 3, 4, 5 };

    struct Case
    {
        const char* text;
        int sortColumn;
        bool ascending;
        const BrowseColumnFilters* filters;
    };
    const Case cases[] = {
        { "piano", 0, true, nullptr },
        { "piano", 0, false, nullptr },              // rank order ignores the direction
        { "deep bass", 0, true, nullptr },
        { "bass OR kick", 0, true, nullptr },
        { "\"deep bass\"", 0, true, nullptr },
        { "piano", 0, true, &ratedTwoOrMore },
        { "piano", 2, false, nullptr },              // a column order: not ranked
        { "deep", 1, true, &ratedTwoOrMore },
    };
    for (auto& c : cases)
    {
        BrowseQuery q;
        q.text = c.text;
        q.sortColumn = c.sortColumn;
        q.sortAscending = c.ascending;
        q.columnFilters = c.filters;
        const auto all = lib.db.browseMidiFileIds (q);
        const int matches = (int) all.size();
        ASSERT_GT (matches, 100) << c.text;

        for (int limit : { 1, 50, 1000 })
            for (int offset : { 0, 1, 49, 50, matches - 50, matches - 1, matches + 5 })
            {
                q.limit = limit;
                q.offset = offset;
                const auto from = (size_t) juce::jlimit (0, matches, offset);
                const auto to = std::min (all.size(), from + (size_t) limit);
                EXPECT_EQ (idsOf (lib.db.browseMidiFiles (q)), std::vector<juce::int64> (all.begin() + (long) from, all.begin() + (long) to))
                    << c.text << ", column " << c.sortColumn << ", limit " << limit << ", offset " << offset;
            }
    }

    // The library does hold the ties the bound must keep together.
    int distinctRanks = 0;
    lib.db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2 (c, "SELECT COUNT(DISTINCT rank) FROM midi_files_fts WHERE midi_files_fts MATCH '\"piano\"*'", -1, &s, nullptr);
        if (sqlite3_step (s) == SQLITE_ROW)
            distinctRanks = sqlite3_column_int (s, 0);
        sqlite3_finalize (s);
    });
    EXPECT_GT (distinctRanks, 1);
    EXPECT_LT (distinctRanks, 100);
}

// The matches are collected with their rank once; the page's rows are read
// only after the bound (the rank of the page's last row) is known, and only
// for the rows it lets through. Sorting every match with its whole row has
// no such bound.
TEST (RankedPage, TheRowsOfAPageAreReadOnlyBelowItsBound)
{
    RankedLibrary lib;
    BrowseQuery q;
    q.text = "piano";
    q.limit = 50;
    const auto plan = lib.planOfPage (q);
    const auto text = plan.joinIntoString ("\n");
    EXPECT_TRUE (plan.contains ("MATERIALIZE ranked")) << text;
    EXPECT_TRUE (plan.contains ("SCAN ranked")) << text;
    EXPECT_TRUE (text.contains ("SCALAR SUBQUERY")) << text;

    // Without search text there is no rank to bound by.
    q.text = {};
    EXPECT_FALSE (lib.planOfPage (q).joinIntoString ("\n").contains ("ranked"));
}
