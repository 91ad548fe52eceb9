// Galaxy layout storage: version numbers, point batches, summary rows, point
// reads and earth coordinates.

#include "SimilarityTestSupport.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <limits>
#include <map>

using corvane::test::floatBlob;
using corvane::test::ScopedLogCapture;
using corvane::test::SimilarityLibrary;
using corvane::test::vectorOf;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace
{
using Point = CorvaneDatabase::GalaxyLayoutPoint;
using Meta = CorvaneDatabase::GalaxyLayoutMeta;

// Fields not set here, such as the earth coordinates, keep the defaults of the struct.
Point point (juce::int64 fileId, juce::int64 version, float x = 0.25f, float y = 0.75f)
{
    Point p;
    p.fileId = fileId;
    p.layoutVersion = version;
    p.x = x;
    p.y = y;
    return p;
}

// The fixed values reappear in the summary test as one joined string,
// "120|full_umap_v4|3|456|threshold|0", so a change here has to be made there too.
Meta meta (juce::int64 version, const char* method)
{
    Meta m;
    m.layoutVersion = version;
    m.vectorCount = 120;
    m.method = method;
    m.interpolatedCount = 3;
    m.durationMs = 456;
    m.triggerReason = "threshold";
    return m;
}

// Positions follow from the id, x = id / 100 and y = 1 - id / 100, so a row read back can be tied
// to its file: id 2 gives 0.02 and 0.98, id 3 gives 0.03 and 0.97. The ids must belong to files
// the library already holds, unless a test wants the foreign key to fail.
std::vector<Point> points (std::initializer_list<juce::int64> ids, juce::int64 version)
{
    std::vector<Point> list;
    for (auto id : ids)
        list.push_back (point (id, version, (float) id / 100.0f, 1.0f - (float) id / 100.0f));
    return list;
}
} // namespace

TEST (CorvaneDatabaseGalaxy, ReservedVersionsAreNeverHandedOutTwice)
{
    SimilarityLibrary library;
    // With no counter row and no points the first number is 1. The number handed out is also what
    // gets stored, as the next check reads straight from the table.
    EXPECT_EQ (1, library.db.reserveGalaxyLayoutVersion());
    EXPECT_EQ ("1", library.scalar ("SELECT value FROM app_config WHERE key = 'galaxy_layout_version_seq'"));
    EXPECT_EQ (2, library.db.reserveGalaxyLayoutVersion());

    // Points of a version above the counter push the next number past them.
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2 }, 7)));
    // The result is one more than the larger of the stored counter and the highest version among
    // the points: the counter holds 2, the points reach 7, so 8.
    EXPECT_EQ (8, library.db.reserveGalaxyLayoutVersion());
    // Clearing the points does not make a number reusable.
    ASSERT_TRUE (library.db.clearGalaxyLayoutVersion (7));
    // Nothing was stored under 8, and clearing a version without rows still has to succeed.
    ASSERT_TRUE (library.db.clearGalaxyLayoutVersion (8));
    // No points are left, so the counter alone decides: it holds 8 and gives 9. A number derived
    // from the points alone would start again at 1.
    EXPECT_EQ (9, library.db.reserveGalaxyLayoutVersion());
    EXPECT_FALSE (library.inTransaction());
}

