/*
 * Reads the rows of midi_files and gathers the report's figures in one pass. readRows registers an
 * SQL aggregate and runs one statement; SQLite calls addRow for each row, which passes the values
 * to RowFigures::add, and that spreads them over value counts, buckets, sums and folders.
 * readRowsAlone does the same on a connection of its own and can be stopped. Figures of separate
 * id ranges are joined with RowFigures::append, in range order, because values are numbered by
 * first appearance. subfolderOf works out which subfolder a path belongs to.
 */
#include "tools/analysis/report/LibraryReportRows.h"

#include "platform/ExternalText.h"

#include <algorithm>
#include <cstring>

namespace library_report_rows
{
// Points into memory owned by SQLite, so the result must not outlive the row being handled; the
// tables copy what they keep. NULL leaves present unset, whereas an empty text or blob counts as
// present.
StoredText StoredText::of (sqlite3_value* value)
{
    StoredText t;
    const auto type = sqlite3_value_type (value);
    if (type == SQLITE_NULL)
        return t;
    t.present = true;
    t.blob = type == SQLITE_BLOB;
    // Numbers are read as text, so a stored 5 becomes "5". The size has to be asked for after this
    // read, because the conversion can change the length.
    const auto* read = t.blob ? sqlite3_value_blob (value) : (const void*) sqlite3_value_text (value);
    t.size = (size_t) sqlite3_value_bytes (value);
    // SQLite returns a null pointer for a blob of length zero; bytes then keeps its default.
    if (read != nullptr)
        t.bytes = static_cast<const char*> (read);
    return t;
}

//==============================================================================
namespace
{
juce::uint64 mixed (juce::uint64 h) noexcept
{
    // Folds the high half into the low half before and after multiplying, because the table picks
    // its slot from the low bits alone.
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    return h ^ (h >> 32);
}

/** Eight bytes at a time: the values are short, and every row hashes five. */
juce::uint64 hashOf (std::string_view bytes) noexcept
{
    // The length is part of the start value. Otherwise a short value and the same value followed
    // by NUL bytes would hash alike, since the last partial word is filled up with zeros.
    juce::uint64 h = 0x9e3779b97f4a7c15ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8)
    {
        juce::uint64 word;
        // memcpy reads the word without requiring the bytes to be aligned.
        std::memcpy (&word, bytes.data() + i, 8);
        h = mixed (h ^ word);
    }
    if (i < bytes.size())
    {
        juce::uint64 word = 0;
        std::memcpy (&word, bytes.data() + i, bytes.size() - i);
        h = mixed (h ^ word);
    }
    return h;
}
} // namespace

// Returns the number of a byte string and whether it was new; numbers count up from 0 in order of
// first appearance. The prefix is stored in front of a new key but is not compared, so one table
// must be used with one prefix.
std::pair<size_t, bool> ByteStrings::find (std::string_view bytes, char prefix)
{
    const auto hash = hashOf (bytes);
    // Linear probing. The loop ends because the table is kept at most half full, so an empty slot
    // always turns up. Masking replaces the modulo, which requires a slot count that is a power of
    // two.
    for (size_t slot = (size_t) hash & mask;; slot = (slot + 1) & mask)
    {
        auto& entry = slots[slot];
        if (entry.number == empty)
        {
            std::string key (1, prefix);
            key.append (bytes.data(), bytes.size());
            keys.push_back (std::move (key));
            entry = { hash, keys.size() - 1 };
            // Grows once more than half the slots are taken: with 16 slots, the ninth key doubles
            // them. This comes after the entry is filled, and entry must not be used afterwards,
            // since grow replaces the slots it refers to.
            if (keys.size() * 2 > slots.size())
                grow();
            return { keys.size() - 1, true };
        }
        // Comparing the full hash first avoids most byte comparisons. Equal hashes do not prove
        // equal strings, so length and bytes still decide.
        if (entry.hash == hash)
        {
            const auto& key = keys[entry.number];
            if (key.size() == bytes.size() + 1 && std::memcmp (key.data() + 1, bytes.data(), bytes.size()) == 0)
                return { entry.number, false };
        }
    }
}

