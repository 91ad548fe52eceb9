#pragma once

// The placing order of the Galaxy grid snap (GridSnap.h): ascending distance
// to the home centre, equal distances in input order. Internal to
// GridSnap.cpp.
//
// It is found in two steps whose memory stays in the caches while they run:
// - the points go into 256 buckets in input order, by a coarse key that
//   never decreases with the distance: the distance scaled from 0 to the
//   largest one a point inside the unit square can have (half a cell's
//   diagonal, squared) onto the buckets, points outside the square in the
//   last one (256 write streams: more miss the address caches);
// - each bucket, a few thousand points when they are spread over the square,
//   is sorted on its own by its distance bits, counted out in stable passes
//   of at most 11 bits over the span its bits take (two passes for most).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace corvane::gridsnap
{
/** One point on its way to its place: the bits of its squared distance to
    its home centre (non-negative floats order like their bit patterns), its
    input index and its home cell, which placing replaces with the cell the
    point takes. */
struct PlacingEntry
{
    std::uint32_t distanceBits;
    std::uint32_t index;
    std::uint16_t column;
    std::uint16_t row;
};

class PlacingOrder
{
public:
    static constexpr size_t numBuckets = 256;

    explicit PlacingOrder (std::int32_t gridSize)
        : scale ((float) ((double) numBuckets * (double) gridSize * (double) gridSize / 0.5))
    {
    }

    /** Rounding the product and truncating it keep the order of the
        distances; every distance past the limit (+inf too) goes into the
        last bucket. */
    size_t bucketOf (float squaredDistance) const noexcept
    {
        const float scaled = squaredDistance * scale;
        if (! (scaled < (float) (numBuckets - 1)))
            return numBuckets - 1;
        return (size_t) (std::int32_t) scaled;
    }

    /** Sorts the `count` entries at `entries`, which arrive in input order,
        by distance, keeping the input order of equal distances; `scratch`
        has room for as many. */
    static void sortBucket (PlacingEntry* entries, PlacingEntry* scratch, size_t count) noexcept
    {
        if (count < 2)
            return;

        auto low = entries[0].distanceBits, high = low;
        for (size_t i = 1; i < count; ++i)
        {
            low = std::min (low, entries[i].distanceBits);
            high = std::max (high, entries[i].distanceBits);
        }
        const auto spanBits = high == low ? 0 : 32 - __builtin_clz (high - low);
        const auto passes = (spanBits + maxDigitBits - 1) / maxDigitBits;
        if (passes == 0)
            return;   // one distance: input order is placing order
        const auto digitBits = (spanBits + passes - 1) / passes;
        const auto mask = ((std::uint32_t) 1 << digitBits) - 1;

        std::array<size_t, (size_t) 1 << maxDigitBits> starts;
        auto* from = entries;
        auto* to = scratch;
        for (int pass = 0; pass < passes; ++pass)
        {
            const auto shift = pass * digitBits;
            const auto digitOf = [=] (const PlacingEntry& e) { return (size_t) (((e.distanceBits - low) >> shift) & mask); };
            std::fill (starts.begin(), starts.begin() + (std::ptrdiff_t) mask + 1, 0);
            for (size_t i = 0; i < count; ++i)
                ++starts[digitOf (from[i])];
            size_t total = 0;
            for (size_t digit = 0; digit <= mask; ++digit)
                total += std::exchange (starts[digit], total);
            for (size_t i = 0; i < count; ++i)
                to[starts[digitOf (from[i])]++] = from[i];
            std::swap (from, to);
        }
        if (from != entries)
            std::copy (from, from + count, entries);
    }

private:
    static constexpr int maxDigitBits = 11;

    float scale;
};
} // namespace corvane::gridsnap
