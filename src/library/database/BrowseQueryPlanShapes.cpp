// The order of a browse statement, its three shapes, paging, the extra
// condition and the predicate of the rows sorted before a target row.

#include "library/database/BrowseQueryPlan.h"
#include "library/database/BrowseQueryPlanDetail.h"

#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/PathKeys.h"

#include <algorithm>
#include <cmath>

const char* const browseInnerColumns =
    "m.id, m.file_name, m.key, m.duration, m.tempo, m.track_count, m.rating, m.octave_offset, "
    "m.midi_classification, m.file_path, m.last_modified, m.genre, m.description, m.last_played, "
    "m.created_at, m.watched_folder_id, m.time_signature, m.note_count, m.semitone_offset";

namespace
{
const char* const rankOrder = "search_rank ASC, m.file_name COLLATE NOCASE, m.id";
const char* const rankColumn = ", midi_files_fts.rank AS search_rank";
// With search text the full-text table leads the join. Left to itself, SQLite
// may instead walk another index of midi_files (folder, key, tempo) and run
// the full-text query once per row, which costs seconds on a large library;
// CROSS JOIN fixes the order, and the rows are the same.
const char* const ftsFrom = " FROM midi_files_fts CROSS JOIN midi_files m ON m.id = midi_files_fts.rowid";
const char* const folderJoin = " LEFT JOIN watched_folders wf ON wf.id = m.watched_folder_id";
// From this offset on, a page in the name index's order pages its ids first.
constexpr int nameWalkIdPageOffset = 500;

bool isCountList (const juce::String& selectList)
{
    return selectList.trim().equalsIgnoreCase ("COUNT(*)");
}

juce::String placeholders (size_t count)
{
    juce::StringArray marks;
    for (size_t i = 0; i < count; ++i)
        marks.add ("?");
    return marks.joinIntoString (",");
}

bool hasNumericCondition (const BrowseQueryPlan& p)
{
    return p.hasMinTempo || p.hasMaxTempo || p.hasTempoRanges || p.hasMinRating || p.hasMaxRating
        || p.hasTempoFilter || p.hasTracksFilter || p.hasDurationFilter || p.hasRatingFilter;
}

bool hasColumnFilter (const BrowseQueryPlan& p)
{
    return p.hasKeyFilter || p.hasTempoFilter || p.hasTracksFilter || p.hasDurationFilter || p.hasGenreFilter
        || p.hasTypeFilter || p.hasRatingFilter || p.hasTimeSignatureFilter;
}

/** A genre read through its index, as a list of the stored texts holding it. */
bool hasIndexedGenre (const BrowseQueryPlan& p)
{
    return p.hasGenre && ! p.useQueryGenreInstr;
}

/** The conditions with an index of their own, which SQLite reads for them
    and then sorts every match: a folder, a key, a genre, a smart collection,
    or a column filter on stored values (key, genre, type, time signature). */
bool hasOwnIndexCondition (const BrowseQueryPlan& p)
{
    return p.hasFolderIds || p.hasPathRanges || p.hasKey || p.hasKeyRoot || hasIndexedGenre (p) || p.hasCollection
        || p.hasKeyFilter || p.hasGenreFilter || p.hasTypeFilter || p.hasTimeSignatureFilter;
}

/** Whether a walk of an order's index may test such conditions row by row
    once their matches are known to be dense: not a folder together with a
    key, a collection or a numeric condition, nor a collection with a numeric
    one or without a full-text form, nor the SQL-function forms of the key
    and genre tests (counting those would read every row, not an index). */
bool denseWalkAdmits (const BrowseQueryPlan& p)
{
    const bool numeric = hasNumericCondition (p);
    const bool keyed = p.hasKey || p.hasKeyRoot;
    if ((p.hasFolderIds || p.hasPathRanges) && (keyed || p.hasCollection || numeric))
        return false;
    if (p.hasCollection && (p.collectionFtsText.isEmpty() || numeric))
        return false;
    return ! p.useKeyRootFunction && ! p.useKeyFilterFunction && ! p.useGenreInstr;
}

/** Whether walking the file-name index, in either direction, beats SQLite's
    own choice: the page is the first rows of that index, tested by the
    conditions without an index (a genre tested row by row is tested so
    either way, and SQLite walks the index for it by itself), or the
    conditions with an index of their own are so dense (as a density probe
    found them) that walking and testing each row finds a page sooner than
    collecting every match. */
bool useNameIndexHint (const BrowseQueryPlan& p, const BrowseQuery& q, bool dense)
{
    if (q.sortColumn == 1 || q.sortColumn == 2 || q.sortColumn == 3 || q.sortColumn == 4)
        return false;
    if (q.minRating >= 1 || p.hasRecent || p.hasText || ! q.searchAlt.empty())
        return false;
    if (p.useQueryGenreInstr)
        return false;
    return ! hasOwnIndexCondition (p) || (dense && denseWalkAdmits (p));
}

/** A paged statement in two steps: the page of ids, then its rows.

    Rows skipped by OFFSET still pass through every step of the statement
    that comes before the cut. Left in one statement with the page's columns,
    each skipped row is read whole from the table and looked up in
    watched_folders only to be thrown away: in name order, the page at offset
    900,000 of 1,000,000 files costs 2 s, where walking the name index alone
    to it costs 30 ms. So idPage finds the page's ids reading only what its
    WHERE and ORDER BY need (for a plain name order, the index alone), and only
    the page's rows are then read whole, joined to their folder and sorted
    again by the same order, which ends in m.id and so puts them back exactly
    as idPage cut them. */
juce::String readRowsOfIdPage (const juce::String& selectList, const juce::String& idPage, const juce::String& order)
{
    return "SELECT " + selectList + " FROM (" + idPage + ") p CROSS JOIN midi_files m ON m.id = p.id" + folderJoin
         + " ORDER BY " + order;
}

/** The order of a statement that reads every match (an id list, a rank's
    target): in name order with a condition to test, the file-name index
    must not be walked for its order. Walking it reads every row of the
    library in name order, one random read each, only to test the
    condition; reading the table in its own order and sorting the matches
    costs a fraction of that (0.65 s against 2.5 s for a genre in a million
    files), and a condition that has an index of its own is looked up
    through it either way. The unary + leaves the values and their order
    as they are and only keeps the index from serving the ORDER BY. With
    no condition the index alone covers the list and stays the plan. */
juce::String wholeListOrder (const juce::String& order, const juce::String& where, bool ftsJoined)
{
    if (where.isEmpty() || ftsJoined || ! order.startsWith ("m.file_name COLLATE NOCASE"))
        return order;
    return "+" + order;
}

/** Rows that a page in tempo order may read through the tempo index: the
    walk stops at the page's end, so it pays near the top of the list; far
    down, sorting every match costs less than walking to the page. */
constexpr int sortIndexWalkRows = 5000;

/** A condition that an index of its own answers better than a walk in
    tempo order that tests each row: a key, a folder, a rating or recent
    bound, a search, a smart collection, or a column filter read through an
    index. A tempo bound only narrows the walk. */
bool hasIndexedConditionBesidesTempo (const BrowseQueryPlan& p, const BrowseQuery& q)
{
    return p.hasText || ! q.searchAlt.empty() || p.hasKey || p.hasKeyRoot || hasIndexedGenre (p) || p.hasFolderIds
        || p.hasPathRanges || p.hasMinRating || p.hasMaxRating || p.hasRecent || p.hasCollection || q.collectionRef >= 0
        || p.hasKeyFilter || p.hasGenreFilter || (p.hasTypeFilter && p.useTypeValues) || p.hasTimeSignatureFilter
        || p.hasRatingFilter;
}

/** Whether a page in tempo order walks the tempo index (tempoIndexPage)
    rather than sorting every match: near the top of the list, when no
    condition has an index of its own, or when those that have one are dense
    and a walk may test them (the conditions of the name index's walk; not
    a search, the recent list or a rating bound). */
bool useTempoIndexWalk (const BrowseQueryPlan& p, const BrowseQuery& q, bool ftsJoined, bool dense)
{
    if (q.sortColumn != 2 || ftsJoined || q.offset + q.limit > sortIndexWalkRows)
        return false;
    if (! hasIndexedConditionBesidesTempo (p, q))
        return true;
    return dense && ! p.hasText && q.searchAlt.empty() && ! p.hasRecent && ! p.hasMinRating && ! p.hasMaxRating
        && ! p.hasRatingFilter && q.collectionRef < 0 && denseWalkAdmits (p);
}

/** The WHERE text with its placeholders numbered ?1, ?2, ... in text order
    (the order their values are bound in), so that it can be written twice
    in one statement and bind its values once. Quoted literals are copied
    as they are. */
juce::String numberedPlaceholders (const juce::String& where)
{
    juce::String out;
    int next = 1;
    bool quoted = false;
    for (auto p = where.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\'')
            quoted = ! quoted;
        if (c == '?' && ! quoted)
            out << "?" << next++;
        else
            out << juce::String::charToString (c);
    }
    return out;
}

