#pragma once

// The Galaxy grid view: every loaded file in a cell of its own on a square
// grid, as close as it can be to its layout position. The positions are
// computed once per layout version and written back to the library, so that
// the next load of that version brings them with the points.
//
// Three steps, none of which knows the window or the renderer:
// - the start (message thread): whether a build starts, and the status text
//   the renderer shows while it runs;
// - the snap job (on the load pool, behind loads and similarity searches):
//   snapPointsToGrid over copies of the points' positions;
// - the store job (on a thread of its own, beside the pool): one write
//   transaction that stores the positions and the grid size, but only while
//   the snapped version is still the library's newest layout.
//
// The window drives it like this:
//
//     if (! shouldBuildGalaxyGridView (state)) return;
//     if (show) renderer.setStatusText (true, galaxyGridBuildStatusText (n));
//     GalaxyGridSnapJob job { ids, positions, v, g, show, destroyedFlag };
//     pool: if (auto snapped = runGalaxyGridSnap (job)) post *snapped;
//     message: if (! destroyed && renderer && shouldApplyGalaxyGridSnap (*snapped, generation, centreShowsGalaxy))
//              {  renderer.setGridPositions (ids, positions, gridSize); if show: status off, grid mode;
//                 thread: runGalaxyEarthCoordsStore ({ path, v, makeGalaxyEarthCoordRows (*snapped), d, destroyed }); }

#include "ui/galaxy/host/GalaxyClock.h"

#include "analysis/layout/GridSnap.h"
#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** What the start decision looks at, read on the message thread. */
struct GalaxyGridBuildState
{
    bool destroyed = false;
    bool hasRenderer = false;
    int pointCount = 0;
    bool hasAllGridPositions = false;  // every point has a grid position already
    std::int64_t layoutVersion = 0;    // of the shown points; 0 while a load runs
    bool show = false;                 // switch to the grid once the positions arrive
};

/** A build starts for a live window with points, while no load runs (the
    layout version is above 0), and only when asked to show the grid or when
    some point has no grid position yet (files the library placed on the map
    after its grid was built would otherwise share the corner cell). */
bool shouldBuildGalaxyGridView (const GalaxyGridBuildState& state) noexcept;

/** The expected duration of a snap of n points at 20,000 points a second,
    at least one second: "7 sec", or "1 min 15 sec" from a minute on. */
juce::String galaxyGridBuildEstimate (int pointCount);

/** "Building Grid view (n files, ~estimate)...", translated. */
juce::String galaxyGridBuildStatusText (int pointCount);

struct GalaxyGridSnapJob
{
    std::shared_ptr<const std::vector<std::int64_t>> fileIds;        // in the renderer's point order
    std::shared_ptr<const std::vector<GridSnapPosition>> positions;  // the layout positions, same order
    std::int64_t layoutVersion = 0;
    std::int64_t generation = 0;       // the load generation at the start
    bool show = false;
    std::shared_ptr<const std::atomic<bool>> destroyed;   // may be null
    GalaxyClock clock = galaxyClockNow;
};

struct GalaxyGridSnapResult
{
    std::shared_ptr<const std::vector<std::int64_t>> fileIds;
    std::shared_ptr<const std::vector<GridSnapPosition>> gridPositions;   // one cell centre per position
    std::int32_t gridSize = 0;
    std::int64_t layoutVersion = 0;
    std::int64_t generation = 0;
    bool show = false;
};

/** The snap job (load pool). Nothing when the window is destroyed;
    otherwise logs "[Galaxy] Grid snap: Tms, gridSize=d, n points". */
std::optional<GalaxyGridSnapResult> runGalaxyGridSnap (const GalaxyGridSnapJob& job);

/** Whether the window applies a snap result: its load generation is still
    the one the build started with, and a build that was to show the grid
    still finds the Galaxy in the centre (otherwise nothing is applied or
    stored). The window checks its destroyed flag and renderer first. */
bool shouldApplyGalaxyGridSnap (const GalaxyGridSnapResult& result, std::int64_t currentLoadGeneration,
                                bool centreShowsGalaxy) noexcept;

/** The rows the store writes: (id, grid x, grid y) for the first
    min(ids, grid positions) entries of a snap result. */
std::vector<CorvaneDatabase::GalaxyEarthCoord> makeGalaxyEarthCoordRows (const GalaxyGridSnapResult& result);

struct GalaxyEarthCoordsStoreJob
{
    juce::String libraryPath;
    std::int64_t layoutVersion = 0;
    std::shared_ptr<const std::vector<CorvaneDatabase::GalaxyEarthCoord>> rows;
    std::int32_t gridSize = 0;
    std::shared_ptr<const std::atomic<bool>> destroyed;   // may be null
    GalaxyClock clock = galaxyClockNow;

    /** A seam for tests: runs on the store's connection right after it
        opened (tests lock the library there, or shorten the connection's
        wait for a lock). Empty in the program. */
    std::function<void (CorvaneDatabase&)> connectionOpened;
};

enum class GalaxyEarthCoordsStoreOutcome
{
    skipped,          // the window was destroyed first
    openFailed,       // the database layer logged why
    nothingToStore,   // no rows: no statement ran
    stored,           // logged "[Galaxy] Earth coords saved to DB: Tms"
    newerLayout,      // a newer layout version exists: nothing written (logged)
    failed            // logged by the database layer; rolled back
};

/** The store job (a thread of its own): one transaction through
    CorvaneDatabase::storeGalaxyEarthCoordsIfNewest. */
GalaxyEarthCoordsStoreOutcome runGalaxyEarthCoordsStore (const GalaxyEarthCoordsStoreJob& job);
