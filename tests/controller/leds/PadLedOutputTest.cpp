// The pad lights on a fake port: the byte table, the diff against what was
// sent, the clearing sequence on close and the log of a missing output.

#include "support/LogCapture.h"

#include "controller/leds/PadLedOutput.h"
#include "controller/port/FakeMidiDevicePort.h"

#include <gtest/gtest.h>

namespace PadLedOutputTest
{
using Bytes = std::vector<uint8_t>;
using corvane::test::ScopedLogCapture;

// Cells at note row * 8 + column (as on the pad matrix), columns at 100 + column.
int cellNote (int row, int column) { return row * 8 + column; }
int columnNote (int column) { return 100 + column; }

// The order is relied on by index: the 16 cells come first, row by row, so cell (r, c) sits at r *
// 4 + c, and the four column pads follow at 16 to 19. Cell (1, 1), for instance, is entry 5 and
// has note 9.
std::vector<PadLedBinding> gridBindings()
{
    std::vector<PadLedBinding> list;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            list.push_back ({ cellNote (r, c), PadLedBinding::Action::cell, r, c });
    for (int c = 0; c < 4; ++c)
        list.push_back ({ columnNote (c), PadLedBinding::Action::column, 0, c });
    return list;
}

// The port is declared before the output that is built on it, so it is also destroyed after it.
// The output still sends its clearing messages from its destructor, and with the members swapped
// these would reach a port that is gone.
struct Rig
{
    Rig()
    {
        // The device wanted by most tests is second in the list, so opening it shows that the name
        // was searched and not that the first entry was taken.
        port.outputs = { { "Midi Through Port-0", "14:0" }, { "APC mini mk2 Control", "24:0" } };
    }

    // The bytes last sent for note, or empty.
    Bytes lastFor (int note) const
    {
        // Searching from the newest message back gives the state the pad ends up in when a note
        // was sent more than once.
        for (auto it = port.sent().rbegin(); it != port.sent().rend(); ++it)
            if (it->bytes.size() == 3 && it->bytes[1] == note)
                return it->bytes;
        // An empty result means the note was not sent at all, which differs from a dark pad: that
        // one gets three bytes, with colour 0.
        return {};
    }