TEST (CorvaneDatabaseGalaxy, TheCounterTextIsReadAsItsLeadingInteger)
{
    // A highestPoints of 0 means that no points are stored and the counter text decides alone.
    struct Case { const char* stored; juce::int64 highestPoints; juce::int64 expected; };
    // Expected is max (leading integer, highestPoints) + 1. For "12" that is 16 with points at 15
    // and 13 without points; " 40 " loses its blanks and beats 3, giving 41; "abc" has no leading
    // digits, counts as 0 and gives 1.
    const Case cases[] = {
        { "12", 15, 16 },
        { "12", 0, 13 },
        { " 40 ", 3, 41 },
        { "21abc", 0, 22 },
        { "abc", 0, 1 },
        { "", 4, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        // A new library for each case keeps the counter row and points of an earlier case out of
        // the maximum.
        SimilarityLibrary library;
        library.exec ("INSERT INTO app_config (key, value) VALUES ('galaxy_layout_version_seq', '" + std::string (c.stored) + "')");
        if (c.highestPoints > 0)
        {
            ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1 }, c.highestPoints)));
        }
        EXPECT_EQ (c.expected, library.db.reserveGalaxyLayoutVersion());
        // The reservation writes back a plain integer, so odd text does not outlast it: "21abc"
        // becomes "22".
        EXPECT_EQ (std::to_string (c.expected), library.scalar ("SELECT value FROM app_config WHERE key = 'galaxy_layout_version_seq'"));
    }
}

TEST (CorvaneDatabaseGalaxy, AFailedReservationNamesItsStageAndRollsBack)
{
    SimilarityLibrary library;
    // Without the table the very first statement cannot be prepared, which makes the failing stage
    // predictable.
    library.exec ("ALTER TABLE app_config RENAME TO app_config_gone");
    ScopedLogCapture log;
    // 0 can stand for failure because the first number ever handed out is 1.
    EXPECT_EQ (0, library.db.reserveGalaxyLayoutVersion());
    EXPECT_TRUE (log.contains ("DB galaxy layout version reserve failed at prepare counter select: no such table: app_config"));
    EXPECT_FALSE (library.inTransaction());
}

TEST (CorvaneDatabaseGalaxy, ABatchSkipsRowsThatBreakAConstraintAndStoresTheRest)
{
    SimilarityLibrary library;
    ScopedLogCapture log;
    auto batch = points ({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 1);
    // These are indexes, so files 3, 6 and 9 get the bad value. SQLite turns a bound NaN into
    // NULL, which the NOT NULL column x refuses, giving three failures scattered among good rows.
    for (auto i : { 2, 5, 8 })
        batch[(size_t) i].x = std::numeric_limits<float>::quiet_NaN();

    EXPECT_TRUE (library.db.storeGalaxyLayoutBatch (batch));
    EXPECT_EQ ("7", library.scalar ("SELECT COUNT(*) FROM galaxy_layout WHERE layout_version = 1"));
    // The skipped rows share one log line with a count and a reason, so a large bad batch does not
    // flood the log.
    EXPECT_EQ (1, log.count ("DB galaxy layout batch store: skipped 3 of 10 rows (NOT NULL constraint failed: galaxy_layout.x)"));
    // The floats are widened to doubles when stored, and 0.02f is then not exactly 0.02; rounding
    // to six places makes the text comparable.
    EXPECT_EQ ("0.02|0.98", library.scalar ("SELECT round (x, 6) || '|' || round (y, 6) FROM galaxy_layout WHERE file_id = 2"));
    EXPECT_FALSE (library.inTransaction());
}

// A batch that stores some rows returns true, but one that loses all of them returns false, so a
// caller can tell a thinned layout from none at all.
TEST (CorvaneDatabaseGalaxy, ABatchWhoseEveryRowIsRejectedStoresNothing)
{
    SimilarityLibrary library;
    ScopedLogCapture log;
    // Files 900 and 901 do not exist.
    EXPECT_FALSE (library.db.storeGalaxyLayoutBatch (points ({ 900, 901 }, 1)));
    EXPECT_TRUE (log.contains ("DB galaxy layout batch store: all 2 rows skipped (FOREIGN KEY constraint failed) - aborting"));
    EXPECT_EQ ("0", library.scalar ("SELECT COUNT(*) FROM galaxy_layout"));
    EXPECT_FALSE (library.inTransaction());
    // An empty list is not the all-rejected case: no row was refused, so it counts as success.
    EXPECT_TRUE (library.db.storeGalaxyLayoutBatch ({}));
}

TEST (CorvaneDatabaseGalaxy, ReplacingAPointDropsItsEarthCoordinates)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2 }, 3)));
    // The entries are file id, earth x and earth y; the last argument is the grid size. Version 3
    // has no summary row here, and the call still succeeds.
    ASSERT_TRUE (library.db.storeGalaxyEarthCoords (3, { { 1, 4.0f, 5.0f }, { 2, 6.0f, 7.0f } }, 16));
    EXPECT_EQ ("4.0|5.0", library.scalar ("SELECT earth_x || '|' || earth_y FROM galaxy_layout WHERE file_id = 1"));

    // Storing file 1 again under the same version replaces its row, and the earth coordinates
    // worked out for the old position go back to NULL. File 2 is not in this batch and must keep
    // its own.
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch ({ point (1, 3, 0.5f, 0.5f) }));
    EXPECT_EQ ("1", library.scalar ("SELECT earth_x IS NULL AND earth_y IS NULL FROM galaxy_layout WHERE file_id = 1"));
    EXPECT_EQ ("6.0", library.scalar ("SELECT earth_x FROM galaxy_layout WHERE file_id = 2"));
}

