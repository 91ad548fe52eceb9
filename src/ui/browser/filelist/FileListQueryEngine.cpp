#include "ui/browser/filelist/FileListQueryEngine.h"

#include "foundation/CorvaneLog.h"
#include "library/database/BrowseQueryPlan.h"
#include "library/database/rules/FlexibleCollectionSignature.h"
#include "ui/browser/filelist/FileListQueryCacheKey.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
using Flag = FileListQueryEngine::Flag;

Flag makeFlag()
{
    return std::make_shared<std::atomic<bool>> (false);
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

juce::String oneDecimal (double value)
{
    return juce::String (value, 1);
}

bool isBusyMessage (const juce::String& message)
{
    return message.containsIgnoreCase ("busy") || message.containsIgnoreCase ("locked");
}

/** Runs fn on the message thread unless the tab has been closed by then. */
void postIfOpen (const Flag& tabClosed, std::function<void()> fn)
{
    juce::MessageManager::callAsync ([tabClosed, fn = std::move (fn)] {
        if (! tabClosed->load())
            fn();
    });
}

/** Whether a query can be counted against the plain order of the browse
    statement: only then may a density probe turn on the name-index plan. */
bool allowsDensityProbe (const BrowseQuery& q)
{
    return q.sortColumn == 0 && q.sortAscending && q.searchAlt.empty() && q.text.isEmpty() && q.fileNameText.isEmpty()
        && q.descText.isEmpty() && q.recentSince == 0;
}

bool hasActiveColumnFilters (const BrowseQuery& q)
{
    return q.columnFilters != nullptr && q.columnFilters->isAnyActive();
}

/** Column filters on stored values that have an index of their own, counted
    through it by the probe (a type filter with songs tests every row). */
bool hasIndexedValueFilter (const BrowseQuery& q)
{
    if (q.columnFilters == nullptr)
        return false;
    const auto& f = *q.columnFilters;
    const bool type = f.type.isActive() && f.type.values.count ("song") == 0;
    return f.key.isActive() || f.genre.isActive() || type || f.timeSignature.isActive();
}

/** The matches from which the first page in name order is found sooner by
    walking the file-name index than by collecting and sorting every match
    (walkPaysFromMatches), capped at the probes' 20,000, which applies from
    800,000 files on. largestId stands in for the number of files (deleted
    files make it larger, and the choice leans to sorting, which costs at
    most that many rows). */
juce::int64 denseFromMatches (juce::int64 largestId)
{
    return std::min<juce::int64> (FileListQueryEngine::densityThreshold,
                                  walkPaysFromMatches (FileListQueryEngine::firstFetchLimit, largestId));
}

bool hasNoTempoOrRatingBounds (const BrowseQuery& q)
{
    return q.minTempo == 0 && q.maxTempo == 0 && q.tempoRanges.empty() && q.minRating < 0 && q.maxRating < 0;
}

/** Hands a pass's connection back to the store when the attempt ends. */
struct HandBack
{
    PassConnections& store;
    PassConnections::Lease& lease;

    ~HandBack() { store.giveBack (std::move (lease)); }
};

/** Full-text search answers the collection, with or without the drum folders. */
bool isCollectionSearchable (const FlexibleCollection& c)
{
    return c.isFtsMatchable (false) || c.isDrumFolderMatchable() || c.needsFtsPrefilter();
}
} // namespace

//==============================================================================
// What a pass and a page both take from the engine when they are queued.
struct FileListQueryEngine::JobBase
{
    FileListQueryEngine* engine = nullptr;
    Flag tabClosed;
    Generation generation;
    int generationValue = 0;
    juce::String path;
    BrowseQuery query;
    BrowseColumnFilters filters;
    bool hasFilters = false;
    std::shared_ptr<const FlexibleCollection> collection;
};

