#pragma once

// The read of the file rows behind the library report's figures
// (LibraryReport::gatherStats): what one read of a range of midi_files
// counts, and how the counts of consecutive ranges add up. Not for other
// callers.
//
// The rows reach the counts through an aggregate function of the report's
// own, which SQLite calls once a row with the row's values: reading the same
// values from a result row would cost a call into SQLite for every column of
// every row, more than the read itself. Each list is what a GROUP BY over
// that column gave: the rows are counted per distinct stored value (a few
// hundred values, however many files); what SQL computes from a value (the
// primary type, the LIKE tests of the type groups) is left to SQLite, once
// per distinct value, after the read. Only the subfolder key is computed
// once a row, here, with SQLite's own character rules.
//
// Pure counting, no locks: each reader fills RowFigures of its own, and the
// ranges are appended in id order once every reader is done.

#include "tools/analysis/report/LibraryReport.h"

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace library_report_rows
{
/** A stored value of a text column, as SQLite hands it over: its bytes
    (NUL-terminated) and whether it is a blob. The columns have text
    affinity, so a number never reaches them. */
struct StoredText
{
    bool present = false;   // not NULL
    bool blob = false;
    const char* bytes = "";
    size_t size = 0;

    static StoredText of (sqlite3_value* value);

    /** NULL or the empty text, what the figures test with "IS NULL OR = ''"
        (an empty blob equals no text). */
    bool isNullOrEmpty() const noexcept { return ! present || (! blob && size == 0); }
    /** What "IS NOT NULL AND != ''" keeps. */
    bool isNonEmpty() const noexcept { return present && (blob || size > 0); }
};

/** Distinct byte strings, numbered in the order first met, found again by
    their bytes: an open-addressing table of their hashes, since a library
    has few distinct values per column and every row looks one up. */
class ByteStrings
{
public:
    /** The number of the bytes, and whether they are new (then stored as
        the prefix byte followed by the bytes). */
    std::pair<size_t, bool> find (std::string_view bytes, char prefix);

    size_t size() const noexcept { return keys.size(); }
    const std::string& keyAt (size_t i) const { return keys[i]; }

private:
    static constexpr size_t empty = std::numeric_limits<size_t>::max();
    struct Slot
    {
        juce::uint64 hash = 0;
        size_t number = empty;
    };

    void grow();

    std::vector<Slot> slots = std::vector<Slot> (64);
    size_t mask = 63;
    std::vector<std::string> keys;
};

/** Counts per distinct stored value, numbered in the order first met. A
    value's key is one type byte and its bytes: text sorts before blob, and
    within each, bytes compare as memcmp with the shorter first, as SQLite's
    BINARY collation does. A value already seen is found by the bytes SQLite
    hands over, so counting it copies nothing. */
class ValueCounts
{
public:
    /** Counts the value n times; its number, and whether it is new. */
    std::pair<size_t, bool> add (bool blob, std::string_view bytes, juce::int64 n = 1);
    std::pair<size_t, bool> add (const StoredText& t) { return add (t.blob, { t.bytes, t.size }); }
    /** Counts a value key of another ValueCounts n times. */
    std::pair<size_t, bool> addKey (const std::string& key, juce::int64 n);

    size_t size() const noexcept { return order.size(); }
    const std::string& keyAt (size_t i) const;
    juce::int64 countAt (size_t i) const { return counts[i]; }

    /** The number of a text value already counted, or -1. */
    long long indexOfText (std::string_view bytes) const;

private:
    ByteStrings texts, blobs;
    std::vector<size_t> textNumbers, blobNumbers;    // a string's number among all values
    std::vector<std::pair<bool, size_t>> order;      // blob?, the string's number
    std::vector<juce::int64> counts;
};

/** The label of a value key, read as a column's text is read. */
juce::String labelOf (const std::string& key);

/** A numeric column's value as SQL compares it with a number: NULL is never
    counted, a text or a blob is greater than every number. */
struct NumericValue
{
    int type = SQLITE_NULL;
    juce::int64 integer = 0;
    double real = 0.0;

    static NumericValue of (sqlite3_value* value);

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
    bool before (const NumericValue& o) const noexcept;
};

/** One bucket list: the count and the smallest value of every bucket. */
struct Buckets
{
    explicit Buckets (std::initializer_list<const char*> names);

    void add (size_t bucket, const NumericValue& v)
    {
        if (counts[bucket]++ == 0 || v.before (smallest[bucket]))
            smallest[bucket] = v;
    }
    void append (const Buckets& next);

    /** What "GROUP BY bucket ORDER BY MIN(value)" gives: the non-empty
        buckets by their smallest value. */
    std::vector<LibraryReport::LabelCount> list() const;

    std::vector<const char*> labels;
    std::vector<juce::int64> counts;
    std::vector<NumericValue> smallest;
};

/** SUM over an integer column as SQLite computes it: exact while every value
    is an integer, a floating sum once any is not, and an error (read as 0)
    on an integer overflow. Sums of consecutive ranges append exactly only
    while both are exact integer sums that stay far from the overflow; what
    else would depend on the order of the additions. */
struct SqlSum
{
    juce::int64 integerSum = 0;
    double realSum = 0.0;
    bool approximate = false, overflow = false, any = false;
    /** The largest magnitude the exact running sum reached. */
    juce::uint64 largest = 0;
    /** Appended from ranges whose sum depended on the order: result() is
        then not SQL's, which the caller asks SQLite for instead. */
    bool orderDependent = false;

    void add (sqlite3_value* value);
    void append (const SqlSum& next);

    /** The sum read back as an integer. */
    juce::int64 result() const;
};

struct TypeGroups
{
    std::string primaryType;   // a value key
    bool drums = false, melody = false, chord = false;
};

struct FolderCounts
{
    juce::int64 total = 0, drums = 0, melody = 0, chord = 0, noGenre = 0, darkMatter = 0;
};

/** The rows of a folder or subfolder, by the number of their type value and
    whether they have a genre: the folder figures follow from the type
    groups once the read is over. */
struct RowsByType
{
    juce::int64 total = 0;
    std::vector<std::array<juce::int64, 2>> byType;   // [type][1 without a genre]

    void add (size_t type, bool noGenre)
    {
        ++total;
        if (type >= byType.size())
            byType.resize (type + 1, { 0, 0 });
        ++byType[type][noGenre ? 1 : 0];
    }
    /** typeNumbers: the number in this count of each type number of next. */
    void append (const RowsByType& next, const std::vector<size_t>& typeNumbers);

    /** untyped: the number of the NULL or empty type, or -1. */
    FolderCounts counts (const std::vector<TypeGroups>& groups, long long untyped) const;
};

/** The rows of one watched folder, and of each of its first-level
    subfolders by their key. */
struct FolderRows
{
    RowsByType rows;
    ValueCounts subfolderKeys;            // texts: a path's bytes
    std::vector<RowsByType> subfolders;   // by the number of their key
};

/** The watched folders the rows are counted in: their ids and the lengths
    of their paths as SQL counts them (-1 for NULL), in one order that every
    reader shares. */
class FolderScope
{
public:
    void add (juce::int64 id, juce::int64 pathLength);

    size_t size() const noexcept { return ids.size(); }
    juce::int64 idAt (size_t i) const { return ids[i]; }
    juce::int64 pathLengthAt (size_t i) const { return pathLengths[i]; }
    /** The folder's place in this scope, or -1. */
    long long indexOf (juce::int64 id) const;

private:
    std::vector<juce::int64> ids, pathLengths;
    std::vector<int> smallIds;                          // index + 1 by id, for ids below 4096
    std::unordered_map<juce::int64, size_t> largeIds;
};

/** Everything one read of the file rows counts. */
class RowFigures
{
public:
    explicit RowFigures (const FolderScope& folders);

    /** One row: watched_folder_id, file_size, genre, midi_classification,
        key, tempo, duration, note_count, track_count, instruments_data,
        file_path. */
    void add (sqlite3_value** row);

    /** Adds the counts of the rows that follow these in id order. */
    void append (const RowFigures& next);

    const FolderScope& scope;
    std::vector<FolderRows> folders;      // in the scope's order
    ValueCounts genres, types, keys, instruments;
    SqlSum bytes;
    juce::int64 files = 0, darkMatter = 0;
    Buckets tempi { "< 60", "60-79", "80-99", "100-119", "120-139", "140-159", "160-179", ">=180" };
    Buckets bars { "< 1 bars", "1 bars", "2-3 bars", "4-7 bars", "8-15 bars", "16-31 bars", "32-63 bars", "64+ bars" };
    Buckets notes { "< 10", "10-49", "50-99", "100-499", "500-999", "1000+" };
    Buckets tracks { "0", "1 (loop)", "2-4", "5-8", "9-16", "17+" };
};

/** A range of file ids; an end that is absent is open. */
struct IdRange
{
    bool hasFrom = false, hasTo = false;
    juce::int64 from = 0, to = 0;   // from <= id < to
};

/** Counts the file rows of the range into figures on the connection; false
    when the read could not run to its end (then figures hold part of it). */
bool readRows (sqlite3* connection, RowFigures& figures, const IdRange& range);

/** The same on a read-only connection of its own to the library file at
    path, which a raised stop flag interrupts. */
bool readRowsAlone (const char* path, RowFigures& figures, const IdRange& range, const std::atomic<bool>& stop);

/** SUBSTR(SUBSTR(path, LENGTH(folder)+2), 1, INSTR(SUBSTR(path, LENGTH(folder)+2), '/')-1)
    as a view into the NUL-terminated path; empty when the rest holds no "/". */
std::string_view subfolderOf (const unsigned char* path, juce::int64 folderLength);
} // namespace library_report_rows