TEST (CorvaneDatabaseGalaxy, ASummaryRowIsRewrittenButKeepsItsEarthGridSize)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1 }, 4)));
    ASSERT_TRUE (library.db.storeGalaxyLayoutMeta (meta (4, "full_umap_v4")));
    // The trailing 0 is the grid size of a summary row whose version has no earth coordinates yet.
    EXPECT_EQ ("120|full_umap_v4|3|456|threshold|0",
               library.scalar ("SELECT vector_count || '|' || method || '|' || interpolated_count || '|' || duration_ms || '|' || "
                               "trigger_reason || '|' || earth_grid_size FROM galaxy_layout_meta WHERE layout_version = 4"));

    ASSERT_TRUE (library.db.storeGalaxyEarthCoords (4, { { 1, 1.0f, 2.0f } }, 24));
    // The second store for version 4 changes the method but must leave the 24 alone; replacing the
    // whole row would put the grid size back to 0.
    ASSERT_TRUE (library.db.storeGalaxyLayoutMeta (meta (4, "knn_interpolation_v4")));
    EXPECT_EQ ("knn_interpolation_v4|24", library.scalar ("SELECT method || '|' || earth_grid_size FROM galaxy_layout_meta"));
    EXPECT_EQ (24, library.db.getEarthGridSize (4));
    // The count has no version filter, so it also shows that the second store updated the row and
    // did not add another.
    EXPECT_EQ ("1", library.scalar ("SELECT COUNT(*) FROM galaxy_layout_meta WHERE updated_at IS NOT NULL AND created_at IS NOT NULL"));
}

TEST (CorvaneDatabaseGalaxy, TheNewestVersionComesFromThePointsAndTheNewestGridFromTheSummaryRows)
{
    SimilarityLibrary library;
    EXPECT_EQ (0, library.db.getMaxGalaxyLayoutVersion());
    EXPECT_EQ (juce::String(), library.db.getGalaxyLayoutMethod());
    // -1 asks for the newest grid size, and a library without summary rows answers 0.
    EXPECT_EQ (0, library.db.getEarthGridSize (-1));

    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2 }, 2)));
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 3, 4, 5 }, 3)));
    EXPECT_EQ (juce::String(), library.db.getGalaxyLayoutMethod());   // no summary row yet

    ASSERT_TRUE (library.db.storeGalaxyLayoutMeta (meta (3, "full_umap_v4")));
    // Version 4 gets a summary row but no points, which separates the two meanings of newest. The
    // maximum version and the method follow the points and stay with version 3, while
    // getEarthGridSize (-1) follows the summary rows and answers 32 from version 4.
    ASSERT_TRUE (library.db.storeGalaxyLayoutMeta (meta (4, "something_newer")));
    ASSERT_TRUE (library.db.storeGalaxyEarthCoords (4, { { 1, 0.0f, 0.0f } }, 32));   // no such point: only the grid size
    ASSERT_TRUE (library.db.storeGalaxyEarthCoords (3, { { 3, 0.0f, 0.0f } }, 8));

    EXPECT_EQ (3, library.db.getMaxGalaxyLayoutVersion());
    EXPECT_EQ (juce::String ("full_umap_v4"), library.db.getGalaxyLayoutMethod());
    EXPECT_EQ (32, library.db.getEarthGridSize (-1));
    EXPECT_EQ (8, library.db.getEarthGridSize (3));
    EXPECT_EQ (0, library.db.getEarthGridSize (9));
    // Here -1 means the newest version that has points, so version 3 answers although a summary
    // row for 4 exists.
    EXPECT_THAT (library.db.getGalaxyLayoutFileIds (-1), UnorderedElementsAre (3, 4, 5));
    EXPECT_THAT (library.db.getGalaxyLayoutFileIds (2), UnorderedElementsAre (1, 2));
    EXPECT_TRUE (library.db.getGalaxyLayoutFileIds (7).empty());
}