struct FileListQueryEngine::PassJob : JobBase
{
    Flag passCancel;
    juce::int64 revealId = 0;
    juce::int64 selectedId = 0;
    bool scanning = false;
    bool needsMembership = false;
    juce::String membershipSignature;
    bool useIdList = false;
    IdList cachedIdList;
    juce::String cacheKey;
    /** Where the pass borrows its connection and hands it back. */
    std::shared_ptr<PassConnections> connections;
    /** Attempts run so far; each busy attempt is queued again after a pause. */
    mutable int attempts = 0;
    /** The build request for a missing membership went out: once per pass,
        on whichever attempt got that far. */
    mutable bool membershipRequested = false;
    /** Set once the end of the pass has been posted. A pool that removes a
        queued attempt (a drain) deletes it unrun, and a pause may be dropped;
        the engine must still hear that its pass ended, or it would stay
        running and never start another. */
    mutable bool endPosted = false;

    ~PassJob()
    {
        if (! endPosted && engine != nullptr)
            postPassEnded (false);
    }

    bool isStale() const { return passCancel->load() || generation->load() != generationValue; }

    void postPassEnded (bool finished) const
    {
        endPosted = true;
        postIfOpen (tabClosed, [engine = engine, gen = generation, value = generationValue, finished] {
            engine->deliverPassEnded (finished && gen->load() == value, gen->load() == value);
        });
    }

    /** Posts fn when the pass is still wanted, and runs it only when the
        generation is still current on arrival. */
    void postIfCurrent (std::function<void (FileListQueryEngine&)> fn) const
    {
        if (isStale())
            return;
        postIfOpen (tabClosed, [engine = engine, generation = generation, value = generationValue, fn = std::move (fn)] {
            if (generation->load() == value)
                fn (*engine);
        });
    }
};

struct FileListQueryEngine::PageJob : JobBase
{
    Flag pageCancel;
    int page = 0;
    IdList idList;
    FileListQueryPools* pools = nullptr;
    /** Set when runPage begins; a page a drain removed unrun is answered as
        failed, so the table asks for it again instead of waiting for ever. */
    mutable bool ran = false;

    ~PageJob()
    {
        if (! ran && engine != nullptr)
            postFailed (false);
    }

    bool isStale() const { return pageCancel->load() || generation->load() != generationValue; }

    /** Runs fn on arrival while the tab is open and the generation current. */
    void post (std::function<void (FileListQueryEngine&)> fn) const
    {
        postIfOpen (tabClosed, [engine = engine, g = generation, value = generationValue, fn = std::move (fn)] {
            if (g->load() == value)
                fn (*engine);
        });
    }

    /** libraryUnreachable: the page connection did not open, or the library
        was busy; the engine then holds the pages asked for next a while. */
    void postFailed (bool libraryUnreachable) const
    {
        post ([page = page, libraryUnreachable] (FileListQueryEngine& e) { e.deliverPageFailed (page, libraryUnreachable); });
    }
};

struct FileListQueryEngine::PassOutcome
{
    enum class Kind { openFailed, busy, stopped, delivered };
    Kind kind = Kind::stopped;
};

//==============================================================================
FileListQueryEngine::FileListQueryEngine (FileListQueryPools& p, FileListQueryHost& h, Flag closed, Flag quiescedFlag)
    : pools (p),
      host (h),
      tabClosed (closed != nullptr ? std::move (closed) : makeFlag()),
      quiesced (quiescedFlag != nullptr ? std::move (quiescedFlag) : makeFlag()),
      generation (std::make_shared<std::atomic<int>> (0))
{
    JUCE_ASSERT_MESSAGE_THREAD
    pools.addEngine (*this);
}

FileListQueryEngine::~FileListQueryEngine()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Jobs still queued hold only shared flags and copies; posted closures
    // reach this object only while the tab is open.
    jassert (tabClosed->load());
    pools.removeEngine (*this);
}

//==============================================================================
void FileListQueryEngine::setQuery (BrowseQuery newQuery, const BrowseColumnFilters& filters, bool hasFilters)
{
    JUCE_ASSERT_MESSAGE_THREAD
    query = std::move (newQuery);
    columnFilters = filters;
    hasColumnFilters = hasFilters;
    query.columnFilters = hasColumnFilters ? &columnFilters : nullptr;
}

