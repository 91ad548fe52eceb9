#pragma once

// MidiStackEngineHost: everything the MidiStack engine needs of the Radude
// around it, in one interface: the clocks the audio thread publishes, the
// audio-side clip slots and row flags, the audition, the session registry's
// Receivers, the synthesiser's wake-up, the library's play report, activity
// and log lines.
//
// The processor implements it from its own members; tests implement it with
// scripted transport records and recorded calls. Every member is called on
// the message thread. The registry members are called with the stack lock
// held (stack lock first, registry lock second).

#include "analysis/harmony/KeyShiftSettings.h"
#include "foundation/CorvaneActivity.h"
#include "midistack/StackTransport.h"
#include "registry/RowSnapshot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

class MidiStackEngineHost
{
public:
    virtual ~MidiStackEngineHost() = default;

    //==========================================================================
    // Clocks and what the audio thread reported of its last block.

    /** The newest launch-clock record (the host's transport, or the internal
        clock standing in for it). */
    virtual StackTransport readLaunchClock() = 0;
    /** The newest record of the host's own transport. */
    virtual StackTransport readHostClock() = 0;
    /** The launch clock's position at the start of the last block; 0 while it
        does not run. */
    virtual double lastBlockLaunchPosition() = 0;
    virtual bool isInternalClockInUse() = 0;
    virtual bool isStandalone() = 0;
    virtual bool hostSuppliedPosition() = 0;
    /** A plug-in with DAW sync on whose host reports a position but is
        stopped, and whose audition output is not a Receiver. */
    virtual bool isTransportStartMode() = 0;
    /** Exchanges with false the audio thread's flag that the host stopped or
        jumped backwards. */
    virtual bool takeTransportStoppedOrJumpedBack() = 0;
    virtual void requestInternalClockRestart() = 0;
    /** The audio thread has not yet taken the last restart request. */
    virtual bool isInternalClockRestartPending() = 0;
    /** The processor waits to take over the host's transport start. */
    virtual bool isStackTakeoverPending() = 0;

    //==========================================================================
    // Settings.

    /** 0 bar, 1 beat, 2 song. */
    virtual int getPlaybackQuantization() = 0;
    virtual bool isDawSyncEnabled() = 0;
    virtual bool isAutoFollowDawTransport() = 0;
    /** 0 internal synthesiser, 1 Receiver, 2 direct output. */
    virtual int getAuditionOutputTarget() = 0;
    virtual KeyShiftSettings getKeyShiftSettings() = 0;
    virtual bool isStackChordFitEnabled() = 0;
    /** Stores the stack's chord-fit switch; true when it changed. */
    virtual bool storeStackChordFitEnabled (bool enabled) = 0;
    /** Tells the grid that the chord fit was switched or its anchor moved. */
    virtual void notifyStackChordFitChanged() = 0;

    //==========================================================================
    // Audition.

    struct AuditionStatus
    {
        bool playing = false;
        bool waiting = false;
        int waitingLaunchMode = 0;                   // 1 beat, 2 bar, 3 transport start
        bool silentTransportStartClipArmed = false;  // a clip waits silently for the host's start
    };

    virtual AuditionStatus getAuditionStatus() = 0;
    virtual void stopAudition() = 0;
    /** The prefix of the transport-follow log lines. */
    virtual juce::String getFollowLogPrefix() = 0;

    //==========================================================================
    // The audio side.

    /** A new id from the processor's snapshot counter (first id 1). */
    virtual std::uint64_t nextSnapshotId() = 0;
    /** Writes the snapshot into the slot's triple buffer. */
    virtual void writeClipSlot (int slot, const RowSnapshot& snapshot) = 0;
    /** The audio thread aligns the row to the host when it first plays this
        snapshot id. */
    virtual void setRowSyncAnchor (int row, std::uint64_t snapshotId) = 0;
    /** The newest anchor the audio thread reported for the row; false when it
        reported none. */
    virtual bool readRowAnchorReport (int row, std::uint64_t& snapshotId, double& anchorPpq) = 0;

    virtual void setRowRouting (int row, bool routedToReceiver, bool onInternalSynth) = 0;
    virtual void requestRowFlush (int row) = 0;
    virtual void requestRowChannelReset (int row) = 0;
    /** Publishes the row's Receiver list, entries (epoch << 32) | slot. */
    virtual void setRowReceiverList (int row, const std::vector<juce::int64>& entries) = 0;

    /** Rows that some entry of the routing map names. */
    virtual std::array<bool, 4> getRoutedRows() = 0;
    /** The rows the user put on the internal synthesiser. */
    virtual std::array<bool, 4> getInternalSynthFlags() = 0;

    //==========================================================================
    // The session registry's Receivers.

    enum class RegistryAnswer
    {
        done,
        refused,     // no registry, no session key, or the Receiver moved on
        timedOut     // the registry lock was not obtained in time
    };

    struct StackReceiver
    {
        int slot = -1;
        int epoch = 0;
        juce::String uuid;
        int assignedRow = -1;
    };

    /** The live Receivers bound to this Radude. */
    virtual RegistryAnswer listStackReceivers (std::vector<StackReceiver>& out) = 0;
    /** This Radude's writer index into a Receiver slot's snapshot buffer:
        0 at first and again whenever the slot's epoch changed. */
    virtual int& receiverWriterIndex (int receiverSlot) = 0;
    /** Writes the snapshot into the Receiver's slot when it is still bound
        and assigned `row`; advances the writer index on success. */
    virtual RegistryAnswer writeReceiverSnapshot (const StackReceiver& receiver, int row, int& writerIndex,
                                                  const RowSnapshot& snapshot) = 0;

    //==========================================================================
    // The rest of the Radude.

    /** Opens and warms up the internal synthesiser and resets its channels. */
    virtual void wakeInternalSynth (bool programsChanged) = 0;
    /** The library's bar count and whole-BPM tempo of a file; false when the
        library is closed or does not know the path. */
    virtual bool lookUpLibraryFile (const juce::String& path, double& durationBars, int& tempo) = 0;
    //==========================================================================
    // The library, for the random set (message thread, open connection).

    struct LibraryRecord
    {
        bool found = false;
        juce::int64 id = 0;
        juce::String path;
        juce::String key;
        int tempo = 0;
    };

    virtual bool isLibraryOpen() = 0;
    virtual LibraryRecord getLibraryRecord (juce::int64 id) = 0;
    /** A random keyed, pitched file (or any file); 0 for an empty library. */
    virtual juce::int64 pickRandomSeedFileId() = 0;
    virtual juce::String getRandomLibraryKey() = 0;
    virtual std::vector<juce::int64> pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excluded) = 0;
    virtual std::vector<juce::int64> pickRandomRoleFileIds (const juce::String& role, int count,
                                                            const std::vector<juce::int64>& excluded) = 0;
    /** Files of the role in the key, most similar to the seed first. */
    virtual std::vector<juce::int64> findRoleCandidatesNearSeed (juce::int64 seedId, const juce::String& key,
                                                                 const juce::String& role, int count,
                                                                 const std::vector<juce::int64>& excluded) = 0;

    /** The General MIDI program that suits the row's role for a file. */
    virtual int chooseGmProgramForRole (int row, const juce::File& file) = 0;
    /** Remembers the set loaded or saved last (empty after a new set). */
    virtual void setLastSetName (const juce::String& name) = 0;
    /** Reports library ids that start playing. */
    virtual void trackPlayback (const std::vector<juce::int64>& dbIds) = 0;
    virtual void recordActivity (const CorvaneActivity::Event& event) = 0;
    virtual void log (const juce::String& line) = 0;
};
