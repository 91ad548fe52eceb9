#pragma once

// AuditionPlayer: plays one AuditionClip into the MIDI buffer of the block
// being rendered. The Radude owns one for its auditions and every Receiver
// owns one for the clips it loads.
//
// Design note
// -----------
// Threads. A controlling thread (the Radude's message thread, the Receiver's
// clip loader) builds clips and calls startClip, stop, seekTo and the loop
// setters; the audio thread calls renderBlock, onClockSourceChange and
// restartIfTransportStart once per block. No locks, no allocation and no
// freeing on the audio thread.
//
// Hand-over. Three clip slots: writerSlot belongs to the controlling thread,
// readerSlot to the audio thread, and the third is named by the low two bits
// of exchangeWord, whose bit value 4 says "a new clip waits there". startClip
// stores its clip in writerSlot (freeing the one it replaces: only the
// controlling thread frees) and swaps it into the exchange word; the audio
// thread swaps its readerSlot in when it takes the clip. A stop raises
// stopGeneration to the newest generation handed out, so every clip
// published before the stop is refused when the audio thread meets it.
//
// States of the audio side: idle (nothing active), waiting (clip taken,
// launch point not reached), playing, playing with an armed switch (a newer
// Beat/Bar clip replaces the current one at its launch point). Every note-on
// the player sends is recorded in the held-note table, so a stop, wrap, seek
// or switch ends exactly the notes that sound.
//
// Cross-thread words are atomics read with relaxed order where one block of
// staleness is harmless; getPlaybackState may mix values of two blocks.

#include "audition/AuditionClip.h"
#include "audition/AuditionClock.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <memory>

struct TransformChain;

class AuditionPlayer
{
public:
    AuditionPlayer();
    virtual ~AuditionPlayer();

    //==========================================================================
    // Controlling thread.

    /** Takes ownership; no clip or an empty one acts as stop(). */
    void startClip (std::unique_ptr<AuditionClip> clip);
    void stop();
    /** A fraction of the clip length; negative means no request. The Radude's
        audio callback may call it before renderBlock. */
    virtual void seekTo (double fraction) noexcept;
    void setLooping (bool shouldLoop) noexcept { looping.store (shouldLoop, std::memory_order_relaxed); }
    bool isLooping() const noexcept { return looping.load (std::memory_order_relaxed); }
    /** Fractions of the clip; a region under 1e-4 of the clip clears it. */
    void setLoopRegion (double start, double end) noexcept;
    void clearLoopRegion() noexcept { loopRegion.store (0, std::memory_order_relaxed); }

    /** Any thread, without a lock. */
    virtual AuditionPlayerState getPlaybackState() const noexcept;
    AuditionSyncInfo getMasterSyncInfo() const noexcept;

    /** Reads `file` into a clip: flattened at 480 ticks per quarter, the
        transform chain (may be null) applied, the per-channel programs (may
        be null; -1 keeps the file's) put at time 0, a length of whole bars,
        sorted into clip order. None when the file cannot be read or has no
        playable length. */
    static std::unique_ptr<AuditionClip> buildClip (const juce::File& file, const TransformChain* chain,
                                                    juce::int64 dbId, double startFraction,
                                                    const std::array<int, 16>* programs, bool useOverviewLength);

    //==========================================================================
    // Audio thread.

    /** Adds the block's events to `out` at samples 0..numSamples - 1. The
        tempo already includes any speed. advance false holds the clip where it
        is (the synthesiser's warm-up). Nothing for numSamples < 1, tempo <= 0
        or sampleRate <= 0. */
    virtual void renderBlock (juce::MidiBuffer& out, int numSamples, double tempo, double sampleRate,
                              const AuditionClock& clock, bool advance) noexcept;

    /** Called before renderBlock by a caller that switches between the host's
        clock and its own: a change (or a reset request) cancels a waiting
        Beat/Bar clip and an armed switch. */
    virtual void onClockSourceChange (bool internalClockInUse, bool resetRequested) noexcept;

    /** A playing TransportStart clip ends its notes, rewinds and waits for the
        transport again; returns whether it did. */
    bool restartIfTransportStart (juce::MidiBuffer& out) noexcept;

    /** Velocity-0 note-offs at `sample` for every note the player holds (the
        caller changes where the audition goes). */
    virtual void releaseHeldNotes (juce::MidiBuffer& out, int sample) noexcept;

    static constexpr double loopScale = 4294967295.0;

