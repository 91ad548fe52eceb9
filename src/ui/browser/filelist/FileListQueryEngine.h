#pragma once

// FileListQueryEngine: runs one result tab's BrowseQuery against the library
// in the background and feeds the tab's file table.
//
// Design note
// -----------
// A pass (start) runs on the pass pool on a read-only connection of its own,
// borrowed from the pools' pass connections (the one an earlier pass handed
// back, its cache warm, or a new one) and handed back when it ends, and
// delivers, in this order: a provisional first page of 500 rows with the
// lower bound 501 when a 501st row exists; the result (the total, the rows
// when they all fit one page, the ranks of the reveal or selected anchor);
// the pass-ended notice. Queries that cannot be paged cheaply by OFFSET (key
// terms, a genre, a smart collection full-text search cannot answer, column
// filters on key, genre or type) are resolved once into the sorted list of
// matching ids, kept in the pools' cache under buildFileListCacheKey; their
// pages are then fetched by id. Every shape reads its first page before
// anything else, so the table fills as soon as that page's statement
// answers; the count or the id list follows (a first page that holds every
// row is the id list itself). Only a cached id list skips the first page:
// it needs no SQL at all. Pages (requestPage) run one at a time on the page
// pool's shared connection.
//
// States: idle, running, running with a rerun pending. start enters running;
// the pass-ended delivery leaves it and starts the pending rerun. Only cancel
// raises the generation: every job and posted closure carries the generation
// it began with, and a delivery of an older one is dropped. interruptRunning
// stops the running pass and pages without a new generation (quiesce, tab
// close, tab switch). Once the tab closed flag is set, no callback runs.
// A job that a drain removes before it runs still ends: the pass with its
// pass-ended notice, the page as failed. While quiesced nothing starts; the
// refresh or pages asked for meanwhile are owed at resumeAfterInterrupt.
//
// A pass that finds the library busy or locked tells the owner through
// onPassBusy and tries again after a pause that doubles from 100 ms up to
// 2000 ms, for as long as the lock lasts: until an attempt finishes, the
// generation moves on, the pass is interrupted, the window is quiesced or
// the tab closes. The pause is spent off the pass pool (the attempt is queued
// again when it ends), so retrying tabs leave the two pass threads to others.
// No result is delivered for an attempt that did not finish; the owner keeps
// its old rows. A page that cannot reach the library (busy, or its connection
// failed to open) is reported failed; pages asked for during the following
// pause, growing the same way, are held and fetched when it ends, so a table
// that asks again at every paint does not hammer a locked library.
//
// Threads: every public function and every callback runs on the message
// thread. Jobs share only atomics with the engine (held by shared pointers,
// so a job keeps its own flag after the engine replaced it) and reach the
// engine only through closures posted to the message thread that test the tab
// closed flag first; the engine may go before its jobs end. Its own waits
// (the slow-pass notice, the pause before a busy pass tries again, the page
// pause) are delayed calls it owns, dropped when it goes.
//
//     FileListQueryEngine engine (pools, host, tab.closed, quiescedFlag);
//     engine.onPassDone = ...;            // then the other callbacks
//     engine.setQuery (query, filters, hasFilters);
//     engine.cancel();
//     engine.requestRefresh();

#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/BrowseColumnFilters.h"
#include "library/database/rules/BrowseQuery.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/filelist/FileListQueryPools.h"
#include "ui/widgets/helpers/DelayedCalls.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

/** What the engine needs of the processor; the window adapts
    CorvaneMasterProcessor to it, tests use a fake. Message thread. */
class FileListQueryHost
{
public:
    virtual ~FileListQueryHost() = default;

    /** The library file the passes and pages open. */
    virtual juce::File getLibraryDatabaseFile() const = 0;
    virtual bool isLibraryScanning() const = 0;
    /** The processor's copy of the library content sequence. */
    virtual juce::int64 getLastLibraryContentSeq() const = 0;
    /** The session registry's library change counter; 0 when not mapped. */
    virtual juce::uint32 getRegistryLibraryChangeCounter() const = 0;
    /** A page was asked for: the user is looking at the library now. */
    virtual void noteForegroundActivity() = 0;
};

