// The browse list against a brute-force reference: a real library file with a
// few thousand generated rows (duplicate names in every letter case, names
// that only ASCII case folding tells apart, NULL and empty values), queried
// in every sort column and direction, with and without conditions and folder
// scopes. Ids, pages, counts and ranks must equal what a plain C++ filter and
// sort compute with SQLite's rules: NOCASE folds ASCII letters only, text
// compares bytewise as UTF-8 and NULL sorts first ascending.

#include "DatabaseTestSupport.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/KeyTextMatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

using corvane::test::freshLibraryPath;

namespace
{
// One row of midi_files as the reference model sees it. An empty optional stands for SQL NULL and
// stays distinct from "" and 0, because the sort treats NULL and a stored empty value differently.
// Texts are raw bytes, so a genre that is not valid UTF-8 keeps its exact content.
struct Row
{
    juce::int64 id = 0;
    std::string name, path, description;
    std::optional<juce::int64> folderId;
    std::optional<std::string> key, genre;
    std::optional<int> tempo, rating;
    std::optional<double> duration;
};

// Folds A to Z and leaves bytes from 0x80 up alone, as NOCASE does, so two names that differ in
// the case of a non-ASCII letter stay different here too.
std::string foldAscii (const std::string& s)
{
    std::string out = s;
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return out;
}

// Orders by the bytes of the common length, which memcmp takes as unsigned, then puts the shorter
// text first: "bass 01" sorts before "bass 01 7". The result is exactly -1, 0 or 1, so a caller
// may multiply it by a direction.
int compareBytes (const std::string& a, const std::string& b)
{
    const int c = std::memcmp (a.data(), b.data(), std::min (a.size(), b.size()));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareNoCase (const std::string& a, const std::string& b) { return compareBytes (foldAscii (a), foldAscii (b)); }

template <typename T, typename Compare>
int compareNullable (const std::optional<T>& a, const std::optional<T>& b, Compare&& compare)
{
    // Two NULLs give 0 and compare equal; one NULL gives -1 or 1. Past this point both optionals
    // hold a value, so compare may dereference them.
    if (! a || ! b)
        return (a ? 1 : 0) - (b ? 1 : 0);   // NULL is the smallest value
    return compare (*a, *b);
}

template <typename T>
int compareNumbers (const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

/** true when a sorts before b in the query's order. */
bool sortsBefore (const Row& a, const Row& b, int column, bool ascending)
{
    // The direction is applied to the chosen column alone. Whether a value is empty, the name as
    // tie-break and the id keep their ascending order when the sort is descending.
    const int direction = ascending ? 1 : -1;
    int c = 0;
    switch (column)
    {
        case 1:
        {
            // NULL and "" form one group that goes last in both directions. Inside the group the
            // direction still counts: ascending puts NULL before "", descending puts "" before
            // NULL.
            auto empty = [] (const Row& r) { return ! r.key || r.key->empty() ? 1 : 0; };
            c = empty (a) - empty (b);
            if (c == 0)
                c = direction * compareNullable (a.key, b.key, compareNoCase);
            break;
        }
        case 2:
        {
            // A stored tempo of 0 counts as no tempo and joins the NULLs at the end. The cases for
            // duration and rating below follow the same pattern.
            auto empty = [] (const Row& r) { return ! r.tempo || *r.tempo == 0 ? 1 : 0; };
            c = empty (a) - empty (b);
            if (c == 0)
                c = direction * compareNullable (a.tempo, b.tempo, compareNumbers<int>);
            break;
        }
        case 3:
        {
            auto empty = [] (const Row& r) { return ! r.duration || *r.duration == 0.0 ? 1 : 0; };
            c = empty (a) - empty (b);
            if (c == 0)
                c = direction * compareNullable (a.duration, b.duration, compareNumbers<double>);
            break;
        }
        case 4:
        {
            auto empty = [] (const Row& r) { return ! r.rating || *r.rating == 0 ? 1 : 0; };
            c = empty (a) - empty (b);
            if (c == 0)
                c = direction * compareNullable (a.rating, b.rating, compareNumbers<int>);
            break;
        }
        // File name order: the direction turns the names, but rows with equal names stay in
        // ascending id order. "Kick Loop" with id 3 and "KICK LOOP" with id 8 come out as 3, 8
        // both ways.
        default:
            c = direction * compareNoCase (a.name, b.name);
            if (c == 0)
                return a.id < b.id;
            return c < 0;
    }
    // Rows with the same column value are ordered by ascending name, then by id. Ids are unique,
    // so no two rows tie and each row has exactly one expected position, which the rank checks
    // depend on.
    if (c == 0)
        c = compareNoCase (a.name, b.name);
    if (c == 0)
        return a.id < b.id;
    return c < 0;
}

/** FTS5's default tokenizer on these texts: runs of letters and digits,
    lower-cased; a word matches "w"* when one of its tokens starts with w. */
bool hasTokenStartingWith (const std::string& text, const std::string& prefix)
{
    // Only the text is folded here, so the caller passes the prefix in lower case.
    const auto folded = foldAscii (text);
    size_t i = 0;
    while (i < folded.size())
    {
        // Bytes from 0x80 up count as part of a word, so a name with an accented letter stays one
        // token. An underscore separates: "Pad_Warm" gives "pad" and "warm". The cast at the calls
        // matters because isalnum is undefined for negative values.
        auto isWordByte = [] (unsigned char c) { return std::isalnum (c) != 0 || c >= 0x80; };
        while (i < folded.size() && ! isWordByte ((unsigned char) folded[i]))
            ++i;
        const size_t start = i;
        while (i < folded.size() && isWordByte ((unsigned char) folded[i]))
            ++i;
        // The comparison starts at the token's first byte, so "kick" is found in "Kickstart" but
        // not in "Sidekick". The length test keeps the match within this token; a prefix holding a
        // separator could otherwise run on into the next one.
        if (i > start && folded.compare (start, prefix.size(), prefix) == 0 && i - start >= prefix.size())
            return true;
    }
    return false;
}

// compare cuts the range at the end of s, so a text shorter than the prefix is simply unequal.
bool startsWith (const std::string& s, const std::string& prefix) { return s.compare (0, prefix.size(), prefix) == 0; }

// Holds one database and the rows it was filled from for the whole suite, since filling it per
// test would repeat thousands of inserts. The tests send browse queries and leave both unchanged,
// so they may run in any order.
class BrowseProperty : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        db = new CorvaneDatabase();
        ASSERT_TRUE (db->open (freshLibraryPath()));
        // The same vector is written to the database and later filtered and sorted as the
        // reference, so the two sides start from equal data.
        rows = new std::vector<Row> (generateRows (3000));
        insert (*rows);
    }

    static void TearDownTestSuite()
    {
        delete db;
        delete rows;
        db = nullptr;
        rows = nullptr;
    }

    // Builds the rows from a fixed seed, so a failing id means the same row on the next run. Ids
    // run from 1 to count in vector order. Small pools of values make ties frequent, which
    // exercises the tie-breaks.
    static std::vector<Row> generateRows (int count)
    {
        // One name is written as two adjacent literals because a hex escape takes every hex digit
        // that follows; the "c" of the second part would otherwise become part of the escape.
        static const char* const names[] = { "Kick Loop", "kick loop", "KICK LOOP", "Kickstart", "Sidekick", "Bass 01",
                                             "bass 01", "Pad_Warm", "\xc3\x84rger", "\xc3\xa4rger", "Zebra", "zebra",
                                             "\xc3\xa9" "clair", "_under", "a", "A", "[bracket]", "Deep House Groove",
                                             "Snare", "snare roll" };
        // The null pointer is stored as NULL and "" as an empty text. " C maj" has a leading
        // space, which the key root scenarios expect to be ignored.
        static const char* const keys[] = { nullptr, "", "C maj", "c maj", "Am", "A min", "F#m", "Db", " C maj",
                                            "Eb maj", "C maj (A min)", "C min" };
        // Some genre texts are stored as no String reads them back: bytes that
        // are not UTF-8, and (below) BLOBs.
        static const char* const genres[] = { nullptr, "", "House", "house;Techno", "Deep House", "Techno",
                                              "House;C\xe9", "\xc3\x89LECTRO;house" };
        static const char* const descriptions[] = { "", "warm analog", "kick heavy", "sidechain" };
        struct Folder { const char* path; juce::int64 id; };
        // "/lib/A/Sub" belongs to the watched folder of "/lib/A", while "/lib/AB" merely shares
        // its first letters. Id 0 marks files outside any watched folder; their folder id is
        // stored as NULL.
        static const Folder folders[] = { { "/lib/A", 1 }, { "/lib/A/Sub", 1 }, { "/lib/B", 2 }, { "/lib/AB", 3 }, { "/lib/C", 0 } };

        juce::Random random (20261216);
        std::vector<Row> generated;
        for (int i = 0; i < count; ++i)
        {
            Row r;
            r.id = i + 1;
            r.name = names[random.nextInt ((int) std::size (names))];
            if (random.nextInt (3) == 0)
                r.name += " " + std::to_string (random.nextInt (40));
            const auto& folder = folders[random.nextInt ((int) std::size (folders))];
            // The row number makes the path unique although names repeat: row 12 named "Kick Loop"
            // in "/lib/B" becomes "/lib/B/Kick Loop_12.mid".
            r.path = std::string (folder.path) + "/" + r.name + "_" + std::to_string (i) + ".mid";
            if (folder.id != 0)
                r.folderId = folder.id;
            if (auto* k = keys[random.nextInt ((int) std::size (keys))])
                r.key = k;
            if (auto* g = genres[random.nextInt ((int) std::size (genres))])
                r.genre = g;
            r.description = descriptions[random.nextInt ((int) std::size (descriptions))];
            // One row in ten has a NULL tempo and one in ten a stored 0; the others lie between 60
            // and 180.
            const int t = random.nextInt (10);
            if (t > 0)
                r.tempo = t == 1 ? 0 : 60 + random.nextInt (121);
            // Durations are multiples of a half from 0 to 16. Halves are exact in binary, so equal
            // durations compare equal in both the reference and SQLite.
            const int d = random.nextInt (8);
            if (d > 0)
                r.duration = d == 1 ? 0.0 : (double) random.nextInt (33) / 2.0;
            // Of the eight draws, 0 leaves NULL, 1 and 7 store 0, and 2 to 6 store the ratings 1
            // to 5. Unrated files thus occur in both of their stored forms.
            const int rating = random.nextInt (8);
            if (rating > 0)
                r.rating = rating - 1 > 5 ? 0 : rating - 1;
            generated.push_back (std::move (r));
        }
        return generated;
    }

    // Writes the rows with plain SQL and explicit ids, so that NULL, "" and invalid bytes reach
    // the table exactly as generated.
    static void insert (const std::vector<Row>& all)
    {
        db->withConnection ([&] (sqlite3* c) {
            corvane::test::RawDb::column (c, "INSERT INTO watched_folders (id, folder_path, display_name, date_added) VALUES "
                                             "(1, '/lib/A', 'A', 0), (2, '/lib/B', 'B', 0), (3, '/lib/AB', 'AB', 0)");
            // A single transaction spares a commit, with its write to disk, for each of the
            // thousands of rows.
            sqlite3_exec (c, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2 (c, "INSERT INTO midi_files (id, file_name, file_path, watched_folder_id, key, tempo, duration, "
                                   "rating, genre, description, date_added) VALUES (?,?,?,?,?,?,?,?,?,?,0)", -1, &s, nullptr);
            for (auto& r : all)
            {
                // SQLite refuses to bind to a statement that has been stepped and not reset. On
                // the first pass the reset does nothing.
                sqlite3_reset (s);
                sqlite3_bind_int64 (s, 1, r.id);
                sqlite3_bind_text (s, 2, r.name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text (s, 3, r.path.c_str(), -1, SQLITE_TRANSIENT);
                r.folderId ? sqlite3_bind_int64 (s, 4, *r.folderId) : sqlite3_bind_null (s, 4);
                r.key ? sqlite3_bind_text (s, 5, r.key->c_str(), -1, SQLITE_TRANSIENT) : sqlite3_bind_null (s, 5);
                r.tempo ? sqlite3_bind_int (s, 6, *r.tempo) : sqlite3_bind_null (s, 6);
                r.duration ? sqlite3_bind_double (s, 7, *r.duration) : sqlite3_bind_null (s, 7);
                r.rating ? sqlite3_bind_int (s, 8, *r.rating) : sqlite3_bind_null (s, 8);
                r.genre ? sqlite3_bind_text (s, 9, r.genre->c_str(), -1, SQLITE_TRANSIENT) : sqlite3_bind_null (s, 9);
                sqlite3_bind_text (s, 10, r.description.c_str(), -1, SQLITE_TRANSIENT);
                // The failure is recorded without leaving the lambda, so the statement is still
                // finalized and the transaction still ends.
                if (sqlite3_step (s) != SQLITE_DONE)
                    ADD_FAILURE() << sqlite3_errmsg (c);
            }
            sqlite3_finalize (s);
            // Ids 13, 26, 39 and so on get their genre as a BLOB with the same bytes; NULL stays
            // NULL. The reference rows are left as they are, so a genre condition is expected to
            // match a BLOB like the equal text.
            sqlite3_exec (c, "UPDATE midi_files SET genre = CAST(genre AS BLOB) WHERE id % 13 = 0", nullptr, nullptr, nullptr);
            sqlite3_exec (c, "COMMIT", nullptr, nullptr, nullptr);
        });
    }

    // A condition stated twice: set puts it into the query or the column filters, matches decides
    // it for one reference row. Both must describe the same set of files, or check reports a
    // difference.
    struct Scenario
    {
        const char* name;
        std::function<void (BrowseQuery&, BrowseColumnFilters&)> set;
        std::function<bool (const Row&)> matches;
        bool ranked = false;   // with search text: file-name order becomes rank order
    };

    // Copies the matching rows, sorts them with sortsBefore and returns their ids: the whole
    // expected list, with no page cut from it.
    static std::vector<juce::int64> expectedIds (const Scenario& scenario, int column, bool ascending)
    {
        std::vector<Row> kept;
        for (auto& r : *rows)
            if (scenario.matches (r))
                kept.push_back (r);
        std::stable_sort (kept.begin(), kept.end(), [&] (const Row& a, const Row& b) { return sortsBefore (a, b, column, ascending); });
        std::vector<juce::int64> ids;
        for (auto& r : kept)
            ids.push_back (r.id);
        return ids;
    }

    // Runs the scenario in five sort columns and two directions, ten queries in all. The id list
    // is compared with the reference first; count, pages and ranks are then compared with that
    // list, so a mismatch there points at the later call.
    static void check (const Scenario& scenario)
    {
        juce::Random random (7);
        for (int column = 0; column <= 4; ++column)
            for (bool ascending : { true, false })
            {
                SCOPED_TRACE (juce::String (scenario.name) + ", column " + juce::String (column) + (ascending ? " asc" : " desc"));
                BrowseColumnFilters filters;
                BrowseQuery q;
                scenario.set (q, filters);
                q.sortColumn = column;
                q.sortAscending = ascending;
                // The query holds a pointer, so filters is declared beside q and lives as long as
                // the calls below use it.
                if (filters.isAnyActive())
                    q.columnFilters = &filters;

                const auto ids = db->browseMidiFileIds (q);
                if (scenario.ranked && column == 0)
                {
                    // FTS5's rank has no reference here: the set must match,
                    // and pages and ranks must follow the ids' own order.
                    auto sorted = ids;
                    // Sorting both sides by id removes the order and compares just the sets.
                    // Duplicated ids would still show, since the lists would differ in length.
                    std::sort (sorted.begin(), sorted.end());
                    auto expected = expectedIds (scenario, 0, true);
                    std::sort (expected.begin(), expected.end());
                    ASSERT_EQ (sorted, expected);
                }
                else
                {
                    ASSERT_EQ (ids, expectedIds (scenario, column, ascending));
                }

                EXPECT_EQ (db->countBrowseMidiFiles (q), (juce::int64) ids.size());

                // Covers the first page, one from the middle and a short last one: with 3000 ids
                // the offsets are 0, 1500 and 2997, and the last page has 3 rows. With fewer than
                // three ids the last offset is negative, and the page is expected to start at the
                // top.
                for (int offset : { 0, (int) ids.size() / 2, (int) ids.size() - 3 })
                {
                    q.offset = offset;
                    q.limit = 37;
                    const auto page = db->browseMidiFiles (q);
                    std::vector<juce::int64> pageIds;
                    for (auto& r : page)
                        pageIds.push_back (r.id);
                    const auto from = (size_t) juce::jlimit (0, (int) ids.size(), offset);
                    const auto to = std::min (ids.size(), from + 37);
                    EXPECT_EQ (pageIds, std::vector<juce::int64> (ids.begin() + (long) from, ids.begin() + (long) to))
                        << "offset " << offset;
                }

                // The first and last places are checked, then six random ones. With a single id
                // these coincide; with an empty list nothing is checked.
                std::vector<size_t> positions;
                if (! ids.empty())
                    positions = { 0, ids.size() - 1 };
                for (int i = 0; i < 6 && ! ids.empty(); ++i)
                    positions.push_back ((size_t) random.nextInt ((int) ids.size()));
                // A rank is the zero-based place in the whole list. q still carries the offset and
                // limit of the last page here, and they must not influence it.
                for (auto position : positions)
                    EXPECT_EQ (db->getBrowseRank (q, ids[position]), (juce::int64) position) << "id " << ids[position];

                // Two random rows are tried, and those outside the scenario must have rank -1.
                // Where the condition matches everything, this checks nothing.
                for (int i = 0; i < 2; ++i)
                {
                    const auto& other = (*rows)[(size_t) random.nextInt ((int) rows->size())];
                    if (! scenario.matches (other))
                    {
                        EXPECT_EQ (db->getBrowseRank (q, other.id), -1) << "id " << other.id;
                    }
                }
            }
    }

    static CorvaneDatabase* db;
    static std::vector<Row>* rows;
};

CorvaneDatabase* BrowseProperty::db = nullptr;
std::vector<Row>* BrowseProperty::rows = nullptr;
} // namespace

TEST_F (BrowseProperty, EveryFileInEveryOrder)
{
    check ({ "all files", [] (BrowseQuery&, BrowseColumnFilters&) {}, [] (const Row&) { return true; } });
}

TEST_F (BrowseProperty, ScopeConditions)
{
    check ({ "key root C major",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.keyRoot = "C"; q.keyRootMode = 1; },
             [] (const Row& r) {
                 // The reference applies the library's own key rule to the trimmed key. What is
                 // compared is which rows the browse selects by that rule, not the rule itself.
                 return r.key && ! r.key->empty()
                     && keyMatchesRootAndMode (juce::String::fromUTF8 (r.key->c_str()).trim(), "C", 1);
             } });
    // The dense hint may change how the rows are found but not which ones: the expected list takes
    // no account of it.
    check ({ "tempo 100 to 140, dense hint",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.minTempo = 100; q.maxTempo = 140; q.denseScopeHint = true; },
             [] (const Row& r) { return r.tempo && *r.tempo >= 100 && *r.tempo <= 140; } });
    // With separators on both sides a whole list entry has to match: "house;Techno" becomes
    // ";house;techno;" and contains ";house;", while ";deep house;" does not.
    check ({ "genre House",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.genre = "HOUSE"; },
             [] (const Row& r) { return r.genre && (";" + foldAscii (*r.genre) + ";").find (";house;") != std::string::npos; } });
    check ({ "genre Techno, dense hint",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.genre = "techno"; q.denseScopeHint = true; },
             [] (const Row& r) { return r.genre && (";" + foldAscii (*r.genre) + ";").find (";techno;") != std::string::npos; } });
    // An empty result takes check through its edge cases: count 0, empty pages at offsets 0 and
    // -3, and rank -1 for files outside the list.
    check ({ "a genre no file has", [] (BrowseQuery& q, BrowseColumnFilters&) { q.genre = "Polka"; },
             [] (const Row&) { return false; } });
}

