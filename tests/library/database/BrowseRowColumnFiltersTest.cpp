// The column filters on rows already read must keep exactly the rows the
// browse statement keeps with the same filters: each filter of the table runs
// both ways over one small library whose rows sit on either side of it.

#include "LibraryRows.h"

#include "library/database/BrowseRowColumnFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace corvane::test;

namespace browse_row_column_filters_test
{
// The table below fills these fields by position, so a new field or a changed order here must be
// followed in every row of it.
struct FileValues
{
    const char* name;
    // Picks the watched folder and the path prefix. It is not written to the file's own row: only
    // the folder carries the drum mark.
    bool inDrumFolder;
    const char* key;
    // Tempo 0 stands for no tempo and becomes NULL, while the track count is written as it stands.
    int tempo, tracks;
    // Goes into the duration column as a plain number, so the 0.0 of file d is stored as zero and
    // not as NULL.
    double bars;
    const char* genre;
    const char* classification;
    // 0 is stored as 0, the value the rating filter lists for unrated files.
    int rating;
    const char* timeSignature;
};

// Tempo 0 and empty texts are written as NULL, as a scan leaves them.
const FileValues files[] = {
    { "a", false, "C maj", 120, 1, 4.0, "House;Techno", "drums", 0, "4/4" },
    { "b", false, "A min", 90, 3, 8.0, "house", "bass;chord", 4, "3/4" },
    { "c", false, "C# min", 100, 5, 64.0, "Trance", "melody", 1, "4/4" },       // a song: long, many tracks
    { "d", false, "", 0, 2, 0.0, "", "", 2, "" },
    { "e", true, "E maj (C# min)", 128, 4, 16.0, "Deep House", "drums", 5, "4/4" }, // drums of a drum folder: no song
    { "f", false, "Db minor", 100, 6, 2.0, "techno", "pad;plucks", 0, "7/8" },  // too short for a song
    { "g", false, "F", 140, 3, 32.0, "HOUSE", "chord;melody", 3, "6/8" },       // several types: a song
};

// Turns a table text into an SQL literal: "" gives NULL and "4/4" gives '4/4'. The text goes
// between the quotes unchanged, which works because the table's texts hold no apostrophe.
juce::String sqlText (const char* text)
{
    return juce::String (text).isEmpty() ? juce::String ("NULL") : "'" + juce::String (text) + "'";
}

// Fills the database of OpenLibrary, which is ready by then because a base is built before the
// constructor body runs.
struct Library : OpenLibrary
{
    Library()
    {
        // Both folders come first because adding a file needs the id of its folder.
        const auto plain = db.addWatchedFolder ("/lib", "lib");
        const auto drums = db.addWatchedFolder ("/kits", "kits");
        execOn (db, "UPDATE watched_folders SET is_drum = 1 WHERE id = " + std::to_string (drums));
        for (const auto& f : files)
        {
            // File a becomes /lib/a.mid in the plain folder, and e, the one drum-folder file,
            // becomes /kits/e.mid.
            const auto id = addFile (db, juce::String (f.inDrumFolder ? "/kits/" : "/lib/") + f.name + ".mid",
                                     f.inDrumFolder ? drums : plain);
            ids.push_back (id);
            // Adding a file gives only its path and folder, so the filtered columns are written
            // here. File d ends up with NULL for tempo, key, genre, classification and time
            // signature, but with 2 tracks, zero length and rating 2.
            execOn (db, ("UPDATE midi_files SET key = " + sqlText (f.key)
                         + ", tempo = " + (f.tempo > 0 ? juce::String (f.tempo) : juce::String ("NULL"))
                         + ", track_count = " + juce::String (f.tracks) + ", duration = " + juce::String (f.bars)
                         + ", genre = " + sqlText (f.genre) + ", midi_classification = " + sqlText (f.classification)
                         + ", rating = " + juce::String (f.rating) + ", time_signature = " + sqlText (f.timeSignature)
                         + " WHERE id = " + juce::String (id)).toStdString());
        }
    }
    // Ids in the order of the table, one for each file.
    std::vector<juce::int64> ids;
};
} // namespace browse_row_column_filters_test

