#pragma once

// What the remote commands need of the Radude processor, as one narrow
// interface: the processor implements it, the command dispatchers and the
// state snapshot call it, and tests hand in a fake.
//
// Every operation runs on the message thread (the loopback server posts each
// command there). Operations that read shared state take the processor's
// locks themselves and return copies.

#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/rhythm/GrooveSettings.h"
#include "foundation/userdata/MidiStackModel.h"
#include "remote/LoopbackCommandServer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** A live Receiver bound to this Radude, as the session registry lists it. */
struct RemoteReceiver
{
    juce::String uuid;
    juce::String name;
    int slot = 0;
};

/** The audition player as get_state reports it. */
struct RemotePlaybackState
{
    bool playing = false;
    bool active = false;            // a clip is loaded in the player
    bool fileClip = false;          // the active clip came from a file
    double progress = 0.0;          // position / length, 0..1
    juce::String sourcePath;
    bool receiverOffline = false;   // the audition Receiver is marked offline
};

/** One MidiStack row of a grid snapshot. */
struct RemoteStackRow
{
    juce::String label;
    int liveCol = -1;               // the column the row is sounding, -1 none
    bool playing = false;
    bool silenced = false;          // muted, or another row is soloed
    int activeVariation = 0;
    std::array<MidiStack::Cell, 4> cells;
};

/** The MidiStack grid taken in one go under the stack lock. */
struct RemoteStackSnapshot
{
    int playingCol = -1;            // column of the current launch scope, -1 none
    bool columnLaunch = false;      // the current launch scope is a column launch
    std::array<RemoteStackRow, 4> rows;
};

/** Which row the chord fit takes its chords from. */
struct RemoteKeyFitAnchor
{
    bool found = false;
    int row = -1;
};

class RemoteControlTarget
{
public:
    virtual ~RemoteControlTarget() = default;

    // MIDI controller input.
    virtual bool hasMidiInputAdapter() const = 0;
    /** Handed to the controller input as if it came from a device. */
    virtual void handleIncomingMidiMessage (const juce::MidiMessage& message) = 0;

    // MidiStack launching and clearing.
    /** False while this build has no stack engine: the stack commands are
        then refused rather than answered as done. */
    virtual bool hasStackEngine() const = 0;
    /** Why a launch would not be heard (no audio device runs: nothing would
        ever move the rows), in the words the window uses; empty when it
        would. A stop is never refused. */
    virtual juce::String whyStackLaunchWouldBeSilent() { return {}; }
    virtual void playStackCell (int row, int col) = 0;
    virtual void playStackColumn (int col) = 0;
    virtual void playStackAll() = 0;
    virtual void stopStack() = 0;
    virtual void clearStackCell (int row, int col) = 0;
    virtual void clearStackRow (int row) = 0;
    virtual void clearStackColumn (int col) = 0;
    virtual void clearAllStackCells() = 0;

    // MidiStack chord fit.
    virtual bool isStackChordFitEnabled() = 0;
    virtual void setStackKeyFitAnchor (int row) = 0;
    virtual void setStackChordFitEnabled (bool enabled) = 0;
    virtual int getKeyFitAnchorRow() = 0;
    /** mode 1: each row's active variation; mode 2: the given column. */
    virtual RemoteKeyFitAnchor resolveKeyFitAnchor (int mode, int column) = 0;

    // Readiness. While a plug-in's saved state is still on its way (the
    // host has not restored it yet, or its steps on the message thread have
    // not run) an answer about the audition would name a route the project
    // does not use: the command says why it is not ready instead, and the
    // server asks again for a bounded time. A play also waits for the
    // project's saved Receiver to be found, and for the built-in synthesiser
    // to finish opening.
    enum class Readiness
    {
        choice,  // set_output, set_receiver: the saved state in place
        state,   // get_state: and the saved Receiver found
        play     // play: and the built-in synthesiser opened, when it plays there
    };
    /** Empty when the command may run now, else "not ready: ..." */
    virtual juce::String whyNotReadyYet (Readiness) { return {}; }
    /** Why an audition on the current output would not be heard, in the
        window's words (English); empty when it would, or when nothing has
        told yet (a synthesiser not tried). */
    virtual juce::String whyAuditionWouldBeSilent() { return {}; }

    // Audition.
    virtual bool selectAuditionReceiver (const juce::String& uuid) = 0;
    virtual void stopPlayback() = 0;
    /** A fraction 0..1 of the clip, stored for the audio thread. */
    virtual void seekAudition (double position) = 0;
    /** 0 internal GM synthesiser, 1 via a Receiver, 2 direct. */
    virtual int getAuditionOutputTarget() = 0;
    virtual juce::String getAuditionReceiverUuid() = 0;
    virtual std::vector<RemoteReceiver> listAuditionReceivers() = 0;
    virtual RemotePlaybackState getPlaybackState() = 0;
    virtual int getAuditionGmProgram() = 0;
    virtual double getAuditionTempo() = 0;

    // Grid and transform settings, copied under the stack lock.
    virtual RemoteStackSnapshot getStackGridSnapshot() = 0;
    virtual GrooveSettings getGrooveSettingsCopy() = 0;
    virtual juce::String getGroovePresetName() = 0;
    virtual bool isGroovePresetDirty() = 0;
    virtual KeyShiftSettings getKeyShiftSettings() = 0;

    // The larger commands (play, set_output, set_keyshift, set_groove,
    // stack_load, generate_variations) are the processor's own operations: a
    // target that has them puts them into the dispatchers; left empty, the
    // server answers them with its "no ... dispatcher" texts.
    virtual void installCommandHandlers (LoopbackCommandServer::Dispatchers&) {}
};
