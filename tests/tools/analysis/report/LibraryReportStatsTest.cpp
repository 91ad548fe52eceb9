// The report's figures on a real library file: totals, the merged genre and
// instrument lists, the limits of the top lists, the bucket edges and the
// watched folders with their first-level subfolders.

#include "tools/analysis/report/LibraryReport.h"

#include "library/database/LibraryFixture.h"

namespace LibraryReportStatsTest
{
using Entries = std::vector<std::pair<juce::String, juce::int64>>;

Entries entriesOf (const std::vector<LibraryReport::LabelCount>& list)
{
    Entries entries;
    for (const auto& e : list)
        entries.emplace_back (e.label, e.count);
    return entries;
}

class LibraryReportStats : public corvane::test::LibraryFixture
{
protected:
    /** n files below folder (".../<prefix> <i>.mid") with the given columns. */
    void addRows (int n, const juce::String& folder, const juce::String& columns = {}, const juce::String& values = {})
    {
        static int batch = 0;
        ++batch;
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + juce::String (n) + ") "
              "INSERT INTO midi_files (file_name, file_path, date_added" + (columns.isEmpty() ? "" : ", " + columns)
              + ") SELECT 'f' || i, '" + folder + "/b" + juce::String (batch) + "_' || i || '.mid', 1"
              + (values.isEmpty() ? "" : ", " + values) + " FROM n");
    }

    LibraryReport::ReportData gather()
    {
        LibraryReport::ReportData data;
        db.withConnection ([&] (sqlite3* c) { LibraryReport::gatherStats (data, c); });
        return data;
    }
};

TEST_F (LibraryReportStats, AnEmptyLibraryGivesZerosAndEmptyLists)
{
    const auto data = gather();
    EXPECT_EQ (data.totalFiles, 0);
    EXPECT_EQ (data.totalBytes, 0);
    EXPECT_EQ (data.darkMatterFiles, 0);
    EXPECT_TRUE (data.genres.empty());
    EXPECT_TRUE (data.primaryTypes.empty());
    EXPECT_TRUE (data.tempoBuckets.empty());
    EXPECT_TRUE (data.instruments.empty());
    EXPECT_TRUE (data.folders.empty());
}

TEST_F (LibraryReportStats, GenreListsAreSplitTrimmedAndMergedMostFirst)
{
    addRows (3, "/m", "genre, file_size", "'House;Techno', 100");
    addRows (2, "/m", "genre, file_size", "'House', 100");
    addRows (1, "/m", "genre", "'  Rock ; ;Pop'");
    auto data = gather();
    EXPECT_EQ (data.totalFiles, 6);
    EXPECT_EQ (data.totalBytes, 500);
    EXPECT_EQ (entriesOf (data.genres), (Entries { { "House", 5 }, { "Techno", 3 }, { "Pop", 1 }, { "Rock", 1 } }));

    // "No Genre" exists only once some file lacks a genre, NULL and '' alike.
    addRows (1, "/m", "genre", "NULL");
    addRows (1, "/m", "genre", "''");
    data = gather();
    EXPECT_EQ (entriesOf (data.genres)[2], (std::pair<juce::String, juce::int64> ("No Genre", 2)));
    EXPECT_EQ (data.darkMatterFiles, 2);
}

TEST_F (LibraryReportStats, GenericInstrumentNamesAreDroppedAndLetterCaseKept)
{
    addRows (2, "/m", "instruments_data", "'Untitled; Piano ;  MIDI  ;piano;audio  1;AudioInst 1'");
    addRows (1, "/m", "instruments_data", "'Piano'");
    EXPECT_EQ (entriesOf (gather().instruments), (Entries { { "Piano", 3 }, { "piano", 2 } }));
}

TEST_F (LibraryReportStats, TopListsKeepTheirLimitsWithTheLargestCounts)
{
    // 22 instruments (the last two rarest), 27 type texts, 26 keys.
    for (int i = 0; i < 22; ++i)
        addRows (i < 20 ? 3 : 1, "/m", "instruments_data, midi_classification, key",
                 "'Inst" + juce::String (i) + "', 'type" + juce::String (i) + "', 'K" + juce::String (i) + "'");
    for (int i = 22; i < 27; ++i)
        addRows (1, "/m", "midi_classification, key", "'type" + juce::String (i) + "', 'K" + juce::String (i) + "'");
    const auto data = gather();
    ASSERT_EQ (data.instruments.size(), 20u);
    for (const auto& e : data.instruments)
        EXPECT_EQ (e.count, 3) << e.label;
    EXPECT_EQ (data.compoundTags.size(), 25u);
    EXPECT_EQ (data.keys.size(), 24u);
}

