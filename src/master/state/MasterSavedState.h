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

    explicit MasterSavedState (MasterContext& context) : ctx (context) {}

    void getStateInformation (juce::MemoryBlock& destData);
    void setStateInformation (const void* data, int sizeInBytes);

    /** The second stage of a state restore; message thread. */
    void stateRestore (StateRestoreJob& job);
    bool isStateRestorePending() const noexcept { return stateRestorePending.load(); }

private:
    void applyRestoredRegistryState (juce::String sessionId, juce::String receiverUuid, int unifiedMode,
                                     StateRestoreJob job);
    void postStateRestoreJob (StateRestoreJob job);

    MasterContext& ctx;
    std::atomic<bool> stateRestorePending { false };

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

    JUCE_DECLARE_NON_COPYABLE (MasterSavedState)
};