void ByteStrings::grow()
{
    std::vector<Slot> larger (slots.size() * 2);
    const auto largerMask = larger.size() - 1;
    for (const auto& entry : slots)
    {
        if (entry.number == empty)
            continue;
        // Entries are placed by their stored hash, so no key is read again. They are known to
        // differ, hence the search looks for a free slot without comparing.
        auto slot = (size_t) entry.hash & largerMask;
        while (larger[slot].number != empty)
            slot = (slot + 1) & largerMask;
        larger[slot] = entry;
    }
    slots.swap (larger);
    mask = largerMask;
}

//==============================================================================
std::pair<size_t, bool> ValueCounts::add (bool blob, std::string_view bytes, juce::int64 n)
{
    // A text and a blob with the same bytes are different values, so each kind has its own table.
    // The tables number separately, and textNumbers and blobNumbers translate into the shared
    // order: after text "a", blob "a", text "b" they hold {0, 2} and {1}.
    const auto [number, isNew] = (blob ? blobs : texts).find (bytes, blob ? '\x02' : '\x01');
    auto& numbers = blob ? blobNumbers : textNumbers;
    if (isNew)
    {
        // order.size() is the index the value is about to get, so it must be read before order
        // grows.
        numbers.push_back (order.size());
        order.emplace_back (blob, number);
        counts.push_back (0);
    }
    const auto index = numbers[number];
    counts[index] += n;
    return { index, isNew };
}

// Takes a key as keyAt returns it, so counts can be carried from one ValueCounts to another. The
// key must have its leading mark, where \x02 means blob; the bytes after it are the value.
std::pair<size_t, bool> ValueCounts::addKey (const std::string& key, juce::int64 n)
{
    return add (key[0] == '\x02', std::string_view (key).substr (1), n);
}

const std::string& ValueCounts::keyAt (size_t i) const
{
    return order[i].first ? blobs.keyAt (order[i].second) : texts.keyAt (order[i].second);
}

// Matches texts alone: a blob with the same bytes is passed over. The first byte of a stored key
// is the mark and is cut off before comparing. Returns -1 when the text was not seen.
long long ValueCounts::indexOfText (std::string_view bytes) const
{
    for (size_t i = 0; i < order.size(); ++i)
        if (! order[i].first && std::string_view (keyAt (i)).substr (1) == bytes)
            return (long long) i;
    return -1;
}

juce::String labelOf (const std::string& key)
{
    // A key holding nothing but its mark stands for an empty value and gives an empty label.
    if (key.size() <= 1)
        return {};
    return corvane::platform::ExternalText::fromBytes (key.data() + 1, key.size() - 1);
}

//==============================================================================
NumericValue NumericValue::of (sqlite3_value* value)
{
    // Goes by the stored type and converts nothing, so a text "120" is not treated as a number
    // here.
    NumericValue v;
    v.type = sqlite3_value_type (value);
    if (v.type == SQLITE_INTEGER)
        v.integer = sqlite3_value_int64 (value);
    else if (v.type == SQLITE_FLOAT)
        v.real = sqlite3_value_double (value);
    return v;
}

// Numbers come before everything else, and two values that are not numbers are equal in order. Two
// integers compare exactly; a mixed pair goes through long double, because a double holds integers
// exactly only up to 2^53.
bool NumericValue::before (const NumericValue& o) const noexcept
{
    if (! isNumber() || ! o.isNumber())
        return isNumber() && ! o.isNumber();
    if (type == SQLITE_INTEGER && o.type == SQLITE_INTEGER)
        return integer < o.integer;
    const long double a = type == SQLITE_INTEGER ? (long double) integer : (long double) real;
    const long double b = o.type == SQLITE_INTEGER ? (long double) o.integer : (long double) o.real;
    return a < b;
}

// The sizes of counts and smallest come from labels, so labels must be declared before them in the
// class: members are initialised in declaration order.
Buckets::Buckets (std::initializer_list<const char*> names) : labels (names), counts (labels.size()), smallest (labels.size()) {}

