/*
 * Turns layout positions into a grid view in steps that share no mutable state: each step gets its
 * input in a job or result struct, so the snap and the store can run on different threads. A snap
 * result carries its job's layout version, load generation and show flag along with the cells, and
 * the apply test and the store depend on these. Ids and positions are paired by index alone, so
 * their order must stay the same from the snap job to the stored rows.
 */
#include "GalaxyGridView.h"

#include <algorithm>

namespace
{
/** The snap rate the estimate assumes. */
constexpr int gridSnapPointsPerSecond = 20000;

bool isGridFlagRaised (const std::shared_ptr<const std::atomic<bool>>& flag) noexcept
{
    // A job without a flag counts as not destroyed.
    return flag != nullptr && flag->load();
}

juce::String gridElapsedText (const GalaxyClock& clock, double startMs)
{
    return juce::String (juce::roundToInt (clock() - startMs));
}
} // namespace

bool shouldBuildGalaxyGridView (const GalaxyGridBuildState& state) noexcept
{
    if (state.destroyed || ! state.hasRenderer || state.pointCount <= 0)
        return false;
    // A request to show the grid passes even when every position is known; a background build
    // passes only when some are lacking.
    if (! state.show && state.hasAllGridPositions)
        return false;
    return state.layoutVersion > 0;
}

juce::String galaxyGridBuildEstimate (int pointCount)
{
    // Whole seconds, rounded down: 150,000 points give 7, while 5,000 give 0, raised to 1.
    const int seconds = std::max (1, pointCount / gridSnapPointsPerSecond);
    if (seconds < 60)
        return juce::translate ("%s sec").replace ("%s", juce::String (seconds));
    return juce::translate ("%m min %s sec")
        .replace ("%m", juce::String (seconds / 60))
        .replace ("%s", juce::String (seconds % 60));
}

juce::String galaxyGridBuildStatusText (int pointCount)
{
    return juce::translate ("Building Grid view (%n files, ~%e)...")
        .replace ("%n", juce::String (pointCount))
        .replace ("%e", galaxyGridBuildEstimate (pointCount));
}

std::optional<GalaxyGridSnapResult> runGalaxyGridSnap (const GalaxyGridSnapJob& job)
{
    // Read once, before the work: a flag raised during the snap doesn't stop it, and a result is
    // still returned.
    if (isGridFlagRaised (job.destroyed))
        return std::nullopt;

    static const std::vector<GridSnapPosition> noPositions;
    const auto& positions = job.positions != nullptr ? *job.positions : noPositions;
    const auto clock = galaxyClockOrNow (job.clock);
    const auto startMs = clock();
    auto snapped = snapPointsToGrid (positions);
    juce::Logger::writeToLog ("[Galaxy] Grid snap: " + gridElapsedText (clock, startMs) + "ms, gridSize="
                              + juce::String (snapped.gridSize) + ", " + juce::String ((int) positions.size())
                              + " points");

    GalaxyGridSnapResult result;
    // Ids are shared, not copied; a null list becomes an empty one, so the result's pointer is set
    // either way.
    result.fileIds = job.fileIds != nullptr ? job.fileIds : std::make_shared<const std::vector<std::int64_t>>();
    result.gridPositions = std::make_shared<const std::vector<GridSnapPosition>> (std::move (snapped.positions));
    result.gridSize = snapped.gridSize;
    result.layoutVersion = job.layoutVersion;
    result.generation = job.generation;
    result.show = job.show;
    return result;
}

bool shouldApplyGalaxyGridSnap (const GalaxyGridSnapResult& result, std::int64_t currentLoadGeneration,
                                bool centreShowsGalaxy) noexcept
{
    if (result.generation != currentLoadGeneration)
        return false;
    // A background result applies whatever the centre shows.
    return ! result.show || centreShowsGalaxy;
}

std::vector<CorvaneDatabase::GalaxyEarthCoord> makeGalaxyEarthCoordRows (const GalaxyGridSnapResult& result)
{
    std::vector<CorvaneDatabase::GalaxyEarthCoord> rows;
    if (result.fileIds == nullptr || result.gridPositions == nullptr)
        return rows;
    // With 5 ids and 3 positions, 3 rows result; the surplus ids are dropped.
    const auto count = std::min (result.fileIds->size(), result.gridPositions->size());
    rows.reserve (count);
    for (size_t i = 0; i < count; ++i)
        rows.push_back ({ (*result.fileIds)[i], (*result.gridPositions)[i].x, (*result.gridPositions)[i].y });
    return rows;
}

GalaxyEarthCoordsStoreOutcome runGalaxyEarthCoordsStore (const GalaxyEarthCoordsStoreJob& job)
{
    using Outcome = GalaxyEarthCoordsStoreOutcome;
    if (isGridFlagRaised (job.destroyed))
        return Outcome::skipped;

    CorvaneDatabase db;   // closes (after "PRAGMA optimize") when the job ends
    if (! db.open (job.libraryPath))
        return Outcome::openFailed;
    if (job.connectionOpened)
        job.connectionOpened (db);

    // Started after the open and the hook, so the logged time covers the store alone.
    const auto clock = galaxyClockOrNow (job.clock);
    const auto startMs = clock();
    static const std::vector<CorvaneDatabase::GalaxyEarthCoord> noRows;
    switch (db.storeGalaxyEarthCoordsIfNewest (job.layoutVersion, job.rows != nullptr ? *job.rows : noRows, job.gridSize))
    {
        case CorvaneDatabase::EarthCoordsStore::stored:
            juce::Logger::writeToLog ("[Galaxy] Earth coords saved to DB: " + gridElapsedText (clock, startMs) + "ms");
            return Outcome::stored;
        case CorvaneDatabase::EarthCoordsStore::nothingToStore:
            return Outcome::nothingToStore;
        case CorvaneDatabase::EarthCoordsStore::newerLayoutVersion:
            juce::Logger::writeToLog ("[Galaxy] Earth coords not saved: layout version "
                                      + juce::String (job.layoutVersion) + " is no longer the newest");
            return Outcome::newerLayout;
        case CorvaneDatabase::EarthCoordsStore::failed:
            // Leaves the switch for the final return, which reports the failure without logging
            // here.
            break;
    }
    return Outcome::failed;
}
