#include "ui/galaxy/host/GalaxyPointCategory.h"
#include "ui/galaxy/host/GalaxyPointsLoad.h"

#include "library/database/LibraryFixture.h"
#include "platform/ExternalText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using corvane::test::LibraryFixture;
using corvane::test::ScopedLogCapture;

namespace
{
// One library file of the fixture and the dot it must become.
struct FixtureRow
{
    const char* path;
    const char* classification;
    int trackCount;
    double bars;
    int tempo;
    int rating;
    std::uint32_t colour;
    std::uint32_t kindColour;
    int category;
    int drumKind;
    int expectedRating;
};

constexpr std::uint32_t drums = 0xffe74c3c;

// Watched drum folder /lib/Drums, stored drum subfolder /lib/Loops/Perc Sub.
const FixtureRow fixtureRows[] = {
    // Type list drums outside a drum folder: the kind comes from the name's tokens.
    { "/lib/Shots/Snare Roll 01.mid", "drums", 1, 4, 120, 3, drums, 0xffe67e22, 0, 1, 3 },
    { "/lib/Shots/HHOpen.mid", "drums", 1, 4, 120, 0, drums, 0xffb8956a, 0, 5, 0 },
    { "/lib/Shots/Choir Techno.mid", "drums", 1, 4, 120, 0, drums, 0xffb8956a, 0, 5, 0 },
    { "/lib/Shots/Perc Tom (Low).mid", "drums", 1, 4, 120, 0, drums, 0xffdaa520, 0, 4, 0 },
    { "/lib/Shots/cp.mid", "drums", 1, 4, 120, 0, drums, 0xffe91e90, 0, 3, 0 },
    // A disabled drum folder is no drum folder.
    { "/lib/Other Drums/Kick.mid", "", 1, 4, 120, 0, 0xff7e96aa, 0, 8, -1, 0 },
    // In a drum folder the type list does not matter; matching is exact and by whole folder.
    { "/lib/Drums/Kick_01.mid", "bass", 1, 4, 120, 0, drums, 0xffcc2222, 0, 0, 0 },
    { "/lib/Drums/kickdrum.mid", "", 1, 4, 120, 0, drums, 0xffb8956a, 0, 5, 0 },
    { "/lib/Loops/Perc Sub/OH-Tight.mid", "", 1, 4, 120, 0, drums, 0xfff1c40f, 0, 2, 0 },
    { "/lib/DRUMS/Clap.mid", "", 1, 4, 120, 0, 0xff7e96aa, 0, 8, -1, 0 },
    { "/lib/Drums Extra/Kick.mid", "", 1, 4, 120, 0, 0xff7e96aa, 0, 8, -1, 0 },
    // A long multi-track file is a song before anything else, even in a drum folder.
    { "/lib/Drums/Full Mix.mid", "drums;bass;chord;melody", 4, 32, 120, 0, 0xffc8b8d8, 0, 7, -1, 0 },
    // The order of the rules decides, not the order of the list.
    { "/lib/Keys/Dream.mid", "pad;melody", 1, 4, 120, 0, 0xff2ecc71, 0, 2, -1, 0 },
    { "/lib/Keys/Low.mid", "chord;bass", 1, 4, 120, 0, 0xff3498db, 0, 1, -1, 0 },
    { "/lib/Keys/Wash.mid", "pad", 1, 4, 120, 0, 0xff9b59b6, 0, 4, -1, 0 },
    { "/lib/Keys/Run.mid", "arpeggios", 1, 4, 120, 0, 0xff1abc9c, 0, 5, -1, 0 },
    { "/lib/Keys/Pick.mid", "plucks", 1, 4, 120, 0, 0xffff6b9d, 0, 6, -1, 0 },
    // Out-of-range stored ratings are clamped.
    { "/lib/Keys/High.mid", "melody", 1, 4, 120, 7, 0xff2ecc71, 0, 2, -1, 5 },
    { "/lib/Keys/Below.mid", "chord", 1, 4, 0, -2, 0xfff39c12, 0, 3, -1, 0 },
};

constexpr int fixtureRowCount = (int) (sizeof (fixtureRows) / sizeof (fixtureRows[0]));

/** The meta a load gave a file; a failed check and an empty meta when it has none. */
GalaxyStackMemberMeta metaOf (const GalaxyLoadResult& result, std::int64_t fileId)
{
    auto meta = result.meta != nullptr ? result.meta->metaOf (fileId) : std::nullopt;
    EXPECT_TRUE (meta.has_value()) << "no meta for file " << fileId;
    return meta.value_or (GalaxyStackMemberMeta {});
}

class GalaxyPointsLoad : public LibraryFixture
{
protected:
    void addLayout()
    {
        const auto folder = addFolder ("/lib/Drums", true);
        addFolder ("/lib/Other Drums", true);
        exec ("UPDATE watched_folders SET enabled = 0 WHERE folder_path = '/lib/Other Drums'");
        exec ("INSERT INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES ("
              + juce::String (folder) + ", '/lib/Loops/Perc Sub/')");

        // The schema refuses ratings outside 0..5 today; older or foreign
        // writers did not, and such rows still have to load.
        exec ("PRAGMA ignore_check_constraints = ON");
        for (int i = 0; i < fixtureRowCount; ++i)
        {
            const auto& r = fixtureRows[i];
            const auto id = addFile (r.path, "midi_classification, track_count, duration, tempo, rating, key, genre",
                                     "'" + juce::String (r.classification) + "', " + juce::String (r.trackCount) + ", "
                                         + juce::String (r.bars) + ", " + juce::String (r.tempo) + ", "
                                         + juce::String (r.rating) + ", 'C major', 'House'");
            ids.push_back (id);
            exec ("INSERT INTO galaxy_layout (file_id, layout_version, x, y, earth_x, earth_y) VALUES ("
                  + juce::String (id) + ", 3, " + juce::String (0.01 * i) + ", 0.5, "
                  + (i == 0 ? "0.25, 0.75" : "NULL, NULL") + ")");
        }
        exec ("PRAGMA ignore_check_constraints = OFF");
        // An older layout is not read.
        exec ("INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (" + juce::String (ids[0]) + ", 2, 0.9, 0.9)");
        exec ("INSERT INTO galaxy_layout_meta (layout_version, vector_count, method, earth_grid_size) VALUES (3, 19, 'umap', 5)");
    }

