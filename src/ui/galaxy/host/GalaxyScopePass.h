#pragma once

// Galaxy scope passes: the two sets of file ids that limit the map to what
// the browser's other controls select. The scope ids are the files of the
// folder scope, the active collections and the column filters; the search
// ids are the files that match the search text. The renderer hides every
// point outside either set.
//
// Three parts, none of which knows the window or the renderer:
// - GalaxyScopeQueries, one request. It is built on the message thread from
//   copies of the browser's state and holds its own column filters and its
//   own copy of the smart collection its scope names, so a copy of it can
//   travel to the pool and outlive the records it was made from. Copying
//   or moving it points the copy's scope query at the copy's own filters and
//   collection.
// - runGalaxyScopePass, the job body on the one-thread scope pool. It reads
//   the ids with a read-only connection of its own, whose running statement
//   stops once the pass's cancel flag is raised (the connection polls it
//   every 10000 virtual-machine steps and during lock waits). It returns an
//   outcome: a result for the window to post, or a reason to post only the
//   pass's finish.
// - GalaxyScopeScheduler, the message thread's single-flight bookkeeping. At
//   most one pass runs. A schedule during a pass raises that pass's cancel
//   flag and leaves its own request pending; the finish of the running pass
//   starts the pending one. Any number of schedules during one pass
//   therefore cause exactly one more pass, with the newest request, and the
//   generation check drops every result but the newest request's.
//
// The window drives it like this (message thread unless noted):
//
//     auto decision = scheduler.schedule (makeGalaxyScopeQueries (inputs));
//     if (decision.applyNow)  apply *decision.applyNow;          // nothing to scope: no pass
//     if (decision.start)     start (std::move (*decision.start));
//
//     start (job):  job.libraryPath = ...; job.destroyed = destroyedFlag;
//                   pool: outcome = runGalaxyScopePass (job);          // pool thread
//                         outcome.kind == result ? post result : post finish
//     result:       if destroyed: return (nothing, not even the finish)
//                   if (auto changes = scheduler.changesFor (result, galaxyShown && renderer))
//                       { apply *changes; logGalaxyScopePassDone (result); }
//                   then run finish
//     finish:       if destroyed: return
//                   if (auto next = scheduler.passFinished()) start (std::move (*next));
//
// where "apply" calls, in this order: setScopeIds (scopeIds) or resetScope(),
// setFilterIds (filterIds) or clearFilterIds(), and showScopeNotice with
// makeGalaxyScopeCaption (..., captionCount, ...) or clearScopeNotice().

#include "ui/galaxy/host/GalaxyClock.h"

#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/BrowseQuery.h"
#include "library/database/rules/FlexibleCollection.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class CorvaneDatabase;

/** What the browser selects at the moment of a schedule, as the window
    copies it: the scope query with the folder scope's ids and prefixes and
    the collection fields of the active collections (its smart-collection
    pointer may point at the window's own record: the request takes a copy),
    the query built from the search text alone, and the column filters. */
struct GalaxyScopeInputs
{
    BrowseQuery scopeQuery;
    bool hasActiveCollections = false;
    BrowseQuery searchQuery;
    juce::String searchText;
    BrowseColumnFilters columnFilters;
};

/** One scope request. */
struct GalaxyScopeQueries
{
    std::int32_t generation = 0;   // the scheduler's count when the request was scheduled
    bool hasScope = false;         // folders, path prefixes, collections or a column filter
    bool hasSearch = false;        // the search text is not empty
    bool hasColumnFilters = false; // columnFilters.isAnyActive()

    BrowseQuery scopeQuery;        // columnFilters: &this->columnFilters when hasColumnFilters, else null;
                                   // flexibleCollection: smartCollection.get()
    BrowseQuery searchQuery;       // no borrowed records
    BrowseColumnFilters columnFilters;
    std::shared_ptr<const FlexibleCollection> smartCollection;   // the copy the connection's SQL functions read

    GalaxyScopeQueries() = default;
    GalaxyScopeQueries (const GalaxyScopeQueries& other);
    GalaxyScopeQueries (GalaxyScopeQueries&& other) noexcept;
    GalaxyScopeQueries& operator= (const GalaxyScopeQueries& other);
    GalaxyScopeQueries& operator= (GalaxyScopeQueries&& other) noexcept;
    ~GalaxyScopeQueries() = default;

private:
    friend GalaxyScopeQueries makeGalaxyScopeQueries (const GalaxyScopeInputs&);
    void pointQueriesAtOwnRecords() noexcept;
};

/** The request for the inputs (generation 0: the scheduler stamps it). */
GalaxyScopeQueries makeGalaxyScopeQueries (const GalaxyScopeInputs& inputs);

/** The ids of one finished pass. */
struct GalaxyScopeResult
{
    std::int32_t generation = 0;
    bool hasScope = false;
    bool hasSearch = false;
    bool hasColumnFilters = false;
    double startMs = 0.0;               // the pass's start on the job's clock
    std::set<std::int64_t> scopeIds;
    std::set<std::int64_t> searchIds;
};

