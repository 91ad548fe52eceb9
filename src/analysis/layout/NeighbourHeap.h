#pragma once

// The k nearest candidates seen so far in a neighbour search: a bounded
// max-heap with the farthest kept candidate on top, so that most candidates
// are turned away by one comparison with it.
//
// Candidates are ordered by (distance, index): of two at the same distance
// the lower index is the nearer. The order is total, so whichever order the
// candidates arrive in, the same k are kept; a tree search and a scan of all
// rows therefore return the same list.

#include "analysis/layout/NeighbourLists.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace corvane::layout
{
class NeighbourHeap
{
public:
    explicit NeighbourHeap (std::size_t capacity) : k (capacity) { heap.reserve (capacity); }

    static bool isCloser (const Neighbour& a, const Neighbour& b) noexcept
    {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    }

    bool isFull() const noexcept { return heap.size() >= k; }

    /** Distance of the farthest kept candidate; infinite until k are kept. */
    double getBound() const noexcept
    {
        return isFull() ? heap.front().distance : std::numeric_limits<double>::infinity();
    }

    void consider (std::size_t index, double distance)
    {
        if (k == 0)
            return;
        const Neighbour candidate { index, distance };
        if (heap.size() < k)
        {
            heap.push_back (candidate);
            std::push_heap (heap.begin(), heap.end(), isCloser);
        }
        else if (isCloser (candidate, heap.front()))
        {
            std::pop_heap (heap.begin(), heap.end(), isCloser);
            heap.back() = candidate;
            std::push_heap (heap.begin(), heap.end(), isCloser);
        }
    }

    /** The kept candidates, closest first; empties the heap. */
    std::vector<Neighbour> takeSorted()
    {
        std::sort_heap (heap.begin(), heap.end(), isCloser);
        return std::move (heap);
    }

    void clear() noexcept { heap.clear(); }

private:
    std::size_t k;
    std::vector<Neighbour> heap;
};
} // namespace corvane::layout
