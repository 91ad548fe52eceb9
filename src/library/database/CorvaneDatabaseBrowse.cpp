// The browse list: pages, ids, rows of given ids, counts, ranks, the density
// probes and the value look-ups that turn a key root and three column filters
// into exact IN lists for the statement builder.
//
// Each operation sets the query's smart collection and key filter as the
// connection's query context for its statements (the SQL functions read them)
// and restores the previous context on every return.

#include "library/database/CorvaneDatabase.h"

#include "library/database/rules/FlexibleCollection.h"
#include "library/database/rules/KeyTextMatching.h"
#include "library/database/rules/StoredLists.h"

#include <cstring>
#include <map>

namespace
{
/** The end of the pages for which a caller's hint that the matches are
    dense holds, found as it is for the list's first pages: further down,
    the walk reads so many more rows that the density is counted again for
    the page's own end. */
constexpr int densityProbedPageEnd = 5000;

/** The BrowseRow columns 0..18. */
juce::String browseRowColumns()
{
    return "m.id, m.file_name, COALESCE(m.key, ''), COALESCE(m.duration, 0), COALESCE(m.tempo, 0), "
           "COALESCE(m.track_count, 0), COALESCE(m.rating, 0), COALESCE(m.octave_offset, 0), "
           "COALESCE(m.midi_classification, ''), " + drumFolderExpr ("m.file_path") + ", m.file_path, "
           "COALESCE(m.last_modified, 0), COALESCE(m.genre, ''), COALESCE(m.description, ''), "
           "COALESCE(m.last_played, 0), COALESCE(m.created_at, ''), COALESCE(m.time_signature, ''), "
           "COALESCE(m.note_count, 0), COALESCE(m.semitone_offset, 0)";
}

CorvaneDatabase::BrowseRow readBrowseRow (const ScopedStatement& s)
{
    CorvaneDatabase::BrowseRow r;
    r.id = s.columnInt64 (0);
    r.fileName = s.columnText (1);
    r.key = s.columnText (2);
    r.duration = s.columnDouble (3);
    r.tempo = s.columnInt (4);
    r.trackCount = s.columnInt (5);
    r.rating = s.columnInt (6);
    r.octaveOffset = s.columnInt (7);
    r.classification = s.columnText (8);
    r.isDrum = s.columnInt (9) != 0;
    r.filePath = s.columnText (10);
    r.lastModified = s.columnInt64 (11);
    r.genre = s.columnText (12);
    r.description = s.columnText (13);
    r.lastPlayed = s.columnInt64 (14);
    r.createdAt = s.columnText (15);
    r.timeSignature = s.columnText (16);
    r.noteCount = s.columnInt (17);
    r.semitoneOffset = s.columnInt (18);
    return r;
}

const KeyFilterState* activeKeyFilterOf (const BrowseQuery& query)
{
    if (query.columnFilters != nullptr && query.columnFilters->key.isActive())
        return &query.columnFilters->key;
    return nullptr;
}

/** Whether a text read from a column of the stored type binds back as the
    stored value: a BLOB, bytes that are not UTF-8 (read as another
    encoding) or a zero byte come back as some other text, which an IN list
    would not find. (The type is asked before the text is read: reading a
    BLOB as text may change what SQLite reports.) */
bool bindsAsStored (sqlite3_stmt* statement, int column, int storedType, const juce::String& text)
{
    const auto bytes = (size_t) sqlite3_column_bytes (statement, column);
    return storedType == SQLITE_TEXT && text.getNumBytesAsUTF8() == bytes
        && std::memcmp (text.toRawUTF8(), sqlite3_column_text (statement, column), bytes) == 0;
}

/** The distinct non-empty texts of an indexed column of midi_files, in
    ascending byte order, kept when accepted. A plain SELECT DISTINCT reads
    every index entry (milliseconds on a large library, paid by every browse
    operation); this walks the index from one value to the next, one seek per
    distinct value. With exactOnly, an accepted value that would not bind
    back as stored gives no list at all, so that the caller tests each row
    instead of missing that value's files. */
template <typename Accept>
OptionalStringList readDistinctTexts (sqlite3* connection, const char* column, Accept&& accept, bool exactOnly = true)
{
    const auto sql = juce::String ("WITH RECURSIVE v(x) AS (SELECT (SELECT MIN(") + column + ") FROM midi_files WHERE "
                   + column + " > '') UNION ALL SELECT (SELECT MIN(" + column + ") FROM midi_files WHERE " + column
                   + " > v.x) FROM v WHERE v.x IS NOT NULL) SELECT x FROM v WHERE x IS NOT NULL";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return std::nullopt;
    juce::StringArray kept;
    while (s.step() == SQLITE_ROW)
    {
        const int storedType = sqlite3_column_type (s.get(), 0);
        const auto text = s.columnText (0);
        if (text.isEmpty() || ! accept (text))
            continue;
        if (exactOnly && ! bindsAsStored (s.get(), 0, storedType, text))
            return std::nullopt;
        kept.add (text);
    }
    return kept;
}

/** True (with a log line) when the query's search text is too long to run:
    such a query is refused as a whole, never searched for a cut-down text. */
bool refusesSearchText (const BrowseQuery& query, const char* operation)
{
    const auto problem = query.searchTextProblem();
    if (problem.isEmpty())
        return false;
    juce::Logger::writeToLog (juce::String ("DB ") + operation + " refused: " + problem);
    return true;
}

bool containsAnyNeedle (const juce::String& haystack, const juce::StringArray& needles)
{
    for (auto& n : needles)
        if (haystack.contains (n))
            return true;
    return false;
}
} // namespace

