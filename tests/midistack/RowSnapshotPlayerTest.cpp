// The stack-row renderer: looping against the transport, launches, armed
// starts, program changes and held notes.

#include "MidiStackTestSupport.h"

#include "support/TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>

namespace RowSnapshotPlayerTests
{
using namespace corvane::test::midistack;
using ::testing::ElementsAre;

TEST (RowSnapshotPlayer, LoopedNoteStartsAtItsPositionInTheBlockAndIsHeldPastIt)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    const auto clip = makeClip (1, 1, 4.0, { { 0.0, 1.0, 60 } });

    // At 24,000 samples a beat the start at 8 lies 0.5 beats into the block, at sample 12,000. The
    // pass that began at 4 had its note end at 5, so nothing else falls here.
    EXPECT_THAT (render (*player, *clip, playingAt (7.5), samplesBetween (7.5, 8.25)),
                 ElementsAre (on (samplesBetween (7.5, 8.0), 60)));
    EXPECT_TRUE (player->holdsNote (1, 60)) << "its end at 9 lies beyond the block";
    EXPECT_TRUE (player->isSounding());
    EXPECT_EQ (player->getNoteOnsInBlock(), 1);
    EXPECT_EQ (player->getLastVelocity(), 100);

    // The end at 9 is 0.75 beats in, at sample 18,000. The next pass starts at 12, past this
    // block, so the note-on count goes back to 0: it counts per block, not per run.
    EXPECT_THAT (render (*player, *clip, playingAt (8.25), samplesBetween (8.25, 9.25)),
                 ElementsAre (off (samplesBetween (8.25, 9.0), 60)));
    EXPECT_EQ (player->getNumHeldNotes(), 0);
    EXPECT_EQ (player->getNoteOnsInBlock(), 0);
}

TEST (RowSnapshotPlayer, NoteValuesAreClampedToWhatMidiCanCarry)
{
    // One note at 0.5 in a block from 0 to 1.
    struct Case { const char* name; TestNote note; int pitchOffset; Event expectOn; Event expectOff; };
    // Half a beat is sample 12,000. An end at 0.75 is sample 18,000, and the shortest length of
    // 0.001 beats is 24 samples, hence the off at 12,024 in the length 0 case.
    const int at = samplesBetween (0.0, 0.5);
    // The note-off has to carry the same clamped channel and pitch as the note-on. Had only the on
    // been clamped, a note of pitch 125 with offset 5 would start as 127 and be ended under
    // another number, and so hang.
    const Case cases[] = {
        { "velocity 0 plays as 1", { 0.5, 0.25, 60, 0, 1 }, 0, on (at, 60, 1), off (samplesBetween (0.0, 0.75), 60) },
        { "velocity 300 as 127", { 0.5, 0.25, 60, 300, 1 }, 0, on (at, 60, 127), off (samplesBetween (0.0, 0.75), 60) },
        { "channel 0 as 1", { 0.5, 0.25, 60, 90, 0 }, 0, on (at, 60, 90, 1), off (samplesBetween (0.0, 0.75), 60, 1) },
        { "channel 17 as 16", { 0.5, 0.25, 60, 90, 17 }, 0, on (at, 60, 90, 16), off (samplesBetween (0.0, 0.75), 60, 16) },
        { "length 0 lasts 0.001", { 0.5, 0.0, 60, 90, 1 }, 0, on (at, 60, 90), off (at + 24, 60) },
        { "pitch offset added", { 0.5, 0.25, 60, 90, 1 }, 5, on (at, 65, 90), off (samplesBetween (0.0, 0.75), 65) },
        { "offset clamps at 127", { 0.5, 0.25, 125, 90, 1 }, 5, on (at, 127, 90), off (samplesBetween (0.0, 0.75), 127) },
        { "offset clamps at 0", { 0.5, 0.25, 3, 90, 1 }, -12, on (at, 0, 90), off (samplesBetween (0.0, 0.75), 0) },
    };
    for (const auto& c : cases)
    {
        // A new player for each case, since serial and cell are the same in all of them and a
        // player that already has this clip would carry its state over.
        auto player = std::make_unique<RowSnapshotPlayer>();
        auto clip = makeClip (1, 1, 0.0, { c.note });
        setClipPitchOffset (*clip, c.pitchOffset);
        EXPECT_THAT (render (*player, *clip, playingAt (0.0), samplesBetween (0.0, 1.0)), ElementsAre (c.expectOn, c.expectOff))
            << c.name;
    }
}

TEST (RowSnapshotPlayer, PendingClipLaunchesAtItsPositionInsideTheBlock)
{
    // Each render call passes one snapshot, yet after the switch to the second clip the first must
    // play on until 16. The player therefore has to keep the playing clip itself and hold the new
    // one as pending.
    auto player = std::make_unique<RowSnapshotPlayer>();
    const auto first = makeClip (1, 1, 4.0, { { 0.0, 4.0, 60 } });
    // 12 is the start of a pass in a loop of 4, so the note begins at sample 0. It lasts the whole
    // loop and is still held when the next clip arrives.
    EXPECT_THAT (render (*player, *first, playingAt (12.0), samplesBetween (12.0, 12.1)), ElementsAre (on (0, 60)));

    auto next = makeClip (2, 2, 4.0, { { 0.0, 1.0, 64 } });
    // A launch position that lies ahead makes the clip wait. Without one the takeover would happen
    // at the start of the next playing block.
    next->launchPosition = 16.0;
    EXPECT_THAT (render (*player, *next, playingAt (14.0), samplesBetween (14.0, 14.1)), ElementsAre());
    EXPECT_TRUE (player->hasPendingClip());

    // 0.2 beats are 4,800 samples, so the launch at 16 falls on sample 2,400. The first clip's
    // loop would also restart pitch 60 there; the exact list shows that it does not. ElementsAre
    // checks the order too: the release comes before the new note on the shared sample.
    const int blockLength = samplesBetween (15.9, 16.1);
    EXPECT_THAT (render (*player, *next, playingAt (15.9), blockLength),
                 ElementsAre (off (blockLength / 2, 60), on (blockLength / 2, 64)))
        << "the old clip plays up to 16 and its held note ends at the launch sample";
    EXPECT_FALSE (player->hasPendingClip());
    EXPECT_EQ (player->getCurrentCellId(), 2u);
}

