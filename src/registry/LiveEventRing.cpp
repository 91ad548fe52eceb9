#include "registry/LiveEventRing.h"

#include "registry/SharedWord.h"

namespace corvane::registry::LiveEventRing
{
int pushBlockRealTime (LiveRingArea& ring, const LiveRingEntry* events, int numEvents) noexcept
{
    int stored = 0;
    for (int i = 0; i < numEvents; ++i)
    {
        const auto write = shared::load (ring.writeCounter);
        const auto read = shared::load (ring.readCounter);
        if (static_cast<uint32_t> (write - read) >= LiveRingArea::capacity)
        {
            shared::store (ring.overflowFlag, uint32_t { 1 });
            continue;
        }
        ring.entries[write % LiveRingArea::capacity] = events[i];
        shared::store (ring.writeCounter, write + 1);
        ++stored;
    }
    shared::fetchAdd (ring.streamGeneration, uint32_t { 1 });
    return stored;
}

DrainResult drainRealTime (LiveRingArea& ring, LiveRingEntry* out) noexcept
{
    DrainResult result;
    result.overflowed = shared::exchange (ring.overflowFlag, uint32_t { 0 }) != 0;

    const auto end = shared::load (ring.writeCounter);
    auto read = shared::load (ring.readCounter);

    for (uint32_t taken = 0; read != end && taken < LiveRingArea::capacity; ++taken, ++read)
    {
        auto entry = ring.entries[read % LiveRingArea::capacity];
        if (entry.length < 1 || entry.length > 3)
            continue;
        if (entry.sampleOffset < 0)
            entry.sampleOffset = 0;
        out[result.numEvents++] = entry;
    }

    shared::store (ring.readCounter, read);
    return result;
}

void resync (LiveRingArea& ring) noexcept
{
    shared::store (ring.readCounter, shared::load (ring.writeCounter));
    shared::store (ring.overflowFlag, uint32_t { 0 });
    shared::store (ring.streamGeneration, uint32_t { 0 });
}
} // namespace corvane::registry::LiveEventRing
