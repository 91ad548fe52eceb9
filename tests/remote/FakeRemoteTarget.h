/*
 * Lets a test drive remote control code without a real stack or playback behind it. Commands
 * append a line of text with their arguments to one shared list, so a test can compare both
 * content and order, while plain getters leave no trace there. Only the chord fit and anchor row
 * setters change what a later getter returns; the other commands leave the prepared answers as
 * they are.
 */
#pragma once

// A RemoteControlTarget that records every operation and returns whatever the
// test put into its fields, for tests of the dispatchers and the snapshot.

#include "remote/RemoteControlTarget.h"

#include <juce_core/juce_core.h>

struct FakeRemoteTarget : RemoteControlTarget
{
    juce::StringArray calls;
    std::vector<juce::MidiMessage> midi;

    bool adapter = true;
    bool stackEngine = true;
    bool chordFit = false;
    int anchorRow = -1;
    // Returned by resolveKeyFitAnchor() whatever mode and column are asked for; setting anchorRow
    // does not change it.
    RemoteKeyFitAnchor anchor;
    juce::StringArray liveReceivers;  // uuids selectAuditionReceiver accepts
    int outputTarget = 0;
    juce::String receiverUuid;
    std::vector<RemoteReceiver> receivers;
    RemotePlaybackState playback;
    int gmProgram = -1;
    double tempo = 120.0;
    RemoteStackSnapshot stack;
    GrooveSettings groove;
    juce::String presetName;
    bool presetDirty = false;
    KeyShiftSettings keyShift;

    void log (const juce::String& s) { calls.add (s); }
    static juce::String n (int v) { return juce::String (v); }

    bool hasMidiInputAdapter() const override { return adapter; }
    bool hasStackEngine() const override { return stackEngine; }
    // Kept apart from calls, so the order of messages relative to logged commands is not recorded.
    void handleIncomingMidiMessage (const juce::MidiMessage& m) override { midi.push_back (m); }
    void playStackCell (int r, int c) override { log ("playCell " + n (r) + " " + n (c)); }
    void playStackColumn (int c) override { log ("playColumn " + n (c)); }
    void playStackAll() override { log ("playAll"); }
    void stopStack() override { log ("stop"); }
    void clearStackCell (int r, int c) override { log ("clearCell " + n (r) + " " + n (c)); }
    void clearStackRow (int r) override { log ("clearRow " + n (r)); }
    void clearStackColumn (int c) override { log ("clearColumn " + n (c)); }
    void clearAllStackCells() override { log ("clearAll"); }
    bool isStackChordFitEnabled() override { return chordFit; }
    void setStackKeyFitAnchor (int r) override { log ("anchor " + n (r)); anchorRow = r; }
    void setStackChordFitEnabled (bool e) override { log (e ? "chordFit on" : "chordFit off"); chordFit = e; }
    int getKeyFitAnchorRow() override { return anchorRow; }
    RemoteKeyFitAnchor resolveKeyFitAnchor (int mode, int column) override
    {
        log ("resolve " + n (mode) + " " + n (column));
        return anchor;
    }
    bool selectAuditionReceiver (const juce::String& uuid) override
    {
        // The brackets make an empty uuid visible in the log, as "select []".
        log ("select [" + uuid + "]");
        // An empty uuid succeeds even with no live receivers; any other must be in the list.
        // Success does not update receiverUuid, so a test that expects to read the selection back
        // sets that field itself.
        return uuid.isEmpty() || liveReceivers.contains (uuid);
    }
    // Logged differently from the "stop" of stopStack(), so a test can tell the two apart. The
    // playback field keeps its value.
    void stopPlayback() override { log ("stopPlayback"); }
    void seekAudition (double p) override { log ("seek " + juce::String (p)); }
    int getAuditionOutputTarget() override { return outputTarget; }
    juce::String getAuditionReceiverUuid() override { return receiverUuid; }
    std::vector<RemoteReceiver> listAuditionReceivers() override { return receivers; }
    RemotePlaybackState getPlaybackState() override { return playback; }
    int getAuditionGmProgram() override { return gmProgram; }
    double getAuditionTempo() override { return tempo; }
    RemoteStackSnapshot getStackGridSnapshot() override { return stack; }
    GrooveSettings getGrooveSettingsCopy() override { return groove; }
    juce::String getGroovePresetName() override { return presetName; }
    bool isGroovePresetDirty() override { return presetDirty; }
    KeyShiftSettings getKeyShiftSettings() override { return keyShift; }
};