TEST_F (LibraryReportStats, BucketEdgesFallIntoTheUpperBucketInAscendingOrder)
{
    struct Case
    {
        const char* column;
        const char* value;
        const char* bucket;
    };
    const Case cases[] = {
        { "tempo", "60", "60-79" },      { "tempo", "180", ">=180" },       { "tempo", "59", "< 60" },
        { "duration", "1", "1 bars" },   { "duration", "64", "64+ bars" },  { "duration", "0.5", "< 1 bars" },
        { "track_count", "1", "1 (loop)" }, { "track_count", "0", "0" },    { "track_count", "-2", "0" },
        { "track_count", "17", "17+" },  { "note_count", "0", "< 10" },     { "note_count", "1000", "1000+" },
    };
    for (const auto& c : cases)
    {
        exec ("DELETE FROM midi_files");
        addRows (1, "/m", c.column, c.value);
        const auto data = gather();
        const auto& list = juce::String (c.column) == "tempo"      ? data.tempoBuckets
                         : juce::String (c.column) == "duration"   ? data.barBuckets
                         : juce::String (c.column) == "track_count" ? data.trackBuckets
                                                                   : data.noteBuckets;
        EXPECT_EQ (entriesOf (list), (Entries { { c.bucket, 1 } })) << c.column << " = " << c.value;
    }

    exec ("DELETE FROM midi_files");
    addRows (2, "/m", "tempo", "150");
    addRows (1, "/m", "tempo", "70");
    addRows (1, "/m", "tempo", "0");   // no tempo: left out
    EXPECT_EQ (entriesOf (gather().tempoBuckets), (Entries { { "60-79", 1 }, { "140-159", 2 } }));
}

TEST_F (LibraryReportStats, FoldersAreProfiledWithTheirFirstLevelSubfolders)
{
    const auto big = addFolder ("/lib/Big");
    const auto flat = addFolder ("/lib/Flat");
    addFolder ("/lib/Empty");
    exec ("UPDATE watched_folders SET display_name = '' WHERE id = " + juce::String (flat));
    // Big: 4 in Drums/Deep (drums), 2 in Keys (chord;melody, genre), 2 at the top (no genre, no type).
    addRows (4, "/lib/Big/Drums/Deep", "watched_folder_id, midi_classification, genre",
             juce::String (big) + ", 'Drums', 'House'");
    addRows (2, "/lib/Big/Keys", "watched_folder_id, midi_classification, genre",
             juce::String (big) + ", 'chord;melody', 'Jazz'");
    addRows (2, "/lib/Big", "watched_folder_id", juce::String (big));
    addRows (1, "/lib/Flat", "watched_folder_id, midi_classification", juce::String (flat) + ", 'melody'");

    const auto data = gather();
    ASSERT_EQ (data.folders.size(), 2u);   // the folder without files is absent
    const auto& b = data.folders[0];
    EXPECT_EQ (b.folderPath, "/lib/Big");
    EXPECT_EQ (b.displayName, "f");
    EXPECT_EQ (b.total, 8);
    EXPECT_DOUBLE_EQ (b.drumsPercent, 50.0);
    EXPECT_DOUBLE_EQ (b.melodyPercent, 25.0);
    EXPECT_DOUBLE_EQ (b.chordPercent, 25.0);
    EXPECT_DOUBLE_EQ (b.noGenrePercent, 25.0);
    EXPECT_DOUBLE_EQ (b.darkMatterPercent, 25.0);

    ASSERT_EQ (b.root.children.size(), 2u);
    const auto& drums = b.root.children[0];
    EXPECT_EQ (drums.name, "Drums");
    EXPECT_EQ (drums.total, 4);
    EXPECT_EQ (drums.drums, 4);
    EXPECT_EQ (drums.noGenre, 0);
    const auto& keys = b.root.children[1];
    EXPECT_EQ (keys.name, "Keys");
    EXPECT_EQ (keys.total, 2);
    EXPECT_EQ (keys.melody, 2);
    EXPECT_EQ (keys.chord, 2);

    const auto& f = data.folders[1];
    EXPECT_EQ (f.displayName, "");
    EXPECT_DOUBLE_EQ (f.melodyPercent, 100.0);
    EXPECT_TRUE (f.root.children.empty());   // files only at its top level
}

TEST_F (LibraryReportStats, QueryHelpersReadNullAsEmptyAndGiveNothingForABadStatement)
{
    db.withConnection ([] (sqlite3* c) {
        EXPECT_EQ (LibraryReport::queryInt64 (c, "SELECT COUNT(*) FROM no_such_table"), 0);
        EXPECT_TRUE (LibraryReport::queryLabelCounts (c, "SELECT nonsense FROM").empty());
        EXPECT_EQ (LibraryReport::queryInt64 (c, "SELECT NULL"), 0);
        EXPECT_EQ (entriesOf (LibraryReport::queryLabelCounts (c, "SELECT NULL, 3 UNION ALL SELECT 'a', NULL")),
                   (Entries { { "", 3 }, { "a", 0 } }));
    });
}
} // namespace LibraryReportStatsTest
