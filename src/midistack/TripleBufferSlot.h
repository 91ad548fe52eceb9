#pragma once

// A value handed from one writer thread to one reader thread without a lock:
// three buffers and the index protocol of registry/SnapshotTripleBuffer.h.
// The writer copies into its own buffer and publishes it; the reader takes
// the newest published buffer when there is one. Intermediate values are
// skipped; the reader never sees a half-written value.
//
// The writer side belongs to one thread (for the clip slots: the message
// thread under the processor's stack lock), the reader side to another (the
// audio thread). reset() only while neither side runs.
//
//     slot.publish (value);                 // writer
//     if (slot.takeRealTime (copy)) ...     // reader: copy is the newest value

#include "registry/SnapshotTripleBuffer.h"

#include <array>
#include <cstddef>
#include <cstdint>

template <typename Value>
class TripleBufferSlot
{
public:
    explicit TripleBufferSlot (const Value& initial = Value()) { reset (initial); }

    /** Writer: copies the value into the writer's buffer and publishes it. */
    void publish (const Value& value) noexcept
    {
        buffers[(std::size_t) writerIndex] = value;
        writerIndex = corvane::registry::SnapshotTripleBuffer::publish (stateWord, writerIndex);
    }

    /** Reader: true when a value was published since the last take. */
    bool hasNewData() const noexcept
    {
        return (corvane::registry::shared::load (stateWord) & corvane::registry::SnapshotTripleBuffer::freshBit) != 0;
    }

    /** Reader: copies the newest published value into `out` and returns true,
        or leaves `out` alone and returns false when nothing new waits. */
    bool takeRealTime (Value& out) noexcept
    {
        if (! corvane::registry::SnapshotTripleBuffer::take (stateWord, readerIndex))
            return false;
        out = buffers[(std::size_t) readerIndex];
        return true;
    }

    /** Back to the starting indices with every buffer holding `initial`. */
    void reset (const Value& initial) noexcept
    {
        for (auto& buffer : buffers)
            buffer = initial;
        corvane::registry::shared::store (stateWord, corvane::registry::SnapshotTripleBuffer::resetStateWord);
        writerIndex = corvane::registry::SnapshotTripleBuffer::initialWriterIndex;
        readerIndex = corvane::registry::SnapshotTripleBuffer::initialReaderIndex;
    }

private:
    std::array<Value, 3> buffers;
    uint32_t stateWord = corvane::registry::SnapshotTripleBuffer::resetStateWord;
    int writerIndex = corvane::registry::SnapshotTripleBuffer::initialWriterIndex;   // writer's thread only
    int readerIndex = corvane::registry::SnapshotTripleBuffer::initialReaderIndex;   // reader's thread only
};
