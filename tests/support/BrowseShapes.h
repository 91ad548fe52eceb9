#pragma once

// The shapes of query the file list runs (a genre, a type, a key, a tempo, a
// length, a time signature, a folder, a smart collection, a search, and
// combinations of them, each in the sort orders the table offers), each with
// the plain statement
// that says what the list must hold: its conditions written out as the
// browse rules define them, in the list's order, for SQLite to run as it
// sees fit. The tests hold the library's own statements to the plain ones
// (the same rows in the same order); the benchmarks measure the file list
// against them. The values fit the generated library (GeneratedLibrary.h).

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/FlexibleCollection.h"
#include "library/database/rules/SearchGrammar.h"

#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace corvane::test
{
/** What one shape sets: the query and the filters, and the collection the
    query points at when the shape has one. */
struct BrowseShapeQuery
{
    BrowseQuery query;
    BrowseColumnFilters filters;
    FlexibleCollection collection;
    bool hasCollection = false;

    /** The query with its pointers aimed at this object's members. */
    BrowseQuery aimed() const
    {
        auto q = query;
        q.columnFilters = filters.isAnyActive() ? &filters : nullptr;
        q.flexibleCollection = hasCollection ? &collection : nullptr;
        return q;
    }
};

struct BrowseShape
{
    std::string name;
    std::function<void (BrowseShapeQuery&)> set;
    /** The plain conditions, " WHERE ..." or empty, values written out; the
        database is there for the stored texts a key filter selects. */
    std::function<std::string (CorvaneDatabase&)> where;
    bool search = false;   // joins the full-text table; rank order in name sort
};

inline std::string sqlQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "''").toStdString() + "'";
}

inline std::string sqlList (const juce::StringArray& values)
{
    std::string list;
    for (auto& v : values)
        list += (list.empty() ? "" : ",") + sqlQuoted (v);
    return list.empty() ? "NULL" : list;
}

inline const char* plainGenreTest()
{
    return "instr(';' || lower(COALESCE(m.genre, '')) || ';', ';' || lower('House') || ';') > 0";
}

/** The order of a query as the browse rules define it. */
inline std::string plainOrder (const BrowseQuery& q, bool search)
{
    const std::string ties = ", m.file_name COLLATE NOCASE, m.id";
    const std::string direction = q.sortAscending ? "" : " DESC";
    if (search && q.sortColumn == 0)
        return "midi_files_fts.rank, m.file_name COLLATE NOCASE, m.id";
    switch (q.sortColumn)
    {
        case 1: return "(m.key IS NULL OR m.key=''), m.key COLLATE NOCASE" + direction + ties;
        case 2: return "(m.tempo IS NULL OR m.tempo=0), m.tempo" + direction + ties;
        case 3: return "(m.duration IS NULL OR m.duration=0), m.duration" + direction + ties;
        case 4: return "(m.rating IS NULL OR m.rating=0), m.rating" + direction + ties;
        default: return "m.file_name COLLATE NOCASE" + direction + ", m.id";
    }
}

/** The FROM of a shape's plain statement. */
inline std::string plainFrom (const BrowseShape& shape)
{
    return shape.search ? " FROM midi_files_fts CROSS JOIN midi_files m ON m.id = midi_files_fts.rowid"
                        : " FROM midi_files m";
}

/** The plain statement of a shape: the selected columns (under m and, with
    the folder join, wf), its conditions and order, and a tail (a LIMIT). */
inline std::string plainStatement (const BrowseShape& shape, const BrowseShapeQuery& q, CorvaneDatabase& db,
                                   const std::string& columns, bool joinFolder, const std::string& tail)
{
    return "SELECT " + columns + plainFrom (shape)
         + (joinFolder ? " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id" : "") + shape.where (db)
         + " ORDER BY " + plainOrder (q.query, shape.search) + tail;
}

