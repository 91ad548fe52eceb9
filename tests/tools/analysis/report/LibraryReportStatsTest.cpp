// The report's figures on a real library file: totals, the merged genre and
// instrument lists, the limits of the top lists, the bucket edges and the
// watched folders with their first-level subfolders, the keys under one
// spelling each; and, on a fixed library of awkward values, every figure
// exactly as the thirteen statements that once made them, one by one, gave
// it (the keys' rows merged as the chart counts them).

#include "tools/analysis/report/LibraryReport.h"

#include "library/database/LibraryFixture.h"
#include "library/database/SqliteStatement.h"

#include <random>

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

    /** The rows read in that many ranges at once, each on a connection of
        its own but the first. */
    LibraryReport::ReportData gatherInRanges (int readers)
    {
        LibraryReport::ReportData data;
        db.withConnection ([&] (sqlite3* c) {
            // A library file, which the other readers can open too.
            EXPECT_STRNE (sqlite3_db_filename (c, "main"), "");
            LibraryReport::gatherStats (data, c, readers);
        });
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

    // Names of a part or of a new track, numbered or not, are generic too;
    // names of what plays the part are not, though they hold a part's word.
    exec ("DELETE FROM midi_files");
    addRows (2, "/m", "instruments_data",
             "'Bass; Drum; Walk; DRUMS; Melody 2; Acc-1; Track7; Staff-3; Spur 2; 12; rythm; Bass Guitar; Drum Kit; "
             "Lead 1 (square); Bassoon; Sp' || char(229) || 'r 1'");
    EXPECT_EQ (entriesOf (gather().instruments),
               (Entries { { "Bass Guitar", 2 }, { "Bassoon", 2 }, { "Drum Kit", 2 }, { "Lead 1 (square)", 2 } }));
}

TEST_F (LibraryReportStats, AKeyCountsOnceUnderOneSpellingAndOnlyWhenItNamesAMode)
{
    struct Stored
    {
        const char* key;
        int files;
    };
    const Stored stored[] = {
        { "C# maj", 7 }, { "Db maj", 2 },                     // one key, two spellings
        { "D# maj", 8 }, { "Eb maj", 2 }, { "Eb major", 1 },
        { "A (C maj)", 3 },                                    // a root without a mode, then a key
        { "A min (C maj)", 2 },                                // the main reading first
        { "f#m", 2 }, { "Gb min", 1 }, { "Bbm", 1 },
        { "A", 4 }, { "-", 5 }, { "D dorian", 1 }, { "(C maj)", 1 },   // no key with a mode
    };
    for (const auto& s : stored)
        addRows (s.files, "/m", "key", "'" + juce::String (s.key) + "'");
    EXPECT_EQ (entriesOf (gather().keys), (Entries { { "D# maj", 11 }, { "C# maj", 9 }, { "C maj", 3 }, { "F# min", 3 },
                                                     { "A min", 2 }, { "A# min", 1 } }));

    const struct
    {
        const char* text;
        const char* label;
    } labels[] = {
        { "Db major", "C# maj" }, { "c#maj", "C# maj" }, { "  eb min ", "D# min" }, { "Am", "A min" },
        { "B min (D maj)", "B min" }, { "Bb (G min)", "G min" }, { "Cb maj", "B maj" }, { "E# min", "F min" },
        { "Bb", "" },             { "H maj", "" },         { "", "" },             { "Atonal", "" },
    };
    for (const auto& l : labels)
        EXPECT_EQ (LibraryReport::keyChartLabel (l.text), l.label) << l.text;
}

