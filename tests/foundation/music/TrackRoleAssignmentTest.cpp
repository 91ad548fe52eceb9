#include "foundation/music/TrackRoleAssignment.h"

#include <gtest/gtest.h>

TEST (TrackRoleAssignment, GivesEachRoleToThePartWithMostNotes)
{
    const auto result = assignTrackRoles ({ { 1, 10 }, { 0, 50 }, { 1, 30 }, { 2, 5 }, { 3, 0 } });
    EXPECT_EQ (result.roleOfPart, (std::vector<int> { -1, 0, 1, 2, -1 }));
    EXPECT_TRUE (result.conflict); // bass was claimed twice
}

TEST (TrackRoleAssignment, KeepsTheEarlierPartOnATie)
{
    const auto result = assignTrackRoles ({ { 1, 10 }, { 1, 10 } });
    EXPECT_EQ (result.roleOfPart, (std::vector<int> { 1, -1 }));
    EXPECT_TRUE (result.conflict);
}

TEST (TrackRoleAssignment, FlagsMoreThanFourPartsWithNotes)
{
    // Four distinct roles plus a fifth part whose role is outside 0..3.
    const auto five = assignTrackRoles ({ { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 7, 1 } });
    EXPECT_EQ (five.roleOfPart, (std::vector<int> { 0, 1, 2, 3, -1 }));
    EXPECT_TRUE (five.conflict);

    // Parts without notes are neither counted nor assigned.
    const auto four = assignTrackRoles ({ { 0, 1 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 3, 1 }, { -1, 0 } });
    EXPECT_EQ (four.roleOfPart, (std::vector<int> { 0, 1, -1, 2, 3, -1 }));
    EXPECT_FALSE (four.conflict);

    EXPECT_TRUE (assignTrackRoles ({}).roleOfPart.empty());
}
