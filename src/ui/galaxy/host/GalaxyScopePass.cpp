/*
 * Works out which files the map's scope and search select, away from the window's own records, and
 * decides when such a pass may run. A request is built from the window's inputs as a
 * self-contained copy, numbered by the scheduler and handed out as a job; the pass runs its id
 * queries on a read-only connection and returns sets of file ids. The scheduler then turns a
 * result into map changes only if its generation is still the newest. One pass runs at a time, and
 * the cancel flag shared between scheduler and job is how a newer request stops an older pass.
 */
#include "GalaxyScopePass.h"

#include "library/database/CorvaneDatabase.h"

#include <vector>

//==============================================================================
GalaxyScopeQueries::GalaxyScopeQueries (const GalaxyScopeQueries& other)
    : generation (other.generation), hasScope (other.hasScope), hasSearch (other.hasSearch),
      hasColumnFilters (other.hasColumnFilters), scopeQuery (other.scopeQuery), searchQuery (other.searchQuery),
      columnFilters (other.columnFilters), smartCollection (other.smartCollection)
{
    // Has to come last, as it reads hasColumnFilters and smartCollection. The smart collection
    // itself is shared between the copies, which is fine because it is const.
    pointQueriesAtOwnRecords();
}

GalaxyScopeQueries::GalaxyScopeQueries (GalaxyScopeQueries&& other) noexcept
    : generation (other.generation), hasScope (other.hasScope), hasSearch (other.hasSearch),
      hasColumnFilters (other.hasColumnFilters), scopeQuery (std::move (other.scopeQuery)),
      searchQuery (std::move (other.searchQuery)), columnFilters (std::move (other.columnFilters)),
      smartCollection (std::move (other.smartCollection))
{
    pointQueriesAtOwnRecords();
    // The moved-from request may still hold raw pointers to records that now belong to this one.
    // Pointing it at its own members again leaves no pointer into another request.
    other.pointQueriesAtOwnRecords();
}

GalaxyScopeQueries& GalaxyScopeQueries::operator= (const GalaxyScopeQueries& other)
{
    if (this != &other)
    {
        generation = other.generation;
        hasScope = other.hasScope;
        hasSearch = other.hasSearch;
        hasColumnFilters = other.hasColumnFilters;
        scopeQuery = other.scopeQuery;
        searchQuery = other.searchQuery;
        columnFilters = other.columnFilters;
        smartCollection = other.smartCollection;
        pointQueriesAtOwnRecords();
    }
    return *this;
}

GalaxyScopeQueries& GalaxyScopeQueries::operator= (GalaxyScopeQueries&& other) noexcept
{
    if (this != &other)
    {
        generation = other.generation;
        hasScope = other.hasScope;
        hasSearch = other.hasSearch;
        hasColumnFilters = other.hasColumnFilters;
        scopeQuery = std::move (other.scopeQuery);
        searchQuery = std::move (other.searchQuery);
        columnFilters = std::move (other.columnFilters);
        smartCollection = std::move (other.smartCollection);
        pointQueriesAtOwnRecords();
        other.pointQueriesAtOwnRecords();
    }
    return *this;
}

void GalaxyScopeQueries::pointQueriesAtOwnRecords() noexcept
{
    // A default copy would keep pointing at the original's filters and at
    // whatever record the original was made from; the pool thread must read
    // only what this request owns.
    scopeQuery.columnFilters = hasColumnFilters ? &columnFilters : nullptr;
    // Null when the request has no smart collection, so the query then carries none.
    scopeQuery.flexibleCollection = smartCollection.get();
    // Column filters and smart collection narrow the scope set only; the search is a separate set
    // and runs without them.
    searchQuery.columnFilters = nullptr;
    searchQuery.flexibleCollection = nullptr;
}

// Takes a snapshot of the inputs, so later edits in the window don't reach a pass that is waiting
// or running.
GalaxyScopeQueries makeGalaxyScopeQueries (const GalaxyScopeInputs& inputs)
{
    GalaxyScopeQueries request;
    request.hasColumnFilters = inputs.columnFilters.isAnyActive();
    // Column filters alone are enough to make a scope: with no folder, path prefix or collection
    // but one active filter, the scope query still runs and yields the filtered ids.
    request.hasScope = ! inputs.scopeQuery.folderIds.empty() || ! inputs.scopeQuery.pathPrefixes.isEmpty()
                    || inputs.hasActiveCollections || request.hasColumnFilters;
    request.hasSearch = inputs.searchText.isNotEmpty();
    request.scopeQuery = inputs.scopeQuery;
    request.searchQuery = inputs.searchQuery;
    request.columnFilters = inputs.columnFilters;
    if (inputs.scopeQuery.flexibleCollection != nullptr)
        request.smartCollection = std::make_shared<const FlexibleCollection> (*inputs.scopeQuery.flexibleCollection);
    // The queries were copied from the window's records; the returned request
    // may not be copied or moved again (copy elision), so it points at its own.
    request.pointQueriesAtOwnRecords();
    return request;
}