    FakeMidiDevicePort port;
    PadLedOutput leds { port };
};

TEST (PadLedOutput, ByteTableOfStackStates)
{
    using Edit = std::function<void (PadGridSnapshot&)>;
    // The expected bytes are the note-on status 0x90 plus a zero-based channel, the note and the
    // colour. Channel 6 with colour 5 on note 1 is therefore 0x96, 1, 5.
    struct Case { const char* what; Edit edit; int note; Bytes expected; };
    // Loaded pads take the colour of their row on channel 6. A playing pad changes both values, to
    // channel 7 and colour 3, while a muted or silenced row keeps its colour and only drops to
    // channel 0. The silenced flag is set by hand beside the solo, because the snapshot brings it
    // ready made.
    const std::vector<Case> cases {
        { "empty cell", [] (PadGridSnapshot&) {}, cellNote (2, 1), { 0x96, 17, 0 } },
        { "row 0 loaded", [] (PadGridSnapshot& g) { g.cells[0][1].state = 1; }, cellNote (0, 1), { 0x96, 1, 5 } },
        { "row 1 loaded", [] (PadGridSnapshot& g) { g.cells[1][0].state = 1; }, cellNote (1, 0), { 0x96, 8, 9 } },
        { "row 2 loaded", [] (PadGridSnapshot& g) { g.cells[2][1].state = 1; }, cellNote (2, 1), { 0x96, 17, 67 } },
        { "row 3 suggestion", [] (PadGridSnapshot& g) { g.cells[3][3].state = 4; }, cellNote (3, 3), { 0x96, 27, 21 } },
        { "row 2 playing",
          [] (PadGridSnapshot& g) { g.cells[2][1] = { 1, true }; }, cellNote (2, 1), { 0x97, 17, 3 } },
        { "row 2 muted",
          [] (PadGridSnapshot& g) { g.cells[2][1].state = 1; g.rows[2] = { true, false, true }; },
          cellNote (2, 1), { 0x90, 17, 67 } },
        { "row 2 silenced by a solo elsewhere",
          [] (PadGridSnapshot& g) { g.cells[2][0].state = 1; g.rows[0].soloed = true; g.rows[2].silenced = true; },
          cellNote (2, 0), { 0x90, 16, 67 } },
        { "soloed row stays lit",
          [] (PadGridSnapshot& g) { g.cells[0][0].state = 1; g.rows[0].soloed = true; g.rows[2].silenced = true; },
          cellNote (0, 0), { 0x96, 0, 5 } },
        { "column launched",
          [] (PadGridSnapshot& g) { g.playMode = PadGridSnapshot::columnPlayMode; g.activeColumn = 2; },
          columnNote (2), { 0x97, 102, 3 } },
        { "other column while one is launched",
          [] (PadGridSnapshot& g) { g.playMode = PadGridSnapshot::columnPlayMode; g.activeColumn = 2; },
          columnNote (1), { 0x96, 101, 0 } },
        { "active column without column play",
          [] (PadGridSnapshot& g) { g.playMode = 1; g.activeColumn = 2; }, columnNote (2), { 0x96, 102, 0 } },
        { "unmapped note", [] (PadGridSnapshot& g) { g.cells[0][0].state = 1; }, 64, { 0x96, 64, 0 } },
    };

    for (const auto& c : cases)
    {
        // A new rig for each case means nothing has been sent yet, so the refresh covers the whole
        // note range and even a dark pad has a message to compare.
        Rig rig;
        ASSERT_TRUE (rig.leds.open ("APC mini"));
        PadGridSnapshot grid;
        c.edit (grid);
        // The count is 128 and not the 20 bound pads: the first refresh after opening also sends
        // notes without a binding, as dark.
        EXPECT_EQ (rig.leds.refresh (gridBindings(), grid), 128) << c.what;
        EXPECT_EQ (rig.lastFor (c.note), c.expected) << c.what;
    }
}

TEST (PadLedOutput, LaterBindingOfANoteOverridesAndOddBindingsLightNothing)
{
    PadGridSnapshot grid;
    grid.cells[0][0].state = 1;
    grid.cells[1][0] = { 1, true };
    const std::vector<PadLedBinding> bindings {
        { 5, PadLedBinding::Action::cell, 0, 0 },
        { 5, PadLedBinding::Action::cell, 1, 0 },    // overrides: playing
        { 5, PadLedBinding::Action::other, 0, 0 },   // leaves it
        { 6, PadLedBinding::Action::cell, 1, 0 },
        { 6, PadLedBinding::Action::cell, 3, 3 },    // empty cell: leaves it
        { 7, PadLedBinding::Action::cell, 4, 0 },    // outside the grid
        { 128, PadLedBinding::Action::cell, 0, 0 },  // not a note
        { -1, PadLedBinding::Action::cell, 0, 0 },
    };
    // The result is indexed by note, 0 to 127, and needs no port. Bindings are applied in list
    // order on top of dark pads.
    const auto states = PadLedProtocol::computeStates (bindings, grid);
    // Note 5 first becomes loaded in row 0, then playing through cell (1, 0); the third binding
    // has no light of its own and must not reset it.
    EXPECT_EQ (states[5], (PadLedState { 7, 3 }));
    EXPECT_EQ (states[6], (PadLedState { 7, 3 }));
    // The notes left over must be in the default state. That covers note 7, whose row 4 does not
    // exist, and shows that bindings for 128 and -1 changed no other entry.
    for (size_t n = 0; n < states.size(); ++n)
    {
        if (n != 5 && n != 6)
        {
            EXPECT_EQ (states[n], PadLedState {}) << n;
        }
    }
}

TEST (PadLedOutput, MessagesClampChannelAndColour)
{
    struct Case { PadLedState state; int note; Bytes expected; };
    // Channel 20 is held at 15, giving 0x9f, and colour 200 at 127; negative values become 0.
    // Unclamped, 0x90 + 20 would be 0xa4, a status byte of another message type.
    for (const auto& c : { Case { { 20, 200 }, 3, { 0x9f, 3, 127 } }, Case { { -2, -5 }, 127, { 0x90, 127, 0 } },
                           Case { { 6, 67 }, 17, { 0x96, 17, 67 } } })
    {
        const auto m = PadLedProtocol::messageFor (c.note, c.state);
        EXPECT_EQ (Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()), c.expected);
    }
}

