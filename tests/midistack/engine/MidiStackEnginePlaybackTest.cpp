// Stack playback through the engine: launch positions, pending launches with
// their baselines, cancellation, reverts, scope and the stop command.

#include "FakeStackEngineHost.h"

#include <gtest/gtest.h>

namespace MidiStackEnginePlaybackTest
{
using namespace corvane::test::midistack;
using Host = FakeStackEngineHost;

/** Row r's clip of the writes, -1 when the writes hold none. */
const Host::SlotWrite* lastWriteTo (const std::vector<Host::SlotWrite>& writes, int slot)
{
    // Searches from the back, so the newest write wins when a slot was written more than once. The
    // result points into `writes` and is valid only while that vector lives unchanged.
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
        if (it->slot == slot)
            return &*it;
    // A slot without a write gives a null pointer, so callers must know the slot was written
    // before they dereference it.
    return nullptr;
}

/** Rows 0 and 1 play column 0 (started while the clock did not run). */
void startTwoRows (StackEngineRig& rig)
{
    // Column 1 of row 1 is loaded but does not play; tests use it as the cell to launch next. With
    // no clock running the launch is immediate, so no launch is pending when a test begins.
    rig.load (0, 0);
    rig.load (1, 0);
    rig.load (1, 1);
    rig.engine->playStackAll();
    // A fatal assertion in a helper returns from the helper only; the calling test still runs on.
    ASSERT_EQ (rig.engine->getScope(), StackScope::all);
    ASSERT_TRUE (rig.engine->isStackLive());
}

TEST (MidiStackEnginePlayback, LaunchPositionFollowsQuantisationAndClock)
{
    StackEngineRig rig;
    EXPECT_EQ (rig.engine->nextLaunchPpq(), 0.0) << "before the first block everything is immediate";

    struct Case { int quantization; double ppq; double expected; };
    // Settings 0 and 2 both wait for the next bar, four quarters long, while 1 already launches at
    // 2.0. A position exactly on a bar line counts as passed: 4.0 leads to 8.0.
    for (auto c : { Case { 0, 1.5, 4.0 }, Case { 2, 1.5, 4.0 }, Case { 1, 1.5, 2.0 }, Case { 0, 4.0, 8.0 } })
    {
        rig.host.quantization = c.quantization;
        rig.host.playAt (c.ppq);
        EXPECT_DOUBLE_EQ (rig.engine->nextLaunchPpq(), c.expected) << c.quantization << " at " << c.ppq;
    }

    rig.host.launchClock.ppqPosition = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (rig.engine->nextLaunchPpq(), 0.0) << "a host that sends NaN cannot hold launches forever";
}

TEST (MidiStackEnginePlayback, ImmediateLaunchesPlayAtOnceAndRecordTheScene)
{
    StackEngineRig rig;
    // The third argument is the length in bars and the fourth the file id that `tracked` reports.
    // Row 2's two bars set the scene length: 2 * 4 quarters * 480 ticks = 3840.
    rig.load (0, 0, 1, 11);
    rig.load (2, 0, 2, 12);
    rig.model.setRowMuted (2, true);
    rig.host.playAt (1.0);
    rig.host.dawSync = false;   // a plug-in without DAW sync launches now

    rig.engine->playStackAll();

    const auto writes = rig.host.slotWrites;
    ASSERT_EQ (writes.size(), 4u);
    for (const auto& w : writes)
        EXPECT_EQ (w.launchPosition, 0.0);
    EXPECT_TRUE (writes[0].playable);
    EXPECT_TRUE (writes[2].playable) << "a muted row keeps its notes and is marked silenced";
    EXPECT_TRUE (writes[2].silenced);
    // Row 1 has no cell but still gets a write, so whatever its slot held before cannot go on
    // sounding.
    EXPECT_FALSE (writes[1].playable);
    EXPECT_EQ (writes[0].sourceKey, 1u);
    EXPECT_EQ (writes[2].sourceKey, 9u);
    EXPECT_EQ (rig.host.syncAnchors[0], writes[0].id) << "a clip that starts now on a running host aligns to it";
    // An anchor of 0 means no clip to align, here because row 1 is empty.
    EXPECT_EQ (rig.host.syncAnchors[1], 0u);
    ASSERT_EQ (rig.host.tracked.size(), 1u);
    EXPECT_EQ (rig.host.tracked[0], std::vector<juce::int64> { 11 }) << "the silenced row's file is not reported";
    // The muted row counts as participating: `participating` is 2 although only one file id is
    // tracked.
    EXPECT_EQ (rig.host.countLog ("playStackAll participating=2 sceneTicks=3840 hostPpq=1.0 launchPpq=0.0 -> immediate(scope=All)"), 1);
    EXPECT_EQ (rig.host.countEvents ("midistack.all.play"), 1);
    EXPECT_EQ (rig.engine->getScope(), StackScope::all);

    const auto status = rig.engine->getStackPlaybackStatus();
    EXPECT_TRUE (status[0].audible);
    EXPECT_FALSE (status[2].audible);
    EXPECT_DOUBLE_EQ (status[0].loopQuarters, 4.0);
    EXPECT_DOUBLE_EQ (status[0].lengthQuarters, 8.0) << "the scene loops at its longest clip";
    // The launch was immediate, so the anchor is the host position at the moment of the call, 1.0.
    EXPECT_DOUBLE_EQ (status[0].anchorPpq, 1.0);
}

TEST (MidiStackEnginePlayback, SecondPressBeforeTheLaunchPointCancelsAndRestoresBaselines)
{
    StackEngineRig rig;
    startTwoRows (rig);
    // Remembers the sounding clip. It must become the pending launch's baseline, the clip a
    // cancelled launch returns to.
    const auto playingRow1 = rig.published (1)->serial;

    // The next bar is 4.0, which leaves room for a second press before the launch happens.
    rig.host.playAt (1.5);
    const size_t first = rig.host.slotWrites.size();
    rig.engine->playStackCell (1, 1);
    {
        const auto writes = rig.host.writesSince (first);
        ASSERT_EQ (writes.size(), 1u) << "a cell joining a live stack only renders its own row";
        EXPECT_DOUBLE_EQ (writes[0].launchPosition, 4.0);
        EXPECT_EQ (rig.engine->getScope(), StackScope::all) << "an additive launch keeps the running scene's scope";
        const auto launch = rig.engine->getPendingLaunch (1);
        ASSERT_TRUE (launch.pending);
        EXPECT_EQ (launch.baseline->serial, playingRow1);
        EXPECT_EQ (rig.engine->getLiveColumn (1), 0) << "the row sounds its first column until the launch point";
        // Row 0 gets neither a write nor a pending record, because a cell that joins a live stack
        // must not disturb the other rows.
        EXPECT_FALSE (rig.engine->getPendingLaunch (0).pending) << "the other rows keep playing";
    }

    const size_t second = rig.host.slotWrites.size();
    // The same cell pressed while its launch is still pending withdraws that launch instead of
    // queuing it again.
    rig.engine->playStackCell (1, 1);
    const auto writes = rig.host.writesSince (second);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_EQ (writes[0].slot, 1);
    // A position of -1.0 goes with a restored clip: it continues what was sounding rather than
    // launching at a point in time.
    EXPECT_EQ (writes[0].launchPosition, -1.0);
    EXPECT_EQ (writes[0].sourceKey, 5u) << "the clip that played before comes back";
    EXPECT_NE (writes[0].id, playingRow1) << "with a new id";
    EXPECT_TRUE (writes[0].playable);
    EXPECT_FALSE (rig.engine->hasPendingStackLaunch());
    EXPECT_EQ (rig.host.countLog ("cancelPendingLaunchIfSame: cancelled kind=1 row=1 col=1 (toggle-off / re-press before launch)"
                                  " -> republish pre-arm baseline"), 1);
    // Both presses are counted as events, including the one that only cancelled.
    EXPECT_EQ (rig.host.countEvents ("midistack.cell.play"), 2);
}

TEST (MidiStackEnginePlayback, AnotherCellOfTheRowKeepsTheFirstBaseline)
{
    StackEngineRig rig;
    startTwoRows (rig);
    rig.load (1, 2);
    // Read before either press, since after the first one the published clip of row 1 is the
    // queued column 1.
    const auto before = rig.published (1)->serial;
    rig.host.playAt (1.5);

    rig.engine->playStackCell (1, 1);
    // Replaces the pending launch but not its baseline. Taking the currently published clip
    // instead would make a later cancel bring back column 1, which was never heard.
    rig.engine->playStackCell (1, 2);

    const auto launch = rig.engine->getPendingLaunch (1);
    ASSERT_TRUE (launch.pending);
    EXPECT_EQ (launch.column, 2);
    EXPECT_EQ (launch.baseline->serial, before);
    EXPECT_EQ (launch.baseline->cellId, 5u);
}

TEST (MidiStackEnginePlayback, ALoneCellSilencesTheOtherRowsAtTheBar)
{
    StackEngineRig rig;
    rig.load (0, 0);
    rig.load (3, 1);
    // Nothing plays yet, so this launch defines the whole scene, unlike a cell that joins a live
    // stack. All four rows are written for the next bar, 4.0.
    rig.host.playAt (2.0);

    rig.engine->playStackCell (3, 1);

    const auto writes = rig.host.slotWrites;
    ASSERT_EQ (writes.size(), 4u);
    for (const auto& w : writes)
        EXPECT_DOUBLE_EQ (w.launchPosition, 4.0) << w.slot;
    EXPECT_TRUE (writes[3].playable);
    EXPECT_FALSE (writes[0].playable) << "the loaded but not launched row goes silent at the bar";
    EXPECT_EQ (rig.engine->getScope(), StackScope::cell);
    EXPECT_EQ (rig.engine->getScopeRow(), 3);
    // Rows 1 and 2 hold no clip and still get a silence record, so a later cancel can restore
    // every row of the launch together.
    for (int r = 0; r < 3; ++r)
    {
        const auto launch = rig.engine->getPendingLaunch (r);
        EXPECT_TRUE (launch.pending);
        EXPECT_EQ (launch.kind, StackLaunchKind::silence);
    }

    // Pressing it again brings back the silence records of the same launch too.
    const size_t mark = rig.host.slotWrites.size();
    // One press undoes the whole launch: four writes, one for the cell and three for the silenced
    // rows.
    rig.engine->playStackCell (3, 1);
    EXPECT_EQ (rig.host.writesSince (mark).size(), 4u);
    EXPECT_EQ (rig.engine->getScope(), StackScope::stopped) << "nothing played before: no row holds the scope";
}

TEST (MidiStackEnginePlayback, StandaloneStartsScenesAtOnceAndRestartsTheClock)
{
    StackEngineRig rig;
    rig.load (0, 0);
    rig.host.standalone = true;
    // Clips launched against the internal clock carry domain 1, and their positions count only on
    // that clock.
    rig.host.internalClock = true;
    rig.host.outputTarget = 0;
    rig.host.launchClock = Host::runningAt (2.5, true);
    rig.host.lastBlock = 2.5;

    // The clock already runs at 2.5, where a quantised launch would wait for 4.0. A scene in
    // standalone starts at once and asks for a clock restart instead.
    rig.engine->playStackAll();
    EXPECT_EQ (rig.host.slotWrites[0].launchPosition, 0.0);
    EXPECT_EQ (rig.host.slotWrites[0].domain, 1);
    EXPECT_EQ (rig.host.restartRequests, 1);
    EXPECT_EQ (rig.host.wakeCalls, std::vector<bool> { true });
    EXPECT_EQ (rig.host.syncAnchors[0], 0u) << "no host to align with";

    // A cell added to the playing stack waits for the internal clock's bar.
    rig.load (1, 0);
    const size_t mark = rig.host.slotWrites.size();
    // Restarting the clock now would also throw row 0 back to its start, so the added cell waits
    // for the bar and the restart count stays at 1.
    rig.engine->playStackCell (1, 0);
    const auto writes = rig.host.writesSince (mark);
    ASSERT_EQ (writes.size(), 1u);
    EXPECT_DOUBLE_EQ (writes[0].launchPosition, 4.0);
    EXPECT_EQ (rig.host.restartRequests, 1);
    EXPECT_EQ (rig.host.wakeCalls.back(), false) << "an additive launch does not resend programs";
}

TEST (MidiStackEnginePlayback, HostStopRevertsPendingLaunches)
{
    StackEngineRig rig;
    startTwoRows (rig);
    rig.host.playAt (1.5);
    // Only row 1 has a clip in column 1, hence the mask 0100 with row 0 leftmost. The other three
    // rows are queued to go silent at 4.0.
    rig.engine->playStackColumn (1);
    ASSERT_TRUE (rig.engine->hasPendingStackLaunch());
    EXPECT_EQ (rig.host.countLog ("playStackColumn col=1 sceneTicks=1920 launchPpq=4.000 out=Direct participating=0100"), 1);

    rig.host.stoppedOrJumpedBack = true;
    const size_t mark = rig.host.slotWrites.size();
    // Called for its side effect, with the result unused: asking for the next launch position is
    // where the engine notices the host's stop and reverts what is pending.
    rig.engine->nextLaunchPpq();

    const auto writes = rig.host.writesSince (mark);
    ASSERT_EQ (writes.size(), 4u) << "every row of the column launch had a pending record";
    for (const auto& w : writes)
        EXPECT_EQ (w.launchPosition, -1.0);
    // Row 0 was queued for silence and comes back audible, and row 1 returns to column 0 with key
    // 1 * 4 + 0 + 1 = 5.
    EXPECT_TRUE (lastWriteTo (writes, 0)->playable);
    EXPECT_EQ (lastWriteTo (writes, 1)->sourceKey, 5u);
    EXPECT_FALSE (rig.engine->hasPendingStackLaunch());
    EXPECT_EQ (rig.engine->getScope(), StackScope::column) << "rows still play, so the scope stays";
}

TEST (MidiStackEnginePlayback, PassedAndForeignDomainLaunchesExpire)
{
    StackEngineRig rig;
    startTwoRows (rig);
    rig.host.playAt (1.5);
    rig.engine->playStackCell (1, 1);
    ASSERT_TRUE (rig.engine->getPendingLaunch (1).pending);

    rig.engine->expireStackLaunches (3.9);
    EXPECT_TRUE (rig.engine->getPendingLaunch (1).pending);
    // The launch point itself counts as reached: 3.9 keeps the record, exactly 4.0 removes it.
    rig.engine->expireStackLaunches (4.0);
    EXPECT_FALSE (rig.engine->getPendingLaunch (1).pending);

    // Column 1 became row 1's clip when its launch expired, so column 0 is a different cell again
    // and gets a fresh pending launch.
    rig.engine->playStackCell (1, 0);
    ASSERT_TRUE (rig.engine->getPendingLaunch (1).pending);
    rig.host.internalClock = true;   // the host stopped: the internal clock stands in
    // Position 0.0 lies well before the launch at 4.0, so only the change of clock can expire the
    // record. A position from one clock means nothing on the other.
    rig.engine->expireStackLaunches (0.0);
    EXPECT_FALSE (rig.engine->getPendingLaunch (1).pending);
}

TEST (MidiStackEnginePlayback, StopAndEmptyScenes)
{
    StackEngineRig rig;
    rig.engine->stopStack();
    EXPECT_EQ (rig.host.slotWrites.size(), 4u) << "empty clips are published anyway";
    EXPECT_EQ (rig.host.countEvents ("midistack.stop"), 0) << "a stopped stack records no stop";

    // Playing with no cells still sets the scope to `all`. It is the next expiry pass that finds
    // no row to hold it and falls back to `stopped`.
    rig.engine->playStackAll();
    EXPECT_EQ (rig.host.countLog ("participating=0"), 1);
    EXPECT_EQ (rig.engine->getScope(), StackScope::all);
    rig.engine->expireStackLaunches (0.0);
    EXPECT_EQ (rig.engine->getScope(), StackScope::stopped) << "no row holds the scope";

    rig.load (0, 0);
    rig.engine->playStackAll();
    // The first stop left the event count at 0, so a count of 1 comes from this stop of a playing
    // stack alone.
    rig.engine->stopStack();
    EXPECT_EQ (rig.host.countEvents ("midistack.stop"), 1);
    EXPECT_FALSE (rig.published (0)->playable);
    EXPECT_FALSE (rig.engine->getStackPlaybackStatus()[0].audible);
}

TEST (MidiStackEnginePlayback, PressingThePlayingCellAtABoundaryChangesNothing)
{
    StackEngineRig rig;
    startTwoRows (rig);
    rig.host.playAt (1.5);
    const size_t mark = rig.host.slotWrites.size();
    // The revision is compared as well as the writes, to catch a state change that publishes
    // nothing.
    const int revision = rig.engine->getRevision();

    // Row 0 already sounds this cell and a launch would have to wait for 4.0, so the press neither
    // queues a launch nor restarts the clip.
    rig.engine->playStackCell (0, 0);

    EXPECT_EQ (rig.host.slotWrites.size(), mark);
    EXPECT_EQ (rig.engine->getRevision(), revision);
    EXPECT_FALSE (rig.engine->hasPendingStackLaunch());
}

TEST (MidiStackEnginePlayback, SeekMovesThePlayingClipInPlace)
{
    StackEngineRig rig;
    rig.load (0, 0);
    rig.host.playAt (1.0);
    // Launches at 1.0 without waiting, so the clip is truly playing when the seek arrives.
    rig.host.dawSync = false;
    rig.engine->playStackAll();

    rig.host.playAt (6.0);
    EXPECT_FALSE (rig.engine->seekStackCell (0, 1, 0.5)) << "another cell of the row";
    EXPECT_FALSE (rig.engine->seekStackCell (0, 0, std::numeric_limits<double>::quiet_NaN()));
    // The fraction is limited to 1 and the anchor moves back by that share of the four-quarter
    // loop: 6.0 - 1 * 4 = 2.0. A fraction of 0.5 would give 4.0.
    ASSERT_TRUE (rig.engine->seekStackCell (0, 0, 1.5));
    const auto clip = rig.published (0);
    EXPECT_EQ (clip->anchorValid, 1);
    EXPECT_DOUBLE_EQ (clip->anchor, 2.0) << "a fraction above 1 counts as 1";
    // The moved clip takes effect at once; a seek does not wait for a bar.
    EXPECT_EQ (clip->launchPosition, 0.0);
    EXPECT_DOUBLE_EQ (rig.engine->getStackPlaybackStatus()[0].anchorPpq, 2.0);

    // With sync on again the next launch is quantised, which gives a cell that is queued but not
    // yet sounding.
    rig.host.dawSync = true;
    rig.load (1, 0);
    rig.engine->playStackCell (1, 0);   // waits for bar 8
    EXPECT_FALSE (rig.engine->seekStackCell (1, 0, 0.5)) << "not started yet";
}
} // namespace MidiStackEnginePlaybackTest