void FileListQueryEngine::cancel()
{
    JUCE_ASSERT_MESSAGE_THREAD
    generation->fetch_add (1);
    if (passCancel != nullptr)
        passCancel->store (true);
    if (pageCancel != nullptr)
        pageCancel->store (true);
    pageCancel = makeFlag();
    lastPassUnfinished = false;
    pagesAskedWhileQuiesced.clear();
    pagesHeldForPause.clear();
}

void FileListQueryEngine::requestRefresh()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (running.load())
        rerunPending.store (true);
    else
        start();
}

bool FileListQueryEngine::takeRerunPending()
{
    return rerunPending.exchange (false);
}

void FileListQueryEngine::clearIdList()
{
    idList = nullptr;
    idListGeneration = -1;
}

void FileListQueryEngine::interruptRunning()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (passCancel != nullptr)
        passCancel->store (true);
    if (pageCancel != nullptr)
        pageCancel->store (true);
    if (running.load() && ! passResultDelivered)
        lastPassUnfinished = true;
}

bool FileListQueryEngine::resumeAfterInterrupt()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Only the page flag is renewed: a pass is only ever renewed by start.
    if (pageCancel != nullptr && pageCancel->load())
        pageCancel = makeFlag();
    if (quiesced->load())
        return lastPassUnfinished;

    // An unfinished pass is run again by the owner, which clears the table.
    auto asked = std::exchange (pagesAskedWhileQuiesced, {});
    if (! lastPassUnfinished)
        for (auto page : asked)
            requestPage (page);
    return lastPassUnfinished;
}

//==============================================================================
void FileListQueryEngine::fillJob (JobBase& job)
{
    job.engine = this;
    job.tabClosed = tabClosed;
    job.generation = generation;
    job.generationValue = generation->load();
    job.path = host.getLibraryDatabaseFile().getFullPathName();
    job.query = query;
    job.filters = columnFilters;
    job.hasFilters = hasColumnFilters;
    // The job reads its own copy: the engine's may change while it runs.
    if (query.flexibleCollection != nullptr)
        job.collection = std::make_shared<const FlexibleCollection> (*query.flexibleCollection);
}

void FileListQueryEngine::start()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (quiesced->load())
    {
        // The list asked for stays unrun; resumeAfterInterrupt tells the owner.
        lastPassUnfinished = true;
        return;
    }

    auto job = std::make_shared<PassJob>();
    fillJob (*job);
    job->connections = pools.getPassConnections();

    if (getSelectionAnchors)
        std::tie (job->revealId, job->selectedId) = getSelectionAnchors();

    passCancel = makeFlag();
    job->passCancel = passCancel;
    running.store (true);
    rerunPending.store (false);
    passResultDelivered = false;
    lastPassUnfinished = false;

    const auto* collection = query.flexibleCollection;
    if (collection != nullptr && collection->needsMembershipBuild())
    {
        job->needsMembership = true;
        job->membershipSignature = makeFlexibleCollectionSignature (host.getLastLibraryContentSeq(), collection->id, *collection);
    }

    // Queries that OFFSET paging cannot serve cheaply are resolved once into
    // the sorted list of matching ids.
    job->useIdList = [&] {
        if (std::any_of (query.searchAlt.begin(), query.searchAlt.end(),
                         [] (const TypedSearchTerm& t) { return t.kind == TypedSearchTerm::key; }))
            return true;
        if (query.collectionRef >= 0)
            return false;
        if (collection != nullptr && ! isCollectionSearchable (*collection))
            return true;
        if (query.genre.isNotEmpty())
            return true;
        return hasColumnFilters
            && (columnFilters.key.isActive() || columnFilters.genre.isActive() || columnFilters.type.isActive());
    }();

    if (job->useIdList)
    {
        const auto lookupStart = nowMs();
        BrowseQuery keyQuery = job->query;
        keyQuery.columnFilters = job->hasFilters ? &job->filters : nullptr;
        job->cacheKey = buildFileListCacheKey (keyQuery, (juce::int64) host.getRegistryLibraryChangeCounter(),
                                               host.getLastLibraryContentSeq());
        job->cachedIdList = pools.findIdList (job->cacheKey);
        CorvaneLog::log ("file-list query: idcache " + juce::String (job->cachedIdList != nullptr ? "HIT" : "miss")
                         + " keytime " + juce::String (nowMs() - lookupStart, 2) + "ms");
    }

    if (onPassStarting)
        onPassStarting (job->useIdList && job->cachedIdList == nullptr);

    delayedCalls.callAfter (slowPassDelayMs, [this, closed = tabClosed, gen = generation, value = job->generationValue] {
        if (! closed->load() && gen->load() == value && running.load() && onPassSlow)
            onPassSlow();
    });

    job->scanning = host.isLibraryScanning();

    pools.getPassPool().addJob ([job] { runPass (job); });
}

