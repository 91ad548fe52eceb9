// Key counts without drum files, genre counts and the library totals.

#include "LibraryFixture.h"
#include "support/LogCapture.h"

using corvane::test::LibraryFixture;
using corvane::test::ScopedLogCapture;

namespace
{
class Stats : public LibraryFixture
{
protected:
    // Builds the SQL value list as text, with an empty classification and a folder id of 0
    // becoming NULL. "Am" with "drums" and no folder gives 'Am', 'drums', NULL. The strings go
    // between single quotes unescaped, so they must not contain one.
    void addKeyed (const juce::String& filePath, const juce::String& key, const juce::String& classification = {},
                   juce::int64 folderId = 0)
    {
        addFile (filePath, "key, midi_classification, watched_folder_id",
                 "'" + key + "', " + (classification.isEmpty() ? "NULL" : "'" + classification + "'") + ", "
                     + (folderId > 0 ? juce::String (folderId) : "NULL"));
    }

    // Gives total/major/minor as one string, so a single comparison shows all three numbers on
    // failure. The lookup throws if the root is missing from the map.
    static juce::String counts (const std::map<juce::String, KeyCounts>& result, const juce::String& root)
    {
        auto& c = result.at (root);
        return juce::String (c.total) + "/" + juce::String (c.major) + "/" + juce::String (c.minor);
    }
};
} // namespace

TEST_F (Stats, AnEmptyLibraryGivesTwelveZeroRootsAndZeroTotals)
{
    bool ok = false;
    const auto keys = db.getKeyCountsExcludingDrums (&ok);
    EXPECT_TRUE (ok);
    ASSERT_EQ (keys.size(), 12u);
    for (auto& [root, c] : keys)
        EXPECT_EQ (c.total + c.major + c.minor, 0) << root;
    EXPECT_TRUE (db.getGenreCounts().empty());

    const auto stats = db.getLibraryStats (0);
    EXPECT_EQ (stats.totalFiles + stats.ratedFiles + stats.unratedFiles + stats.playedSince
                   + stats.tempo60to100 + stats.tempo100to140 + stats.tempoFrom140, 0);
}

TEST_F (Stats, DrumFilesAreLeftOutOfTheKeyCounts)
{
    // The first two of the five files are classified as drums, which leaves 3 for A, all minor.
    for (int i = 0; i < 5; ++i)
        addKeyed ("/lib/am" + juce::String (i) + ".mid", "Am", i < 2 ? "drums" : "");

    const auto drumFolder = addFolder ("/drums", true);
    const auto plainFolder = addFolder ("/plain");
    // Files need not carry a drum classification to be left out; belonging to a drum folder is
    // enough. The twin in the plain folder still counts, and Db is filed under the root C#.
    addKeyed ("/drums/a.mid", "Db major", {}, drumFolder);
    addKeyed ("/plain/a.mid", "Db major", {}, plainFolder);
    // Marks only /plain/Kits as drums inside an ordinary folder. /plain/KitsOther starts with the
    // same text but is another directory, so matching must respect the path separator.
    exec ("INSERT INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES (" + juce::String (plainFolder) + ", '/plain/Kits')");
    addKeyed ("/plain/Kits/k.mid", "E min", {}, plainFolder);
    addKeyed ("/plain/KitsOther/k.mid", "E min", {}, plainFolder);
    addKeyed ("/lib/db.mid", "E min", "drums;bass");

    bool ok = false;
    const auto keys = db.getKeyCountsExcludingDrums (&ok);
    ASSERT_TRUE (ok);
    EXPECT_EQ (counts (keys, "A"), "3/0/3");
    EXPECT_EQ (counts (keys, "C"), "0/0/0");
    EXPECT_EQ (counts (keys, "C#"), "1/1/0") << "only the copy outside the drum folder";
    EXPECT_EQ (counts (keys, "E"), "2/0/2") << "a sibling of the drum subfolder and a 'drums;bass' file count";
}

TEST_F (Stats, DualAndUnusualKeysCountByTheKeyRules)
{
    // A dual key counts under both of its roots, so this one file adds to C and to A.
    addKeyed ("/a.mid", "C maj (A min)");
    addKeyed ("/b.mid", "Cmaj7");
    addKeyed ("/c.mid", "H");

    const auto keys = db.getKeyCountsExcludingDrums();
    EXPECT_EQ (counts (keys, "C"), "2/2/0");
    // The total is 1 while major and minor are both 1, so the two modes may add up to more than
    // the total.
    EXPECT_EQ (counts (keys, "A"), "1/1/1") << "the alternative counts by root in both modes";
    int all = 0;
    for (auto& [root, c] : keys)
        all += c.total;
    // Two files give three here: C has 2 and A has 1, because the dual-key file is in both.
    EXPECT_EQ (all, 3) << "'H' counts nowhere";
}

