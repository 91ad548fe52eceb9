#pragma once

// The Radude processor as the remote commands see it (RemoteControlTarget).
//
// What the processor has is answered from it: the audition output target and
// GM program, the chosen Receiver and the live ones in the session registry,
// the MidiStack model (cells, labels, active variations, mute and solo, the
// chord-fit anchor row), the groove and key-shift settings. The MidiStack's
// play and clear operations, its chord-fit switch, the audition engine and
// the MIDI controller input are not built yet: the stack commands and the
// MIDI trigger are refused as unavailable (README.md, "What does not work
// yet"). Stopping the audition is the processor's own playback stop.
//
// Message thread only, like the commands that call it.

#include "remote/RemoteControlTarget.h"

class CorvaneMasterProcessor;

class MasterRemoteTarget final : public RemoteControlTarget
{
public:
    explicit MasterRemoteTarget (CorvaneMasterProcessor& processorToUse) : processor (processorToUse) {}

    bool hasMidiInputAdapter() const override { return false; }
    void handleIncomingMidiMessage (const juce::MidiMessage&) override {}

    bool hasStackEngine() const override { return false; }
    void playStackCell (int, int) override {}
    void playStackColumn (int) override {}
    void playStackAll() override {}
    void stopStack() override {}
    void clearStackCell (int, int) override {}
    void clearStackRow (int) override {}
    void clearStackColumn (int) override {}
    void clearAllStackCells() override {}

    bool isStackChordFitEnabled() override;
    void setStackKeyFitAnchor (int) override {}
    void setStackChordFitEnabled (bool) override {}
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
    CorvaneMasterProcessor& processor;
};
