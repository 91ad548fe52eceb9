#pragma once

// The resources every result tab's FileListQueryEngine shares in one browser
// window: a pass pool of two threads (passes of different tabs may run side
// by side, each on its own connection), a page pool of one thread (pages load
// one after another on the single page connection), the page connection, the
// pass connections kept between passes, and the cache of sorted id lists that
// id-list queries produce.
//
// A pass borrows a read-only connection for its run and hands it back at the
// end, so the next pass finds the library's pages already in its cache and
// its schema read. Opening afresh for every pass costs more than many a first
// page: the open and its schema check (2.5 ms), and then every page the
// statement touches comes cold (a first page of a million-file library read
// three times slower on a new connection than on one that had read it
// before). The kept connections, pages' and passes', map the whole library
// file rather than its first 256 MB, so that what one pass reads does not
// push out of the cache what the next first page needs.
//
// Threads
// - Message thread: construction, the id-list cache (findIdList, storeIdList,
//   dropRecentIdLists, which need no lock for that reason), drain,
//   closePageConnection, interruptEngines and the engines' registration.
// - Page pool thread: getPageConnection. The connection and its path are
//   touched only there, and by drain, closePageConnection and the destructor
//   once the page pool holds no job.
// - Pass pool threads: the PassConnections store, under its own lock; a pass
//   holds the shared store, so it may hand its connection back after the
//   pools are gone.
//
// Nothing of it is written to disk.
//
//     FileListQueryPools pools;
//     FileListQueryEngine engine (pools, host, closedFlag, quiescedFlag);
//     ...
//     pools.drain();        // before the library file is swapped

#include "library/database/CorvaneDatabase.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class FileListQueryEngine;

/** The read-only connections that passes hand back for the next pass: at
    most one per pass thread, each on the library file it was opened on. Any
    thread; one lock guards the store, never held while a connection opens,
    runs or closes. */
class PassConnections
{
public:
    /** One pass's connection, and the store's epoch when it was taken. */
    struct Lease
    {
        std::unique_ptr<CorvaneDatabase> db;
        juce::uint64 epoch = 0;
        /** Taken from the store, not opened for this pass. */
        bool kept = false;
    };

    explicit PassConnections (size_t most) : maxKept (most) {}

    /** A connection opened on path: a kept one when there is one and its file
        is still the one it opened (a file replaced under it, or one whose
        identity cannot be read, is closed instead), else a new read-only one
        opened with the cancel flag installed (its wait for a lock stops with
        it). Lease.db is then null when the open failed, and openError holds
        the reason (getLastError of the failed open). */
    Lease take (const juce::String& path, const std::atomic<bool>* cancelFlag, juce::String& openError);

    /** Keeps the lease's connection for the next pass, unless the store was
        closed since it was taken or already keeps as many as it may. */
    void giveBack (Lease lease);

    /** Closes every kept connection; those still lent out are closed when
        they come back. Before the library file is swapped. */
    void closeAll();

    size_t getNumKept() const;

private:
    struct Kept
    {
        std::unique_ptr<CorvaneDatabase> db;
        juce::String path;
    };

    const size_t maxKept;
    mutable std::mutex lock;
    std::vector<Kept> kept;        // the most recently handed back last
    juce::uint64 epoch = 0;
    /** The schema the last open checked: a new connection to the same file at
        the same schema need not check it again. */
    CorvaneDatabase::CheckedSchema lastChecked;
};

class FileListQueryPools
{
public:
    using IdList = std::shared_ptr<const std::vector<juce::int64>>;

    static constexpr int passThreads = 2;
    static constexpr int pageThreads = 1;
    static constexpr size_t maxIdListEntries = 8;
    static constexpr size_t maxCachedIds = 4'000'000;
    static constexpr int drainTimeoutMs = 2000;

    FileListQueryPools();
    /** Stops the pass jobs (at most 2000 ms), waits for the page jobs without
        a limit, then closes the page connection and the kept pass
        connections. */
    ~FileListQueryPools();

    FileListQueryPools (const FileListQueryPools&) = delete;
    FileListQueryPools& operator= (const FileListQueryPools&) = delete;

    juce::ThreadPool& getPassPool() noexcept { return passPool; }
    juce::ThreadPool& getPagePool() noexcept { return pagePool; }

    //==============================================================================
    // The id-list cache (message thread)

    /** The list stored under an equal key, or null. A hit makes the entry the
        most recently used one. */
    IdList findIdList (const juce::String& key);

    /** Stores or replaces the list under the key (null does nothing), then
        evicts the least recently used entries while more than 8 entries or
        more than 4,000,000 ids are held; the last entry always stays. An
        engine that holds an evicted list keeps it. */
    void storeIdList (const juce::String& key, IdList ids);

    /** Forgets the lists of queries restricted to recently played files
        (their keys hold a "recent=" line other than "recent=0"); called when
        the play history changes. */
    void dropRecentIdLists();

    size_t getNumCachedIdLists() const noexcept { return idLists.size(); }

    //==============================================================================
    // Draining (message thread)

    /** Removes the pass jobs, then the page jobs, asking running ones to stop
        and waiting at most 2000 ms for each pool; closes the kept pass
        connections, and the page connection when the page pool emptied.
        True when both pools emptied. */
    bool drain();

    /** Closes the connections kept between jobs: the page connection and the
        pass connections not lent out (a pass still running closes its own
        when it ends). Only once the page pool holds no job. The window's
        swap barrier calls it after draining the pools, before the library
        file is replaced. */
    void closePageConnection();

    /** The pass connections, shared with the passes that borrow them. */
    std::shared_ptr<PassConnections> getPassConnections() const noexcept { return passConnections; }

    //==============================================================================
    // The engines of the window (message thread). Each engine registers
    // itself for its life, so that the swap barrier can stop them all.

    void addEngine (FileListQueryEngine& engine);
    void removeEngine (FileListQueryEngine& engine);
    /** interruptRunning on every registered engine. */
    void interruptEngines();

    //==============================================================================
    // Page pool thread only

    /** The page connection, opened read-only on path when there is none or
        it was opened on another path; null when that open failed (the next
        call tries again). A new connection opens with the caller's cancel
        flag installed, so that the open's wait for a lock stops with it. */
    CorvaneDatabase* getPageConnection (const juce::String& path, const std::atomic<bool>* cancelFlag);

private:
    struct IdListEntry
    {
        juce::String key;
        IdList ids;
        juce::uint64 useStamp = 0;
    };

    void evictIdLists();

    std::shared_ptr<PassConnections> passConnections;
    juce::ThreadPool passPool;
    juce::ThreadPool pagePool;
    std::unique_ptr<CorvaneDatabase> pageConnection;
    juce::String pageConnectionPath;
    std::vector<IdListEntry> idLists;    // insertion order
    juce::uint64 useCounter = 0;
    std::vector<FileListQueryEngine*> engines;
};
