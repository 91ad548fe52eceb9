// The seven small remote commands as the processor performs them.

#include "remote/RemoteDispatchers.h"

#include "FakeRemoteTarget.h"

#include <gtest/gtest.h>

namespace remote_dispatchers_test
{
TEST (RemoteMidiTrigger, buildsOneNoteMessageWithTheChannelClampedAndNoteOffVelocityZero)
{
    // note to noteOn are the arguments; status, data1 and data2 are the three bytes expected from
    // them.
    struct Case
    {
        int note, channel, velocity;
        bool noteOn;
        int status, data1, data2;
    };
    // The status byte is 0x90 for note-on or 0x80 for note-off, plus the clamped channel minus
    // one: channel 99 becomes 16 and gives 0x9f, and a note-off on channel 10 gives 0x89. A
    // note-on with velocity 0 keeps its 0x90 status and is not rewritten as a note-off.
    const Case cases[] = {
        { 60, 0, 100, true, 0x90, 60, 100 },   // channel 0 addresses channel 1
        { 60, 99, 100, true, 0x9f, 60, 100 },  // channel 99 addresses channel 16
        { 61, 10, 90, false, 0x89, 61, 0 },    // note-off: second byte 0 whatever the velocity
        { 0, 1, 0, true, 0x90, 0, 0 },
        { 127, 16, 127, true, 0x9f, 127, 127 },
    };
    for (const auto& c : cases)
    {
        // A new target for each case, so that exactly one recorded message can be expected.
        FakeRemoteTarget target;
        const auto result = RemoteDispatchers::midiTrigger (target, c.note, c.channel, c.velocity, c.noteOn);
        ASSERT_TRUE (result.ok) << result.error;
        ASSERT_EQ (target.midi.size(), 1u);
        const auto* raw = target.midi[0].getRawData();
        // The size is asserted before the three bytes are read through the raw pointer.
        ASSERT_EQ (target.midi[0].getRawDataSize(), 3);
        // The cast makes gtest print a number instead of a character when the check fails.
        EXPECT_EQ ((int) raw[0], c.status);
        EXPECT_EQ ((int) raw[1], c.data1);
        EXPECT_EQ ((int) raw[2], c.data2);
    }
}

TEST (RemoteMidiTrigger, refusesNotesAndVelocitiesOutsideMidiInsteadOfWrappingThem)
{
    // 200 & 0xff would reach the adapter as note 72 (and 256 as note 0).
    const std::vector<std::tuple<int, int, juce::String>> cases {
        { 200, 100, "note out of range (0-127)" },
        { 256, 100, "note out of range (0-127)" },
        { -1, 100, "note out of range (0-127)" },
        { 60, 128, "velocity out of range (0-127)" },
        { 60, -5, "velocity out of range (0-127)" },
    };
    for (const auto& [note, velocity, error] : cases)
    {
        FakeRemoteTarget target;
        // Channel 1 and note-on are fixed, so the refusal can come only from the note or the
        // velocity. -1 and 128 are the first values outside the range at either end.
        const auto result = RemoteDispatchers::midiTrigger (target, note, 1, velocity, true);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, error);
        EXPECT_TRUE (target.midi.empty());
    }

    FakeRemoteTarget noAdapter;
    noAdapter.adapter = false;
    // The arguments are all valid, which leaves the missing adapter as the cause.
    EXPECT_EQ (RemoteDispatchers::midiTrigger (noAdapter, 60, 1, 100, true).error, "MIDI adapter unavailable");
}

TEST (RemoteStackCommands, scopesAndIndicesAreCheckedBeforeTheStackIsTouched)
{
    struct Case
    {
        bool launch;
        const char* scope;
        int row, col;
        const char* error;  // empty: success
        const char* call;
    };
    // Each scope checks just the indices it uses: column passes with row 9, and all passes with -7
    // for both. stop exists for launching alone and row for clearing alone. "Cell" is refused
    // because the comparison here is case-sensitive; the server lower-cases the scope before it
    // calls a handler.
    const Case cases[] = {
        { true, "cell", 1, 2, "", "playCell 1 2" },
        { true, "cell", 4, 0, "row/col out of range", "" },
        { true, "cell", 0, -1, "row/col out of range", "" },
        { true, "column", 9, 3, "", "playColumn 3" },
        { true, "column", 0, 4, "col out of range", "" },
        { true, "all", -7, -7, "", "playAll" },
        { true, "stop", 0, 0, "", "stop" },
        { true, "row", 1, 0, "unknown scope", "" },
        { true, "Cell", 1, 1, "unknown scope", "" },
        { false, "cell", 3, 3, "", "clearCell 3 3" },
        { false, "row", 4, 0, "row out of range", "" },
        { false, "row", 2, 0, "", "clearRow 2" },
        { false, "column", 0, -2, "col out of range", "" },
        { false, "column", 0, 1, "", "clearColumn 1" },
        { false, "all", 0, 0, "", "clearAll" },
        { false, "stop", 0, 0, "unknown scope", "" },
    };
    for (const auto& c : cases)
    {
        FakeRemoteTarget target;
        const auto result = c.launch ? RemoteDispatchers::stackLaunch (target, c.scope, c.row, c.col)
                                     : RemoteDispatchers::stackClear (target, c.scope, c.row, c.col);
        EXPECT_EQ (result.ok, juce::String (c.error).isEmpty()) << c.scope;
        EXPECT_EQ (result.error, c.error) << c.scope;
        // For a refused case the expected call is empty, which proves that the check came before
        // any change to the stack.
        EXPECT_EQ (target.calls.joinIntoString (";"), c.call) << c.scope;
    }
}