TEST_F (LibraryReportStats, TopListsKeepTheirLimitsWithTheLargestCounts)
{
    // 22 instruments (the last two rarest), 27 type texts, 27 key texts
    // (every key, three of them in a second spelling).
    const auto keyText = [] (int i) {
        static const char* const sharps[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        static const char* const flats[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
        // Indexed through a pointer: GCC's bounds check misjudges a subscript
        // of "cond ? array : array" and reports a flat's index as negative.
        const char* const* const names = i < 24 ? sharps : flats;
        return "'" + juce::String (names[i % 12]) + (i % 24 < 12 ? " maj'" : " min'");
    };
    for (int i = 0; i < 22; ++i)
        addRows (i < 20 ? 3 : 1, "/m", "instruments_data, midi_classification, key",
                 "'Organ" + juce::String (i) + "', 'type" + juce::String (i) + "', " + keyText (i));
    for (int i = 22; i < 27; ++i)
        addRows (1, "/m", "midi_classification, key", "'type" + juce::String (i) + "', " + keyText (i));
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

//==============================================================================
// The figures as the report first made them: one statement per figure,
// with the texts it was defined by, and the two merges in the program.

std::vector<LibraryReport::LabelCount> mergedAsBefore (const std::vector<LibraryReport::LabelCount>& rows, bool instruments)
{
    std::map<juce::String, juce::int64> counts;
    for (const auto& row : rows)
    {
        if (! instruments && row.label == "No Genre")
        {
            counts["No Genre"] += row.count;
            continue;
        }
        for (const auto& piece : juce::StringArray::fromTokens (row.label, ";", {}))
        {
            const auto trimmed = piece.trim();
            const bool dropped = instruments ? LibraryReport::isGenericInstrumentName (trimmed) : trimmed.isEmpty();
            if (! dropped)
                counts[trimmed] += row.count;
        }
    }
    auto list = LibraryReport::sortedCounts (counts);
    if (instruments && list.size() > 20)
        list.resize (20);
    return list;
}

LibraryReport::ReportData gatheredAsBefore (sqlite3* c)
{
    using R = LibraryReport;
    R::ReportData d;
    d.totalFiles = R::queryInt64 (c, "SELECT COUNT(*) FROM midi_files");
    d.totalBytes = R::queryInt64 (c, "SELECT SUM(file_size) FROM midi_files");
    d.darkMatterFiles = R::queryInt64 (c, "SELECT COUNT(*) FROM midi_files WHERE (genre IS NULL OR genre = '') AND (midi_classification IS NULL OR midi_classification = '')");
    d.genres = mergedAsBefore (R::queryLabelCounts (c, "SELECT CASE WHEN genre IS NULL OR genre = '' THEN 'No Genre' ELSE genre END AS g, COUNT(*) AS cnt FROM midi_files GROUP BY g ORDER BY cnt DESC"), false);
    d.primaryTypes = R::queryLabelCounts (c, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE TRIM(SUBSTR(midi_classification,1,  CASE WHEN INSTR(midi_classification,';')>0 THEN INSTR(midi_classification,';')-1   ELSE LENGTH(midi_classification) END)) END AS pt, COUNT(*) AS cnt FROM midi_files GROUP BY pt ORDER BY cnt DESC");
    d.compoundTags = R::queryLabelCounts (c, "SELECT CASE WHEN midi_classification IS NULL OR midi_classification = '' THEN 'Unclassified'  ELSE midi_classification END AS tag, COUNT(*) AS cnt FROM midi_files GROUP BY tag ORDER BY cnt DESC LIMIT 25");
    // The keys as the statement grouped them, each stored text counted
    // under its chart name.
    std::map<juce::String, juce::int64> keys;
    for (const auto& row : R::queryLabelCounts (c, "SELECT key, COUNT(*) AS cnt FROM midi_files WHERE key IS NOT NULL AND key != '' GROUP BY key ORDER BY cnt DESC"))
        if (const auto label = R::keyChartLabel (row.label); label.isNotEmpty())
            keys[label] += row.count;
    d.keys = R::sortedCounts (keys);
    d.tempoBuckets = R::queryLabelCounts (c, "SELECT CASE WHEN tempo<60 THEN '< 60' WHEN tempo<80  THEN '60-79' WHEN tempo<100 THEN '80-99' WHEN tempo<120 THEN '100-119' WHEN tempo<140 THEN '120-139' WHEN tempo<160 THEN '140-159' WHEN tempo<180 THEN '160-179' ELSE '>=180' END AS b, COUNT(*) AS cnt FROM midi_files WHERE tempo IS NOT NULL AND tempo>0 GROUP BY b ORDER BY MIN(tempo)");
    d.barBuckets = R::queryLabelCounts (c, "SELECT CASE WHEN duration<1  THEN '< 1 bars' WHEN duration<2  THEN '1 bars' WHEN duration<4  THEN '2-3 bars' WHEN duration<8  THEN '4-7 bars' WHEN duration<16 THEN '8-15 bars' WHEN duration<32 THEN '16-31 bars' WHEN duration<64 THEN '32-63 bars' ELSE '64+ bars' END AS b, COUNT(*) AS cnt, MIN(duration) AS min_val FROM midi_files WHERE duration IS NOT NULL AND duration>0 GROUP BY b ORDER BY min_val");
    d.noteBuckets = R::queryLabelCounts (c, "SELECT CASE WHEN note_count<10  THEN '< 10' WHEN note_count<50   THEN '10-49' WHEN note_count<100  THEN '50-99' WHEN note_count<500  THEN '100-499' WHEN note_count<1000 THEN '500-999' ELSE '1000+' END AS b, COUNT(*) AS cnt FROM midi_files WHERE note_count IS NOT NULL GROUP BY b ORDER BY MIN(note_count)");
    d.trackBuckets = R::queryLabelCounts (c, "SELECT CASE WHEN track_count<=0 THEN '0' WHEN track_count=1   THEN '1 (loop)' WHEN track_count<=4  THEN '2-4' WHEN track_count<=8  THEN '5-8' WHEN track_count<=16 THEN '9-16' ELSE '17+' END AS b, COUNT(*) AS cnt FROM midi_files WHERE track_count IS NOT NULL GROUP BY b ORDER BY MIN(track_count)");
    d.instruments = mergedAsBefore (R::queryLabelCounts (c, "SELECT instruments_data, COUNT(*) AS cnt FROM midi_files WHERE instruments_data IS NOT NULL AND instruments_data != '' GROUP BY instruments_data ORDER BY cnt DESC"), true);

    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2 (c, "SELECT wf.id, wf.display_name, wf.folder_path, COUNT(mf.id) AS total, SUM(CASE WHEN mf.genre IS NULL OR mf.genre='' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%drums%'  THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%melody%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%chord%'  THEN 1 ELSE 0 END), SUM(CASE WHEN (mf.genre IS NULL OR mf.genre='') AND      (mf.midi_classification IS NULL OR mf.midi_classification='') THEN 1 ELSE 0 END) FROM watched_folders wf LEFT JOIN midi_files mf ON mf.watched_folder_id=wf.id GROUP BY wf.id HAVING total>0 ORDER BY total DESC", -1, &s, nullptr);
    auto share = [] (juce::int64 part, juce::int64 total) { return (double) part / (double) std::max<juce::int64> (total, 1) * 100.0; };
    while (sqlite3_step (s) == SQLITE_ROW)
    {
        R::FolderStats f;
        f.id = sqlite3_column_int64 (s, 0);
        f.displayName = columnText (s, 1);
        f.folderPath = columnText (s, 2);
        f.total = sqlite3_column_int64 (s, 3);
        f.noGenrePercent = share (sqlite3_column_int64 (s, 4), f.total);
        f.drumsPercent = share (sqlite3_column_int64 (s, 5), f.total);
        f.melodyPercent = share (sqlite3_column_int64 (s, 6), f.total);
        f.chordPercent = share (sqlite3_column_int64 (s, 7), f.total);
        f.darkMatterPercent = share (sqlite3_column_int64 (s, 8), f.total);
        d.folders.push_back (f);
    }
    sqlite3_finalize (s);
    sqlite3_prepare_v2 (c, "SELECT mf.watched_folder_id, SUBSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), 1,   INSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), '/')-1) AS subfolder, COUNT(*) AS total, SUM(CASE WHEN mf.midi_classification LIKE '%drums%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%melody%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.midi_classification LIKE '%chord%' THEN 1 ELSE 0 END), SUM(CASE WHEN mf.genre IS NULL OR mf.genre='' THEN 1 ELSE 0 END), SUM(CASE WHEN (mf.genre IS NULL OR mf.genre='') AND      (mf.midi_classification IS NULL OR mf.midi_classification='') THEN 1 ELSE 0 END) FROM midi_files mf JOIN watched_folders wf ON wf.id=mf.watched_folder_id WHERE INSTR(SUBSTR(mf.file_path, LENGTH(wf.folder_path)+2), '/') > 0 GROUP BY mf.watched_folder_id, subfolder ORDER BY mf.watched_folder_id, total DESC", -1, &s, nullptr);
    while (sqlite3_step (s) == SQLITE_ROW)
    {
        const auto id = sqlite3_column_int64 (s, 0);
        const auto name = columnText (s, 1);
        auto folder = std::find_if (d.folders.begin(), d.folders.end(), [id] (const R::FolderStats& f) { return f.id == id; });
        if (folder == d.folders.end() || name.isEmpty())
            continue;
        auto& child = folder->root.childNamed (name);
        child.total = sqlite3_column_int64 (s, 2);
        child.drums = sqlite3_column_int64 (s, 3);
        child.melody = sqlite3_column_int64 (s, 4);
        child.chord = sqlite3_column_int64 (s, 5);
        child.noGenre = sqlite3_column_int64 (s, 6);
        child.darkMatter = sqlite3_column_int64 (s, 7);
    }
    sqlite3_finalize (s);
    return d;
}

void expectSameNode (const LibraryReport::FolderNode& a, const LibraryReport::FolderNode& b, const juce::String& where)
{
    EXPECT_EQ (a.name, b.name) << where;
    EXPECT_EQ (std::vector<juce::int64> ({ a.total, a.drums, a.melody, a.chord, a.noGenre, a.darkMatter }),
               std::vector<juce::int64> ({ b.total, b.drums, b.melody, b.chord, b.noGenre, b.darkMatter }))
        << where << "/" << a.name;
    ASSERT_EQ (a.children.size(), b.children.size()) << where << "/" << a.name;
    for (size_t i = 0; i < a.children.size(); ++i)
        expectSameNode (a.children[i], b.children[i], where + "/" + a.name);
}

void expectSameFigures (const LibraryReport::ReportData& got, const LibraryReport::ReportData& want)
{
    EXPECT_EQ (got.totalFiles, want.totalFiles);
    EXPECT_EQ (got.totalBytes, want.totalBytes);
    EXPECT_EQ (got.darkMatterFiles, want.darkMatterFiles);
    EXPECT_EQ (entriesOf (got.genres), entriesOf (want.genres));
    EXPECT_EQ (entriesOf (got.primaryTypes), entriesOf (want.primaryTypes));
    EXPECT_EQ (entriesOf (got.compoundTags), entriesOf (want.compoundTags));
    EXPECT_EQ (entriesOf (got.keys), entriesOf (want.keys));
    EXPECT_EQ (entriesOf (got.tempoBuckets), entriesOf (want.tempoBuckets));
    EXPECT_EQ (entriesOf (got.barBuckets), entriesOf (want.barBuckets));
    EXPECT_EQ (entriesOf (got.noteBuckets), entriesOf (want.noteBuckets));
    EXPECT_EQ (entriesOf (got.trackBuckets), entriesOf (want.trackBuckets));
    EXPECT_EQ (entriesOf (got.instruments), entriesOf (want.instruments));
    ASSERT_EQ (got.folders.size(), want.folders.size());
    for (size_t i = 0; i < got.folders.size(); ++i)
    {
        const auto& a = got.folders[i];
        const auto& b = want.folders[i];
        EXPECT_EQ (a.id, b.id) << "folder " << i;
        EXPECT_EQ (a.displayName, b.displayName);
        EXPECT_EQ (a.folderPath, b.folderPath);
        EXPECT_EQ (a.total, b.total);
        EXPECT_EQ (std::vector<double> ({ a.drumsPercent, a.melodyPercent, a.chordPercent, a.noGenrePercent, a.darkMatterPercent }),
                   std::vector<double> ({ b.drumsPercent, b.melodyPercent, b.chordPercent, b.noGenrePercent, b.darkMatterPercent }));
        expectSameNode (a.root, b.root, b.folderPath);
    }
}

TEST_F (LibraryReportStats, OnePassGivesEveryFigureTheFixedStatementsGave)
{
    // Four folders: two with equal totals (their order is the folders' id
    // order), one whose path has characters of two and three bytes, and one
    // without files.
    const auto a = addFolder ("/lib/A");
    const auto b = addFolder ("/lib/B");
    const auto wide = addFolder (juce::String::fromUTF8 ("/lib/\xc3\xa9t\xc3\xa9 \xe2\x99\xab"));
    addFolder ("/lib/None");
    const auto in = [] (juce::int64 folder) { return juce::String (folder) + ", "; };

    // Type texts with equal counts (their order is SQL's), texts that share
    // a primary type, letter case in the groups' LIKE, the literal
    // "Unclassified", NULL and '' alike, a blob.
    const char* const types[] = { "'bass'", "'pad'", "'lead'", "'Drums'", "' drums ; bass'", "'chord;melody'",
                                  "'Unclassified'", "NULL", "''", "CAST('melody' AS BLOB)", "'arp'", "'keys'" };
    // Keys in several spellings and forms, genres with "No Genre" written
    // out and as lists, instruments with generic names.
    int n = 0;
    for (int i = 0; i < 60; ++i)
    {
        const auto folder = i % 3 == 0 ? a : i % 3 == 1 ? b : wide;
        const auto type = types[i % 12];
        static const char* const keyTexts[] = { "'C maj'", "'C# maj'", "'Db maj'", "'Db major'", "'D# maj'", "'Eb maj'",
                                                "'A (C maj)'", "'A min (C maj)'", "'A'", "'-'", "'F#m'", "'gb min'",
                                                "'Bbm'", "'E min'", "'G maj'", "'B min'", "'D min'" };
        const juce::String key = keyTexts[i % 17];
        const auto genre = i % 7 == 0 ? juce::String ("'No Genre'") : i % 5 == 0 ? juce::String ("NULL")
                         : "'House; Techno ;" + juce::String (i % 4) + "'";
        const auto instruments = i % 4 == 0 ? juce::String ("'Untitled; Piano'") : "'Organ" + juce::String (i % 23) + "'";
        const auto sub = i % 6 == 0 ? juce::String() : "/S" + juce::String (i % 5);
        const auto folderPath = folder == a ? juce::String ("/lib/A") : folder == b ? juce::String ("/lib/B")
                                                                         : juce::String::fromUTF8 ("/lib/\xc3\xa9t\xc3\xa9 \xe2\x99\xab");
        ++n;
        addRows (1 + i % 3, folderPath + sub, "watched_folder_id, midi_classification, key, genre, instruments_data, file_size",
                 in (folder) + type + ", " + key + ", " + genre + ", " + instruments + ", " + juce::String (100 + i));
    }
    // Subfolder names that are not UTF-8, a stray continuation byte, one
    // that reads as the same name as its UTF-8 spelling, a NUL inside.
    exec ("INSERT INTO midi_files (file_name, file_path, date_added, watched_folder_id) VALUES "
          "('x1', '/lib/A/' || CAST(X'E9' AS TEXT) || '/f1.mid', 1, " + juce::String (a) + "), "
          "('x2', '/lib/A/' || CAST(X'C3A9' AS TEXT) || '/f2.mid', 1, " + juce::String (a) + "), "
          "('x3', '/lib/A/' || CAST(X'C3A9' AS TEXT) || '/f3.mid', 1, " + juce::String (a) + "), "
          "('x4', '/lib/B/' || CAST(X'8080' AS TEXT) || '/f4.mid', 1, " + juce::String (b) + "), "
          "('x5', '/lib/B/ab' || char(0) || '/c/f5.mid', 1, " + juce::String (b) + "), "
          "('x6', '/lib/B', 1, " + juce::String (b) + ")");
    // Numbers at and past the buckets' edges: reals, texts, negatives, and a
    // track count of 0.5 whose bucket sorts before "1 (loop)".
    exec ("UPDATE midi_files SET tempo = CASE id % 9 WHEN 0 THEN 59.5 WHEN 1 THEN 'fast' WHEN 2 THEN -3 WHEN 3 THEN NULL "
          "WHEN 4 THEN 0 WHEN 5 THEN 180 ELSE 60 + id END, "
          "duration = CASE id % 7 WHEN 0 THEN 0.5 WHEN 1 THEN 64 WHEN 2 THEN NULL WHEN 3 THEN 'long' ELSE id % 40 END, "
          "note_count = CASE id % 5 WHEN 0 THEN -1 WHEN 1 THEN NULL ELSE id * 37 END, "
          "track_count = CASE id % 6 WHEN 0 THEN 0.5 WHEN 1 THEN 1 WHEN 2 THEN -2 WHEN 3 THEN 'x' ELSE id % 20 END");
    exec ("UPDATE midi_files SET file_size = 12.75 WHERE id = 3");
    exec ("UPDATE midi_files SET key = CAST('Db maj' AS BLOB) WHERE id = 4");

    LibraryReport::ReportData before;
    db.withConnection ([&] (sqlite3* c) { before = gatheredAsBefore (c); });
    ASSERT_GT (before.folders.size(), 2u);
    ASSERT_GE (before.keys.size(), 9u);
    {
        SCOPED_TRACE ("one read");
        expectSameFigures (gather(), before);
    }
    // Read in ranges side by side, each counting its own values, types and
    // subfolders, the figures add up to the same (more readers than the
    // report allows are as many as it allows).
    for (int readers : { 2, 3, 7, 150 })
    {
        SCOPED_TRACE (juce::String (readers) + " readers");
        expectSameFigures (gatherInRanges (readers), before);
    }
    // Ids far apart, as a library made by hand may hold them: ranges whose
    // boundaries lie beyond what the distance times a range's number can
    // hold, and ids at both ends of the 64 bits.
    for (const char* far : { "-2305843009213693952, 4611686018427387904", "-9223372036854775808, 9223372036854775807" })
    {
        const auto ids = juce::StringArray::fromTokens (far, ",", {});
        exec ("INSERT INTO midi_files (id, file_name, file_path, date_added, watched_folder_id, midi_classification) VALUES "
              "(" + ids[0] + ", 'lowest', '/lib/B/S1/lowest.mid', 1, " + juce::String (b) + ", 'pad'), "
              "(" + ids[1] + ", 'highest', '/lib/A/S2/highest.mid', 1, " + juce::String (a) + ", NULL)");
        LibraryReport::ReportData farApart;
        db.withConnection ([&] (sqlite3* c) { farApart = gatheredAsBefore (c); });
        for (int readers : { 3, 7 })
        {
            SCOPED_TRACE (juce::String (far) + ", " + juce::String (readers) + " readers");
            expectSameFigures (gatherInRanges (readers), farApart);
        }
        exec ("DELETE FROM midi_files WHERE id IN (" + juce::String (far) + ")");
    }

    // Size sums. The real at id 3 makes SQL's sum a floating one, added in
    // row order; all integers, the ranges' exact sums add up; an integer
    // overflow makes SQL's SUM fail (read as 0), also where the running sum
    // overflows in one range and comes back in the next.
    struct SizeCase
    {
        const char* update;
        bool overflows;
    };
    const SizeCase sizes[] = {
        { "UPDATE midi_files SET file_size = 12 WHERE id = 3", false },
        { "UPDATE midi_files SET file_size = 9223372036854775807 WHERE id IN (1, 2)", true },
        { "UPDATE midi_files SET file_size = CASE id WHEN 1 THEN 9223372036854775807 WHEN 2 THEN 9223372036854775807 "
          "WHEN 100 THEN -9223372036854775807 ELSE 1 END", true },
        { "UPDATE midi_files SET file_size = CASE id WHEN 1 THEN 9223372036854775000 WHEN 120 THEN -9223372036854775000 "
          "ELSE 1 END", false },
    };
    for (const auto& size : sizes)
    {
        exec (size.update);
        db.withConnection ([&] (sqlite3* c) { before = gatheredAsBefore (c); });
        EXPECT_EQ (before.totalBytes == 0, size.overflows) << size.update;
        for (int readers : { 1, 3 })
            EXPECT_EQ (gatherInRanges (readers).totalBytes, before.totalBytes) << size.update << ", " << readers << " readers";
    }
}

TEST_F (LibraryReportStats, TheFileRowsAreWalkedOnceWhateverTheReaders)
{
    // Rows a full pass over a table or an index steps through, summed over
    // every statement the figures ran on the caller's connection: one read
    // of the rows walks each once; the extent of the ids and the watched
    // folders cost a few lookups, not another walk.
    const auto folder = addFolder ("/lib/A");
    constexpr int files = 300;
    addRows (files, "/lib/A/S", "watched_folder_id, genre, file_size", juce::String (folder) + ", 'House', 10");

    struct Case
    {
        int readers;
        juce::int64 stepsAtMost;   // the range of the caller's connection, or every row
    };
    for (const auto c : { Case { 1, files }, Case { 3, files / 3 + 1 } })
    {
        SCOPED_TRACE (juce::String (c.readers) + " readers");
        static juce::int64 steps = 0;
        steps = 0;
        LibraryReport::ReportData data;
        db.withConnection ([&] (sqlite3* connection) {
            sqlite3_trace_v2 (connection, SQLITE_TRACE_PROFILE, [] (unsigned, void*, void* statement, void*) {
                steps += sqlite3_stmt_status ((sqlite3_stmt*) statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
                return 0;
            }, nullptr);
            LibraryReport::gatherStats (data, connection, c.readers);
            sqlite3_trace_v2 (connection, 0, nullptr, nullptr);
        });
        EXPECT_EQ (data.totalFiles, files);
        EXPECT_LE (steps, c.stepsAtMost);
    }
}

TEST (LibraryReportSubfolderKey, IsWhatSqlGivesForAnyBytes)
{
    // Random paths of a few bytes from a small alphabet rich in '/', lead
    // and continuation bytes, against SQLite evaluating the key's defining
    // expression on the same text.
    sqlite3* c = nullptr;
    ASSERT_EQ (sqlite3_open (":memory:", &c), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ (sqlite3_prepare_v2 (c, "SELECT SUBSTR(SUBSTR(?1, LENGTH(?2)+2), 1, INSTR(SUBSTR(?1, LENGTH(?2)+2), '/')-1), "
                                      "INSTR(SUBSTR(?1, LENGTH(?2)+2), '/') > 0, LENGTH(?2)", -1, &s, nullptr),
               SQLITE_OK);
    const unsigned char alphabet[] = { '/', 'a', 0x80, 0xbf, 0xc3, 0xa9, 0xe2, 0xf0, 0xff, 0x00 };
    std::mt19937 random (82);
    for (int round = 0; round < 20000; ++round)
    {
        std::string folder, path;
        for (int i = (int) (random() % 5); i > 0; --i)
            folder += (char) alphabet[random() % 9];
        for (int i = (int) (random() % 12); i > 0; --i)
            path += (char) alphabet[random() % 10];
        sqlite3_reset (s);
        sqlite3_bind_text (s, 1, path.data(), (int) path.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text (s, 2, folder.data(), (int) folder.size(), SQLITE_TRANSIENT);
        ASSERT_EQ (sqlite3_step (s), SQLITE_ROW);
        const std::string want = sqlite3_column_int (s, 1) != 0
                                     ? std::string ((const char*) sqlite3_column_text (s, 0), (size_t) sqlite3_column_bytes (s, 0))
                                     : std::string();
        const auto length = sqlite3_column_int64 (s, 2);
        // The row's text as SQLite hands it over: NUL-terminated.
        const auto got = LibraryReport::subfolderKey ((const unsigned char*) path.c_str(), length);
        ASSERT_EQ (got, want) << "round " << round;
    }
    sqlite3_finalize (s);
    sqlite3_close (c);
}
} // namespace LibraryReportStatsTest