TEST (PadLedOutput, RefreshSendsOnlyWhatChanged)
{
    Rig rig;
    PadGridSnapshot grid;
    const auto bindings = gridBindings();
    // A refresh while closed must not count as sent, or the first one after opening would leave
    // pads out.
    EXPECT_EQ (rig.leds.refresh (bindings, grid), 0);   // not open yet
    EXPECT_TRUE (rig.port.sent().empty());

    ASSERT_TRUE (rig.leds.open ("APC mini"));
    EXPECT_EQ (rig.leds.refresh (bindings, grid), 128);
    EXPECT_EQ (rig.leds.refresh (bindings, grid), 0);

    // This empties only the record of the fake port. The output keeps its own memory of the last
    // states, so the next refresh is still a difference.
    rig.port.clearSent();
    grid.cells[2][3].state = 1;
    EXPECT_EQ (rig.leds.refresh (bindings, grid), 1);
    ASSERT_EQ (rig.port.sent().size(), 1u);
    EXPECT_EQ (rig.port.sent()[0].bytes, (Bytes { 0x96, 19, 67 }));

    // Muting a row changes its loaded pads only.
    rig.port.clearSent();
    grid.cells[2][0].state = 1;
    grid.cells[1][1].state = 1;
    EXPECT_EQ (rig.leds.refresh (bindings, grid), 2);
    rig.port.clearSent();
    // Cells (2, 0) and (2, 3) are loaded and go from channel 6 to 0. The two empty cells of the
    // row are dark either way, so two messages are enough.
    grid.rows[2] = { true, false, true };
    EXPECT_EQ (rig.leds.refresh (bindings, grid), 2);
    EXPECT_EQ (rig.lastFor (cellNote (2, 0)), (Bytes { 0x90, 16, 67 }));
    EXPECT_EQ (rig.lastFor (cellNote (2, 3)), (Bytes { 0x90, 19, 67 }));
    EXPECT_TRUE (rig.lastFor (cellNote (1, 1)).empty());

    // Unmuting brings the row back; a pad whose colour alone changes is sent too.
    rig.port.clearSent();
    grid.rows[2] = {};
    auto rebound = bindings;
    rebound[5].row = 2;   // note 9 now shows cell (2, 0)
    rebound[5].column = 0;
    // Notes 16 and 19 return to channel 6, and note 9 stays on channel 6 but goes from colour 9 to
    // 67, which makes three.
    EXPECT_EQ (rig.leds.refresh (rebound, grid), 3);
    EXPECT_EQ (rig.lastFor (cellNote (1, 1)), (Bytes { 0x96, 9, 67 }));
    EXPECT_EQ (rig.lastFor (cellNote (2, 0)), (Bytes { 0x96, 16, 67 }));
}

