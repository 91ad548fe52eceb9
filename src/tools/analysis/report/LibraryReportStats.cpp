#include "tools/analysis/report/LibraryReport.h"

#include "library/database/SqliteStatement.h"
#include "platform/ExternalText.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{
// Names that track headers carry by default; they say nothing about the
// instrument. Compared lower-cased after trimming (inner spaces count).
const char* const genericInstrumentNames[] = {
    "untitled", "midi", "untitled track", "audio", "audiotrack", "audio 1", "audio  1", "audioinst  1", "audioinst 1", ""
};

bool isGenericInstrumentName (const juce::String& trimmed)
{
    const auto lower = trimmed.toLowerCase();
    for (auto* name : genericInstrumentNames)
        if (lower == name)
            return true;
    return false;
}

/** Adds the row's count under every trimmed, non-empty ";"-piece the filter keeps. */
template <typename Keep>
void addReportPieces (std::map<juce::String, juce::int64>& counts, const LibraryReport::LabelCount& row, Keep keep)
{
    juce::StringArray pieces;
    pieces.addTokens (row.label, ";", {});
    for (const auto& piece : pieces)
    {
        const auto trimmed = piece.trim();
        if (keep (trimmed))
            counts[trimmed] += row.count;
    }
}

std::vector<LibraryReport::LabelCount> mergedGenres (const std::vector<LibraryReport::LabelCount>& rows)
{
    std::map<juce::String, juce::int64> counts;
    for (const auto& row : rows)
    {
        if (row.label == "No Genre")
            counts["No Genre"] += row.count;
        else
            addReportPieces (counts, row, [] (const juce::String& piece) { return piece.isNotEmpty(); });
    }
    return LibraryReport::sortedCounts (counts);
}

std::vector<LibraryReport::LabelCount> mergedInstruments (const std::vector<LibraryReport::LabelCount>& rows)
{
    std::map<juce::String, juce::int64> counts;
    for (const auto& row : rows)
        addReportPieces (counts, row, [] (const juce::String& piece) { return ! isGenericInstrumentName (piece); });
    auto list = LibraryReport::sortedCounts (counts);
    if (list.size() > 20)
        list.resize (20);
    return list;
}

double folderSharePercent (juce::int64 part, juce::int64 total)
{
    return (double) part / (double) std::max<juce::int64> (total, 1) * 100.0;
}

//==============================================================================
// The figures come from one read of every row of midi_files. Each list is
// what a GROUP BY over that column gave: the rows are counted per distinct
// stored value (a few hundred values, however many files), and what SQL
// would compute from a value (the primary type, the LIKE tests of the type
// groups) is computed once per distinct value, by SQLite itself, with the
// very expressions the figures are defined by. Only the subfolder key is
// computed once a row, here, with SQLite's own character rules.

/** A stored value as GROUP BY tells values apart: its bytes and whether it
    is a blob (a blob never equals a text), written as one type byte and
    the bytes. Text sorts before blob, and within each, bytes compare as
    memcmp with the shorter first, as SQLite's BINARY collation does. */
void writeValueKey (std::string& key, sqlite3_stmt* row, int column)
{
    const auto type = sqlite3_column_type (row, column);
    const auto* bytes = static_cast<const char*> (type == SQLITE_BLOB ? sqlite3_column_blob (row, column)
                                                                      : (const void*) sqlite3_column_text (row, column));
    key.assign (1, type == SQLITE_BLOB ? '\x02' : '\x01');
    if (bytes != nullptr)
        key.append (bytes, (size_t) sqlite3_column_bytes (row, column));
}

std::string valueKey (sqlite3_stmt* row, int column)
{
    std::string key;
    writeValueKey (key, row, column);
    return key;
}

/** The label of a value key, read as a column's text is read. */
juce::String labelOf (const std::string& key)
{
    if (key.size() <= 1)
        return {};
    return corvane::platform::ExternalText::fromBytes (key.data() + 1, key.size() - 1);
}