/** The ids of one page in tempo order, through the tempo index.

    The order puts every file without a tempo (NULL or 0) after every file
    with one, which no index holds; so the page is read in two parts, each
    in an order an index gives. First the files with a tempo, walking the
    tempo index (descending or ascending) and sorting only the files of
    equal tempo by name and id; then, once they run out, the files without
    one, in the same order. The parts come one after the other (UNION ALL runs
    its first part to the end before the second, and stops as soon as the
    page is full, so the second part is read only by a page that reaches
    it); each part reads at most as far as the page's end, and the page is
    cut from the two. The ids then go through readRowsOfIdPage, which sorts
    the page's rows once more by the full order. The WHERE values are bound
    once, at ?1..?n, and both parts name them by number; the page size and
    offset follow at ?n+1 and ?n+2, the two indices a paged caller binds. */
juce::String tempoIndexPage (const juce::String& where, int whereValues, bool ascending)
{
    const auto numbered = numberedPlaceholders (where);
    const auto both = [&] (const char* test) {
        return numbered.isEmpty() ? juce::String (" WHERE ") + test : numbered + " AND " + test;
    };
    const auto pageSize = "?" + juce::String (whereValues + 1);
    const auto pageOffset = "?" + juce::String (whereValues + 2);
    // Within each part the order is the tempo's, then the name's: among the
    // files without a tempo, NULL and 0 are still two values of it.
    const auto partOrder = juce::String (" ORDER BY m.tempo") + (ascending ? "" : " DESC")
                         + ", m.file_name COLLATE NOCASE, m.id LIMIT " + pageSize + " + " + pageOffset + ")";
    const auto withTempo = "SELECT id FROM (SELECT m.id AS id FROM midi_files m INDEXED BY idx_midi_files_tempo"
                         + both ("m.tempo IS NOT NULL AND m.tempo <> 0") + partOrder;
    const auto withoutTempo = "SELECT id FROM (SELECT m.id AS id FROM midi_files m"
                            + both ("(m.tempo IS NULL OR m.tempo = 0)") + partOrder;
    return withTempo + " UNION ALL " + withoutTempo + " LIMIT " + pageSize + " OFFSET " + pageOffset;
}

