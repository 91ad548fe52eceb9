// The browse statement builder on its own: condition texts, their values,
// the order, the statement shapes and the rows-before predicate. The
// statements' results are checked against a real library in
// BrowsePropertyTest.cpp.

#include "library/database/BrowseQueryPlan.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/FlexibleCollection.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::HasSubstr;
using testing::Not;

namespace
{
// Builds the statement for a whole list, without a page or a UNION. Mode 0 searches through the
// full-text table and mode 1 with LIKE. The optional lists are the stored values a column filter
// may turn into an IN list; nullopt means that they are not known.
BrowseQueryPlan plain (const BrowseQuery& q, int mode = 0, const juce::StringArray& keyRootKeys = {},
                       const OptionalStringList& genres = std::nullopt, const OptionalStringList& keys = std::nullopt,
                       const OptionalStringList& types = std::nullopt)
{
    return BrowseQueryPlan::build (q, "m.id", false, mode, keyRootKeys, genres, keys, types, false, false, {});
}

// Builds the statement for one page, which ends its row selection with LIMIT and OFFSET. The
// excluded folders are roots of watched folders that a folder id already covers.
BrowseQueryPlan paged (const BrowseQuery& q, bool allowUnion = true, const juce::StringArray& excluded = {})
{
    return BrowseQueryPlan::build (q, "m.id", true, 0, {}, std::nullopt, std::nullopt, std::nullopt, false,
                                   allowUnion, excluded);
}

// Returns the text between the first WHERE and the next ORDER BY, or an empty string without a
// WHERE. In the paged shape the first WHERE is that of the inner query, so its condition is
// returned. A subquery inside the condition comes later and is kept whole.
juce::String whereOf (const BrowseQueryPlan& p)
{
    const int w = p.sql.indexOf (" WHERE ");
    if (w < 0)
        return {};
    const int order = p.sql.indexOf (w, " ORDER BY ");
    return p.sql.substring (w + 7, order < 0 ? p.sql.length() : order);
}

std::string str (const juce::String& s) { return s.toStdString(); }

/** Placeholders outside string literals. */
/** The number of values a statement takes, by SQLite's rule: a plain "?"
    is the next index after the highest so far, and "?N" is index N (a value
    that a statement reads twice is bound once). */
int countPlaceholders (const juce::String& sql)
{
    // For "?1 ? ?1" the highest index goes 1, 2, 2, so the statement takes two values.
    int highest = 0;
    bool quoted = false;
    for (auto p = sql.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // A doubled quote inside a literal flips the state twice, which leaves it as it was.
        if (*p == '\'')
            quoted = ! quoted;
        else if (*p == '?' && ! quoted)
        {
            int number = 0;
            for (auto d = p + 1; *d >= '0' && *d <= '9'; ++d)
                number = number * 10 + (int) (*d - '0');
            highest = number > 0 ? std::max (highest, number) : highest + 1;
        }
    }
    return highest;
}

// Turns the values into strings so that one list can hold numbers and texts. The kind is lost on
// the way: the number 12 and the text "12" look the same.
std::vector<juce::String> texts (const std::vector<SqlParameter>& values)
{
    std::vector<juce::String> out;
    for (auto& v : values)
        out.push_back (v.kind == SqlParameter::Kind::text ? juce::String::fromUTF8 (v.text.c_str())
                                                          : juce::String (v.kind == SqlParameter::Kind::real ? juce::String (v.real)
                                                                                                              : juce::String (v.integer)));
    return out;
}
} // namespace

TEST (BrowseQueryPlan, AQueryWithoutConditionsHasNoWhereAndBindsNothing)
{
    // With nothing to test there is no WHERE at all. The id after the name gives files of equal
    // name a fixed order.
    const auto p = plain ({});
    EXPECT_EQ (p.sql, "SELECT m.id FROM midi_files m ORDER BY m.file_name COLLATE NOCASE, m.id");
    EXPECT_TRUE (p.parameters.empty());
}

TEST (BrowseQueryPlan, FullTextExpressionOfWordsPhrasesAndFields)
{
    // A typed word becomes a quoted prefix search, a typed phrase is searched as it stands. Terms
    // side by side must all match in FTS5; logic 1 puts OR between them.
    BrowseQuery q;
    q.text = "bass \"deep house\"";
    EXPECT_EQ (buildFtsMatchExpression (q), "\"bass\"* \"deep house\"");
    q.logic = 1;
    EXPECT_EQ (buildFtsMatchExpression (q), "\"bass\"* OR \"deep house\"");

    BrowseQuery names;
    names.fileNameText = "kick";
    names.descText = "warm";
    // A field's text is limited to its column by FTS5's "column :" filter, which applies to the
    // term right after it.
    EXPECT_EQ (buildFtsMatchExpression (names), "file_name : \"kick\"* description : \"warm\"*");

    const auto p = plain (q);
    EXPECT_EQ (whereOf (p), "midi_files_fts MATCH ?");
    // SQLite does not reorder a CROSS JOIN, so the full-text table is read first and midi_files is
    // looked up by id for its matches.
    EXPECT_THAT (str (p.sql), HasSubstr ("FROM midi_files_fts CROSS JOIN midi_files m ON m.id = midi_files_fts.rowid WHERE"));
    // The whole expression is one bound value; the search words do not appear in the SQL text.
    EXPECT_EQ (texts (p.parameters), std::vector<juce::String> { "\"bass\"* OR \"deep house\"" });
}