TEST (CorvaneDatabaseGalaxy, PointsWithVectorsTakeOnlyCurrentFiftyEightValueVectors)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2, 3, 4, 5, 6, 7 }, 5)));
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 8 }, 4)));
    // The arguments are file id, vector version, quality and raw bytes. Files 2 to 5 and 8 each
    // differ from this accepted row in one respect, so a lost filter shows up as an extra id. 58
    // floats take 232 bytes; one value fewer or more is refused, not padded or cut.
    library.insertRawVector (1, 2, 1, floatBlob (vectorOf (0.1f)));
    library.insertRawVector (2, 2, 1, floatBlob (vectorOf (0.2f, 57)));   // 228 bytes
    library.insertRawVector (3, 2, 1, floatBlob (vectorOf (0.3f, 59)));   // 236 bytes
    library.insertRawVector (4, 1, 1, floatBlob (vectorOf (0.4f)));       // stale
    library.insertRawVector (5, 2, 0, floatBlob (vectorOf (0.5f)));       // quality 0
    library.insertRawVector (8, 2, 1, floatBlob (vectorOf (0.8f)));       // another version
    // File 6 has a point but no vector; file 7 has neither.

    const auto best = library.db.getGalaxyLayoutPointsWithVectors (5, 1);
    ASSERT_EQ (1u, best.size());
    EXPECT_EQ (1, best[0].fileId);
    EXPECT_EQ (vectorOf (0.1f), best[0].vector);
    // Going from float to double and back loses nothing, so exact equality holds here, unlike in
    // the comparison of SQL text.
    EXPECT_EQ (0.01f, best[0].x);
    EXPECT_EQ (0.99f, best[0].y);

    std::vector<juce::int64> ids;
    for (const auto& p : library.db.getGalaxyLayoutPointsWithVectors (5, 0))
        ids.push_back (p.fileId);
    // The second argument is the lowest quality accepted: 1 leaves out file 5, 0 lets it in. The
    // size and version filters stay in force either way.
    EXPECT_THAT (ids, UnorderedElementsAre (1, 5));
}