// Both sides must have been built from the same labels, since buckets are matched by index. The
// smallest value of an empty bucket means nothing, which is why such a bucket is skipped on one
// side and overwritten on the other.
void Buckets::append (const Buckets& next)
{
    for (size_t i = 0; i < counts.size(); ++i)
    {
        if (next.counts[i] == 0)
            continue;
        if (counts[i] == 0 || next.smallest[i].before (smallest[i]))
            smallest[i] = next.smallest[i];
        counts[i] += next.counts[i];
    }
}

// Leaves out empty buckets and orders the rest by the smallest value seen in them. Buckets whose
// smallest value is not a number go last, and ties keep the order of the labels.
std::vector<LibraryReport::LabelCount> Buckets::list() const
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

namespace
{
/** The first of ascending bounds that the value is below, else the last
    bucket. */
size_t belowWhich (const NumericValue& v, std::initializer_list<int> bounds)
{
    // A bound belongs to the bucket above it. With the tempo bounds, 120 is not below 120 but is
    // below 140, so it gets index 4; 200 is below none and gets 7, the number of bounds.
    size_t i = 0;
    for (auto bound : bounds)
    {
        if (v.lessThan (bound))
            return i;
        ++i;
    }
    return i;
}
} // namespace

//==============================================================================
void SqlSum::add (sqlite3_value* value)
{
    // NULL is skipped and does not set any, so a column of nothing but NULLs stays distinct from
    // one that adds up to 0.
    const auto type = sqlite3_value_type (value);
    if (type == SQLITE_NULL)
        return;
    any = true;
    if (type == SQLITE_INTEGER)
    {
        const auto v = sqlite3_value_int64 (value);
        // The floating sum is kept from the first value on, so that a real arriving later can
        // switch to it without reading the rows again.
        realSum += (double) v;
        if (! approximate && ! overflow)
        {
            // largest records the greatest magnitude a running sum has reached, not the final sum:
            // 100 followed by -100 leaves 100. Negating as unsigned also works for the lowest
            // 64-bit value, whose magnitude does not fit the signed type.
            if (__builtin_add_overflow (integerSum, v, &integerSum))
                approximate = overflow = true;
            else
                largest = std::max (largest, integerSum < 0 ? 0 - (juce::uint64) integerSum : (juce::uint64) integerSum);
        }
    }
    else
    {
        // A real, or a text or blob read as the number it starts with.
        realSum += sqlite3_value_double (value);
        approximate = true;
    }
}

void SqlSum::append (const SqlSum& next)
{
    // Every running sum of the appended ranges stays below 2^59 in
    // magnitude, so no running sum of the whole, over at most 16 ranges,
    // can overflow: the exact sums simply add up.
    constexpr juce::uint64 farFromOverflow = juce::uint64 (1) << 59;
    // Marks a total that could differ from adding the rows in one run: floating sums depend on
    // grouping, and an integer overflow depends on the order of the values. With magnitudes
    // strictly below 2^59, 16 ranges stay strictly below 2^63. The mark is not taken back here.
    if (approximate || next.approximate || overflow || next.overflow || largest >= farFromOverflow
        || next.largest >= farFromOverflow || next.orderDependent)
        orderDependent = true;
    // Once the mark is set, the integer sum no longer covers the appended rows.
    if (! orderDependent)
        integerSum += next.integerSum;
    largest = std::max (largest, next.largest);
    realSum += next.realSum;
    approximate = approximate || next.approximate;
    overflow = overflow || next.overflow;
    any = any || next.any;
}

juce::int64 SqlSum::result() const
{
    // No values and an integer overflow both give 0.
    if (! any || overflow)
        return 0;
    if (! approximate)
        return integerSum;
    // Converting a double outside the 64-bit range is undefined, so both ends are cut off first.
    // The upper literal is not representable and rounds to 2^63, which makes >= the right test.
    // Within range the fraction is dropped.
    if (realSum <= -9223372036854775808.0)
        return std::numeric_limits<juce::int64>::min();
    if (realSum >= 9223372036854775807.0)
        return std::numeric_limits<juce::int64>::max();
    return (juce::int64) realSum;
}