// A launch position has a meaning only on the transport it was set for. Position 4 lies inside the
// block from 3.9 to 4.1, so by number the launch is due, and the differing tag alone prevents it.
// Cell 0 afterwards means that no clip is current.
TEST (RowSnapshotPlayer, PendingLaunchOnTheOtherTransportIsDropped)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto clip = makeClip (1, 1, 4.0, { { 0.0, 1.0, 60 } });
    clip->launchPosition = 4.0;
    clip->launchTransportTag = (uint8_t) TransportDomain::host;

    EXPECT_THAT (render (*player, *clip, playingAt (3.9), samplesBetween (3.9, 4.1), TransportDomain::internal), ElementsAre());
    EXPECT_FALSE (player->hasPendingClip());
    EXPECT_EQ (player->getCurrentCellId(), 0u);
}

// The first number given to makeClip is the serial, the second the cell. A higher serial tells the
// player that a snapshot is new, and the cell decides whether it counts as a relaunch of what
// already plays.
TEST (RowSnapshotPlayer, RelaunchOfTheCellAlreadyPlayingIsIgnoredAndNegativeLaunchCancels)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    render (*player, *makeClip (1, 3, 4.0, { { 0.0, 1.0, 60 } }), playingAt (0.0), 480);

    auto again = makeClip (2, 3, 4.0, { { 0.0, 1.0, 62 } });
    again->launchPosition = 8.0;
    render (*player, *again, playingAt (1.0), 480);
    EXPECT_FALSE (player->hasPendingClip()) << "the same cell, playing: nothing to wait for";

    // The counterpart to the relaunch above: same launch position, different cell, and now the
    // clip does wait. This shows that the cell, not the position, made the earlier one be ignored.
    auto other = makeClip (3, 4, 4.0, { { 0.0, 1.0, 64 } });
    other->launchPosition = 8.0;
    render (*player, *other, playingAt (1.5), 480);
    EXPECT_TRUE (player->hasPendingClip());

    // A cancel is itself a snapshot with a new serial. It has no notes and must not take the place
    // of the playing clip, so cell 3 stays current after it.
    auto cancel = makeClip (4, 4, 4.0, {});
    cancel->launchPosition = -1.0;
    render (*player, *cancel, playingAt (2.0), 480);
    EXPECT_FALSE (player->hasPendingClip());
    EXPECT_EQ (player->getCurrentCellId(), 3u);
}

// Two kinds of note-offs are told apart here: those for notes still held, which any takeover
// sends, and the extra ones under the bitwig flag, which repeat an off for each pitch and channel
// the old cell has played.
TEST (RowSnapshotPlayer, TakeOverReleasesHeldNotesAndSendsBitwigNoteOffsOnlyBetweenCells)
{
    for (bool bitwig : { false, true })
    {
        auto player = std::make_unique<RowSnapshotPlayer>();
        // Pitch 60 is held on two channels, while 62 plays twice and has ended both times by 0.7.
        // That leaves two held notes but three pitch and channel pairs that were played.
        const auto first = makeClip (1, 1, 0.0, { { 0.0, 8.0, 60 }, { 0.0, 8.0, 60, 90, 2 }, { 0.5, 0.1, 62 }, { 0.6, 0.1, 62 } });
        render (*player, *first, playingAt (0.0), samplesBetween (0.0, 1.0));
        ASSERT_EQ (player->getNumHeldNotes(), 2);

        const auto second = makeClip (2, 2, 0.0, { { 0.0, 1.0, 70 } });
        // The releases of held notes come first. With the flag set, one off for each played pair
        // follows, so 62 gets a single off although it sounded twice and is no longer held.
        std::vector<Event> expected { off (0, 60, 1), off (0, 60, 2) };
        if (bitwig)
            expected.insert (expected.end(), { off (0, 60, 1), off (0, 60, 2), off (0, 62, 1) });
        // The second clip has no launch position and takes over at sample 0. Its length of 0 means
        // no loop: the note at 0 is already past in a block starting at 1 and does not come round
        // again.
        const auto events = render (*player, *second, playingAt (1.0), samplesBetween (1.0, 2.0), TransportDomain::host, bitwig);
        ASSERT_GE (events.size(), expected.size());
        EXPECT_EQ (std::vector<Event> (events.begin(), events.begin() + (long) expected.size()), expected)
            << (bitwig ? "Bitwig" : "other host");
        EXPECT_EQ (events.size(), expected.size()) << "the new clip's note lies before this block";

        // New content of the same cell keeps playing in phase: no note-offs at all.
        auto sameCell = makeClip (3, 2, 4.0, { { 0.0, 8.0, 72 } });
        // The loop of 4 brings the note round at 4, and with a length of 8 it is held until 12.
        // That is well beyond the next block, where the content is exchanged.
        render (*player, *sameCell, playingAt (4.0), samplesBetween (4.0, 4.5), TransportDomain::host, bitwig);
        EXPECT_TRUE (player->holdsNote (1, 72));
        auto sameCellAgain = makeClip (4, 2, 4.0, { { 0.0, 8.0, 74 } });
        // The block covers 4.5 to 4.51. In phase, the new note belongs to the starts at 4 and 8,
        // so nothing is due. A restart of the clip on a content change would show up as a note 74
        // at sample 0.
        EXPECT_THAT (render (*player, *sameCellAgain, playingAt (4.5), 240, TransportDomain::host, bitwig), ElementsAre());
        EXPECT_TRUE (player->holdsNote (1, 72)) << "held notes of the same cell are not cut";
    }
}

