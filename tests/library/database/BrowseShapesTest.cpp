// Every shape of query the file list runs, on a generated library of 100,000
// files: the library's own statements (the first page, a page further down,
// the whole id list, the count) hold exactly the rows, in exactly the order,
// of the shape's plain statement; and their plans walk no index they cannot
// use, before and after the library is analysed.

#include "LibraryRows.h"

#include "support/BrowseShapes.h"
#include "support/GeneratedLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace corvane::test;

namespace
{
constexpr int libraryFiles = 100000;

/** The generated library, made once for the suite. */
CorvaneDatabase& library()
{
    static CorvaneDatabase* db = [] {
        auto* d = new CorvaneDatabase();
        EXPECT_TRUE (d->open (freshLibraryPath()));
        fillGeneratedLibrary (*d, libraryFiles, 20261216);
        return d;
    }();
    return *db;
}

std::vector<juce::int64> plainIds (CorvaneDatabase& db, const std::string& sql)
{
    std::vector<juce::int64> ids;
    db.withConnection ([&] (sqlite3* c) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2 (c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        {
            ADD_FAILURE() << sqlite3_errmsg (c) << "\n  in: " << sql;
            return;
        }
        while (sqlite3_step (s) == SQLITE_ROW)
            ids.push_back (sqlite3_column_int64 (s, 0));
        sqlite3_finalize (s);
    });
    return ids;
}

/** The statements an operation ran on the connection, by their text. */
std::vector<std::string> statementsOf (CorvaneDatabase& db, const std::function<void()>& operation)
{
    static std::vector<std::string>* seen = nullptr;
    std::vector<std::string> texts;
    seen = &texts;
    db.withConnection ([] (sqlite3* c) {
        sqlite3_trace_v2 (c, SQLITE_TRACE_STMT, [] (unsigned, void*, void* statement, void*) {
            seen->push_back (sqlite3_sql ((sqlite3_stmt*) statement));
            return 0;
        }, nullptr);
    });
    operation();
    db.withConnection ([] (sqlite3* c) { sqlite3_trace_v2 (c, 0, nullptr, nullptr); });
    seen = nullptr;
    return texts;
}

/** EXPLAIN QUERY PLAN of the last statement that reads midi_files m. */
std::vector<std::string> planOfLast (CorvaneDatabase& db, const std::vector<std::string>& statements)
{
    std::vector<std::string> lines;
    for (auto it = statements.rbegin(); it != statements.rend(); ++it)
    {
        if (it->find ("midi_files m") == std::string::npos)
            continue;
        db.withConnection ([&] (sqlite3* c) {
            sqlite3_stmt* s = nullptr;
            const auto sql = "EXPLAIN QUERY PLAN " + *it;
            if (sqlite3_prepare_v2 (c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            {
                ADD_FAILURE() << sqlite3_errmsg (c) << "\n  in: " << sql;
                return;
            }
            while (sqlite3_step (s) == SQLITE_ROW)
                lines.emplace_back ((const char*) sqlite3_column_text (s, 3));
            sqlite3_finalize (s);
        });
        break;
    }
    return lines;
}

std::string joined (const std::vector<std::string>& lines)
{
    std::string text;
    for (auto& l : lines)
        text += "\n  " + l;
    return text;
}

/** The indexes a plan walks whole or in part for their order, reading the
    table row of each entry ("SCAN m USING INDEX x", not a covering one). */
std::vector<std::string> walkedIndexes (const std::vector<std::string>& plan)
{
    std::vector<std::string> walked;
    const std::string prefix = "SCAN m USING INDEX ";
    for (auto& line : plan)
        if (line.rfind (prefix, 0) == 0)
            walked.push_back (line.substr (prefix.size()));
    return walked;
}
} // namespace

TEST (BrowseShapes, TheLibrarysStatementsHoldThePlainStatementsRowsInTheirOrder)
{
    auto& db = library();
    for (const auto& shape : browseShapes())
    {
        BrowseShapeQuery shaped;
        shape.set (shaped);
        auto q = shaped.aimed();
        const auto all = plainIds (db, plainStatement (shape, shaped, db, "m.id", false, ""));
        ASSERT_GT (all.size(), 600u) << shape.name;

        EXPECT_EQ (db.browseMidiFileIds (q), all) << shape.name;
        EXPECT_EQ (db.countBrowseMidiFiles (q), (juce::int64) all.size()) << shape.name;
        // Pages with and without the hint of a density probe, which lets a
        // page in name order walk the name index.
        for (bool dense : { false, true })
            for (int offset : { 0, 700, (int) all.size() - 300 })
            {
                q.denseScopeHint = dense;
                q.limit = 501;
                q.offset = offset;
                const auto to = std::min (all.size(), (size_t) offset + 501);
                EXPECT_EQ (idsOf (db.browseMidiFiles (q)), std::vector<juce::int64> (all.begin() + offset, all.begin() + (long) to))
                    << shape.name << ", offset " << offset << (dense ? ", dense" : "");
            }
    }
}

TEST (BrowseShapes, NoStatementWalksAnIndexOnlyToTestEveryRow)
{
    auto& db = library();
    for (bool analysed : { false, true })
    {
        if (analysed)
            execOn (db, "ANALYZE");
        for (const auto& shape : browseShapes())
        {
            BrowseShapeQuery shaped;
            shape.set (shaped);
            auto q = shaped.aimed();
            const auto context = std::string (shape.name) + (analysed ? ", analysed" : "");

            // The whole list and the count read every match: an index walked
            // for its order alone would read the whole library in it.
            const auto ids = planOfLast (db, statementsOf (db, [&] { db.browseMidiFileIds (q); }));
            ASSERT_FALSE (ids.empty()) << context;
            EXPECT_TRUE (walkedIndexes (ids).empty()) << context << ", id list:" << joined (ids);
            const auto count = planOfLast (db, statementsOf (db, [&] { db.countBrowseMidiFiles (q); }));
            EXPECT_TRUE (walkedIndexes (count).empty()) << context << ", count:" << joined (count);

            // The first page may walk the index of its own order, which
            // stops at the page's end, and no other; also when a density
            // probe found the matches dense. Matches as many as these are
            // dense: whether the caller's hint says so or not, the page
            // walks the index of its order rather than sort them all.
            const bool denseMatches = db.countBrowseMidiFiles (q) >= walkPaysFromMatches (501, db.getLargestFileId());
            for (bool dense : { false, true })
            {
                q.denseScopeHint = dense;
                q.limit = 501;
                q.offset = 0;
                const auto page = planOfLast (db, statementsOf (db, [&] { db.browseMidiFiles (q); }));
                const auto where = context + (dense ? ", dense" : "");
                for (auto& index : walkedIndexes (page))
                {
                    const bool ownOrder = q.sortColumn == 2 ? index.rfind ("idx_midi_files_tempo", 0) == 0
                                        : q.sortColumn == 0 ? index.rfind ("idx_midi_files_file_name", 0) == 0
                                                                  || index.rfind ("idx_midi_files_fav_name", 0) == 0
                                                                  || index.rfind ("idx_midi_files_recent_name", 0) == 0
                                                            : false;
                    EXPECT_TRUE (ownOrder) << where << ", first page walks " << index << ":" << joined (page);
                }

                // Dense matches in tempo order: the page reads the files with
                // a tempo through the tempo index, although those without one
                // sort last. (A search reads its own index and a collection
                // its full-text matches.)
                const bool walkable = ! shape.search && ! shaped.hasCollection;
                if (q.sortColumn == 2 && (dense || denseMatches) && walkable)
                {
                    EXPECT_NE (joined (page).find ("USING INDEX idx_midi_files_tempo"), std::string::npos)
                        << where << ":" << joined (page);
                }

                // Dense matches in name order, either way: the page walks the
                // name index and stops at its end, where sorting every match
                // would read them all first.
                if (q.sortColumn == 0 && (dense || denseMatches) && ! shape.search
                    && (! shaped.hasCollection || dense))
                {
                    EXPECT_NE (joined (page).find ("SCAN m USING INDEX idx_midi_files_file_name"), std::string::npos)
                        << where << ":" << joined (page);
                }
            }
        }
    }
}

TEST (BrowseShapes, AHintThatTheMatchesAreDenseSpeaksOnlyForTheFirstPages)
{
    // The file list finds the hint with a count for its first page and keeps
    // it for the pages it reads later. Far down, a walk of the order's index
    // would read the rows of every page above it, one random read each: the
    // page there counts the matches for its own end, as if no hint had been
    // given. (A smart collection keeps its caller's hint: its matches are
    // counted by its caller alone.)
    auto& db = library();
    int deepShapes = 0, hintedNearTheTop = 0;
    for (const auto& shape : browseShapes())
    {
        BrowseShapeQuery shaped;
        shape.set (shaped);
        auto q = shaped.aimed();
        const auto matches = db.countBrowseMidiFiles (q);
        if (matches < 6000 || shaped.hasCollection)
            continue;
        q.limit = 501;
        auto planOf = [&] (int offset, bool hint) {
            q.offset = offset;
            q.denseScopeHint = hint;
            return joined (planOfLast (db, statementsOf (db, [&] { db.browseMidiFiles (q); })));
        };
        // Near the top the hint is taken as it is, and changes some plans.
        hintedNearTheTop += planOf (0, true) != planOf (0, false) ? 1 : 0;
        ++deepShapes;
        const int deep = (int) matches - 300;
        EXPECT_EQ (planOf (deep, true), planOf (deep, false)) << shape.name;
    }
    EXPECT_GT (deepShapes, 10);
    EXPECT_GT (hintedNearTheTop, 0);
}

TEST (BrowseShapes, AFirstPageCountsItsMatchesOnlyWhenTheirDensityDecidesItsPlan)
{
    auto& db = library();
    const auto denseFrom = walkPaysFromMatches (501, db.getLargestFileId());
    auto probes = [] (const std::vector<std::string>& statements) {
        return std::count_if (statements.begin(), statements.end(),
                              [] (const std::string& s) { return s.rfind ("SELECT COUNT(*) FROM (SELECT 1", 0) == 0; });
    };
    struct Order
    {
        int column;
        bool ascending;
        const char* index;
    };
    for (const Order order : { Order { 0, true, "idx_midi_files_file_name" }, Order { 0, false, "idx_midi_files_file_name" },
                               Order { 2, false, "idx_midi_files_tempo" } })
    {
        // One folder of twenty: fewer matches than a walk pays for. They are
        // counted, and read through the folder's index and sorted.
        BrowseQuery q;
        q.folderIds = { 3 };
        q.sortColumn = order.column;
        q.sortAscending = order.ascending;
        q.limit = 501;
        ASSERT_LT (db.countBrowseMidiFiles (q), denseFrom);
        auto statements = statementsOf (db, [&] { db.browseMidiFiles (q); });
        auto page = joined (planOfLast (db, statements));
        const auto context = std::to_string (order.column) + (order.ascending ? " ascending" : " descending");
        EXPECT_EQ (probes (statements), 1) << context;
        EXPECT_NE (page.find ("idx_midi_files_folder"), std::string::npos) << context << ":" << page;
        EXPECT_EQ (page.find (order.index), std::string::npos) << context << ":" << page;

        // The caller's hint that they are dense is taken as it is.
        q.denseScopeHint = true;
        statements = statementsOf (db, [&] { db.browseMidiFiles (q); });
        page = joined (planOfLast (db, statements));
        EXPECT_EQ (probes (statements), 0) << context;
        EXPECT_NE (page.find (order.index), std::string::npos) << context << ":" << page;

        // Nothing to decide: a page far down sorts the matches, and the whole
        // library in name order walks the name index; neither counts.
        q.denseScopeHint = false;
        q.offset = 4600;
        EXPECT_EQ (probes (statementsOf (db, [&] { db.browseMidiFiles (q); })), 0) << context;
        q.offset = 0;
        q.folderIds.clear();
        EXPECT_EQ (probes (statementsOf (db, [&] { db.browseMidiFiles (q); })), 0) << context;

        // A genre is read through its index, as the stored genre lists that
        // hold it, and so counted like a key: once, within the folder.
        q.folderIds = { 3 };
        q.genre = "House";
        EXPECT_EQ (probes (statementsOf (db, [&] { db.browseMidiFiles (q); })), 1) << context;
    }
}