TEST_F (BrowseProperty, ColumnFilters)
{
    check ({ "rating unrated or 4, tempo from 90",
             [] (BrowseQuery&, BrowseColumnFilters& f) { f.rating.values = { 0, 4 }; f.tempo.min = 90; },
             [] (const Row& r) {
                 // Rating value 0 selects unrated files, stored as NULL or as 0. An active tempo
                 // filter leaves out files without a tempo.
                 return (! r.rating || *r.rating == 0 || *r.rating == 4) && r.tempo && *r.tempo > 0 && *r.tempo >= 90;
             } });
    check ({ "genre house, at least 4 bars",
             [] (BrowseQuery&, BrowseColumnFilters& f) { f.genre.values = { "house" }; f.duration.type = 1; f.duration.minBars = 4.0; },
             [] (const Row& r) {
                 return r.genre && (";" + foldAscii (*r.genre) + ";").find (";house;") != std::string::npos
                     && r.duration && *r.duration >= 4.0;
             } });
}

TEST_F (BrowseProperty, FolderScopes)
{
    // An empty optional is unequal to any number, so files without a folder id drop out of the
    // reference.
    check ({ "one folder id",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.folderIds = { 2 }; },
             [] (const Row& r) { return r.folderId == 2; } });
    check ({ "one path prefix (not its text-prefix sibling)",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.pathPrefixes = { "/lib/A" }; },
             [] (const Row& r) { return startsWith (r.path, "/lib/A/"); } });
    // One prefix has a trailing slash and the other has none; both mean the folder. The files in
    // "/lib/C" have no folder id, so the path is the only way to reach them.
    check ({ "two path prefixes (UNION ALL)",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.pathPrefixes = { "/lib/A/Sub", "/lib/C/" }; },
             [] (const Row& r) { return startsWith (r.path, "/lib/A/Sub/") || startsWith (r.path, "/lib/C/"); } });
    check ({ "a folder id and two path prefixes (UNION ALL with the folder's branch)",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.folderIds = { 3 }; q.pathPrefixes = { "/lib/B", "/lib/C" }; },
             [] (const Row& r) { return r.folderId == 3 || startsWith (r.path, "/lib/B/") || startsWith (r.path, "/lib/C/"); } });
    check ({ "a key root inside a dense folder",
             [] (BrowseQuery& q, BrowseColumnFilters&) { q.folderIds = { 1 }; q.keyRoot = "A"; q.denseScopeHint = true; },
             [] (const Row& r) {
                 return r.folderId == 1 && r.key && ! r.key->empty()
                     && keyMatchesRootAndMode (juce::String::fromUTF8 (r.key->c_str()).trim(), "A", 0);
             } });
}

TEST_F (BrowseProperty, SearchTextWithAFilter)
{
    // The word may begin a token in the name or the description: "Kickstart" and "kick heavy"
    // count, "Sidekick" does not. The final true marks the scenario as ranked, so in name order
    // check compares sets instead of sequences.
    check ({ "kick in folder 1 with rating filter",
             [] (BrowseQuery& q, BrowseColumnFilters& f) { q.text = "kick"; q.folderIds = { 1 }; f.rating.values = { 0, 2, 3 }; },
             [] (const Row& r) {
                 return (hasTokenStartingWith (r.name, "kick") || hasTokenStartingWith (r.description, "kick"))
                     && r.folderId == 1 && (! r.rating || *r.rating == 0 || *r.rating == 2 || *r.rating == 3);
             },
             true });
}
