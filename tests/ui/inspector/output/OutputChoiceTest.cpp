// The audition output chooser's items, selection, caption, status line,
// button text, signature and the DAW setup rows' target texts.

#include "ui/inspector/output/OutputChoice.h"

#include <gtest/gtest.h>

namespace output_choice_test
{
using namespace output_choice;

// Checks the functions that turn one OutputState into what the chooser shows: items, selected
// index, chip label, tooltip, status line, button text and signature. They are called on plain
// state values without any component, so a test changes a field and calls them again. An item's
// index depends on the state, because "this track" is offered only in a plug-in and a missing
// Receiver adds a placeholder. Items and the selected index must therefore come from the same
// state.
const juce::String dot = juce::String::fromUTF8 (" \xc2\xb7 ");

// Passed to chipLabel in place of the real instrument names, so program 12 reads "P12" and the
// expectations show which number was looked up.
juce::String name (int program) { return "P" + juce::String (program); }

// The second Receiver has no display name and sits in slot 3, while its place in the list is 1, so
// mixing up slot and list position would show.
OutputState twoReceivers()
{
    OutputState s;
    s.receivers = { { "u1", "Keys", 0 }, { "u2", "", 3 } };
    return s;
}

TEST (OutputChoice, StandaloneOffersTheSynthAndReceiversOnly)
{
    OutputState s;
    s.target = targetDirect;  // a stored "this track" means nothing without a host
    const auto items = buildItems (s);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].kind, kindSynth);
    EXPECT_EQ (items[0].label, "GM");
    // The stored target has no item of its own here, so the selection falls back to the
    // synthesiser at index 0.
    EXPECT_EQ (selectedIndex (s, items), 0);
    EXPECT_EQ (statusLine (s), "No Receivers detected");
    EXPECT_EQ (dawSetupButtonText (s), "DAW setup");
    EXPECT_EQ (previewKind (s), kindSynth);

    s.deviceOpen = true;
    s.deviceName = "USB Synth";
    EXPECT_EQ (buildItems (s)[0].label, "USB Synth");
    EXPECT_TRUE (buildItems (s)[0].deviceOpen);
}

TEST (OutputChoice, AChosenReceiverIsSelectedAndStaysWhenItGoes)
{
    auto s = twoReceivers();
    s.isPlugin = true;
    s.target = targetReceiver;
    s.storedReceiverUuid = "u2";
    auto items = buildItems (s);
    ASSERT_EQ (items.size(), 4u);  // synth, this track, two Receivers
    EXPECT_EQ (items[1].kind, kindThisTrack);
    EXPECT_EQ (items[3].label, "Receiver");  // no display name
    EXPECT_EQ (items[3].slot, 3);
    EXPECT_EQ (selectedIndex (s, items), 3);
    EXPECT_EQ (previewKind (s), kindReceiver);

    // The placeholder for the missing u2 takes the place the live one had: synth, this track, u1,
    // then the offline entry at 3. The selection therefore does not jump to another output when a
    // Receiver closes.
    s.receivers.pop_back();  // its plug-in closed
    items = buildItems (s);
    ASSERT_EQ (items.size(), 4u);
    EXPECT_EQ (items[3].label, "Receiver (offline)");
    EXPECT_EQ (items[3].uuid, "u2");
    EXPECT_FALSE (items[3].online);
    // A missing Receiver has no slot; -1 keeps it apart from slot 0, which is a real one.
    EXPECT_EQ (items[3].slot, -1);
    EXPECT_EQ (selectedIndex (s, items), 3);

    // Receiver is still the target but no uuid is stored, so nothing is known to be offline and
    // the last item is a plain "Receiver".
    s.storedReceiverUuid = "";
    EXPECT_EQ (buildItems (s).back().label, "Receiver");

    s.target = targetDirect;
    // With the target back on the track the index is 1, right after the synthesiser.
    EXPECT_EQ (selectedIndex (s, buildItems (s)), 1);
    EXPECT_EQ (previewKind (s), kindThisTrack);
}