TEST (BrowseQueryPlan, LikeFallbackEscapesWildcardsAndKeepsPhrases)
{
    // Unescaped, the % and _ would be wildcards and "50%" would match anything with a 50 in it.
    // The backslash is doubled because it is the escape character itself.
    EXPECT_EQ (escapeLikePattern ("50%_off\\x"), "50\\%\\_off\\\\x");

    BrowseQuery q;
    q.text = "50%_off \"deep house\"";
    q.fileNameText = "kick";
    // In LIKE mode a free term is tested against three columns and bound three times, a file name
    // term once: two terms and "kick" make 3 + 3 + 1 = 7 values.
    const auto p = plain (q, 1);
    EXPECT_EQ (p.likeClause,
               "((m.file_name LIKE ? ESCAPE '\\' OR m.description LIKE ? ESCAPE '\\' OR m.instruments_data LIKE ? ESCAPE '\\')"
               " AND (m.file_name LIKE ? ESCAPE '\\' OR m.description LIKE ? ESCAPE '\\' OR m.instruments_data LIKE ? ESCAPE '\\')"
               " AND (m.file_name LIKE ? ESCAPE '\\'))");
    EXPECT_EQ (texts (p.parameters), (std::vector<juce::String> { "%50\\%\\_off%", "%50\\%\\_off%", "%50\\%\\_off%",
                                                                  "%deep house%", "%deep house%", "%deep house%", "%kick%" }));
    EXPECT_THAT (str (p.sql), Not (HasSubstr ("midi_files_fts")));
}

TEST (BrowseQueryPlan, AnyTermClausePerKind)
{
    // Alternatives of different kinds are joined by OR. Two of the six contribute nothing, and
    // they must leave no empty operand behind.
    std::vector<TypedSearchTerm> terms (6);
    terms[0].kind = TypedSearchTerm::key;    terms[0].text = "Am"; terms[0].keyMode = 2;
    terms[1].kind = TypedSearchTerm::tempo;  terms[1].min = 90;    terms[1].max = 120;
    // An upper end of -1 means no upper end, so only the lower bound is written and bound.
    terms[2].kind = TypedSearchTerm::rating; terms[2].min = 3;     terms[2].max = -1;
    terms[3].kind = TypedSearchTerm::fileName; terms[3].text = "kick";
    terms[4].kind = TypedSearchTerm::freeText; terms[4].text = "";   // adds nothing
    terms[5].kind = 9;                                                 // unknown kind adds nothing

    std::vector<PlanParam> params;
    EXPECT_EQ (buildSearchAltClause (terms, 0, params),
               "(corvane_key_root_match(m.key, ?, ?) > 0 OR (m.tempo >= ? AND m.tempo <= ?)"
               " OR (m.rating > 0 AND COALESCE(m.rating, 0) >= ?)"
               " OR m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?))");
    // The key takes two values, its root and its mode; the tempo takes two, the rating one and the
    // file name one.
    ASSERT_EQ (params.size(), 6u);
    EXPECT_EQ (params[5].text, "file_name : \"kick\"*");

    params.clear();
    // In LIKE mode a file name term tests the column directly instead of going through the
    // full-text table.
    EXPECT_EQ (buildSearchAltClause ({ terms[3] }, 1, params), "(m.file_name LIKE ? ESCAPE '\\')");
    EXPECT_EQ (params[0].text, "%kick%");
    params.clear();
    // When no alternative yields a condition the clause is an empty string rather than "()", which
    // would not be valid SQL.
    EXPECT_EQ (buildSearchAltClause ({ terms[4], terms[5] }, 0, params), "");
}

TEST (BrowseQueryPlan, KeyRootForms)
{
    BrowseQuery q;
    q.keyRoot = "C";
    q.keyRootMode = 1;
    // A root that fits no stored key gives the constant 0, a condition that matches no row.
    // Leaving the condition out would list the whole library.
    EXPECT_EQ (whereOf (plain (q)), "0");
    EXPECT_EQ (whereOf (plain (q, 0, { "C maj", "C" })), "m.key IN (?,?)");

    // 901 keys are more than the plan puts into an IN list. It then calls a function for each row,
    // and the root and mode are bound in place of the keys.
    juce::StringArray many;
    for (int i = 0; i < 901; ++i)
        many.add ("C maj " + juce::String (i));
    auto p = plain (q, 0, many);
    EXPECT_EQ (whereOf (p), "corvane_key_root_match(m.key, ?, ?) > 0");
    EXPECT_EQ (texts (p.parameters), (std::vector<juce::String> { "C", "1" }));

    q.keyRootExcludeDrums = true;
    EXPECT_THAT (str (whereOf (plain (q, 0, { "C" }))), HasSubstr ("m.key IN (?) AND (COALESCE(m.midi_classification,'') <> 'drums'"));

    // The wish to exclude drums belongs to the key root; without a root it adds no condition.
    BrowseQuery noRoot;
    noRoot.keyRootExcludeDrums = true;
    EXPECT_EQ (whereOf (plain (noRoot)), "");
}

