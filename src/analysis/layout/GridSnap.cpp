#include "analysis/layout/GridSnap.h"

#include "analysis/layout/GridSnapCells.h"
#include "analysis/layout/GridSnapOrder.h"
#include "platform/HugePages.h"
#include "platform/UsableCpus.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

// Placing a million points is a walk over memory more than arithmetic, and a
// read or write at a random place of an array that size costs more than a
// pass over the whole array in order. So the points are put in placing order
// (GridSnapOrder.h) by passes that read in order and write to a few hundred
// places at most, each point carrying what placing needs, and the placing
// loop then reads them one after the other; only the occupancy bits (a few
// hundred kilobytes) and the last pass, which writes the result, are reached
// at random. Besides the result, the snap takes one array of twelve bytes a
// point. Both ask for huge pages (platform/HugePages.h): at a million points
// they are twenty megabytes of fresh memory written at scattered places, and
// on 4 KiB pages nearly every such write waited on a first touch or an
// address-translation miss.
//
// Large inputs are worked on by a small team of threads: the passes over the
// input are split into chunks (each with bucket counts of its own, so that
// every bucket still fills in input order), and while the calling thread
// places the points bucket by bucket, the helpers sort the buckets ahead of
// it and write the result behind it. Placing itself stays one loop in
// placing order, as each point sees the cells the points before it took:
// the result is the same on any number of threads.

namespace corvane::gridsnap
{
namespace
{
    class GridSnapper
    {
    public:
        GridSnapper (const std::vector<GridSnapPosition>& positionsToSnap, std::int32_t gridSize, int numThreads)
            : positions (positionsToSnap),
              n (positionsToSnap.size()),
              d (gridSize),
              order (gridSize),
              threads (std::max (1, numThreads)),
              numChunks (threads == 1 ? 1 : (size_t) threads * 4),
              chunkLength ((n + numChunks - 1) / numChunks),
              chunkBucketStarts (numChunks * PlacingOrder::numBuckets, 0),
              bucketStarts (PlacingOrder::numBuckets + 1, 0),
              sortedFlags (new std::atomic<bool>[PlacingOrder::numBuckets]),
              centres ((size_t) gridSize),
              entries (corvane::platform::allocateLargeArray<PlacingEntry> (n)),   // left uninitialised: every slot is written before it is read
              occupancy (gridSize)
        {
            for (size_t b = 0; b < PlacingOrder::numBuckets; ++b)
                sortedFlags[b] = false;
            for (std::int32_t i = 0; i < d; ++i)
                centres[(size_t) i] = cellCentre (i, d);
        }

        std::vector<GridSnapPosition> run()
        {
            // Helpers are only a speed-up: when the system refuses a thread,
            // the others carry on without it.
            std::vector<std::thread> helpers;
            for (int t = 1; t < threads; ++t)
            {
                try
                {
                    helpers.emplace_back ([this, t] { takePart ((size_t) t); });
                }
                catch (const std::system_error&)
                {
                    break;
                }
            }

            try
            {
                takePart (0);
            }
            catch (...)
            {
                abandoned = true;
                for (auto& helper : helpers)
                    helper.join();
                throw;
            }
            for (auto& helper : helpers)
                helper.join();
            return std::move (places);
        }

    private:
        static constexpr size_t writeChunk = 16384;

        // What every thread of the team runs. The calling thread, number 0,
        // leads: it sizes the result and the buckets, allocates what the
        // helpers use (so that nothing they run can fail) and places.
        void takePart (size_t thread)
        {
            const bool leader = thread == 0;
            if (leader)
            {
                places.reserve (n);
                corvane::platform::adviseHugePages (places.data(), n * sizeof (GridSnapPosition));
                places.resize (n);
            }

            for (auto chunk = nextChunkToCount++; chunk < numChunks; chunk = nextChunkToCount++)
            {
                countChunk (chunk);
                ++chunksCounted;
            }

            if (leader)
            {
                waitUntil ([this] { return chunksCounted == numChunks; });
                findBucketStarts();
                for (int t = 0; t < threads; ++t)
                    scratch.emplace_back (new PlacingEntry[std::max<size_t> (largestBucket, 1)]);
                startsReady.store (true, std::memory_order_release);
            }
            else if (! waitUntil ([this] { return startsReady.load (std::memory_order_acquire); }))
            {
                return;
            }

            for (auto chunk = nextChunkToScatter++; chunk < numChunks; chunk = nextChunkToScatter++)
            {
                scatterChunk (chunk);
                ++chunksScattered;
            }
            if (! waitUntil ([this] { return chunksScattered == numChunks; }))
                return;

            auto* const ownScratch = scratch[thread].get();
            if (leader)
            {
                placeAll (ownScratch);
            }
            else
            {
                while (sortNextBucket (ownScratch))
                {
                }
            }
            writePlaced();
        }