/** Nothing but a folder scope: the condition of the UNION ALL shape. */
bool isPureFolderScope (const BrowseQueryPlan& p, const BrowseQuery& q)
{
    return ! p.hasText && q.searchAlt.empty() && ! p.hasKey && ! p.hasKeyRoot && ! p.hasMinTempo && ! p.hasMaxTempo
        && ! p.hasTempoRanges && ! p.hasMinRating && ! p.hasMaxRating && ! p.hasRecent && ! p.hasGenre
        && q.flexibleCollection == nullptr && q.collectionRef < 0 && ! hasColumnFilter (p);
}

/** Tries the UNION ALL shape; false (plan untouched) when it does not apply. */
bool buildUnion (BrowseQueryPlan& plan, const juce::String& selectList, bool paged,
                 const juce::String& order, const juce::StringArray& excludedRoots)
{
    std::vector<std::string> excludedKeys;
    for (auto& root : excludedRoots)
        if (root.trim().isNotEmpty())
            excludedKeys.push_back (folderPrefixKey (root.trim()));

    std::vector<PathRange> kept;
    for (auto& r : plan.pathRanges)
        if (std::find (excludedKeys.begin(), excludedKeys.end(), r.lo) == excludedKeys.end())
            kept.push_back (r);

    const size_t branches = kept.size() + (plan.folderIds.empty() ? 0 : 1);
    if (kept.size() < 2 || branches >= 200)
        return false;

    plan.pathRanges = kept;
    plan.unionPlan = true;
    plan.parameters.clear();

    const auto ids = placeholders (plan.folderIds.size());
    const juce::String branchHead = juce::String ("SELECT ") + browseInnerColumns + " FROM midi_files m WHERE ";
    juce::StringArray parts;
    for (auto& r : plan.pathRanges)
    {
        auto branch = branchHead + "m.file_path >= ? AND m.file_path < ?";
        plan.parameters.push_back (SqlParameter::ofBytes (r.lo));
        plan.parameters.push_back (SqlParameter::ofBytes (r.hi));
        if (! plan.folderIds.empty())
        {
            // A file of a listed folder comes from the folder's own branch.
            branch << " AND (m.watched_folder_id NOT IN (" << ids << ") OR m.watched_folder_id IS NULL)";
            for (auto id : plan.folderIds)
                plan.parameters.push_back (SqlParameter::ofInt64 (id));
        }
        parts.add (branch);
    }
    if (! plan.folderIds.empty())
    {
        parts.add (branchHead + "m.watched_folder_id IN (" + ids + ")");
        for (auto id : plan.folderIds)
            plan.parameters.push_back (SqlParameter::ofInt64 (id));
    }

    const auto ordered = "(" + parts.joinIntoString (" UNION ALL ") + ") m ORDER BY " + order;
    if (paged)
        plan.sql = readRowsOfIdPage (selectList, "SELECT m.id FROM " + ordered + " LIMIT ? OFFSET ?", order);
    else
        plan.sql = "SELECT " + selectList + " FROM " + ordered;
    return true;
}
/** The paged shape in rank order, bounded by the page's last rank.

    Every match must be ranked (the rank depends on each row's own token
    counts, and no index holds it), but only the rows that can reach the page
    need their full row read and sorted: a page ending at position k holds no
    row ranked after the k-th best rank, and it holds every row ranked before
    it. The matches' ids and ranks are collected once; the k-th best rank is
    read from them; only the rows ranked at or before it (the ties at the
    boundary included) are joined to their names and sorted by rank, name
    and id, as the whole match set would be, and only the page's own rows
    are then read whole. So the page's rows and order are those of the
    unbounded statement. Ranking the matches stays most of the
    cost (about 3 microseconds a match, mostly FTS5 reading each row's token
    counts for bm25); what the bound saves is reading and sorting the whole
    row of every match, about a fifth of the page's time for a word in
    10,000 of 100,000 files.

    The page size and offset are bound at the usual two indices after the
    WHERE values, named explicitly because the bound reads them too. */