// An armed clip needs one block with the transport stopped before it can start. The start uses up
// the arming for that run, and another stopped block has to come before the next armed start.
TEST (RowSnapshotPlayer, ArmedClipStartsWithTheTransportOncePerRun)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto armed = makeClip (5, 1, 4.0, { { 0.0, 0.5, 60 } });
    armed->preArmed = 1;

    EXPECT_THAT (render (*player, *armed, stoppedAt (0.0), 480), ElementsAre());
    EXPECT_TRUE (player->isArmed());

    // The transport starts at 2, and the clip begins there at its own 0 instead of in phase with
    // the host's bars. The off at 2.5 is sample 12,000.
    EXPECT_THAT (render (*player, *armed, playingAt (2.0), samplesBetween (2.0, 3.0)),
                 ElementsAre (on (0, 60), off (samplesBetween (2.0, 2.5), 60)));
    EXPECT_FALSE (player->isArmed());
    EXPECT_TRUE (player->hasNewNowPlaying());
    EXPECT_EQ (player->getNowPlaying().generation, 5u);
    EXPECT_EQ (player->getNowPlaying().startPosition, 2.0) << "anchored where the transport started";
    // Counted from the anchor at 2, the second pass starts at 6. Counted from 0 the passes would
    // lie at 4 and 8 and this block would be empty, so the note here confirms the anchor.
    EXPECT_THAT (render (*player, *armed, playingAt (6.0), samplesBetween (6.0, 7.0)),
                 ElementsAre (on (0, 60), off (samplesBetween (6.0, 6.5), 60)))
        << "bar 2 of the loop lies at 6";
    // The now-playing notice belongs to the block in which the clip started. It must not be raised
    // again by a later pass of the loop.
    EXPECT_FALSE (player->hasNewNowPlaying());

    // A second armed clip in the same run silences the row.
    auto second = makeClip (6, 2, 4.0, { { 0.0, 0.5, 64 } });
    second->preArmed = 1;
    // 10 is also a pass start of the first clip, at 2 + 2 * 4. An empty block therefore shows both
    // that the second clip did not start and that the first one no longer plays.
    EXPECT_THAT (render (*player, *second, playingAt (10.0), samplesBetween (10.0, 11.0)), ElementsAre());
    EXPECT_FALSE (player->isSounding());

    // Stop, then start again: it starts.
    render (*player, *second, stoppedAt (11.0), 480);
    // The stopped block has ended the run, so the waiting clip may start now. Its anchor is the
    // new start position 0, which puts the note on sample 0 and its end on 12,000.
    EXPECT_THAT (render (*player, *second, playingAt (0.0), samplesBetween (0.0, 1.0)),
                 ElementsAre (on (0, 64), off (samplesBetween (0.0, 0.5), 64)));
    EXPECT_EQ (player->getCurrentCellId(), 2u);
}

// Re-arming applies to a clip that the transport itself started. When the position then falls
// below zero during playback, the clip goes back to waiting and starts when 0 is reached.
TEST (RowSnapshotPlayer, PositionFallingBelowZeroReArmsTheClipTheTransportStartedInAReceiver)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto armed = makeClip (7, 1, 4.0, { { 0.0, 0.5, 60 } });
    armed->preArmed = 1;
    renderAsReceiver (*player, *armed, stoppedAt (0.0), 480);
    renderAsReceiver (*player, *armed, playingAt (0.0), samplesBetween (0.0, 1.0));
    renderAsReceiver (*player, *armed, playingAt (3.0), samplesBetween (3.0, 4.0));

    // A count-in: the transport jumps back before the start while it plays.
    EXPECT_THAT (renderAsReceiver (*player, *armed, playingAt (-4.0), samplesBetween (-4.0, -3.0)), ElementsAre());
    // Asserted, because the values read next describe a re-arm only if one took place in this
    // block.
    ASSERT_TRUE (player->wasReArmed());
    EXPECT_EQ (player->getReArm().generation, 7u);
    // The position it came from is the start of the previous block, 3, and not that block's end at
    // 4.
    EXPECT_EQ (player->getReArm().fromPosition, 3.0);
    EXPECT_EQ (player->getReArm().toPosition, -4.0);
    EXPECT_TRUE (player->isArmed());

    // The block covers -0.5 to 0.5, so 0 lies at sample 12,000. The note lasts half a beat and
    // ends exactly on the block's end, which belongs to the next block; hence no note-off in the
    // list.
    EXPECT_THAT (renderAsReceiver (*player, *armed, playingAt (-0.5), samplesBetween (-0.5, 0.5)),
                 ElementsAre (on (samplesBetween (-0.5, 0.0), 60)))
        << "starts again at 0 in the block that reaches it";
    EXPECT_FALSE (player->wasReArmed());
}

