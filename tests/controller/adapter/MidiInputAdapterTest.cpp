// The controller adapter on a fake port: matching notes and control changes
// against the table, the debounce and rate limits on a test clock, the
// monitor lines, the trigger labels and the hand-off of actions to the
// message thread.

#include "support/LogCapture.h"
#include "support/MessagePump.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "controller/port/FakeMidiDevicePort.h"

#include <gtest/gtest.h>

#include <thread>

namespace MidiInputAdapterTest
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;
using corvane::controller::MappingTable;
using corvane::controller::MidiInputAdapter;
using corvane::test::ScopedLogCapture;
using Fired = std::vector<std::string>;

// Channel 0 in a key means any channel, which is the default here. Real channels run from 1 to 16.
MappingKey note (int n, int ch = 0) { return { MappingKey::Note, n, ch, MappingKey::None }; }
MappingKey button (int cc, int ch = 0) { return { MappingKey::CcButton, cc, ch, MappingKey::None }; }
// Up and Down make separate keys, so one controller can have two directions and a button in the
// table at the same time.
MappingKey up (int cc, int ch = 0) { return { MappingKey::CcDirection, cc, ch, MappingKey::Up }; }
MappingKey down (int cc, int ch = 0) { return { MappingKey::CcDirection, cc, ch, MappingKey::Down }; }
// A row or column of -1 is one the action does not use: Column carries just a column, Stop carries
// neither.
Mapping act (int32_t action, int row = -1, int col = -1) { return { action, row, col }; }

// Joins the adapter to a fake port and writes the target calls down as short texts in the order
// they come, so a test can compare one list for both content and order.
struct Rig
{
    Rig()
    {
        port.inputs = { { "APC mini mk2", "24:0" } };
        port.enableInput ("24:0", adapter->inputCallback());

        auto& t = adapter->targets;
        t.playStackCell = [this] (int r, int c) { record ("cell " + std::to_string (r) + "," + std::to_string (c)); };
        t.playStackColumn = [this] (int c) { record ("column " + std::to_string (c)); };
        t.stopStack = [this] { record ("stop"); };
        t.setStackRowMuted = [this] (int r, bool on) { record ("mute " + std::to_string (r) + (on ? " on" : " off")); };
        t.setStackRowSoloed = [this] (int r, bool on) { record ("solo " + std::to_string (r) + (on ? " on" : " off")); };
        // Returns a copy of the grid as it is at the time of the call, so a test can edit the grid
        // before the action runs.
        t.getStackGridSnapshot = [this] { return grid; };
        // NextFile gets a word and other actions their number, which is why PrevFile appears as
        // "action 6" in the expected lists.
        t.onMidiControllerAction = [this] (int32_t a) { record (MidiInputAdapter::Mapping::NextFile == a ? "next" : "action " + std::to_string (a)); };
        t.onMidiControllerColumnFill = [this] (int c) { record ("fill " + std::to_string (c)); };
        t.onMidiControllerStackTrigger = [this] (int r, int c) { record ("flash " + std::to_string (r) + "," + std::to_string (c)); };
    }

    void record (std::string what) { fired.push_back (std::move (what)); }

    // Fails the test if the port does not deliver the message. The assertion leaves this helper
    // alone, so the calling test carries on.
    void send (const juce::MidiMessage& message) { ASSERT_TRUE (port.inject ("24:0", message)); }
    void noteOn (int n, int ch = 1, int velocity = 100) { send (juce::MidiMessage::noteOn (ch, n, (juce::uint8) velocity)); }
    void cc (int number, int value, int ch = 1) { send (juce::MidiMessage::controllerEvent (ch, number, value)); }

    // What fired since the last call, after the message thread ran.
    Fired take()
    {
        // Pumps before reading, because the actions run on the message thread. A second call
        // without new input therefore returns an empty list.
        corvane::test::deliverPendingMessages();
        auto result = fired;
        fired.clear();
        return result;
    }

    // The clock and the port stand before the adapter, which uses both, so they are built before
    // it and destroyed after it.
    int64_t nowMs = 1000000;
    FakeMidiDevicePort port;
    // Services other than the port are left empty, and time comes from nowMs, so it moves when a
    // test moves it.
    std::unique_ptr<MidiInputAdapter> adapter = std::make_unique<MidiInputAdapter> (
        MidiInputAdapter::Services { &port, {}, {}, {}, {}, {}, false }, [this] { return nowMs; });
    PadGridSnapshot grid;
    Fired fired;
};

