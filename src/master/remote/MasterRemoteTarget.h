#pragma once

// The Radude processor as the remote commands see it (RemoteControlTarget).
//
// Everything is answered from the processor: the audition output target and
// GM program, the chosen Receiver and the live ones in the session registry,
// the MidiStack model and its engine's play, clear and chord-fit operations,
// the groove and key-shift settings, and the processor's playback stop. A
// MIDI trigger goes to the controller input's adapter as if a device had sent
// it.
//
// Message thread only, like the commands that call it.

#include "remote/RemoteControlTarget.h"

class MasterContext;
class MasterRemote;

class MasterRemoteTarget final : public RemoteControlTarget
{
public:
    MasterRemoteTarget (MasterContext& context, MasterRemote& remoteToUse) : ctx (context), remote (remoteToUse) {}

    bool hasMidiInputAdapter() const override;
    void handleIncomingMidiMessage (const juce::MidiMessage& message) override;

    bool hasStackEngine() const override { return true; }
    juce::String whyStackLaunchWouldBeSilent() override;
    juce::String whyNotReadyYet (Readiness kind) override;
    juce::String whyAuditionWouldBeSilent() override;
    void playStackCell (int row, int col) override;
    void playStackColumn (int col) override;
    void playStackAll() override;
    void stopStack() override;
    void clearStackCell (int row, int col) override;
    void clearStackRow (int row) override;
    void clearStackColumn (int col) override;
    void clearAllStackCells() override;

    bool isStackChordFitEnabled() override;
    void setStackKeyFitAnchor (int row) override;
    void setStackChordFitEnabled (bool enabled) override;
    int getKeyFitAnchorRow() override;
    RemoteKeyFitAnchor resolveKeyFitAnchor (int mode, int column) override;

    bool selectAuditionReceiver (const juce::String& uuid) override;
    void stopPlayback() override;
    void seekAudition (double position) override;
    int getAuditionOutputTarget() override;
    juce::String getAuditionReceiverUuid() override;
    std::vector<RemoteReceiver> listAuditionReceivers() override;
    RemotePlaybackState getPlaybackState() override;
    int getAuditionGmProgram() override;
    double getAuditionTempo() override;

    RemoteStackSnapshot getStackGridSnapshot() override;
    GrooveSettings getGrooveSettingsCopy() override;
    juce::String getGroovePresetName() override;
    bool isGroovePresetDirty() override;
    KeyShiftSettings getKeyShiftSettings() override;

    /** The processor's play, set_output, set_keyshift, set_groove,
        stack_load and generate_variations handlers. */
    void installCommandHandlers (LoopbackCommandServer::Dispatchers& dispatchers) override;

private:
    MasterContext& ctx;
    MasterRemote& remote;
};