TEST (BrowseQueryPlan, ScopeConditionsInOrder)
{
    // Plain placeholders are filled by position, so the values have to be collected in the order
    // in which their conditions are written. Both sequences are compared in full.
    BrowseQuery q;
    q.key = "Am";
    q.minTempo = 90;
    q.maxTempo = 140;
    // An upper end of 0 leaves the range open, so { 60, 0 } tests the lower end alone. { 0, 0 }
    // limits nothing and is dropped.
    q.tempoRanges = { { 60, 0 }, { 0, 0 }, { 100, 110 } };
    // Folder ids are sorted and freed of duplicates: 7, 3, 7 becomes 3, 7, both in the statement
    // and in the plan's own list.
    q.folderIds = { 7, 3, 7 };
    q.minRating = 1;
    q.maxRating = 4;
    q.recentSince = 1234;
    q.genre = "House";

    const auto p = plain (q);
    EXPECT_EQ (whereOf (p),
               "m.key = ? AND m.tempo >= ? AND m.tempo <= ? AND (m.tempo >= ? OR (m.tempo >= ? AND m.tempo <= ?))"
               " AND m.watched_folder_id IN (?,?) AND m.rating > 0 AND COALESCE(m.rating, 0) >= ?"
               " AND COALESCE(m.rating, 0) <= ? AND (m.last_played >= ? AND m.last_played > 0)"
               " AND instr(';' || lower(COALESCE(m.genre, '')) || ';', ';' || lower(?) || ';') > 0");
    EXPECT_EQ (texts (p.parameters), (std::vector<juce::String> { "Am", "90", "140", "60", "100", "110", "3", "7",
                                                                  "1", "4", "1234", "House" }));
    EXPECT_EQ (p.folderIds, (std::vector<juce::int64> { 3, 7 }));

    // A minimum of 0 lets unrated files through: the test for a rating above 0 is missing here,
    // and COALESCE turns NULL into 0. A minimum of 1 above adds that test.
    BrowseQuery zero;
    zero.minRating = 0;
    EXPECT_EQ (whereOf (plain (zero)), "COALESCE(m.rating, 0) >= ?");
}

TEST (BrowseQueryPlan, FolderScopeShapes)
{
    BrowseQuery one;
    one.folderIds = { 5 };
    EXPECT_EQ (whereOf (plain (one)), "m.watched_folder_id = ?");

    // A folder becomes a half-open range of paths. "0" is the character after "/" in ASCII, so
    // everything from "/music/loops/" up to but excluding "/music/loops0" starts with the folder
    // and its slash; "/music/loops2/x" lies outside.
    BrowseQuery range;
    range.pathPrefixes = { "/music/loops" };
    EXPECT_EQ (whereOf (plain (range)), "m.file_path >= ? AND m.file_path < ?");
    EXPECT_EQ (texts (plain (range).parameters), (std::vector<juce::String> { "/music/loops/", "/music/loops0" }));

    // A folder id and a path range widen the scope together, hence OR. The outer parentheses keep
    // that OR from mixing with conditions joined by AND.
    range.folderIds = { 5 };
    EXPECT_EQ (whereOf (plain (range)), "(m.watched_folder_id = ? OR (m.file_path >= ? AND m.file_path < ?))");
}

TEST (BrowseQueryPlan, PathPrefixRangesMergeNestedFoldersAndIgnoreSpelling)
{
    // Six entries leave three ranges. Blanks around a path are cut, the empty entry is dropped,
    // both spellings of "/music/a" are one folder, and its "sub" lies inside it. "/music/ab" is a
    // folder of its own. The result is sorted by lower end.
    const auto ranges = buildPathPrefixRanges ({ " /music/b ", "/music/a/sub", "/music/a/", "", "/music/a", "/music/ab" });
    ASSERT_EQ (ranges.size(), 3u);
    EXPECT_EQ (ranges[0].lo, "/music/a/");
    EXPECT_EQ (ranges[0].hi, "/music/a0");
    EXPECT_EQ (ranges[1].lo, "/music/ab/");
    EXPECT_EQ (ranges[2].lo, "/music/b/");

    // Up to 64 drum folders are turned into ranges. With 65 the result is empty, not cut to the
    // first 64, which would silently lose a folder.
    juce::StringArray folders;
    for (int i = 0; i < 65; ++i)
        folders.add ("/drums/kit" + juce::String (i));
    EXPECT_EQ (buildCollectionDrumRanges (folders).size(), 0u);
    folders.remove (0);
    EXPECT_EQ (buildCollectionDrumRanges (folders).size(), 64u);
}