//==============================================================================
void RowsByType::append (const RowsByType& next, const std::vector<size_t>& typeNumbers)
{
    // typeNumbers translates the type numbers of next into those used here, and needs an entry for
    // each of them. If type 0 there is type 3 here, its rows go to index 3 and the list grows to
    // four entries.
    total += next.total;
    for (size_t t = 0; t < next.byType.size(); ++t)
    {
        const auto into = typeNumbers[t];
        if (into >= byType.size())
            byType.resize (into + 1, { 0, 0 });
        byType[into][0] += next.byType[t][0];
        byType[into][1] += next.byType[t][1];
    }
}

// groups is indexed by type number and must cover the types in byType. A type can belong to
// several groups, so 10 rows of a drums and melody type add 10 to both, and the groups can sum to
// more than total.
FolderCounts RowsByType::counts (const std::vector<TypeGroups>& groups, long long untyped) const
{
    FolderCounts c;
    c.total = total;
    for (size_t t = 0; t < byType.size(); ++t)
    {
        const auto rows = byType[t][0] + byType[t][1];
        c.drums += groups[t].drums ? rows : 0;
        c.melody += groups[t].melody ? rows : 0;
        c.chord += groups[t].chord ? rows : 0;
        c.noGenre += byType[t][1];
        // untyped is the number of the empty type. A negative value matches no type and leaves
        // darkMatter at 0.
        c.darkMatter += (long long) t == untyped ? byType[t][1] : 0;
    }
    return c;
}

//==============================================================================
void FolderScope::add (juce::int64 id, juce::int64 pathLength)
{
    ids.push_back (id);
    pathLengths.push_back (pathLength);
    // Small ids use a plain table, which makes the lookup done for each row cheap; negative and
    // larger ids go to the map.
    if (id >= 0 && id < 4096)
    {
        if ((size_t) id >= smallIds.size())
            smallIds.resize ((size_t) id + 1, 0);
        // Holds the position plus one, since ids has already grown. 0 is thus free to mean an id
        // that was not added, which is also what resize fills in.
        smallIds[(size_t) id] = (int) ids.size();
    }
    else
    {
        largeIds.emplace (id, ids.size() - 1);
    }
}

long long FolderScope::indexOf (juce::int64 id) const
{
    // The range test must match the one in add. If id 7 was added first, smallIds[7] is 1 and the
    // result is 0; an unknown id comes out as -1.
    if (id >= 0 && id < 4096)
        return (size_t) id < smallIds.size() ? (long long) smallIds[(size_t) id] - 1 : -1;
    const auto found = largeIds.find (id);
    return found == largeIds.end() ? -1 : (long long) found->second;
}

//==============================================================================
RowFigures::RowFigures (const FolderScope& folderScope) : scope (folderScope), folders (folderScope.size()) {}

