#include "registry/LiveEventRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using corvane::registry::LiveRingArea;
using corvane::registry::LiveRingEntry;
namespace LiveEventRing = corvane::registry::LiveEventRing;

namespace
{
LiveRingEntry noteOn (int offset, uint8_t pitch) { return { offset, 3, { 0x90, pitch, 100 } }; }

struct RingFixture : ::testing::Test
{
    LiveRingArea ring {};
    LiveRingEntry out[LiveRingArea::capacity] {};
};
} // namespace

TEST_F (RingFixture, EventsComeOutInOrderAndEachBlockAdvancesTheStreamGeneration)
{
    const LiveRingEntry events[] = { noteOn (0, 60), noteOn (12, 64), { 30, 2, { 0xC0, 5, 0 } } };
    EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, events, 3), 3);
    EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, nullptr, 0), 0);
    EXPECT_EQ (ring.streamGeneration, 2u);

    auto drained = LiveEventRing::drainRealTime (ring, out);
    ASSERT_EQ (drained.numEvents, 3);
    EXPECT_FALSE (drained.overflowed);
    EXPECT_EQ (std::memcmp (out, events, sizeof (events)), 0);
    EXPECT_EQ (LiveEventRing::drainRealTime (ring, out).numEvents, 0);
}

TEST_F (RingFixture, The257thUnreadEventIsDroppedAndRaisesOverflowUntilTheNextDrain)
{
    std::vector<LiveRingEntry> events;
    for (int i = 0; i < 257; ++i)
        events.push_back (noteOn (i, static_cast<uint8_t> (i % 128)));

    EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, events.data(), 256), 256);
    EXPECT_EQ (ring.overflowFlag, 0u);
    EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, &events[256], 1), 0);
    EXPECT_EQ (ring.overflowFlag, 1u);

    auto drained = LiveEventRing::drainRealTime (ring, out);
    EXPECT_TRUE (drained.overflowed);
    ASSERT_EQ (drained.numEvents, 256);
    EXPECT_EQ (out[255].sampleOffset, 255) << "unread entries are never overwritten";
    EXPECT_EQ (ring.overflowFlag, 0u);
    EXPECT_FALSE (LiveEventRing::drainRealTime (ring, out).overflowed);
}

TEST_F (RingFixture, CountersWrapAroundTwoToTheThirtyTwo)
{
    ring.writeCounter = ring.readCounter = 0xFFFFFFFEu;
    const LiveRingEntry events[] = { noteOn (1, 1), noteOn (2, 2), noteOn (3, 3), noteOn (4, 4) };
    EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, events, 4), 4);
    EXPECT_EQ (ring.writeCounter, 2u);

    auto drained = LiveEventRing::drainRealTime (ring, out);
    ASSERT_EQ (drained.numEvents, 4);
    EXPECT_EQ (out[3].bytes[1], 4);
    EXPECT_EQ (ring.readCounter, 2u);
}

TEST_F (RingFixture, DrainDistrustsEntriesWrittenByAnotherProcess)
{
    const LiveRingEntry events[] = { { -40, 3, { 0x80, 60, 0 } }, { 5, 0, { 0 } }, { 6, 4, { 0 } }, { 7, 1, { 0xF8, 0, 0 } } };
    LiveEventRing::pushBlockRealTime (ring, events, 4);

    auto drained = LiveEventRing::drainRealTime (ring, out);
    ASSERT_EQ (drained.numEvents, 2);
    EXPECT_EQ (out[0].sampleOffset, 0);
    EXPECT_EQ (out[1].bytes[0], 0xF8);
    EXPECT_EQ (ring.readCounter, ring.writeCounter) << "skipped entries are consumed too";
}

TEST_F (RingFixture, ResyncDiscardsUnreadEventsAndClearsTheFlags)
{
    std::vector<LiveRingEntry> events (300, noteOn (0, 60));
    LiveEventRing::pushBlockRealTime (ring, events.data(), 300);
    LiveEventRing::resync (ring);
    EXPECT_EQ (ring.overflowFlag, 0u);
    EXPECT_EQ (ring.streamGeneration, 0u);
    EXPECT_EQ (LiveEventRing::drainRealTime (ring, out).numEvents, 0);
}

TEST_F (RingFixture, ProducerAndConsumerThreadsHandOverEveryEventExactlyOnceAndInOrder)
{
    constexpr int total = 200000;
    std::atomic<bool> done { false };
    std::vector<int> received;
    received.reserve (total);

    std::thread consumer ([&]
    {
        LiveRingEntry buffer[LiveRingArea::capacity];
        for (;;)
        {
            const bool finished = done.load();
            auto drained = LiveEventRing::drainRealTime (ring, buffer);
            for (int i = 0; i < drained.numEvents; ++i)
                received.push_back (buffer[i].sampleOffset);
            if (finished && drained.numEvents == 0)
                break;
        }
    });

    // One event per block, retried while the ring is full, so nothing is
    // dropped and the order must survive.
    for (int next = 0; next < total;)
    {
        const auto event = noteOn (next, 60);
        if (LiveEventRing::pushBlockRealTime (ring, &event, 1) == 1)
            ++next;
        else
            std::this_thread::yield();
    }
    done = true;
    consumer.join();

    ASSERT_EQ (received.size(), static_cast<size_t> (total));
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (received[static_cast<size_t> (i)], i);
}
