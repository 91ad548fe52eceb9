#include "ui/galaxy/renderer/GalaxyPointData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
std::vector<std::int32_t> listOf (const GalaxyGroupMembers& members)
{
    return { members.begin(), members.end() };
}
} // namespace

TEST (GalaxyGroupMembers, HoldsWhatWasAddedInOrderWhetherOneOrMany)
{
    for (const bool reserved : { false, true })
        for (std::int32_t count = 0; count <= 5; ++count)
        {
            SCOPED_TRACE (testing::Message() << count << " members, reserved " << reserved);
            GalaxyGroupMembers members;
            if (reserved)
                members.reserve ((size_t) count);
            std::vector<std::int32_t> expected;
            for (std::int32_t i = 0; i < count; ++i)
            {
                members.push_back (100 - i);
                expected.push_back (100 - i);
            }
            EXPECT_EQ (listOf (members), expected);
            EXPECT_EQ (members.size(), expected.size());
            EXPECT_EQ (members.empty(), expected.empty());
            if (count > 0)
            {
                EXPECT_EQ (members.front(), 100);
                EXPECT_EQ (members[(size_t) count - 1], 100 - (count - 1));
            }

            // A copy has its own members, also the one held in place.
            const auto copy = members;
            members = { 7 };
            EXPECT_EQ (listOf (copy), expected);
            EXPECT_EQ (copy, GalaxyGroupMembers (copy));
            EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 7 }));

            // Sorted in place through its iterators, as the groups sort by file id.
            auto sorted = copy;
            std::sort (sorted.begin(), sorted.end());
            std::sort (expected.begin(), expected.end());
            EXPECT_EQ (listOf (sorted), expected);
        }
}

TEST (GalaxyGroupMembers, AListAssignedAnewForgetsWhatItHeld)
{
    GalaxyGroupMembers members { 1, 2, 3 };
    members = {};
    EXPECT_TRUE (members.empty());
    members.push_back (9);
    EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 9 }));
    members = { 4, 5 };
    EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 4, 5 }));
    EXPECT_FALSE (members == GalaxyGroupMembers { 4 });
    EXPECT_TRUE (members == (GalaxyGroupMembers { 4, 5 }));
}