// Both cases see the same positions and differ in the re-arm argument alone. Without it the anchor
// of 1.5 survives the jump; with it the anchor is given up and set again at 0.
TEST (RowSnapshotPlayer, LoopBackBelowZeroKeepsThePhaseUnlessTheOwnerReArms)
{
    // The transport starts the clip at 1.5 and later loops back to -1.
    struct Case { const char* name; bool reArm; int reArmedAtBlock; double noteAt; double blockFrom; };
    // With the anchor at 1.5 and a loop of 4 the neighbouring passes start at -2.5 and 1.5, so the
    // blocks from -1 and from 0 stay empty and the note comes at sample 12,000 of the third.
    // Re-armed, it comes at sample 0 of the second. A block index of -1 stands for no re-arm.
    const Case cases[] = {
        { "Radude: keeps playing from its start at 1.5", false, -1, 1.5, 1.0 },
        { "Receiver: armed again, starts at 0", true, 0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
    {
        auto player = std::make_unique<RowSnapshotPlayer>();
        auto armed = makeClip (9, 1, 4.0, { { 0.0, 0.25, 60 } });
        armed->preArmed = 1;
        // The block length follows from the two positions, so a caller cannot pass a length that
        // disagrees with them. The re-arm choice is passed on every call, as it is an argument of
        // each block and not a setting of the player.
        auto block = [&] (const juce::AudioPlayHead::PositionInfo& p, double from, double to)
        { return render (*player, *armed, p, samplesBetween (from, to), TransportDomain::host, false, blockBufferBytes, c.reArm); };

        block (stoppedAt (0.0), 0.0, 1.0);
        EXPECT_THAT (block (playingAt (1.5), 1.5, 2.5), ElementsAre (on (0, 60), off (samplesBetween (1.5, 1.75), 60)))
            << c.name;

        int reArmedAt = -1;
        std::vector<Event> events;
        const double starts[] = { -1.0, 0.0, 1.0 };
        for (int i = 0; i < 3; ++i)
        {
            auto got = block (playingAt (starts[i]), starts[i], starts[i] + 1.0);
            if (player->wasReArmed())
                reArmedAt = i;
            // Keeps the first block that has any events and checks where it starts. The sample
            // numbers below are relative to that block and would mean nothing without it.
            if (! got.empty() && events.empty())
            {
                events = got;
                EXPECT_EQ (starts[i], c.blockFrom) << c.name;
            }
        }
        EXPECT_EQ (reArmedAt, c.reArmedAtBlock) << c.name;
        EXPECT_THAT (events, ElementsAre (on (samplesBetween (c.blockFrom, c.noteAt), 60),
                                          off (samplesBetween (c.blockFrom, c.noteAt + 0.25), 60)))
            << c.name;
    }
}

// The program has to come before the first note on the same sample, or that note would sound with
// the previous program. A further pass of the loop does not repeat it, a new transport start does.
TEST (RowSnapshotPlayer, ProgramChangeIsSentOncePerClipAndAgainAtEveryTransportStart)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto clip = makeClip (1, 1, 4.0, { { 0.0, 0.01, 40, 100, 3 } });
    clip->gmProgram = 5;
    clip->midiChannel = 3;
    // The note lasts 0.01 beats, or 240 samples, so its on and off both fit in a block of 480. No
    // note is left held to add events to the later lists.
    const auto note = [] { return std::vector<Event> { on (0, 40, 100, 3), off (240, 40, 3) }; };
    const auto programThenNote = [&] { auto e = note(); e.insert (e.begin(), programChange (0, 5, 3)); return e; };

    EXPECT_EQ (render (*player, *clip, playingAt (0.0), 480), programThenNote());
    EXPECT_EQ (render (*player, *clip, playingAt (4.0), 480), note());
    // One stopped block is enough to make the next playing block count as a transport start. The
    // block at 8 is again a pass start, so its list differs from the one at 4 by the program
    // change alone.
    render (*player, *clip, stoppedAt (4.02), 480);
    EXPECT_EQ (render (*player, *clip, playingAt (8.0), 480), programThenNote());

    for (int none : { -1, -2 })
    {
        // Negating the value before the addition gives the serials 11 and 12. The note outlasts
        // the block, so a clip without a program yields just the note-on.
        auto silentProgram = makeClip (10 + (uint64_t) -none, 2, 4.0, { { 0.0, 0.25, 36, 100, 10 } });
        silentProgram->gmProgram = none;
        silentProgram->midiChannel = 10;
        auto fresh = std::make_unique<RowSnapshotPlayer>();
        EXPECT_THAT (render (*fresh, *silentProgram, playingAt (0.0), 480), ElementsAre (on (0, 36, 100, 10)))
            << "program " << none << " sends nothing";
    }
}

// Both ways of losing the position are covered: the transport stops, or the block comes from the
// other transport. In either case the held note's end can no longer be placed, so it is released
// at sample 0 instead of at 8.
TEST (RowSnapshotPlayer, StoppingAndSwitchingTransportReleaseHeldNotes)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    const auto clip = makeClip (1, 1, 0.0, { { 0.0, 8.0, 60 } });
    render (*player, *clip, playingAt (0.0), 480);
    EXPECT_THAT (render (*player, *clip, stoppedAt (0.02), 480), ElementsAre (off (0, 60)));
    EXPECT_FALSE (player->isSounding());

    // A new serial with the same content. Playing from 0 again must give a held note first, or the
    // release checked below would prove nothing.
    auto again = makeClip (2, 1, 0.0, { { 0.0, 8.0, 60 } });
    render (*player, *again, playingAt (0.0), 480);
    ASSERT_TRUE (player->holdsNote (1, 60));
    EXPECT_THAT (render (*player, *again, playingAt (0.02), 480, TransportDomain::internal), ElementsAre (off (0, 60)));
    EXPECT_EQ (player->getCurrentCellId(), 0u) << "a position of the other transport places nothing";
}

// A snapshot may carry its own anchor, valid on one transport. Until blocks of that transport
// arrive the clip is not taken at all, and cell 0 stays current.
TEST (RowSnapshotPlayer, SnapshotReAnchoredOnTheOtherTransportWaits)
{
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto clip = makeClip (1, 1, 4.0, { { 1.0, 0.5, 60 } });
    clip->anchorValid = 1;
    clip->anchor = 8.0;
    clip->anchorTransportTag = (uint8_t) TransportDomain::internal;

    // With the anchor at 8 and the note 1 beat in, 9 is exactly where the note would fall if the
    // tag were disregarded. The empty list is therefore due to the mismatch and not to a gap in
    // the clip.
    EXPECT_THAT (render (*player, *clip, playingAt (9.0), samplesBetween (9.0, 10.0)), ElementsAre());
    EXPECT_EQ (player->getCurrentCellId(), 0u);
    // 13 is 8 + 4 + 1: the anchor, one pass of the loop and the note's place in it. The player
    // kept the clip available although the first block could not use it.
    EXPECT_THAT (render (*player, *clip, playingAt (13.0), samplesBetween (13.0, 14.0), TransportDomain::internal),
                 ElementsAre (on (0, 60), off (samplesBetween (13.0, 13.5), 60)))
        << "taken once the domain matches, in phase with its anchor";
}