//==============================================================================
struct CorvaneDatabase::BrowseValueLists
{
    juce::StringArray keyRootKeys;
    OptionalStringList genreValues, keyFilterKeys, typeValues;
    OptionalStringList queryGenreTexts;

    /** The query's statement, its conditions written with these lists. */
    BrowseQueryPlan plan (const BrowseQuery& query, const juce::String& selectList, bool paged, int mode, bool omitOrder,
                          bool allowUnion, const juce::StringArray& excludedRoots = {}) const
    {
        return BrowseQueryPlan::build (query, selectList, paged, mode, keyRootKeys, genreValues, keyFilterKeys,
                                       typeValues, omitOrder, allowUnion, excludedRoots, queryGenreTexts);
    }
};

CorvaneDatabase::BrowseValueLists CorvaneDatabase::computeBrowseValueLists (const BrowseQuery& query,
                                                                           bool withFilterLists)
{
    BrowseValueLists lists;
    if (query.keyRoot.isNotEmpty())
        lists.keyRootKeys = getKeysForRoot (query.keyRoot, query.keyRootMode);
    if (query.genre.isNotEmpty())
        lists.queryGenreTexts = getGenreValuesForFilter ({ { query.genre } });

    const auto* filters = query.columnFilters;
    if (filters == nullptr)
        return lists;
    if (withFilterLists && filters->genre.isActive())
        lists.genreValues = getGenreValuesForFilter (filters->genre);
    if (filters->key.isActive())
        lists.keyFilterKeys = getColumnFilterKeys (*filters);
    if (withFilterLists && filters->type.isActive() && filters->type.values.count ("song") == 0)
        lists.typeValues = getClassificationValuesForFilter (filters->type);
    return lists;
}

juce::StringArray CorvaneDatabase::folderRootsFor (const BrowseQuery& query)
{
    if (query.pathPrefixes.size() >= 2 && ! query.folderIds.empty())
        return getFolderPathsForIds (query.folderIds);
    return {};
}

