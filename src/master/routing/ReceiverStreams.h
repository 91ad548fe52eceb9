#pragma once

// ReceiverStreams: the audio thread's writes into the live-event rings of
// Receiver slots. Events go out in batches per target; the notes each
// destination holds are tracked, so that a target that is left (another
// Receiver chosen, a row moved, a clip handed over) gets its sounding notes
// ended, plus sustain, all-sound-off and all-notes-off on every channel.
//
// Audio thread only, no lock, no allocation: the batch and flush arrays and
// the held-note tables live in the processor's audio state. A target whose
// slot was reaped or re-claimed (the epoch no longer matches) gets nothing.

#include "master/audio/ProcessorAudioState.h"

class RegistryHandle;

class ReceiverStreams
{
public:
    ReceiverStreams (ProcessorAudioState& audioState, RegistryHandle& registryToUse)
        : audio (audioState), registryHandle (registryToUse)
    {
    }

    /** Ends what the audition's Receiver was left sounding. */
    void flushAuditionTargetRealTime (ReceiverTarget target) noexcept;
    /** Ends what row `row` left sounding on each of `targets`. */
    void flushRowTargetsRealTime (int row, const ReceiverTargetList& targets) noexcept;
    /** Sends every event to each target, tracking held notes in `held`;
        each target's stream advances once per call even without events. */
    void sendBufferToTargetsRealTime (const juce::MidiBuffer& events, HeldNoteTable& held, const ReceiverTarget* targets,
                                      int numTargets) noexcept;
    /** A row's block to the Receivers the message thread routed it to; a
        changed target list first flushes the old one. */
    void sendToReceiverTargetsRealTime (int row, const juce::MidiBuffer& rowBuffer, int numSamples) noexcept;

private:
    void pushBatchRealTime (ReceiverTarget target, const corvane::registry::LiveRingEntry* entries, int count) noexcept;
    /** The first note sent after the host started, for the diagnostics flush. */
    void recordNoteSentRealTime (ReceiverTarget target, const corvane::registry::LiveRingEntry& entry,
                                 uint32_t ringSequence) noexcept;
    /** An empty push: the stream generation moves on. */
    void advanceStreamRealTime (ReceiverTarget target) noexcept;
    int buildFlushEntries (const HeldNoteTable& held) noexcept;

    ProcessorAudioState& audio;
    RegistryHandle& registryHandle;

    JUCE_DECLARE_NON_COPYABLE (ReceiverStreams)
};