TEST (MidiInputAdapter, NotesMatchTheirChannelBeforeAnyChannel)
{
    Rig rig;
    // Note 61 has two entries. On channel 10 its own entry launches cell 1,2, and on channel 3 the
    // any-channel entry stops the stack.
    rig.adapter->setMappings ({ { note (60), act (Mapping::NextFile) },
                                { note (61, 10), act (Mapping::Cell, 1, 2) },
                                { note (61), act (Mapping::Stop) },
                                { note (36), act (Mapping::Column, -1, 3) } });

    struct Case { const char* what; juce::MidiMessage message; Fired expected; };
    const std::vector<Case> cases {
        { "any-channel mapping on channel 1", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), { "next" } },
        { "any-channel mapping on channel 16", juce::MidiMessage::noteOn (16, 60, (juce::uint8) 1), { "next" } },
        { "own channel wins", juce::MidiMessage::noteOn (10, 61, (juce::uint8) 100), { "cell 1,2", "flash 1,2" } },
        { "other channel falls back", juce::MidiMessage::noteOn (3, 61, (juce::uint8) 100), { "stop" } },
        { "column flashes the column", juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), { "column 3", "flash -1,3" } },
        { "unmapped note", juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), {} },
        { "velocity 0 is a release", juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), {} },
        { "note off", juce::MidiMessage::noteOff (1, 60), {} },
        { "program change", juce::MidiMessage::programChange (1, 60), {} },
    };
    for (const auto& c : cases)
    {
        // Several cases send note 60 again, so the clock moves well past the debounce in between.
        rig.nowMs += 1000;
        rig.send (c.message);
        EXPECT_EQ (rig.take(), c.expected) << c.what;
    }
}

// One controller number can be an absolute knob, a relative encoder or a button, and the adapter
// has to tell them apart by the values that arrive. The cases fix how it decides.
TEST (MidiInputAdapter, ControlChangeButtonsAndDirections)
{
    const MappingTable buttonStop { { button (21), act (Mapping::Stop) } };
    const MappingTable knob { { up (21), act (Mapping::NextFile) }, { down (21), act (Mapping::PrevFile) } };
    // Puts a button and both directions on one controller, to see which of them a message fires
    // and in what order.
    MappingTable both = knob;
    both[button (21)] = act (Mapping::Stop);
    // Learning a button stores the press as a rising direction.
    const MappingTable learntButton { { up (21), act (Mapping::NextFile) } };

    struct Case { const char* what; MappingTable table; std::vector<int> values; Fired expected; };
    // With the knob table, 10 only seeds, 11 and 12 rise and 11 falls. In 1, 1, 65, 0, 64, 3 the
    // repeated 1 marks a relative encoder, so 65 is a step down, 0 and 64 are none and 3 is a step
    // up. In 1, 1, 40, 45, 44 the last value would still be a step up for an encoder; that it
    // fires the down action shows that 40 and 45 have made the controller absolute again.
    const std::vector<Case> cases {
        { "a 127/0 button fires on its first press", buttonStop, { 127, 0, 127, 0 }, { "stop", "stop" } },
        { "a button that repeated a value still presses", buttonStop, { 0, 0, 127, 0, 127 }, { "stop", "stop" } },
        { "a button sending no release presses each time", buttonStop, { 127, 127 }, { "stop", "stop" } },
        { "absolute knob: first value only seeds", knob, { 10, 11, 12, 11 }, { "next", "next", "action 6" } },
        { "relative encoder: repeat, 1..63 up, 65..127 down, 0 and 64 nothing",
          knob, { 1, 1, 65, 0, 64, 3 }, { "next", "action 6", "next" } },
        { "two different middle values make it absolute again", knob, { 1, 1, 40, 45, 44 }, { "next", "next", "next", "action 6" } },
        { "a learnt button fires on its first press", learntButton, { 127, 0, 127, 0 }, { "next", "next" } },
        { "a learnt button keeps firing after a repeated value",
          learntButton, { 127, 0, 127, 127, 0, 127, 0, 0, 127 }, { "next", "next", "next", "next" } },
        { "a learnt button that repeated its release at start-up", learntButton, { 0, 0, 127, 0, 127 }, { "next", "next" } },
        { "an encoder mapped one way still seeds first", learntButton, { 1, 1, 1 }, { "next", "next" } },
        { "an encoder mapped both ways still seeds first", knob, { 127, 127, 1 }, { "action 6", "next" } },
        { "a 0/127 controller mapped both ways is a button", knob, { 0, 127, 0, 127, 127 }, { "next", "next" } },
        { "one message fires the button, then the direction", both, { 0, 127 }, { "stop", "next" } },
        { "an encoder repeating its step presses the button once", both, { 1, 1, 1 }, { "stop", "next", "next" } },
        { "a knob with no button mapping presses nothing", knob, { 10, 127, 0 }, { "next", "action 6" } },
    };
    for (const auto& c : cases)
    {
        // A new rig per case, because the adapter remembers earlier values of a controller and
        // they would change how the next case is read.
        Rig rig;
        rig.adapter->setMappings (c.table);
        for (auto v : c.values)
        {
            // A second between values keeps the debounce and the rate limits from hiding a press
            // or a turn.
            rig.nowMs += 1000;
            rig.cc (21, v);
        }
        EXPECT_EQ (rig.take(), c.expected) << c.what;
    }
}