TEST_F (Stats, KeyCountsAreAllOrNothing)
{
    addKeyed ("/a.mid", "Am");
    // The excluded-count query names this index, so SQLite refuses the query once the index is
    // gone.
    exec ("DROP INDEX idx_midi_files_drums_key");
    ScopedLogCapture log;
    // Starts as true so that the check proves the call itself wrote false.
    bool ok = true;
    auto keys = db.getKeyCountsExcludingDrums (&ok);
    EXPECT_FALSE (ok);
    // One Am file exists, yet the count is 0: when the drum exclusion fails, no partial numbers
    // are handed out.
    EXPECT_EQ (keys.at ("A").total, 0);
    EXPECT_TRUE (log.contains ("KeyDrums: excluded-count query failed: no such index: idx_midi_files_drums_key"));

    exec ("DROP TABLE midi_files");
    ok = true;
    keys = db.getKeyCountsExcludingDrums (&ok);
    EXPECT_FALSE (ok) << "a main query that cannot be prepared is a failure too";
    // Even after a failure all twelve roots are present, so lookups by root still work.
    EXPECT_EQ (keys.size(), 12u);
}

TEST_F (Stats, GenreItemsMergeIgnoringCaseUnderTheFirstSpellingMet)
{
    // Items are split at semicolons and trimmed, and blank ones are dropped, which leaves Pop and
    // Rock.
    addFile ("/a.mid", "genre", "' Pop ; ;Rock'");
    addFile ("/b.mid", "genre", "'pop'");
    addFile ("/c.mid", "genre", "'house;Techno'");
    addFile ("/d.mid", "genre", "''");

    const auto genres = db.getGenreCounts();
    std::vector<juce::String> shown;
    for (auto& [name, count] : genres)
        shown.push_back (name + "=" + juce::String (count));
    // The order ignores case too. A plain byte order would put house last, after Techno.
    EXPECT_EQ (shown, (std::vector<juce::String> { "house=1", "Pop=2", "Rock=1", "Techno=1" }));
}

TEST_F (Stats, EveryGenreSpellingCountsWhatBrowsingThatGenreLists)
{
    // The collections list asks for a catalogue name, whatever spelling the
    // files carry; its count must be the number of rows the click then lists.
    addFile ("/a.mid", "genre", "'hip-hop'");
    addFile ("/b.mid", "genre", "'Hip-Hop'");
    addFile ("/c.mid", "genre", "'HIP-HOP;Jazz'");
    // Two spellings of one genre in the same file count once, since browsing lists the file once.
    // Files a to d therefore make 4.
    addFile ("/d.mid", "genre", "'Hip-Hop;hip-hop'");
    addFile ("/e.mid", "genre", "'JAZZ'");
    // Case is ignored for ASCII letters only, so the accented capital and small letter stay two
    // genres. The all-capitals query finds just this file, as its first letter matches exactly.
    addFile ("/f.mid", "genre", juce::String::fromUTF8 ("'\u00c9lectro'"));
    addFile ("/g.mid", "genre", juce::String::fromUTF8 ("'\u00e9lectro'"));
    addFile ("/h.mid", "genre", "'Rock'");

    const auto counts = db.getGenreCounts();
    const struct
    {
        const char* genre;
        juce::int64 listed;
    } cases[] = {
        { "Hip-Hop", 4 }, { "hip-hop", 4 }, { "HIP-HOP", 4 },
        { "Jazz", 2 },    { "jazz", 2 },
        { "\u00c9lectro", 1 }, { "\u00e9lectro", 1 }, { "\u00c9LECTRO", 1 },
        { "Funk", 0 },
    };
    for (auto& c : cases)
    {
        const auto genre = juce::String::fromUTF8 (c.genre);
        BrowseQuery q;
        q.genre = genre;
        const auto listed = db.countBrowseMidiFiles (q);
        EXPECT_EQ (listed, c.listed) << genre;
        // Compares with the browse result and not just the table's number, so the two code paths
        // cannot drift apart.
        EXPECT_EQ (CorvaneDatabase::findGenreCount (counts, genre), listed) << genre;
    }
}

TEST_F (Stats, TempoBandsIncludeBothEndsAndPlaysCountFromTheGivenTime)
{
    // The index also sets the rating (0 or 1 in turn) and the last play (0, 1000, up to 5000).
    const int tempos[] = { 59, 60, 100, 140, 141, 0 };
    for (int i = 0; i < (int) std::size (tempos); ++i)
        addFile ("/t" + juce::String (i) + ".mid", "tempo, rating, last_played",
                 juce::String (tempos[i]) + ", " + juce::String (i % 2) + ", " + juce::String (i * 1000));

    const auto stats = db.getLibraryStats (3000);
    EXPECT_EQ (stats.totalFiles, 6);
    EXPECT_EQ (stats.ratedFiles, 3);
    EXPECT_EQ (stats.unratedFiles, 3);
    // The given time is included: plays at 3000, 4000 and 5000 count.
    EXPECT_EQ (stats.playedSince, 3);
    // Neighbouring bands share their edges, so 100 and 140 each count twice, while 59 and the
    // tempo of 0 fall in no band.
    EXPECT_EQ (stats.tempo60to100, 2);
    EXPECT_EQ (stats.tempo100to140, 2);
    EXPECT_EQ (stats.tempoFrom140, 2);
    EXPECT_EQ (db.getLibraryStats (0).playedSince, 5) << "a never-played file (0) is never counted";
}