//==============================================================================
std::vector<CorvaneDatabase::BrowseRow> CorvaneDatabase::browseMidiFiles (const BrowseQuery& query)
{
    std::vector<BrowseRow> rows;
    if (connection == nullptr || refusesSearchText (query, "browse"))
        return rows;

    ScopedQueryContext context (*this, query.flexibleCollection, activeKeyFilterOf (query));
    const auto lists = computeBrowseValueLists (query, true);
    const int pageSize = query.limit <= 0 ? 1 : juce::jmin (query.limit, 1000);
    const int offset = juce::jmax (query.offset, 0);

    // A page near the top that would sort every match of a condition with an
    // index of its own, where walking the index of its order pays once the
    // matches are dense, counts them first, only as far as the choice needs;
    // unless the caller found them dense already. The count reads the
    // condition's index alone: a few milliseconds, where sorting the matches
    // of a dense condition costs hundreds in a large library. A smart
    // collection is left to its caller's probe: counting its matches here
    // would read its whole full-text list once more. Further down, a page
    // sorts the matches, unless the caller found them dense for its first
    // pages: then they are counted again for this page's end, since the walk
    // there reads the rows of every page above (a key's last page of 80,000
    // files in a million walked 1.4 s) and only matches that dense for this
    // depth pay for it.
    const auto roots = folderRootsFor (query);
    auto planned = query;
    const bool farDown = offset + pageSize > densityProbedPageEnd;
    const bool counts = query.flexibleCollection == nullptr && (farDown ? query.denseScopeHint : ! query.denseScopeHint);
    if (farDown && query.flexibleCollection == nullptr)
        planned.denseScopeHint = false;
    if (counts
        && lists.plan (planned, "m.id", true, 0, false, true, roots)
               .walksIfDense)
    {
        const auto denseFrom = walkPaysFromMatches (offset + pageSize, getLargestFileId());
        planned.denseScopeHint = probeFilterDensity (query, (int) denseFrom) >= denseFrom;
    }

    auto pass = [&] (int mode) {
        rows.clear();
        const auto plan = lists.plan (planned, browseRowColumns(), true, mode, false, true, roots);
        ScopedStatement s (connection, plan.sql.toRawUTF8());
        if (! s)
        {
            juce::Logger::writeToLog ("DB browse prepare failed: " + getLastErrorMessage());
            return false;
        }
        const int next = plan.bind (s.get());
        s.bind (next, pageSize).bind (next + 1, offset);
        rows.reserve ((size_t) pageSize);
        for (;;)
        {
            const int rc = s.step();
            if (rc == SQLITE_ROW)
                rows.push_back (readBrowseRow (s));
            else if (rc == SQLITE_DONE)
                return true;
            else
            {
                juce::Logger::writeToLog ("DB browse step failed: " + getLastErrorMessage());
                rows.clear();
                return false;
            }
        }
    };

    if (! pass (0) && query.hasSearchText())
    {
        juce::Logger::writeToLog ("DB browse FTS failed; using LIKE fallback");
        pass (1);
    }
    return rows;
}

std::vector<juce::int64> CorvaneDatabase::browseMidiFileIds (const BrowseQuery& query)
{
    std::vector<juce::int64> ids;
    juce::String failure;
    browseMidiFileIds (query, ids, failure);
    return ids;
}

bool CorvaneDatabase::browseMidiFileIds (const BrowseQuery& query, std::vector<juce::int64>& ids, juce::String& failure)
{
    ids.clear();
    failure.clear();
    if (connection == nullptr)
    {
        failure = getLastErrorMessage();
        return false;
    }
    if (refusesSearchText (query, "browse ids"))
    {
        failure = query.searchTextProblem();
        return false;
    }

    ScopedQueryContext context (*this, query.flexibleCollection, activeKeyFilterOf (query));
    const auto lists = computeBrowseValueLists (query, true);
    const auto started = juce::Time::getHighResolutionTicks();

    // The message is taken at the failure itself: the fallback's statements
    // replace the connection's message.
    auto pass = [&] (int mode) {
        ids.clear();
        const auto plan = lists.plan (query, "m.id", false, mode, false, true, folderRootsFor (query));
        ScopedStatement s (connection, plan.sql.toRawUTF8());
        if (! s)
        {
            failure = getLastErrorMessage();
            juce::Logger::writeToLog ("DB browse ids prepare failed: " + failure);
            return false;
        }
        plan.bind (s.get());
        for (;;)
        {
            const int rc = s.step();
            if (rc == SQLITE_ROW)
                ids.push_back (s.columnInt64 (0));
            else if (rc == SQLITE_DONE)
            {
                failure.clear();
                return true;
            }
            else
            {
                failure = getLastErrorMessage();
                juce::Logger::writeToLog ("DB browse ids step failed: " + failure);
                ids.clear();
                return false;
            }
        }
    };

    bool ran = pass (0);
    if (! ran && query.hasSearchText())
    {
        juce::Logger::writeToLog ("DB browse ids FTS failed; using LIKE fallback");
        ran = pass (1);
    }

    const double ms = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
    if (ms > 5.0)
        juce::Logger::writeToLog ("[GalaxyBridge] browseMidiFileIds: " + juce::String (ms, 1) + "ms, result=" + juce::String ((int) ids.size()));
    return ran;
}

