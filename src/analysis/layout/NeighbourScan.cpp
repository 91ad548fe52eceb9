/*
 * Finds the exact nearest rows by measuring each query against the whole matrix, one tile of
 * blocks at a time. Each search fills a buffer with one tile's distances, then passes it to
 * considerTile, which offers the promising rows to that query's NeighbourHeap. The heaps live
 * across tiles, so a list is final only after the last tile, when takeSorted empties the heap in
 * closest-first order. The all-rows search does this in chunks of queries, with heaps and buffer
 * local to each chunk and results written to slots belonging to its own queries.
 */
#include "analysis/layout/NeighbourScan.h"

#include "analysis/layout/NeighbourHeap.h"
#include "analysis/layout/ParallelChunks.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace corvane::layout
{
namespace detail
{
    // A tile of 128 blocks (1,024 rows of 58 floats, 237 KB) stays in the
    // second-level cache while the queries of one chunk pass over it.
    constexpr std::size_t tileBlocks = 128;
    constexpr std::size_t queriesPerChunk = 32;

    // distances[r] belongs to row firstRow + r, and excluded is such a global row number too. The
    // heap may already hold rows from earlier tiles.
    void considerTile (NeighbourHeap& heap, const double* distances, std::size_t firstRow, std::size_t count,
                       std::size_t excluded)
    {
        // Infinite until the heap holds k rows, so no row is turned away by distance before then.
        // It changes only through consider, hence the re-read after that call alone.
        double bound = heap.getBound();
        for (std::size_t r = 0; r < count; ++r)
        {
            // Most rows are farther than the farthest kept one: one compare.
            if (distances[r] > bound || firstRow + r == excluded)
                continue;
            heap.consider (firstRow + r, distances[r]);
            bound = heap.getBound();
        }
    }
} // namespace detail

std::vector<Neighbour> findNearestByScan (const BlockedRows& rows, const float* query, std::size_t k, std::size_t excluded)
{
    NeighbourHeap heap (k);
    if (k == 0)
        return {};

    std::vector<double> distances (detail::tileBlocks * detail::lanes);
    const auto numBlocks = rows.getNumBlocks();
    for (std::size_t block = 0; block < numBlocks; block += detail::tileBlocks)
    {
        const auto count = std::min (detail::tileBlocks, numBlocks - block);
        rows.distancesToBlocks (query, block, count, distances.data());
        const auto firstRow = block * detail::lanes;
        // The last block may be only partly filled, and its spare lanes must not become
        // neighbours. With 1,030 rows the second tile starts at row 1,024, and min (8, 6) admits 6
        // distances.
        detail::considerTile (heap, distances.data(), firstRow, std::min (count * detail::lanes, rows.getNumRows() - firstRow),
                              excluded);
    }
    return heap.takeSorted();
}

std::vector<std::vector<Neighbour>> findNearestByScan (const std::vector<const float*>& rows, std::size_t numDims,
                                                       const std::vector<const float*>& queries, std::size_t k)
{
    std::vector<NeighbourHeap> heaps (queries.size(), NeighbourHeap (k));
    std::vector<double> distances (detail::tileBlocks * detail::lanes);
    const auto tileRows = detail::tileBlocks * detail::lanes;
    BlockedRows tile;
    // With k = 0 nothing is measured, and every query still gets its own empty list.
    for (std::size_t firstRow = 0; k > 0 && firstRow < rows.size(); firstRow += tileRows)
    {
        const auto count = std::min (tileRows, rows.size() - firstRow);
        tile.assign (rows.data() + firstRow, count, numDims);
        for (std::size_t q = 0; q < queries.size(); ++q)
        {
            tile.distancesToBlocks (queries[q], 0, tile.getNumBlocks(), distances.data());
            // No row has this number, so a query that is itself one of the rows finds itself at
            // distance 0.
            detail::considerTile (heaps[q], distances.data(), firstRow, count, std::numeric_limits<std::size_t>::max());
        }
    }

    std::vector<std::vector<Neighbour>> found;
    found.reserve (queries.size());
    for (auto& heap : heaps)
        found.push_back (heap.takeSorted());
    return found;
}

NeighbourLists findAllNearestByScan (const BlockedRows& rows, const float* queryRows, std::size_t k, int numThreads)
{
    const auto n = rows.getNumRows();
    const auto dims = rows.getNumDims();
    // This also refuses an empty matrix, even for k = 0.
    if (k >= n)
        throw std::invalid_argument ("neighbour count must be below the number of points");
    // Row indices are stored in 32 bits below.
    if (n > 0xffffffffu)
        throw std::length_error ("too many points for the neighbour search");

    NeighbourLists lists;
    lists.numPoints = n;
    lists.k = k;
    lists.indices.resize (n * k);
    lists.distances.resize (n * k);

    runInChunks (n, detail::queriesPerChunk, numThreads, [&] (std::size_t begin, std::size_t end) {
        std::vector<NeighbourHeap> heaps (end - begin, NeighbourHeap (k));
        std::vector<double> distances (detail::tileBlocks * detail::lanes);
        const auto numBlocks = rows.getNumBlocks();

        for (std::size_t block = 0; block < numBlocks; block += detail::tileBlocks)
        {
            const auto count = std::min (detail::tileBlocks, numBlocks - block);
            const auto firstRow = block * detail::lanes;
            const auto rowsInTile = std::min (count * detail::lanes, n - firstRow);
            for (auto i = begin; i < end; ++i)
            {
                rows.distancesToBlocks (queryRows + i * dims, block, count, distances.data());
                detail::considerTile (heaps[i - begin], distances.data(), firstRow, rowsInTile, i);
            }
        }

        for (auto i = begin; i < end; ++i)
        {
            // Holds exactly k entries, since k < n leaves at least k other rows to consider.
            const auto found = heaps[i - begin].takeSorted();
            for (std::size_t j = 0; j < k; ++j)
            {
                // With k = 3, point 2 fills slots 6 to 8.
                lists.indices[i * k + j] = (std::uint32_t) found[j].index;
                lists.distances[i * k + j] = found[j].distance;
            }
        }
    });
    return lists;
}
} // namespace corvane::layout