TEST (RemoteStackCommands, areRefusedWithoutAStackEngineInsteadOfReportedAsDone)
{
    FakeRemoteTarget target;
    target.stackEngine = false;
    // Scopes and indices are valid in all four, so the missing engine is the sole reason to
    // refuse. They share one target, as its call list has to stay empty over all of them.
    const RemoteAuditionResult results[] = {
        RemoteDispatchers::stackLaunch (target, "cell", 0, 0),
        RemoteDispatchers::stackLaunch (target, "stop", 0, 0),
        RemoteDispatchers::stackClear (target, "all", 0, 0),
        RemoteDispatchers::stackChordFit (target, true, 1),
    };
    for (const auto& result : results)
    {
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, "MidiStack engine unavailable");
    }
    EXPECT_TRUE (target.calls.isEmpty()) << target.calls.joinIntoString (", ");
}

TEST (RemoteChordFit, anAnchorGivenWhileSwitchingOnIsSetFirst)
{
    struct Case
    {
        bool wasOn, enabled;
        std::optional<int> anchor;
        const char* calls;
    };
    // wasOn decides the order. Going from off to on with an anchor sets the anchor first, so chord
    // fit never starts with the old one: "anchor 2;chordFit on". If it was already on, or is being
    // switched off, the switch comes first and the anchor follows. Without an anchor there is no
    // anchor call at all.
    const Case cases[] = {
        { false, true, 2, "anchor 2;chordFit on" },
        { true, true, 2, "chordFit on;anchor 2" },
        { true, false, 3, "chordFit off;anchor 3" },
        { false, false, std::nullopt, "chordFit off" },
        { false, true, std::nullopt, "chordFit on" },
    };
    for (const auto& c : cases)
    {
        FakeRemoteTarget target;
        target.chordFit = c.wasOn;
        EXPECT_TRUE (RemoteDispatchers::stackChordFit (target, c.enabled, c.anchor).ok);
        EXPECT_EQ (target.calls.joinIntoString (";"), c.calls);
    }
}

TEST (RemoteReceiverChoice, anEmptyUuidClearsAndAnUnknownOneIsRefused)
{
    FakeRemoteTarget target;
    target.liveReceivers = { "r-1" };
    EXPECT_TRUE (RemoteDispatchers::setReceiver (target, "").ok);
    EXPECT_TRUE (RemoteDispatchers::setReceiver (target, "r-1").ok);
    const auto refused = RemoteDispatchers::setReceiver (target, "r-2");
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.error, "receiver not live");
    // The refused "r-2" is in the list too: the dispatcher hands the choice to the target and
    // turns its answer into the error, with no check of its own beforehand.
    EXPECT_EQ (target.calls.joinIntoString (";"), "select [];select [r-1];select [r-2]");
}

TEST (RemoteDispatcherSet, installsTheSmallCommandsAndLeavesTheLargerHandlersEmpty)
{
    FakeRemoteTarget target;
    auto d = RemoteDispatchers::make (target);
    // An empty std::function converts to false, so these two checks split the set into eight
    // handlers that are installed and six that are not.
    EXPECT_TRUE (d.getState && d.midiTrigger && d.stackLaunch && d.stackClear && d.setReceiver && d.auditionStop
                 && d.auditionSeek && d.stackChordFit);
    EXPECT_FALSE (d.play || d.setOutput || d.stackLoad || d.setGroove || d.setKeyShift || d.generateVariations);

    // Calls through the set itself show that the handlers are bound to this target, which must
    // therefore outlive d.
    EXPECT_TRUE (d.auditionStop().ok);
    EXPECT_TRUE (d.auditionSeek (0.25).ok);
    EXPECT_TRUE (d.stackLaunch ("column", 0, 2).ok);
    EXPECT_EQ (target.calls.joinIntoString (";"), "stopPlayback;seek 0.25;playColumn 2");
}
} // namespace remote_dispatchers_test