/** Everything a pass needs, copied or shared, so that it reads nothing of
    the window. */
struct GalaxyScopePassJob
{
    juce::String libraryPath;
    GalaxyScopeQueries request;
    std::shared_ptr<const std::atomic<bool>> cancel;      // this pass's flag; may be null
    std::shared_ptr<const std::atomic<bool>> destroyed;   // the window's flag; may be null
    GalaxyClock clock = galaxyClockNow;

    /** A seam for tests: runs on the pass's connection right after it
        opened, before the first query (tests lock the library there, or
        shorten the connection's wait for a lock). Empty in the program. */
    std::function<void (CorvaneDatabase&)> connectionOpened;
};

struct GalaxyScopePassOutcome
{
    enum class Kind
    {
        result,       // post the result; its arrival posts the finish
        cancelled,    // post only the finish
        aborted,      // a query failed: post only the finish; the map keeps its sets
        openFailed,   // post only the finish
        skipped       // the window was destroyed before the pass began: the finish does nothing
    };

    Kind kind = Kind::skipped;
    GalaxyScopeResult result;           // filled for Kind::result
};

/** The job body (pool thread). Logs "galaxy scope: pass start (gen g, scope
    s, search t, filters f)", then reads the scope ids (when the request has
    a scope) and the search ids (when it has a search). A raised cancel flag
    ends it with "galaxy scope: cancelled (gen g)". A query that fails for
    any reason other than the cancel logs "galaxy scope: DB error while
    reading [filtered ]scope ids" or "... search ids (gen g, error m)" and
    "galaxy scope: pass aborted after DB error (gen g, error m)"; the search
    is not run after a failed scope query. */
GalaxyScopePassOutcome runGalaxyScopePass (const GalaxyScopePassJob& job);

/** What the window does to the renderer with one pass's result, or with no
    pass at all. The fields are applied in this order. A default value resets
    everything. */
struct GalaxyScopeChanges
{
    bool setScope = false;               // setScopeIds (scopeIds); false: resetScope()
    std::set<std::int64_t> scopeIds;
    bool setIdFilter = false;            // setFilterIds (filterIds); false: clearFilterIds()
    std::set<std::int64_t> filterIds;
    bool showCaption = false;            // the scope caption with captionCount; false: clearScopeNotice()
    int captionCount = 0;
};

/** Writes "galaxy scope: pass done (gen g) total T ms", T with one decimal,
    measured from the pass's start on the same clock. */
void logGalaxyScopePassDone (const GalaxyScopeResult& result, const GalaxyClock& clock = galaxyClockNow);

/** The texts of the scope caption that showScopeNotice takes. */
struct GalaxyScopeCaption
{
    juce::String label;       // "Folder: ", "Collection: " or "Folder+Collection: " (translated)
    juce::String value;
    juce::String countText;   // " (n)"
};

/** The caption of a scope of n files. Without folder ids and path prefixes
    it names the collections alone (a scope of column filters alone reads
    "Collection: " with an empty value); otherwise the folders, followed by
    andText (the translated " AND ") and the collections when any is
    active. */
GalaxyScopeCaption makeGalaxyScopeCaption (const juce::String& folderDescription,
                                          const juce::String& collectionsDescription,
                                          bool hasFolders, bool hasCollections, int n,
                                          const juce::String& andText);

/** The single-flight bookkeeping of the scope passes. Message thread only;
    the window owns one. */
class GalaxyScopeScheduler
{
public:
    struct Schedule
    {
        std::optional<GalaxyScopeChanges> applyNow;   // neither scope nor search: reset at once, no pass
        std::optional<GalaxyScopePassJob> start;      // start this pass now (the window fills path and flag)
        // Neither set: the request waits for the running pass's finish.
    };

    /** A new request (the window calls it only while the Galaxy view is
        shown with its renderer). Takes the next generation, raises the
        running pass's cancel flag, and either resets (nothing to scope),
        starts a pass, or leaves the request pending behind the running
        one. */
    Schedule schedule (GalaxyScopeQueries request);

    /** The changes a result calls for: none when a newer request was
        scheduled since (its generation is stale) or the Galaxy is not shown
        with its renderer. Either way the window runs the finish next. The
        scope result fills the scope set and the caption's count, the search
        result the id filter. */
    std::optional<GalaxyScopeChanges> changesFor (GalaxyScopeResult result, bool galaxyShown) const;

    /** The pass's finish: no pass runs any more; when a schedule arrived
        during it, the pending request's pass starts now. */
    std::optional<GalaxyScopePassJob> passFinished();

    /** Raises the running pass's cancel flag (the file list's refresh does
        this before it schedules). */
    void cancelRunningPass() noexcept;

    std::int32_t getGeneration() const noexcept { return generation; }
    bool isPassRunning() const noexcept { return passRunning; }
    bool isRerunRequested() const noexcept { return rerunRequested; }

private:
    GalaxyScopePassJob startPending();

    std::int32_t generation = 0;
    bool passRunning = false;
    bool rerunRequested = false;
    GalaxyScopeQueries pending;
    std::shared_ptr<std::atomic<bool>> currentCancel;
};