std::vector<CorvaneDatabase::BrowseRow> CorvaneDatabase::browseMidiFilesByIds (const std::vector<juce::int64>& ids)
{
    if (connection == nullptr || ids.empty())
        return {};

    juce::StringArray marks;
    for (size_t i = 0; i < ids.size(); ++i)
        marks.add ("?");
    const auto sql = "SELECT " + browseRowColumns() + " FROM midi_files m "
                   + "LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id "
                   + "WHERE m.id IN (" + marks.joinIntoString (",") + ")";

    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
    {
        juce::Logger::writeToLog ("DB browse-by-ids prepare failed: " + getLastErrorMessage());
        return {};
    }
    for (size_t i = 0; i < ids.size(); ++i)
        s.bind ((int) i + 1, ids[i]);

    std::map<juce::int64, BrowseRow> byId;
    for (;;)
    {
        const int rc = s.step();
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
        {
            juce::Logger::writeToLog ("DB browse-by-ids step failed: " + getLastErrorMessage());
            return {};
        }
        auto row = readBrowseRow (s);
        byId.emplace (row.id, std::move (row));
    }

    std::vector<BrowseRow> rows;
    rows.reserve (ids.size());
    for (auto id : ids)
        if (auto found = byId.find (id); found != byId.end())
            rows.push_back (found->second);
    return rows;
}

juce::int64 CorvaneDatabase::countBrowseMidiFiles (const BrowseQuery& query)
{
    if (connection == nullptr || refusesSearchText (query, "browse count"))
        return 0;

    const bool membershipOnly = query.collectionRef >= 0 && query.searchAlt.empty() && ! query.hasSearchText()
        && query.key.isEmpty() && query.keyRoot.isEmpty() && query.folderIds.empty() && query.pathPrefixes.isEmpty()
        && query.minTempo == 0 && query.maxTempo == 0 && query.tempoRanges.empty() && query.minRating < 0
        && query.maxRating < 0 && query.recentSince == 0 && query.genre.isEmpty()
        && (query.columnFilters == nullptr || ! query.columnFilters->isAnyActive());
    if (membershipOnly)
    {
        ScopedStatement s (connection, "SELECT COUNT(*) FROM collection_membership WHERE collection_ref = ?1");
        if (s)
        {
            s.bind (1, query.collectionRef);
            if (s.step() == SQLITE_ROW)
                return s.columnInt64 (0);
        }
        juce::Logger::writeToLog ("DB browse count (membership-direct) failed: " + getLastErrorMessage());
    }

    ScopedQueryContext context (*this, query.flexibleCollection, activeKeyFilterOf (query));
    const auto lists = computeBrowseValueLists (query, true);
    juce::int64 count = 0;

    auto pass = [&] (int mode) {
        const auto plan = lists.plan (query, "COUNT(*)", false, mode, false, false);
        ScopedStatement s (connection, plan.sql.toRawUTF8());
        if (! s)
        {
            juce::Logger::writeToLog ("DB browse count prepare failed: " + getLastErrorMessage());
            return false;
        }
        plan.bind (s.get());
        const int rc = s.step();
        if (rc == SQLITE_ROW)
        {
            count = s.columnInt64 (0);
            return true;
        }
        if (rc != SQLITE_DONE)
            juce::Logger::writeToLog ("DB browse count step failed: " + getLastErrorMessage());
        return false;
    };

    if (! pass (0) && query.hasSearchText())
    {
        juce::Logger::writeToLog ("DB browse count FTS failed; using LIKE fallback");
        pass (1);
    }
    return count;
}

