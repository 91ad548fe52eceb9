// Follow mode: steps armed shortly before their boundary, silenced rows and
// their return, discontinuities, random choices that stay fixed, and rows
// stopped by hand.

#include "FakeStackEngineHost.h"

#include <gtest/gtest.h>

namespace MidiStackEngineFollowTest
{
using namespace corvane::test::midistack;

/** Follow on, one-bar period, started by playing column 0 at once at `start`. */
struct FollowRig : StackEngineRig
{
    // Loads each {row, column} pair before playing, so column 0 is already sounding when a test
    // makes its first tick. With one-bar periods from `start`, a start at 0.0 puts the boundaries
    // at 4.0, 8.0 and so on.
    explicit FollowRig (std::initializer_list<std::pair<int, int>> cells, double start = 0.0, int mode = 0)
    {
        for (auto [row, column] : cells)
            load (row, column);
        model.setFollowEnabled (true);
        model.setFollowMode (mode);
        model.setFollowPeriodBars (1);
        // Only the opening launch is immediate; follow steps still wait for their boundary, as the
        // launch positions of 4.0 below show.
        host.dawSync = false;   // every launch at once
        host.playAt (start);
        engine->playStackColumn (0);
    }

    // Moves the host clock first, because the timer callback takes no position of its own and
    // works from what the host reports.
    void tick (double ppq)
    {
        host.playAt (ppq);
        engine->onStackFollowTimer();
    }
};

TEST (MidiStackEngineFollow, AStepIsArmedOneBeatBeforeItsBoundary)
{
    FollowRig rig ({ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } });
    // The boundary is 4.0 and the window opens one beat earlier, at 3.0, so 2.99 is the tightest
    // position that must not arm.
    for (double ppq : { 0.5, 2.0, 2.99 })
        rig.tick (ppq);
    EXPECT_FALSE (rig.engine->hasPendingStackLaunch()) << "outside the arming window";

    const size_t mark = rig.host.slotWrites.size();
    rig.tick (3.0);
    // `targets` has one entry per row: the column to launch, `s` for a row to silence, or -1 for a
    // row the step leaves alone.
    EXPECT_EQ (rig.host.countLog ("[StackFollow] step boundary=4.000 now=3.000 targets=1,1,-1,-1 internal=0"), 1);
    const auto writes = rig.host.writesSince (mark);
    ASSERT_EQ (writes.size(), 2u);
    for (const auto& w : writes)
    {
        EXPECT_DOUBLE_EQ (w.launchPosition, 4.0);
        // Keys count cells row by row from 1, as slot * 4 + column + 1. Column 1 therefore gives 2
        // for row 0 and 6 for row 1.
        EXPECT_EQ (w.sourceKey, (std::uint64_t) w.slot * 4 + 2);
    }
    EXPECT_EQ (rig.engine->getPendingLaunch (0).kind, StackLaunchKind::follow);

    rig.tick (3.5);
    EXPECT_EQ (rig.host.countLog ("step boundary"), 1) << "armed once";

    // Past the boundary the launches expire and the next step goes back to 0.
    rig.tick (4.1);
    // One beat before the next boundary, 8.0. Only columns 0 and 1 are filled, so the step after
    // column 1 wraps to 0.
    rig.tick (7.0);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] step boundary=8.000 now=7.000 targets=0,0,-1,-1"), 1);
}

TEST (MidiStackEngineFollow, ARowWithoutAClipInTheNextColumnIsSilencedAndComesBackInPhase)
{
    FollowRig rig ({ { 0, 0 }, { 0, 1 }, { 1, 0 } });
    // Taken before the step is armed, to compare with the state after the silence has been
    // withdrawn.
    const auto before = rig.engine->getStackPlaybackStatus()[1];
    rig.tick (3.0);
    EXPECT_EQ (rig.host.countLog ("targets=1,s,-1,-1"), 1);
    EXPECT_DOUBLE_EQ (rig.published (1)->launchPosition, 4.0);
    EXPECT_FALSE (rig.published (1)->playable) << "an empty clip silences the row at the boundary";

    // Follow goes off at 3.0, after arming but before the boundary, so both rows are still
    // sounding column 0 and must keep doing so.
    rig.engine->setStackFollowEnabled (false);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] restored silenced rows 1 "), 1);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] dropped follow arms (keepRow=-1)"), 1);
    const auto row1 = rig.published (1);
    EXPECT_EQ (row1->cellId, 5u);
    EXPECT_EQ (row1->launchPosition, -1.0) << "keeps what plays, drops the queued silence";
    const auto after = rig.engine->getStackPlaybackStatus()[1];
    // An unchanged anchor and loop length mean the row carries on at the same point of its loop
    // instead of starting over.
    EXPECT_EQ (after.anchorPpq, before.anchorPpq);
    EXPECT_EQ (after.loopQuarters, before.loopQuarters);
    EXPECT_EQ (rig.published (0)->cellId, 1u) << "row 0's follow launch is dropped too";
    EXPECT_EQ (rig.model.getActiveVariation (0), 0);
    EXPECT_FALSE (rig.engine->hasPendingStackLaunch());
}