TEST (BrowseQueryPlan, SmartCollectionForms)
{
    FlexibleCollection drums;
    drums.id = "drums";
    drums.search_terms = { "kick", "snare" };
    BrowseQuery q;
    // The query points at the collection, so folders added to drums later show in the next plan
    // built from q.
    q.flexibleCollection = &drums;

    for (int i = 0; i < 2; ++i)
        drums.drum_folders.add ("/drums/kit" + juce::String (i));
    auto p = plain (q);
    // A file belongs by its search terms or by lying in a drum folder. The text match takes one
    // value and each of the two ranges takes two, five in all.
    EXPECT_EQ (whereOf (p), "(m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)"
                            " OR (m.file_path >= ? AND m.file_path < ?) OR (m.file_path >= ? AND m.file_path < ?))");
    EXPECT_EQ (p.parameters.size(), 5u);
    EXPECT_EQ (p.collectionFtsText, "{file_name instruments_data} : (kick* OR snare*)");

    // With 65 folders there are no ranges to write, so the whole collection is decided by a
    // function called for each row, and the full-text part goes too.
    for (int i = 2; i < 65; ++i)
        drums.drum_folders.add ("/drums/kit" + juce::String (i));
    EXPECT_EQ (whereOf (plain (q)),
               "corvane_collection_match(m.file_path, m.file_name, m.instruments_data, m.midi_classification) > 0");

    FlexibleCollection bass;
    bass.id = "bass-lines";
    bass.search_terms = { "bass" };
    q.flexibleCollection = &bass;
    EXPECT_EQ (whereOf (plain (q)), "m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)");
    // The search terms still narrow the rows through the full-text table, and the function then
    // decides on those that remain.
    bass.exclude_drums = true;
    EXPECT_EQ (whereOf (plain (q)), "m.id IN (SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ?)"
                                    " AND corvane_collection_match(m.file_path, m.file_name, m.instruments_data, m.midi_classification) > 0");

    // With a reference set, membership is looked up in its table and replaces the collection's
    // other conditions, including the one for drums.
    q.collectionRef = 12;
    p = plain (q);
    EXPECT_EQ (whereOf (p), "EXISTS (SELECT 1 FROM collection_membership cm WHERE cm.collection_ref = ? AND cm.file_id = m.id)");
    EXPECT_EQ (texts (p.parameters), std::vector<juce::String> { "12" });

    // The reference counts only along with a collection; alone it adds no condition.
    BrowseQuery refOnly;
    refOnly.collectionRef = 12;
    EXPECT_EQ (whereOf (plain (refOnly)), "");
}

TEST (BrowseQueryPlan, ColumnFilterConditions)
{
    // One column filter with the stored lists the plan is given, and the condition and values
    // expected from it. An empty list means that no stored value fits; no list means that it is
    // unknown. The first gives the condition 0, the second a test of each row.
    struct Case
    {
        const char* name;
        std::function<void (BrowseColumnFilters&)> set;
        OptionalStringList genres, keys, types;
        const char* where;
        std::vector<juce::String> values;
    };
    // Rating 0 and the empty type stand for a missing value, stored as NULL or as 0 or "". They
    // are written into the SQL without a bound value, so { 0, 4 } binds just the 4. For the same
    // reason the unclassified type works with an empty list.
    const Case cases[] = {
        { "inactive tempo", [] (auto& f) { f.tempo.type = 0; }, {}, {}, {}, "", {} },
        { "tempo from 90", [] (auto& f) { f.tempo.min = 90; }, {}, {}, {}, "m.tempo > 0 AND m.tempo >= ?", { "90" } },
        { "exact tracks", [] (auto& f) { f.tracks.type = 1; f.tracks.exact = 4; }, {}, {}, {},
          "m.track_count > 0 AND m.track_count = ?", { "4" } },
        { "duration above", [] (auto& f) { f.duration.type = 1; f.duration.minBars = 8.0; }, {}, {}, {},
          "m.duration > 0 AND m.duration >= ?", { "8" } },
        { "rating 0 and 4", [] (auto& f) { f.rating.values = { 0, 4 }; }, {}, {}, {},
          "((m.rating IS NULL OR m.rating = 0) OR m.rating IN (?))", { "4" } },
        { "rating 0 only", [] (auto& f) { f.rating.values = { 0 }; }, {}, {}, {}, "((m.rating IS NULL OR m.rating = 0))", {} },
        { "genre, empty list", [] (auto& f) { f.genre.values = { "House" }; }, juce::StringArray(), {}, {}, "0", {} },
        { "genre, no list", [] (auto& f) { f.genre.values = { "House", "Techno" }; }, std::nullopt, {}, {},
          "(instr(';' || lower(COALESCE(m.genre, '')) || ';', ';' || lower(?) || ';') > 0"
          " OR instr(';' || lower(COALESCE(m.genre, '')) || ';', ';' || lower(?) || ';') > 0)", { "House", "Techno" } },
        { "genre, listed", [] (auto& f) { f.genre.values = { "House" }; }, juce::StringArray { "house", "Deep House;house" },
          {}, {}, "m.genre IN (?,?)", { "house", "Deep House;house" } },
        { "key, 901 keys", [] (auto& f) { f.key.roots = { 0 }; },
          {}, [] { juce::StringArray a; for (int i = 0; i < 901; ++i) a.add (juce::String (i)); return a; }(), {},
          "corvane_column_filter_key(m.key) > 0", {} },
        { "key, no stored key", [] (auto& f) { f.key.roots = { 0 }; }, {}, juce::StringArray(), {}, "0", {} },
        { "type unclassified only", [] (auto& f) { f.type.values = { "" }; }, {}, {}, juce::StringArray(),
          "((m.midi_classification IS NULL OR m.midi_classification = ''))", {} },
        { "type listed", [] (auto& f) { f.type.values = { "bass", "" }; }, {}, {}, juce::StringArray { "bass;drums" },
          "(m.midi_classification IN (?) OR (m.midi_classification IS NULL OR m.midi_classification = ''))", { "bass;drums" } },
        { "type per value", [] (auto& f) { f.type.values = { "lead synth" }; }, {}, {}, std::nullopt,
          "((instr(';' || COALESCE(replace(COALESCE(m.midi_classification, ''), ' ', ''), '') || ';', ';' || ? || ';') > 0))",
          { "leadsynth" } },
        { "time signatures", [] (auto& f) { f.timeSignature.values = { "3/4", "6/8" }; }, {}, {}, {},
          "m.time_signature IN (?,?)", { "3/4", "6/8" } },
    };

    for (auto& c : cases)
    {
        // Fresh filters for each case keep one case's settings out of the next. The query stores
        // their address, so they must outlive the call that builds the plan.
        BrowseColumnFilters filters;
        c.set (filters);
        BrowseQuery q;
        q.columnFilters = &filters;
        const auto p = plain (q, 0, {}, c.genres, c.keys, c.types);
        EXPECT_EQ (whereOf (p), c.where) << c.name;
        EXPECT_EQ (texts (p.parameters), c.values) << c.name;
    }
}