//==============================================================================
void FileListQueryEngine::runPass (const std::shared_ptr<PassJob>& job)
{
    ++job->attempts;
    const auto outcome = runPassAttempt (*job).kind;
    if (outcome == PassOutcome::Kind::busy && ! job->isStale())
    {
        // A writer or another process holds the library: the owner keeps its
        // rows while the pass waits and tries again, for as long as it takes.
        const auto pauseMs = std::min (busyLongestPauseMs, busyFirstPauseMs << std::min (job->attempts - 1, 5));
        postIfOpen (job->tabClosed, [job, pauseMs] { retryBusyPass (job, pauseMs); });
        return;
    }
    job->postPassEnded (outcome == PassOutcome::Kind::delivered);
}

void FileListQueryEngine::retryBusyPass (const std::shared_ptr<PassJob>& job, int pauseMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Runs only while the tab is open, so the engine is still there.
    auto isUnwanted = [job] { return job->isStale() || job->engine->quiesced->load(); };
    if (isUnwanted())
    {
        job->postPassEnded (false);
        return;
    }
    if (job->engine->onPassBusy)
        job->engine->onPassBusy (true);

    job->engine->delayedCalls.callAfter (pauseMs, [job, isUnwanted] {
        if (job->tabClosed->load())
            return;
        if (isUnwanted())
            job->postPassEnded (false);
        else
            job->engine->pools.getPassPool().addJob ([job] { runPass (job); });
    });
}