    /** A loop plays at most this many times in one block; past that the rest
        of the block stays silent and the position moves on as if it had
        played. A clip file may give a loop of 4.58e-5 beats, which would
        send the clip's events again at every sample. */
    static constexpr int maxWrapsPerBlock = 64;

private:
    struct LoopBounds
    {
        double start = 0.0, end = 0.0;
        bool loops = false;
        bool region = false;
    };

    struct SwitchFacts
    {
        int noteOnLimit = 0x7fffffff;     // old clip: no note-on at or after this sample
        bool suppressNoteOns = false;     // old clip: the new one resumes at the same position
    };

    AuditionClip* currentClip() const noexcept { return slots[(size_t) readerSlot].get(); }
    LoopBounds computeLoopBounds (double length, double samplesPerBeat) const noexcept;
    bool pickUpPublishedClip (juce::MidiBuffer& out, int offset, bool isSwitch) noexcept;
    void resetPlayback() noexcept;
    void rearmAtClipStart (juce::MidiBuffer& out) noexcept;
    void alignToSongPosition (double songPpq, const LoopBounds& bounds) noexcept;
    void renderSpan (juce::MidiBuffer& out, const AuditionClip& clip, int first, int count, double samplesPerBeat,
                     const LoopBounds& bounds, const SwitchFacts& facts) noexcept;
    void emitEvents (juce::MidiBuffer& out, const AuditionClip& clip, double pieceStart, double pieceEnd,
                     int first, int count, double samplesPerBeat, const SwitchFacts& facts) noexcept;
    /** Moves past the events before pieceStart and sends, at sample, what they
        set: per channel the controller reset, bank, program, every other
        controller's value and the pitch bend in force there. */
    void chaseSkippedEvents (const std::vector<AuditionClip::Event>& events, double pieceStart, juce::MidiBuffer& out,
                             int sample) noexcept;
    void sendNote (juce::MidiBuffer& out, const juce::MidiMessage& m, int sample) noexcept;
    void setLaunchStatus (int status, juce::int64 dbId) noexcept;

    // Hand-over.
    std::array<std::unique_ptr<AuditionClip>, 3> slots;
    int writerSlot = 0;                            // controlling thread
    int readerSlot = 1;                            // audio thread
    std::atomic<juce::uint32> exchangeWord { 2 };
    std::atomic<juce::int64> nextGeneration { 1 };
    std::atomic<bool> stopRequest { false };
    std::atomic<double> seekRequest { -1.0 };
    std::atomic<bool> looping { true };
    std::atomic<juce::uint64> loopRegion { 0 };
    std::atomic<int> pendingLaunchMode { 0 };
    std::atomic<juce::int64> pendingDbId { -1 };
    std::atomic<bool> pendingKeepPosition { false };
    std::atomic<double> pendingLength { 0.0 };
    std::atomic<juce::int64> publishCount { 0 };
    std::atomic<juce::int64> stopGeneration { 0 };

    // Read by getPlaybackState on other threads.
    std::atomic<juce::int64> playingDbId { -1 };
    std::atomic<bool> playing { false };
    std::atomic<bool> drumRouted { false };
    std::atomic<int> program { -1 };
    std::atomic<double> shownPosition { 0.0 }, shownLength { 0.0 };
    std::atomic<int> launchStatus { 0 };
    std::atomic<juce::int64> launchDbId { -1 };
    std::atomic<int> realignCount { 0 };
    std::atomic<double> realignExpectedPpq { 0.0 }, realignHostPpq { 0.0 };

    // Audio thread only.
    juce::int64 currentGeneration = 0;
    bool active = false;
    bool flushPending = false;
    int wrapsInBlock = 0;
    double position = 0.0;
    size_t nextEvent = 0;
    std::bitset<16 * 128> held;
    bool resumed = false;
    bool waiting = false;
    double launchPpq = 0.0;
    double lastStartPpq = 0.0;
    bool haveLastStart = false;
    bool rewoundOnce = false;
    bool switchArmed = false;
    juce::int64 armedCount = 0;
    int armedLaunchMode = 0;
    double armedLaunchPpq = 0.0;
    bool armedRewoundOnce = false;
    juce::int64 consumedCount = 0;
    bool clockSourceSeen = false;
    bool lastInternalClock = false;
    bool songLocked = false;
    double lastHostEndPpq = 0.0;
    bool lastHostRunning = false;

    JUCE_DECLARE_NON_COPYABLE (AuditionPlayer)
};