TEST (RowSnapshotPlayer, BoundsHoldForDenseClips)
{
    // 4096 long notes repeated five times a block: a block renders at most
    // maxNoteOnsPerBlock of them, the notes outlast their blocks and fill the
    // table of 16,384 held notes, and then the rest end at the block's last
    // sample.
    auto dense = makeClip (1, 1, 0.25, {});
    // 128 pitches on 16 channels make 2,048 pairs, so 4,096 notes use each pair twice. Held notes
    // therefore cannot be told apart by pitch and channel alone.
    for (int i = 0; i < RowSnapshot::maxNotes; ++i)
        dense->notes[i] = { 0.0, 100.0, i % 128, 100, 1 + (i / 128) % 16, 0 };
    dense->noteCount = dense->sourceNoteCount = RowSnapshot::maxNotes;
    dense->playable = 1;

    auto player = std::make_unique<RowSnapshotPlayer>();
    // 1.25 beats hold five passes of the 0.25 loop, so a block asks for 5 * 4,096 = 20,480
    // note-ons, more than the whole table of held notes can take.
    const int blockLength = samplesBetween (0.0, 1.25);
    // The table comes out exactly full below only while its size is a multiple of the limit per
    // block. Should either constant change, this division would round down and the later count
    // would fail.
    const int blocksToFill = RowSnapshotPlayer::maxHeldNotes / RowSnapshotPlayer::maxNoteOnsPerBlock;
    for (int b = 0; b < blocksToFill; ++b)
    {
        // The buffer of 1 << 20 bytes is large on purpose: the drops are to come from the limit on
        // note-ons and not from a lack of space.
        render (*player, *dense, playingAt (1.25 * b), blockLength, TransportDomain::host, false, 1 << 20);
        EXPECT_EQ (player->getNoteOnsInBlock(), RowSnapshotPlayer::maxNoteOnsPerBlock) << "block " << b;
        EXPECT_GT (player->getDroppedEventsInBlock(), 0) << "block " << b;
    }
    EXPECT_EQ (player->getNumHeldNotes(), RowSnapshotPlayer::maxHeldNotes);
    // One block more with the table full. Its notes still sound, but none can be carried over, so
    // each must end inside the block, at sample 29,999 of 30,000.
    const auto events = render (*player, *dense, playingAt (1.25 * blocksToFill), blockLength, TransportDomain::host,
                                false, 1 << 20);
    EXPECT_EQ (player->getNoteOnsInBlock(), RowSnapshotPlayer::maxNoteOnsPerBlock);
    EXPECT_EQ (player->getNumHeldNotes(), RowSnapshotPlayer::maxHeldNotes);
    const auto lastSampleOffs = std::count_if (events.begin(), events.end(), [&] (const Event& e)
                                               { return e.kind == Event::noteOff && e.sample == blockLength - 1; });
    EXPECT_EQ (lastSampleOffs, RowSnapshotPlayer::maxNoteOnsPerBlock);

    // A loop far shorter than a block: at most 64 repetitions of a note.
    auto tiny = makeClip (2, 2, 0.001, { { 0.0, 0.0005, 60 } });
    // A loop of 0.001 beats passes 1,000 times in this one-beat block. A fresh player is used so
    // that the full table of the dense clip has no influence on the count.
    auto other = std::make_unique<RowSnapshotPlayer>();
    render (*other, *tiny, playingAt (0.0), samplesBetween (0.0, 1.0));
    EXPECT_EQ (other->getNoteOnsInBlock(), RowSnapshotPlayer::maxRepetitionsPerBlock);
}

// When space runs short the player has to give up note-ons and keep room for note-offs. A lost on
// is a missing note, a lost off is one that hangs, so offs that do not fit are sent in later
// blocks.
TEST (RowSnapshotPlayer, FullBufferDropsNoteOnsFirstAndNeverGrows)
{
    // 4096 notes on one start; each block gets a buffer of the given size.
    // The buffer must stay within its size, every note-on must get its note-off
    // (late if need be), and what did not fit must be counted.
    struct Case { const char* name; double noteLength; std::vector<size_t> blockBytes; };
    // Lengths of 0.01 beats end within the block, so ons and offs compete for the same buffer.
    // Lengths of 8 leave the offs to the stopped blocks, where the small buffers force them to be
    // spread out; the last large one takes the remainder.
    const Case cases[] = {
        { "short notes, one 64 KB block", 0.01, { blockBufferBytes } },
        { "held notes released by a stop into a small buffer", 8.0, { blockBufferBytes, 4096, 4096, blockBufferBytes } },
        { "held notes in a small buffer from the start", 8.0, { 2048, 2048, blockBufferBytes } },
    };
    const int blockLength = 512;
    for (const auto& c : cases)
    {
        auto dense = makeClip (1, 1, 0.0, {});
        for (int i = 0; i < RowSnapshot::maxNotes; ++i)
            dense->notes[i] = { 0.0, c.noteLength, i % 128, 100, 1 + (i / 128) % 16, 0 };
        dense->noteCount = dense->sourceNoteCount = RowSnapshot::maxNotes;
        dense->playable = 1;

        auto player = std::make_unique<RowSnapshotPlayer>();
        int noteOns = 0, noteOffs = 0, dropped = 0;
        double position = 0.0;
        for (size_t b = 0; b < c.blockBytes.size(); ++b, position += blockLength / samplesPerBeatAt120)
        {
            juce::MidiBuffer out;
            out.ensureSize (c.blockBytes[b]);
            // The player works to the capacity it is told, so this must match the size reserved
            // just above. A larger figure would let it write past the reservation and make the
            // buffer grow.
            player->setOutputCapacity ((int) c.blockBytes[b]);
            // The first block plays; the transport stops after it.
            player->renderBlock (*dense, b == 0 ? playingAt (position) : stoppedAt (position), blockLength,
                                 sampleRate, out, false, TransportDomain::host, false);
            EXPECT_LE ((size_t) out.data.size(), c.blockBytes[b]) << c.name << ", block " << b;
            for (const auto& e : eventsOf (out))
            {
                noteOns += e.kind == Event::noteOn ? 1 : 0;
                noteOffs += e.kind == Event::noteOff ? 1 : 0;
            }
            // Notes can start in the first block alone, so the running total equals that block's
            // count there. The stopped blocks must report 0.
            EXPECT_EQ (player->getNoteOnsInBlock(), b == 0 ? noteOns : 0) << c.name;
            dropped += player->getDroppedEventsInBlock();
        }
        EXPECT_GT (noteOns, 0) << c.name;
        EXPECT_GT (dropped, 0) << c.name;
        // Each of the 4,096 notes was either played or counted as dropped. A note-off that is
        // merely put off to a later block must not be counted, or the sum would be too high.
        EXPECT_EQ (noteOns + dropped, RowSnapshot::maxNotes) << c.name;
        EXPECT_EQ (noteOffs, noteOns) << c.name << ": every note ends";
        EXPECT_EQ (player->getNumHeldNotes(), 0) << c.name;
    }
}