juce::int64 CorvaneDatabase::getBrowseRank (const BrowseQuery& query, juce::int64 targetId)
{
    if (connection == nullptr || targetId < 1 || refusesSearchText (query, "browse rank"))
        return -1;

    ScopedQueryContext context (*this, query.flexibleCollection, activeKeyFilterOf (query));
    const auto lists = computeBrowseValueLists (query, true);

    auto targetPlan = lists.plan (query, "m.file_name, m.key, m.tempo, m.duration, m.rating, m.id", false, 0, false, false);
    // Ranked means ordered by the full-text rank, which only a query whose
    // search is the FTS5 MATCH has.
    const bool ranked = query.hasSearchText() && query.searchAlt.empty() && query.sortColumn == 0
                     && targetPlan.hasText;
    targetPlan.addCondition ("m.id = ?");

    BrowseRankTarget target;
    {
        ScopedStatement s (connection, targetPlan.sql.toRawUTF8());
        if (! s)
        {
            juce::Logger::writeToLog ("DB browse rank target prepare failed: " + getLastErrorMessage());
            return -1;
        }
        s.bind (targetPlan.bind (s.get()), targetId);
        const int rc = s.step();
        if (rc == SQLITE_DONE)
            return -1;
        if (rc != SQLITE_ROW)
        {
            juce::Logger::writeToLog ("DB browse rank target step failed: " + getLastErrorMessage());
            return -1;
        }
        target.fileName = s.columnText (0);
        target.keyIsNull = s.columnIsNull (1);
        target.key = s.columnText (1);
        target.tempoIsNull = s.columnIsNull (2);
        target.tempo = s.columnInt (2);
        target.durationIsNull = s.columnIsNull (3);
        target.duration = s.columnDouble (3);
        target.ratingIsNull = s.columnIsNull (4);
        target.rating = s.columnInt (4);
        target.id = s.columnInt64 (5);
        if (ranked)
            target.searchRank = s.columnDouble (6);
    }

    auto countPlan = lists.plan (query, "COUNT(*)", false, 0, false, false);
    const auto before = buildRowsBeforePredicate (query.sortColumn, query.sortAscending, ranked, target);
    // The file-name predicate is two OR'ed parts: without its own parentheses
    // the AND in front of it would bind to the first part only, and rows
    // outside the query's conditions would be counted.
    countPlan.addCondition ("(" + before.condition + ")");

    ScopedStatement s (connection, countPlan.sql.toRawUTF8());
    if (! s)
    {
        juce::Logger::writeToLog ("DB browse rank count prepare failed: " + getLastErrorMessage());
        return -1;
    }
    bindSqlParameters (s.get(), countPlan.bind (s.get()), before.values);
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return s.columnInt64 (0);
    if (rc != SQLITE_DONE)
        juce::Logger::writeToLog ("DB browse rank count step failed: " + getLastErrorMessage());
    return -1;
}

juce::int64 CorvaneDatabase::probeFilterDensity (const BrowseQuery& query, int limit)
{
    if (connection == nullptr || refusesSearchText (query, "key filter density probe"))
        return -1;

    ScopedQueryContext context (*this, query.flexibleCollection, activeKeyFilterOf (query));
    const auto lists = computeBrowseValueLists (query, true);
    const auto plan = lists.plan (query, "1", false, 0, true, false);
    const auto sql = "SELECT COUNT(*) FROM (" + plan.sql + " LIMIT " + juce::String (limit) + ")";

    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
    {
        juce::Logger::writeToLog ("DB key filter density probe prepare failed: " + getLastErrorMessage());
        return -1;
    }
    plan.bind (s.get());
    if (s.step() == SQLITE_ROW)
        return s.columnInt64 (0);
    juce::Logger::writeToLog ("DB key filter density probe step failed: " + getLastErrorMessage());
    return -1;
}

juce::int64 CorvaneDatabase::getLargestFileId()
{
    if (connection == nullptr)
        return 0;
    ScopedStatement s (connection, "SELECT COALESCE(MAX(id), 0) FROM midi_files");
    return s && s.step() == SQLITE_ROW ? s.columnInt64 (0) : 0;
}