TEST (OutputChoice, CaptionNamesTheProgramOrWhatPlays)
{
    struct Case
    {
        bool drums;
        int program;
        bool playing;
        int playingProgram;
        bool autoDrums;
        const char* expected;
    };
    // Drums win over program 5, and a chosen program wins over whatever plays. With -1 the caption
    // follows the preview: program 4 is ignored while nothing plays, a playing -1 adds nothing, 12
    // gives "Auto (P12)", and the automatic drums flag beats that 12.
    const Case cases[] = {
        { true, 5, true, 7, false, "Drums" },  { false, 0, false, -1, false, "P0" },
        { false, 127, true, 3, true, "P127" }, { false, -1, false, 4, false, "Auto" },
        { false, -1, true, -1, false, "Auto" }, { false, -1, true, 12, false, "Auto (P12)" },
        { false, -1, true, 12, true, "Auto (Drums)" },
    };
    for (const auto& c : cases)
    {
        OutputState s;
        s.gmDrums = c.drums;
        s.gmProgram = c.program;
        s.playing = c.playing;
        s.playingProgram = c.playingProgram;
        s.playingAutoDrums = c.autoDrums;
        EXPECT_EQ (chipLabel (s, name), c.expected) << c.expected;
    }
}

TEST (OutputChoice, WhatCannotBeHeardSaysWhyOnTheChipAndInItsTooltip)
{
    const juce::String why ("No sound: the built-in synth could not open an audio output. Pick a MIDI device in Settings > MIDI.");
    const juce::String shortWhy ("No sound - no audio output");
    const juce::String choose ("Choose what you hear when you click a file - this does not route the MidiStack rows");
    OutputState s;
    s.gmProgram = 12;
    EXPECT_EQ (pickerTooltip (s), choose);
    EXPECT_FALSE (buildItems (s).front().unavailable);

    s.builtInUnavailable = true;
    s.silentText = why;
    s.silentShortText = shortWhy;
    EXPECT_EQ (chipLabel (s, name), shortWhy) << "instead of the instrument, which nobody hears";
    // The reason comes first and the usual hint stays below it on its own line.
    EXPECT_EQ (pickerTooltip (s), why + "\n" + choose);
    const auto items = buildItems (s);
    EXPECT_TRUE (items.front().unavailable);
    EXPECT_EQ (items.front().kind, kindSynth);

    // With a preview MIDI device open the synthesiser's item names that.
    s.deviceOpen = true;
    s.deviceName = "Port";
    // builtInUnavailable is still set: the open device takes over the synthesiser's item, so the
    // failure of the built-in one no longer matters.
    EXPECT_FALSE (buildItems (s).front().unavailable);

    // Without a running audio device (the standalone program) no output is
    // heard, whichever is chosen.
    OutputState none;
    none.isPlugin = true;
    none.target = targetReceiver;
    none.storedReceiverUuid = "u1";
    none.receivers = { { "u1", "Keys", 3 } };
    none.noAudioDevice = true;
    none.silentText = "No sound: no audio device is running. Pick one in Settings > Audio.";
    none.silentShortText = shortWhy;
    // noAudioDevice marks the items whatever their kind, the chosen live Receiver included.
    for (const auto& item : buildItems (none))
        EXPECT_TRUE (item.unavailable) << item.label;
    EXPECT_EQ (chipLabel (none, name), shortWhy);
    EXPECT_TRUE (pickerTooltip (none).startsWith (none.silentText));
}