FileListQueryEngine::PassOutcome FileListQueryEngine::runPassAttempt (const PassJob& job)
{
    using Kind = PassOutcome::Kind;
    const auto gen = juce::String (job.generationValue);

    // Read-only: a read-write open would migrate and checkpoint, and its
    // close would optimise, on every keystroke of a live search. The cancel
    // flag is installed before a new connection opens, so that a wait for a
    // lock during the open stops too.
    juce::String openError;
    auto lease = job.connections->take (job.path, job.passCancel.get(), openError);
    if (lease.db == nullptr)
    {
        if (isBusyMessage (openError))
        {
            CorvaneLog::log ("file-list query: busy while opening (gen " + gen + ")");
            return { Kind::busy };
        }
        CorvaneLog::log ("file-list query: DB open failed (gen " + gen + ")");
        return { Kind::openFailed };
    }
    // However the attempt ends, the connection goes back for the next pass.
    const HandBack handBack { *job.connections, lease };
    auto& db = *lease.db;

    const auto passStartMs = nowMs();
    CorvaneLog::log ("file-list query: pass start (gen " + gen + ", filters " + juce::String (job.hasFilters ? 1 : 0) + ")");

    BrowseQuery q = job.query;
    q.columnFilters = job.hasFilters ? &job.filters : nullptr;
    q.flexibleCollection = job.collection.get();
    bool useIdList = job.useIdList;

    // A fresh membership table answers the collection without evaluating its
    // rule per row. Passes read only: the reference exists once the
    // collection count pass has interned the collection.
    if (job.needsMembership && job.collection != nullptr)
    {
        const auto ref = db.findCollectionKeyId (job.collection->id);
        if (ref > 0)
        {
            const auto token = db.readMembershipToken (ref);
            if (token.isNotEmpty() && token == job.membershipSignature)
            {
                q.collectionRef = ref;
                useIdList = false;
                CorvaneLog::log ("file-list query: membership HIT (ref " + juce::String (ref) + ")");
                job.postIfCurrent ([ref] (FileListQueryEngine& e) { e.query.collectionRef = ref; });
            }
            else
            {
                CorvaneLog::log ("file-list query: membership MISS -> build (ref " + juce::String (ref) + ")");
                // One build request per pass, not one per busy retry.
                if (! std::exchange (job.membershipRequested, true))
                    job.postIfCurrent ([ref, collection = *job.collection, signature = job.membershipSignature] (FileListQueryEngine& e) {
                        if (e.onMembershipMissing)
                            e.onMembershipMissing (ref, collection, signature);
                    });
            }
        }
    }

    // Count phase.
    const auto countStart = nowMs();
    juce::int64 total = 0;
    Rows rows;
    IdList ids;
    // The first page is read first in every shape: the user sees it as soon
    // as its own statement answers, and the whole list (the count, or the
    // sorted ids that later pages read) comes after it.
    auto readFirstPage = [&] {
        auto first = q;
        first.limit = firstFetchLimit;
        first.offset = 0;
        rows = db.browseMidiFiles (first);
        if ((int) rows.size() <= pageSize)
            return true;
        rows.resize ((size_t) pageSize);
        job.postIfCurrent ([rows] (FileListQueryEngine& e) {
            if (e.onProvisionalPage)
                e.onProvisionalPage (e.generation->load(), provisionalLowerBound, rows);
        });
        rows.clear();
        return false;
    };

    if (useIdList && job.cachedIdList != nullptr)
    {
        ids = job.cachedIdList;
        total = (juce::int64) ids->size();
    }
    else if (useIdList)
    {
        // The first page is a page like any other: a dense filter finds it
        // sooner by walking the name index than by sorting all its matches.
        runDensityProbe (db, q, job);
        if (readFirstPage())
        {
            // The page holds the whole list: its ids are the list to keep.
            std::vector<juce::int64> pageIds;
            pageIds.reserve (rows.size());
            for (auto& r : rows)
                pageIds.push_back (r.id);
            ids = std::make_shared<const std::vector<juce::int64>> (std::move (pageIds));
        }
        else if (! job.isStale())
        {
            ids = std::make_shared<const std::vector<juce::int64>> (db.browseMidiFileIds (q));
        }
        else
        {
            ids = std::make_shared<const std::vector<juce::int64>>();
        }
        total = (juce::int64) ids->size();
    }
    else
    {
        runDensityProbe (db, q, job);
        total = readFirstPage() ? (juce::int64) rows.size() : db.countBrowseMidiFiles (q);
    }
    const auto countMs = nowMs() - countStart;

    const bool busy = isBusyMessage (db.getLastErrorMessage());
    if (busy)
        CorvaneLog::log ("file-list query: busy while counting rows (gen " + gen + ")");
    if (job.passCancel->load())
    {
        CorvaneLog::log ("file-list query: cancelled (gen " + gen + ")");
        return { Kind::stopped };
    }
    if (busy)
        return { Kind::busy };
    if (job.isStale())
    {
        CorvaneLog::log ("file-list query: cancelled before rank resolve (gen " + gen + ")");
        return { Kind::stopped };
    }

    // Only one anchor is ranked: a file to reveal wins over the selection.
    const auto rankStart = nowMs();
    auto rankOf = [&] (juce::int64 id) -> juce::int64 {
        if (ids != nullptr)
        {
            auto it = std::find (ids->begin(), ids->end(), id);
            return it == ids->end() ? -1 : (juce::int64) (it - ids->begin());
        }
        return db.getBrowseRank (q, id);
    };
    juce::int64 revealRank = -1, selectedRank = -1;
    if (job.revealId != 0)
        revealRank = rankOf (job.revealId);
    else if (job.selectedId != 0)
        selectedRank = rankOf (job.selectedId);
    const auto rankMs = nowMs() - rankStart;

    CorvaneLog::log ("file-list query: timing (gen " + gen + ") count " + oneDecimal (countMs) + "ms rank "
                     + oneDecimal (rankMs) + "ms scan " + juce::String (job.scanning ? 1 : 0) + " sel "
                     + juce::String (job.revealId != 0 || job.selectedId != 0 ? 1 : 0));

    if (job.passCancel->load())
    {
        CorvaneLog::log ("file-list query: cancelled after rank resolve (gen " + gen + ")");
        return { Kind::stopped };
    }
    if (ids == nullptr && isBusyMessage (db.getLastErrorMessage()))
    {
        CorvaneLog::log ("file-list query: busy while resolving rank (gen " + gen + ")");
        return { Kind::busy };
    }

    postIfOpen (job.tabClosed, [engine = job.engine, gen = job.generation, value = job.generationValue, passStartMs, total,
                                revealId = job.revealId, revealRank, selectedId = job.selectedId, selectedRank,
                                fromCache = job.cachedIdList != nullptr, key = job.cacheKey, ids,
                                rows = std::move (rows)]() mutable {
        if (gen->load() != value)
            return;
        engine->deliverResult (value, ids, fromCache, key);
        if (engine->onPassDone)
            engine->onPassDone (value, total, revealId, revealRank, selectedId, selectedRank, passStartMs, std::move (rows));
    });
    return { Kind::delivered };
}

