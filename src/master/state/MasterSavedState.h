#pragma once

// MasterSavedState: the Radude's saved plug-in state ("sMvC" and a
// "CorvaneMaster" tree) and its two-stage restore.
//
// Saving copies every part's share under the stack lock, so the state is
// one moment's. A restore parses on the caller's thread and swaps the
// values in under the stack lock; everything that touches the session
// registry (the session key adoption, the Radude slot, the audition
// Receiver and output target) runs on the message thread, where the adopt
// timer uses the same objects; file access and clip rendering happen only
// in the posted job. getStateInformation and the first stage run on
// whatever thread the host chooses.

#include "foundation/userdata/MidiStackModel.h"
#include "master/stack/MasterStack.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <vector>

class MasterContext;

class MasterSavedState
{
public:
    static constexpr int stateFormatVersion = 12;

    /** The second stage of a restore, posted to the message thread. */
    struct StateRestoreJob
    {
        std::shared_ptr<std::atomic<bool>> shutdownFlag;
        MidiStackModel model;
        std::vector<MasterStack::RestoredSlotCell> slotCells;
        int unifiedOutputMode = 0;
    };

    explicit MasterSavedState (MasterContext& context);

    void getStateInformation (juce::MemoryBlock& destData);
    void setStateInformation (const void* data, int sizeInBytes);

    /** The second stage of a state restore; message thread. */
    void stateRestore (StateRestoreJob& job);
    bool isStateRestorePending() const noexcept { return stateRestorePending.load(); }

    //==========================================================================
    // Readiness: whether what the Radude says about its audition route is the
    // project's yet. A host restores a saved project's state after it made
    // the plug-in, perhaps after preparing it, or never (a new instance);
    // until then, and until the restore's message-thread steps ran, the
    // route in force is not the project's. A project saved auditioning to a
    // Receiver also waits, within a bound, for that Receiver to come up and
    // be adopted. Message thread.

    enum class Readiness
    {
        ready,
        awaitingHostState,       // a plug-in that no state reached yet, within hostStateWaitMs
        restoring,               // a state was read; its message-thread steps have not run
        awaitingSavedReceiver    // the saved audition Receiver is not found yet, within savedReceiverWaitMs
    };
    /** A plug-in that no state reached within this time after it was made
        is a new instance: its own settings' route is its route. */
    static constexpr juce::int64 hostStateWaitMs = 3000;
    /** After a state is read, how long its audition Receiver may take to
        come up before it counts as gone (offline). */
    static constexpr juce::int64 savedReceiverWaitMs = 3000;
    Readiness getReadiness() const;
    /** The saved audition Receiver's name while it is awaited. */
    juce::String getAwaitedReceiverName() const;
    /** The waits count from now on the context's clock (a test that set the
        clock starts them anew). */
    void restartReadinessClock();

private:
    void applyRestoredRegistryState (juce::String sessionId, juce::String receiverUuid, int unifiedMode,
                                     StateRestoreJob job);
    void postStateRestoreJob (StateRestoreJob job);

    MasterContext& ctx;
    std::atomic<bool> stateRestorePending { false };
    std::atomic<bool> hostStateRead { false };
    std::atomic<juce::int64> constructedAtMs { 0 };

    // Stack lock.
    juce::ValueTree storedStateTree;
    // What a restore read for the steps it leaves to the message thread (the
    // session key, the audition Receiver and the output mode), kept until
    // those steps ran so that a save in between writes the restored values.
    struct RestoredRegistryValues
    {
        bool pending = false;
        juce::uint64 generation = 0;
        juce::String sessionId, receiverUuid;
        int unifiedMode = 0;
    };
    RestoredRegistryValues restoredRegistryValues;
    // The audition Receiver the last restore chose (output mode Receiver),
    // awaited until found or savedReceiverWaitMs after stateReadAtMs.
    juce::String awaitedReceiverUuid, awaitedReceiverName;
    juce::int64 stateReadAtMs = 0;

    JUCE_DECLARE_NON_COPYABLE (MasterSavedState)
};