    GalaxyLoadRequest request (std::int64_t generation)
    {
        GalaxyLoadRequest r;
        r.libraryPath = path;
        r.generation = generation;
        r.destroyed = destroyed;
        r.currentGeneration = &loadGeneration;
        r.clock = [this] { return nowMs; };
        return r;
    }

    std::vector<juce::int64> ids;
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    std::atomic<std::int64_t> loadGeneration { 1 };
    double nowMs = 1000.0;
};
} // namespace

TEST_F (GalaxyPointsLoad, BuildsEveryDotWithCategoryColourRatingAndMeta)
{
    addLayout();
    const auto result = loadGalaxyPoints (request (1));

    ASSERT_EQ (GalaxyLoadResult::Outcome::loaded, result.outcome);
    ASSERT_NE (nullptr, result.points);
    ASSERT_EQ ((size_t) fixtureRowCount, result.points->size());
    EXPECT_EQ (fixtureRowCount, result.pointCount);
    EXPECT_EQ (3, result.layoutVersion);
    EXPECT_EQ (5, result.gridSize);

    for (int i = 0; i < fixtureRowCount; ++i)
    {
        const auto& expected = fixtureRows[i];
        const auto& point = (*result.points)[(size_t) i];
        SCOPED_TRACE (expected.path);
        EXPECT_EQ (ids[(size_t) i], point.fileId);
        EXPECT_EQ (expected.colour, point.colour);
        EXPECT_EQ (expected.kindColour, point.drumKindColour);
        EXPECT_EQ (expected.category, point.category);
        EXPECT_EQ (expected.drumKind, point.drumKind);
        EXPECT_EQ (expected.expectedRating, point.rating);
        EXPECT_EQ (expected.tempo, point.bpm);
        EXPECT_EQ (juce::String ("House"), point.genres);
        EXPECT_FLOAT_EQ (0.01f * (float) i, point.x);

        const auto meta = metaOf (result, ids[(size_t) i]);
        EXPECT_EQ (juce::String (expected.path), meta.path);
        EXPECT_EQ (expected.expectedRating, meta.rating);
        EXPECT_EQ (juce::String (expected.path).fromLastOccurrenceOf ("/", false, false), meta.name);
    }

    // Stored grid positions arrive; missing ones are 0.
    EXPECT_FLOAT_EQ (0.25f, result.points->front().gridX);
    EXPECT_FLOAT_EQ (0.75f, result.points->front().gridY);
    EXPECT_FLOAT_EQ (0.0f, result.points->back().gridX);
    EXPECT_EQ (juce::String ("C major | 120 BPM | House"), metaOf (result, ids.front()).detail);
    EXPECT_EQ (juce::String ("C major | House"), metaOf (result, ids.back()).detail);
}

