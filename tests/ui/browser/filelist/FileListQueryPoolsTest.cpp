#include "ui/browser/filelist/FileListQueryPools.h"

#include "support/TestEnvironment.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace
{
/** A closed library file of n files, in a folder of its own. */
juce::File libraryOf (int n)
{
    static int serial = 0;
    const auto file = corvane::test::processTestHome()
                          .getChildFile ("pass-connections-" + juce::String (++serial) + "-"
                                         + juce::String (juce::Random::getSystemRandom().nextInt (1000000)))
                          .getChildFile ("Corvane_Library.db");
    CorvaneDatabase db;
    EXPECT_TRUE (db.open (file.getFullPathName()));
    db.withConnection ([&] (sqlite3* c) {
        const auto sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string (n)
                       + ") INSERT INTO midi_files (file_name, file_path, date_added) SELECT 'f' || i, '/lib/f' || i || '.mid', 0 FROM n";
        EXPECT_EQ (sqlite3_exec (c, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    });
    return file;
}

juce::int64 filesSeenBy (CorvaneDatabase& db)
{
    return db.countBrowseMidiFiles (BrowseQuery());
}

FileListQueryPools::IdList idsOfSize (size_t n)
{
    return std::make_shared<const std::vector<juce::int64>> (n, 1);
}

juce::String keyOf (int i)
{
    return "epoch=0\nkey" + juce::String (i) + "\nrecent=0\nminT=0";
}
} // namespace

TEST (FileListQueryPools, aFullCacheEvictsTheLeastRecentlyUsedList)
{
    FileListQueryPools pools;
    for (int i = 0; i < 8; ++i)
        pools.storeIdList (keyOf (i), idsOfSize (1));
    EXPECT_NE (pools.findIdList (keyOf (0)), nullptr);   // 0 is now the newest

    pools.storeIdList (keyOf (8), idsOfSize (1));
    EXPECT_EQ (pools.getNumCachedIdLists(), 8u);
    EXPECT_NE (pools.findIdList (keyOf (0)), nullptr);
    EXPECT_EQ (pools.findIdList (keyOf (1)), nullptr);

    // Storing under an existing key replaces its list and adds no entry.
    auto replacement = idsOfSize (3);
    pools.storeIdList (keyOf (2), replacement);
    EXPECT_EQ (pools.getNumCachedIdLists(), 8u);
    EXPECT_EQ (pools.findIdList (keyOf (2)), replacement);

    pools.storeIdList (keyOf (9), nullptr);
    EXPECT_EQ (pools.findIdList (keyOf (9)), nullptr);
}

TEST (FileListQueryPools, theIdBudgetEvictsOldListsButKeepsTheLastOneWhateverItsSize)
{
    FileListQueryPools pools;
    auto held = idsOfSize (3'000'000);
    pools.storeIdList (keyOf (0), held);
    pools.storeIdList (keyOf (1), idsOfSize (1'500'000));
    EXPECT_EQ (pools.getNumCachedIdLists(), 1u);
    EXPECT_EQ (pools.findIdList (keyOf (0)), nullptr);
    EXPECT_EQ (held->size(), 3'000'000u);   // an engine's list outlives eviction

    pools.storeIdList (keyOf (2), idsOfSize (5'000'000));
    EXPECT_EQ (pools.getNumCachedIdLists(), 1u);
    EXPECT_NE (pools.findIdList (keyOf (2)), nullptr);
}

TEST (FileListQueryPools, droppingRecentListsKeepsTheOthers)
{
    FileListQueryPools pools;
    pools.storeIdList ("epoch=0\nrecent=0\nminT=0", idsOfSize (1));
    pools.storeIdList ("epoch=0\nrecent=1700000000000\nminT=0", idsOfSize (1));
    pools.storeIdList ("epoch=0\nrecent=10\nminT=0", idsOfSize (1));
    pools.dropRecentIdLists();
    EXPECT_EQ (pools.getNumCachedIdLists(), 1u);
    EXPECT_NE (pools.findIdList ("epoch=0\nrecent=0\nminT=0"), nullptr);
}

TEST (FileListQueryPools, aPassConnectionHandedBackServesTheNextPassOnItsFileOnly)
{
    const auto first = libraryOf (20), second = libraryOf (30);
    const auto path = first.getFullPathName();
    PassConnections store (2);
    juce::String error;

    auto lease = store.take (path, nullptr, error);
    ASSERT_NE (lease.db, nullptr) << error;
    EXPECT_FALSE (lease.kept);
    EXPECT_EQ (filesSeenBy (*lease.db), 20);
    const auto* opened = lease.db.get();
    store.giveBack (std::move (lease));
    EXPECT_EQ (store.getNumKept(), 1u);

    lease = store.take (path, nullptr, error);
    EXPECT_TRUE (lease.kept);
    EXPECT_EQ (lease.db.get(), opened);
    store.giveBack (std::move (lease));

    // Another file: the kept connection is closed, a new one opened.
    lease = store.take (second.getFullPathName(), nullptr, error);
    ASSERT_NE (lease.db, nullptr) << error;
    EXPECT_FALSE (lease.kept);
    EXPECT_EQ (filesSeenBy (*lease.db), 30);
    store.giveBack (std::move (lease));
    EXPECT_EQ (store.getNumKept(), 1u);

    // The library replaced under the kept connection: the next pass reads
    // the file that has the name now.
    lease = store.take (path, nullptr, error);
    store.giveBack (std::move (lease));
    ASSERT_TRUE (second.moveFileTo (first));
    lease = store.take (path, nullptr, error);
    ASSERT_NE (lease.db, nullptr) << error;
    EXPECT_FALSE (lease.kept);
    EXPECT_EQ (filesSeenBy (*lease.db), 30);
    store.giveBack (std::move (lease));

    // No connection on a file that is gone.
    lease = store.take (path + "-missing", nullptr, error);
    EXPECT_EQ (lease.db, nullptr);
    EXPECT_TRUE (error.contains ("not found")) << error;
}

TEST (FileListQueryPools, passConnectionsClosedForASwapAreNotKeptAgain)
{
    const auto path = libraryOf (5).getFullPathName();
    FileListQueryPools pools;
    auto store = pools.getPassConnections();
    juce::String error;

    // As many kept as there are pass threads, however many were lent out.
    std::vector<PassConnections::Lease> leases;
    for (int i = 0; i < FileListQueryPools::passThreads + 1; ++i)
        leases.push_back (store->take (path, nullptr, error));
    for (auto& l : leases)
        store->giveBack (std::move (l));
    EXPECT_EQ (store->getNumKept(), (size_t) FileListQueryPools::passThreads);

    // The window's swap barrier closes the kept ones; a pass that still held
    // its connection closes it when it ends instead of handing it back.
    auto held = store->take (path, nullptr, error);
    ASSERT_TRUE (held.kept);
    pools.closePageConnection();
    EXPECT_EQ (store->getNumKept(), 0u);
    store->giveBack (std::move (held));
    EXPECT_EQ (store->getNumKept(), 0u);

    // Passes after the swap open afresh, and keep again.
    auto fresh = store->take (path, nullptr, error);
    EXPECT_FALSE (fresh.kept);
    store->giveBack (std::move (fresh));
    EXPECT_EQ (store->getNumKept(), 1u);
    EXPECT_TRUE (pools.drain());
    EXPECT_EQ (store->getNumKept(), 0u);
}
