#include "analysis/layout/VantagePointTree.h"

#include "analysis/layout/SplitMix64.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace corvane::layout
{
namespace detail
{
    // Closer first; the lower index wins a tie.
    inline bool isCloser (const Neighbour& a, const Neighbour& b) noexcept
    {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    }

    // The triangle-inequality bounds are compared with a hair of slack, so
    // that rounding in the last bit of a sum never hides an exact tie.
    inline double withSlack (double tau) noexcept { return tau + tau * 1.0e-9; }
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
    if (pointCount > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error ("too many points for the neighbour index");

    std::vector<std::uint32_t> order (numPoints);
    for (std::size_t i = 0; i < numPoints; ++i)
        order[i] = (std::uint32_t) i;

    nodes.reserve (numPoints);
    SplitMix64 random (seed);
    root = build (order, 0, numPoints, random);
}

std::int32_t VantagePointTree::build (std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end,
                                      SplitMix64& random)
{
    if (begin >= end)
        return -1;

    const auto nodeIndex = (std::int32_t) nodes.size();
    nodes.emplace_back();

    const auto pick = begin + (std::size_t) (random.next() % (end - begin));
    std::swap (order[begin], order[pick]);
    const auto vantage = order[begin];
    nodes[(std::size_t) nodeIndex].point = vantage;

    const auto first = begin + 1;
    if (first == end)
        return nodeIndex;

    // Partition the rest around the median distance to the vantage point.
    std::vector<std::pair<double, std::uint32_t>> items;
    items.reserve (end - first);
    for (auto i = first; i < end; ++i)
        items.emplace_back (manhattanDistance (getRow (vantage), getRow (order[i]), numDims), order[i]);

    const auto median = items.size() / 2;
    std::nth_element (items.begin(), items.begin() + (std::ptrdiff_t) median, items.end());
    const double radius = items[median].first;

    for (std::size_t i = 0; i < items.size(); ++i)
        order[first + i] = items[i].second;
    items.clear();
    items.shrink_to_fit();

    const auto inner = build (order, first, first + median, random);
    const auto outer = build (order, first + median, end, random);

    auto& node = nodes[(std::size_t) nodeIndex];
    node.radius = radius;
    node.inner = inner;
    node.outer = outer;
    return nodeIndex;
}

std::vector<Neighbour> VantagePointTree::findNearest (const float* query, std::size_t k) const
{
    return search (query, k, std::numeric_limits<std::size_t>::max());
}

std::vector<Neighbour> VantagePointTree::findNearestToPoint (std::size_t index, std::size_t k) const
{
    return search (getRow (index), k, index);
}

std::vector<Neighbour> VantagePointTree::search (const float* query, std::size_t k, std::size_t excluded) const
{
    std::vector<Neighbour> heap;   // max-heap: the farthest kept neighbour on top
    if (k == 0 || root < 0)
        return heap;
    heap.reserve (k + 1);

    auto tau = [&] {
        return heap.size() < k ? std::numeric_limits<double>::infinity() : heap.front().distance;
    };

    auto consider = [&] (std::size_t point, double distance) {
        const Neighbour candidate { point, distance };
        if (heap.size() < k)
        {
            heap.push_back (candidate);
            std::push_heap (heap.begin(), heap.end(), detail::isCloser);
        }
        else if (detail::isCloser (candidate, heap.front()))
        {
            std::pop_heap (heap.begin(), heap.end(), detail::isCloser);
            heap.back() = candidate;
            std::push_heap (heap.begin(), heap.end(), detail::isCloser);
        }
    };

    // Depth is about log2 of the point count, so plain recursion is safe.
    auto visit = [&] (auto& self, std::int32_t nodeIndex) -> void {
        const auto& node = nodes[(std::size_t) nodeIndex];
        const double d = manhattanDistance (query, getRow (node.point), numDims);
        if (node.point != excluded)
            consider (node.point, d);

        if (d <= node.radius)
        {
            if (node.inner >= 0)
                self (self, node.inner);
            if (node.outer >= 0 && d + detail::withSlack (tau()) >= node.radius)
                self (self, node.outer);
        }
        else
        {
            if (node.outer >= 0)
                self (self, node.outer);
            if (node.inner >= 0 && d - detail::withSlack (tau()) <= node.radius)
                self (self, node.inner);
        }
    };
    visit (visit, root);

    std::sort_heap (heap.begin(), heap.end(), detail::isCloser);
    return heap;
}

NeighbourLists findAllNearestNeighbours (const VantagePointTree& tree, std::size_t k, int numThreads)
{
    const auto n = tree.getNumPoints();
    if (k >= n)
        throw std::invalid_argument ("neighbour count must be below the number of points");

    NeighbourLists lists;
    lists.numPoints = n;
    lists.k = k;
    lists.indices.resize (n * k);
    lists.distances.resize (n * k);

    // Points are handed out in small chunks, so uneven search costs balance.
    constexpr std::size_t chunk = 64;
    std::atomic<std::size_t> nextPoint { 0 };
    std::mutex failureLock;
    std::exception_ptr failure;

    auto searchChunks = [&] {
        for (;;)
        {
            const auto begin = nextPoint.fetch_add (chunk);
            if (begin >= n)
                return;
            const auto end = std::min (n, begin + chunk);
            for (auto i = begin; i < end; ++i)
            {
                const auto found = tree.findNearestToPoint (i, k);
                for (std::size_t j = 0; j < k; ++j)
                {
                    lists.indices[i * k + j] = (std::uint32_t) found[j].index;
                    lists.distances[i * k + j] = found[j].distance;
                }
            }
        }
    };

    // A failure on any thread stops the others at their next chunk and is
    // rethrown on the calling thread.
    auto work = [&] {
        try
        {
            searchChunks();
        }
        catch (...)
        {
            const std::lock_guard<std::mutex> guard (failureLock);
            if (failure == nullptr)
                failure = std::current_exception();
            nextPoint = n;
        }
    };

    // Helpers are only a speed-up: when the system refuses another thread,
    // the search goes on with those already running. Letting the error
    // escape would destroy running threads unjoined and end the process.
    const auto extraThreads = (std::size_t) std::max (0, numThreads - 1);
    std::vector<std::thread> helpers;
    helpers.reserve (extraThreads);
    for (std::size_t t = 0; t < extraThreads; ++t)
    {
        try
        {
            helpers.emplace_back (work);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    work();
    for (auto& helper : helpers)
        helper.join();

    if (failure != nullptr)
        std::rethrow_exception (failure);
    return lists;
}
} // namespace corvane::layout