void buildRankedPage (BrowseQueryPlan& plan, const juce::String& selectList, const juce::String& where)
{
    const auto pageSize = "?" + juce::String ((int) plan.parameters.size() + 1);
    const auto pageOffset = "?" + juce::String ((int) plan.parameters.size() + 2);
    const auto idPage = juce::String ("SELECT ranked.id AS id, ranked.search_rank AS search_rank")
                      + " FROM ranked CROSS JOIN midi_files m ON m.id = ranked.id"
                      + " WHERE ranked.search_rank <= COALESCE((SELECT search_rank FROM ranked ORDER BY search_rank LIMIT 1 OFFSET "
                      + pageOffset + " + " + pageSize + " - 1), 9e999)"
                      + " ORDER BY " + rankOrder + " LIMIT " + pageSize + " OFFSET " + pageOffset;
    plan.sql = juce::String ("WITH ranked AS MATERIALIZED (SELECT m.id AS id, midi_files_fts.rank AS search_rank")
             + ftsFrom + where + ") " + readRowsOfIdPage (selectList, idPage, rankOrder);
}
} // namespace

//==============================================================================
juce::int64 walkPaysFromMatches (juce::int64 pageEnd, juce::int64 files)
{
    return (juce::int64) std::ceil (std::sqrt ((double) std::max<juce::int64> (pageEnd, 1)
                                               * (double) std::max<juce::int64> (files, 1)));
}

