/*
 * Builds a tree of distance splits over a copy of the rows and answers exact nearest-neighbour
 * queries from it. Construction recursively reorders row indices, writes leaf members into padded
 * slots, and then packs those slots into blocks in the same order, so that a slot number leads
 * back to its row. Queries share one recursive search that keeps its candidates in a heap, whose
 * shrinking bound decides which subtrees can be skipped. The search over all points first samples
 * the tree's cost, then either queries the tree in parallel or scans all pairs.
 */
#include "analysis/layout/VantagePointTree.h"

#include "analysis/layout/NeighbourHeap.h"
#include "analysis/layout/NeighbourScan.h"
#include "analysis/layout/ParallelChunks.h"
#include "analysis/layout/SplitMix64.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace corvane::layout
{
namespace detail
{
    // Leaves hold 16 to 32 points: small enough to prune, large enough that
    // the blocks of eight carry most of the distances.
    constexpr std::size_t maxLeafPoints = 32;
    // Rounded up to whole blocks: 32 points in lanes of eight make 4. It sizes the distance buffer
    // of a search.
    constexpr std::size_t maxLeafBlocks = (maxLeafPoints + lanes - 1) / lanes;

    // The triangle-inequality bounds are compared with a hair of slack, so
    // that rounding in the last bit of a sum never hides an exact tie.
    inline double withSlack (double tau) noexcept { return tau + tau * 1.0e-9; }

    // The choice between tree and all pairs: a sample of points is searched
    // in the tree and its cost compared with measuring every point. A
    // distance at a vantage point, measured on its own, costs about as much
    // as eight lanes of a block measured together; and a scan of all pairs
    // streams through memory, where a tree search jumps, so the tree must
    // save at least half the work to be worth it.
    constexpr std::size_t samplePoints = 64;
    // In units of one lane: a leaf block counts as eight, and so does a single distance at a
    // vantage point.
    constexpr double singleDistanceCost = 8.0;
    constexpr double largestTreeShare = 0.5;
} // namespace detail

double manhattanDistance (const float* a, const float* b, std::size_t numDims) noexcept
{
    double sum = 0.0;
    for (std::size_t i = 0; i < numDims; ++i)
        sum += std::fabs ((double) a[i] - (double) b[i]);
    return sum;
}

VantagePointTree::VantagePointTree (const float* rows, std::size_t pointCount, std::size_t dimCount, std::uint64_t seed)
    : data (rows, rows + pointCount * dimCount), numPoints (pointCount), numDims (dimCount)
{
    // noRow marks the padding lanes of leaves, so no real row may have that index.
    if (pointCount >= BlockedRows::noRow)
        throw std::length_error ("too many points for the neighbour index");

    std::vector<std::uint32_t> order (numPoints);
    for (std::size_t i = 0; i < numPoints; ++i)
        order[i] = (std::uint32_t) i;

    // A split starts from at least 33 points and leaves at least 16 on each side, so there are at
    // most numPoints / 16 leaves (one for a smaller set) and one inner node fewer than leaves.
    nodes.reserve (2 * (numPoints / (detail::maxLeafPoints / 2)) + 1);
    std::vector<std::uint32_t> leafOrder;
    leafOrder.reserve (numPoints + numPoints / 2);
    SplitMix64 random (seed);
    root = build (order, 0, numPoints, random, leafOrder);

    // The blocks are filled from leafOrder, so this must follow build() and come before the move
    // below.
    leafBlocks = BlockedRows (data.data(), numDims, leafOrder.data(), leafOrder.size());
    pointOfSlot = std::move (leafOrder);
}

// Builds the subtree for order[begin, end), permuting only that range, and returns its node index,
// or -1 for an empty range. Children are appended to nodes after their parent, so the root is node
// 0.
std::int32_t VantagePointTree::build (std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end,
                                      SplitMix64& random, std::vector<std::uint32_t>& leafOrder)
{
    if (begin >= end)
        return -1;

    const auto nodeIndex = (std::int32_t) nodes.size();
    nodes.emplace_back();

    if (end - begin <= detail::maxLeafPoints)
    {
        auto& leaf = nodes[(std::size_t) nodeIndex];
        leaf.leafRows = (std::uint32_t) (end - begin);
        // The slot count divides evenly here because the leaf before was padded to a whole block.
        leaf.firstBlock = (std::uint32_t) (leafOrder.size() / detail::lanes);
        leafOrder.insert (leafOrder.end(), order.begin() + (std::ptrdiff_t) begin, order.begin() + (std::ptrdiff_t) end);
        // A leaf of 20 points gets 4 padding slots and so fills 3 blocks.
        while (leafOrder.size() % detail::lanes != 0)
            leafOrder.push_back (BlockedRows::noRow);
        return nodeIndex;
    }

    // The vantage point moves to the front of the range and stays out of both halves, so it is
    // stored once, in this node.
    const auto pick = begin + (std::size_t) (random.next() % (end - begin));
    std::swap (order[begin], order[pick]);
    const auto vantage = order[begin];
    nodes[(std::size_t) nodeIndex].point = vantage;

    // Partition the rest around the median distance to the vantage point.
    const auto first = begin + 1;
    std::vector<std::pair<double, std::uint32_t>> items;
    items.reserve (end - first);
    for (auto i = first; i < end; ++i)
        items.emplace_back (manhattanDistance (getRow (vantage), getRow (order[i]), numDims), order[i]);

    const auto median = items.size() / 2;
    // Pairs compare by distance and then by index, so points at exactly the median distance can
    // land on either side. That is why both halves may contain points at the radius, and why the
    // search must treat equality as a possible hit.
    std::nth_element (items.begin(), items.begin() + (std::ptrdiff_t) median, items.end());
    const double radius = items[median].first;

    for (std::size_t i = 0; i < items.size(); ++i)
        order[first + i] = items[i].second;
    // Freed before recursing; otherwise the buffers of every ancestor level would be held at once.
    items.clear();
    items.shrink_to_fit();

    // Inner before outer fixes both the order of random draws and the order of leaves, and with
    // them the shape of the tree.
    const auto inner = build (order, first, first + median, random, leafOrder);
    const auto outer = build (order, first + median, end, random, leafOrder);

    // The node is looked up again by index, since a reference taken before the recursion would
    // dangle if nodes had grown.
    auto& node = nodes[(std::size_t) nodeIndex];
    node.radius = radius;
    node.inner = inner;
    node.outer = outer;
    return nodeIndex;
}

std::vector<Neighbour> VantagePointTree::findNearest (const float* query, std::size_t k) const
{
    // The largest size_t matches no stored row index, so nothing is excluded.
    return search (query, k, std::numeric_limits<std::size_t>::max(), nullptr);
}

std::vector<Neighbour> VantagePointTree::findNearestToPoint (std::size_t index, std::size_t k) const
{
    return search (getRow (index), k, index, nullptr);
}

std::vector<Neighbour> VantagePointTree::findNearestToPoint (std::size_t index, std::size_t k, SearchEffort& effort) const
{
    return search (getRow (index), k, index, &effort);
}

std::vector<Neighbour> VantagePointTree::search (const float* query, std::size_t k, std::size_t excluded,
                                                 SearchEffort* effort) const
{
    NeighbourHeap heap (k);
    if (k == 0 || root < 0)
        return {};

    // One buffer serves the whole search: a leaf has finished with it before the next leaf is
    // visited. It belongs to this call, so concurrent searches do not share it.
    std::array<double, detail::maxLeafBlocks * detail::lanes> leafDistances;

    // Depth is about log2 of the point count, so plain recursion is safe.
    auto visit = [&] (auto& self, std::int32_t nodeIndex) -> void {
        const auto& node = nodes[(std::size_t) nodeIndex];
        if (node.leafRows > 0)
        {
            const auto blocks = (node.leafRows + detail::lanes - 1) / detail::lanes;
            leafBlocks.distancesToBlocks (query, node.firstBlock, blocks, leafDistances.data());
            if (effort != nullptr)
                effort->leafBlocks += blocks;

            const auto* points = pointOfSlot.data() + (std::size_t) node.firstBlock * detail::lanes;
            double bound = heap.getBound();
            // The loop stops at leafRows, so distances computed for padding lanes are never
            // considered.
            for (std::size_t r = 0; r < node.leafRows; ++r)
            {
                // Only strictly larger distances are skipped; a tie must reach the heap, where the
                // index can decide it.
                if (leafDistances[r] > bound || points[r] == excluded)
                    continue;
                heap.consider (points[r], leafDistances[r]);
                bound = heap.getBound();
            }
            return;
        }

        // The distance is needed even when this point is the excluded one, because it also steers
        // the descent.
        const double d = manhattanDistance (query, getRow (node.point), numDims);
        if (effort != nullptr)
            ++effort->singleDistances;
        if (node.point != excluded)
            heap.consider (node.point, d);

        // The query's own side goes first, so that the bound has tightened before the other side
        // is tested.
        if (d <= node.radius)
        {
            if (node.inner >= 0)
                self (self, node.inner);
            // By the triangle inequality an outer point is at least radius - d from the query.
            // With d = 3, radius = 10 and a bound of 5, outer points are 7 or more away, so that
            // half is skipped.
            if (node.outer >= 0 && d + detail::withSlack (heap.getBound()) >= node.radius)
                self (self, node.outer);
        }
        else
        {
            if (node.outer >= 0)
                self (self, node.outer);
            // The mirror case: an inner point is at least d - radius away. With d = 12, radius =
            // 10 and a bound of 1, the inner half is skipped.
            if (node.inner >= 0 && d - detail::withSlack (heap.getBound()) <= node.radius)
                self (self, node.inner);
        }
    };
    visit (visit, root);

    return heap.takeSorted();
}

double estimateTreeSearchShare (const VantagePointTree& tree, std::size_t k)
{
    const auto n = tree.getNumPoints();
    if (n == 0 || k == 0)
        return 0.0;

    const auto samples = std::min (n, detail::samplePoints);
    VantagePointTree::SearchEffort effort;
    // The samples are spread over the row order: for 1,000 points the 64 indices run 0, 15, 31 and
    // so on up to 984. The effort adds up across all of them.
    for (std::size_t s = 0; s < samples; ++s)
        tree.findNearestToPoint (s * n / samples, k, effort);

    const double treeCost = (double) effort.singleDistances * detail::singleDistanceCost
                            + (double) (effort.leafBlocks * detail::lanes);
    // A full scan costs n lanes per query. If a search over 1,000 points averages 20 vantage
    // distances and 100 blocks, it costs 160 + 800 = 960, a share of 0.96, and all pairs is
    // chosen.
    return treeCost / ((double) samples * (double) n);
}

NeighbourSearchMethod chooseNeighbourSearchMethod (const VantagePointTree& tree, std::size_t k)
{
    return estimateTreeSearchShare (tree, k) > detail::largestTreeShare ? NeighbourSearchMethod::allPairs
                                                                        : NeighbourSearchMethod::tree;
}

NeighbourLists findAllNearestNeighbours (const VantagePointTree& tree, std::size_t k, int numThreads,
                                         NeighbourSearchMethod method)
{
    const auto n = tree.getNumPoints();
    // This also rejects an empty tree. It guarantees k other points for each query, which the copy
    // loop below relies on when it reads found[0] to found[k - 1].
    if (k >= n)
        throw std::invalid_argument ("neighbour count must be below the number of points");

    if (method == NeighbourSearchMethod::automatic)
        method = chooseNeighbourSearchMethod (tree, k);

    if (method == NeighbourSearchMethod::allPairs)
    {
        // The scan needs the rows in their original order, so they are packed afresh; the tree's
        // own blocks are in leaf order.
        const BlockedRows rows (tree.getRow (0), n, tree.getNumDims());
        return findAllNearestByScan (rows, tree.getRow (0), k, numThreads);
    }

    NeighbourLists lists;
    lists.numPoints = n;
    lists.k = k;
    // Sized before the threads start, so each point writes only its own k slots and no lock is
    // needed: with k = 15, point 2 owns slots 30 to 44.
    lists.indices.resize (n * k);
    lists.distances.resize (n * k);

    // Points are handed out in small chunks, so uneven search costs balance.
    runInChunks (n, 64, numThreads, [&] (std::size_t begin, std::size_t end) {
        for (auto i = begin; i < end; ++i)
        {
            const auto found = tree.findNearestToPoint (i, k);
            for (std::size_t j = 0; j < k; ++j)
            {
                lists.indices[i * k + j] = (std::uint32_t) found[j].index;
                lists.distances[i * k + j] = found[j].distance;
            }
        }
    });
    return lists;
}
} // namespace corvane::layout