void FileListQueryEngine::runDensityProbe (CorvaneDatabase& db, BrowseQuery& q, const PassJob& job)
{
    if (! allowsDensityProbe (q))
        return;

    const bool scoped = ! q.folderIds.empty() || ! q.pathPrefixes.isEmpty();
    const auto* collection = q.flexibleCollection;
    juce::String kind;
    juce::int64 count = -1;
    bool hint = false;

    if (collection != nullptr)
    {
        if (! isCollectionSearchable (*collection) || scoped || q.key.isNotEmpty() || q.keyRoot.isNotEmpty()
            || q.genre.isNotEmpty() || ! hasNoTempoOrRatingBounds (q) || hasActiveColumnFilters (q))
            return;
        if (collection->isDrumFolderMatchable())
        {
            hint = true;
            CorvaneLog::log ("file-list query: sargable drums -> hint 1");
        }
        else
        {
            count = db.probeFlexibleCollectionDensity (*collection, densityThreshold);
            hint = count >= densityThreshold;
            CorvaneLog::log ("file-list query: collection density probe " + juce::String (count) + " -> hint "
                             + juce::String (hint ? 1 : 0));
        }
    }
    else
    {
        const bool keyed = q.key.isNotEmpty() || q.keyRoot.isNotEmpty();
        if (keyed && ! scoped && q.genre.isEmpty() && q.minRating < 1)
            kind = "key";
        else if (scoped && ! keyed && q.genre.isEmpty() && hasNoTempoOrRatingBounds (q) && ! hasActiveColumnFilters (q))
            kind = "folder";
        else if (! scoped && ! keyed && q.genre.isEmpty() && q.minRating < 1 && hasIndexedValueFilter (q))
            kind = "filter";
        else
            return;
        // Counted only as far as the choice needs.
        const auto denseFrom = denseFromMatches (db.getLargestFileId());
        count = db.probeFilterDensity (q, (int) denseFrom);
        hint = count >= denseFrom;
        CorvaneLog::log ("file-list query: " + kind + " density probe " + juce::String (count) + " -> hint "
                         + juce::String (hint ? 1 : 0));
    }

    q.denseScopeHint = hint;
    job.postIfCurrent ([hint] (FileListQueryEngine& e) { e.query.denseScopeHint = hint; });
}

//==============================================================================
void FileListQueryEngine::deliverResult (int value, IdList ids, bool fromCache, const juce::String& key)
{
    JUCE_ASSERT_MESSAGE_THREAD
    passResultDelivered = true;
    lastPassUnfinished = false;
    if (ids != nullptr)
    {
        idList = ids;
        idListGeneration = value;
        if (! fromCache)
            pools.storeIdList (key, std::move (ids));
    }
    else
    {
        clearIdList();
    }
}

