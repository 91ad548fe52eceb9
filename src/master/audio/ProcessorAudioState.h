#pragma once

// The state that CorvaneMasterProcessor's audio thread owns: MIDI buffers,
// the internal transport, the live-event ring, Receiver targets and held-note
// tables, note ownership, GhostMop bitsets and diagnostics. prepareToPlay
// sizes and resets it while no block runs; afterwards only processBlock
// touches the plain fields. Fields another thread writes or reads are atomic,
// but for the message thread's last reads of the two transports, which only
// the message thread touches.

#include "master/audio/AuditionDiagnostics.h"
#include "master/audio/TransportSnapshot.h"
#include "midistack/TripleBufferSlot.h"
#include "registry/LiveEventRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>
#include <cmath>
#include <cstdint>

/** A Receiver slot of the session registry with the epoch it had when chosen. */
struct ReceiverTarget
{
    int slot = -1;
    int epoch = 0;

    bool isValid() const noexcept { return slot >= 0; }
    bool operator== (const ReceiverTarget& other) const noexcept { return slot == other.slot && epoch == other.epoch; }
    bool operator!= (const ReceiverTarget& other) const noexcept { return ! operator== (other); }
};

/** A target as one word (slot in the high 32 bits, epoch in the low ones,
    -1 for none), so that a reader on another thread never sees a slot with
    another slot's epoch. */
inline juce::int64 packReceiverTarget (ReceiverTarget target) noexcept
{
    if (! target.isValid())
        return -1;
    return (juce::int64) (((juce::uint64) (juce::uint32) target.slot << 32) | (juce::uint32) target.epoch);
}

inline ReceiverTarget unpackReceiverTarget (juce::int64 word) noexcept
{
    if (word < 0)
        return {};
    return { (int) (word >> 32), (int) (juce::uint32) (word & 0xffffffff) };
}

/** Up to 128 targets of one stack row, compared whole between blocks. */
struct ReceiverTargetList
{
    static constexpr int capacity = 128;
    std::array<ReceiverTarget, capacity> entries {};
    int count = 0;

    bool operator== (const ReceiverTargetList& other) const noexcept
    {
        if (count != other.count)
            return false;
        for (int i = 0; i < count; ++i)
            if (entries[(size_t) i] != other.entries[(size_t) i])
                return false;
        return true;
    }
    bool operator!= (const ReceiverTargetList& other) const noexcept { return ! operator== (other); }
    void clear() noexcept { *this = ReceiverTargetList {}; }
};

/** A row's target list as the message thread hands it to the audio thread:
    the writer sets the count to 0, writes the entries and then stores the
    count with release; the reader loads the count with acquire and then the
    entries, so it never reads past what was written. */
struct PublishedReceiverTargetList
{
    std::atomic<int> count { 0 };
    std::array<std::atomic<int>, ReceiverTargetList::capacity> slots {}, epochs {};

    template <typename Targets>
    void publish (const Targets& targets) noexcept
    {
        count.store (0, std::memory_order_relaxed);
        int n = 0;
        for (const auto& t : targets)
        {
            if (n == ReceiverTargetList::capacity)
                break;
            slots[(size_t) n].store (t.slot, std::memory_order_relaxed);
            epochs[(size_t) n].store (t.epoch, std::memory_order_relaxed);
            ++n;
        }
        count.store (n, std::memory_order_release);
    }

    void readInto (ReceiverTargetList& list) const noexcept
    {
        list.count = juce::jlimit (0, ReceiverTargetList::capacity, count.load (std::memory_order_acquire));
        for (int i = 0; i < list.count; ++i)
            list.entries[(size_t) i] = { slots[(size_t) i].load (std::memory_order_relaxed),
                                         epochs[(size_t) i].load (std::memory_order_relaxed) };
    }
};

/** Notes held on one destination: 16 channels by 128 notes. */
using HeldNoteTable = std::bitset<16 * 128>;

inline size_t heldNoteIndex (int channel1to16, int note) noexcept
{
    return (size_t) ((channel1to16 - 1) * 128 + note);
}

/** The processor's own live-event ring: the message thread pushes short
    messages (live notes), the audio thread drains at most 64 per block. One
    producer, one consumer; full when write + 1 == read. */
struct LocalLiveEventRing
{
    static constexpr int capacity = 64;
    std::array<std::array<juce::uint8, 3>, capacity> entries {};
    std::atomic<int> readIndex { 0 };
    std::atomic<int> writeIndex { 0 };
    std::atomic<juce::int64> dropCount { 0 };