        // Waits for another thread of the team; false when the leader gave
        // up (it failed), so that a helper never waits forever.
        template <typename Condition>
        bool waitUntil (Condition&& condition) const
        {
            while (! condition())
            {
                if (abandoned)
                    return false;
                std::this_thread::yield();
            }
            return true;
        }

        // What placing a position needs: its home cell and its squared
        // distance to the home centre. Worked out in the counting pass and
        // again in the scattering pass, which costs less than writing it down
        // and reading it back.
        PlacingEntry entryOf (size_t i, float& squared) const noexcept
        {
            const GridSnapPosition p { std::isnan (positions[i].x) ? 0.0f : positions[i].x,
                                       std::isnan (positions[i].y) ? 0.0f : positions[i].y };
            const auto column = homeIndex (p.x, d), row = homeIndex (p.y, d);
            const auto dx = p.x - centres[(size_t) column];
            const auto dy = p.y - centres[(size_t) row];
            squared = dx * dx + dy * dy;   // never negative, may be +inf

            PlacingEntry entry;
            std::memcpy (&entry.distanceBits, &squared, sizeof entry.distanceBits);
            entry.index = (std::uint32_t) i;
            entry.column = (std::uint16_t) column;
            entry.row = (std::uint16_t) row;
            return entry;
        }

        size_t chunkEnd (size_t chunk) const noexcept { return std::min (n, (chunk + 1) * chunkLength); }

        void countChunk (size_t chunk)
        {
            auto* const counts = chunkBucketStarts.data() + chunk * PlacingOrder::numBuckets;
            for (auto i = chunk * chunkLength; i < chunkEnd (chunk); ++i)
            {
                float squared = 0.0f;
                entryOf (i, squared);
                ++counts[order.bucketOf (squared)];
            }
        }

        // Bucket by bucket, chunk by chunk: where each chunk's share of each
        // bucket starts.
        void findBucketStarts()
        {
            size_t total = 0;
            for (size_t b = 0; b < PlacingOrder::numBuckets; ++b)
            {
                bucketStarts[b] = total;
                for (size_t chunk = 0; chunk < numChunks; ++chunk)
                    total += std::exchange (chunkBucketStarts[chunk * PlacingOrder::numBuckets + b], total);
                largestBucket = std::max (largestBucket, total - bucketStarts[b]);
            }
            bucketStarts[PlacingOrder::numBuckets] = total;
        }

        void scatterChunk (size_t chunk)
        {
            auto* const next = chunkBucketStarts.data() + chunk * PlacingOrder::numBuckets;
            for (auto i = chunk * chunkLength; i < chunkEnd (chunk); ++i)
            {
                float squared = 0.0f;
                const auto entry = entryOf (i, squared);
                entries[next[order.bucketOf (squared)]++] = entry;
            }
        }

        bool sortNextBucket (PlacingEntry* ownScratch)
        {
            const auto b = nextBucketToSort++;
            if (b >= PlacingOrder::numBuckets)
                return false;
            PlacingOrder::sortBucket (entries.get() + bucketStarts[b], ownScratch, bucketStarts[b + 1] - bucketStarts[b]);
            sortedFlags[b].store (true, std::memory_order_release);
            return true;
        }

        // The buckets in order, each once it is sorted (sorting others while
        // it waits for one).
        void placeAll (PlacingEntry* ownScratch)
        {
            for (size_t b = 0; b < PlacingOrder::numBuckets; ++b)
            {
                while (! sortedFlags[b].load (std::memory_order_acquire))
                    if (! sortNextBucket (ownScratch))
                        std::this_thread::yield();

                for (auto k = bucketStarts[b]; k < bucketStarts[b + 1]; ++k)
                    place (entries[k]);
                placedCount.store (bucketStarts[b + 1], std::memory_order_release);
            }
        }

