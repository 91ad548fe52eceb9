/*
 * Follows the Grid view from the decision to build it, through snapping points to cells, to
 * storing the result in the library database. runGalaxyGridSnap turns a job into grid positions,
 * shouldApplyGalaxyGridSnap decides whether they are still wanted, and makeGalaxyEarthCoordRows
 * shapes them into the rows that runGalaxyEarthCoordsStore writes. The store tests work on a real
 * database and compare the columns as one line of text before and after. A store must write
 * everything or leave the old grid as it was.
 */
#include "ui/galaxy/host/GalaxyGridView.h"

#include "library/database/LibraryFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace GalaxyGridViewTest
{
using namespace corvane::test;
using Outcome = GalaxyEarthCoordsStoreOutcome;

TEST (GalaxyGridView, ABuildStartsOnlyForLoadedPointsThatNeedItOrWhenShown)
{
    struct Case
    {
        const char* name;
        GalaxyGridBuildState state;
        bool starts;
    };
    // The state values run in this order: destroyed, renderer present, number of points, grid
    // present, a number that is 0 while a load runs, and asked to show. The last four cases all
    // ask to show the grid, so a request alone never overrides a missing condition.
    const Case cases[] = {
        { "no grid yet", { false, true, 10, false, 3, false }, true },
        { "asked to show a grid that exists", { false, true, 10, true, 3, true }, true },
        { "a grid exists, not asked to show", { false, true, 10, true, 3, false }, false },
        { "a load runs", { false, true, 10, false, 0, true }, false },
        { "no points", { false, true, 0, false, 3, true }, false },
        { "no renderer", { false, false, 10, false, 3, true }, false },
        { "destroyed", { true, true, 10, false, 3, true }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.starts, shouldBuildGalaxyGridView (c.state)) << c.name;
}

TEST (GalaxyGridView, TheStatusEstimatesTwentyThousandPointsASecond)
{
    // 1000 / 20000 is 0.05 s, which is raised to 1 sec; 1500000 / 20000 is 75 s, or 1 min 15 sec.
    // Fractions are dropped: 1199999 files take 59.99 s and read as 59 sec, and one more file
    // reaches the minute form.
    EXPECT_EQ (juce::String ("Building Grid view (1000 files, ~1 sec)..."), galaxyGridBuildStatusText (1000));
    EXPECT_EQ (juce::String ("Building Grid view (1500000 files, ~1 min 15 sec)..."), galaxyGridBuildStatusText (1500000));
    EXPECT_EQ (juce::String ("59 sec"), galaxyGridBuildEstimate (1199999));
    EXPECT_EQ (juce::String ("1 min 0 sec"), galaxyGridBuildEstimate (1200000));
}

TEST (GalaxyGridView, TheSnapGivesEveryPointItsOwnCellAndIsAppliedOnlyWhileCurrent)
{
    GalaxyGridSnapJob job;
    job.fileIds = std::make_shared<const std::vector<std::int64_t>> (std::vector<std::int64_t> { 7, 8, 9 });
    // Two points share one spot: the grid parts them.
    job.positions = std::make_shared<const std::vector<GridSnapPosition>> (
        std::vector<GridSnapPosition> { { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.12f, 0.93f } });
    job.layoutVersion = 3;
    job.generation = 5;
    job.show = true;
    double now = 40.0;
    // Each reading moves the time on by 6 ms, so the 6ms in the log means one reading before the
    // work and one after it.
    job.clock = [&now] { return now += 6.0; };

    ScopedLogCapture log;
    const auto snapped = runGalaxyGridSnap (job);
    ASSERT_TRUE (snapped.has_value());
    EXPECT_TRUE (log.contains ("[Galaxy] Grid snap: 6ms, gridSize=10, 3 points"));
    EXPECT_EQ (10, snapped->gridSize);
    ASSERT_EQ (3u, snapped->gridPositions->size());
    const auto& first = (*snapped->gridPositions)[0];
    const auto& second = (*snapped->gridPositions)[1];
    // Either coordinate may match, but not both, since that would put two points in one cell.
    EXPECT_FALSE (first.x == second.x && first.y == second.y);

    const auto rows = makeGalaxyEarthCoordRows (*snapped);
    ASSERT_EQ (3u, rows.size());
    EXPECT_EQ (9, rows[2].fileId);
    // Positions are cell centres. With ten cells a side, 0.12 falls in cell 1 with centre 0.15,
    // and 0.93 falls in cell 9 with centre 0.95.
    EXPECT_FLOAT_EQ (0.15f, rows[2].earthX);
    EXPECT_FLOAT_EQ (0.95f, rows[2].earthY);

    // The second argument is the current load generation and has to equal the job's 5. The third
    // matters only for a build that was meant to be shown.
    EXPECT_TRUE (shouldApplyGalaxyGridSnap (*snapped, 5, true));
    EXPECT_FALSE (shouldApplyGalaxyGridSnap (*snapped, 6, true)) << "a newer load";
    EXPECT_FALSE (shouldApplyGalaxyGridSnap (*snapped, 5, false)) << "the user went to the list";
    auto background = *snapped;
    background.show = false;
    EXPECT_TRUE (shouldApplyGalaxyGridSnap (background, 5, false)) << "a background build is stored anyway";

    // The flag was left unset above and the job ran, so a job without one counts as not destroyed.
    job.destroyed = std::make_shared<std::atomic<bool>> (true);
    EXPECT_FALSE (runGalaxyGridSnap (job).has_value());
}

// Version 3 of the layout holds three files, one with an older grid position.
class GalaxyEarthCoordsStore : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        for (int i = 0; i < 3; ++i)
        {
            ids.push_back (addFile ("/lib/f" + juce::String (i) + ".mid"));
            // Only file 0 starts with a grid position, and the version with grid size 4. These
            // differ from what job() writes, so a partial store would show up in stored().
            exec ("INSERT INTO galaxy_layout (file_id, layout_version, x, y, earth_x, earth_y) VALUES ("
                  + juce::String (ids.back()) + ", 3, 0.5, 0.5, " + (i == 0 ? "0.25, 0.75" : "NULL, NULL") + ")");
        }
        exec ("INSERT INTO galaxy_layout_meta (layout_version, vector_count, method, earth_grid_size) "
              "VALUES (3, 3, 'umap', 4)");
    }

    // Needs the ids that SetUp collected. The coordinates are the centres of the first three cells
    // of a ten-cell row, and none equals an old value. The clock captures the fixture, so the job
    // must not outlive the test.
    GalaxyEarthCoordsStoreJob job()
    {
        GalaxyEarthCoordsStoreJob j;
        j.libraryPath = path;
        j.layoutVersion = 3;
        j.rows = std::make_shared<const std::vector<CorvaneDatabase::GalaxyEarthCoord>> (
            std::vector<CorvaneDatabase::GalaxyEarthCoord> { { ids[0], 0.05f, 0.05f }, { ids[1], 0.15f, 0.05f },
                                                            { ids[2], 0.25f, 0.05f } });
        j.gridSize = 10;
        j.clock = [this] { return nowMs += 3.0; };
        return j;
    }

    /** earth_x|earth_y of every row of version 3 and the version's grid size. */
    juce::String stored()
    {
        // Two decimals hide float rounding, and NULL is spelled out because joining it with ||
        // would make the whole row NULL. Ordering by file_id keeps the text stable.
        juce::StringArray rows;
        for (const auto& row : column ("SELECT CASE WHEN earth_x IS NULL THEN 'null' ELSE printf('%.2f', earth_x) END || '|' || "
                                       "CASE WHEN earth_y IS NULL THEN 'null' ELSE printf('%.2f', earth_y) END "
                                       "FROM galaxy_layout WHERE layout_version = 3 ORDER BY file_id"))
            rows.add (row);
        return rows.joinIntoString (" ") + " grid "
             + scalar ("SELECT earth_grid_size FROM galaxy_layout_meta WHERE layout_version = 3");
    }

    std::vector<juce::int64> ids;
    double nowMs = 0.0;
    // What stored() returns right after SetUp; the tests in which nothing may be written compare
    // against it.
    const juce::String untouched = "0.25|0.75 null|null null|null grid 4";
};

