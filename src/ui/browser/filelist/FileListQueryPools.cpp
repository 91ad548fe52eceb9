#include "ui/browser/filelist/FileListQueryPools.h"

#include "ui/browser/filelist/FileListQueryEngine.h"

#include <juce_events/juce_events.h>

#include <sqlite3.h>

#include <algorithm>

namespace
{
/** Maps as much of the library file as SQLite allows (2 GB) into the
    connection's address space, where a read-only connection maps its first
    256 MB. Beyond the map, pages are copied into the connection's cache, and
    a file list's pass fills that cache with the pages of its whole list: the
    next first page of a library past 256 MB (about half a million files)
    then read its rows cold, at twice the time. Mapped pages come straight
    from the system's file cache, whatever the pass before them read. */
void mapWholeLibrary (CorvaneDatabase& db)
{
    db.withConnection ([] (sqlite3* c) { sqlite3_exec (c, "PRAGMA mmap_size=2147418112", nullptr, nullptr, nullptr); });
}
} // namespace

//==============================================================================
PassConnections::Lease PassConnections::take (const juce::String& path, const std::atomic<bool>* cancelFlag,
                                              juce::String& openError)
{
    openError.clear();
    Lease lease;
    std::vector<Kept> closing;
    CorvaneDatabase::CheckedSchema checked;
    {
        const std::lock_guard<std::mutex> held (lock);
        lease.epoch = epoch;
        checked = lastChecked;
        // The most recently used one first: its cache is the warmest.
        while (! kept.empty() && lease.db == nullptr)
        {
            auto last = std::move (kept.back());
            kept.pop_back();
            if (last.path == path)
                lease.db = std::move (last.db);
            else
                closing.push_back (std::move (last));
        }
    }
    closing.clear();

    if (lease.db != nullptr)
    {
        lease.db->setQueryCancelFlag (cancelFlag);
        if (lease.db->isOpen() && lease.db->checkFileIdentity() == 0)
        {
            lease.kept = true;
            return lease;
        }
        lease.db.reset();
    }

    auto db = std::make_unique<CorvaneDatabase>();
    db->setQueryCancelFlag (cancelFlag);
    if (! db->openReadOnly (path, checked))
    {
        openError = db->getLastError();
        return lease;
    }
    {
        const std::lock_guard<std::mutex> held (lock);
        lastChecked = db->getCheckedSchema();
    }
    mapWholeLibrary (*db);
    lease.db = std::move (db);
    return lease;
}

void PassConnections::giveBack (Lease lease)
{
    if (lease.db == nullptr)
        return;
    lease.db->setQueryCancelFlag (nullptr);
    {
        const std::lock_guard<std::mutex> held (lock);
        if (lease.epoch == epoch && lease.db->isOpen() && kept.size() < maxKept)
        {
            const auto path = lease.db->getPath();
            kept.push_back ({ std::move (lease.db), path });
            return;
        }
    }
    // Closed outside the lock: a close may take a while.
    lease.db.reset();
}

void PassConnections::closeAll()
{
    std::vector<Kept> closing;
    {
        const std::lock_guard<std::mutex> held (lock);
        ++epoch;
        closing.swap (kept);
        lastChecked = {};
    }
}

size_t PassConnections::getNumKept() const
{
    const std::lock_guard<std::mutex> held (lock);
    return kept.size();
}

//==============================================================================
FileListQueryPools::FileListQueryPools()
    : passConnections (std::make_shared<PassConnections> ((size_t) passThreads)), passPool (passThreads), pagePool (pageThreads)
{
}

FileListQueryPools::~FileListQueryPools()
{
    passPool.removeAllJobs (true, drainTimeoutMs);
    // A page job may be using the connection: it must end before it goes.
    pagePool.removeAllJobs (true, -1);
    closePageConnection();
}

//==============================================================================
FileListQueryPools::IdList FileListQueryPools::findIdList (const juce::String& key)
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto& entry : idLists)
    {
        if (entry.key == key)
        {
            entry.useStamp = ++useCounter;
            return entry.ids;
        }
    }
    return nullptr;
}

void FileListQueryPools::storeIdList (const juce::String& key, IdList ids)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ids == nullptr)
        return;

    auto existing = std::find_if (idLists.begin(), idLists.end(), [&] (const IdListEntry& e) { return e.key == key; });
    if (existing != idLists.end())
    {
        existing->ids = std::move (ids);
        existing->useStamp = ++useCounter;
    }
    else
    {
        idLists.push_back ({ key, std::move (ids), ++useCounter });
    }
    evictIdLists();
}

void FileListQueryPools::evictIdLists()
{
    auto totalIds = [this] {
        size_t total = 0;
        for (const auto& entry : idLists)
            total += entry.ids->size();
        return total;
    };

    while (idLists.size() >= 2 && (idLists.size() > maxIdListEntries || totalIds() > maxCachedIds))
    {
        // min_element keeps the earlier entry on equal stamps.
        auto oldest = std::min_element (idLists.begin(), idLists.end(),
                                        [] (const IdListEntry& a, const IdListEntry& b) { return a.useStamp < b.useStamp; });
        idLists.erase (oldest);
    }
}

void FileListQueryPools::dropRecentIdLists()
{
    JUCE_ASSERT_MESSAGE_THREAD
    idLists.erase (std::remove_if (idLists.begin(), idLists.end(),
                                   [] (const IdListEntry& e) {
                                       return e.key.contains ("\nrecent=") && ! e.key.contains ("\nrecent=0\n");
                                   }),
                   idLists.end());
}

//==============================================================================
bool FileListQueryPools::drain()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const bool passDrained = passPool.removeAllJobs (true, drainTimeoutMs);
    const bool pageDrained = pagePool.removeAllJobs (true, drainTimeoutMs);
    // A page job that did not stop may still be using the connection.
    if (pageDrained)
        closePageConnection();
    else
        passConnections->closeAll();
    return passDrained && pageDrained;
}

void FileListQueryPools::closePageConnection()
{
    pageConnection.reset();
    pageConnectionPath.clear();
    passConnections->closeAll();
}

//==============================================================================
void FileListQueryPools::addEngine (FileListQueryEngine& engine)
{
    JUCE_ASSERT_MESSAGE_THREAD
    engines.push_back (&engine);
}

void FileListQueryPools::removeEngine (FileListQueryEngine& engine)
{
    JUCE_ASSERT_MESSAGE_THREAD
    engines.erase (std::remove (engines.begin(), engines.end(), &engine), engines.end());
}

void FileListQueryPools::interruptEngines()
{
    JUCE_ASSERT_MESSAGE_THREAD
    for (auto* engine : engines)
        engine->interruptRunning();
}

//==============================================================================
CorvaneDatabase* FileListQueryPools::getPageConnection (const juce::String& path, const std::atomic<bool>* cancelFlag)
{
    if (pageConnection != nullptr && pageConnection->isOpen() && pageConnectionPath == path)
        return pageConnection.get();

    closePageConnection();
    auto connection = std::make_unique<CorvaneDatabase>();
    connection->setQueryCancelFlag (cancelFlag);
    // Read-only: a read-write open would migrate and checkpoint, and its
    // close would optimise, none of which a page read needs.
    if (! connection->openReadOnly (path))
        return nullptr;
    mapWholeLibrary (*connection);
    pageConnection = std::move (connection);
    pageConnectionPath = path;
    return pageConnection.get();
}