TEST (BrowseQueryPlan, SongTypeFilterForcesThePlainShapeWithTheFolderJoin)
{
    // "song" is not a simple lookup of a stored type: its condition also reads the track count.
    // The list of stored types is therefore left unused, although one is passed in.
    BrowseColumnFilters filters;
    filters.type.values = { "song", "bass" };
    BrowseQuery q;
    q.columnFilters = &filters;
    const auto p = BrowseQueryPlan::build (q, "m.id", true, 0, {}, std::nullopt, std::nullopt, juce::StringArray { "bass" },
                                           false, true, {});
    EXPECT_FALSE (p.useTypeValues);
    // The folder table is joined before the WHERE and no inner query selects ids first, although a
    // page is asked for and a UNION is allowed.
    EXPECT_THAT (str (p.sql), testing::StartsWith ("SELECT m.id FROM midi_files m LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id WHERE "));
    EXPECT_THAT (str (p.sql), testing::EndsWith (" LIMIT ? OFFSET ?"));
    EXPECT_THAT (str (p.sql), HasSubstr ("COALESCE(m.track_count, 0) >= 3"));
    EXPECT_EQ (texts (p.parameters), (std::vector<juce::String> { "bass", "song" }));
}

TEST (BrowseQueryPlan, OrderChoices)
{
    // The leading test for an empty key carries no DESC, so files without a key stay at the end in
    // both directions. The name and id after it also stay ascending.
    EXPECT_EQ (buildOrderByClause (1, false),
               "(m.key IS NULL OR m.key=''), m.key COLLATE NOCASE DESC, m.file_name COLLATE NOCASE, m.id");
    EXPECT_EQ (buildOrderByClause (0, false), "m.file_name COLLATE NOCASE DESC, m.id");
    // A column number the builder does not know falls back to the file name order.
    EXPECT_EQ (buildOrderByClause (9, true), "m.file_name COLLATE NOCASE, m.id");

    BrowseQuery q;
    q.text = "kick";
    q.sortAscending = false;
    // With a search text the name column means order by relevance, and the descending flag has no
    // effect. FTS5 gives better matches the smaller rank, so ascending puts the best first.
    EXPECT_THAT (str (plain (q).sql), testing::EndsWith (" ORDER BY search_rank ASC, m.file_name COLLATE NOCASE, m.id"));
    EXPECT_THAT (str (plain (q).sql), HasSubstr ("SELECT m.id, midi_files_fts.rank AS search_rank FROM"));
    q.sortColumn = 2;
    EXPECT_THAT (str (plain (q).sql), testing::EndsWith ("m.tempo DESC, m.file_name COLLATE NOCASE, m.id"));
    q.sortColumn = 4;
    // A whole list with a condition to test keeps the name index out of its
    // order (the + changes nothing else).
    EXPECT_THAT (str (plain (q, 1).sql), testing::EndsWith (" ORDER BY +m.file_name COLLATE NOCASE, m.id"));

    q.sortColumn = 0;
    // A count returns one row, so sorting and reading the rank would be wasted work. The count is
    // recognised although it is written with spaces and in lower case.
    const auto count = BrowseQueryPlan::build (q, " count(*) ", false, 0, {}, std::nullopt, std::nullopt, std::nullopt,
                                               false, false, {});
    EXPECT_THAT (str (count.sql), Not (HasSubstr ("ORDER BY")));
    EXPECT_THAT (str (count.sql), Not (HasSubstr ("search_rank")));
}