TEST (MidiInputAdapter, ControllerKeysMatchByChannel)
{
    Rig rig;
    // Channel 2 has its own entry and uses it; channel 5 has none and falls back to the one for
    // any channel.
    rig.adapter->setMappings ({ { up (7, 2), act (Mapping::NextFile) }, { up (7), act (Mapping::Stop) } });
    for (auto [ch, expected] : { std::pair<int, const char*> { 2, "next" }, { 5, "stop" } })
    {
        // The first value seeds the knob on this channel and fires nothing, so the later 20 is the
        // rise that counts.
        rig.cc (7, 10, ch);
        rig.nowMs += 1000;
        rig.cc (7, 20, ch);
        EXPECT_EQ (rig.take(), Fired { expected }) << "channel " << ch;
    }
}

// All messages of a case arrive before the pump runs, so the limit has to be applied with the time
// of arrival and not when the action is dispatched.
TEST (MidiInputAdapter, RepeatedNotesAndButtonsDebounceFor50Ms)
{
    // Each step: time offset, what arrives.
    enum Input { Note60, Note60Ch2, Note61, ButtonDown, ButtonUp };
    struct Case { const char* what; std::vector<std::pair<int64_t, Input>> steps; int expectedFires; };
    // In the third case the note at 30 is dropped and the one at 55 fires, since 55 ms have passed
    // since the last note that fired. Had the dropped note renewed the time, 55 would be just 25
    // ms later and be lost. The limit includes its end: 49 ms is too soon, 50 ms is enough.
    const std::vector<Case> cases {
        { "49 ms apart fire once", { { 0, Note60 }, { 49, Note60 } }, 1 },
        { "50 ms apart fire twice", { { 0, Note60 }, { 50, Note60 } }, 2 },
        { "a dropped note does not renew the time", { { 0, Note60 }, { 30, Note60 }, { 55, Note60 } }, 2 },
        { "other notes and channels do not debounce each other", { { 0, Note60 }, { 1, Note61 }, { 2, Note60Ch2 } }, 3 },
        { "a clock set back does not hold notes back", { { 0, Note60 }, { -5000, Note60 } }, 2 },
        { "button presses 20 ms apart fire once",
          { { -1000, ButtonUp }, { 0, ButtonDown }, { 10, ButtonUp }, { 20, ButtonDown } }, 1 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        // The entries are for any channel, so note 60 on channels 1 and 2 reaches the same mapping
        // and yet is debounced separately.
        rig.adapter->setMappings ({ { note (60), act (Mapping::Stop) }, { note (61), act (Mapping::Stop) },
                                    { button (30), act (Mapping::Stop) } });
        const auto start = rig.nowMs;
        for (auto [offset, input] : c.steps)
        {
            // Offsets count from the rig's start time of 1000000, so the step set back by 5000 ms
            // still gives a positive time.
            rig.nowMs = start + offset;
            switch (input)
            {
                case Note60: rig.noteOn (60); break;
                case Note60Ch2: rig.noteOn (60, 2); break;
                case Note61: rig.noteOn (61); break;
                case ButtonDown: rig.cc (30, 127); break;
                case ButtonUp: rig.cc (30, 0); break;
            }
        }
        EXPECT_EQ ((int) rig.take().size(), c.expectedFires) << c.what;
    }
}

TEST (MidiInputAdapter, DirectionRateLimitsPerAction)
{
    // Knob cc moves up at each time given (the knob was seeded before).
    struct Step { int cc; int64_t atMs; };
    struct Case { const char* what; std::vector<Step> steps; int expectedFires; };
    // Random file fires at 0, 200 and 400; the turns at 100, 199 and 399 come within 200 ms of the
    // last one that fired. The two octave knobs carry the same action and share its limit: 0
    // fires, 59 is dropped, 60 fires, and 119 is dropped because it comes 59 ms after 60.
    const std::vector<Case> cases {
        { "random file at most once per 200 ms", { { 21, 0 }, { 21, 100 }, { 21, 199 }, { 21, 200 }, { 21, 399 }, { 21, 400 } }, 3 },
        { "play/stop at most once per 700 ms", { { 22, 0 }, { 22, 699 }, { 22, 700 } }, 2 },
        { "two octave knobs share one 60 ms limit", { { 23, 0 }, { 24, 59 }, { 24, 60 }, { 23, 119 } }, 2 },
        { "semitones have their own limit", { { 23, 0 }, { 25, 1 } }, 2 },
        { "next file follows every movement", { { 26, 0 }, { 26, 1 }, { 26, 2 } }, 3 },
        { "cell and stop are not limited", { { 27, 0 }, { 27, 1 }, { 28, 2 }, { 28, 3 } }, 4 },
        { "a clock starting at 0 fires at once", { { 21, 0 } }, 1 },
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.adapter->setMappings ({ { up (21), act (Mapping::RandomFile) }, { up (22), act (Mapping::PlayStop) },
                                    { up (23), act (Mapping::OctaveUp) }, { up (24), act (Mapping::OctaveUp) },
                                    { up (25), act (Mapping::SemitoneUp) }, { up (26), act (Mapping::NextFile) },
                                    { up (27), act (Mapping::Cell, 0, 0) }, { up (28), act (Mapping::Stop) } });
        // The clock starts at 0, so an action that has not fired yet must not be mistaken for one
        // that fired at time 0.
        rig.nowMs = 0;
        std::map<int, int> value;
        for (int number = 21; number <= 28; ++number)
            rig.cc (number, value[number] = 10);   // seeds only
        for (const auto& s : c.steps)
        {
            rig.nowMs = s.atMs;
            // Raises the remembered value by one, so the message is a rise and does not repeat a
            // value, which could make the knob look like a relative encoder.
            rig.cc (s.cc, ++value[s.cc]);
        }
        auto fired = rig.take();
        // A cell also records a flash. Without removing it the two cell launches would count as
        // four entries instead of two.
        fired.erase (std::remove_if (fired.begin(), fired.end(), [] (auto& f) { return f.rfind ("flash", 0) == 0; }),
                     fired.end());
        EXPECT_EQ ((int) fired.size(), c.expectedFires) << c.what;
    }
}

// An empty text means that the message is not worth a line, as with channel pressure and the MIDI
// clock.
TEST (MidiInputAdapter, MonitorTextsAndCap)
{
    struct Case { juce::MidiMessage message; const char* expected; };
    // Note names put note 60 at C3, so 48 is C2 and 0 is C-2. A note-on with velocity 0 is shown
    // as a release, and the pitch wheel with its raw 14-bit value, up to 16383.
    const std::vector<Case> cases {
        { juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), "NoteOn  Ch1  C2  vel=100" },
        { juce::MidiMessage::noteOn (10, 61, (juce::uint8) 7), "NoteOn  Ch10  C#3  vel=7" },
        { juce::MidiMessage::noteOn (2, 60, (juce::uint8) 0), "NoteOff Ch2  C3" },
        { juce::MidiMessage::noteOff (16, 0), "NoteOff Ch16  C-2" },
        { juce::MidiMessage::controllerEvent (3, 21, 64), "CC      Ch3  #21  val=64" },
        { juce::MidiMessage::programChange (4, 12), "PC      Ch4  #12" },
        { juce::MidiMessage::pitchWheel (5, 16383), "Pitch   Ch5  16383" },
        { juce::MidiMessage::channelPressureChange (1, 3), "" },
        { juce::MidiMessage::midiClock(), "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiInputAdapter::monitorText (c.message), juce::String (c.expected)) << c.expected;

    Rig rig;
    rig.noteOn (60);
    EXPECT_TRUE (rig.adapter->getMonitorEntries().empty()) << "recorded while off";

    rig.adapter->monitorEnabled = true;
    rig.send (juce::MidiMessage::midiClock());
    // Sixty messages go in and the oldest one left is number 10, so the list holds 50 and drops
    // from the front. The time stored is the clock at arrival, which equals the value sent.
    for (int i = 0; i < 60; ++i)
    {
        rig.nowMs = i;
        rig.cc (1, i);   // unmapped, still recorded
    }
    const auto entries = rig.adapter->getMonitorEntries();
    ASSERT_EQ (entries.size(), MidiInputAdapter::monitorCapacity);
    EXPECT_EQ (entries.front().text, "CC      Ch1  #1  val=10");
    EXPECT_EQ (entries.front().timeMs, 10);
    EXPECT_EQ (entries.back().text, "CC      Ch1  #1  val=59");
}

TEST (MidiInputAdapter, TriggerLabels)
{
    struct Case { MappingKey key; const char* expected; };
    // The Up direction reads "left" and Down reads "right". A key for any channel gets no channel
    // suffix, and note 128, outside the MIDI range, gives an empty label.
    const std::vector<Case> cases {
        { note (60), "C3" },
        { note (51, 10), "D#2 ch10" },
        { note (0), "C-2" },
        { note (128), "" },
        { up (21, 1), "CC21 left ch1" },
        { down (7), "CC7 right" },
        { button (64, 16), "CC64 ch16" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiInputAdapter::keyLabel (c.key), juce::String (c.expected)) << c.expected;

    Rig rig;
    // NextFile has two triggers, so the label has to choose between them. Cell 1,2 and cell 2,1
    // are different targets: the second has no trigger and gets an empty label.
    rig.adapter->setMappings ({ { up (7), act (Mapping::NextFile) }, { note (70, 2), act (Mapping::NextFile) },
                                { down (9, 1), act (Mapping::Cell, 1, 2) } });
    EXPECT_EQ (rig.adapter->getMappingLabel (Mapping::NextFile, -1, -1), "A#3 ch2") << "a note wins over a controller";
    EXPECT_EQ (rig.adapter->getMappingLabel (Mapping::Cell, 1, 2), "CC9 right ch1");
    EXPECT_EQ (rig.adapter->getMappingLabel (Mapping::Cell, 2, 1), "");
}

TEST (MidiInputAdapter, ActionsRunOnceOnTheMessageThread)
{
    Rig rig;
    // Mute and solo triggers toggle what the snapshot shows: row 1 is muted, so its pad turns mute
    // off; row 2 is not soloed, so its pad turns solo on.
    rig.grid.rows[1].muted = true;
    rig.grid.rows[2].soloed = false;
    rig.adapter->setMappings ({ { note (40), act (Mapping::RowMute, 1) }, { note (41), act (Mapping::RowSolo, 2) },
                                { note (42), act (Mapping::ColFill, -1, 3) }, { note (43), act (Mapping::Cell, 0, 1) } });

    const auto messageThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // Replaces the rig's recorder with one that also notes the thread it runs on.
    rig.adapter->targets.setStackRowMuted = [&] (int r, bool on) {
        ranOn = std::this_thread::get_id();
        rig.record ("mute " + std::to_string (r) + (on ? " on" : " off"));
    };

    ScopedLogCapture log;
    std::thread midiThread ([&] {
        for (int n = 40; n <= 43; ++n)
            rig.noteOn (n);
    });
    midiThread.join();
    // Read after the join, so the other thread has finished and the empty list shows that its four
    // triggers are still waiting.
    EXPECT_TRUE (rig.fired.empty()) << "ran on the MIDI thread";

    EXPECT_EQ (rig.take(), (Fired { "mute 1 off", "solo 2 on", "fill 3", "cell 0,1", "flash 0,1" }));
    EXPECT_EQ (ranOn, messageThread);
    EXPECT_TRUE (rig.take().empty()) << "fired twice";
    EXPECT_TRUE (log.contains ("[MidiCtrl] action fired type=2 row=1 col=-1"));

    // Without an editor only the stack actions act.
    auto& t = rig.adapter->targets;
    t.onMidiControllerAction = nullptr;
    t.onMidiControllerColumnFill = nullptr;
    t.onMidiControllerStackTrigger = nullptr;
    // Of the three triggers two need the editor callbacks just removed. They must pass without a
    // call on an empty function, and the third still has to stop the stack.
    rig.adapter->setMappings ({ { note (50), act (Mapping::PrevFile) }, { note (51), act (Mapping::ColFill, -1, 0) },
                                { note (52), act (Mapping::Stop) } });
    for (int n = 50; n <= 52; ++n)
        rig.noteOn (n);
    EXPECT_EQ (rig.take(), Fired { "stop" });
}

TEST (MidiInputAdapter, HandOffIsBoundedAndCountsWhatItDrops)
{
    Rig rig;
    MappingTable table;
    // Maps all 128 notes for any channel, so whatever the two threads play produces an action.
    for (int n = 0; n < 128; ++n)
        table[note (n)] = act (Mapping::Stop);
    rig.adapter->setMappings (table);
    ScopedLogCapture log;

    // Two inputs deliver 300 distinct triggers before the message thread runs.
    auto play = [&rig] (int firstChannel) {
        for (int ch = firstChannel; ch < firstChannel + 2; ++ch)
            for (int n = 0; n < 75; ++n)
                rig.noteOn (n, ch);
    };
    // Two threads with two channels of 75 notes make 300 triggers. No note repeats on its channel,
    // so the debounce drops none while the clock stands still, and the losses come from the full
    // hand-off alone: 300 minus the 44 in the log leaves 256.
    std::thread first (play, 1);
    std::thread second (play, 3);
    first.join();
    second.join();

    EXPECT_EQ (rig.take().size(), MidiInputAdapter::pendingCapacity);
    EXPECT_TRUE (log.contains ("[MidiAdapter] Dropped 44 controller actions"));

    // Uses a note that was not played before and a later time, so nothing but the hand-off itself
    // could hold this trigger back.
    rig.nowMs += 1000;
    rig.noteOn (100);
    EXPECT_EQ (rig.take(), Fired { "stop" }) << "the hand-off recovers once drained";
}

TEST (MidiInputAdapter, AnActionThatEndsTheAdapterStopsTheRest)
{
    Rig rig;
    rig.adapter->setMappings ({ { note (60), act (Mapping::Stop) }, { note (61), act (Mapping::NextFile) } });
    // The port holds the adapter's callback and the adapter is destroyed during this test, so the
    // input is switched off first and the messages are handed to the adapter directly.
    rig.port.disableInput ("24:0");
    rig.adapter->handleMessage (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100));
    rig.adapter->handleMessage (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100));

    // Stopping ends the adapter's owner, and the adapter with it, from
    // inside the dispatch of the first of two waiting actions.
    rig.adapter->targets.stopStack = [&rig] {
        // Recording comes before the reset, since this function is stored in the adapter's targets
        // and may be gone once the adapter is. The second action would show up as "next", so a
        // list with "stop" alone proves that the dispatch ended there.
        rig.record ("stop");
        rig.adapter.reset();
    };
    EXPECT_EQ (rig.take(), Fired { "stop" });
    EXPECT_EQ (rig.adapter, nullptr);
}

TEST (MidiInputAdapter, NothingFiresOnceDestroyed)
{
    Rig rig;
    rig.adapter->setMappings ({ { note (60), act (Mapping::Stop) } });
    ScopedLogCapture log;

    // The action is already waiting when the flag is set, and the adapter itself still exists. The
    // pumped message has to look at the flag before it acts or logs, so neither an action nor a
    // log line may appear.
    rig.noteOn (60);
    *rig.adapter->destroyedFlag = true;
    EXPECT_TRUE (rig.take().empty());
    EXPECT_FALSE (log.contains ("[MidiCtrl]"));
}
} // namespace MidiInputAdapterTest