// A snapshot another process wrote may loop its notes every 1e-6 beats: a
// block renders a bounded number of notes whatever the loop, the rest
// dropped and counted, while the same notes in a loop of 4 beats all play.
TEST (RowSnapshotPlayer, ABlockRendersABoundedNumberOfNotesWhateverTheLoop)
{
    struct Case { const char* fixture; int blockLength; };
    const Case cases[] = { { "row_snapshot__slow-tiny-loop-250-notes.bin", 511 },
                           { "row_snapshot__timeout-fuzzer-tiny-loop.bin", 61 } };
    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (corvane::test::fixturesFolder().getChildFile (c.fixture).loadFileAsData (bytes)) << c.fixture;
        // Starts from an empty snapshot, so that a fixture shorter than the struct leaves the
        // remaining fields defined. The copy below takes the smaller of the two sizes and so stays
        // inside both.
        auto tiny = std::make_unique<RowSnapshot> (RowSnapshot::empty());
        std::memcpy (tiny.get(), bytes.getData(), std::min (bytes.getSize(), sizeof (RowSnapshot)));
        // The bytes were copied in without any check of their values, so they are brought into
        // range before a player reads them, counts used as array bounds included.
        tiny->sanitize();
        // Makes sure that the loop is still tiny and the notes are still there after that step.
        // Otherwise the blocks would be easy to render and the limits below would not be tested.
        ASSERT_LT (tiny->length, 1.0e-5) << c.fixture;
        ASSERT_GE (tiny->noteCount, 250) << c.fixture;

        auto fourBeats = std::make_unique<RowSnapshot> (*tiny);
        fourBeats->length = 4.0;
        // Spreads the starts evenly over the new loop: with 250 notes they lie 0.016 beats apart,
        // which is 384 samples.
        for (int i = 0; i < fourBeats->noteCount; ++i)
            fourBeats->notes[i].start = 4.0 * i / fourBeats->noteCount;

        for (const auto* clip : { tiny.get(), fourBeats.get() })
        {
            auto player = std::make_unique<RowSnapshotPlayer>();
            int dropped = 0, noteOns = 0;
            double position = 0.0;
            for (int b = 0; b < 8; ++b, position += c.blockLength / samplesPerBeatAt120)
            {
                juce::MidiBuffer out;
                out.ensureSize (blockBufferBytes);
                player->renderBlock (*clip, playingAt (position), c.blockLength, sampleRate, out, false,
                                     TransportDomain::host, false);
                EXPECT_LE (player->getNoteOnsInBlock(), RowSnapshotPlayer::maxNoteOnsPerBlock) << c.fixture;
                // Allows an on and an off for each note plus one further event, so the size of the
                // output is bounded along with the number of notes.
                EXPECT_LE ((int) eventsOf (out).size(), 2 * RowSnapshotPlayer::maxNoteOnsPerBlock + 1) << c.fixture;
                dropped += player->getDroppedEventsInBlock();
                noteOns += player->getNoteOnsInBlock();
            }
            if (clip == tiny.get())
            {
                EXPECT_GT (dropped, 0) << c.fixture;
            }
            else
            {
                // 8 blocks of c.blockLength samples at 120 BPM, notes spread evenly over 4 beats.
                const double beats = 8 * c.blockLength / samplesPerBeatAt120;
                // The same notes in a longer loop must all get through. This shows that the drops
                // of the tiny loop come from its repetitions and not from the number of notes in
                // the clip.
                EXPECT_EQ (dropped, 0) << c.fixture;
                // For 250 notes and blocks of 511 samples: 4,088 samples are 0.17 beats, and 0.17
                // / 4 * 250 gives about 10.6 notes. The tolerance of 1 covers a start that lies
                // just on either side of the run's end.
                EXPECT_NEAR (noteOns, beats / 4.0 * clip->noteCount, 1.0) << c.fixture;
            }
        }
    }
}

TEST (RowSnapshotPlayer, UnusableBlocksRenderNothing)
{
    struct Case { const char* name; int blockLength; double rate; juce::AudioPlayHead::PositionInfo position; };
    // A NaN tempo fails every ordered comparison, so a check written as "tempo <= 0" would let it
    // through. It needs a case of its own beside tempo 0.
    juce::AudioPlayHead::PositionInfo nanPosition = playingAt (0.0);
    nanPosition.setBpm (std::numeric_limits<double>::quiet_NaN());
    const Case cases[] = {
        { "empty block", 0, sampleRate, playingAt (0.0) },
        { "sample rate 0", 480, 0.0, playingAt (0.0) },
        { "host tempo 0", 480, sampleRate, playingAt (0.0, 0.0) },
        { "host tempo NaN", 480, sampleRate, nanPosition },
    };
    for (const auto& c : cases)
    {
        auto player = std::make_unique<RowSnapshotPlayer>();
        // The note starts at 0, where each block starts too. Any block taken as usable would put a
        // note-on at sample 0 and fail the test.
        const auto clip = makeClip (1, 1, 4.0, { { 0.0, 1.0, 60 } });
        juce::MidiBuffer out;
        out.ensureSize (blockBufferBytes);
        player->renderBlock (*clip, c.position, c.blockLength, c.rate, out, false, TransportDomain::host, false);
        EXPECT_TRUE (out.isEmpty()) << c.name;
        EXPECT_EQ (player->getNoteOnsInBlock(), 0) << c.name;
    }

    // Without a host tempo the clip's own tempo counts, else 120.
    auto player = std::make_unique<RowSnapshotPlayer>();
    auto clip = makeClip (1, 1, 0.0, { { 0.5, 0.25, 60 } });
    clip->tempo = 60.0;
    // The tempo is left unset here, which is not the same as a tempo of 0: an absent one falls
    // back to the clip's, while a present 0 makes the block unusable.
    juce::AudioPlayHead::PositionInfo noTempo;
    noTempo.setIsPlaying (true);
    noTempo.setPpqPosition (0.0);
    // At 60 bpm a beat has 48,000 samples, so 0.5 and 0.75 fall on 24,000 and 36,000. With the
    // fallback of 120 they would fall on 12,000 and 18,000.
    EXPECT_THAT (render (*player, *clip, noTempo, 48000), ElementsAre (on (24000, 60), off (36000, 60)));
}