void FileListQueryEngine::deliverPageFailed (int page, bool libraryUnreachable)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Pages that failed together start one pause; a failure after it
    // doubles the next.
    if (libraryUnreachable && ! pagesPaused)
    {
        pagePauseMs = pagePauseMs == 0 ? busyFirstPauseMs : std::min (busyLongestPauseMs, pagePauseMs * 2);
        pausePages();
    }
    if (onPageFailed)
        onPageFailed (page);
}

void FileListQueryEngine::deliverPassEnded (bool finished, bool generationCurrent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    running.store (false);
    // A pass of the current generation that ended without its result leaves
    // the tab's rows unfinished; the owner refreshes it when shown again.
    if (! finished && generationCurrent && ! passResultDelivered)
        lastPassUnfinished = true;
    if (onPassIdle)
        onPassIdle();
    if (takeRerunPending())
        start();
}

//==============================================================================
void FileListQueryEngine::requestPage (int page)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (quiesced->load())
    {
        // The table counts the page as requested: it is fetched at resume.
        pagesAskedWhileQuiesced.insert (page);
        return;
    }
    host.noteForegroundActivity();
    if (pagesPaused)
    {
        pagesHeldForPause.insert (page);
        return;
    }

    auto job = std::make_shared<PageJob>();
    fillJob (*job);
    job->page = page;
    if (idListGeneration == job->generationValue)
        job->idList = idList;
    if (pageCancel == nullptr)
        pageCancel = makeFlag();
    job->pageCancel = pageCancel;
    job->pools = &pools;

    pools.getPagePool().addJob ([job] { runPage (*job); });
}

void FileListQueryEngine::pausePages()
{
    pagesPaused = true;
    delayedCalls.callAfter (pagePauseMs, [this, closed = tabClosed] {
        if (closed->load())
            return;
        pagesPaused = false;
        for (auto held : std::exchange (pagesHeldForPause, {}))
            requestPage (held);
    });
}

void FileListQueryEngine::runPage (const PageJob& job)
{
    job.ran = true;
    const auto gen = juce::String (job.generationValue);
    const auto page = job.page;
    auto postFailed = [&job] { job.postFailed (false); };

    if (job.isStale())
    {
        postFailed();
        return;
    }

    auto* db = job.pools->getPageConnection (job.path, job.pageCancel.get());
    if (db == nullptr)
    {
        if (job.isStale())
        {
            postFailed();
            return;
        }
        CorvaneLog::log ("file-list page: DB open failed (gen " + gen + ", page " + juce::String (page) + ")");
        job.postFailed (true);
        return;
    }
    db->setQueryCancelFlag (job.pageCancel.get());

    const int offset = page * pageSize;
    BrowseQuery q = job.query;
    q.columnFilters = job.hasFilters ? &job.filters : nullptr;
    q.flexibleCollection = job.collection.get();
    q.limit = pageSize;
    q.offset = offset;

    const auto fetchStart = nowMs();
    Rows rows;
    if (job.idList != nullptr)
    {
        const auto size = (int) job.idList->size();
        if (offset < size)
        {
            const auto end = std::min (size, offset + pageSize);
            rows = db->browseMidiFilesByIds ({ job.idList->begin() + offset, job.idList->begin() + end });
        }
    }
    else
    {
        rows = db->browseMidiFiles (q);
    }
    db->setQueryCancelFlag (nullptr);

    CorvaneLog::log ("file-list page: timing (gen " + gen + ") page " + juce::String (page) + " offset "
                     + juce::String (offset) + " fetch " + oneDecimal (nowMs() - fetchStart) + "ms rows "
                     + juce::String ((int) rows.size()));

    if (job.isStale())
    {
        postFailed();
        return;
    }
    if (isBusyMessage (db->getLastErrorMessage()))
    {
        CorvaneLog::log ("file-list page: busy while fetching page " + juce::String (page) + " (gen " + gen + ")");
        job.postFailed (true);
        return;
    }
    job.post ([page, rows = std::move (rows)] (FileListQueryEngine& e) mutable {
        e.pagePauseMs = 0;
        if (e.onPageLoaded)
            e.onPageLoaded (page, std::move (rows));
    });
}
