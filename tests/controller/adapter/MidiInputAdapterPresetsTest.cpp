// The adapter's preset operations on a temporary data root and the pad
// lights they switch: the table each one puts in front of the MIDI thread,
// the LED output opened only by the owner of controller input, a missing
// output logged once, and the pads following the stack on the adapter's own
// timer with only the changes sent.

#include "AdapterRig.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace MidiInputAdapterPresetsTest
{
using namespace AdapterRig;
using corvane::test::ScopedLogCapture;
using Bytes = std::vector<uint8_t>;

// An adapter that owns controller input, with an APC mini mk2 plugged in.
struct ApcRig : Rig
{
    // The devices are listed before the input is selected, since the selection has to find them.
    // Passing the same registry to two rigs with different tokens makes them compete for
    // controller input.
    explicit ApcRig (FakeRegistry* shared = nullptr, std::string token = "a") : Rig (shared, std::move (token))
    {
        port.inputs = { { "APC mini mk2", "24:0" } };
        // An unrelated output comes first, so a lookup that merely took the first one would open
        // 14:0 instead of 24:1.
        port.outputs = { { "Midi Through Port-0", "14:0" }, { "APC mini mk2 Control", "24:1" } };
        adapter->selectInputDevice ({});
        // Ownership has to be settled before a test body starts, as the LED output depends on it.
        // EXPECT is used because ASSERT contains a return statement that a constructor does not
        // accept.
        EXPECT_TRUE (adapter->waitForOwnershipWorkForTesting());
    }

    // The cell a note launches now, as the MIDI thread sees the table.
    std::string fires (int n)
    {
        // Stays as it is when the note launches no cell, so an empty table and a note mapped to
        // something else read the same.
        std::string what = "nothing";
        adapter->targets.playStackCell = [&] (int r, int c) { what = std::to_string (r) + "," + std::to_string (c); };
        noteOn (n, 1);
        corvane::test::deliverPendingMessages();
        // The callback refers to a local variable of this method, so it has to be taken off before
        // the method returns.
        adapter->targets.playStackCell = nullptr;
        return what;
    }
};

// The steps share one rig and build on each other, so their order matters: a refused or missing
// preset is checked against the state the step before it left.
TEST (MidiInputAdapterPresets, EachOperationInstallsItsTableAndSwitchesTheLights)
{
    ApcRig rig;
    ASSERT_EQ (rig.port.enabledInputs(), juce::StringArray { "24:0" });

    struct Step
    {
        const char* what;
        std::function<bool (MidiInputAdapter&)> run;
        bool result;
        juce::String preset, basedOn;
        bool ledOpen;
        int note;
        std::string fires;
    };
    // Wraps an operation without a result so that it fits the steps' signature and reports true.
    const auto ok = [] (std::function<void (MidiInputAdapter&)> f) {
        return [f] (MidiInputAdapter& a) {
            f (a);
            return true;
        };
    };
    // The lights go with the preset a table is based on, not with its name: "user:Apc Copy" keeps
    // them open, while "user:Mine", based on generic, closes them and leaves note 56 with nothing
    // to launch. The last step saves, moves on to another preset and loads, so the expected state
    // can come from the file alone.
    const std::vector<Step> steps {
        { "built-in APC", ok ([] (auto& a) { a.resetToPreset ("apc_mini_mk2"); }), true, "apc_mini_mk2", "apc_mini_mk2", true, 56, "0,0" },
        { "copied to a user preset", [] (auto& a) { return a.copyToUserPreset ("Apc Copy"); }, true, "user:Apc Copy", "apc_mini_mk2", true, 56, "0,0" },
        { "empty user preset", [] (auto& a) { return a.createUserPreset ("Mine"); }, true, "user:Mine", "generic", false, 56, "nothing" },
        { "a reserved name is refused", [] (auto& a) { return a.createUserPreset ("Launchpad X"); }, false, "user:Mine", "generic", false, 56, "nothing" },
        { "generic", ok ([] (auto& a) { a.resetToPreset ("generic"); }), true, "generic", "generic", false, 36, "0,0" },
        { "a user preset based on the APC", [] (auto& a) { return a.selectUserPreset ("Apc Copy"); }, true, "user:Apc Copy", "apc_mini_mk2", true, 56, "0,0" },
        { "a missing user preset changes nothing", [] (auto& a) { return a.selectUserPreset ("Gone"); }, false, "user:Apc Copy", "apc_mini_mk2", true, 56, "0,0" },
        { "reloading the file", ok ([] (auto& a) { a.saveMappings(); a.resetToPreset ("quneo"); a.loadMappings(); }), true, "user:Apc Copy", "apc_mini_mk2", true, 56, "0,0" },
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ (step.run (*rig.adapter), step.result) << step.what;
        EXPECT_EQ (rig.adapter->getPreset(), step.preset) << step.what;
        EXPECT_EQ (rig.adapter->getBasedOn(), step.basedOn) << step.what;
        EXPECT_EQ (rig.adapter->isLedOutputOpen(), step.ledOpen) << step.what;
        EXPECT_EQ (rig.fires (step.note), step.fires) << step.what;
    }
    // Launchpad X is missing from the list because its creation was refused.
    EXPECT_EQ (rig.adapter->listUserPresetNames(), (juce::StringArray { "Apc Copy", "Mine" }));
    // Outer spaces and the exclamation mark do not reach the file name, so this spelling leads to
    // the same file as "Mine".
    EXPECT_EQ (rig.adapter->userPresetFile ("  Mine! "), rig.root.getChildFile ("midi_presets/Mine.json"));
}

TEST (MidiInputAdapterPresets, OnlyTheOwnerDrivesTheLights)
{
    FakeRegistry registry;
    ApcRig owner (&registry, "owner");
    // Built second on the same registry, so controller input is already taken when this adapter
    // asks for it.
    ApcRig other (&registry, "other");
    for (auto* rig : { &owner, &other })
        rig->adapter->resetToPreset ("apc_mini_mk2");
    // Gives the adapter without ownership a further chance to open the output, which it must not
    // take. The direct call below has to be refused as well.
    other.poll();
    EXPECT_TRUE (owner.adapter->isLedOutputOpen());
    EXPECT_FALSE (other.adapter->isLedOutputOpen());
    other.adapter->openLedOutput ("APC mini");
    EXPECT_FALSE (other.adapter->isLedOutputOpen());
    EXPECT_TRUE (other.port.sent().empty());
}

TEST (MidiInputAdapterPresets, AMissingLedOutputIsLoggedOnceAndOpenedWhenPluggedIn)
{
    ApcRig rig;
    // Removes the outputs after the input was selected, so the adapter still owns controller input
    // and lacks just the lights.
    rig.port.outputs.clear();
    ScopedLogCapture log;
    rig.adapter->resetToPreset ("apc_mini_mk2");
    rig.poll();
    rig.poll();
    // The preset change and two polls all fail to find the output, yet there is one line in the
    // log.
    EXPECT_EQ (log.count ("[MidiAdapter] LED output not found for: APC mini"), 1);
    EXPECT_FALSE (rig.adapter->isLedOutputOpen());

    rig.port.outputs = { { "APC mini mk2 Control", "24:1" } };
    rig.poll();
    EXPECT_TRUE (rig.adapter->isLedOutputOpen());
    EXPECT_EQ (rig.port.openOutputIdentifier(), "24:1");

    // An empty user preset closes them at once.
    ASSERT_TRUE (rig.adapter->createUserPreset ("Plain"));
    EXPECT_FALSE (rig.adapter->isLedOutputOpen());
}

TEST (MidiInputAdapterPresets, PadsFollowTheStackOnTheAdaptersOwnTimer)
{
    ApcRig rig;
    rig.adapter->resetToPreset ("apc_mini_mk2");  // row 2 column 0 is note 40
    ASSERT_TRUE (rig.adapter->isLedOutputOpen());
    // Drops what was sent while the output was opened, so the first batch holds the timer's
    // messages alone.
    rig.port.clearSent();

    // Pumps the message thread until the LED timer has refreshed a few more
    // times (each refresh takes one snapshot); then returns what was sent.
    const auto afterRefreshes = [&rig] {
        // Waiting for three more snapshots lets several refreshes run after a change. A refresh
        // without a difference must send nothing, so the batch has to hold a changed pad once. The
        // loop gives up after 5000 turns of 2 ms, at least 10 seconds.
        const int target = rig.snapshotCalls + 3;
        for (int i = 0; i < 5000 && rig.snapshotCalls < target; ++i)
        {
            corvane::test::deliverPendingMessages();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        EXPECT_GE (rig.snapshotCalls, target) << "the adapter's LED timer does not run";
        std::vector<Bytes> sent;
        for (const auto& m : rig.port.sent())
            sent.push_back (m.bytes);
        rig.port.clearSent();
        return sent;
    };

    rig.grid.cells[2][0].state = 1;
    const auto first = afterRefreshes();
    ASSERT_EQ (first.size(), 128u) << "the first refresh after opening sends every pad";
    // The message bytes are status, note and velocity. Statuses 0x96, 0x97 and 0x90 are note-on
    // for channels 7, 8 and 1, and the middle byte 40 is the pad at row 2, column 0.
    EXPECT_EQ (first[40], (Bytes { 0x96, 40, 67 }));
    EXPECT_EQ (first[41], (Bytes { 0x96, 41, 0 }));

    struct Step
    {
        const char* what;
        std::function<void (PadGridSnapshot&)> change;
        std::vector<Bytes> expected;
    };
    // The changes add up on one grid. In the fourth step the cell stops while its row is still
    // muted, so the status stays 0x90 and the last byte returns to 67, the value it had before the
    // cell played.
    const std::vector<Step> steps {
        { "nothing changed", [] (auto&) {}, {} },
        { "the cell plays", [] (auto& g) { g.cells[2][0].playing = true; }, { { 0x97, 40, 3 } } },
        { "its row is muted", [] (auto& g) { g.rows[2].muted = g.rows[2].silenced = true; }, { { 0x90, 40, 3 } } },
        { "stopped, still muted", [] (auto& g) { g.cells[2][0].playing = false; }, { { 0x90, 40, 67 } } },
        { "column 1 launched (note 113)", [] (auto& g) { g.playMode = PadGridSnapshot::columnPlayMode; g.activeColumn = 1; },
          { { 0x97, 113, 3 } } },
    };
    for (const auto& step : steps)
    {
        step.change (rig.grid);
        EXPECT_EQ (afterRefreshes(), step.expected) << step.what;
    }

    // A preset without lights clears the pads once and refreshes nothing.
    rig.adapter->resetToPreset ("generic");
    // Checked without pumping, so the clearing messages must go out during the preset change
    // itself and not wait for the timer.
    EXPECT_EQ (rig.port.sent().size(), 148u);
    rig.port.clearSent();
    rig.adapter->refreshPadLeds();
    EXPECT_TRUE (rig.port.sent().empty());
}
} // namespace MidiInputAdapterPresetsTest