using namespace browse_row_column_filters_test;

// Neither side is written down as a list of files. The browse statement serves as the reference,
// and the comparison shows that both ways agree, not which one is right when they differ.
TEST (BrowseRowColumnFilters, KeepTheRowsTheBrowseStatementKeeps)
{
    Library lib;
    // Read once without any filter and shared by all cases, which only read the rows.
    const auto rows = lib.db.browseMidiFilesByIds (lib.ids);
    // Stops the test if a row is missing, since later checks use the number of rows as the size of
    // the whole library.
    ASSERT_EQ (rows.size(), std::size (files));

    struct Case
    {
        const char* name;
        std::function<void (BrowseColumnFilters&)> set;
    };
    // Tempo 95..130 keeps a, c, e and f (120, 100, 128, 100) and drops b at 90, g at 140 and d
    // without a tempo. The last case joins two columns: a, b and g have the genre house, but b
    // falls out at tempo 90.
    const Case cases[] = {
        { "key C#/Db minor", [] (auto& f) { f.key.roots = { 1 }; f.key.mode = 2; } },
        { "key C or A, any mode", [] (auto& f) { f.key.roots = { 0, 9 }; } },
        { "tempo 95..130", [] (auto& f) { f.tempo.min = 95; f.tempo.max = 130; } },
        { "tempo up to 100, open below", [] (auto& f) { f.tempo.max = 100; } },
        { "tempo exactly 120", [] (auto& f) { f.tempo.type = 1; f.tempo.exact = 120; } },
        { "tempo above 100", [] (auto& f) { f.tempo.type = 2; f.tempo.min = 100; } },
        { "tempo below 100", [] (auto& f) { f.tempo.type = 3; f.tempo.max = 100; } },
        { "tracks from 4", [] (auto& f) { f.tracks.min = 4; } },
        { "at least 8 bars", [] (auto& f) { f.duration.type = 1; f.duration.minBars = 8.0; } },
        { "4 to 16 bars", [] (auto& f) { f.duration.minBars = 4.0; f.duration.maxBars = 16.0; } },
        { "at most 4 bars", [] (auto& f) { f.duration.type = 2; f.duration.maxBars = 4.0; } },
        { "genre house in any case", [] (auto& f) { f.genre.values = { "house" }; } },
        { "genre techno or trance", [] (auto& f) { f.genre.values = { "Techno", "trance" }; } },
        { "type song", [] (auto& f) { f.type.values = { "song" }; } },
        { "type unclassified", [] (auto& f) { f.type.values = { "" }; } },
        { "type chord or pad", [] (auto& f) { f.type.values = { "chord", "pad" }; } },
        { "type drums or unclassified", [] (auto& f) { f.type.values = { "drums", "" }; } },
        { "rating unrated or 4", [] (auto& f) { f.rating.values = { 0, 4 }; } },
        { "time signature 4/4 or 7/8", [] (auto& f) { f.timeSignature.values = { "4/4", "7/8" }; } },
        { "genre house and tempo from 100", [] (auto& f) { f.genre.values = { "house" }; f.tempo.min = 100; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh filters for each case, so no setting of an earlier case carries over.
        BrowseColumnFilters filters;
        c.set (filters);
        // Guards against a case whose settings switch no filter on. A failure here ends the whole
        // test, not just this case.
        ASSERT_TRUE (filters.isAnyActive());

        BrowseQuery query;
        // The query holds only a pointer, so the filters must stay alive until the browse call has
        // returned.
        query.columnFilters = &filters;
        auto expected = lib.db.browseMidiFileIds (query);
        // Both id lists are sorted because only the choice of rows is compared, not their order.
        // Unlike sets, sorted vectors also reveal an id that turns up twice.
        std::sort (expected.begin(), expected.end());
        // Every case splits the library, so a rule that keeps all or nothing fails.
        EXPECT_GT (expected.size(), 0u);
        EXPECT_LT (expected.size(), rows.size());

        std::vector<juce::int64> kept;
        for (const auto& row : rows)
            if (matchesColumnFilters (row, filters))
                kept.push_back (row.id);
        std::sort (kept.begin(), kept.end());
        EXPECT_EQ (kept, expected);
    }
}

namespace browse_row_column_filters_test
{
// A row with ordinary values in every column, of which a case changes only what it is about. The
// last case relies on this: tempo 120 passes the minimum of 90, but the default rating 0 is not 5,
// so the row is dropped.
struct RowValues
{
    int tempo = 120, tracks = 3;
    double bars = 8.0;
    const char* genre = "House";
    const char* types = "drums";
    int rating = 0;
    const char* timeSignature = "4/4";
    const char* key = "C maj";
};

// Builds a row without a database, so values that a stored library may never hold can be tried.
// Fields not set here keep the defaults of BrowseRow.
CorvaneDatabase::BrowseRow rowOf (const RowValues& v)
{
    CorvaneDatabase::BrowseRow row;
    row.tempo = v.tempo;
    row.trackCount = v.tracks;
    row.duration = v.bars;
    row.genre = v.genre;
    row.classification = v.types;
    row.rating = v.rating;
    row.timeSignature = v.timeSignature;
    row.key = v.key;
    return row;
}
} // namespace browse_row_column_filters_test

// Here the expected answers are written by hand, which pins down the edge values that agreement
// between two ways alone would not settle.
TEST (BrowseRowColumnFilters, EachColumnPassesEverythingWhileInactiveAndRejectsUnknownValuesOnceActive)
{
    struct Case
    {
        const char* name;
        std::function<void (BrowseColumnFilters&)> set;
        std::function<void (RowValues&)> row;
        bool passes;
    };
    // This helper and those after it return a function that captures its argument by value,
    // because it runs in the loop long after the helper has returned.
    auto tempo = [] (int bpm) { return [bpm] (RowValues& r) { r.tempo = bpm; }; };
    auto bars = [] (double b) { return [b] (RowValues& r) { r.bars = b; }; };
    // Only the pointer is captured, which is enough because the cases pass string literals.
    auto genre = [] (const char* g) { return [g] (RowValues& r) { r.genre = g; }; };
    // The defaults for tracks and bars repeat those of RowValues, so a call with types alone
    // changes nothing else. The song cases give all three: 5 tracks and 64 bars pass, while 2 bars
    // or 2 tracks fail.
    auto types = [] (const char* t, int tracks = 3, double b = 8.0)
    { return [t, tracks, b] (RowValues& r) { r.types = t; r.tracks = tracks; r.bars = b; }; };
    auto rating = [] (int stars) { return [stars] (RowValues& r) { r.rating = stars; }; };
    auto metre = [] (const char* ts) { return [ts] (RowValues& r) { r.timeSignature = ts; }; };
    // The maximum stays unset, which leaves the range open above: 140 passes and 89 does not.
    auto from90 = [] (BrowseColumnFilters& f) { f.tempo.min = 90; };
    auto exactly = [] (int bpm) { return [bpm] (BrowseColumnFilters& f) { f.tempo.type = 1; f.tempo.exact = bpm; }; };
    // The limit itself passes, and a row without a tempo is dropped although 0 is below 100.
    auto below100 = [] (BrowseColumnFilters& f) { f.tempo.type = 3; f.tempo.max = 100; };
    auto bars4to16 = [] (BrowseColumnFilters& f) { f.duration.minBars = 4.0; f.duration.maxBars = 16.0; };
    // Above includes the limit: 8.0 passes and 7.5 does not.
    auto barsAbove8 = [] (BrowseColumnFilters& f) { f.duration.type = 1; f.duration.minBars = 8.0; };
    auto house = [] (BrowseColumnFilters& f) { f.genre.values = { "house" }; };
    auto typeSet = [] (std::set<juce::String> values) { return [values] (BrowseColumnFilters& f) { f.type.values = values; }; };
    // 0 in the set stands for unrated, which also takes in a rating of -1.
    auto rated = [] (BrowseColumnFilters& f) { f.rating.values = { 0, 4 }; };
    auto common = [] (BrowseColumnFilters& f) { f.timeSignature.values = { "4/4" }; };

    // Inactive cases use a row with no value, which an active filter would drop. Two of them set
    // only the bound their kind does not use, such as a maximum for tempo above, and the filter
    // must stay off.
    const Case cases[] = {
        { "tempo range 90/0 keeps 90", from90, tempo (90), true },
        { "tempo range 90/0 keeps 140", from90, tempo (140), true },
        { "tempo range 90/0 drops 89", from90, tempo (89), false },
        { "tempo range 90/0 drops no tempo", from90, tempo (0), false },
        { "tempo range 0/0 is inactive", [] (auto&) {}, tempo (0), true },
        { "tempo exact 0 is inactive", exactly (0), tempo (0), true },
        { "tempo exact 120 keeps 120", exactly (120), tempo (120), true },
        { "tempo exact 120 drops 121", exactly (120), tempo (121), false },
        { "tempo above 100 keeps 100", [] (auto& f) { f.tempo.type = 2; f.tempo.min = 100; }, tempo (100), true },
        { "tempo above 0 is inactive", [] (auto& f) { f.tempo.type = 2; f.tempo.max = 100; }, tempo (0), true },
        { "tempo below 100 keeps 100", below100, tempo (100), true },
        { "tempo below 100 drops 101", below100, tempo (101), false },
        { "tempo below 100 drops no tempo", below100, tempo (0), false },
        { "tempo of an unknown kind is inactive", [] (auto& f) { f.tempo.type = 7; f.tempo.min = 90; }, tempo (0), true },
        { "tracks from 4 drop 3", [] (auto& f) { f.tracks.min = 4; }, [] (auto& r) { r.tracks = 3; }, false },
        { "4 to 16 bars keep 16", bars4to16, bars (16.0), true },
        { "4 to 16 bars drop 17", bars4to16, bars (17.0), false },
        { "4 to 16 bars drop no length", bars4to16, bars (0.0), false },
        { "above 8 bars keep 8", barsAbove8, bars (8.0), true },
        { "above 8 bars drop 7.5", barsAbove8, bars (7.5), false },
        { "below 4 bars drop no length", [] (auto& f) { f.duration.type = 2; f.duration.maxBars = 4.0; }, bars (0.0), false },
        { "below 0 bars is inactive", [] (auto& f) { f.duration.type = 2; f.duration.minBars = 4.0; }, bars (0.0), true },
        { "genre in any case", house, genre ("Deep House;HOUSE"), true },
        { "genre is a whole item", house, genre ("Deep House"), false },
        { "no genre fails a genre filter", house, genre (""), false },
        { "no type passes the empty entry", typeSet ({ "" }), types (""), true },
        { "no type fails other types", typeSet ({ "drums", "bass" }), types (""), false },
        { "a type passes through its trimmed item", typeSet ({ "chord" }), types ("bass; chord"), true },
        { "types compare exactly", typeSet ({ "chord" }), types ("Chords"), false },
        { "song matches a file that looks like one", typeSet ({ "song" }), types ("bass;chord", 5, 64.0), true },
        { "song drops a short loop", typeSet ({ "song" }), types ("bass;chord", 5, 2.0), false },
        { "song drops a file of two tracks", typeSet ({ "song" }), types ("bass;chord", 2, 64.0), false },
        { "rating unrated", rated, rating (0), true },
        { "rating below 0 reads as unrated", rated, rating (-1), true },
        { "rating 3 is not 4", rated, rating (3), false },
        { "time signature 4/4", common, metre ("4/4"), true },
        { "time signature 3/4", common, metre ("3/4"), false },
        { "no time signature", common, metre (""), false },
        { "every column must pass", [] (auto& f) { f.tempo.min = 90; f.rating.values = { 5 }; }, tempo (120), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BrowseColumnFilters filters;
        c.set (filters);
        RowValues values;
        c.row (values);
        // A failed expectation does not stop the loop, so one run reports every case that fails.
        EXPECT_EQ (matchesColumnFilters (rowOf (values), filters), c.passes);
    }
}