//==============================================================================
namespace
{
// A missing flag counts as not raised.
bool isScopeFlagRaised (const std::shared_ptr<const std::atomic<bool>>& flag) noexcept
{
    return flag != nullptr && flag->load();
}

juce::String scopeBit (bool on)
{
    return on ? "1" : "0";
}

/** The query's ids into the set; false, with why in failure, when it did not run to its end. */
bool readScopeIds (CorvaneDatabase& db, const BrowseQuery& query, std::set<std::int64_t>& into, juce::String& failure)
{
    std::vector<juce::int64> ids;
    if (! db.browseMidiFileIds (query, ids, failure))
        return false;
    // Reached only after a complete read, so a failed query leaves the set untouched. The set also
    // drops duplicate ids.
    into.insert (ids.begin(), ids.end());
    return true;
}
} // namespace

GalaxyScopePassOutcome runGalaxyScopePass (const GalaxyScopePassJob& job)
{
    using Kind = GalaxyScopePassOutcome::Kind;
    GalaxyScopePassOutcome outcome;
    // Nothing is opened or logged once the host is gone; the outcome goes back just as it was
    // made.
    if (isScopeFlagRaised (job.destroyed))
        return outcome;

    const auto& request = job.request;
    const auto gen = juce::String (request.generation);
    const auto clock = galaxyClockOrNow (job.clock);
    auto cancelled = [&] {
        juce::Logger::writeToLog ("galaxy scope: cancelled (gen " + gen + ")");
        outcome.kind = Kind::cancelled;
        return outcome;
    };

    // Installed before the open, so that a wait for another connection's
    // lock during the open stops with the pass too. Read-only: a pass runs
    // after every refresh of the file list, and a read-write open would
    // migrate and checkpoint, and its close optimise, each time.
    CorvaneDatabase db;
    // The database gets a raw pointer; the job holds the flag and outlives this call, so the flag
    // outlives the connection.
    db.setQueryCancelFlag (job.cancel.get());
    if (! db.openReadOnly (job.libraryPath))
    {
        // A cancel can itself make the open fail, so it is told apart here from a real open error.
        if (isScopeFlagRaised (job.cancel))
            return cancelled();
        const auto reason = db.getLastError().isNotEmpty() ? db.getLastError() : db.getLastErrorMessage();
        juce::Logger::writeToLog ("galaxy scope: DB open failed (gen " + gen + ", error " + reason + ")");
        outcome.kind = Kind::openFailed;
        return outcome;
    }
    if (job.connectionOpened)
        job.connectionOpened (db);

    GalaxyScopeResult result;
    result.generation = request.generation;
    result.hasScope = request.hasScope;
    result.hasSearch = request.hasSearch;
    result.hasColumnFilters = request.hasColumnFilters;
    // Taken after the open, so the total logged at the end leaves out the time spent opening the
    // library.
    result.startMs = clock();
    juce::Logger::writeToLog ("galaxy scope: pass start (gen " + gen + ", scope " + scopeBit (request.hasScope)
                              + ", search " + scopeBit (request.hasSearch) + ", filters "
                              + scopeBit (request.hasColumnFilters) + ")");

    // Any failed query keeps the map's previous sets: the empty list a
    // failed query leaves would otherwise hide every point.
    juce::String failure;
    bool failed = false;
    // A query stopped by the cancel flag also ends up here, and is then not logged as a database
    // error.
    auto reportFailure = [&] (const char* what) {
        failed = true;
        if (! isScopeFlagRaised (job.cancel))
            juce::Logger::writeToLog ("galaxy scope: DB error while reading " + juce::String (what) + " (gen " + gen
                                      + ", error " + failure + ")");
    };

    if (request.hasScope && ! readScopeIds (db, request.scopeQuery, result.scopeIds, failure))
        reportFailure (request.hasColumnFilters ? "filtered scope ids" : "scope ids");

    if (! failed && request.hasSearch)
    {
        if (isScopeFlagRaised (job.cancel))
            return cancelled();
        if (! readScopeIds (db, request.searchQuery, result.searchIds, failure))
            reportFailure ("search ids");
    }

    // Tested before the failure, so a query that failed because of the cancel ends as cancelled,
    // not aborted. It also drops complete sets when the cancel came after the last query.
    if (isScopeFlagRaised (job.cancel))
        return cancelled();
    if (failed)
    {
        juce::Logger::writeToLog ("galaxy scope: pass aborted after DB error (gen " + gen + ", error " + failure + ")");
        outcome.kind = Kind::aborted;
        return outcome;
    }
    outcome.kind = Kind::result;
    outcome.result = std::move (result);
    return outcome;
}

