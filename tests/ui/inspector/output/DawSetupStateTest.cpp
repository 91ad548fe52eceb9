// The DAW setup call-out's state built from one reading of the output and
// the MidiStack rows.

#include "ui/inspector/output/DawSetupState.h"

#include <gtest/gtest.h>

namespace daw_setup_state_test
{
using namespace output_choice;

// Checks the snapshot behind the DAW setup call-out, built from the output state, a launch
// quantization, a map from Receiver uuid to row, and the rows themselves. One test covers a
// plug-in with live and vanished Receivers, the other the standalone program. Both use the same
// four rows, so differences in the texts come from the output state and the routing.
DawSetupRowsReading fourRows()
{
    DawSetupRowsReading rows;
    // The four lists run in parallel: index 1 is Bass, silent, on the synthesiser, channel 1.
    rows.names = { "Drums", "Bass", "Harmony", "Melody" };
    rows.playing = { true, false, true, false };
    rows.usesSynth = { false, true, false, false };
    rows.channels = { 10, 1, 2, 3 };
    return rows;
}

TEST (DawSetupState, APluginShowsItsHostTheChosenReceiverAndWhereEachRowPlays)
{
    OutputState out;
    out.isPlugin = true;
    out.dawName = "Bitwig Studio";
    out.target = targetReceiver;
    out.storedReceiverUuid = "u2";
    out.dawSync = true;
    out.followTransport = true;
    out.followSource = 1;
    out.receivers = { { "u1", "Keys", 0 }, { "u2", "Pads", 1 } };
    // u1 plays row 0; a Receiver that has gone still holds row 2.
    const std::map<juce::String, int> routing { { "u1", 0 }, { "gone", 2 } };

    // The second argument comes back unchanged as launchQuantization.
    const auto s = buildDawSetupState (out, 0, routing, fourRows());
    EXPECT_EQ (s.title, "Bitwig Studio");
    EXPECT_TRUE (s.isPlugin);
    EXPECT_TRUE (s.dawSyncEnabled);
    EXPECT_TRUE (s.transportFollow);
    EXPECT_TRUE (s.followSourceIsMidiStack);
    EXPECT_EQ (s.launchQuantization, 0);
    EXPECT_EQ (s.previewKind, kindReceiver);

    ASSERT_EQ (s.targets.size(), 2u);
    EXPECT_EQ (s.targets[0].name, "Keys");
    // Keys is routed to row 0, whose playing flag is true. Pads has no entry in the routing map,
    // so it must not borrow the state of some row through its slot 1.
    EXPECT_TRUE (s.targets[0].rowPlaying) << "its row plays";
    EXPECT_FALSE (s.targets[0].selected);
    EXPECT_FALSE (s.targets[1].rowPlaying) << "routed to no row";
    EXPECT_TRUE (s.targets[1].selected);

    // Row 1 uses the synthesiser, so its channel 1 is not shown. Row 2 is routed to a uuid that is
    // not in the list of Receivers. Row 3 has neither synthesiser nor routing and falls to the
    // plug-in's own track, the one case here that shows a channel.
    const std::array<std::array<juce::String, 3>, 4> rows { { { "Drums", "Receiver: Keys", "" },
                                                              { "Bass", "Internal Synth", "" },
                                                              { "Harmony", "Receiver gone", "" },
                                                              { "Melody", "This track", "Ch 3" } } };
    for (size_t r = 0; r < rows.size(); ++r)
    {
        EXPECT_EQ (s.rows[r].name, rows[r][0]) << "row " << r;
        EXPECT_EQ (s.rows[r].targetText, rows[r][1]) << "row " << r;
        EXPECT_EQ (s.rows[r].channelText, rows[r][2]) << "row " << r;
    }
}

TEST (DawSetupState, StandaloneHasNoTitleNoTrackOfItsOwnAndNoSelectedReceiver)
{
    OutputState out;
    out.dawName = "ignored";     // only a plug-in has a host to name
    out.target = targetDirect;   // a stored "this track" means the synthesiser here
    out.storedReceiverUuid = "u1";
    out.followSource = 2;
    out.receivers = { { "u1", "Keys", 0 } };

    // The empty map means no row is routed, so the rows depend on isPlugin and usesSynth alone.
    const auto s = buildDawSetupState (out, 2, {}, fourRows());
    EXPECT_TRUE (s.title.isEmpty());
    EXPECT_FALSE (s.isPlugin);
    EXPECT_FALSE (s.followSourceIsMidiStack);
    EXPECT_EQ (s.previewKind, kindSynth);
    ASSERT_EQ (s.targets.size(), 1u);
    // The stored uuid does match Keys, but it counts only while the target is a Receiver.
    EXPECT_FALSE (s.targets[0].selected) << "the target is not a Receiver";
    // The same Melody row reads "This track" with "Ch 3" in a plug-in; without a host track it
    // falls back to the synthesiser and loses the channel text.
    EXPECT_EQ (s.rows[3].targetText, "Internal Synth");
    EXPECT_TRUE (s.rows[3].channelText.isEmpty());
}
} // namespace daw_setup_state_test
