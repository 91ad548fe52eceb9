#pragma once

// ReceiverDiagnostics: what the Receiver's audio thread records for the log.
// Each counter has one capture record; the audio thread fills the record,
// then increments the counter; the heartbeat thread notices a changed
// counter and writes the record out as one "[REC-DIAG]" line. A record read
// while the next one is written may mix two captures: these lines explain
// timing problems, they drive nothing.

#include <atomic>
#include <cstdint>

/** What the heartbeat thread publishes for the editor: plain values, read
    without a lock (a paint may see two passes mixed). */
struct ReceiverLinkStatus
{
    bool statusKnown = false;
    bool masterAlive = false;
    int assignedRow = -1;
    int sameMasterReceivers = 0;

    bool operator== (const ReceiverLinkStatus& o) const noexcept
    {
        return statusKnown == o.statusKnown && masterAlive == o.masterAlive && assignedRow == o.assignedRow
               && sameMasterReceivers == o.sameMasterReceivers;
    }
    bool operator!= (const ReceiverLinkStatus& o) const noexcept { return ! operator== (o); }
};

struct ReceiverDiagnostics
{
    /** Block facts shared by several records; positions in quarter notes,
        -1 where the host gave none. */
    struct BlockFacts
    {
        int blockSize = 0;
        double sampleRate = 0.0;
        int64_t hostSamples = -1;
        double startPpq = -1.0;
        double endPpq = -1.0;
    };

    struct RingNote
    {
        uint32_t sequence = 0;
        int status = 0, channel = 0, note = 0, velocity = 0;
        int rawOffset = 0, appliedOffset = 0;
        BlockFacts block;
        int drained = 0;
        bool overflow = false, epochChanged = false, backlog = false, dropped = false;
    };

    struct ReArm
    {
        int64_t generation = 0;
        double fromPpq = 0.0, toPpq = 0.0;
    };

    struct ClipEdge
    {
        int64_t generation = 0;
        bool recording = false;
        BlockFacts block;
        bool hasBarStart = false;
        double barStartPpq = 0.0;
    };

    struct RecordTransition
    {
        int64_t generation = 0;
        bool recording = false;
        BlockFacts block;
    };

    struct ClipNote
    {
        int64_t generation = 0;
        bool recording = false;
        int channel = 0, note = 0, offset = 0;
        BlockFacts block;
    };

    struct FirstNote
    {
        int launchMode = -1;   // -1 unknown
        int channel = 0, note = 0;
        double onPpq = 0.0;
        int64_t lengthSamples = -1;
        int source = -1;       // 0 clip, 1 flush, 2 ring, 3 panic
        int releaseVelocity = -1;
        bool cellPending = false;
    };

    enum Counter
    {
        ringNoteCaptures,
        clipRearms,
        rowRearms,
        clipEdges,
        recordTransitions,
        clipNoteCaptures,
        clipOffCaptures,
        firstNoteReports,
        panics,
        numCounters
    };

    std::atomic<int> counters[numCounters] {};
    RingNote ringNote;
    ReArm clipRearm, rowRearm;
    ClipEdge clipEdge;
    RecordTransition recordTransition;
    ClipNote clipNote, clipOff;
    FirstNote firstNote;
    std::atomic<int> lastPanicMask { 0 };

    /** Audio thread: the record is complete, announce it. */
    void count (Counter c) noexcept { counters[c].fetch_add (1, std::memory_order_release); }
    int read (Counter c) const noexcept { return counters[c].load (std::memory_order_acquire); }
};
