#include "ui/browser/filelist/FileListQueryPools.h"

#include <gtest/gtest.h>

namespace
{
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