TEST (RowSnapshotPlayer, WithoutAHostTempoOnlyAValidClipLendsItsTempo)
{
    // Blocks of 48,000 samples without a host tempo; the clip that finally
    // plays has a note at 0.5 and no tempo of its own. 60 bpm puts it at
    // sample 24,000, 120 bpm at 12,000.
    auto noTempoAt = [] (double ppq, bool playing)
    {
        juce::AudioPlayHead::PositionInfo p;
        p.setIsPlaying (playing);
        p.setPpqPosition (ppq);
        return p;
    };
    struct Case { const char* name; bool cancelPending; int expectedOn; };
    const Case cases[] = {
        { "a pending clip at 60 bpm waits: its tempo counts", false, 24000 },
        { "the pending clip was cancelled: 120", true, 12000 },
    };
    for (const auto& c : cases)
    {
        auto player = std::make_unique<RowSnapshotPlayer>();
        auto pending = makeClip (1, 1, 0.0, { { 0.0, 0.25, 48 } });
        pending->tempo = 60.0;
        // Far beyond the blocks rendered here, so this clip stays pending and can have an effect
        // through its tempo alone.
        pending->launchPosition = 100.0;
        // The cancel names the same cell as the pending clip. Once it has been read, the tempo of
        // 60 must be gone along with the launch.
        auto cancel = makeClip (2, 1, 0.0, {});
        cancel->launchPosition = -1.0;
        auto armed = makeClip (3, 2, 0.0, { { 0.5, 0.25, 60 } });
        armed->preArmed = 1;

        render (*player, *pending, noTempoAt (0.0, false), 48000);
        if (c.cancelPending)
            render (*player, *cancel, noTempoAt (0.0, false), 48000);
        EXPECT_EQ (player->hasPendingClip(), ! c.cancelPending) << c.name;
        // The armed clip has to be seen with the transport stopped first. The block after it then
        // counts as the start and anchors the clip at 0.
        render (*player, *armed, noTempoAt (0.0, false), 48000);
        const auto events = render (*player, *armed, noTempoAt (0.0, true), 48000);
        ASSERT_FALSE (events.empty()) << c.name;
        EXPECT_EQ (events.front(), on (c.expectedOn, 60)) << c.name;
    }
}

/** Every block of a run over [0, quarters) with the host's positions as given,
    the events placed at their sample from the run's start. The held notes
    are released at the end, as a stop would. */
std::vector<Event> renderRun (RowSnapshotPlayer& player, const RowSnapshot& clip, int blockLength, double quarters,
                              const std::function<double (double exact)>& reported)
{
    std::vector<Event> run;
    // Rounds up to whole blocks, so a run may go past the requested length: 8 beats in blocks of
    // 11,999 samples take 17 blocks, or 203,983 samples instead of 192,000. Callers have to leave
    // out the surplus when they count onsets.
    const int blocks = (int) std::ceil (quarters * samplesPerBeatAt120 / blockLength);
    for (int b = 0; b < blocks; ++b)
    {
        // Computed from the block number and not by adding up, so that no rounding error builds up
        // over a long run and the deviation is exactly what the reported function adds.
        const double exact = (double) b * blockLength / samplesPerBeatAt120;
        for (auto e : render (player, clip, playingAt (reported (exact)), blockLength))
        {
            e.sample += b * blockLength;
            run.push_back (e);
        }
    }
    // Without this release, notes that cross the end of the run would have no note-off, and a
    // check that pairs ons with offs would fail on them. They are placed on the first sample after
    // the last block.
    juce::MidiBuffer last;
    last.ensureSize (blockBufferBytes);
    player.releaseHeldNotes (last, 0);
    for (auto e : eventsOf (last))
    {
        e.sample += blocks * blockLength;
        run.push_back (e);
    }
    return run;
}