TEST_F (GalaxyPointsLoad, ReportsProgressAboutTwentyTimesAndTimesOnTheGivenClock)
{
    addLayout();
    std::vector<int> preparing;
    std::vector<GalaxyLoadProgress> steps;
    GalaxyLoadEvents events;
    events.preparing = [&] (int count) { preparing.push_back (count); };
    events.progress = [&] (GalaxyLoadProgress p) {
        steps.push_back (p);
        nowMs += 10.0;
    };

    ScopedLogCapture log;
    const auto result = loadGalaxyPoints (request (1), events);
    nowMs += 70.0;
    logGalaxyLoadShown (result, [this] { return nowMs; });

    EXPECT_EQ (std::vector<int> { 19 }, preparing);
    const int expectedPercents[] = { 5, 10, 15, 21, 26, 31, 36, 42, 47, 52, 57, 63, 68, 73, 78, 84, 89, 94 };
    ASSERT_EQ (std::size (expectedPercents), steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ (expectedPercents[i], steps[i].percent);
        EXPECT_EQ ((int) i + 1, steps[i].done);
        EXPECT_EQ (19, steps[i].total);
    }

    EXPECT_TRUE (log.contains ("[Galaxy] DB query: 0ms (19 rows)"));
    EXPECT_TRUE (log.contains ("[Galaxy] Background build: 180ms (19 pts)"));
    EXPECT_TRUE (log.contains ("[Galaxy] Loaded 19 pts async, total=250ms"));
}

TEST_F (GalaxyPointsLoad, AStaleOrDestroyedHostGetsNothing)
{
    struct Case
    {
        const char* name;
        std::int64_t currentGeneration;
        bool destroyedFlag;
    };
    const Case cases[] = {
        { "superseded by a newer load", 2, false },
        { "host destroyed", 1, true },
    };

    addLayout();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        loadGeneration = c.currentGeneration;
        destroyed->store (c.destroyedFlag);
        int events = 0;
        GalaxyLoadEvents counting;
        counting.preparing = [&] (int) { ++events; };
        counting.progress = [&] (GalaxyLoadProgress) { ++events; };

        ScopedLogCapture log;
        const auto result = loadGalaxyPoints (request (1), counting);
        EXPECT_EQ (GalaxyLoadResult::Outcome::stale, result.outcome);
        EXPECT_EQ (nullptr, result.points);
        EXPECT_EQ (nullptr, result.meta);
        EXPECT_EQ (0, events);
        EXPECT_FALSE (log.contains ("[Galaxy] DB query"));
    }
}

