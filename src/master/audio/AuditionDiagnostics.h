#pragma once

// What the audio callback records about auditions and the stack's
// synthesiser route, and what the message thread last wrote of it. The audio
// thread may not write to the log, so it keeps these relaxed atomic words
// (in the processor's audio state, ProcessorAudioState::auditionRecord);
// MasterAudition::flushAuditionDiagnostics writes a line for each group that
// changed since the last flush. A group may be read in the middle of an
// update: its line then mixes two blocks and the next change writes again.
// The transport-start alignment, domain switch, panic and GhostMop counters
// live in AudioDiagnostics (master/audio/ProcessorAudioState.h).
//
// What the groups count, every block:
// - the synthesiser route: the stack rows routed to the built-in
//   synthesiser whose clip plays (a change writes the line), the blocks in
//   which rows handed it events and those events in all, and the blocks in
//   which rows handed it events while it was still opening (they do not
//   sound: the synthesiser drops what comes before it is ready);
// - the clock the stack runs on: the audition's route (0 direct, 1 via a
//   Receiver, 2 the synthesiser), whether the synthesiser is ready, the
//   host's position and transport, whether the internal clock runs the
//   rows, whether rows waited for the synthesiser, and the position fed to
//   the rows;
// - the first note of a batch sent to a Receiver after the host started
//   playing: where it went in the Receiver's ring and in the block.

#include <juce_core/juce_core.h>

#include <atomic>

/** Written by the audio thread, read by the flush. */
struct AuditionDiagnosticsRecord
{
    // The stack rows' internal-synthesiser route.
    std::atomic<int> gridActiveRows { 0 };
    std::atomic<int> gridScheduledBlocks { 0 };
    std::atomic<int> gridScheduledEvents { 0 };
    std::atomic<int> gridWarmupHeld { 0 };

    // The stack's clock: output route (0 direct, 1 Receiver, 2 synthesiser).
    std::atomic<int> clockOutputRoute { 0 };
    std::atomic<bool> clockSynthReady { false };
    std::atomic<bool> clockHostPositionValid { false };
    std::atomic<bool> clockHostPlaying { false };
    std::atomic<bool> clockInternal { false };
    std::atomic<bool> clockWarmupHeld { false };
    std::atomic<double> clockFedPpq { 0.0 };

    // The last note sent to a Receiver; changeCount moves last.
    std::atomic<int> noteTxChangeCount { 0 };
    std::atomic<juce::int64> noteTxRingSequence { 0 };
    std::atomic<int> noteTxSlot { -1 };
    std::atomic<int> noteTxEpoch { 0 };
    std::atomic<int> noteTxStatus { 0 };
    std::atomic<int> noteTxChannel { 0 };
    std::atomic<int> noteTxNote { 0 };
    std::atomic<int> noteTxVelocity { 0 };
    std::atomic<int> noteTxRawOffset { 0 };
    std::atomic<juce::int64> noteTxSourceBlock { 0 };
    std::atomic<double> noteTxSampleRate { 0.0 };
    std::atomic<double> noteTxHostStartPpq { 0.0 };
    std::atomic<double> noteTxHostEndPpq { 0.0 };

    /** The grid clock's flags as one word: route + 1 in bits 0..3, then
        synthesiser ready, position valid, host playing, internal clock and
        warm-up held in bits 4..8. */
    juce::uint32 packedClockWord() const noexcept
    {
        auto bit = [] (const std::atomic<bool>& b, int shift)
        { return b.load (std::memory_order_relaxed) ? (juce::uint32) 1 << shift : 0u; };
        return ((juce::uint32) (clockOutputRoute.load (std::memory_order_relaxed) + 1) & 0xfu)
               | bit (clockSynthReady, 4) | bit (clockHostPositionValid, 5) | bit (clockHostPlaying, 6)
               | bit (clockInternal, 7) | bit (clockWarmupHeld, 8);
    }
};

/** What the flush last wrote of each group (message thread). */
struct AuditionDiagnosticsMemory
{
    bool playerWasActive = false;
    juce::int64 alignmentCount = 0;
    int gridActiveRows = 0;
    juce::uint32 clockWord = 1;   // route 0, no flags: what an idle callback records
    juce::int64 domainSwitchCount = 0;
    juce::int64 panicCount = 0;
    juce::int64 ghostLaunches = 0;
    juce::int64 ghostNotes = 0;
    int noteTxChangeCount = 0;
};