TEST (CorvaneDatabaseGalaxy, LayoutVectorsWaitingForARecomputeAreTakenOnlyInTheCurrentFormat)
{
    SimilarityLibrary library;
    // What is accepted depends on the version. Version 2 passes even with 57 values, version 0
    // passes only with the full 58, and version 1 is refused although its size is right. Quality
    // plays no part, as file 7 with -1 shows.
    library.insertRawVector (1, 2, 1, floatBlob (vectorOf (0.1f)));
    library.insertRawVector (2, 0, 1, floatBlob (vectorOf (0.2f)));       // waits for a recompute
    library.insertRawVector (3, 0, 1, floatBlob (vectorOf (0.3f, 40)));   // waits, an older format's 160 bytes
    library.insertRawVector (4, 0, 1, floatBlob (vectorOf (0.4f, 59)));   // waits, 236 bytes
    library.insertRawVector (5, 2, 1, floatBlob (vectorOf (0.5f, 57)));   // current, 228 bytes: padded by the layout
    library.insertRawVector (6, 1, 1, floatBlob (vectorOf (0.6f)));       // another version
    library.insertRawVector (7, 0, -1, floatBlob (vectorOf (0.7f)));      // waits, its notes unread

    const std::map<juce::int64, std::vector<float>> expected { { 1, vectorOf (0.1f) }, { 2, vectorOf (0.2f) },
                                                               { 5, vectorOf (0.5f, 57) }, { 7, vectorOf (0.7f) } };
    std::vector<juce::int64> ids;
    for (const auto& [id, values] : library.db.getGalaxyLayoutVectors())
    {
        ids.push_back (id);
        // Calling at() with an unexpected id would throw and end the test here; the guard lets the
        // id comparison below report it instead.
        if (expected.count (id) != 0)
        {
            EXPECT_EQ (values, expected.at (id)) << "file " << id;
        }
    }
    // The vectors have to arrive in ascending file id, while the plain id list is compared without
    // regard to order.
    EXPECT_THAT (ids, ElementsAre (1, 2, 5, 7));
    EXPECT_THAT (library.db.getGalaxyLayoutVectorFileIds(), UnorderedElementsAre (1, 2, 5, 7))
        << "the layout's id list counts the same files";
}

TEST (CorvaneDatabaseGalaxy, PointsAreDeletedByFileAndByVersion)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2, 3 }, 1)));
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2, 3 }, 2)));
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2, 3 }, 3)));

    // Id 99 has no point; an unknown id is passed over and does not make the call fail.
    EXPECT_TRUE (library.db.deleteGalaxyLayoutPoints (3, { 1, 3, 99 }));
    // An empty list deletes nothing. Were it taken as "no filter", file 2 would vanish from the
    // next check.
    EXPECT_TRUE (library.db.deleteGalaxyLayoutPoints (3, {}));
    EXPECT_THAT (library.db.getGalaxyLayoutFileIds (3), ElementsAre (2));
    EXPECT_EQ (3u, library.db.getGalaxyLayoutFileIds (2).size());

    EXPECT_TRUE (library.db.clearGalaxyLayoutVersion (2));
    EXPECT_TRUE (library.db.getGalaxyLayoutFileIds (2).empty());
    EXPECT_EQ (3u, library.db.getGalaxyLayoutFileIds (1).size());

    ASSERT_TRUE (library.db.storeGalaxyLayoutMeta (meta (1, "full_umap_v4")));
    // The bound is exclusive: version 1 goes, version 3 stays, and file 2 is then the last row in
    // the table.
    EXPECT_TRUE (library.db.clearGalaxyLayoutVersionsBelow (3));
    EXPECT_EQ ("3:2", library.scalar ("SELECT group_concat(layout_version || ':' || file_id) FROM galaxy_layout"));
    // Clearing points leaves the summary rows in place, so version 1 still has its row.
    EXPECT_EQ ("1", library.scalar ("SELECT COUNT(*) FROM galaxy_layout_meta WHERE layout_version = 1"));
    EXPECT_FALSE (library.inTransaction());
}