inline std::vector<BrowseShape> browseShapes()
{
    using Q = BrowseShapeQuery;
    using Db = CorvaneDatabase;
    auto none = [] (Db&) { return std::string(); };
    auto fixed = [] (std::string where) { return [where] (Db&) { return where; }; };
    const std::string genre = plainGenreTest();
    const std::string tempo = "m.tempo >= 120 AND m.tempo <= 129";
    auto keyFilterWhere = [] (Db& db) {
        BrowseColumnFilters f;
        f.key.roots = { 0 };
        const auto keys = db.getColumnFilterKeys (f);
        return " WHERE m.key IN (" + sqlList (keys ? *keys : juce::StringArray()) + ")";
    };
    auto searchWhere = [] (const char* word) {
        return " WHERE midi_files_fts MATCH " + sqlQuoted (ftsQuoteTerm (word, false));
    };

    std::vector<BrowseShape> shapes {
        { "all files", [] (Q&) {}, none },
        { "all files, name descending", [] (Q& q) { q.query.sortAscending = false; }, none },
        { "genre", [] (Q& q) { q.query.genre = "House"; }, fixed (" WHERE " + genre) },
        { "rare genre", [] (Q& q) { q.query.genre = "Soul"; },
          fixed (" WHERE instr(';' || lower(COALESCE(m.genre, '')) || ';', ';soul;') > 0") },
        { "type", [] (Q& q) { q.filters.type.values = { "bass" }; },
          fixed (" WHERE instr(';' || replace(COALESCE(m.midi_classification, ''), ' ', '') || ';', ';bass;') > 0") },
        { "key root", [] (Q& q) { q.query.keyRoot = "C"; }, fixed (" WHERE corvane_key_root_match(m.key, 'C', 0) > 0") },
        { "key filter", [] (Q& q) { q.filters.key.roots = { 0 }; }, keyFilterWhere },
        { "tempo bucket", [] (Q& q) { q.query.minTempo = 120; q.query.maxTempo = 129; }, fixed (" WHERE " + tempo) },
        { "tempo filter", [] (Q& q) { q.filters.tempo.min = 120; q.filters.tempo.max = 129; },
          fixed (" WHERE m.tempo > 0 AND " + tempo) },
        { "bars", [] (Q& q) { q.filters.duration.minBars = 4; q.filters.duration.maxBars = 8; },
          fixed (" WHERE m.duration > 0 AND m.duration >= 4 AND m.duration <= 8") },
        { "time signature", [] (Q& q) { q.filters.timeSignature.values = { "3/4" }; },
          fixed (" WHERE m.time_signature IN ('3/4')") },
        { "collection", [] (Q& q) { q.collection.id = "c1"; q.collection.search_terms = { "bass" }; q.hasCollection = true; },
          [] (Db&) {
              FlexibleCollection c;
              c.search_terms = { "bass" };
              return " WHERE m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH "
                   + sqlQuoted (buildCollectionFtsMatch (c)) + ")";
          } },
        { "search", [] (Q& q) { q.query.text = "groove"; }, [=] (Db&) { return searchWhere ("groove"); }, true },
        { "tempo descending", [] (Q& q) { q.query.sortColumn = 2; q.query.sortAscending = false; }, none },
        { "tempo ascending", [] (Q& q) { q.query.sortColumn = 2; }, none },
        { "key order", [] (Q& q) { q.query.sortColumn = 1; }, none },
        { "rating descending", [] (Q& q) { q.query.sortColumn = 4; q.query.sortAscending = false; }, none },
        { "genre and tempo filter",
          [] (Q& q) { q.query.genre = "House"; q.filters.tempo.min = 120; q.filters.tempo.max = 129; },
          fixed (" WHERE " + genre + " AND m.tempo > 0 AND " + tempo) },
        { "genre by tempo descending",
          [] (Q& q) { q.query.genre = "House"; q.query.sortColumn = 2; q.query.sortAscending = false; },
          fixed (" WHERE " + genre) },
        { "folder and genre", [] (Q& q) { q.query.folderIds = { 3 }; q.query.genre = "House"; },
          fixed (" WHERE m.watched_folder_id = 3 AND " + genre) },
        { "search and key filter", [] (Q& q) { q.query.text = "groove"; q.filters.key.roots = { 0 }; },
          [=] (Db& db) { return searchWhere ("groove") + " AND " + keyFilterWhere (db).substr (7); }, true },
        { "type and bars by key", [] (Q& q) {
              q.filters.type.values = { "bass" };
              q.filters.duration.minBars = 4;
              q.filters.duration.maxBars = 8;
              q.query.sortColumn = 1;
          },
          fixed (" WHERE instr(';' || replace(COALESCE(m.midi_classification, ''), ' ', '') || ';', ';bass;') > 0"
                 " AND m.duration > 0 AND m.duration >= 4 AND m.duration <= 8") },
        { "folder", [] (Q& q) { q.query.folderIds = { 3 }; }, fixed (" WHERE m.watched_folder_id = 3") },
    };

    // Each condition in the other orders of the table: by name descending,
    // by tempo descending (the tempo index, with the files without a tempo
    // last), and in turn by tempo ascending, key, length and rating, in
    // either direction, so that every order meets several conditions.
    struct Order
    {
        const char* name;
        int column;
        bool ascending;
    };
    const Order turns[] = { { "by tempo ascending", 2, true },  { "by key", 1, true },
                            { "by length", 3, true },           { "by rating descending", 4, false },
                            { "by key descending", 1, false },  { "by length descending", 3, false },
                            { "by rating", 4, true } };
    const char* const conditions[] = { "genre", "rare genre", "type", "key root", "key filter", "tempo bucket",
                                       "tempo filter", "bars", "time signature", "folder", "collection", "search",
                                       "genre and tempo filter", "folder and genre", "search and key filter" };
    const auto shapeNamed = [&shapes] (const char* name) {
        for (auto& shape : shapes)
            if (shape.name == name)
                return shape;
        std::abort();
    };
    int turn = 0;
    std::vector<BrowseShape> ordered;
    for (const char* condition : conditions)
    {
        const auto base = shapeNamed (condition);
        const Order own = turns[turn++ % (int) std::size (turns)];
        for (const Order order : { Order { "by name descending", 0, false }, Order { "by tempo descending", 2, false }, own })
        {
            auto shape = base;
            shape.name = std::string (condition) + ", " + order.name;
            shape.set = [set = base.set, order] (Q& q) {
                set (q);
                q.query.sortColumn = order.column;
                q.query.sortAscending = order.ascending;
            };
            ordered.push_back (shape);
        }
    }
    shapes.insert (shapes.end(), ordered.begin(), ordered.end());
    return shapes;
}
} // namespace corvane::test