/** A value of a column whose figures test only "NULL or empty text". */
bool isNullOrEmptyText (sqlite3_stmt* row, int column)
{
    const auto type = sqlite3_column_type (row, column);
    return type == SQLITE_NULL || (type == SQLITE_TEXT && sqlite3_column_bytes (row, column) == 0);
}

/** Counts per distinct key, in the order the keys are first met. A row's
    key is written into the one scratch buffer and looked up from there, so
    counting a value already seen copies nothing. */
class ValueCounts
{
public:
    /** The buffer to write the next key into before add(). */
    std::string& scratch() noexcept { return next; }

    /** Counts the key in scratch(); its index, and whether it is new. */
    std::pair<size_t, bool> add()
    {
        if (auto found = index.find (std::string_view (next)); found != index.end())
        {
            ++counts[found->second];
            return { found->second, false };
        }
        keys.push_back (next);
        counts.push_back (1);
        index.emplace (keys.back(), keys.size() - 1);
        return { keys.size() - 1, true };
    }

    std::pair<size_t, bool> add (sqlite3_stmt* row, int column)
    {
        writeValueKey (next, row, column);
        return add();
    }

    size_t size() const noexcept { return keys.size(); }
    const std::string& keyAt (size_t i) const { return keys[i]; }
    juce::int64 countAt (size_t i) const { return counts[i]; }

private:
    std::string next;
    std::deque<std::string> keys;       // stable: the index holds views of them
    std::vector<juce::int64> counts;
    std::unordered_map<std::string_view, size_t> index;
};

/** A numeric column's value as SQL compares it with a number: NULL is never
    counted, a text or a blob is greater than every number. */
struct NumericValue
{
    int type = SQLITE_NULL;
    juce::int64 integer = 0;
    double real = 0.0;

    static NumericValue of (sqlite3_stmt* row, int column)
    {
        NumericValue v;
        v.type = sqlite3_column_type (row, column);
        if (v.type == SQLITE_INTEGER)
            v.integer = sqlite3_column_int64 (row, column);
        else if (v.type == SQLITE_FLOAT)
            v.real = sqlite3_column_double (row, column);
        return v;
    }

    bool isNull() const noexcept { return type == SQLITE_NULL; }
    bool isNumber() const noexcept { return type == SQLITE_INTEGER || type == SQLITE_FLOAT; }
    bool lessThan (int bound) const noexcept
    {
        return type == SQLITE_INTEGER ? integer < bound : type == SQLITE_FLOAT && real < bound;
    }
    bool equals (int bound) const noexcept
    {
        return type == SQLITE_INTEGER ? integer == bound : type == SQLITE_FLOAT && real == bound;
    }
    bool atMost (int bound) const noexcept { return lessThan (bound) || equals (bound); }

    /** MIN's order: numbers by value (an integer and a real compared as
        numbers), every number before every text or blob. */
    bool before (const NumericValue& o) const noexcept
    {
        if (! isNumber() || ! o.isNumber())
            return isNumber() && ! o.isNumber();
        if (type == SQLITE_INTEGER && o.type == SQLITE_INTEGER)
            return integer < o.integer;
        const long double a = type == SQLITE_INTEGER ? (long double) integer : (long double) real;
        const long double b = o.type == SQLITE_INTEGER ? (long double) o.integer : (long double) o.real;
        return a < b;
    }
};

/** One bucket list: the count and the smallest value of every bucket. */
struct Buckets
{
    explicit Buckets (std::initializer_list<const char*> names) : labels (names), counts (labels.size()), smallest (labels.size()) {}

    void add (size_t bucket, const NumericValue& v)
    {
        if (counts[bucket]++ == 0 || v.before (smallest[bucket]))
            smallest[bucket] = v;
    }

    /** What "GROUP BY bucket ORDER BY MIN(value)" gives: the non-empty
        buckets by their smallest value. */
    std::vector<LibraryReport::LabelCount> list() const
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0)
                order.push_back (i);
        std::stable_sort (order.begin(), order.end(), [this] (size_t a, size_t b) { return smallest[a].before (smallest[b]); });
        std::vector<LibraryReport::LabelCount> entries;
        for (auto i : order)
            entries.push_back ({ labels[i], counts[i] });
        return entries;
    }

    std::vector<const char*> labels;
    std::vector<juce::int64> counts;
    std::vector<NumericValue> smallest;
};