// The clock must be the one the pass ran on, or the difference means nothing. The total includes
// any wait between the end of the pass and this call.
void logGalaxyScopePassDone (const GalaxyScopeResult& result, const GalaxyClock& clock)
{
    const auto now = galaxyClockOrNow (clock)();
    juce::Logger::writeToLog ("galaxy scope: pass done (gen " + juce::String (result.generation) + ") total "
                              + juce::String (now - result.startMs, 1) + " ms");
}

// For example, folder text "Drums", collection text "Favourites", andText " + " and n = 12 give
// the value "Drums + Favourites" and the count " (12)". Without folders the collection label is
// used, with an empty value if there is no collection either.
GalaxyScopeCaption makeGalaxyScopeCaption (const juce::String& folderDescription,
                                          const juce::String& collectionsDescription,
                                          bool hasFolders, bool hasCollections, int n,
                                          const juce::String& andText)
{
    GalaxyScopeCaption caption;
    caption.countText = " (" + juce::String (n) + ")";
    if (! hasFolders)
    {
        caption.label = juce::translate ("Collection: ");
        caption.value = hasCollections ? collectionsDescription : juce::String();
        return caption;
    }
    caption.label = hasCollections ? juce::translate ("Folder+Collection: ") : juce::translate ("Folder: ");
    caption.value = folderDescription;
    if (hasCollections)
        caption.value += andText + collectionsDescription;
    return caption;
}

//==============================================================================
GalaxyScopeScheduler::Schedule GalaxyScopeScheduler::schedule (GalaxyScopeQueries request)
{
    // Counted up even when no pass will follow, so that a result still on its way is dropped: if
    // pass 5 is running, this request becomes 6 and changesFor refuses 5.
    request.generation = ++generation;
    cancelRunningPass();

    Schedule decision;
    if (! request.hasScope && ! request.hasSearch)
    {
        // A request still pending could only bring a result the generation
        // check drops: there is no pass left to run.
        rerunRequested = false;
        decision.applyNow = GalaxyScopeChanges {};
        return decision;
    }

    // Only the latest request is kept: three requests made during one pass lead to a single rerun,
    // with the third. The caller then gets neither a job nor changes, and the rerun comes from
    // passFinished.
    pending = std::move (request);
    if (passRunning)
        rerunRequested = true;
    else
        decision.start = startPending();
    return decision;
}

std::optional<GalaxyScopeChanges> GalaxyScopeScheduler::changesFor (GalaxyScopeResult result, bool galaxyShown) const
{
    if (result.generation != generation || ! galaxyShown)
        return std::nullopt;

    // Each set goes to the renderer's set of its own kind: the scope (folders,
    // collections, column filters) to the scope set and the caption, the
    // search matches to the id filter.
    GalaxyScopeChanges changes;
    changes.setScope = result.hasScope;
    changes.showCaption = result.hasScope;
    // Counted before the move below, which may leave the set empty.
    changes.captionCount = (int) result.scopeIds.size();
    if (result.hasScope)
        changes.scopeIds = std::move (result.scopeIds);
    // Set even when the search matched nothing, so that an empty id set can be told from no search
    // at all.
    changes.setIdFilter = result.hasSearch;
    if (result.hasSearch)
        changes.filterIds = std::move (result.searchIds);
    return changes;
}

// Must be called after every pass, whatever its outcome: until then passRunning stays set and new
// requests only wait.
std::optional<GalaxyScopePassJob> GalaxyScopeScheduler::passFinished()
{
    passRunning = false;
    if (! rerunRequested)
        return std::nullopt;
    rerunRequested = false;
    return startPending();
}

// Only raises the flag; the pass ends itself at its next check and still counts as running until
// passFinished.
void GalaxyScopeScheduler::cancelRunningPass() noexcept
{
    if (currentCancel != nullptr)
        currentCancel->store (true);
}

GalaxyScopePassJob GalaxyScopeScheduler::startPending()
{
    // Each pass gets a new flag. Resetting the old one could revive a cancelled pass that has not
    // yet looked at it.
    currentCancel = std::make_shared<std::atomic<bool>> (false);
    passRunning = true;
    rerunRequested = false;

    GalaxyScopePassJob job;
    // A copy, whose queries point at its own records, so a later request can overwrite pending
    // while the pass reads this one.
    job.request = pending;
    job.cancel = currentCancel;
    return job;
}