juce::String buildOrderByClause (int sortColumn, bool ascending)
{
    const juce::String direction = ascending ? "" : " DESC";
    const juce::String ties = ", m.file_name COLLATE NOCASE, m.id";
    switch (sortColumn)
    {
        case 1:  return "(m.key IS NULL OR m.key=''), m.key COLLATE NOCASE" + direction + ties;
        case 2:  return "(m.tempo IS NULL OR m.tempo=0), m.tempo" + direction + ties;
        case 3:  return "(m.duration IS NULL OR m.duration=0), m.duration" + direction + ties;
        case 4:  return "(m.rating IS NULL OR m.rating=0), m.rating" + direction + ties;
        default: return "m.file_name COLLATE NOCASE" + direction + ", m.id";
    }
}

BrowseQueryPlan BrowseQueryPlan::build (const BrowseQuery& query, const juce::String& selectList, bool paged, int mode,
                                        const juce::StringArray& keyRootKeys, const OptionalStringList& genreValues,
                                        const OptionalStringList& keyFilterKeys, const OptionalStringList& typeValues,
                                        bool omitOrder, bool allowUnion, const juce::StringArray& excludedRoots,
                                        const OptionalStringList& queryGenreTexts)
{
    BrowseQueryPlan plan;
    plan.mode = mode;
    plan.keyRootKeys = keyRootKeys;
    plan.genreValues = genreValues;
    plan.queryGenreTexts = queryGenreTexts;
    plan.keyFilterKeys = keyFilterKeys;
    plan.typeValues = typeValues;

    browse_plan_detail::setConditionFlags (plan, query);
    const auto where = browse_plan_detail::buildWhere (plan, query);

    // The FTS5 table is joined when its MATCH is the search condition.
    const bool ftsJoined = mode == 0 && plan.hasText && plan.altParams.empty();
    const bool ranked = ftsJoined && query.sortColumn == 0;
    const bool counting = isCountList (selectList);

    juce::String order;
    if (ranked)
        order = rankOrder;
    else if (mode == 1 && plan.hasText)
        order = "m.file_name COLLATE NOCASE, m.id";
    else
        order = buildOrderByClause (query.sortColumn, query.sortAscending);

    if (allowUnion && plan.pathRanges.size() >= 2 && isPureFolderScope (plan, query)
        && buildUnion (plan, selectList, paged, order, excludedRoots))
        return plan;

    // A song filter keeps the plain statement: its test reads every row and
    // the folder join, so paging the ids first saves nothing at depth and
    // adds a sort of the page's rows near the top.
    const bool songFilter = plan.hasTypeFilter && query.columnFilters->type.values.count ("song") > 0;

    if (! paged || songFilter)
    {
        plan.sql = "SELECT " + selectList;
        if (ranked && ! counting)
            plan.sql << rankColumn;
        plan.sql << (ftsJoined ? ftsFrom : " FROM midi_files m");
        if (where.contains ("wf.") || selectList.contains ("wf."))
            plan.sql << folderJoin;
        plan.sql << where;
        if (! counting && ! omitOrder)
            plan.sql << " ORDER BY " << (paged ? order : wholeListOrder (order, where, ftsJoined));
        if (paged)
            plan.sql << " LIMIT ? OFFSET ?";
        return plan;
    }

    if (ranked)
    {
        buildRankedPage (plan, selectList, where);
        return plan;
    }

    // Where only the density of the matches decides between walking the
    // index of the order and sorting every match, the caller may probe it
    // and build again with the hint; not with a genre tested row by row,
    // whose count would read every row the other conditions select.
    const bool nameWalk = useNameIndexHint (plan, query, query.denseScopeHint);
    const bool tempoWalk = useTempoIndexWalk (plan, query, ftsJoined, query.denseScopeHint);
    plan.walksIfDense = ! query.denseScopeHint && ! plan.useQueryGenreInstr
                     && ((! nameWalk && useNameIndexHint (plan, query, true))
                         || (! tempoWalk && useTempoIndexWalk (plan, query, ftsJoined, true)));

    // Read in the name index's order, the rows arrive sorted and the walk
    // stops at the page's end. Near the top one statement does it with no
    // sort at all: paging the ids first adds a sort of the page's rows (about
    // 1 ms for 500 rows), which costs more than skipping fewer than about
    // 500 rows with the table read and the folder join (2 microseconds
    // a row).
    if (nameWalk)
    {
        const juce::String walk = " FROM midi_files m INDEXED BY idx_midi_files_file_name";
        const auto tail = where + " ORDER BY " + order + " LIMIT ? OFFSET ?";
        if (query.offset < nameWalkIdPageOffset)
            plan.sql = "SELECT " + selectList + walk + folderJoin + tail;
        else
            plan.sql = readRowsOfIdPage (selectList, "SELECT m.id" + walk + tail, order);
        return plan;
    }

    if (tempoWalk)
    {
        plan.sql = readRowsOfIdPage (selectList, tempoIndexPage (where, (int) plan.parameters.size(), query.sortAscending),
                                     order);
        return plan;
    }

    plan.sql = readRowsOfIdPage (selectList, juce::String ("SELECT m.id") + (ftsJoined ? ftsFrom : " FROM midi_files m")
                                                 + where + " ORDER BY " + order + " LIMIT ? OFFSET ?",
                                 order);
    return plan;
}