/** The first of ascending bounds that the value is below, else the last
    bucket. */
size_t belowWhich (const NumericValue& v, std::initializer_list<int> bounds)
{
    size_t i = 0;
    for (auto bound : bounds)
    {
        if (v.lessThan (bound))
            return i;
        ++i;
    }
    return i;
}

/** SUM over an integer column as SQLite computes it: exact while every value
    is an integer, a floating sum once any is not, and an error (read as 0)
    on an integer overflow. */
struct SqlSum
{
    juce::int64 integerSum = 0;
    double realSum = 0.0;
    bool approximate = false, overflow = false, any = false;

    void add (sqlite3_stmt* row, int column)
    {
        const auto type = sqlite3_column_type (row, column);
        if (type == SQLITE_NULL)
            return;
        any = true;
        if (type == SQLITE_INTEGER)
        {
            const auto v = sqlite3_column_int64 (row, column);
            realSum += (double) v;
            if (! approximate && ! overflow && __builtin_add_overflow (integerSum, v, &integerSum))
                approximate = overflow = true;
        }
        else
        {
            // A real, or a text or blob read as the number it starts with.
            realSum += sqlite3_column_double (row, column);
            approximate = true;
        }
    }

    /** The sum read back as an integer. */
    juce::int64 result() const
    {
        if (! any || overflow)
            return 0;
        if (! approximate)
            return integerSum;
        if (realSum <= -9223372036854775808.0)
            return std::numeric_limits<juce::int64>::min();
        if (realSum >= 9223372036854775807.0)
            return std::numeric_limits<juce::int64>::max();
        return (juce::int64) realSum;
    }
};

//==============================================================================
// SQLite's character rules, for the subfolder key: LENGTH, SUBSTR and INSTR
// count characters by skipping UTF-8 continuation bytes, each in its own
// way, and stop at a NUL. The key must come out byte for byte as
// SUBSTR(SUBSTR(path, LENGTH(folder)+2), 1, INSTR(SUBSTR(path, LENGTH(folder)+2), '/')-1)
// gives it, also for names that are not UTF-8.

/** One character forward, as SUBSTR steps (SQLITE_SKIP_UTF8). */
const unsigned char* nextCharacter (const unsigned char* z)
{
    if (*(z++) >= 0xc0)
        while ((*z & 0xc0) == 0x80)
            ++z;
    return z;
}

/** subfolderKey as a view into the path. */
std::string_view subfolderOf (const unsigned char* path, juce::int64 folderLength)
{
    if (path == nullptr || folderLength < 0)
        return {};
    // SUBSTR(path, folderLength + 2): the rest after folderLength + 1 characters.
    const unsigned char* rest = path;
    for (juce::int64 skip = folderLength + 1; *rest != 0 && skip > 0; --skip)
        rest = nextCharacter (rest);

    // INSTR(rest, '/'): the position of the first '/', counting a character
    // at every byte that does not continue the one before.
    juce::int64 position = 1, left = (juce::int64) std::strlen ((const char*) rest);
    const unsigned char* at = rest;
    while (left >= 1 && at[0] != '/')
    {
        ++position;
        do
        {
            --left;
            ++at;
        } while ((at[0] & 0xc0) == 0x80);
    }
    if (left < 1)
        return {};

    // SUBSTR(rest, 1, position - 1).
    const unsigned char* end = rest;
    for (juce::int64 take = position - 1; *end != 0 && take > 0; --take)
        end = nextCharacter (end);
    return { (const char*) rest, (size_t) (end - rest) };
}
} // namespace

std::string LibraryReport::subfolderKey (const unsigned char* path, juce::int64 folderLength)
{
    return std::string (subfolderOf (path, folderLength));
}

