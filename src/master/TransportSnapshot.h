#pragma once

// TransportSnapshot: the host or the effective transport of one audio block,
// as processBlock saw it. The audio thread publishes one per block through a
// TransportSnapshotBuffer; the message thread reads the latest.

#include "registry/SnapshotTripleBuffer.h"

#include <array>
#include <cstdint>

struct TransportSnapshot
{
    bool playing = false;        // the transport runs and its position is known
    bool internal = false;       // describes the internal transport
    bool ppqValid = false;
    double ppq = 0.0;            // quarter notes
    bool barStartValid = false;
    double barStartPpq = 0.0;
    bool timeSigValid = false;
    int32_t numerator = 4;
    int32_t denominator = 4;
    double bpm = 0.0;
    double blockBeats = 0.0;     // length of the block in quarter notes
};

/** One writer (the audio thread), one reader (the message thread), the index
    protocol of registry/SnapshotTripleBuffer.h on three in-process slots. */
class TransportSnapshotBuffer
{
public:
    /** Audio thread. */
    void publish (const TransportSnapshot& snapshot) noexcept
    {
        slots[(size_t) writerIndex] = snapshot;
        writerIndex = corvane::registry::SnapshotTripleBuffer::publish (stateWord, writerIndex);
    }

    /** Reader thread: the latest published snapshot (the previous one again
        when nothing new arrived). */
    const TransportSnapshot& read() noexcept
    {
        corvane::registry::SnapshotTripleBuffer::take (stateWord, readerIndex);
        return slots[(size_t) readerIndex];
    }

    /** Only while neither side runs (prepareToPlay). */
    void reset() noexcept
    {
        slots = {};
        stateWord = corvane::registry::SnapshotTripleBuffer::resetStateWord;
        writerIndex = corvane::registry::SnapshotTripleBuffer::initialWriterIndex;
        readerIndex = corvane::registry::SnapshotTripleBuffer::initialReaderIndex;
    }

private:
    std::array<TransportSnapshot, 3> slots {};
    uint32_t stateWord = corvane::registry::SnapshotTripleBuffer::resetStateWord;
    int writerIndex = corvane::registry::SnapshotTripleBuffer::initialWriterIndex;
    int readerIndex = corvane::registry::SnapshotTripleBuffer::initialReaderIndex;
};
