/*
 * Passes short MIDI events from one producer to one consumer through counters in shared memory. A
 * push writes an optional stamp entry, then the events, then bumps the stream generation. A drain
 * walks from the read counter to the write counter, remembers each stamp it meets and hands it out
 * with the events behind it. Both sides test or move the same two counters, and the overflow flag
 * tells the consumer that something was dropped.
 */
#include "registry/LiveEventRing.h"

#include "registry/SharedWord.h"

#include <juce_core/juce_core.h>

namespace corvane::registry::LiveEventRing
{
namespace
{
bool isStamp (const LiveRingEntry& e) noexcept { return e.length == 0; }

uint64_t stampOf (const LiveRingEntry& e) noexcept
{
    // The inner cast keeps a negative offset from sign-extending over the high bits. Stamp
    // 0x01020304050607 is held as offset 0x04050607 and bytes 03, 02, 01.
    return static_cast<uint32_t> (e.sampleOffset) | (uint64_t { e.bytes[0] } << 32) | (uint64_t { e.bytes[1] } << 40)
           | (uint64_t { e.bytes[2] } << 48);
}

/** Stores one entry when there is room, else raises the overflow flag. */
bool store (LiveRingArea& ring, const LiveRingEntry& entry) noexcept
{
    const auto write = shared::load (ring.writeCounter);
    const auto read = shared::load (ring.readCounter);
    // Unsigned subtraction stays right when the counters wrap: write 5 and read 0xFFFFFFFB give 10
    // unread entries.
    if (static_cast<uint32_t> (write - read) >= LiveRingArea::capacity)
    {
        shared::store (ring.overflowFlag, uint32_t { 1 });
        return false;
    }
    ring.entries[write % LiveRingArea::capacity] = entry;
    shared::store (ring.writeCounter, write + 1);
    return true;
}
} // namespace

uint64_t stampNow() noexcept
{
    // JUCE's high-resolution ticks are the system's monotonic clock, which
    // every process reads alike.
    const auto ticks = static_cast<uint64_t> (juce::Time::getHighResolutionTicks());
    const auto perSecond = static_cast<uint64_t> (juce::Time::getHighResolutionTicksPerSecond());
    const auto micros = perSecond == 1000000 ? ticks : static_cast<uint64_t> (ticks * (1.0e6 / (double) perSecond));
    const auto stamp = micros & stampMask;
    // A masked value of 0 would read as "no stamp", so it becomes 1.
    return stamp != 0 ? stamp : 1;
}

// With earlier = 2^56 - 1 and later = 1 the result is 2, and -2 with the arguments swapped.
int64_t stampDistance (uint64_t earlier, uint64_t later) noexcept
{
    // 56-bit arithmetic: shifted into the top bits, the difference wraps
    // as the stamps do.
    return static_cast<int64_t> ((later - earlier) << 8) >> 8;
}

LiveRingEntry makeStampEntry (uint64_t stamp) noexcept
{
    LiveRingEntry e {};
    e.sampleOffset = static_cast<int32_t> (static_cast<uint32_t> (stamp));
    e.length = 0;
    e.bytes[0] = static_cast<uint8_t> (stamp >> 32);
    e.bytes[1] = static_cast<uint8_t> (stamp >> 40);
    e.bytes[2] = static_cast<uint8_t> (stamp >> 48);
    return e;
}

int pushBlockRealTime (LiveRingArea& ring, const LiveRingEntry* events, int numEvents, uint64_t blockStamp) noexcept
{
    int stored = 0;
    if (numEvents > 0 && blockStamp != 0 && ! store (ring, makeStampEntry (blockStamp)))
        numEvents = 0;   // no room for the stamp: none for its events either
    // Each event tries for room itself, since the consumer may free entries meanwhile; a later
    // event can therefore get in after an earlier one was dropped.
    for (int i = 0; i < numEvents; ++i)
        if (store (ring, events[i]))
            ++stored;
    shared::fetchAdd (ring.streamGeneration, uint32_t { 1 });
    return stored;
}

DrainResult drainRealTime (LiveRingArea& ring, LiveRingEntry* out, uint64_t* stamps, uint64_t* stampInForce) noexcept
{
    DrainResult result;
    // Read and cleared in one step, so an overflow raised after this point stays set for the next
    // drain.
    result.overflowed = shared::exchange (ring.overflowFlag, uint32_t { 0 }) != 0;

    const auto end = shared::load (ring.writeCounter);
    auto read = shared::load (ring.readCounter);
    uint64_t stamp = stampInForce != nullptr ? *stampInForce : 0;

    // The cap on taken keeps out within its 256 places whatever the shared counters hold.
    for (uint32_t taken = 0; read != end && taken < LiveRingArea::capacity; ++taken, ++read)
    {
        auto entry = ring.entries[read % LiveRingArea::capacity];
        if (isStamp (entry))
        {
            stamp = stampOf (entry);
            continue;
        }
        if (entry.length > 3)
            continue;
        if (entry.sampleOffset < 0)
            entry.sampleOffset = 0;
        if (stamps != nullptr)
            stamps[result.numEvents] = stamp;
        out[result.numEvents++] = entry;
    }

    // Saved even when no event was copied, because a drain can end between a stamp and its events.
    if (stampInForce != nullptr)
        *stampInForce = stamp;
    shared::store (ring.readCounter, read);
    return result;
}

void resync (LiveRingArea& ring) noexcept
{
    // Moves only the consumer's counter, as the write counter belongs to the producer.
    shared::store (ring.readCounter, shared::load (ring.writeCounter));
    shared::store (ring.overflowFlag, uint32_t { 0 });
    shared::store (ring.streamGeneration, uint32_t { 0 });
}
} // namespace corvane::registry::LiveEventRing