TEST (MidiStackEngineFollow, RandomChoicesRollOncePerBoundary)
{
    FollowRig rig ({ { 0, 0 }, { 0, 1 }, { 0, 2 } }, 0.0, 1);
    int rolls = 0;
    // Replaces chance with a fixed answer, the last index offered, and counts how often the engine
    // asks.
    rig.engine->setFollowChooser ([&rolls] (int count) { ++rolls; return std::optional<int> (count - 1); });
    // Four ticks in one period, all before the window opens at 3.0. A choice made per tick would
    // count four rolls here.
    for (double ppq : { 0.5, 1.0, 2.0, 2.5 })
        rig.tick (ppq);
    EXPECT_EQ (rolls, 1);
    rig.tick (3.2);
    EXPECT_EQ (rolls, 1) << "the step uses the kept choice";
    EXPECT_EQ (rig.host.countLog ("targets=2,-1,-1,-1"), 1);
    // 4.2 lies past the boundary at 4.0 but far from the next window at 7.0, so the new roll
    // happens well before it is needed for arming.
    rig.tick (4.2);
    EXPECT_EQ (rolls, 2) << "a new period, a new choice";
}

TEST (MidiStackEngineFollow, ABackwardJumpOrAClockSwitchIsOneDiscontinuity)
{
    // Starting at 8.0 puts the first boundary at 12.0, so 11.0 is just inside the window and arms
    // a step for the jump to drop.
    FollowRig rig ({ { 0, 0 }, { 0, 1 } }, 8.0);
    rig.tick (11.0);
    ASSERT_TRUE (rig.engine->hasPendingStackLaunch());

    rig.tick (2.5);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] discontinuity now=2.500 last=11.000 domainSwitch=0"), 1);
    EXPECT_FALSE (rig.engine->hasPendingStackLaunch()) << "the armed step is dropped";
    EXPECT_EQ (rig.published (0)->cellId, 1u);
    // A small move forward from 2.5 must not report the same jump again.
    rig.tick (2.6);
    EXPECT_EQ (rig.host.countLog ("discontinuity"), 1);
    rig.tick (3.0);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] step boundary=4.000"), 1) << "re-anchored on the bar of the new position";

    // From 3.0 this skips the boundary at 4.0 entirely, yet the discontinuity count stays at one.
    rig.tick (9.0);
    EXPECT_EQ (rig.host.countLog ("discontinuity"), 1) << "a jump forward moves only the boundary";

    // The position only creeps from 9.0 to 9.1, so the clock switch alone must trigger the second
    // discontinuity.
    rig.host.internalClock = true;
    rig.tick (9.1);
    EXPECT_EQ (rig.host.countLog ("domainSwitch=1"), 1);
}

TEST (MidiStackEngineFollow, AMissedWindowWaitsForTheNextPeriod)
{
    FollowRig rig ({ { 0, 0 }, { 0, 1 } });
    rig.tick (2.0);
    // The ticks fall on either side of the window from 3.0 to 4.0. The missed step is not armed
    // late; the next chance opens at 7.0 for boundary 8.0.
    rig.tick (4.5);
    EXPECT_EQ (rig.host.countLog ("step boundary"), 0);
    rig.tick (6.5);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] step boundary=8.000"), 0) << "6.5 is outside the window";
    rig.tick (7.0);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] step boundary=8.000"), 1);
}

TEST (MidiStackEngineFollow, SettingsStatusAndStoppedRows)
{
    FollowRig rig ({ { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } });
    // The rig sets its period on the model and leaves no log line, so a count of 0 shows that 3
    // bars was not taken up.
    rig.engine->setStackFollowPeriodBars (3);
    EXPECT_EQ (rig.host.countLog ("periodBars"), 0);
    rig.engine->setStackFollowPeriodBars (8);
    EXPECT_EQ (rig.host.countLog ("[StackFollow] periodBars=8"), 1);
    rig.engine->setStackFollowPeriodBars (1);

    // Row 1 has a clip in column 1 and would otherwise be a target. Stopping it by hand yields -1,
    // not the silence entry `s`.
    rig.engine->stopStackRow (1);
    rig.tick (2.5);
    auto status = rig.engine->getStackFollowState();
    EXPECT_TRUE (status.active);
    EXPECT_EQ (status.nextTargets, (std::array<int, 4> { 1, -1, -1, -1 })) << "a stopped row is left alone";
    EXPECT_EQ (status.nextColumn, 1);
    EXPECT_TRUE (status.progress.valid);

    rig.engine->stopStack();
    status = rig.engine->getStackFollowState();
    EXPECT_FALSE (status.active);
    EXPECT_EQ (status.nextTargets, (std::array<int, 4> { -1, -1, -1, -1 }));
}

TEST (MidiStackEngineFollow, ANonFiniteClockIsNotPlaying)
{
    FollowRig rig ({ { 0, 0 }, { 0, 1 } });
    rig.tick (3.0);
    ASSERT_TRUE (rig.engine->hasPendingStackLaunch());
    rig.host.launchClock.ppqPosition = std::numeric_limits<double>::quiet_NaN();
    // Calls the timer directly, since `tick` would set a valid position over the NaN.
    rig.engine->onStackFollowTimer();
    EXPECT_EQ (rig.host.countLog ("discontinuity"), 0);
    EXPECT_FALSE (rig.engine->getStackFollowState().progress.valid);
}
} // namespace MidiStackEngineFollowTest