TEST (RowSnapshotPlayer, EveryNoteEndsOnceAtItsSampleAndBeforeTheNextNoteOfItsPitch)
{
    // A harp line: each note ends where the next begins, and the last one
    // (60 again) ends where the loop brings the first back; 48 repeats itself
    // within the loop. Blocks from a fraction of a beat to longer than the
    // loop put those meeting points inside blocks and on their edges.
    const auto clip = makeClip (1, 1, 2.0, { { 0.0, 0.5, 60 }, { 0.0, 1.0, 48 }, { 0.5, 0.5, 64 }, { 1.0, 0.5, 67 },
                                             { 1.0, 1.0, 48 }, { 1.5, 0.5, 60 } });
    // 480 and 12,000 divide the half beat evenly, so the meeting points lie on block edges. 11,999
    // moves them by a sample each block, 16,384 puts them at changing places inside, and 96,000
    // holds two whole passes of the loop.
    for (const int blockLength : { 480, 11999, 12000, 16384, 96000 })
    {
        auto player = std::make_unique<RowSnapshotPlayer>();
        const auto run = renderRun (*player, *clip, blockLength, 8.0, [] (double exact) { return exact; });
        // The sample at which renderRun places the final releases, worked out with the same
        // rounding up. It separates them from the ends the clip itself calls for.
        const int blocksEnd = (int) std::ceil (8.0 * samplesPerBeatAt120 / blockLength) * blockLength;

        std::map<int, std::vector<Event>> byPitch;
        // The notes share one channel, so the pitch is enough to group them. The order within a
        // group stays that of the run, which the alternation below relies on.
        for (const auto& e : run)
            byPitch[e.number].push_back (e);
        for (const auto& [pitch, events] : byPitch)
        {
            int ons = 0, offs = 0;
            for (size_t i = 0; i < events.size(); ++i)
            {
                const auto& e = events[i];
                // Strict alternation covers several errors at once: an off sent twice, a missing
                // one, and an on placed before the off on a shared sample. Pitch 60 meets this at
                // 48,000, where its last note ends and the next pass begins.
                const bool expectOn = i % 2 == 0;
                ASSERT_EQ (e.kind, expectOn ? Event::noteOn : Event::noteOff)
                    << "block " << blockLength << ", pitch " << pitch << ", event " << i << ": " << e;
                (expectOn ? ons : offs) += 1;
                // Every note of this clip lasts half a beat or a beat and
                // ends at a multiple of 12,000 samples (the last one, held at
                // the run's end, where the run stopped).
                if (! expectOn && e.sample < blocksEnd)
                {
                    // The releases at the run's end are left out, as 203,983 for blocks of 11,999
                    // is no multiple of 12,000.
                    EXPECT_EQ (e.sample % 12000, 0) << "block " << blockLength << ", pitch " << pitch << ": " << e;
                }
            }
            EXPECT_EQ (ons, offs) << "block " << blockLength << ", pitch " << pitch;
        }
        // Four passes of the loop in the first eight beats: 64 and 67 once
        // a pass, 60 and 48 twice.
        auto onsetsInEightBeats = [&run] (int pitch)
        {
            // Counts starts before sample 192,000 alone, because the number of surplus samples
            // differs from one block length to the next.
            return std::count_if (run.begin(), run.end(), [pitch] (const Event& e)
                                  { return e.kind == Event::noteOn && e.number == pitch && e.sample < 8 * 24000; });
        };
        EXPECT_EQ (onsetsInEightBeats (60), 8) << blockLength;
        EXPECT_EQ (onsetsInEightBeats (48), 8) << blockLength;
        EXPECT_EQ (onsetsInEightBeats (64), 4) << blockLength;
    }
}

TEST (RowSnapshotPlayer, OnsetsStaySampleExactWhileTheHostRoundsItsPositionAndFollowItsMoves)
{
    // Sixteenths at 120 bpm fall every 6,000 samples. Hosts that report the
    // position of a block rounded to a tick of theirs (Ardour: 1,920 to the
    // quarter note, 12.5 samples here) must not move them; a loop back or a
    // jump of the host's is followed at once.
    auto clip = makeClip (1, 1, 1.0, { { 0.0, 0.125, 60 }, { 0.25, 0.125, 62 }, { 0.5, 0.125, 64 }, { 0.75, 0.125, 65 } });
    // At 480 ticks a tick is 50 samples. The second block of 512 starts at tick 10.24, is reported
    // as 10, and so appears to start at sample 500. Taken literally, that would shift its onsets
    // by 12 samples.
    auto roundedTo = [] (double ticks) { return [ticks] (double exact) { return std::round (exact * ticks) / ticks; }; };
    struct Case
    {
        const char* name;
        std::function<double (double)> reported;
        int blockLength;
    };
    const Case cases[] = {
        { "exact positions", [] (double exact) { return exact; }, 512 },
        { "rounded to 1920 a quarter note", roundedTo (1920.0), 512 },
        { "rounded to 960 a quarter note", roundedTo (960.0), 441 },
        { "rounded to 480 a quarter note", roundedTo (480.0), 512 },
        { "truncated to 960 a quarter note", [] (double exact) { return std::floor (exact * 960.0) / 960.0; }, 300 },
    };
    for (const auto& c : cases)
    {
        auto player = std::make_unique<RowSnapshotPlayer>();
        const auto run = renderRun (*player, *clip, c.blockLength, 4.0, c.reported);
        int onsets = 0;
        for (const auto& e : run)
            if (e.kind == Event::noteOn)
            {
                // Also holds for onsets in the surplus at the end of the run, while the count
                // below takes in the first four beats alone.
                EXPECT_EQ (e.sample % 6000, 0) << c.name << ": " << e;
                onsets += e.sample < 4 * 24000 ? 1 : 0;
            }
        EXPECT_EQ (onsets, 16) << c.name;
    }

    // The host loops back from 2 to 0 and later jumps ahead by a 64th: the
    // notes follow its positions, not the run's own count.
    auto player = std::make_unique<RowSnapshotPlayer>();
    // Onsets are kept as positions on the host's timeline, block position plus sample. On a count
    // of rendered samples the loop back and the jump would make correct onsets look wrong.
    std::vector<int> onsetsOnTheHostsTimeline;
    const int blockLength = 1000;   // 1/24 of a quarter note
    double position = 0.0;
    for (int b = 0; b < 200; ++b)
    {
        if (b == 48)
            position = 0.0;              // loop back
        // 1/16 of a quarter is 1,500 samples, against the 50 of the coarsest tick above. The
        // player has to smooth out the one and follow the other, so its tolerance must lie between
        // them.
        if (b == 120)
            position += 1.0 / 16.0;      // a jump past the rounding of any host
        for (const auto& e : render (*player, *clip, playingAt (position), blockLength))
            if (e.kind == Event::noteOn)
                onsetsOnTheHostsTimeline.push_back ((int) std::lround (position * samplesPerBeatAt120) + e.sample);
        // The test's own position moves on from wherever the host last put it, so both moves stay
        // in effect for the blocks that follow.
        position += (double) blockLength / samplesPerBeatAt120;
    }
    // 48 blocks are two beats (8 onsets), the 72 after the loop back three
    // (12), the 80 after the jump three and a third (13, one skipped by it).
    EXPECT_EQ (onsetsOnTheHostsTimeline.size(), 33u);
    // The jump goes from 3 to 3.0625 and skips the onset at 3. The next one, at 3.25, is host
    // sample 78,000. A player that kept to its own count would place it 1,500 samples off, which
    // is no multiple of 6,000.
    for (const int sample : onsetsOnTheHostsTimeline)
        EXPECT_EQ (sample % 6000, 0) << "an onset at host sample " << sample;
}
} // namespace RowSnapshotPlayerTests