void BrowseQueryPlan::addCondition (const juce::String& condition)
{
    const int split = sql.indexOf (" ORDER BY ");
    const auto head = split < 0 ? sql : sql.substring (0, split);
    const auto tail = split < 0 ? juce::String() : sql.substring (split);
    sql = head + (head.contains (" WHERE ") ? " AND " : " WHERE ") + condition + tail;
}

//==============================================================================
juce::String rowsBeforeName (bool ascending)
{
    return juce::String ("(m.file_name COLLATE NOCASE ") + (ascending ? "<" : ">") + " ? COLLATE NOCASE)"
         + "\n               OR (m.file_name COLLATE NOCASE = ? COLLATE NOCASE AND m.id < ?)";
}

juce::String rowsBeforeText (const juce::String& column, bool ascending, bool targetIsNull)
{
    if (targetIsNull)
        return ascending ? "0" : "(" + column + " IS NOT NULL)";
    return ascending ? "(" + column + " IS NULL OR " + column + " COLLATE NOCASE < ? COLLATE NOCASE)"
                     : "(" + column + " COLLATE NOCASE > ? COLLATE NOCASE)";
}

juce::String rowsEqualText (const juce::String& column, bool targetIsNull)
{
    return targetIsNull ? "(" + column + " IS NULL)" : "(" + column + " COLLATE NOCASE = ? COLLATE NOCASE)";
}