juce::int64 CorvaneDatabase::probeFlexibleCollectionDensity (const FlexibleCollection& collection, int limit)
{
    if (connection == nullptr || ! collection.isFtsMatchable (true))
        return -1;
    const auto expression = buildCollectionFtsMatch (collection);
    if (expression.isEmpty())
        return -1;

    ScopedStatement s (connection, "SELECT COUNT(*) FROM ("
                                   "SELECT rowid FROM midi_files_fts WHERE midi_files_fts MATCH ? LIMIT ?"
                                   ")");
    if (! s)
    {
        juce::Logger::writeToLog ("DB flexible collection density probe prepare failed: " + getLastErrorMessage());
        return -1;
    }
    s.bind (1, expression).bind (2, (juce::int64) limit + 1);
    const int rc = s.step();
    if (rc == SQLITE_ROW)
        return s.columnInt64 (0);
    if (rc != SQLITE_DONE)
        juce::Logger::writeToLog ("DB flexible collection density probe step failed: " + getLastErrorMessage());
    return -1;
}

//==============================================================================
juce::StringArray CorvaneDatabase::getKeysForRoot (const juce::String& root, int mode)
{
    const auto trimmedRoot = root.trim();
    if (connection == nullptr || trimmedRoot.isEmpty())
        return {};
    if (mode != 1 && mode != 2)
        mode = 0;
    // A key root takes the list as read: here an absent list would match no
    // file at all.
    const auto prepared = prepareKeyRoot (trimmedRoot);
    auto keys = readDistinctTexts (
        connection, "key", [&] (const juce::String& key) { return keyMatchesRootAndMode (key.trim(), prepared, mode); },
        false);
    return keys ? *keys : juce::StringArray();
}

OptionalStringList CorvaneDatabase::getColumnFilterKeys (const BrowseColumnFilters& filters)
{
    if (connection == nullptr)
        return std::nullopt;
    return readDistinctTexts (connection, "key",
                              [&] (const juce::String& key) { return keyTextMatchesColumnFilter (key, filters.key); });
}

OptionalStringList CorvaneDatabase::getGenreValuesForFilter (const GenreFilterState& filter)
{
    if (connection == nullptr)
        return std::nullopt;
    if (filter.values.empty())
        return juce::StringArray();

    juce::StringArray needles;
    for (auto& genre : filter.values)
        needles.add (";" + foldAsciiCase (genre) + ";");
    return readDistinctTexts (connection, "genre",
                              [&] (const juce::String& genre) { return containsAnyNeedle (";" + foldAsciiCase (genre) + ";", needles); });
}

OptionalStringList CorvaneDatabase::getClassificationValuesForFilter (const TypeFilterState& filter)
{
    if (connection == nullptr)
        return std::nullopt;

    juce::StringArray needles;
    for (auto& type : filter.values)
        if (type.isNotEmpty() && type != "song")
            needles.add (";" + type.removeCharacters (" ") + ";");
    if (needles.isEmpty())
        return juce::StringArray();

    return readDistinctTexts (connection, "midi_classification", [&] (const juce::String& stored) {
        return containsAnyNeedle (";" + stored.removeCharacters (" ") + ";", needles);
    });
}

juce::StringArray CorvaneDatabase::getFolderPathsForIds (const std::vector<juce::int64>& ids)
{
    auto sorted = ids;
    std::sort (sorted.begin(), sorted.end());
    sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());
    if (connection == nullptr || sorted.empty())
        return {};

    juce::StringArray marks;
    for (size_t i = 0; i < sorted.size(); ++i)
        marks.add ("?");
    const auto sql = "SELECT folder_path FROM watched_folders WHERE id IN (" + marks.joinIntoString (",") + ")";
    ScopedStatement s (connection, sql.toRawUTF8());
    if (! s)
        return {};
    for (size_t i = 0; i < sorted.size(); ++i)
        s.bind ((int) i + 1, sorted[i]);

    juce::StringArray paths;
    while (s.step() == SQLITE_ROW)
        paths.add (s.columnText (0));
    return paths;
}