namespace
{
struct TypeGroups
{
    std::string primaryType;   // a value key
    bool drums = false, melody = false, chord = false;
};

/** What SQL computes from one stored type text: its primary type and the
    three LIKE tests of the folder figures, by SQLite itself. */
class TypeGroupRules
{
public:
    explicit TypeGroupRules (sqlite3* connection)
        : statement (connection,
                     "SELECT CASE WHEN ?1 IS NULL OR ?1 = '' THEN 'Unclassified'  ELSE TRIM(SUBSTR(?1,1,  CASE WHEN "
                     "INSTR(?1,';')>0 THEN INSTR(?1,';')-1   ELSE LENGTH(?1) END)) END, ?1 LIKE '%drums%', "
                     "?1 LIKE '%melody%', ?1 LIKE '%chord%'")
    {
    }

    TypeGroups of (sqlite3_value* value)
    {
        TypeGroups groups;
        if (! statement)
            return groups;
        sqlite3_bind_value (statement.get(), 1, value);
        if (statement.step() == SQLITE_ROW)
        {
            groups.primaryType = valueKey (statement.get(), 0);
            groups.drums = statement.columnInt (1) != 0;
            groups.melody = statement.columnInt (2) != 0;
            groups.chord = statement.columnInt (3) != 0;
        }
        statement.reset();
        return groups;
    }

private:
    ScopedStatement statement;
};

struct FolderCounts
{
    juce::int64 total = 0, drums = 0, melody = 0, chord = 0, noGenre = 0, darkMatter = 0;

