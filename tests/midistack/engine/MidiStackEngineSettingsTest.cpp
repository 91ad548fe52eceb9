// Row and cell settings changed while the stack plays, the chord-fit switch
// and anchor, and re-rendering after a key-shift change.

#include "FakeStackEngineHost.h"

#include <gtest/gtest.h>

namespace MidiStackEngineSettingsTest
{
using namespace corvane::test::midistack;

/** Rows 0 and 1 play column 0 (started while the clock did not run). */
void startTwoRows (StackEngineRig& rig)
{
    // No clock position is set first, so the rows start at once instead of waiting for a launch
    // point. Row 1 also gets a clip in column 1, which stays idle until a test launches it against
    // the one that plays.
    rig.load (0, 0);
    rig.load (1, 0);
    rig.load (1, 1);
    rig.engine->playStackAll();
}

TEST (MidiStackEngineSettings, RowInstrumentAndChannelAreClampedAndHeardAtOnce)
{
    StackEngineRig rig;
    startTwoRows (rig);

    struct Case { int row, program, stored; };
    // Row 0 keeps -2 whatever is asked, here 5. On row 1 values are limited to 0..127, so -7
    // becomes 0 and 200 becomes 127, but -2 is exempt from the limit and stored as it is.
    for (auto c : { Case { 0, 5, -2 }, Case { 1, -7, 0 }, Case { 1, 200, 127 }, Case { 1, -2, -2 }, Case { 1, 40, 40 } })
    {
        rig.engine->setStackRowInstrument (c.row, c.program);
        EXPECT_EQ (rig.model.getRowInstrument (c.row), c.stored) << c.row << " " << c.program;
        EXPECT_EQ (rig.published (c.row)->gmProgram, c.stored);
        // A launch position of 0.0 means the new clip replaces the old one in place; an edit that
        // waited for a launch point would show a later position here.
        EXPECT_EQ (rig.host.slotWrites.back().launchPosition, 0.0);
        EXPECT_TRUE (rig.host.slotWrites.back().playable) << "the playing clip goes on in place";
    }

    // Channels count from 1 to 16, so 0 is raised to 1 and 17 is lowered to 16.
    for (auto [asked, stored] : { std::pair { 0, 1 }, std::pair { 17, 16 }, std::pair { 5, 5 } })
    {
        rig.engine->setStackRowChannel (1, asked);
        const auto clip = rig.published (1);
        EXPECT_EQ (clip->midiChannel, stored);
        // Without notes the loop below would pass without checking anything.
        ASSERT_GT (clip->noteCount, 0);
        for (int i = 0; i < clip->noteCount; ++i)
            EXPECT_EQ (clip->notes[i].channel, stored);
        EXPECT_EQ (rig.model.getRowChannel (1), stored);
        // Cell (1, 1) is loaded but does not play, so the stamp has to reach idle cells as well.
        EXPECT_EQ (rig.model.cellAt (1, 1).assignedChannel, stored) << "stamped into the row's cells";
    }
}

TEST (MidiStackEngineSettings, AnEditKeepsAWaitingLaunchWaiting)
{
    StackEngineRig rig;
    startTwoRows (rig);
    // With the clock at 1.5 a launch can't start at once: it waits for 4.0, and row 1 goes on with
    // its baseline, the clip it played before.
    rig.host.playAt (1.5);
    rig.engine->playStackCell (1, 1);

    rig.engine->setStackRowChannel (1, 7);
    // The edit writes the slot again and must carry the launch point over; a 0.0 here would start
    // the waiting cell too early.
    EXPECT_DOUBLE_EQ (rig.host.slotWrites.back().launchPosition, 4.0);
    const auto launch = rig.engine->getPendingLaunch (1);
    ASSERT_TRUE (launch.pending);
    EXPECT_EQ (launch.baseline->midiChannel, 7) << "what plays until the launch point gets the channel too";
    EXPECT_EQ (launch.baseline->cellId, 5u);
}

TEST (MidiStackEngineSettings, SoloOrMuteAbandonsWaitingLaunches)
{
    StackEngineRig rig;
    startTwoRows (rig);
    rig.host.playAt (1.5);
    // Only row 1 has a clip in column 1, yet both rows must come out of the abandoned launch with
    // their column 0 clips, ids 1 and 5.
    rig.engine->playStackColumn (1);
    ASSERT_TRUE (rig.engine->hasPendingStackLaunch());

    rig.engine->setStackRowSoloed (1, true);

    EXPECT_FALSE (rig.engine->hasPendingStackLaunch());
    const auto row0 = rig.published (0);
    const auto row1 = rig.published (1);
    EXPECT_EQ (row0->cellId, 1u) << "rows go on with what they played";
    EXPECT_EQ (row1->cellId, 5u);
    // Solo on row 1 silences row 0 through a flag in its published clip; the clip itself stays in
    // the slot, so it can be heard again later.
    EXPECT_EQ (row0->silenced, 1);
    EXPECT_EQ (row1->silenced, 0);
    EXPECT_EQ (row1->launchPosition, 0.0);
    EXPECT_EQ (rig.host.countEvents ("midistack.row.solo"), 1);
    const auto status = rig.engine->getStackPlaybackStatus();
    EXPECT_FALSE (status[0].audible);
    EXPECT_TRUE (status[1].audible);

    // Muting a soloed row ends its solo. With no solo left, row 0 is no longer silenced, and only
    // the muted row is.
    rig.engine->setStackRowMuted (1, true);
    EXPECT_FALSE (rig.model.isRowSoloed (1));
    EXPECT_EQ (rig.published (1)->silenced, 1);
    EXPECT_EQ (rig.published (0)->silenced, 0);
}

TEST (MidiStackEngineSettings, KeyShiftToggleRerendersOnlyALonePlayingCell)
{
    StackEngineRig rig;
    rig.load (1, 0);
    rig.load (1, 2);
    rig.load (3, 0);
    rig.engine->playStackCell (1, 0);
    ASSERT_EQ (rig.engine->getScope(), StackScope::cell);
    // The count of slot writes so far; an unchanged count later proves that nothing was rendered
    // again.
    size_t mark = rig.host.slotWrites.size();

    rig.engine->setStackCellKeyShiftEnabled (1, 2, false);
    EXPECT_FALSE (rig.model.cellAt (1, 2).keyShiftEnabled);
    EXPECT_EQ (rig.host.slotWrites.size(), mark) << "a cell that does not play changes only the model";

    rig.engine->setStackCellKeyShiftEnabled (1, 0, false);
    ASSERT_EQ (rig.host.slotWrites.size(), mark + 1);
    // Row r, column 0 has the key r * 4 + 1, so 5 is cell (1, 0): the same cell rendered anew.
    EXPECT_EQ (rig.host.slotWrites.back().sourceKey, 5u);
    EXPECT_EQ (rig.host.slotWrites.back().launchPosition, 0.0);
    EXPECT_TRUE (rig.host.slotWrites.back().playable);

    // Another row plays as well and chord fit is on: the toggle waits.
    rig.engine->playStackCell (3, 0);
    // The flag is set on the host directly, not through the engine's switch, so the switch causes
    // no writes of its own. The mark is taken afresh since launching row 3 came after the old one.
    rig.host.chordFit = true;
    mark = rig.host.slotWrites.size();
    rig.engine->setStackCellKeyShiftEnabled (1, 0, true);
    EXPECT_TRUE (rig.model.cellAt (1, 0).keyShiftEnabled);
    EXPECT_EQ (rig.host.slotWrites.size(), mark);
}

TEST (MidiStackEngineSettings, LoopRegionAndOctave)
{
    StackEngineRig rig;
    // Two bars with four notes each, so the note counts below tell one bar from the whole clip.
    rig.load (1, 0, 2);
    rig.engine->setStackCellLoopRegion (1, 3, 1.0, 2.0);
    EXPECT_EQ (rig.model.cellAt (1, 3).state, 0) << "an empty cell stays empty";

    rig.engine->playStackAll();
    // Start and length are in beats: the region covers beats 4 to 8, and 4 beats of 480 ticks give
    // 1920.
    rig.engine->setStackCellLoopRegion (1, 0, 4.0, 4.0);
    EXPECT_DOUBLE_EQ (rig.model.cellAt (1, 0).snappedTicks, 1920.0);
    EXPECT_EQ (rig.published (1)->noteCount, 4) << "the second bar alone";
    // A negative length is stored as 0, which stands for no region.
    rig.engine->setStackCellLoopRegion (1, 0, 0.0, -1.0);
    EXPECT_DOUBLE_EQ (rig.model.cellAt (1, 0).loopLenBeats, 0.0);
    EXPECT_EQ (rig.published (1)->noteCount, 8) << "the whole clip again";

    // The offset stops at 3 octaves though 5 are asked for, so the first note, 36, rises by 3 * 12
    // to 72.
    rig.engine->nudgeStackCellOctave (1, 0, 5);
    EXPECT_EQ (rig.model.cellAt (1, 0).octaveOffset, 3);
    EXPECT_EQ (rig.published (1)->notes[0].pitch, 36 + 36);
}

TEST (MidiStackEngineSettings, ChordFitSwitchKeepsWhatPlaysAsTheBaseline)
{
    StackEngineRig rig;
    startTwoRows (rig);
    rig.host.playAt (1.5);
    // Leaves column 1 waiting while column 0 plays, so the switch meets two clips on one row and
    // has to pick the right one to render again.
    rig.engine->playStackCell (1, 1);

    rig.engine->setStackChordFitEnabled (true);
    EXPECT_EQ (rig.host.countLog ("MidiStack ChordFit: enabled"), 1);
    EXPECT_EQ (rig.host.chordFitNotifications, 1);
    EXPECT_EQ (rig.engine->getPendingLaunch (1).baseline->cellId, 5u)
        << "the baseline is re-rendered from the clip that plays, not the one that waits";
    rig.engine->setStackChordFitEnabled (true);
    EXPECT_EQ (rig.host.chordFitNotifications, 1) << "no change, nothing to do";

    // Launching the cell that already waits takes the launch back, and the baseline becomes the
    // published clip again.
    rig.engine->playStackCell (1, 1);   // cancel
    EXPECT_EQ (rig.published (1)->cellId, 5u);
}

TEST (MidiStackEngineSettings, KeyFitAnchor)
{
    StackEngineRig rig;
    startTwoRows (rig);
    const size_t mark = rig.host.slotWrites.size();

    // Row 0, a row past the last and a negative other than -1 are all refused, and the anchor
    // stays at -1, meaning none.
    for (int ignored : { 0, 4, -2 })
        rig.engine->setStackKeyFitAnchor (ignored);
    EXPECT_EQ (rig.engine->getKeyFitAnchorRow(), -1);

    rig.engine->setStackKeyFitAnchor (2);
    // The repeated call must change nothing, which the single log line below shows.
    rig.engine->setStackKeyFitAnchor (2);
    EXPECT_EQ (rig.engine->getKeyFitAnchorRow(), 2);
    EXPECT_EQ (rig.host.countLog ("MidiStack ChordFit anchor: 2"), 1);
    EXPECT_EQ (rig.host.slotWrites.size(), mark) << "with chord fit off the anchor is only stored";

    rig.host.chordFit = true;
    // Clearing the anchor counts as a change too, and with chord fit on it renders the playing
    // rows again, row 0 included.
    rig.engine->setStackKeyFitAnchor (-1);
    EXPECT_EQ (rig.host.countLog ("MidiStack ChordFit anchor: -1"), 1);
    const auto writes = rig.host.writesSince (mark);
    ASSERT_EQ (writes.size(), 2u) << "the two rows with a clip";
    EXPECT_EQ (writes[0].sourceKey, 1u);
    EXPECT_EQ (writes[1].sourceKey, 5u);
}

TEST (MidiStackEngineSettings, KeyShiftChangesRerenderRowsOneToThree)
{
    StackEngineRig rig;
    // All four rows play, so that row 0 is left out below because of its row number and not for
    // want of a clip.
    for (int r = 0; r < 4; ++r)
        rig.load (r, 0);
    rig.engine->playStackAll();
    const auto before = rig.engine->getStackPlaybackStatus();
    const size_t mark = rig.host.slotWrites.size();

    rig.engine->rerenderPlayingStackRows();

    const auto writes = rig.host.writesSince (mark);
    ASSERT_EQ (writes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // The writes come in row order, slots 1 to 3 with the keys 5, 9 and 13.
        EXPECT_EQ (writes[i].slot, (int) i + 1);
        EXPECT_EQ (writes[i].sourceKey, (std::uint64_t) (i + 1) * 4 + 1);
        EXPECT_EQ (writes[i].launchPosition, 0.0);
    }
    const auto after = rig.engine->getStackPlaybackStatus();
    EXPECT_EQ (after[1].snapshotId, before[1].snapshotId) << "the playhead does not move";

    rig.engine->stopStack();
    const size_t stopped = rig.host.slotWrites.size();
    // After a stop no row plays, so there is nothing to render and no slot may be written.
    rig.engine->rerenderPlayingStackRows();
    EXPECT_EQ (rig.host.slotWrites.size(), stopped);
}
} // namespace MidiStackEngineSettingsTest