TEST (BrowseQueryPlan, PagedShapeCutsThePageOfIdsBeforeReadingItsRows)
{
    // The inner query picks the ids of the page, and the outer one reads the full rows for those
    // few. The order is stated twice because SQL promises no order for the result of a join. The
    // query is changed step by step below, and each plan depends on the settings made so far.
    BrowseQuery q;
    q.keyRoot = "C";
    auto p = BrowseQueryPlan::build (q, "m.id, wf.is_drum", true, 0, { "C" }, std::nullopt, std::nullopt, std::nullopt,
                                     false, true, {});
    EXPECT_EQ (p.sql, juce::String ("SELECT m.id, wf.is_drum FROM (SELECT m.id FROM midi_files m WHERE m.key IN (?)"
                                    " ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT ? OFFSET ?) p"
                                    " CROSS JOIN midi_files m ON m.id = p.id"
                                    " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id ORDER BY m.file_name COLLATE NOCASE, m.id"));

    // The name index is forced for a dense key scope in name order only;
    // read in its order, a page near the top needs no inner query and no
    // second sort.
    q.denseScopeHint = true;
    p = BrowseQueryPlan::build (q, "m.id", true, 0, { "C" }, std::nullopt, std::nullopt, std::nullopt, false, true, {});
    EXPECT_EQ (p.sql, juce::String ("SELECT m.id FROM midi_files m INDEXED BY idx_midi_files_file_name"
                                    " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id WHERE m.key IN (?)"
                                    " ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT ? OFFSET ?"));
    // Further down, its ids are walked first.
    q.offset = 500;
    p = BrowseQueryPlan::build (q, "m.id", true, 0, { "C" }, std::nullopt, std::nullopt, std::nullopt, false, true, {});
    EXPECT_EQ (p.sql, juce::String ("SELECT m.id FROM (SELECT m.id FROM midi_files m INDEXED BY idx_midi_files_file_name"
                                    " WHERE m.key IN (?) ORDER BY m.file_name COLLATE NOCASE, m.id LIMIT ? OFFSET ?) p"
                                    " CROSS JOIN midi_files m ON m.id = p.id"
                                    " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id ORDER BY m.file_name COLLATE NOCASE, m.id"));
    // Descending, the walk runs backwards.
    q.offset = 0;
    q.sortAscending = false;
    p = BrowseQueryPlan::build (q, "m.id", true, 0, { "C" }, std::nullopt, std::nullopt, std::nullopt, false, true, {});
    EXPECT_EQ (p.sql, juce::String ("SELECT m.id FROM midi_files m INDEXED BY idx_midi_files_file_name"
                                    " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id WHERE m.key IN (?)"
                                    " ORDER BY m.file_name COLLATE NOCASE DESC, m.id LIMIT ? OFFSET ?"));
    // The hint is already set and the index is already walked, so there is nothing left that
    // knowing the density could change.
    EXPECT_FALSE (p.walksIfDense);
    // Without the hint the key's matches are sorted, and the plan says that
    // their density would choose the walk.
    q.denseScopeHint = false;
    p = BrowseQueryPlan::build (q, "m.id", true, 0, { "C" }, std::nullopt, std::nullopt, std::nullopt, false, true, {});
    EXPECT_THAT (str (p.sql), Not (HasSubstr ("INDEXED BY")));
    EXPECT_TRUE (p.walksIfDense);
    // The key order has no index to walk.
    q.sortColumn = 1;
    p = BrowseQueryPlan::build (q, "m.id", true, 0, { "C" }, std::nullopt, std::nullopt, std::nullopt, false, true, {});
    EXPECT_FALSE (p.walksIfDense);
    // A page without conditions walks the name index with no hint at all: there is nothing to
    // filter, so the walk can stop at the end of the page.
    EXPECT_THAT (str (paged (BrowseQuery()).sql), HasSubstr ("INDEXED BY idx_midi_files_file_name"));
}

TEST (BrowseQueryPlan, AGenreIsReadThroughItsIndexWhenItsStoredListsAreKnown)
{
    // The stored genre lists that hold the query's genre make an IN list the
    // genre's index answers, and which a density probe may count; without
    // them (or with more than an IN list takes) each row is tested.
    juce::StringArray tooMany;
    // The loop includes the limit itself and so makes one list more than an IN list takes.
    for (int i = 0; i <= BrowseQueryPlan::maxInListValues; ++i)
        tooMany.add ("House;" + juce::String (i));
    const juce::String instr = "instr(';' || lower(COALESCE(m.genre, '')) || ';', ';' || lower(?) || ';') > 0";
    const struct
    {
        const char* what;
        OptionalStringList texts;
        juce::String where;
        std::vector<juce::String> values;
        bool walksIfDense;
    } cases[] = {
        { "listed", juce::StringArray { "Deep House;house", "House" }, "m.genre IN (?,?)", { "Deep House;house", "House" }, true },
        { "no file has it", juce::StringArray(), "0", {}, true },
        { "not listed", std::nullopt, instr, { "House" }, false },
        { "too many lists", tooMany, instr, { "House" }, false },
    };
    for (const auto& c : cases)
    {
        // The genre alone is set, so the condition found by whereOf comes from the genre lists
        // passed as the last argument.
        BrowseQuery q;
        q.genre = "House";
        q.limit = 501;
        const auto p = BrowseQueryPlan::build (q, "m.id", true, 0, {}, std::nullopt, std::nullopt, std::nullopt, false, true,
                                               {}, c.texts);
        EXPECT_EQ (whereOf (p), c.where) << c.what;
        EXPECT_EQ (texts (p.parameters), c.values) << c.what;
        EXPECT_EQ (p.walksIfDense, c.walksIfDense) << c.what;
        // A page of a genre tested row by row is SQLite's own walk of the
        // name index; a listed one walks it only once known to be dense.
        EXPECT_THAT (str (p.sql), Not (HasSubstr ("INDEXED BY"))) << c.what;
        q.denseScopeHint = true;
        const auto dense = BrowseQueryPlan::build (q, "m.id", true, 0, {}, std::nullopt, std::nullopt, std::nullopt, false,
                                                   true, {}, c.texts);
        // The hint makes the plan force the name index just where walksIfDense was set without it.
        // For a genre tested row by row the hint changes nothing here.
        EXPECT_EQ (str (dense.sql).find ("INDEXED BY idx_midi_files_file_name") != std::string::npos, c.walksIfDense) << c.what;
    }
}

