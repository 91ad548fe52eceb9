/*
 * Covers the layer that sorts drum notes into roles and places them in time. A role map is built
 * from a fixed table and from detected lanes; the step grid then takes such a map and stores one
 * velocity per role on each sixteenth. The last tests pin the rounding of bars, steps and mark
 * keys and the reading of time signatures. Several values sit exactly on a border, so a change of
 * rounding or of a comparison shows at once.
 */
#include "DrumTestFiles.h"

#include "algorithms/rhythm/DrumRoles.h"

#include <gtest/gtest.h>

#include <limits>

namespace DrumRolesTest
{
using namespace corvane::test::drums;

// Only the kick lane is filled; the other lanes keep their defaults, so a note outside the fixed
// table can reach a role only through this lane.
DrumGrid lanesWithKick (std::vector<int> kick, float confidence)
{
    DrumGrid lanes;
    lanes.kickNotes = std::move (kick);
    lanes.kickConfidence = confidence;
    return lanes;
}

TEST (DrumRoles, FixedNotesWinOverLanes)
{
    const auto s = sequenceOf ({ { 36, 0 }, { 35, 480 }, { 37, 960 } });
    // The lanes call 37 a hat at confidence 0.9, yet it stays a backbeat: confidence cannot
    // override a fixed note.
    DrumGrid lanes = lanesWithKick ({ 35 }, 0.9f);
    lanes.hatNotes = { 37 };
    lanes.hatConfidence = 0.9f;

    const auto roles = buildRoleByNoteFromLanes (s, lanes);
    EXPECT_EQ (roles, (DrumRoleMap { { 35, DrumRole::kick }, { 36, DrumRole::kick }, { 37, DrumRole::backbeat } }));
}

TEST (DrumRoles, LaneConfidenceDecidesUnfixedNotes)
{
    const auto s = sequenceOf ({ { 34, 0 }, { 42, 240 } });
    struct Case { float kickConfidence; int expected; };
    // 34 has no fixed role, so the lane decides. The limit is inclusive: 0.4 still makes it a
    // kick, 0.39 does not.
    for (const auto& c : { Case { 0.5f, DrumRole::kick }, Case { 0.4f, DrumRole::kick }, Case { 0.39f, DrumRole::other } })
    {
        auto lanes = lanesWithKick ({ 34 }, c.kickConfidence);
        const auto roles = buildRoleByNoteFromLanes (s, lanes);
        EXPECT_EQ (roles.at (34), c.expected) << c.kickConfidence;
        EXPECT_EQ (roles.at (42), DrumRole::other) << "no timekeeper lane was given";
    }

    // With the lanes of the file itself the hat is a timekeeper.
    EXPECT_EQ (buildRoleByNote (s, 480).at (42), DrumRole::timekeeper);
}

TEST (DrumRoles, ALaneIsSkippedWhenItsRoleIsTaken)
{
    // 36 is kick by the fixed table, so the kick lane's 34 stays other.
    const auto s = sequenceOf ({ { 36, 0 }, { 34, 240 } });
    EXPECT_EQ (buildRoleByNoteFromLanes (s, lanesWithKick ({ 34 }, 0.9f)).at (34), DrumRole::other);
}

TEST (DrumStepGrid, KeepsTheLoudestPerRoleAndIgnoresStepsOutside)
{
    // A step is 120 ticks. Ticks 60 and 120 both land on step 1, where 110 beats 90. Tick 7680 is
    // step 64, one past the last of 4 x 16 steps, and is dropped.
    const auto s = sequenceOf ({ { 36, 60, 90 }, { 36, 120, 110 }, { 36, 7680, 100 }, { 38, 0, 0 }, { 50, 0, 40 } });
    const DrumRoleMap roles { { 36, DrumRole::kick }, { 38, DrumRole::backbeat } };
    const auto grid = buildDrumStepGrid (s, 480, 4, roles);

    ASSERT_EQ (grid.cells.size(), 64u);
    EXPECT_EQ (grid.cellAt (0, 1)->velocityOf (DrumRole::kick), 110);   // tick 60 rounds up to step 1
    EXPECT_EQ (grid.cellAt (0, 0)->velocityOf (DrumRole::backbeat), 0); // velocity 0 is no hit
    EXPECT_EQ (grid.cellAt (0, 0)->velocityOf (DrumRole::other), 40);   // unknown note counts as other
    EXPECT_TRUE (grid.cellAt (0, 0)->hasNonTimekeeperHit());
    // Bars run from 0 to 3 and steps from 0 to 15. Outside them cellAt gives null, so callers must
    // check it, while an unknown role in an existing cell simply reads as velocity 0.
    EXPECT_EQ (grid.cellAt (4, 0), nullptr);
    EXPECT_EQ (grid.cellAt (0, 16), nullptr);
    EXPECT_EQ (grid.cellAt (0, 1)->velocityOf (7), 0);
    EXPECT_EQ (buildDrumStepGrid (s, 480, -3, roles).bars, 0);
}

TEST (DrumStepCell, TimekeeperAloneIsNoOtherHit)
{
    DrumStepCell cell;
    cell.velocities[DrumRole::timekeeper] = 70;
    EXPECT_TRUE (cell.hasAnyHit());
    EXPECT_FALSE (cell.hasNonTimekeeperHit());
    EXPECT_EQ (cell.loudest(), 70);
}

TEST (DrumTime, LoopBarsStepsAndTimeKeys)
{
    struct LoopCase { double lastTick; int tpq; int bars; };
    // The last event is rounded to the nearest bar of 1920 ticks, with one bar as the minimum:
    // 3000 is 1.56 bars and gives 2, 2500 is 1.30 and gives 1. A time division of 0 also gives 1.
    for (const auto& c : { LoopCase { 1920, 480, 1 }, LoopCase { 3000, 480, 2 }, LoopCase { 2500, 480, 1 },
                           LoopCase { 7680, 480, 4 }, LoopCase { 3000, 0, 1 } })
    {
        juce::MidiMessageSequence s;
        s.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100).withTimeStamp (c.lastTick));
        EXPECT_EQ (countLoopBars (s, c.tpq), c.bars) << c.lastTick;
    }
    EXPECT_EQ (countLoopBars ({}, 480), 1);

    juce::MidiMessageSequence stray;
    stray.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100).withTimeStamp (1e12));
    // One event this far out would ask for about 520 million bars, so the count is capped.
    EXPECT_EQ (countLoopBars (stray, 480), maxLoopBars);

    EXPECT_EQ (stepIndexOfTime (60, 480), 1);
    EXPECT_EQ (stepIndexOfTime (59, 480), 0);
    EXPECT_EQ (stepIndexOfTime (60, 0), -1);
    // The result is clamped, since converting a double this large to int is undefined in C++.
    EXPECT_EQ (stepIndexOfTime (1e300, 480), std::numeric_limits<int>::max());

    // Keys count quarter ticks. Of the two halves below one goes down and one up, which neither
    // rounding halves up (41, 42) nor cutting off (40, 41) would give.
    EXPECT_EQ (markTimeKey (120), 480);
    EXPECT_EQ (markTimeKey (10.125), 40);   // 40.5 rounds to the even 40
    EXPECT_EQ (markTimeKey (10.375), 42);   // 41.5 rounds to the even 42
}

