/*
 * Pushes short MIDI events through a ring with one writer and one reader, and checks what a drain
 * hands back. The cases also set and read the ring's counters, overflow flag and stream generation
 * directly, so they can start from states that ordinary pushes would take long to reach. A push
 * may place a stamp entry ahead of its events; a drain absorbs it and can report it beside the
 * events that follow. Apart from the threaded case, pushes and drains take turns on the test's own
 * thread.
 */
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

// GoogleTest builds a new fixture for each test, so the counters and flags start at zero. The
// output array has the ring's full capacity because one drain can return that many events.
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
    // An empty block stores nothing yet still counts as a block, which takes the generation from 1
    // to 2.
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
    // The sample offset carries the event's index, since the pitch wraps at 128 to stay a valid
    // MIDI data byte.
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
    // Four events from here use the counts 0xFFFFFFFE, 0xFFFFFFFF, 0 and 1, leaving the counter at
    // 2. The unread amount has to come from unsigned subtraction: 2 - 0xFFFFFFFE is 4, whereas a
    // plain comparison would see the writer behind the reader.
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
    // Offset -40 is raised to 0. Length 0 is not an event and length 4 exceeds the three data
    // bytes, so both are skipped, while the one-byte 0xF8 message passes.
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
    // 300 events exceed the 256 places, so resync has both unread entries and a raised overflow
    // flag to clear.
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
            // The flag must be read before the drain. If it was already set, the last push had
            // finished, so an empty drain proves nothing is left; read afterwards, it could hide
            // events pushed between the two steps.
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
    // Joining first makes the consumer's plain vector readable here without a lock.
    consumer.join();

    ASSERT_EQ (received.size(), static_cast<size_t> (total));
    for (int i = 0; i < total; ++i)
        ASSERT_EQ (received[static_cast<size_t> (i)], i);
}

TEST_F (RingFixture, EachEventComesOutWithTheStampOfTheBlockThatWroteItEvenWhenADrainSplitsThePush)
{
    constexpr uint64_t first = 0x00ab'cdef'0123'4567, second = 77;
    const LiveRingEntry a[] = { noteOn (0, 60), noteOn (5, 61) };
    const LiveRingEntry b[] = { noteOn (9, 62) };
    EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, a, 2, first), 2);
    EXPECT_EQ (ring.writeCounter, 3u) << "the stamp takes a place of its own";

    uint64_t stamps[LiveRingArea::capacity] {};
    // This is the caller's memory of the latest stamp. Passing the same variable to later drains
    // lets the unstamped push of b, drained on its own, still report the first stamp.
    uint64_t inForce = 0;
    auto drained = LiveEventRing::drainRealTime (ring, out, stamps, &inForce);
    ASSERT_EQ (drained.numEvents, 2);
    EXPECT_EQ (stamps[0], first);
    EXPECT_EQ (stamps[1], first);

    // The rest of the same push, read by the next drain, keeps its stamp.
    LiveEventRing::pushBlockRealTime (ring, b, 1);
    drained = LiveEventRing::drainRealTime (ring, out, stamps, &inForce);
    ASSERT_EQ (drained.numEvents, 1);
    EXPECT_EQ (stamps[0], first);

    LiveEventRing::pushBlockRealTime (ring, b, 1, second);
    LiveEventRing::pushBlockRealTime (ring, nullptr, 0, second + 1);   // no events: no stamp either
    drained = LiveEventRing::drainRealTime (ring, out, stamps, &inForce);
    ASSERT_EQ (drained.numEvents, 1);
    EXPECT_EQ (stamps[0], second);
    EXPECT_EQ (ring.readCounter, ring.writeCounter);

    // A reader that knows no stamps gets the events alone.
    LiveEventRing::pushBlockRealTime (ring, a, 2, first);
    drained = LiveEventRing::drainRealTime (ring, out);
    ASSERT_EQ (drained.numEvents, 2);
    EXPECT_EQ (out[0].bytes[1], 60);
    EXPECT_EQ (out[1].bytes[1], 61);
}

TEST_F (RingFixture, AStampWithNoRoomLeftDropsItsEventsAndRaisesOverflow)
{
    // With 255 unread, the stamp takes the last place and the event is dropped, moving the counter
    // to 256; with 256 unread, neither fits and the counter stays. Both pushes return 0, since a
    // stamp is not counted as an event.
    for (const uint32_t unread : { 255u, 256u })
    {
        ring = {};
        ring.writeCounter = unread;
        const LiveRingEntry event = noteOn (0, 60);
        EXPECT_EQ (LiveEventRing::pushBlockRealTime (ring, &event, 1, 5), 0) << unread << " unread";
        EXPECT_EQ (ring.overflowFlag, 1u) << unread << " unread";
        EXPECT_EQ (ring.writeCounter, 256u) << unread << " unread";
    }
}

TEST (LiveEventRingStamps, TheClockIsNeverZeroAndDistancesWrapWithFiftySixBits)
{
    const auto a = LiveEventRing::stampNow();
    const auto b = LiveEventRing::stampNow();
    EXPECT_NE (a, 0u);
    EXPECT_EQ (b & ~LiveEventRing::stampMask, 0u);
    EXPECT_GE (LiveEventRing::stampDistance (a, b), 0);

    struct Case
    {
        uint64_t earlier, later;
        int64_t distance;
    };
    // Distances are taken modulo 2^56 and read as signed. From stampMask - 5 it is 6 ticks to 0
    // and 10 more to 10, giving 16.
    const Case cases[] = {
        { 1000, 1500, 500 },
        { 1500, 1000, -500 },
        { LiveEventRing::stampMask - 5, 10, 16 },   // the clock wrapped between the two
        { 10, LiveEventRing::stampMask - 5, -16 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LiveEventRing::stampDistance (c.earlier, c.later), c.distance) << c.earlier << " -> " << c.later;

    // The stamp's top byte, 0x12, occupies bits 48 to 55, so losing the high end of the 56 bits
    // would show below.
    EXPECT_EQ (LiveEventRing::makeStampEntry (0x0012'3456'789a'bcde).length, 0);
    {
        LiveRingArea ring {};
        const LiveRingEntry event = noteOn (3, 70);
        LiveEventRing::pushBlockRealTime (ring, &event, 1, 0x0012'3456'789a'bcde);
        LiveRingEntry out[LiveRingArea::capacity] {};
        uint64_t stamps[LiveRingArea::capacity] {};
        uint64_t inForce = 0;
        ASSERT_EQ (LiveEventRing::drainRealTime (ring, out, stamps, &inForce).numEvents, 1);
        EXPECT_EQ (stamps[0], 0x0012'3456'789a'bcdeu) << "every bit of the stamp survives the ring";
        EXPECT_EQ (out[0].sampleOffset, 3);
    }
}