TEST_F (GalaxyEarthCoordsStore, StoresEveryRowAndTheGridSizeInOneGo)
{
    ScopedLogCapture log;
    EXPECT_EQ (Outcome::stored, runGalaxyEarthCoordsStore (job()));
    EXPECT_EQ (juce::String ("0.05|0.05 0.15|0.05 0.25|0.05 grid 10"), stored());
    EXPECT_TRUE (log.contains ("[Galaxy] Earth coords saved to DB: 3ms"));
}

TEST_F (GalaxyEarthCoordsStore, AVersionWithoutAMetaRowStillStoresItsCoordinates)
{
    // The grid size update then matches no row. That is not an error, so the coordinates are still
    // committed and the outcome is stored.
    exec ("DELETE FROM galaxy_layout_meta");

    ScopedLogCapture log;
    EXPECT_EQ (Outcome::stored, runGalaxyEarthCoordsStore (job()));
    EXPECT_EQ (juce::String ("0.05|0.05 0.15|0.05 0.25|0.05 grid <none>"), stored());
    EXPECT_TRUE (log.contains ("[Galaxy] Earth coords saved to DB: 3ms"));
    EXPECT_FALSE (log.contains ("failed"));
}

TEST_F (GalaxyEarthCoordsStore, ANewerLayoutVersionBetweenSnapAndStoreLeavesTheLibraryUntouched)
{
    // One row of version 4 is enough to make version 3 outdated, even though the job's own rows
    // all still exist.
    exec ("INSERT INTO galaxy_layout (file_id, layout_version, x, y) VALUES (" + juce::String (ids[0]) + ", 4, 0.1, 0.1)");

    ScopedLogCapture log;
    EXPECT_EQ (Outcome::newerLayout, runGalaxyEarthCoordsStore (job()));
    EXPECT_EQ (untouched, stored());
    // The new version's row must not receive the old version's grid position either.
    EXPECT_EQ (juce::String ("<null>"), scalar ("SELECT earth_x FROM galaxy_layout WHERE layout_version = 4"));
    EXPECT_TRUE (log.contains ("[Galaxy] Earth coords not saved: layout version 3 is no longer the newest"));
    EXPECT_FALSE (log.contains ("saved to DB"));
}

