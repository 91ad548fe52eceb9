/*
 * Checks the index exchange that lets one writer and one reader share three buffers. One state
 * word holds the index of the parked buffer and a fresh flag: publish() swaps the writer's index
 * with the parked one, and take() swaps the reader's only when something fresh is there. Four
 * tests make these calls on a single thread; the last makes them from two threads over real data.
 */
#include "registry/SnapshotTripleBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <random>
#include <thread>

namespace TripleBuffer = corvane::registry::SnapshotTripleBuffer;

TEST (SnapshotTripleBuffer, PublishingThreeTimesWithoutAReaderNeverTouchesTheReadersBuffer)
{
    uint32_t state = TripleBuffer::resetStateWord;
    int writer = TripleBuffer::initialWriterIndex;
    const int reader = TripleBuffer::initialReaderIndex;

    int lastWritten = -1;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE (writer, reader);
        lastWritten = writer;
        writer = TripleBuffer::publish (state, writer);
    }
    EXPECT_EQ (state, static_cast<uint32_t> (lastWritten) | TripleBuffer::freshBit);
    EXPECT_NE (writer, reader);
}

TEST (SnapshotTripleBuffer, TakeReturnsTheLatestOnlyOnce)
{
    uint32_t state = TripleBuffer::resetStateWord;
    int writer = TripleBuffer::initialWriterIndex;
    int reader = TripleBuffer::initialReaderIndex;

    EXPECT_FALSE (TripleBuffer::take (state, reader)) << "a reset area holds nothing fresh";
    const int published = writer;
    writer = TripleBuffer::publish (state, writer);
    ASSERT_TRUE (TripleBuffer::take (state, reader));
    EXPECT_EQ (reader, published);
    EXPECT_FALSE (TripleBuffer::take (state, reader));
}

TEST (SnapshotTripleBuffer, IndicesStayAPermutationUnderAnyInterleaving)
{
    std::mt19937 random (1234);
    uint32_t state = TripleBuffer::resetStateWord;
    int writer = TripleBuffer::initialWriterIndex;
    int reader = TripleBuffer::initialReaderIndex;

    for (int step = 0; step < 10000; ++step)
    {
        if (random() % 2)
            writer = TripleBuffer::publish (state, writer);
        else
            TripleBuffer::take (state, reader);
        const int inState = static_cast<int> (state & 3u);
        // Each index sets one bit, so 0, 1 and 2 in some order give 1 | 2 | 4 = 7. If two holders
        // shared buffer 1 and the third had buffer 0, the result would be 3; an index of 3 would
        // add 8.
        ASSERT_EQ ((1 << writer) | (1 << reader) | (1 << inState), 7) << "step " << step;
    }
}

TEST (SnapshotTripleBuffer, AnIndexOfThreeFromCorruptMemoryNeverAddressesAFourthBuffer)
{
    uint32_t state = 3u | TripleBuffer::freshBit;
    int reader = 1;
    TripleBuffer::take (state, reader);
    EXPECT_TRUE (TripleBuffer::isValidIndex (reader));

    // The same index on the writer's side: publish() hands back what the state held, so the 3 has
    // to be caught there as well.
    state = 3u;
    EXPECT_TRUE (TripleBuffer::isValidIndex (TripleBuffer::publish (state, 0)));
}

TEST (SnapshotTripleBuffer, ConcurrentReaderNeverSeesAHalfWrittenBuffer)
{
    // Each buffer holds a counter repeated in every word; a torn read would
    // show two different values.
    constexpr int words = 512;
    std::array<std::array<uint64_t, words>, 3> buffers {};
    uint32_t state = TripleBuffer::resetStateWord;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> taken { 0 };

    std::thread readerThread ([&]
    {
        int reader = TripleBuffer::initialReaderIndex;
        uint64_t last = 0;
        while (! done.load())
        {
            if (! TripleBuffer::take (state, reader))
                continue;
            const auto& b = buffers[static_cast<size_t> (reader)];
            // If the writer had refilled only the first 200 words with a new serial, the other 312
            // would each differ from b[0] and be counted.
            for (auto w : b)
                if (w != b[0])
                    ++torn;
            if (b[0] < last)
                ++torn;   // went back in time
            last = b[0];
            ++taken;
        }
    });

    // Keep publishing until the reader has taken plenty, however the two
    // threads happen to be scheduled.
    int writer = TripleBuffer::initialWriterIndex;
    // Both goals must be met to stop: at serial 20001 with 1500 buffers taken, publishing goes on.
    for (uint64_t serial = 1; serial <= 20000 || taken.load() < 2000; ++serial)
    {
        buffers[static_cast<size_t> (writer)].fill (serial);
        writer = TripleBuffer::publish (state, writer);
    }
    done = true;
    // The thread uses this function's locals by reference, so it must end before they do.
    readerThread.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_GE (taken.load(), 2000);
}
