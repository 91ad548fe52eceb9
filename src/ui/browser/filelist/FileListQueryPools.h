#pragma once

// The resources every result tab's FileListQueryEngine shares in one browser
// window: a pass pool of two threads (passes of different tabs may run side
// by side, each on its own connection), a page pool of one thread (pages load
// one after another on the single page connection), the page connection, and
// the cache of sorted id lists that id-list queries produce.
//
// Threads
// - Message thread: construction, the id-list cache (findIdList, storeIdList,
//   dropRecentIdLists, which need no lock for that reason), drain,
//   closePageConnection, interruptEngines and the engines' registration.
// - Page pool thread: getPageConnection. The connection and its path are
//   touched only there, and by drain, closePageConnection and the destructor
//   once the page pool holds no job.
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
#include <vector>

class FileListQueryEngine;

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
        a limit, then closes the page connection. */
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
        and waiting at most 2000 ms for each pool; closes the page connection
        when the page pool emptied. True when both pools emptied. */
    bool drain();

    /** Closes the page connection. Only once the page pool holds no job. */
    void closePageConnection();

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

    juce::ThreadPool passPool;
    juce::ThreadPool pagePool;
    std::unique_ptr<CorvaneDatabase> pageConnection;
    juce::String pageConnectionPath;
    std::vector<IdListEntry> idLists;    // insertion order
    juce::uint64 useCounter = 0;
    std::vector<FileListQueryEngine*> engines;
};
