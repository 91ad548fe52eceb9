#pragma once

// BrowseQueryPlan: one browse statement over "midi_files m", built from a
// BrowseQuery, with every value it binds.
//
// Every list, id set, count and rank of the file browser is one statement made
// here. build() never fails and touches no database: what it needs from the
// library (the stored key texts of a key root, the stored values that a column
// filter selects) comes in as lists found by the caller. A condition that can
// match nothing is written "0"; the statement's own errors show when the
// caller prepares it.
//
// Statement layout
// - WHERE: the search (FTS5 MATCH, its LIKE fallback or the any-term clause),
//   then key, key root, tempo, folder scope, rating, recent, genre and smart
//   collection, then the eight column filters, joined with " AND ".
// - Three shapes: a plain SELECT (also the page of a song filter, and of the
//   name index's walk near the top); a paged SELECT that cuts its page of ids
//   in a subquery and only then reads those rows and joins watched_folders;
//   and a UNION ALL of one index-friendly branch per path range for folder
//   scopes made of several ranges and nothing else (paged the same way).
// - A paged statement ends with "LIMIT ? OFFSET ?"; bind() returns the index
//   of that LIMIT placeholder.
//
// Every value from outside is bound, never pasted: texts reach FTS5 through
// ftsQuoteTerm and LIKE through escapeLikePattern. The values are collected
// while the text is written (parameters), so text and bindings cannot drift
// apart. Pure apart from bind(); any thread.

#include "library/database/rules/BrowseQuery.h"

#include <juce_core/juce_core.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

/** The half-open range [lo, hi) of stored paths, in SQLite's byte order. */
struct PathRange
{
    std::string lo;   // UTF-8
    std::string hi;
};

/** One value of the any-term clause. */
struct PlanParam
{
    int kind = 0;       // 0 text, 1 integer
    juce::String text;
    int value = 0;
};

/** One bound value of a statement. */
struct SqlParameter
{
    enum class Kind { text, int32, int64, real };

    Kind kind = Kind::int32;
    std::string text;        // UTF-8
    juce::int64 integer = 0;
    double real = 0.0;

    static SqlParameter ofText (const juce::String& t) { return { Kind::text, t.toStdString(), 0, 0.0 }; }
    static SqlParameter ofBytes (const std::string& t) { return { Kind::text, t, 0, 0.0 }; }
    static SqlParameter ofInt (int v) { return { Kind::int32, {}, v, 0.0 }; }
    static SqlParameter ofInt64 (juce::int64 v) { return { Kind::int64, {}, v, 0.0 }; }
    static SqlParameter ofReal (double v) { return { Kind::real, {}, 0, v }; }

    bool operator== (const SqlParameter& o) const
    {
        return kind == o.kind && text == o.text && integer == o.integer && real == o.real;
    }
};

/** Binds values from index `first`; returns the next free index. */
int bindSqlParameters (sqlite3_stmt* statement, int first, const std::vector<SqlParameter>& values);

using OptionalStringList = std::optional<juce::StringArray>;

struct BrowseQueryPlan
{
    juce::String sql;
    juce::String ftsText;                  // FTS5 MATCH text of text, fileNameText and descText
    juce::String likeClause;               // mode 1 only
    juce::StringArray likePatterns;
    juce::String collectionFtsText;
    std::vector<juce::int64> folderIds;    // sorted, unique
    std::vector<PathRange> pathRanges;
    bool unionPlan = false;
    int mode = 0;                          // 0 FTS5, 1 LIKE fallback
    bool hasText = false;
    bool hasAlt = false;
    std::vector<PlanParam> altParams;

    // Which conditions the statement holds.
    bool hasKey = false, hasKeyRoot = false, hasMinTempo = false, hasMaxTempo = false, hasTempoRanges = false;
    bool hasFolderIds = false, hasPathRanges = false, hasMinRating = false, hasMaxRating = false;
    bool hasRecent = false, hasGenre = false, hasCollection = false, hasMembership = false;
    bool hasCollectionRanges = false;
    bool hasKeyFilter = false, hasTempoFilter = false, hasTracksFilter = false, hasDurationFilter = false;
    bool hasGenreFilter = false, hasTypeFilter = false, hasRatingFilter = false, hasTimeSignatureFilter = false;

    juce::StringArray keyRootKeys;
    bool useKeyRootFunction = false;       // more than 900 key texts
    OptionalStringList genreValues;
    bool useGenreInstr = false;
    OptionalStringList queryGenreTexts;    // stored genre texts holding the query's genre
    bool useQueryGenreInstr = false;       // no such list, or too long for an IN list
    OptionalStringList keyFilterKeys;
    bool useKeyFilterFunction = false;
    OptionalStringList typeValues;
    bool useTypeValues = false;
    std::vector<PathRange> collectionRanges;

    /** The page sorts every match of a condition that has an index of its
        own, where, were the matches dense (denseScopeHint), it would walk the
        index of its order (the file name's, either way, or the tempo's) and
        stop at the page's end. Only a count of the matches through that
        index can say which is cheaper (walkPaysFromMatches); never set with
        a genre tested row by row, which no index counts. */
    bool walksIfDense = false;

    /** The values of the statement's placeholders in text order, without
        LIMIT and OFFSET. */
    std::vector<SqlParameter> parameters;