    bool push (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept
    {
        const int w = writeIndex.load (std::memory_order_relaxed);
        const int next = (w + 1) % capacity;
        if (next == readIndex.load (std::memory_order_acquire))
        {
            dropCount.fetch_add (1);
            return false;
        }
        entries[(size_t) w] = { status, data1, data2 };
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    template <typename Fn>
    int drain (Fn&& eachEntry) noexcept
    {
        int taken = 0;
        int r = readIndex.load (std::memory_order_relaxed);
        while (taken < capacity && r != writeIndex.load (std::memory_order_acquire))
        {
            eachEntry (entries[(size_t) r]);
            r = (r + 1) % capacity;
            ++taken;
        }
        readIndex.store (r, std::memory_order_release);
        return taken;
    }

    bool isEmpty() const noexcept { return readIndex.load() == writeIndex.load(); }
};

/** Counters and last-block values the message thread reads for diagnostics. */
struct AudioDiagnostics
{
    std::atomic<juce::int64> blockCounter { 0 };
    std::atomic<int> seekStatus { 0 };
    std::atomic<double> seekFraction { -1.0 };
    std::atomic<juce::int64> seekCounter { 0 };
    std::atomic<int> activeClipSlots { 0 };
    std::atomic<juce::int64> firstNoteRecords { 0 };
    std::atomic<juce::int64> skippedSynthBlocks { 0 };
    std::atomic<juce::int64> domainSwitches { 0 };
    std::atomic<int> notesReleasedAtLastSwitch { 0 };
    std::atomic<juce::int64> panicCount { 0 };
    std::atomic<juce::int64> ghostMopSweeps { 0 };
    std::atomic<juce::int64> ghostMopNotes { 0 };
    std::atomic<juce::int64> stackOutputEvents { 0 };
    std::atomic<int> lastRenderMode { 2 };
    std::atomic<bool> lastBlockInternal { false };
    std::atomic<bool> lastHostPlaying { false };
    std::atomic<bool> effectiveSubstituted { false };
};

/** Room in the host's MIDI buffer for `extraBytes` more than it holds now.
    The host owns that buffer and sizes it for an ordinary block (JUCE's VST3
    wrapper reserves 2 KB and keeps whatever it grew to), so the audio thread
    grows it only where one block can add a burst, and then by just that. */
inline void makeRoomInHostBuffer (juce::MidiBuffer& midi, size_t extraBytes)
{
    midi.ensureSize ((size_t) midi.data.size() + extraBytes);
}

/** Bytes a MIDI buffer spends on one event of `numBytes`: its sample
    position and length come before the bytes. */
constexpr size_t midiBufferEventBytes (int numBytes) noexcept
{
    return sizeof (int32_t) + sizeof (uint16_t) + (size_t) numBytes;
}

/** Sustain off, all sound off and all notes off on all 16 channels, with
    room made for them first. */
inline void addControllersOnAllChannels (juce::MidiBuffer& out, int sample)
{
    makeRoomInHostBuffer (out, 48 * midiBufferEventBytes (3));
    for (int ch = 1; ch <= 16; ++ch)
    {
        out.addEvent (juce::MidiMessage::controllerEvent (ch, 64, 0), sample);
        out.addEvent (juce::MidiMessage::controllerEvent (ch, 123, 0), sample);
        out.addEvent (juce::MidiMessage::controllerEvent (ch, 120, 0), sample);
    }
}

struct ProcessorAudioState
{
    static constexpr int numRows = 4;

    double sampleRate = 44100.0;
    int preparedBlockSize = 0;

    // MIDI buffers, sized by prepareToPlay.
    juce::MidiBuffer auditionBuffer, synthFlushBuffer, liveBuffer, rowsUnionBuffer, synthRowsBuffer, synthPostBuffer,
        synthStreamBuffer, orphanNoteOffBuffer;
    std::array<juce::MidiBuffer, numRows> rowBuffers;
    bool synthFlushPending = false;

    // Transport.
    double lastHostTempo = 0.0;
    double internalPosition = 0.0;
    double currentStackPosition = 0.0;
    bool prevHostPlaying = false;
    bool prevHostHadPosition = false;
    double prevHostPosition = 0.0;
    int prevInternal = -1;   // -1 before the first block
    double hostPosition = 0.0;
    double hostBlockEndPpq = 0.0;   // hostPosition plus the block's length in quarter notes
    int blockSamples = 0;
    double effectivePosition = 0.0;
    int32_t numerator = 4, denominator = 4;
    TripleBufferSlot<TransportSnapshot> hostTransport, effectiveTransport;
    std::atomic<bool> transportDiscontinuity { false };
    std::atomic<int> hostPlayingFlag { 0 };   // written every block

    // Requests to the audio thread, consumed by the next block.
    std::atomic<bool> restartInternalTransportRequest { false };
    std::atomic<bool> hostPanicRequest { false };
    /** The stack's play operations start and stop the internal transport. */
    std::atomic<bool> internalTransportRunning { false };
    /** The stack set's tempo in BPM, the internal clock's where no host gives
        one; written by the message thread whenever a clip is handed over. */
    std::atomic<double> stackSetTempo { 120.0 };
    /** Set by releaseResources. */
    std::atomic<bool> resourcesReleased { false };

    /** Message thread: the latest host and effective transport. */
    TransportSnapshot readHostTransport()
    {
        hostTransport.takeRealTime (lastHostTransportRead);
        return lastHostTransportRead;
    }
    TransportSnapshot readEffectiveTransport()
    {
        effectiveTransport.takeRealTime (lastEffectiveTransportRead);
        return lastEffectiveTransportRead;
    }
    bool consumeTransportDiscontinuity() noexcept { return transportDiscontinuity.exchange (false); }
    bool consumeResourcesReleased() noexcept { return resourcesReleased.exchange (false); }
    bool isHostPlaying() const noexcept { return hostPlayingFlag.load() != 0; }

    // Requests from other threads (rows outside 0..3 are ignored).
    void requestHostPanic() noexcept { hostPanicRequest.store (true); }
    void requestInternalTransportRestart() noexcept { restartInternalTransportRequest.store (true); }
    void setInternalTransportRunning (bool running) noexcept { internalTransportRunning.store (running); }
    /** A tempo that is not a usable one (not above 0, or not finite) keeps 120. */
    void setStackSetTempo (double bpm) noexcept
    {
        stackSetTempo.store (bpm > 0.0 && std::isfinite (bpm) ? bpm : 120.0, std::memory_order_relaxed);
    }
    void requestRowFlush (int row) noexcept
    {
        if (juce::isPositiveAndBelow (row, numRows))
            rowFlushRequest[(size_t) row].store (true);
    }
    void requestRowAllNotesOff (int row) noexcept
    {
        if (juce::isPositiveAndBelow (row, numRows))
            rowAllNotesOffRequest[(size_t) row].store (true);
    }
    /** The stack launch code: the next block launches this slot generation at once. */
    void setImmediateLaunchGeneration (int row, juce::uint64 generation) noexcept
    {
        if (juce::isPositiveAndBelow (row, numRows))
            immediateLaunchGeneration[(size_t) row] = generation;
    }

    // Live events.
    LocalLiveEventRing liveRing;

    // Receiver output.
    ReceiverTarget prevAuditionTarget;
    int prevRenderMode = -1;
    // When this block began, on the clock the Receivers' rings are stamped
    // with (LiveEventRing.h); each push to a Receiver carries it.
    uint64_t blockStamp = 0;
    HeldNoteTable auditionHeld;
    bool firstNoteLogged = false;
    std::array<PublishedReceiverTargetList, numRows> rowTargets;   // written by the message thread
    std::array<ReceiverTargetList, numRows> currentRowTargets, prevRowTargets;
    std::array<HeldNoteTable, numRows> rowReceiverHeld;
    // Written by the message thread; a block reads each as it stands.
    std::array<std::atomic<bool>, numRows> rowToReceivers {}, rowToSynth {};
    std::array<std::atomic<bool>, numRows> rowFlushRequest {}, rowAllNotesOffRequest {};
    std::array<std::atomic<juce::uint64>, numRows> immediateLaunchGeneration {};   // set by the stack launch code
    std::array<juce::uint64, numRows> lastCellId {};
    static constexpr int maxFlushEntries = 2096;
    static constexpr int pushBatchSize = 256;
    std::array<corvane::registry::LiveRingEntry, maxFlushEntries> flushEntries {};
    std::array<corvane::registry::LiveRingEntry, pushBatchSize> batchEntries {};

    // Note ownership of the host output (stuck-note watchdog).
    std::array<std::array<int16_t, 128>, 16> channelNoteCount {};
    std::array<std::array<std::array<int8_t, 128>, 16>, numRows> rowNoteCount {};
    std::array<std::array<double, 128>, 16> noteStartPosition {};
    std::array<std::array<juce::uint64, 128>, 16> noteGeneration {};
    std::array<std::array<int8_t, 128>, 16> noteOwnerRow {};

    // GhostMop.
    HeldNoteTable ghostEverOn, ghostOnNow;
    bool ghostSweepDue = false;   // a host row changed its clip in this block

    // Synthesiser output: the programs of the rows on the synthesiser, the
    // blocks it is still fed after its last row event, and the General MIDI
    // stream's preview route with the notes and sustain held on the stream.
    std::array<int, 16> rowPrograms {};
    std::array<int, 16> programCache {};
    bool programCacheValid = false;
    bool rowOnSynthThisBlock = false;
    int synthRowsPlaying = 0;   // rows on the synthesiser whose clip plays, this block
    int tailCounter = 0;
    bool previewRouteActive = false;
    HeldNoteTable streamHeld;
    int streamHeldCount = 0;
    std::uint16_t streamSustain = 0;   // one bit per channel
    /** The preview outputs' panic: the route starts afresh and the
        synthesiser is silenced. */
    std::atomic<bool> previewRouteResetRequest { false };

    AudioDiagnostics diagnostics;
    AuditionDiagnosticsRecord auditionRecord;

private:
    TransportSnapshot lastHostTransportRead, lastEffectiveTransportRead;   // message thread
};