TEST_F (GalaxyPointsLoad, AnEmptyLibraryIsEmptyWithoutProgressAndAnUnopenableOneFails)
{
    int events = 0;
    GalaxyLoadEvents counting;
    counting.preparing = [&] (int) { ++events; };
    counting.progress = [&] (GalaxyLoadProgress) { ++events; };

    const auto empty = loadGalaxyPoints (request (1), counting);
    EXPECT_EQ (GalaxyLoadResult::Outcome::empty, empty.outcome);
    EXPECT_EQ (0, empty.layoutVersion);
    EXPECT_EQ (0, events);

    // The library's folder is a plain file, so the library cannot be created.
    const auto blocker = juce::File (path).getParentDirectory().getChildFile ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    auto unopenable = request (1);
    unopenable.libraryPath = blocker.getChildFile ("Corvane_Library.db").getFullPathName();

    ScopedLogCapture log;
    const auto failed = loadGalaxyPoints (unopenable, counting);
    EXPECT_EQ (GalaxyLoadResult::Outcome::failed, failed.outcome);
    EXPECT_EQ (0, events);
    EXPECT_TRUE (log.contains ("[Galaxy] load DB open failed: " + unopenable.libraryPath));
}

TEST (GalaxyDrumKind, FileNameTokensDecideTheKind)
{
    struct Case
    {
        const char* path;
        const char* kind;
    };
    const Case cases[] = {
        { "/x/Kick_01.mid", "drums:kick" },
        { "/x/kickdrum.mid", "drums:loop" },
        { "/x/OH-Tight.mid", "drums:hihat" },
        { "/x/HHOpen.mid", "drums:loop" },
        { "/x/BD Snare.mid", "drums:kick" },       // the kick list is tried first
        { "/x/rim.shot.mid", "drums:snare" },       // every "." but the last splits
        { "/x/.hat", "drums:hihat" },               // a leading dot is no extension
        { "/x/Cowbell(2).MID", "drums:perc" },
        { "Clap", "drums:clap" },                   // no separator: the whole path is the name
    };
    for (const auto& c : cases)
        EXPECT_EQ (juce::String (c.kind), drumKindFromFileName (c.path)) << c.path;

    // Lowered as juce::String lowers, past ASCII too; a name longer than the
    // fast split's buffer; a path that ends in its separator has no name.
    EXPECT_EQ (juce::String ("drums:clap"), drumKindFromFileName (juce::CharPointer_UTF8 ("/x/\xc3\x87" "a_CP.mid")));
    EXPECT_EQ (juce::String ("drums:snare"), drumKindFromFileName ("/x/" + juce::String::repeatedString ("a", 600) + " SD.mid"));
    EXPECT_EQ (juce::String ("drums:loop"), drumKindFromFileName ("/x/kick/"));

    EXPECT_TRUE (fileNameHasToken ("/x/a__b.mid", ""));
    EXPECT_FALSE (fileNameHasToken ("/x/ab.mid", ""));
}

TEST_F (GalaxyPointsLoad, DrumFolderPrefixesAreEnabledDrumFoldersAndSubfoldersWithOneSeparator)
{
    const auto drumFolder = addFolder ("/lib/Drums//", true);
    addFolder ("/lib/Keys", false);
    addFolder ("/lib/Off", true);
    exec ("UPDATE watched_folders SET enabled = 0 WHERE folder_path = '/lib/Off'");
    // A relative path names no folder: resolving it against the working
    // directory would make an unrelated tree a drum folder.
    addFolder ("relative/Drums", true);
    for (const auto* sub : { "/lib/Keys/Perc/", "", "loops" })
        exec ("INSERT INTO drum_subfolder_paths (watched_folder_id, subfolder_path) VALUES (" + juce::String (drumFolder)
              + ", '" + sub + "')");

    auto prefixes = galaxyDrumFolderPrefixes (db);
    prefixes.sort (false);
    EXPECT_EQ (juce::StringArray ({ "/lib/Drums/", "/lib/Keys/Perc/" }), prefixes);
}

