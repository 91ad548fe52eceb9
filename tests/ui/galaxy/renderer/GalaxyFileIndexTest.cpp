/*
 * Checks an index that maps a file id to the position of its point, with the last position winning
 * when an id occurs more than once and -1 for an id it doesn't hold. Hand-picked ids cover the
 * rules and the ends of the 64-bit range, and a large shuffled list is compared with a std::map
 * built from the same ids.
 */
#include "ui/galaxy/renderer/GalaxyFileIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <random>

namespace
{
// Point i carries ids[i], so a position in the id list is also the answer find() owes for that id.
std::vector<GalaxyPointData> pointsWithIds (const std::vector<std::int64_t>& ids)
{
    std::vector<GalaxyPointData> points (ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        points[i].fileId = ids[i];
    return points;
}
} // namespace

TEST (GalaxyFileIndex, FindsEachFileAtItsLastPointAndNothingElse)
{
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    const std::vector<std::int64_t> ids { 7, 0, -3, lowest, highest, 7, 42, 0 };

    GalaxyFileIndex index;
    index.assign (pointsWithIds (ids));
    EXPECT_EQ (index.size(), 6u);

    struct Case { std::int64_t fileId; std::int32_t point; };
    // 7 stands at positions 0 and 5, so 5 is due; 0 stands at 1 and 7, so 7. The absent ids lie
    // right beside stored ones, as 43 does beside 42, to catch a near miss.
    const Case cases[] = {
        { 7, 5 }, { 0, 7 }, { -3, 2 }, { lowest, 3 }, { highest, 4 }, { 42, 6 },
        { 1, -1 }, { -1, -1 }, { 43, -1 }, { lowest + 1, -1 }, { highest - 1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (index.find (c.fileId), c.point) << c.fileId;
}

TEST (GalaxyFileIndex, AnEmptyOrClearedIndexFindsNothing)
{
    GalaxyFileIndex index;
    EXPECT_EQ (index.find (0), -1);
    index.assign ({});
    EXPECT_TRUE (index.empty());
    EXPECT_EQ (index.find (0), -1);

    index.assign (pointsWithIds ({ 1, 2, 3 }));
    index.clear();
    EXPECT_TRUE (index.empty());
    EXPECT_EQ (index.find (2), -1);

    // A second assign replaces the first whole.
    index.assign (pointsWithIds ({ 1, 2, 3 }));
    index.assign (pointsWithIds ({ 3 }));
    EXPECT_EQ (index.find (3), 0);
    EXPECT_EQ (index.find (1), -1);
}

TEST (GalaxyFileIndex, AgreesWithAMapOnALibraryOfRunsAndScatteredIds)
{
    // Runs of consecutive ids (what a library assigns), ids far apart, and
    // copies of earlier ids, in shuffled order.
    std::mt19937_64 random (20261228);
    std::vector<std::int64_t> ids;
    for (std::int64_t id = 1; id <= 150'000; ++id)
        ids.push_back (id);
    for (int i = 0; i < 50'000; ++i)
        ids.push_back ((std::int64_t) random());
    // ids grows while it is drawn from, so a copy can be copied again and one id may occur three
    // times or more.
    for (int i = 0; i < 20'000; ++i)
        ids.push_back (ids[random() % ids.size()]);
    std::shuffle (ids.begin(), ids.end(), random);

    // Assigning by key overwrites the earlier position, which gives the map the same last-one-wins
    // rule.
    std::map<std::int64_t, std::int32_t> expected;
    for (size_t i = 0; i < ids.size(); ++i)
        expected[ids[i]] = (std::int32_t) i;

    GalaxyFileIndex index;
    index.assign (pointsWithIds (ids));
    ASSERT_EQ (index.size(), expected.size());
    for (const auto& [fileId, point] : expected)
        ASSERT_EQ (index.find (fileId), point) << fileId;
    for (int i = 0; i < 10'000; ++i)
    {
        // A random draw may hit a stored id, so the map decides whether -1 is due.
        const auto absent = (std::int64_t) random();
        if (expected.count (absent) == 0)
        {
            ASSERT_EQ (index.find (absent), -1) << absent;
        }
    }
}
