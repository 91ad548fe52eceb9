/*
 * Exercises the list type that holds a group's member numbers, in the cases where its storage
 * could matter: empty, one member, several, with and without a reserve. Each result is read back
 * through the iterators into a plain vector and compared with what was pushed. Copying, moving,
 * assigning and sorting are all followed by such a check, so order and independence of the lists
 * are covered together.
 */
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
    // The counts 0 to 5 cross the step from no member to one and from one to many; reserve (0) is
    // among the cases.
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
                // Values run down from 100, so a member can't be mistaken for its own index: with
                // count 3 the list is 100, 99, 98.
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
            // Overwriting and then growing the source must leave the copy as it was, which would
            // fail if the two shared storage.
            members = { 7 };
            EXPECT_EQ (listOf (copy), expected);
            EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 7 }));
            members.push_back (8);
            EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 7, 8 }));

            // A moved-from list is empty and takes new members afresh.
            auto moved = copy;
            auto movedTo = std::move (moved);
            EXPECT_EQ (listOf (movedTo), expected);
            EXPECT_TRUE (moved.empty());
            moved.push_back (9);
            EXPECT_EQ (listOf (moved), (std::vector<std::int32_t> { 9 }));
            // The target still holds the earlier members here, so this move must replace them and
            // not append: only 9 may remain.
            movedTo = std::move (moved);
            EXPECT_EQ (listOf (movedTo), (std::vector<std::int32_t> { 9 }));
            EXPECT_TRUE (moved.empty());
        }
}

TEST (GalaxyGroupMembers, GrowsPastWhatWasReservedAndSortsStablyThroughItsIterators)
{
    GalaxyGroupMembers members;
    // The third push_back goes past the reserved room, and the members already stored must survive
    // the growth.
    members.reserve (2);
    for (std::int32_t i = 0; i < 6; ++i)
        members.push_back (i);
    EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 0, 1, 2, 3, 4, 5 }));

    // As a group's members sort by file id: equal ids keep their order.
    const std::int64_t fileIdOf[] = { 30, 10, 30, 10, 20, 10 };
    // Members 1, 3 and 5 share id 10, member 4 has 20, and 0 and 2 share 30, which gives 1, 3, 5,
    // 4, 0, 2. The values sorted are indices into fileIdOf, not ids.
    std::stable_sort (members.begin(), members.end(),
                      [&] (std::int32_t a, std::int32_t b) { return fileIdOf[a] < fileIdOf[b]; });
    EXPECT_EQ (listOf (members), (std::vector<std::int32_t> { 1, 3, 5, 4, 0, 2 }));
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
    // Equality depends on length and on order: { 4 } and { 5, 4 } both differ from { 4, 5 }.
    EXPECT_NE (members, GalaxyGroupMembers { 4 });
    EXPECT_EQ (members, (GalaxyGroupMembers { 4, 5 }));
    EXPECT_NE (members, (GalaxyGroupMembers { 5, 4 }));
}