namespace galaxy_points_load_parts
{
// A layout of 60,000 files, large enough to be read in parts: files of every
// category in drum and other folders, keys, tempos and genres that repeat,
// the layout rows stored out of file order (their table order is the order
// of the points), a gap in the table's rowids and an older layout between
// them.
class LargeLayout : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        addFolder ("/lib/d0", true);
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
              "INSERT INTO midi_files (file_name, file_path, date_added, midi_classification, track_count, duration, "
              "tempo, rating, key, genre) "
              "SELECT 'f' || i || '.mid', '/lib/d' || (i % 5) || '/' || (CASE i % 4 WHEN 0 THEN 'Kick_' WHEN 1 THEN 'OH-' "
              "ELSE 'Take ' END) || i || '.mid', 1, "
              "(CASE i % 6 WHEN 0 THEN 'drums' WHEN 1 THEN 'bass' WHEN 2 THEN 'pad;melody' WHEN 3 THEN 'chord' "
              "WHEN 4 THEN 'drums;bass;chord;melody' ELSE '' END), i % 5, 4 + i % 40, 60 + i % 97, i % 6, "
              "(CASE i % 3 WHEN 0 THEN 'C major' WHEN 1 THEN 'A minor' ELSE '' END), "
              "(CASE i % 4 WHEN 0 THEN 'House' WHEN 1 THEN 'Trap' WHEN 2 THEN 'Lo-Fi;Jazz' ELSE '' END) FROM n");
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
              "INSERT INTO galaxy_layout (file_id, layout_version, x, y, earth_x, earth_y) "
              "SELECT i, 7, (i * 37 % 1000) / 1000.0, (i * 91 % 1000) / 1000.0, "
              "CASE WHEN i % 3 = 0 THEN (i % 100) / 100.0 END, CASE WHEN i % 3 = 0 THEN (i % 77) / 77.0 END "
              "FROM n ORDER BY (i * 7919) % 60000");
        exec ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
              "INSERT INTO galaxy_layout (file_id, layout_version, x, y) SELECT i * 3, 6, 0.5, 0.5 FROM n");
        exec ("DELETE FROM galaxy_layout WHERE rowid BETWEEN 20000 AND 24000");
        exec ("INSERT INTO galaxy_layout_meta (layout_version, vector_count, method, earth_grid_size) VALUES (7, 60000, 'umap', 310)");
    }

    GalaxyLoadResult load (int threads, std::function<void()> partsRead = {})
    {
        GalaxyLoadRequest request;
        request.libraryPath = path;
        request.generation = 1;
        request.maxThreads = threads;
        request.partsRead = std::move (partsRead);
        return loadGalaxyPoints (request);
    }
};

void expectSameLoad (const GalaxyLoadResult& expected, const GalaxyLoadResult& actual)
{
    ASSERT_EQ (actual.outcome, GalaxyLoadResult::Outcome::loaded);
    EXPECT_EQ (actual.layoutVersion, expected.layoutVersion);
    EXPECT_EQ (actual.gridSize, expected.gridSize);
    ASSERT_EQ (actual.pointCount, expected.pointCount);
    ASSERT_EQ (actual.points->size(), expected.points->size());
    for (size_t i = 0; i < expected.points->size(); ++i)
    {
        const auto& a = (*expected.points)[i];
        const auto& b = (*actual.points)[i];
        const bool same = a.fileId == b.fileId && a.x == b.x && a.y == b.y && a.gridX == b.gridX && a.gridY == b.gridY
                          && a.colour == b.colour && a.drumKindColour == b.drumKindColour && a.category == b.category
                          && a.drumKind == b.drumKind && a.keyText == b.keyText && a.bpm == b.bpm && a.rating == b.rating
                          && a.genres == b.genres;
        ASSERT_TRUE (same) << "point " << i << " (file " << a.fileId << " against " << b.fileId << ")";
    }
    ASSERT_EQ (actual.meta->size(), expected.meta->size());
    ASSERT_EQ (actual.meta->fileIds(), expected.meta->fileIds());
    for (const auto id : expected.meta->fileIds())
    {
        const auto m = metaOf (expected, id);
        const auto found = actual.meta->find (id);
        ASSERT_TRUE (found != actual.meta->end()) << id;
        EXPECT_TRUE (found->second.name == m.name && found->second.detail == m.detail && found->second.path == m.path
                     && found->second.rating == m.rating)
            << "meta of " << id;
    }
}

