#pragma once

// One clip slot: the triple buffer through which the message thread hands a
// clip snapshot to the audio thread, and the audio thread's own copy of the
// newest one taken. The processor has 16: slots 0..3 carry the stack rows.
//
// publish() runs on the message thread under the processor's stack lock, so
// there is one writer; takeRealTime() and audioCopy() belong to the audio
// thread. About 520 KB: keep slots on the heap.

#include "midistack/TripleBufferSlot.h"
#include "registry/RowSnapshot.h"

class ClipSlot
{
public:
    /** Every buffer and the audio-side copy start as the fresh snapshot. */
    ClipSlot();

    /** Message thread: one copy of the snapshot into the writer's buffer. */
    void publish (const RowSnapshot& snapshot) noexcept { buffers.publish (snapshot); }

    /** Audio thread: when a snapshot was published since the last take, copies
        the newest into the audio-side copy and returns true. An unchanged slot
        costs no copy. */
    bool takeRealTime() noexcept { return buffers.takeRealTime (copy); }

    bool hasNewData() const noexcept { return buffers.hasNewData(); }

    /** Audio thread: the snapshot taken last (the fresh image before any). */
    const RowSnapshot& audioCopy() const noexcept { return copy; }

    /** Back to the starting state; only while neither thread uses the slot. */
    void reset() noexcept;

private:
    TripleBufferSlot<RowSnapshot> buffers;
    RowSnapshot copy;
};