TEST (OutputChoice, StatusLineAndButtonFollowTheHostAndSync)
{
    struct Case
    {
        bool plugin;
        const char* daw;
        int receivers;
        bool sync, follow;
        int source;
        juce::String status;
        const char* button;
    };
    // Outside a plug-in, sync and follow are left out even when set. An unnamed host gets the long
    // "No Receivers detected", a named one the short "0 Receivers". Source 1 is the MidiStack and
    // 2 the Browser, and either is named only when following is on: Bitwig, with sync but no
    // follow, ends at "DAW sync".
    const Case cases[] = {
        { false, "", 1, true, true, 1, "1 Receiver detected in DAW", "DAW setup" },
        { false, "", 2, true, true, 1, "2 Receivers detected in DAW", "DAW setup" },
        { true, "", 0, false, false, 2, "No Receivers detected" + dot + "No sync", "DAW setup" },
        { true, "Ableton Live", 2, true, true, 2, "Ableton Live" + dot + "2 Receivers" + dot + "DAW sync" + dot + "Browser follows transport",
          "Ableton Live setup" },
        { true, "Reaper", 1, true, true, 1, "Reaper" + dot + "1 Receiver" + dot + "DAW sync" + dot + "MidiStack follows transport",
          "Reaper setup" },
        { true, "Bitwig", 0, true, false, 1, "Bitwig" + dot + "0 Receivers" + dot + "DAW sync", "Bitwig setup" },
    };
    for (const auto& c : cases)
    {
        OutputState s;
        s.isPlugin = c.plugin;
        s.dawName = c.daw;
        for (int i = 0; i < c.receivers; ++i)
            s.receivers.push_back ({ "u" + juce::String (i), "R", i });
        s.dawSync = c.sync;
        s.followTransport = c.follow;
        s.followSource = c.source;
        EXPECT_EQ (statusLine (s), c.status);
        EXPECT_EQ (dawSetupButtonText (s), c.button);
    }
}

TEST (OutputChoice, SignatureChangesWithEveryShownValue)
{
    const auto base = twoReceivers();
    // A lambda changes one field to a value the base does not have. A shown field left out of the
    // signature would let the chooser keep stale text, so a new shown field belongs in this list
    // too.
    const std::function<void (OutputState&)> changes[] = {
        [] (OutputState& s) { s.target = targetReceiver; },
        [] (OutputState& s) { s.gmProgram = 3; },
        [] (OutputState& s) { s.gmDrums = true; },
        [] (OutputState& s) { s.playingAutoDrums = true; },
        [] (OutputState& s) { s.playingProgram = 9; },
        [] (OutputState& s) { s.storedReceiverUuid = "u1"; },
        [] (OutputState& s) { s.dawSync = true; },
        [] (OutputState& s) { s.followTransport = true; },
        [] (OutputState& s) { s.followSource = 1; },
        [] (OutputState& s) { s.deviceOpen = true; },
        [] (OutputState& s) { s.deviceIdentifier = "id"; },
        [] (OutputState& s) { s.deviceName = "dev"; },
        [] (OutputState& s) { s.builtInUnavailable = true; },
        [] (OutputState& s) { s.receivers[1].displayName = "Bass"; },
        [] (OutputState& s) { s.receivers[0].slot = 5; },
        [] (OutputState& s) { s.receivers[0].uuid = "u9"; },
        [] (OutputState& s) { s.receivers.pop_back(); },
    };
    // Equal states must give equal signatures. Without this check, a signature that differed on
    // every call would pass all the comparisons below.
    EXPECT_EQ (signature (base), signature (twoReceivers()));
    int i = 0;
    for (const auto& change : changes)
    {
        // Starts from a fresh state each time, so a difference can come only from this one change.
        auto s = twoReceivers();
        change (s);
        EXPECT_NE (signature (s), signature (base)) << "change " << i;
        ++i;
    }
}

TEST (OutputChoice, DawSetupRowsNameWhereEachRowPlays)
{
    const std::vector<Receiver> live { { "u1", "Keys", 0 } };
    struct Case
    {
        bool synth;
        const char* routed;
        bool plugin;
        const char* target;
        const char* channel;
    };
    // The synthesiser flag wins over a routing to u1. An unrouted row goes to the synthesiser in
    // standalone and to the track in a plug-in. A routed uuid is looked up among the live
    // Receivers: u1 gives its name, u7 is not found and reads "Receiver gone".
    const Case cases[] = {
        { true, "u1", true, "Internal Synth", "" },  { false, "", false, "Internal Synth", "" },
        { false, "", true, "This track", "Ch 10" },  { false, "u1", true, "Receiver: Keys", "" },
        { false, "u7", true, "Receiver gone", "" },
    };
    for (const auto& c : cases)
    {
        // Channel 10 is passed in all cases, so an empty channel text means it was held back, not
        // that there was none.
        const auto texts = rowTexts (c.synth, c.routed, 10, c.plugin, live);
        EXPECT_EQ (texts.targetText, c.target);
        EXPECT_EQ (texts.channelText, c.channel);
    }
}
} // namespace output_choice_test