TEST (PadLedOutput, CloseClearsEveryPadWith148MessagesAndTheNextRefreshSendsAll)
{
    Rig rig;
    ScopedLogCapture log;
    rig.leds.close();   // not open: nothing to clear
    EXPECT_TRUE (rig.port.sent().empty());
    EXPECT_FALSE (log.contains ("LED output closed"));

    // The fragment is matched without regard to case.
    ASSERT_TRUE (rig.leds.open ("apc MINI"));
    PadGridSnapshot grid;
    grid.cells[0][0].state = 1;
    rig.leds.refresh (gridBindings(), grid);
    rig.port.clearSent();

    // The clearing messages have to go out before the port is closed, since the fake drops what is
    // sent with no output open.
    rig.leds.close();
    EXPECT_FALSE (rig.leds.isOpen());
    EXPECT_FALSE (rig.leds.statesValid());
    const auto& sent = rig.port.sent();
    ASSERT_EQ (sent.size(), 148u);
    for (size_t i = 0; i < sent.size(); ++i)
    {
        // The first 128 messages are notes 0 to 127, the other 20 are notes 100 to 119 once more:
        // index 128 is note 100 and index 147 is note 119.
        const int note = i < 128 ? (int) i : 100 + (int) (i - 128);
        EXPECT_EQ (sent[i].bytes, (Bytes { 0x96, (uint8_t) note, 0 })) << i;
        EXPECT_EQ (sent[i].output, "24:0");
    }
    EXPECT_EQ (log.count ("[MidiAdapter] LED output closed"), 1);

    ASSERT_TRUE (rig.leds.open ("APC mini"));
    // The grid is the one sent before closing, yet all notes are sent again, because closing made
    // the remembered states invalid.
    EXPECT_EQ (rig.leds.refresh (gridBindings(), grid), 128);
}

TEST (PadLedOutput, OpenPicksByNameFragmentAndLogsAMissingOutputOnce)
{
    Rig rig;
    ScopedLogCapture log;
    const auto outputs = rig.port.outputs;
    rig.port.outputs = { outputs[0] };

    EXPECT_FALSE (rig.leds.open ("APC mini"));
    EXPECT_FALSE (rig.leds.open ("APC mini"));
    // The second attempt fails in the same way but adds no line, so repeated attempts do not fill
    // the log.
    EXPECT_EQ (log.count ("[MidiAdapter] LED output not found for: APC mini"), 1);

    // Listed but refusing to open: tried again later, not logged as missing.
    rig.port.outputs = outputs;
    rig.port.failingOutputs.add ("24:0");
    EXPECT_FALSE (rig.leds.open ("APC mini"));
    rig.port.failingOutputs.clear();
    ASSERT_TRUE (rig.leds.open ("APC mini"));
    EXPECT_EQ (rig.port.openOutputIdentifier(), "24:0");
    EXPECT_EQ (log.count ("[MidiAdapter] LED output opened: APC mini mk2 Control"), 1);
    EXPECT_EQ (log.count ("LED output not found"), 1);

    // Opening again clears the lights of the output it had first.
    rig.port.clearSent();
    // An empty fragment matches the first listed output. The clearing messages must still carry
    // the identifier of the output being left, 24:0, and not that of the new one.
    ASSERT_TRUE (rig.leds.open (""));
    EXPECT_EQ (rig.port.openOutputIdentifier(), "14:0");
    ASSERT_EQ (rig.port.sent().size(), 148u);
    EXPECT_EQ (rig.port.sent().front().output, "24:0");

    // Once an output opened, a missing one is logged again.
    rig.port.outputs = { outputs[0] };
    EXPECT_FALSE (rig.leds.open ("APC mini"));
    // The successful openings in between ended the silence, so this failure adds the second line.
    EXPECT_EQ (log.count ("[MidiAdapter] LED output not found for: APC mini"), 2);
}

TEST (PadLedOutput, DestructionClearsThePads)
{
    FakeMidiDevicePort port;
    port.outputs = { { "APC mini mk2 Control", "24:0" } };
    {
        // The inner scope ends the output while the port lives on, so what the destructor sent can
        // still be read afterwards.
        PadLedOutput leds (port);
        ASSERT_TRUE (leds.open ("APC mini"));
    }
    EXPECT_FALSE (port.isOutputOpen());
    EXPECT_EQ (port.sent().size(), 148u);
}
} // namespace PadLedOutputTest