TEST (CorvaneDatabaseGalaxy, NewestPointsComeWithTheirFilesDisplayData)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2 }, 1)));
    // File 2 has points in both versions; the read must return it once, from version 2, and leave
    // file 1 out.
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 2, 3 }, 2)));
    ASSERT_TRUE (library.db.storeGalaxyEarthCoords (2, { { 3, 9.0f, 10.0f } }, 4));

    auto read = library.db.getGalaxyLayoutPoints();
    ASSERT_EQ (2u, read.size());
    // Sorting by id fixes the positions, as the test relies on no order from the call: file 2
    // comes first, file 3 second.
    std::sort (read.begin(), read.end(), [] (const Point& a, const Point& b) { return a.fileId < b.fileId; });
    const auto& p = read[1];
    EXPECT_EQ (3, p.fileId);
    EXPECT_EQ (2, p.layoutVersion);
    EXPECT_EQ (0.03f, p.x);
    EXPECT_EQ (0.97f, p.y);
    EXPECT_EQ (9.0f, p.earthX);
    EXPECT_EQ (10.0f, p.earthY);
    // From here on the values come from the library's own records for file 3, matched by file id,
    // not from the layout row.
    EXPECT_EQ (juce::String ("bass"), p.classification);
    EXPECT_EQ (juce::String ("/music/f3.mid"), p.filePath);
    EXPECT_EQ (juce::String ("C maj"), p.key);
    EXPECT_EQ (120, p.tempo);
    EXPECT_EQ (juce::String ("House"), p.genre);
    EXPECT_EQ (2.5, p.duration);
    // File 2 never got earth coordinates, and the NULL reads as 0.
    EXPECT_EQ (0.0f, read[0].earthX);
}

TEST (CorvaneDatabaseGalaxy, AFileWithoutEarthColumnsStillGivesItsPoints)
{
    SimilarityLibrary library;
    ASSERT_TRUE (library.db.storeGalaxyLayoutBatch (points ({ 1, 2 }, 1)));
    // Dropping one of the two earth columns is enough to keep the primary statement from being
    // prepared.
    library.exec ("ALTER TABLE galaxy_layout DROP COLUMN earth_x");

    ScopedLogCapture log;
    auto read = library.db.getGalaxyLayoutPoints();
    ASSERT_EQ (2u, read.size());
    EXPECT_EQ (1, log.count ("DB galaxy layout metadata fallback: primary prepare failed: no such column: gl.earth_x"));
    // The fallback leaves one line and nothing more, so the second query has to work without
    // logging.
    EXPECT_EQ (1u, log.lines().size());
    std::sort (read.begin(), read.end(), [] (const Point& a, const Point& b) { return a.fileId < b.fileId; });
    EXPECT_EQ (0.0f, read[0].earthX);
    EXPECT_EQ (juce::String ("/music/f1.mid"), read[0].filePath);
}

TEST (CorvaneDatabaseGalaxy, AClosedDatabaseAnswersEmptyAndLogsNothing)
{
    ScopedLogCapture log;
    // The database is never opened. Reads then answer 0 or empty and writes answer false.
    CorvaneDatabase db;
    EXPECT_EQ (0, db.getMaxGalaxyLayoutVersion());
    EXPECT_EQ (juce::String(), db.getGalaxyLayoutMethod());
    EXPECT_EQ (0, db.getEarthGridSize (-1));
    EXPECT_TRUE (db.getGalaxyLayoutFileIds (-1).empty());
    EXPECT_TRUE (db.getGalaxyLayoutPointsWithVectors (1, 0).empty());
    EXPECT_TRUE (db.getGalaxyLayoutPoints().empty());
    EXPECT_EQ (0, db.reserveGalaxyLayoutVersion());
    EXPECT_FALSE (db.storeGalaxyLayoutBatch (points ({ 1 }, 1)));
    EXPECT_FALSE (db.storeGalaxyLayoutMeta (meta (1, "full_umap_v4")));
    EXPECT_FALSE (db.deleteGalaxyLayoutPoints (1, { 1 }));
    EXPECT_FALSE (db.clearGalaxyLayoutVersion (1));
    EXPECT_FALSE (db.clearGalaxyLayoutVersionsBelow (1));
    EXPECT_FALSE (db.storeGalaxyEarthCoords (1, { { 1, 0.0f, 0.0f } }, 4));
    // The silence sets this apart from a real failure: a reservation gives 0 in both cases, but on
    // an open library it also logs the stage that failed.
    EXPECT_TRUE (log.lines().empty());
}
