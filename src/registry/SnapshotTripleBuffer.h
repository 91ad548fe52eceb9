#pragma once

// The index protocol of a snapshot triple buffer: one writer, one reader,
// three buffers and one u32 state word, with no lock.
//
// State word: bits 0-1 name the buffer published last, bit 2 (value 4) says
// it has not been taken yet. The writer's index, the reader's index and the
// index in the state word are always a permutation of 0, 1, 2, so each side
// only ever touches a buffer the other cannot be using. A reset area has state
// word 2, the writer starts at 0 and the reader at 1.
//
// Only the indices live here; the callers copy the buffer contents (the
// registry's slot buffers and the Radude's own row buffers use the same
// protocol on different memory).

#include "registry/SharedWord.h"

#include <cstdint>

namespace corvane::registry::SnapshotTripleBuffer
{
constexpr uint32_t freshBit = 4;
constexpr uint32_t resetStateWord = 2;
constexpr int initialWriterIndex = 0;
constexpr int initialReaderIndex = 1;

inline bool isValidIndex (int index) noexcept { return index >= 0 && index <= 2; }

/** An index read from shared memory is untrusted: a value of 3 would address
    a fourth buffer. Replace it by some index other than `avoid`. */
inline int sanitizeIndex (uint32_t index, int avoid) noexcept
{
    return index <= 2 ? static_cast<int> (index) : (avoid + 1) % 3;
}

/** Writer: the buffer at `writerIndex` has been filled; publish it and return
    the writer's next buffer (the one the reader gave up last). */
inline int publish (uint32_t& stateWord, int writerIndex) noexcept
{
    const auto old = shared::exchange (stateWord, static_cast<uint32_t> (writerIndex) | freshBit);
    return sanitizeIndex (old & 3u, writerIndex);
}

/** Reader: when a fresh buffer is waiting, hands `readerIndex` back to the
    writer, makes `readerIndex` the fresh buffer and returns true. */
inline bool take (uint32_t& stateWord, int& readerIndex) noexcept
{
    if ((shared::load (stateWord) & freshBit) == 0)
        return false;
    const auto old = shared::exchange (stateWord, static_cast<uint32_t> (readerIndex));
    readerIndex = sanitizeIndex (old & 3u, readerIndex);
    return (old & freshBit) != 0;
}
} // namespace corvane::registry::SnapshotTripleBuffer