TEST_F (GalaxyEarthCoordsStore, AFailedStoreKeepsEveryOldGridColumn)
{
    struct Case
    {
        const char* name;
        bool locked;
        // SQLite's RAISE(ABORT) undoes only the statement that fired the trigger and leaves the
        // transaction open. Earlier updates therefore vanish only if the store rolls back, which
        // the last case tests with all three rows already written.
        juce::String refusal;   // a trigger that refuses one update, or empty
        juce::String message;
    };
    const Case cases[] = {
        { "another connection holds the write lock", true, {}, "DB galaxy earth coords store failed: database is locked" },
        { "the second row is refused", false,
          "BEFORE UPDATE OF earth_x ON galaxy_layout WHEN NEW.file_id = " + juce::String (ids[1]),
          "DB galaxy earth coords store failed: refused" },
        { "the grid size is refused after every row was written", false,
          "BEFORE UPDATE OF earth_grid_size ON galaxy_layout_meta",
          "DB galaxy earth grid size update failed: refused" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto store = job();
        // Declared outside the if so that the connection, and with it the lock, lasts until the
        // store has run.
        CorvaneDatabase holder;
        if (c.locked)
        {
            ASSERT_TRUE (holder.open (path));
            // Runs once the store's own connection is open, so the lock is met by its write and
            // not by opening the library. A failing ASSERT here leaves only the lambda, not the
            // test.
            store.connectionOpened = [&] (CorvaneDatabase& connection) {
                connection.execSqlLogged ("PRAGMA busy_timeout=0");   // fail at once instead of after the wait
                ASSERT_TRUE (holder.beginImmediate());
            };
        }
        else
        {
            exec ("CREATE TRIGGER refuse " + c.refusal + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        }

        // Capturing starts after the trigger is created, so the messages checked below come from
        // the store and the clean-up.
        ScopedLogCapture log;
        EXPECT_EQ (Outcome::failed, runGalaxyEarthCoordsStore (store));
        // Releases the lock or removes the trigger, because the cases share one database and the
        // next trigger uses the same name.
        if (c.locked)
            EXPECT_TRUE (holder.rollback());
        else
            exec ("DROP TRIGGER refuse");

        EXPECT_TRUE (log.contains (c.message));
        EXPECT_FALSE (log.contains ("saved to DB"));
        EXPECT_EQ (untouched, stored());
    }
}

TEST_F (GalaxyEarthCoordsStore, NothingIsStoredWithoutRowsOrAfterTheWindowWentAway)
{
    struct Case
    {
        const char* name;
        bool noRows;
        bool destroyed;
        Outcome outcome;
    };
    // The two early exits have different outcomes: an empty row list is nothingToStore, while a
    // set destroyed flag gives skipped even though there are rows.
    const Case cases[] = {
        { "no rows", true, false, Outcome::nothingToStore },
        { "destroyed", false, true, Outcome::skipped },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto store = job();
        if (c.noRows)
            store.rows = std::make_shared<const std::vector<CorvaneDatabase::GalaxyEarthCoord>>();
        store.destroyed = std::make_shared<std::atomic<bool>> (c.destroyed);

        ScopedLogCapture log;
        EXPECT_EQ (c.outcome, runGalaxyEarthCoordsStore (store));
        EXPECT_EQ (untouched, stored());
        EXPECT_FALSE (log.contains ("DB SQL failed")) << "no COMMIT without BEGIN";
        EXPECT_FALSE (log.contains ("saved to DB"));
    }
}
} // namespace GalaxyGridViewTest
