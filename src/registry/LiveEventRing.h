#pragma once

// The live-event ring of a Receiver slot: short MIDI messages that the bound
// Radude's audio thread writes and the Receiver's audio thread drains, with
// no lock, across processes.
//
// Single producer, single consumer. The u32 counters only grow (wrapping
// modulo 2^32); entry n lives at index n mod 256. The producer stores an
// entry before it advances the write counter, and the consumer copies entries
// before it advances the read counter, so neither ever sees a half-written
// entry. A full ring drops new events and raises the overflow flag instead of
// overwriting unread ones; the consumer silences its held notes when it sees
// the flag.
//
// Block stamps. The producer may put a stamp entry (length 0) before the
// events of a push: when its audio block began, in microseconds of a clock
// every process on the machine shares (stampNow). The events that follow it
// in the ring belong to that block. Two plug-ins in one host run once per
// audio cycle each, in an order that changes from cycle to cycle when the
// host processes tracks in parallel, so a consumer draining without stamps
// hears an event either in the cycle it was written or one cycle later, and
// a note that starts late and ends on time loses a block of its length. With
// the stamps the consumer tells this cycle's events from the last one's and
// plays each a fixed cycle after it was written. Readers that do not know
// stamps skip them as entries of a length outside 1..3.
//
// Area layout (2,064 bytes, inside the slot at offset 393,692):
//   0  u32 write counter       written only by the producer
//   4  u32 read counter        written by the consumer (and by re-syncs under the registry lock)
//   8  u32 overflow flag       1 = events were dropped
//  12  u32 stream generation   +1 per producer block while streaming
//  16  256 x 8 entries         {i32 sample offset, u8 length 1..3, u8[3] status, data1, data2}
//                              or a stamp: {u32 low bits, u8 length 0, u8[3] the next 24 bits}

#include <cstddef>
#include <cstdint>

namespace corvane::registry
{
struct LiveRingEntry
{
    int32_t sampleOffset;   // within the audio block; a reader treats negative as 0
    uint8_t length;         // 1..3
    uint8_t bytes[3];       // unused bytes 0
};

struct LiveRingArea
{
    static constexpr uint32_t capacity = 256;

    uint32_t writeCounter;
    uint32_t readCounter;
    uint32_t overflowFlag;
    uint32_t streamGeneration;
    LiveRingEntry entries[capacity];
};

static_assert (sizeof (LiveRingEntry) == 8);
static_assert (sizeof (LiveRingArea) == 16 + 256 * 8);

/** The ring protocol on one area. Every function is wait-free and allocates
    nothing; the producer and consumer functions are meant for audio threads. */
namespace LiveEventRing
{
/** Block stamps keep 56 bits of microseconds; 0 means "no stamp". */
constexpr uint64_t stampMask = (uint64_t { 1 } << 56) - 1;

/** The shared clock of block stamps: microseconds since the machine started
    (the same in every process), never 0. Wait-free, for audio threads. */
uint64_t stampNow() noexcept;

/** Microseconds from `earlier` to `later`, both stamps, negative when
    `later` is the earlier one. */
int64_t stampDistance (uint64_t earlier, uint64_t later) noexcept;

LiveRingEntry makeStampEntry (uint64_t stamp) noexcept;

/** Producer, once per audio block: stores the events that fit (write - read
    < 256), raises the overflow flag for each that does not, and advances the
    stream generation by one. A non-zero `blockStamp` goes into the ring
    before the events (taking a place of its own). Returns the number of
    events stored. */
int pushBlockRealTime (LiveRingArea& ring, const LiveRingEntry* events, int numEvents,
                       uint64_t blockStamp = 0) noexcept;

struct DrainResult
{
    int numEvents = 0;          // entries copied into the caller's buffer
    bool overflowed = false;    // the overflow flag was set (and is now cleared)
};

/** Consumer, once per audio block: clears the overflow flag (reporting it),
    copies the unread entries into `out` (room for 256), normalises a negative
    sample offset to 0, skips entries whose length is not 1..3, and advances
    the read counter past what it took. With `stamps` (room for 256), each
    copied event's block stamp goes there: the last stamp met before it, which
    `stampInForce` carries from one drain to the next (0: none yet). */
DrainResult drainRealTime (LiveRingArea& ring, LiveRingEntry* out, uint64_t* stamps = nullptr,
                           uint64_t* stampInForce = nullptr) noexcept;

/** Discards everything unread and clears overflow and stream generation.
    Used when a slot is claimed, bound or unbound, under the registry lock. */
void resync (LiveRingArea& ring) noexcept;
} // namespace LiveEventRing
} // namespace corvane::registry