TEST_F (LargeLayout, ALayoutReadAndBuiltInPartsIsTheOneReadingsPointsInItsOrder)
{
    const auto once = load (1);
    ASSERT_EQ (once.outcome, GalaxyLoadResult::Outcome::loaded);
    EXPECT_EQ (once.pointCount, 60000 - 4001);
    EXPECT_EQ (once.layoutVersion, 7);
    for (const int threads : { 2, 3, 4 })
    {
        SCOPED_TRACE (threads);
        expectSameLoad (once, load (threads));
    }
}

TEST_F (LargeLayout, ACommitWhileThePartsAreReadMakesTheLoadReadOnceMore)
{
    // Another connection changes a rating between the parts' reading and the
    // check: the parts may mix the states before and after it, so the load
    // must give what one reading after the commit gives.
    const auto id = (*load (1).points)[12345].fileId;
    CorvaneDatabase writer;
    ASSERT_TRUE (writer.open (path));
    const auto changed = load (3, [&] {
        writer.withConnection ([&] (sqlite3* c) {
            const auto sql = "UPDATE midi_files SET rating = 5, genre = 'Changed' WHERE id = " + juce::String (id);
            ASSERT_EQ (sqlite3_exec (c, sql.toRawUTF8(), nullptr, nullptr, nullptr), SQLITE_OK);
        });
    });
    const auto after = load (1);
    expectSameLoad (after, changed);
    EXPECT_EQ (metaOf (changed, id).rating, 5);
    EXPECT_EQ (metaOf (changed, id).detail.fromLastOccurrenceOf (" | ", false, false), "Changed");
}
TEST_F (LargeLayout, PathsStoredInAnotherEncodingAreReadAsAnyTextFromOutside)
{
    // Another program stored some paths in Latin-1: "Caf" and a lone byte
    // 0xE9. Read as text from outside is read, they lie in the drum folder
    // whose path is "Café" in UTF-8, whether the layout is read at once or in
    // parts.
    addFolder (juce::String (juce::CharPointer_UTF8 ("/lib/Caf\xc3\xa9")), true);
    exec ("UPDATE midi_files SET file_path = CAST(X'2F6C69622F436166E92F' AS TEXT) || 'Take ' || id || '.mid', "
          "midi_classification = 'bass', track_count = 1, duration = 4 WHERE id % 1000 = 7");
    const auto folder = corvane::platform::ExternalText::fromBytes ("/lib/Caf\xe9/", 10);
    const auto expected = scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE layout_version = 7 AND file_id % 1000 = 7")
                              .getLargeIntValue();
    ASSERT_GT (expected, 0);

    for (const int threads : { 1, 3 })
    {
        SCOPED_TRACE (threads);
        const auto loaded = load (threads);
        ASSERT_EQ (loaded.outcome, GalaxyLoadResult::Outcome::loaded);
        juce::int64 seen = 0;
        for (const auto& point : *loaded.points)
        {
            if (point.fileId % 1000 != 7)
                continue;
            ++seen;
            EXPECT_EQ (metaOf (loaded, point.fileId).path, folder + "Take " + juce::String (point.fileId) + ".mid");
            EXPECT_EQ (point.category, 0) << "file " << point.fileId << " lies in the drum folder";
        }
        EXPECT_EQ (seen, expected);
    }
}
} // namespace galaxy_points_load_parts