    /** Builds the statement of a query.
        selectList     the SELECT's columns, or "COUNT(*)"
        paged          ends with LIMIT ? OFFSET ?
        mode           0 full-text search, 1 the LIKE fallback
        keyRootKeys    stored key texts that match the query's key root and mode
        genreValues, keyFilterKeys, typeValues
                       stored values selected by the genre, key and type column
                       filters; absent lists make the filter test each row
        omitOrder      no ORDER BY in the plain shape
        allowUnion     the UNION ALL shape may be chosen
        excludedRoots  root paths of the query's folders, whose path prefixes
                       their folder ids already cover
        queryGenreTexts
                       the stored genre texts that hold the query's genre; an
                       absent list makes the genre test each row */
    static BrowseQueryPlan build (const BrowseQuery& query, const juce::String& selectList, bool paged, int mode,
                                  const juce::StringArray& keyRootKeys, const OptionalStringList& genreValues,
                                  const OptionalStringList& keyFilterKeys, const OptionalStringList& typeValues,
                                  bool omitOrder, bool allowUnion, const juce::StringArray& excludedRoots,
                                  const OptionalStringList& queryGenreTexts = std::nullopt);

    /** Binds every WHERE value from index 1; returns the next index, where a
        paged caller binds the page size (and the offset after it). */
    int bind (sqlite3_stmt* statement) const;

    /** Inserts one condition before the statement's first " ORDER BY ", after
        " AND " when it has a WHERE and " WHERE " otherwise. The text goes in as
        given: a condition made of several OR'ed parts must bring its own
        parentheses. */
    void addCondition (const juce::String& condition);

    static constexpr int maxInListValues = 900;
    static constexpr int maxCollectionRanges = 64;
};

/** The number of matches from which a page ending at row pageEnd is found
    sooner by walking the index of its order, testing each row, than by
    reading and sorting every match. The walk reads about pageEnd x files /
    matches rows, the sort every match, at about the same cost a row; so the
    walk wins from sqrt (pageEnd x files) matches on: 7,100 in 100,000 files
    for a first page of 501 rows, 22,400 in a million. */
juce::int64 walkPaysFromMatches (juce::int64 pageEnd, juce::int64 files);

//==============================================================================
// Pieces of the builder, exposed for the execution code and for tests.

/** The 19 columns that the UNION ALL shape's branches select. */
extern const char* const browseInnerColumns;

/** The drum-folder test of a path expression; refers to watched_folders as wf. */
juce::String drumFolderExpr (const juce::String& pathExpression);

/** Free words and phrases of a text, as the search grammar reads them. */
std::vector<SearchTerm> getFreeTextTerms (const juce::String& text);

juce::String buildFtsMatchExpression (const BrowseQuery& query);
/** Fills likePatterns; empty when the query has no text terms. */
juce::String buildLikeFallbackClause (const BrowseQuery& query, juce::StringArray& likePatterns);
/** Fills params; empty when no term gives a piece. */
juce::String buildSearchAltClause (const std::vector<TypedSearchTerm>& terms, int mode, std::vector<PlanParam>& params);
/** Backslash, "%" and "_" escaped with a backslash, for LIKE ... ESCAPE '\'. */
juce::String escapeLikePattern (const juce::String& text);

/** Subtree ranges of folder paths: sorted, nested folders merged into their
    parent's range. */
std::vector<PathRange> buildPathPrefixRanges (const juce::StringArray& paths);
/** The same for a smart collection's drum folders; none when more than 64
    ranges would be needed. */
std::vector<PathRange> buildCollectionDrumRanges (const juce::StringArray& drumFolders);

/** ORDER BY text (without the keywords) of a sort column:
    1 key, 2 tempo, 3 duration, 4 rating, anything else the file name. */
juce::String buildOrderByClause (int sortColumn, bool ascending);

//==============================================================================
// Rows before a target row: the predicate that is true exactly for the rows
// that a query's ORDER BY puts before the target.

juce::String rowsBeforeName (bool ascending);
juce::String rowsBeforeText (const juce::String& column, bool ascending, bool targetIsNull);
juce::String rowsEqualText (const juce::String& column, bool targetIsNull);
juce::String rowsBeforeNumeric (const juce::String& column, bool ascending, bool targetIsNull);
juce::String rowsEqualNumeric (const juce::String& column, bool targetIsNull);
/** The name part's values: name, name, id. */
void bindRowsBeforeName (std::vector<SqlParameter>& values, const juce::String& fileName, juce::int64 id);

/** What the rank needs to know of its target row. */
struct BrowseRankTarget
{
    juce::int64 id = 0;
    juce::String fileName;
    juce::String key;       bool keyIsNull = true;
    int tempo = 0;          bool tempoIsNull = true;
    double duration = 0.0;  bool durationIsNull = true;
    int rating = 0;         bool ratingIsNull = true;
    double searchRank = 0.0;
};

struct RowsBeforePredicate
{
    juce::String condition;
    std::vector<SqlParameter> values;
};

/** The predicate for a sort column and direction. ranked: the query is in
    full-text rank order (it then reads midi_files_fts.rank). */
RowsBeforePredicate buildRowsBeforePredicate (int sortColumn, bool ascending, bool ranked,
                                              const BrowseRankTarget& target);