// The indices follow the column order of the SELECT in readRows, without the leading pointer: v[0]
// is watched_folder_id and v[10] is file_path. Changing one side requires changing the other.
void RowFigures::add (sqlite3_value** v)
{
    ++files;
    bytes.add (v[1]);

    const auto genre = StoredText::of (v[2]);
    const auto type = StoredText::of (v[3]);
    const bool noGenre = genre.isNullOrEmpty();
    darkMatter += noGenre && type.isNullOrEmpty() ? 1 : 0;

    // NULL and empty genres share the label "No Genre". A genre stored under exactly that text
    // lands in the same entry, yet does not count as missing in the folder figures.
    if (noGenre)
        genres.add (false, "No Genre");
    else
        genres.add (genre);
    // NULL and the empty text are one value to every figure of the type.
    const auto typeNumber = types.add (type).first;

    if (const auto key = StoredText::of (v[4]); key.isNonEmpty())
        keys.add (key);
    if (const auto named = StoredText::of (v[9]); named.isNonEmpty())
        instruments.add (named);

    // Tempo and duration of zero or less are left out altogether, while note and track counts keep
    // their zeros.
    if (const auto n = NumericValue::of (v[5]); ! n.isNull() && ! n.atMost (0))
        tempi.add (belowWhich (n, { 60, 80, 100, 120, 140, 160, 180 }), n);
    if (const auto n = NumericValue::of (v[6]); ! n.isNull() && ! n.atMost (0))
        bars.add (belowWhich (n, { 1, 2, 4, 8, 16, 32, 64 }), n);
    if (const auto n = NumericValue::of (v[7]); ! n.isNull())
        notes.add (belowWhich (n, { 10, 50, 100, 500, 1000 }), n);
    if (const auto n = NumericValue::of (v[8]); ! n.isNull())
        tracks.add (n.atMost (0) ? 0 : n.equals (1) ? 1 : n.atMost (4) ? 2 : n.atMost (8) ? 3 : n.atMost (16) ? 4 : 5, n);

    // The library-wide figures are complete at this point. A row without an integer folder id, or
    // with an id outside the scope, is missing from the folder figures alone.
    if (sqlite3_value_type (v[0]) != SQLITE_INTEGER)
        return;
    const auto index = scope.indexOf (sqlite3_value_int64 (v[0]));
    if (index < 0)
        return;
    auto& folder = folders[(size_t) index];
    folder.rows.add (typeNumber, noGenre);
    // A negative path length turns off the subfolder split for that folder.
    const auto pathLength = scope.pathLengthAt ((size_t) index);
    if (pathLength < 0 || sqlite3_value_type (v[10]) == SQLITE_NULL)
        return;
    const auto subfolder = subfolderOf (sqlite3_value_text (v[10]), pathLength);
    if (subfolder.empty())
        return;
    // subfolders runs parallel to subfolderKeys, so a new key must add an element before it is
    // indexed. The key is copied here, as the view points into the current row's path.
    const auto [child, isNew] = folder.subfolderKeys.add (false, subfolder);
    if (isNew)
        folder.subfolders.emplace_back();
    folder.subfolders[child].add (typeNumber, noGenre);
}

// Adds the figures of rows that come after the ones already held. Both objects must be built on
// the same scope, because folders are matched by position.
void RowFigures::append (const RowFigures& next)
{
    files += next.files;
    darkMatter += next.darkMatter;
    bytes.append (next.bytes);
    // Walks the values in their first-seen order, so the joined list is ordered as if one object
    // had read both sets of rows.
    const auto addAll = [] (ValueCounts& into, const ValueCounts& from) {
        for (size_t i = 0; i < from.size(); ++i)
            into.addKey (from.keyAt (i), from.countAt (i));
    };
    addAll (genres, next.genres);
    addAll (keys, next.keys);
    addAll (instruments, next.instruments);
    // Types are numbered by first appearance and can differ between the two sides. This
    // translation must be finished before the folders are joined, since their rows are filed under
    // those numbers.
    std::vector<size_t> typeNumbers;
    for (size_t i = 0; i < next.types.size(); ++i)
        typeNumbers.push_back (types.addKey (next.types.keyAt (i), next.types.countAt (i)).first);

    tempi.append (next.tempi);
    bars.append (next.bars);
    notes.append (next.notes);
    tracks.append (next.tracks);

    for (size_t f = 0; f < folders.size(); ++f)
    {
        auto& folder = folders[f];
        const auto& later = next.folders[f];
        folder.rows.append (later.rows, typeNumbers);
        for (size_t i = 0; i < later.subfolderKeys.size(); ++i)
        {
            // The position in this folder can differ from i, so the rows of later.subfolders[i] go
            // to the position returned for the key, not to i.
            const auto [child, isNew] = folder.subfolderKeys.addKey (later.subfolderKeys.keyAt (i), later.subfolderKeys.countAt (i));
            if (isNew)
                folder.subfolders.emplace_back();
            folder.subfolders[child].append (later.subfolders[i], typeNumbers);
        }
    }
}