juce::String rowsBeforeNumeric (const juce::String& column, bool ascending, bool targetIsNull)
{
    if (targetIsNull)
        return ascending ? "0" : "(" + column + " IS NOT NULL)";
    return ascending ? "(" + column + " IS NULL OR " + column + " < ?)" : "(" + column + " > ?)";
}

juce::String rowsEqualNumeric (const juce::String& column, bool targetIsNull)
{
    return targetIsNull ? "(" + column + " IS NULL)" : "(" + column + " = ?)";
}

void bindRowsBeforeName (std::vector<SqlParameter>& values, const juce::String& fileName, juce::int64 id)
{
    values.push_back (SqlParameter::ofText (fileName));
    values.push_back (SqlParameter::ofText (fileName));
    values.push_back (SqlParameter::ofInt64 (id));
}

RowsBeforePredicate buildRowsBeforePredicate (int sortColumn, bool ascending, bool ranked, const BrowseRankTarget& t)
{
    RowsBeforePredicate p;

    if (sortColumn < 1 || sortColumn > 4)
    {
        if (ranked)
        {
            p.condition = "((midi_files_fts.rank < ?) OR (midi_files_fts.rank = ? AND (" + rowsBeforeName (true) + ")))";
            p.values.push_back (SqlParameter::ofReal (t.searchRank));
            p.values.push_back (SqlParameter::ofReal (t.searchRank));
        }
        else
        {
            p.condition = rowsBeforeName (ascending);
        }
        bindRowsBeforeName (p.values, t.fileName, t.id);
        return p;
    }

    juce::String column, emptiness, before, equal;
    bool isNull = false, isEmpty = false;
    SqlParameter value;
    switch (sortColumn)
    {
        case 1:
            column = "m.key";
            emptiness = "(m.key IS NULL OR m.key='')";
            isNull = t.keyIsNull;
            isEmpty = isNull || t.key.isEmpty();
            value = SqlParameter::ofText (t.key);
            before = rowsBeforeText (column, ascending, isNull);
            equal = rowsEqualText (column, isNull);
            break;
        case 2:
            column = "m.tempo";
            emptiness = "(m.tempo IS NULL OR m.tempo=0)";
            isNull = t.tempoIsNull;
            isEmpty = isNull || t.tempo == 0;
            value = SqlParameter::ofInt (t.tempo);
            break;
        case 3:
            column = "m.duration";
            emptiness = "(m.duration IS NULL OR m.duration=0)";
            isNull = t.durationIsNull;
            isEmpty = isNull || t.duration == 0.0;
            value = SqlParameter::ofReal (t.duration);
            break;
        default:
            column = "m.rating";
            emptiness = "(m.rating IS NULL OR m.rating=0)";
            isNull = t.ratingIsNull;
            isEmpty = isNull || t.rating == 0;
            value = SqlParameter::ofInt (t.rating);
            break;
    }
    if (sortColumn != 1)
    {
        before = rowsBeforeNumeric (column, ascending, isNull);
        equal = rowsEqualNumeric (column, isNull);
    }

    p.condition = "(" + emptiness + " < ? OR (" + emptiness + " = ? AND " + before + ") OR (" + emptiness + " = ? AND "
                + equal + " AND (" + rowsBeforeName (true) + ")))";

    const auto flag = SqlParameter::ofInt (isEmpty ? 1 : 0);
    p.values.push_back (flag);
    p.values.push_back (flag);
    if (! isNull)
        p.values.push_back (value);
    p.values.push_back (flag);
    if (! isNull)
        p.values.push_back (value);
    bindRowsBeforeName (p.values, t.fileName, t.id);
    return p;
}
