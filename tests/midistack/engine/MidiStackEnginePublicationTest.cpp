// Publication of clips to the slots and Receivers, the row routing flags, and
// the transport-start pre-arm.

#include "FakeStackEngineHost.h"

#include <gtest/gtest.h>

namespace MidiStackEnginePublicationTest
{
using namespace corvane::test::midistack;
using Host = FakeStackEngineHost;

// Publishes snapshots through a stack engine that talks to a fake host, and reads the outcome from
// the host's recorded writes and logs and from the engine's playback status. The helper here
// builds a one-note clip for direct publication; the routing and pre-arm tests set host flags and
// call a refresh method instead. A test keeps one rig from start to end, so writer indexes,
// counters and arms carry over and the order of its steps matters. Cell keys are row * 4 + column
// + 1: key 5 is row 1 column 0, key 9 is row 2 column 0.
std::unique_ptr<RowSnapshot> clip (std::uint64_t id, std::uint64_t sourceKey, double launch = 0.0, bool armed = false)
{
    auto s = std::make_unique<RowSnapshot>();
    s->resetToEmpty();
    s->serial = id;
    s->cellId = sourceKey;
    s->playable = 1;
    s->noteCount = 1;
    // Equal counts stand for a clip that lost no notes; TruncatedClipsAreCounted raises the source
    // count to get the opposite.
    s->sourceNoteCount = 1;
    s->length = 4.0;
    s->launchPosition = launch;
    s->preArmed = armed ? 1 : 0;
    return s;
}

TEST (MidiStackEnginePublication, AClipPublishedWhileStoppedStaysSilentUnlessArmed)
{
    StackEngineRig rig;
    struct Case { double launch; bool armed; bool keepsNotes; };
    // Nothing plays on this rig, so an unarmed clip with launch position 0.0 loses its playable
    // flag. An arm or a launch position other than 0.0 keeps it; -1.0 shows that the rule is "not
    // zero" rather than "ahead".
    for (auto c : { Case { 0.0, false, false }, Case { 0.0, true, true }, Case { 8.0, false, true }, Case { -1.0, false, true } })
    {
        rig.engine->publishClipToSlot (2, *clip (rig.host.nextSnapshotId(), 9, c.launch, c.armed));
        EXPECT_EQ (rig.host.slotWrites.back().playable, c.keepsNotes) << c.launch << " armed " << c.armed;
        EXPECT_EQ (rig.published (2)->playable != 0, c.keepsNotes);
        // The arm follows the latest publication: the third case, unarmed, clears what the second
        // one set.
        EXPECT_EQ (rig.engine->isRowArmed (2), c.armed);
    }
    EXPECT_FALSE (rig.engine->publishClipToSlot (16, *clip (99, 0)));
    EXPECT_FALSE (rig.engine->publishClipToSlot (-1, *clip (99, 0)));
}

TEST (MidiStackEnginePublication, ReRenderingThePlayingClipKeepsItsAnchor)
{
    StackEngineRig rig;
    rig.load (1, 0);
    rig.engine->playStackAll();
    const auto before = rig.engine->getStackPlaybackStatus()[1];

    rig.engine->publishClipToSlot (1, *clip (500, 5));   // same cell, new transforms
    auto after = rig.engine->getStackPlaybackStatus()[1];
    // The status keeps the earlier id instead of 500, because a new render of the playing key is
    // no new launch. Key 6 below is a different cell, so id 501 and launch position 12.0 replace
    // both values.
    EXPECT_EQ (after.snapshotId, before.snapshotId);
    EXPECT_EQ (after.anchorPpq, before.anchorPpq);

    rig.engine->publishClipToSlot (1, *clip (501, 6, 12.0));   // another cell
    after = rig.engine->getStackPlaybackStatus()[1];
    EXPECT_EQ (after.snapshotId, 501u);
    EXPECT_EQ (after.anchorPpq, 12.0);

    // The audio thread's report of where it really anchored wins for its id.
    rig.host.anchorReports[1] = { 501u, 12.25 };
    rig.host.anchorReports[0] = { 7u, 3.0 };
    // A report counts when its id matches the clip in the row. Row 1 holds 501, so 12.25 replaces
    // the published 12.0; row 0 was never loaded and stays at 0.0.
    const auto status = rig.engine->getStackPlaybackStatus();
    EXPECT_EQ (status[1].anchorPpq, 12.25);
    EXPECT_EQ (status[0].anchorPpq, 0.0) << "a report of another clip is ignored";
}

TEST (MidiStackEnginePublication, ReceiversOfTheSlotGetTheClip)
{
    StackEngineRig rig;
    // The first number is the Receiver slot and the last one the stack slot it listens to:
    // Receivers 3 and 6 follow slot 1, 5 follows slot 7 and 9 follows slot 2.
    rig.host.receivers = { { 3, 2, "a", 1 }, { 5, 1, "b", 7 }, { 6, 4, "c", 1 }, { 9, 1, "d", 2 } };

    EXPECT_TRUE (rig.engine->publishClipToSlot (1, *clip (10, 5)));
    ASSERT_EQ (rig.host.receiverWrites.size(), 2u);
    EXPECT_EQ (rig.host.receiverWrites[0].receiverSlot, 3);
    EXPECT_EQ (rig.host.receiverWrites[1].receiverSlot, 6);
    // An entry packs the Receiver's second number into the high 32 bits and its slot into the low
    // ones, so { 3, 2 } becomes 8589934595.
    EXPECT_EQ (rig.host.receiverLists[1], (std::vector<juce::int64> { (2ll << 32) | 3, (4ll << 32) | 6 }));

    const auto status = rig.engine->getStackPlaybackStatus()[1];
    rig.engine->publishClipToSlot (7, *clip (11, 0));
    ASSERT_EQ (rig.host.receiverWrites.size(), 3u);
    EXPECT_EQ (rig.host.receiverWrites[2].receiverSlot, 5) << "slot 7 reaches only its own Receiver";
    EXPECT_EQ (rig.host.receiverLists.count (7), 0u) << "extra slots keep no row list";
    EXPECT_EQ (rig.engine->getStackPlaybackStatus()[1].snapshotId, status.snapshotId);

    // Each Receiver slot has its writer index; a new epoch starts over at 0.
    rig.engine->publishClipToSlot (1, *clip (12, 5));
    // By Receiver slot the writes so far are 3, 6, 5, 3, 6. Entry 3 is therefore the second write
    // to Receiver 3 and has index 1.
    EXPECT_EQ (rig.host.receiverWrites[3].writerIndex, 1);
    rig.host.epochs[3] = 9;
    rig.engine->publishClipToSlot (1, *clip (13, 5));
    EXPECT_EQ (rig.host.receiverWrites[5].receiverSlot, 3);
    EXPECT_EQ (rig.host.receiverWrites[5].writerIndex, 0);
    EXPECT_EQ (rig.host.receiverWrites[6].writerIndex, 2) << "the other Receiver goes on";
}

TEST (MidiStackEnginePublication, AStuckRegistrySkipsTheRestOfTheCommandsReceiverWrites)
{
    StackEngineRig rig;
    for (int r = 0; r < 4; ++r)
        rig.load (r, 0);
    rig.host.receivers = { { 1, 0, "a", 1 }, { 2, 0, "b", 1 }, { 3, 0, "c", 1 } };
    // Listing still succeeds, so the command first fails when it writes to Receiver 1.
    rig.host.writeAnswer = MidiStackEngineHost::RegistryAnswer::timedOut;

    rig.engine->playStackAll();

    EXPECT_EQ (rig.host.receiverWrites.size(), 1u) << "one time-out, not one per Receiver";
    EXPECT_EQ (rig.host.listCalls, 2) << "row 0 (no Receivers), then row 1; rows 2 and 3 are skipped";
    EXPECT_EQ (rig.host.slotWrites.size(), 4u) << "the audio side is still published";
    EXPECT_EQ (rig.host.countLog ("registry lock timed out"), 1);

    rig.host.writeAnswer = MidiStackEngineHost::RegistryAnswer::done;
    // The skip lasts for one command. This one writes to all three Receivers, which makes 1 + 3 =
    // 4 writes.
    rig.engine->playStackAll();
    EXPECT_EQ (rig.host.receiverWrites.size(), 4u) << "the next command tries again";

    rig.host.listAnswer = MidiStackEngineHost::RegistryAnswer::timedOut;
    const int lists = rig.host.listCalls;
    rig.engine->stopStack();
    EXPECT_EQ (rig.host.listCalls, lists + 1);
    EXPECT_EQ (rig.host.receiverLists[1].size(), 3u) << "a failed listing leaves the row's list alone";
}

TEST (MidiStackEnginePublication, RowTargetsRaiseFlushAndChannelReset)
{
    StackEngineRig rig;
    rig.host.synthFlags[2] = true;
    rig.engine->refreshStackRowTargets();
    EXPECT_TRUE (rig.host.onSynth[2]);
    // Row 2 has just left the MIDI output for the synthesiser, which costs one flush. The move
    // from synthesiser to Receiver below costs a channel reset instead.
    EXPECT_EQ (rig.host.flushes, std::vector<int> { 2 });

    rig.host.synthFlags[2] = false;
    rig.host.routedRows[2] = true;
    rig.engine->refreshStackRowTargets();
    EXPECT_TRUE (rig.host.routing[2]);
    EXPECT_FALSE (rig.host.onSynth[2]);
    EXPECT_EQ (rig.host.channelResets, std::vector<int> { 2 });
    EXPECT_EQ (rig.host.flushes.size(), 1u) << "already off the MIDI output";

    rig.host.routedRows[2] = false;
    rig.engine->refreshStackRowTargets();
    EXPECT_FALSE (rig.host.routing[2]);
    EXPECT_FALSE (rig.host.onSynth[2]) << "back to the processor's MIDI output";

    rig.host.standalone = true;
    rig.engine->refreshStackRowTargets();
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE (rig.host.onSynth[(size_t) r]) << "standalone rows without Receiver sound on the synthesiser";
}

TEST (MidiStackEnginePublication, TruncatedClipsAreCounted)
{
    StackEngineRig rig;
    rig.load (1, 2);
    // Key 7 is row 1 column 2, the cell loaded above, so the count can be entered there when the
    // clip goes to slot 1.
    auto big = clip (20, 7);
    big->sourceNoteCount = 5000;
    big->noteCount = RowSnapshot::maxNotes;
    rig.engine->publishClipToSlot (1, *big);
    EXPECT_EQ (rig.model.cellAt (1, 2).totalNotes, 5000);
    // The high 32 bits count the truncated publications and the low ones hold the source note
    // count.
    EXPECT_EQ (rig.engine->getTruncationCounter(), (1ull << 32) | 5000u);

    rig.engine->publishClipToSlot (2, *big);   // the key names another row's cell
    EXPECT_EQ (rig.engine->getTruncationCounter(), (1ull << 32) | 5000u);
}

//==============================================================================
struct PrearmRig : StackEngineRig
{
    PrearmRig()
    {
        host.autoFollow = true;
        host.hostClock.ppqKnown = true;   // a host that reports a position and is stopped
        // Chosen last, since this call works out the arm by itself from the host's state: a later
        // test switches back to source 1 and finds the row armed without a refresh.
        engine->setTransportFollowSource (1);
    }
};

TEST (MidiStackEnginePrearm, ALoadedCellArmsTheSceneForTheHostsStart)
{
    PrearmRig rig;
    rig.load (2, 0);
    rig.engine->refreshStackPrearm();

    EXPECT_EQ (rig.host.countLog ("Auto-follow[abcdefgh]: Pre-armed MidiStack scene rows=1"), 1);
    // Arming publishes all four rows in row order, so the last four writes can be indexed by row.
    // Empty rows are written too, as not playable.
    const auto writes = rig.host.writesSince (rig.host.slotWrites.size() - 4);
    EXPECT_TRUE (writes[2].armed && writes[2].playable);
    for (int r : { 0, 1, 3 })
        EXPECT_FALSE (writes[(size_t) r].playable) << r;
    EXPECT_TRUE (rig.engine->isRowArmed (2));

    // Committing turns the armed scene into a playing one, with the same scope and event as a play
    // of the whole stack.
    EXPECT_TRUE (rig.engine->commitPrearmedStackScene());
    EXPECT_EQ (rig.engine->getScope(), StackScope::all);
    EXPECT_EQ (rig.host.countEvents ("midistack.all.play"), 1);
}

TEST (MidiStackEnginePrearm, BlockedReasonsAreLoggedOncePerReason)
{
    PrearmRig rig;
    rig.load (0, 0);
    rig.host.standalone = true;
    rig.engine->refreshStackPrearm();
    rig.engine->refreshStackPrearm();
    // The text lists every condition, so any flag that changes gives a new reason and a new log
    // line. Here standalone=1 is the value that blocks.
    const juce::String reason = "MidiStack pre-arm blocked: standalone=1 dawSync=1 autoFollow=1 haveHostPos=1 hostPlaying=0"
                                " gridPlaying=0 auditionActive=0";
    EXPECT_EQ (rig.host.countLog (reason), 1);

    rig.host.audition.playing = true;
    rig.engine->refreshStackPrearm();
    EXPECT_EQ (rig.host.countLog ("auditionActive=1"), 1);
    EXPECT_EQ (rig.host.countLog ("Pre-armed"), 0);
}

TEST (MidiStackEnginePrearm, SwitchingAwayOrPlayingByHandClearsTheArm)
{
    PrearmRig rig;
    rig.load (2, 0);
    rig.engine->refreshStackPrearm();
    ASSERT_TRUE (rig.engine->isRowArmed (2));

    rig.host.audition.silentTransportStartClipArmed = true;
    // Leaving source 1 drops the arm and publishes row 2 again. Stopped, unarmed and with launch
    // position 0.0, the clip falls under the silent case of the first test.
    rig.engine->setTransportFollowSource (2);
    EXPECT_FALSE (rig.engine->isRowArmed (2));
    EXPECT_FALSE (rig.published (2)->playable) << "the re-rendered clip stays silent while stopped";
    EXPECT_EQ (rig.host.countLog ("Cleared MidiStack transport-start arm"), 1);
    EXPECT_EQ (rig.host.stopAuditionCalls, 0) << "the Browser keeps its own clip";
    EXPECT_FALSE (rig.engine->commitPrearmedStackScene());

    rig.engine->setTransportFollowSource (1);
    EXPECT_EQ (rig.host.stopAuditionCalls, 1);
    ASSERT_TRUE (rig.engine->isRowArmed (2));
    const auto armedId = rig.published (2)->serial;
    rig.engine->refreshStackPrearm();
    EXPECT_NE (rig.published (2)->serial, armedId) << "re-arming publishes the scene again";

    // With dawSync off the grid starts although the host is stopped. The flag is set back before
    // the refresh, so that gridPlaying=1 is what blocks the arm and clears it.
    rig.host.dawSync = false;
    rig.engine->playStackAll();
    rig.host.dawSync = true;
    rig.engine->refreshStackPrearm();
    EXPECT_FALSE (rig.engine->isRowArmed (2));
    EXPECT_EQ (rig.host.countLog ("gridPlaying=1"), 1);
}
} // namespace MidiStackEnginePublicationTest