//==============================================================================
namespace
{
// The aggregate that reads the rows: its first argument is the RowFigures
// the statement was given (a bound pointer of this type; without one, a call
// does nothing), the others the row's values.
const char* const rowFiguresFunction = "corvane_report_rows";
// SQLite hands the pointer over only if this name is the same when binding and when reading, which
// keeps another kind of pointer from being taken for a RowFigures.
const char* const rowFiguresPointer = "corvane-report-row-figures";
// The pointer plus the eleven row values that RowFigures::add indexes from 0 to 10.
constexpr int rowFiguresArguments = 12;

void addRow (sqlite3_context*, int argc, sqlite3_value** argv)
{
    if (argc != rowFiguresArguments)
        return;
    if (auto* figures = static_cast<RowFigures*> (sqlite3_value_pointer (argv[0], rowFiguresPointer)))
        figures->add (argv + 1);
}

void endRows (sqlite3_context* context)
{
    // The results are already in the RowFigures object, so the aggregate itself returns NULL.
    sqlite3_result_null (context);
}

/** Registers the aggregate on the connection for the life of the object;
    nothing of the schema may call it. */
struct ScopedRowFunction
{
    explicit ScopedRowFunction (sqlite3* c) : connection (c)
    {
        // The result is not checked: without the function, preparing the statement in readRows
        // fails, and readRows returns false.
        sqlite3_create_function_v2 (connection, rowFiguresFunction, rowFiguresArguments, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                    nullptr, nullptr, addRow, endRows, nullptr);
    }
    ~ScopedRowFunction()
    {
        // Left registered when another statement of the connection is still
        // running; without its pointer it does nothing.
        sqlite3_create_function_v2 (connection, rowFiguresFunction, rowFiguresArguments, SQLITE_UTF8 | SQLITE_DIRECTONLY,
                                    nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    ScopedRowFunction (const ScopedRowFunction&) = delete;
    ScopedRowFunction& operator= (const ScopedRowFunction&) = delete;

    sqlite3* connection;
};

int stopRequested (void* flag)
{
    // A nonzero return makes SQLite interrupt the running statement.
    return static_cast<const std::atomic<bool>*> (flag)->load() ? 1 : 0;
}

/** One character forward, as SUBSTR steps (SQLITE_SKIP_UTF8). */
const unsigned char* nextCharacter (const unsigned char* z)
{
    // A lead byte takes its continuation bytes along, while a byte below 0xc0, even a stray
    // continuation byte, is a character by itself. Must not be called at the terminating NUL, as
    // it would step past it.
    if (*(z++) >= 0xc0)
        while ((*z & 0xc0) == 0x80)
            ++z;
    return z;
}
} // namespace

bool readRows (sqlite3* connection, RowFigures& figures, const IdRange& range)
{
    // Declared before the statement, so the function is removed after the statement has been
    // finalized.
    const ScopedRowFunction function (connection);
    std::string sql = "SELECT corvane_report_rows(?1, watched_folder_id, file_size, genre, midi_classification, key, tempo, "
                      "duration, note_count, track_count, instruments_data, file_path) FROM midi_files";
    // The range includes from and excludes to, so neighbouring ranges share no row. The numbered
    // parameters keep their places when one of the two bounds is missing.
    if (range.hasFrom || range.hasTo)
        sql += range.hasFrom && range.hasTo ? " WHERE id >= ?2 AND id < ?3" : range.hasFrom ? " WHERE id >= ?2" : " WHERE id < ?3";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2 (connection, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
    {
        sqlite3_finalize (statement);
        return false;
    }
    // SQLite gets no destructor for the pointer and does not own it; figures must stay alive until
    // the statement is done.
    sqlite3_bind_pointer (statement, 1, &figures, rowFiguresPointer, nullptr);
    if (range.hasFrom)
        sqlite3_bind_int64 (statement, 2, range.from);
    if (range.hasTo)
        sqlite3_bind_int64 (statement, 3, range.to);
    // An aggregate without GROUP BY returns exactly one row, even for an empty table, so this
    // single step reads the whole range. Another result means an error or a stop, and figures may
    // then hold part of the rows.
    const bool read = sqlite3_step (statement) == SQLITE_ROW;
    sqlite3_finalize (statement);
    return read;
}

// Opens its own connection, so several ranges can be read on different threads, each into its own
// figures. Returns false when opening, reading or a stop cuts the work short.
bool readRowsAlone (const char* path, RowFigures& figures, const IdRange& range, const std::atomic<bool>& stop)
{
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2 (path, &connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    {
        // A failed open usually still yields a handle that has to be closed; closing a null one
        // does nothing.
        sqlite3_close (connection);
        return false;
    }
    // As the library's own read-only connections wait for a lock; the whole
    // file mapped (as far as SQLite maps), since every page of the range is
    // read once and none again.
    sqlite3_busy_timeout (connection, 5000);
    sqlite3_exec (connection, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr);
    // Asks for the flag about every 10000 steps of SQLite's virtual machine. The cast is needed
    // for the void pointer; stopRequested merely reads the flag.
    sqlite3_progress_handler (connection, 10000, stopRequested, const_cast<std::atomic<bool>*> (&stop));
    // The flag is also checked up front, since a short range can finish before the handler is
    // first called.
    const bool read = ! stop.load() && readRows (connection, figures, range);
    sqlite3_close (connection);
    return read;
}

//==============================================================================
// SQLite's character rules, for the subfolder key: LENGTH, SUBSTR and INSTR
// count characters by skipping UTF-8 continuation bytes, each in its own
// way, and stop at a NUL. The key must come out byte for byte as the
// expression gives it, also for names that are not UTF-8.

std::string_view subfolderOf (const unsigned char* path, juce::int64 folderLength)
{
    // The result is the first folder name below the watched folder, as a view into path. For
    // "/lib/a/x.mid" and length 4, five characters are skipped and the key is "a"; "/lib/x.mid"
    // has no further slash and gives an empty view.
    if (path == nullptr || folderLength < 0)
        return {};

    // Where every byte up to the key's end is ASCII, a character is a byte:
    // the rest starts folderLength + 1 bytes in and the key runs to the next
    // '/'. Any other byte on the way leaves it to the rules below.
    {
        const unsigned char* at = path;
        bool plain = true;
        // A NUL clears plain as well, so a path that ends too early, or has no slash after the
        // folder, goes on to the slower rules.
        for (juce::int64 skip = folderLength + 1; skip > 0 && plain; --skip, ++at)
            plain = *at != 0 && *at < 0x80;
        const unsigned char* end = at;
        for (; plain && *end != '/'; ++end)
            plain = *end != 0 && *end < 0x80;
        if (plain)
            return { (const char*) at, (size_t) (end - at) };
    }
    // SUBSTR(path, folderLength + 2): the rest after folderLength + 1 characters.
    const unsigned char* rest = path;
    for (juce::int64 skip = folderLength + 1; *rest != 0 && skip > 0; --skip)
        rest = nextCharacter (rest);

    // INSTR(rest, '/'): the position of the first '/', counting a character
    // at every byte that does not continue the one before.
    juce::int64 position = 1, left = (juce::int64) std::strlen ((const char*) rest);
    const unsigned char* at = rest;
    // Moves at least one byte per round and then over continuation bytes, whatever byte came
    // before them. nextCharacter does that after a lead byte alone, so the two count malformed
    // text differently.
    while (left >= 1 && at[0] != '/')
    {
        ++position;
        do
        {
            --left;
            ++at;
        } while ((at[0] & 0xc0) == 0x80);
    }
    // No slash was found, so the file lies directly in the folder and has no subfolder.
    if (left < 1)
        return {};

    // SUBSTR(rest, 1, position - 1).
    const unsigned char* end = rest;
    // Stepping again by nextCharacter, instead of ending at the slash, reproduces that difference.
    // For the bytes a, 0x80, / the search counts one character before the slash, but one step from
    // a covers a alone, so the key is "a" without the stray byte.
    for (juce::int64 take = position - 1; *end != 0 && take > 0; --take)
        end = nextCharacter (end);
    return { (const char*) rest, (size_t) (end - rest) };
}
} // namespace library_report_rows