TEST (BrowseQueryPlan, UnionShapeForFolderScopesOfSeveralRanges)
{
    BrowseQuery q;
    q.pathPrefixes = { "/m/a", "/m/b" };
    auto p = paged (q);
    EXPECT_TRUE (p.unionPlan);
    // Two ranges give two branches with one UNION ALL between them, so its first and last position
    // are the same.
    EXPECT_EQ (p.sql.indexOf (" UNION ALL "), p.sql.lastIndexOf (" UNION ALL "));
    EXPECT_THAT (str (p.sql), HasSubstr (" LIMIT ? OFFSET ?) p CROSS JOIN midi_files m ON m.id = p.id"));

    // The prefix that is a listed folder's root is covered by its folder id.
    q.folderIds = { 4 };
    // Folder 4 covers "/m/a/", which leaves "/m/b" as the single path branch. That is too few for
    // a UNION, and the plan falls back to OR with both ranges kept.
    p = paged (q, true, { "/m/a/" });
    EXPECT_FALSE (p.unionPlan);
    EXPECT_EQ (p.pathRanges.size(), 2u);

    q.pathPrefixes.add ("/m/c");
    // Now "/m/b" and "/m/c" remain beside the folder, enough for a UNION. The excluded root is
    // recognised without its trailing slash as well.
    p = paged (q, true, { "/m/a" });
    ASSERT_TRUE (p.unionPlan);
    // Each path branch binds its range and then the folder id it leaves out; the folder's own
    // branch comes last with its 4. UNION ALL keeps duplicates, so a file in both scopes would
    // otherwise be listed twice.
    EXPECT_EQ (texts (p.parameters), (std::vector<juce::String> { "/m/b/", "/m/b0", "4", "/m/c/", "/m/c0", "4", "4" }));
    // NULL NOT IN (...) is NULL and not true, so files without a folder id would vanish from the
    // path branches if IS NULL were not asked for separately.
    EXPECT_THAT (str (p.sql), HasSubstr ("AND (m.watched_folder_id NOT IN (?) OR m.watched_folder_id IS NULL)"));

    EXPECT_FALSE (paged (q, false).unionPlan);
    // Even a minimum rating of 0 adds a condition beyond the folder scope, and that rules out the
    // UNION.
    q.minRating = 0;
    EXPECT_FALSE (paged (q).unionPlan);
}

TEST (BrowseQueryPlan, UnionShapeStopsAtTwoHundredBranches)
{
    // 199 prefixes still give a UNION. The next one makes 200 and the plan changes its shape,
    // while all 200 ranges are kept for the ordinary condition.
    BrowseQuery q;
    for (int i = 0; i < 199; ++i)
        q.pathPrefixes.add ("/m/f" + juce::String (i));
    EXPECT_TRUE (paged (q).unionPlan);
    q.pathPrefixes.add ("/m/f199");
    const auto p = paged (q);
    EXPECT_FALSE (p.unionPlan);
    EXPECT_EQ (p.pathRanges.size(), 200u);
}

TEST (BrowseQueryPlan, AddConditionGoesBeforeTheOrder)
{
    // The first condition brings its own WHERE, the second is joined to it with AND, and both land
    // ahead of the ORDER BY. A statement without an order gets the condition at its end.
    BrowseQueryPlan p;
    p.sql = "SELECT m.id FROM midi_files m ORDER BY m.id";
    p.addCondition ("m.id = ?");
    EXPECT_EQ (p.sql, "SELECT m.id FROM midi_files m WHERE m.id = ? ORDER BY m.id");
    p.addCondition ("m.tempo > 0");
    EXPECT_EQ (p.sql, "SELECT m.id FROM midi_files m WHERE m.id = ? AND m.tempo > 0 ORDER BY m.id");
    p.sql = "SELECT COUNT(*) FROM midi_files m";
    p.addCondition ("1");
    EXPECT_EQ (p.sql, "SELECT COUNT(*) FROM midi_files m WHERE 1");
}