        void place (PlacingEntry& entry)
        {
            const GridCell home { (std::int32_t) entry.column, (std::int32_t) entry.row };
            if (occupancy.takeIfFree (home))
                return;

            // Most displaced points find a cell on the first ring, which the
            // occupancy bits answer alone; only a point whose first ring is
            // full reads the count of full rings around its home.
            auto cell = home;
            if (! findFreeCellOnFirstRing (occupancy, home, cell))
            {
                // Cells are never freed, so a ring found full stays full: the
                // search from this home starts past the rings known full.
                // Without that, a crowd of k points on one spot would rescan
                // its inner rings for every point, k^2 / 2 cells in all.
                // d * d > n, so some ring within d of home has a free cell.
                auto& fullRings = fullRingsAround.at ((std::uint32_t) home.row * (std::uint32_t) d + (std::uint32_t) home.column);
                fullRings = std::max (fullRings, std::uint16_t { 1 });
                [[maybe_unused]] bool found = false;
                for (std::int32_t r = fullRings + 1; r <= d && ! found; ++r)
                {
                    found = findFreeCellOnRing (occupancy, home, r, cell);
                    if (! found)
                        fullRings = (std::uint16_t) std::min (r, 0xffff);   // a lower bound is enough
                }
                jassert (found);
            }

            occupancy.take (cell);
            entry.column = (std::uint16_t) cell.column;
            entry.row = (std::uint16_t) cell.row;
        }

        // Scattered writes mixed into the placing loop would wait on its
        // misses; apart from it they overlap, and several threads write
        // distinct points.
        void writePlaced()
        {
            for (;;)
            {
                const auto begin = nextToWrite.fetch_add (writeChunk);
                if (begin >= n)
                    return;
                const auto end = std::min (n, begin + writeChunk);
                if (! waitUntil ([&] { return placedCount.load (std::memory_order_acquire) >= end; }))
                    return;
                for (auto k = begin; k < end; ++k)
                    places[entries[k].index] = { centres[entries[k].column], centres[entries[k].row] };
            }
        }

        const std::vector<GridSnapPosition>& positions;
        const size_t n;
        const std::int32_t d;
        const PlacingOrder order;
        const int threads;
        const size_t numChunks;
        const size_t chunkLength;

        std::vector<size_t> chunkBucketStarts;   // counts, then starts, then next slots
        std::vector<size_t> bucketStarts;
        size_t largestBucket = 0;
        std::unique_ptr<std::atomic<bool>[]> sortedFlags;
        std::vector<float> centres;
        corvane::platform::LargeArray<PlacingEntry> entries;
        std::vector<std::unique_ptr<PlacingEntry[]>> scratch;   // one a thread, for sorting buckets
        std::vector<GridSnapPosition> places;
        GridOccupancy occupancy;           // the leader's alone
        FullRingCounts fullRingsAround;    // the leader's alone

        std::atomic<size_t> nextChunkToCount { 0 }, chunksCounted { 0 };
        std::atomic<bool> startsReady { false };
        std::atomic<size_t> nextChunkToScatter { 0 }, chunksScattered { 0 };
        std::atomic<size_t> nextBucketToSort { 0 };
        std::atomic<size_t> placedCount { 0 };
        std::atomic<size_t> nextToWrite { 0 };
        std::atomic<bool> abandoned { false };
    };
} // namespace
} // namespace corvane::gridsnap

std::int32_t gridSnapSize (size_t numPoints) noexcept
{
    if (numPoints == 0)
        return 0;

    const double k = numPoints > 100000 ? 1.35 : numPoints > 10000 ? 1.25 : 1.15;
    const auto side = std::ceil (std::sqrt ((double) numPoints) * k);
    return std::max (10, (std::int32_t) side);
}

GridSnapResult snapPointsToGrid (const std::vector<GridSnapPosition>& positions)
{
    // Past four threads the passes wait on memory more than on each other.
    return snapPointsToGrid (positions, std::min (corvane::platform::usableCpuCount(), 4));
}

GridSnapResult snapPointsToGrid (const std::vector<GridSnapPosition>& positions, int numThreads)
{
    GridSnapResult result;
    const auto n = positions.size();
    // Entries carry a 32-bit input index and 16-bit cell coordinates; 2^31
    // points give d = 62,561, which fits.
    if (n == 0 || n > (size_t) std::numeric_limits<std::int32_t>::max())
    {
        jassert (n == 0);
        return result;
    }

    result.gridSize = gridSnapSize (n);
    // Below a few hundred thousand points, starting threads costs about what
    // they save.
    const int threads = n < 200000 ? 1 : numThreads;
    result.positions = corvane::gridsnap::GridSnapper (positions, result.gridSize, threads).run();
    return result;
}