TEST (DrumTime, MetreReading)
{
    juce::MidiMessageSequence fourThenThree;
    fourThenThree.addEvent (timeSignature (4, 4));
    fourThenThree.addEvent (timeSignature (3, 4, 1920));
    EXPECT_FALSE (isUniformFourFour (fourThenThree));
    // The first signature supplies the numbers; the later, different one shows only in `mixed`.
    const auto info = readTimeSignature (fourThenThree);
    EXPECT_EQ (info.numerator, 4);
    EXPECT_EQ (info.denominator, 4);
    EXPECT_TRUE (info.mixed);

    juce::MidiMessageSequence sixEight;
    sixEight.addEvent (timeSignature (6, 8));
    EXPECT_FALSE (isUniformFourFour (sixEight));
    EXPECT_EQ (readTimeSignature (sixEight).numerator, 6);

    juce::MidiMessageSequence repeated;
    repeated.addEvent (timeSignature (4, 4));
    repeated.addEvent (timeSignature (4, 4, 1920));
    // Repeating 4/4 is no change of metre, and a sequence without a signature counts as 4/4.
    EXPECT_TRUE (isUniformFourFour (repeated));
    EXPECT_TRUE (isUniformFourFour ({}));
    EXPECT_FALSE (readTimeSignature ({}).mixed);

    EXPECT_TRUE (isHiHatNote (42) && isHiHatNote (44) && isHiHatNote (46));
    EXPECT_FALSE (isHiHatNote (43));
    EXPECT_EQ (drumRoleName (DrumRole::ornament), "ornament");
    EXPECT_EQ (drumRoleName (9), "other");
}
} // namespace DrumRolesTest