TEST (BrowseQueryPlan, RowsBeforePredicateValues)
{
    // The predicate selects the rows that sort before a given file, so counting them gives its
    // rank. It has to repeat the order's steps: empty group, column value, name, id.
    BrowseRankTarget t;
    t.id = 9;
    t.fileName = "Kick";
    t.tempoIsNull = true;
    auto p = buildRowsBeforePredicate (2, true, false, t);
    // Ascending, NULL is the smallest value of the empty group, so no row of that group can
    // precede the target by its tempo. That step becomes the constant 0 and binds no value.
    EXPECT_THAT (str (p.condition), HasSubstr ("(m.tempo IS NULL OR m.tempo=0) = ? AND 0)"));
    EXPECT_EQ (texts (p.values), (std::vector<juce::String> { "1", "1", "1", "Kick", "Kick", "9" }));
    EXPECT_EQ (countPlaceholders (p.condition), (int) p.values.size());

    t.key = "Am";
    t.keyIsNull = false;
    p = buildRowsBeforePredicate (1, false, false, t);
    // Descending, the rows before the target have the larger key, hence >. The key is bound twice,
    // for "comes before" and for "is equal", and so is the name; the id is bound once.
    EXPECT_THAT (str (p.condition), HasSubstr ("(m.key COLLATE NOCASE > ? COLLATE NOCASE)"));
    EXPECT_EQ (texts (p.values), (std::vector<juce::String> { "0", "0", "Am", "0", "Am", "Kick", "Kick", "9" }));

    t.searchRank = -2.5;
    p = buildRowsBeforePredicate (0, false, true, t);
    // With relevance the rank is compared first, and name and id decide among equal ranks: two
    // values for the rank, two for the name and one for the id.
    EXPECT_THAT (str (p.condition), testing::StartsWith ("((midi_files_fts.rank < ?) OR (midi_files_fts.rank = ? AND ((m.file_name COLLATE NOCASE < ?"));
    EXPECT_EQ (countPlaceholders (p.condition), 5);
}

// Mixes conditions at random from a fixed seed, so a failing combination comes back on the next
// run. A placeholder too many or too few would shift the values after it onto the wrong
// conditions.
TEST (BrowseQueryPlan, EveryPlaceholderHasOneValue)
{
    // Builds many combinations; the values must match the placeholders one to
    // one in every shape and mode.
    BrowseColumnFilters filters;
    filters.key.roots = { 0, 9 };
    filters.tempo.min = 80;
    filters.tempo.max = 130;
    filters.tracks.type = 3;
    filters.tracks.max = 8;
    filters.duration.maxBars = 16.0;
    filters.genre.values = { "House", "Techno" };
    filters.type.values = { "bass", "", "song" };
    filters.rating.values = { 0, 2, 5 };
    filters.timeSignature.values = { "4/4" };
    FlexibleCollection collection;
    collection.id = "drums";
    collection.search_terms = { "kick" };
    collection.drum_folders = { "/d/a", "/d/b" };

    juce::Random random (42);
    for (int i = 0; i < 400; ++i)
    {
        BrowseQuery q;
        // True in one case out of three, so a query usually carries several conditions but seldom
        // all of them.
        auto maybe = [&] { return random.nextInt (3) == 0; };
        if (maybe()) q.text = "kick \"deep house\" 50%";
        if (maybe()) q.fileNameText = "loop";
        // The alternatives are tried only when there is no main search text.
        if (q.text.isEmpty() && maybe())
        {
            q.searchAlt.resize (3);
            q.searchAlt[0].kind = TypedSearchTerm::key;    q.searchAlt[0].text = "D";
            q.searchAlt[1].kind = TypedSearchTerm::rating; q.searchAlt[1].min = 2; q.searchAlt[1].max = 4;
            q.searchAlt[2].kind = TypedSearchTerm::freeText; q.searchAlt[2].text = "pad";
        }
        if (maybe()) q.key = "Am";
        if (maybe()) { q.keyRoot = "C"; q.keyRootExcludeDrums = maybe(); }
        if (maybe()) q.minTempo = 70;
        if (maybe()) q.tempoRanges = { { 60, 80 }, { 120, 0 } };
        if (maybe()) q.folderIds = { 3, 1 };
        if (maybe()) q.pathPrefixes = { "/m/a", "/m/b", "/m/c" };
        if (maybe()) q.minRating = random.nextInt (3) - 1;
        if (maybe()) q.recentSince = 5;
        if (maybe()) q.genre = "House";
        if (maybe()) { q.flexibleCollection = &collection; q.collectionRef = maybe() ? 3 : -1; }
        if (maybe()) q.columnFilters = &filters;
        q.sortColumn = random.nextInt (6);
        q.sortAscending = random.nextBool();
        q.denseScopeHint = random.nextBool();

        const bool isPaged = random.nextBool();
        const int mode = random.nextInt (2);
        // The last argument names "/m/b", one of the prefixes the query may hold, so plans that
        // leave out a folder's root are covered too.
        const auto p = BrowseQueryPlan::build (q, "m.id", isPaged, mode, { "C", "C maj" },
                                               maybe() ? OptionalStringList() : OptionalStringList (juce::StringArray { "House" }),
                                               maybe() ? OptionalStringList() : OptionalStringList (juce::StringArray { "Am" }),
                                               maybe() ? OptionalStringList() : OptionalStringList (juce::StringArray { "bass" }),
                                               false, true, { "/m/b" });
        // A paged statement has two more placeholders, for LIMIT and OFFSET, whose values are not
        // among the plan's parameters.
        EXPECT_EQ (countPlaceholders (p.sql), (int) p.parameters.size() + (isPaged ? 2 : 0)) << p.sql;
    }
}