class FileListQueryEngine
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;
    using Generation = std::shared_ptr<std::atomic<int>>;
    using Rows = std::vector<CorvaneDatabase::BrowseRow>;
    using IdList = FileListQueryPools::IdList;

    static constexpr int pageSize = 500;
    static constexpr int firstFetchLimit = pageSize + 1;
    static constexpr juce::int64 provisionalLowerBound = pageSize + 1;
    static constexpr int densityThreshold = 20000;
    static constexpr int slowPassDelayMs = 120;
    /** The pause after the first busy attempt of a pass, or the first page
        that could not reach the library; each further one doubles it, up to
        the longest. */
    static constexpr int busyFirstPauseMs = 100;
    static constexpr int busyLongestPauseMs = 2000;

    FileListQueryEngine (FileListQueryPools& pools, FileListQueryHost& host, Flag tabClosed, Flag quiesced);
    ~FileListQueryEngine();

    FileListQueryEngine (const FileListQueryEngine&) = delete;
    FileListQueryEngine& operator= (const FileListQueryEngine&) = delete;

    //==============================================================================
    // Callbacks, set once by the owner after construction; each may be empty.

    std::function<void (int generation, juce::int64 total, juce::int64 revealId, juce::int64 revealRank,
                        juce::int64 selectedId, juce::int64 selectedRank, double passStartMs, Rows rows)> onPassDone;
    std::function<void (int generation, juce::int64 lowerBound, Rows rows)> onProvisionalPage;
    std::function<void (int page, Rows rows)> onPageLoaded;
    std::function<void (int page)> onPageFailed;
    std::function<void (bool slowLoadExpected)> onPassStarting;
    std::function<void()> onPassSlow;
    std::function<void()> onPassIdle;
    /** (revealId, selectedId), 0 = none; read once per pass by start. */
    std::function<std::pair<juce::int64, juce::int64>()> getSelectionAnchors;
    std::function<void (juce::int64 collectionRef, FlexibleCollection collection, juce::String signature)> onMembershipMissing;
    /** The running pass found the library busy or locked and tries again
        after a pause (keep the old rows, say "Library busy, retrying"). A
        pass no longer gives up on a lock, so willRetry is always true; it
        ends with onPassIdle alone when stopped while waiting. */
    std::function<void (bool willRetry)> onPassBusy;

    //==============================================================================
    // Operations (message thread)

    /** Takes the query, copies the filters and aims the query's columnFilters
        at the copy (null without filters). Starts nothing. */
    void setQuery (BrowseQuery query, const BrowseColumnFilters& filters, bool hasFilters);
    /** New generation: raises the pass and page cancel flags and installs a
        fresh page cancel flag; everything of the older generation is dropped. */
    void cancel();
    /** start, or a rerun once the running pass has ended. */
    void requestRefresh();
    /** Starts one pass; does not cancel a running one. Nothing while quiesced. */
    void start();
    bool takeRerunPending();
    void clearIdList();
    /** Stops the running pass and page jobs without a new generation. */
    void interruptRunning();
    /** Queues the fetch of rows page * 500 .. page * 500 + 499. Nothing while
        quiesced. */
    void requestPage (int page);

    /** After an interrupt (tab switch, database resume): installs a fresh page
        cancel flag when the current one is raised, so the pages of the
        current generation load again. Returns whether the last pass ended
        without delivering its result (interrupted, the library stayed busy,
        or it was asked for while quiesced); the owner then refreshes the
        tab. Otherwise the pages the table asked for while quiesced are
        fetched now: the table still counts them as requested. */
    bool resumeAfterInterrupt();
    /** Whether the last pass ended without its result; cleared by start,
        cancel and a delivered result, set by a start while quiesced. */
    bool isLastPassUnfinished() const noexcept { return lastPassUnfinished; }

    //==============================================================================
    // State, for the owner and tests

    bool isRunning() const noexcept { return running.load(); }
    int getGeneration() const noexcept { return generation->load(); }
    const BrowseQuery& getQuery() const noexcept { return query; }
    IdList getIdList() const noexcept { return idList; }
    int getIdListGeneration() const noexcept { return idListGeneration; }

private:
    struct JobBase;
    struct PassJob;
    struct PageJob;

    /** Fills what every job copies from the engine. */
    void fillJob (JobBase& job);
    struct PassOutcome;

    static void runPass (const std::shared_ptr<PassJob>& job);
    /** Message thread: tells the owner, then queues the next attempt once the
        pause is over, unless the pass is no longer wanted by then. */
    static void retryBusyPass (const std::shared_ptr<PassJob>& job, int pauseMs);
    static void runPage (const PageJob& job);
    static PassOutcome runPassAttempt (const PassJob& job);
    static void runDensityProbe (CorvaneDatabase& db, BrowseQuery& q, const PassJob& job);

    void deliverResult (int generationValue, IdList ids, bool fromCache, const juce::String& cacheKey);
    void deliverPassEnded (bool finished, bool generationCurrent);
    void deliverPageFailed (int page, bool libraryUnreachable);
    /** Holds the pages asked for during the next pagePauseMs, then asks for
        them. */
    void pausePages();

    FileListQueryPools& pools;
    FileListQueryHost& host;
    Flag tabClosed;
    Flag quiesced;
    Generation generation;
    Flag passCancel;
    Flag pageCancel;
    IdList idList;
    int idListGeneration = -1;
    std::atomic<bool> running { false };
    std::atomic<bool> rerunPending { false };
    bool passResultDelivered = false;
    bool lastPassUnfinished = false;
    std::set<int> pagesAskedWhileQuiesced;
    int pagePauseMs = 0;                 // 0 while pages reach the library
    bool pagesPaused = false;
    std::set<int> pagesHeldForPause;
    BrowseQuery query;
    BrowseColumnFilters columnFilters;
    bool hasColumnFilters = false;
    DelayedCalls delayedCalls;   // last, so its calls go before what they touch
};
