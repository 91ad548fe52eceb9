#pragma once

// The body of a Galaxy load: on a pool thread, with a library connection of
// its own, it reads the newest layout with each file's metadata and builds
// the map's point list and the per-file meta that the stack chooser and the
// hover texts show. The host runs it on its one-thread load pool and posts
// what it reports to the message thread; every posted message checks the
// destroyed flag and the generation again, because the result of a load that
// became stale while building is still built (there is no cancellation inside
// the loop) and only dropped there.
//
// Any thread, but one call per connection: the job opens and closes its own.
//
//     GalaxyLoadRequest request { libraryPath, generation, destroyed, &loadGeneration };
//     GalaxyLoadEvents events;
//     events.progress = [&] (GalaxyLoadProgress p) { post p to the renderer; };
//     auto result = loadGalaxyPoints (request, events);
//
// A layout of tens of thousands of points is read in parts, each a range of
// the layout table, by a few threads (the calling one on the job's own
// connection, the others with a read-only connection each), every row
// built into its point and meta row as it is read; the parts in order
// are the one reading's rows in its order, and they are used only when no
// other connection committed while they were read (else the load reads once
// more the one way). The meta is a table of the texts each file's meta is
// made of (GalaxyFileMeta.h).

#include "ui/galaxy/host/GalaxyClock.h"
#include "ui/galaxy/host/GalaxyFileMeta.h"
#include "ui/galaxy/renderer/GalaxyPointData.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CorvaneDatabase;

struct GalaxyLoadRequest
{
    juce::String libraryPath;
    std::int64_t generation = 0;                              // this load's generation
    std::shared_ptr<const std::atomic<bool>> destroyed;       // the host's destroyed flag; may be null
    const std::atomic<std::int64_t>* currentGeneration = nullptr;  // the host's counter; null: never stale
    GalaxyClock clock = galaxyClockNow;

    /** Threads a large layout is read and built on: 0 as many as the
        process may run on, up to four; 1 one pass. The result is the same. */
    int maxThreads = 0;
    /** A seam for tests: runs after the parts of a layout read on several
        connections, before the load checks that nothing was committed
        meanwhile. Empty in the program. */
    std::function<void()> partsRead;
};

struct GalaxyLoadProgress
{
    int percent = 0;
    int done = 0;
    int total = 0;
};

/** Called on the loading thread; the host posts them on. Either may be empty. */
struct GalaxyLoadEvents
{
    std::function<void (int rowCount)> preparing;
    std::function<void (GalaxyLoadProgress)> progress;
};

struct GalaxyLoadResult
{
    enum class Outcome
    {
        failed,   // the library could not be opened; the next request tries again
        stale,    // destroyed or superseded before building: nothing to show
        empty,    // no layout points (or the layout could not be read)
        loaded
    };

    Outcome outcome = Outcome::failed;
    std::shared_ptr<std::vector<GalaxyPointData>> points;
    std::shared_ptr<GalaxyFileMetaMap> meta;
    double startMs = 0.0;           // the job's start on the request's clock
    int pointCount = 0;
    std::int64_t layoutVersion = 0;
    int gridSize = 0;
    // Of an empty outcome only: what the library holds, so the map can say
    // why it has no points (-1 when the count could not be read).
    std::int64_t libraryFileCount = -1;
    int layoutVectorCount = -1;   // files whose vector the layout would place
};

/** Whether the host still wants this load's results: its destroyed flag is
    clear and its generation counter still holds the load's generation. */
bool isGalaxyLoadCurrent (const GalaxyLoadRequest& request) noexcept;

/** Runs the whole load job. Reports preparing (with the row count) and then
    progress every max(1, rows / 20) rows, never at row 0 and never 100%. A
    load found stale after the query reports nothing and returns `stale`. */
GalaxyLoadResult loadGalaxyPoints (const GalaxyLoadRequest& request, const GalaxyLoadEvents& events = {});

/** The drum-folder prefixes: each enabled drum watched folder and each stored
    drum subfolder as a full path with one trailing separator. */
juce::StringArray galaxyDrumFolderPrefixes (CorvaneDatabase& db);

/** Writes "[Galaxy] Loaded N pts async, total=Tms" once the host has shown
    a result, T measured from the job's start on the same clock. */
void logGalaxyLoadShown (const GalaxyLoadResult& result, const GalaxyClock& clock = galaxyClockNow);