    void add (const TypeGroups& groups, bool noGenre_, bool darkMatter_)
    {
        ++total;
        drums += groups.drums ? 1 : 0;
        melody += groups.melody ? 1 : 0;
        chord += groups.chord ? 1 : 0;
        noGenre += noGenre_ ? 1 : 0;
        darkMatter += darkMatter_ ? 1 : 0;
    }
};

struct WatchedFolder
{
    juce::String displayName, folderPath;
    juce::int64 pathLength = -1;   // LENGTH(folder_path); -1 for NULL
    FolderCounts counts;
    ValueCounts subfolderKeys;
    std::vector<FolderCounts> subfolders;   // by the index of their key
};

/** The entries of a count list, most first. GROUP BY hands its groups to the
    ORDER BY in ascending value order when an index gives them, in
    descending order when it sorts them itself, and that sort keeps equal
    counts in the order it was handed them; ascendingTies says which. */
std::vector<LibraryReport::LabelCount> mostFirst (std::vector<std::pair<std::string, juce::int64>> groups,
                                                  bool ascendingTies, size_t limit)
{
    std::sort (groups.begin(), groups.end(), [ascendingTies] (const auto& a, const auto& b) {
        return ascendingTies ? a.first < b.first : b.first < a.first;
    });
    std::stable_sort (groups.begin(), groups.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    if (groups.size() > limit)
        groups.resize (limit);
    std::vector<LibraryReport::LabelCount> list;
    for (auto& [key, count] : groups)
        list.push_back ({ labelOf (key), count });
    return list;
}
} // namespace

LibraryReport::FolderNode& LibraryReport::FolderNode::childNamed (const juce::String& childName)
{
    auto at = std::lower_bound (children.begin(), children.end(), childName,
                                [] (const FolderNode& node, const juce::String& n) { return node.name < n; });
    if (at == children.end() || at->name != childName)
    {
        FolderNode node;
        node.name = childName;
        at = children.insert (at, std::move (node));
    }
    return *at;
}

juce::int64 LibraryReport::queryInt64 (sqlite3* connection, const char* sql)
{
    ScopedStatement statement (connection, sql);
    if (! statement || statement.step() != SQLITE_ROW)
        return 0;
    return statement.columnInt64 (0);
}

std::vector<LibraryReport::LabelCount> LibraryReport::queryLabelCounts (sqlite3* connection, const char* sql)
{
    std::vector<LabelCount> list;
    ScopedStatement statement (connection, sql);
    while (statement && statement.step() == SQLITE_ROW)
        list.push_back ({ statement.columnText (0), statement.columnInt64 (1) });
    return list;
}

void LibraryReport::gatherStats (ReportData& data, sqlite3* connection)
{
    // The watched folders first (a handful of rows), with the length of
    // their paths as SQL counts it.
    std::map<juce::int64, WatchedFolder> folders;
    {
        ScopedStatement read (connection, "SELECT id, display_name, folder_path, LENGTH(folder_path) FROM watched_folders");
        while (read && read.step() == SQLITE_ROW)
        {
            auto& folder = folders[read.columnInt64 (0)];
            folder.displayName = read.columnText (1);
            folder.folderPath = read.columnText (2);
            folder.pathLength = read.columnIsNull (3) ? -1 : read.columnInt64 (3);
        }
    }

    ScopedStatement row (connection,
                         "SELECT watched_folder_id, file_size, genre, midi_classification, key, tempo, duration, "
                         "note_count, track_count, instruments_data, file_path FROM midi_files");
    if (! row)
        return;

    TypeGroupRules typeRules (connection);
    ValueCounts genres, types, keys, instruments;
    std::vector<TypeGroups> groupsOfType;
    SqlSum bytes;
    juce::int64 files = 0, darkMatter = 0;

    Buckets tempi { "< 60", "60-79", "80-99", "100-119", "120-139", "140-159", "160-179", ">=180" };
    Buckets bars { "< 1 bars", "1 bars", "2-3 bars", "4-7 bars", "8-15 bars", "16-31 bars", "32-63 bars", "64+ bars" };
    Buckets notes { "< 10", "10-49", "50-99", "100-499", "500-999", "1000+" };
    Buckets tracks { "0", "1 (loop)", "2-4", "5-8", "9-16", "17+" };

    while (row.step() == SQLITE_ROW)
    {
        auto* s = row.get();
        ++files;
        bytes.add (s, 1);

        const bool noGenre = isNullOrEmptyText (s, 2);
        const bool untyped = isNullOrEmptyText (s, 3);
        const bool dark = noGenre && untyped;
        darkMatter += dark ? 1 : 0;

        if (noGenre)
        {
            genres.scratch() = "\x01No Genre";
            genres.add();
        }
        else
        {
            genres.add (s, 2);
        }
        // NULL and the empty text are one value to every figure of the type.
        const auto [type, newType] = types.add (s, 3);
        if (newType)
            groupsOfType.push_back (typeRules.of (sqlite3_column_value (s, 3)));
        const auto& groups = groupsOfType[type];

        if (sqlite3_column_type (s, 4) == SQLITE_BLOB || sqlite3_column_bytes (s, 4) > 0)
            keys.add (s, 4);
        if (sqlite3_column_type (s, 9) == SQLITE_BLOB || sqlite3_column_bytes (s, 9) > 0)
            instruments.add (s, 9);

        if (const auto v = NumericValue::of (s, 5); ! v.isNull() && ! v.atMost (0))
            tempi.add (belowWhich (v, { 60, 80, 100, 120, 140, 160, 180 }), v);
        if (const auto v = NumericValue::of (s, 6); ! v.isNull() && ! v.atMost (0))
            bars.add (belowWhich (v, { 1, 2, 4, 8, 16, 32, 64 }), v);
        if (const auto v = NumericValue::of (s, 7); ! v.isNull())
            notes.add (belowWhich (v, { 10, 50, 100, 500, 1000 }), v);
        if (const auto v = NumericValue::of (s, 8); ! v.isNull())
            tracks.add (v.atMost (0) ? 0 : v.equals (1) ? 1 : v.atMost (4) ? 2 : v.atMost (8) ? 3 : v.atMost (16) ? 4 : 5, v);

        if (sqlite3_column_type (s, 0) != SQLITE_INTEGER)
            continue;
        const auto found = folders.find (sqlite3_column_int64 (s, 0));
        if (found == folders.end())
            continue;
        auto& folder = found->second;
        folder.counts.add (groups, noGenre, dark);
        if (folder.pathLength >= 0 && sqlite3_column_type (s, 10) != SQLITE_NULL)
        {
            const auto key = subfolderOf (sqlite3_column_text (s, 10), folder.pathLength);
            if (! key.empty())
            {
                folder.subfolderKeys.scratch().assign (key.data(), key.size());
                const auto [child, isNew] = folder.subfolderKeys.add();
                if (isNew)
                    folder.subfolders.emplace_back();
                folder.subfolders[child].add (groups, noGenre, dark);
            }
        }
    }

    data.totalFiles = files;
    data.totalBytes = bytes.result();
    data.darkMatterFiles = darkMatter;

    std::vector<LabelCount> genreRows;
    for (size_t i = 0; i < genres.size(); ++i)
        genreRows.push_back ({ labelOf (genres.keyAt (i)), genres.countAt (i) });
    data.genres = mergedGenres (genreRows);

    // The primary type merges the type texts that share their first piece;
    // the compound tags are the texts themselves, NULL counted as empty.
    std::map<std::string, juce::int64> primary, compound;
    for (size_t i = 0; i < types.size(); ++i)
    {
        primary[groupsOfType[i].primaryType] += types.countAt (i);
        auto text = types.keyAt (i);
        const bool empty = text == "\x01";
        compound[empty ? std::string ("\x01Unclassified") : text] += types.countAt (i);
    }
    data.primaryTypes = mostFirst ({ primary.begin(), primary.end() }, false, std::numeric_limits<size_t>::max());
    data.compoundTags = mostFirst ({ compound.begin(), compound.end() }, false, 25);

    std::vector<std::pair<std::string, juce::int64>> keyGroups;
    for (size_t i = 0; i < keys.size(); ++i)
        keyGroups.emplace_back (keys.keyAt (i), keys.countAt (i));
    data.keys = mostFirst (std::move (keyGroups), true, 24);

    data.tempoBuckets = tempi.list();
    data.barBuckets = bars.list();
    data.noteBuckets = notes.list();
    data.trackBuckets = tracks.list();

    std::vector<LabelCount> instrumentRows;
    for (size_t i = 0; i < instruments.size(); ++i)
        instrumentRows.push_back ({ labelOf (instruments.keyAt (i)), instruments.countAt (i) });
    data.instruments = mergedInstruments (instrumentRows);

    // Folders with files, most first; equal counts in folder id order.
    for (auto& [id, folder] : folders)
    {
        if (folder.counts.total == 0)
            continue;
        FolderStats stats;
        stats.id = id;
        stats.displayName = folder.displayName;
        stats.folderPath = folder.folderPath;
        stats.total = folder.counts.total;
        stats.noGenrePercent = folderSharePercent (folder.counts.noGenre, stats.total);
        stats.drumsPercent = folderSharePercent (folder.counts.drums, stats.total);
        stats.melodyPercent = folderSharePercent (folder.counts.melody, stats.total);
        stats.chordPercent = folderSharePercent (folder.counts.chord, stats.total);
        stats.darkMatterPercent = folderSharePercent (folder.counts.darkMatter, stats.total);

        // Most files first, so that of two keys that read as the same name
        // the smaller one is written last and stays, as it did when the
        // rows came sorted that way.
        std::vector<std::pair<const std::string*, const FolderCounts*>> children;
        for (size_t i = 0; i < folder.subfolders.size(); ++i)
            children.emplace_back (&folder.subfolderKeys.keyAt (i), &folder.subfolders[i]);
        std::sort (children.begin(), children.end(), [] (const auto& a, const auto& b) {
            return a.second->total != b.second->total ? a.second->total > b.second->total : *b.first < *a.first;
        });
        for (auto& [key, counts] : children)
        {
            const auto name = corvane::platform::ExternalText::fromBytes (key->data(), key->size());
            if (name.isEmpty())
                continue;
            auto& child = stats.root.childNamed (name);
            child.total = counts->total;
            child.drums = counts->drums;
            child.melody = counts->melody;
            child.chord = counts->chord;
            child.noGenre = counts->noGenre;
            child.darkMatter = counts->darkMatter;
        }
        data.folders.push_back (std::move (stats));
    }
    std::stable_sort (data.folders.begin(), data.folders.end(),
                      [] (const FolderStats& a, const FolderStats& b) { return a.total > b.total; });
}
