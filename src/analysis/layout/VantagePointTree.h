#pragma once

// Exact k-nearest-neighbour search under the Manhattan (L1) distance.
//
// A vantage-point tree splits the points around a chosen point by the median
// of their distances to it: the inner half lies within the median radius, the
// outer half at or beyond it. A search walks the half that holds the query
// first and visits the other half only when the triangle inequality allows a
// closer point there, so the result is exact, not approximate. Up to 32
// points end in a leaf, stored eight to a block (BlockedRows), so that the
// bulk of the distances are measured eight at a time.
//
// The tree copies the data at construction and is read-only afterwards: any
// number of threads may search it at once. Distances are summed in double from
// the float rows so that the pruning bounds do not suffer from float rounding.
//
// Ties are broken by the lower point index, so a search returns the same list
// as a brute-force scan that sorts by (distance, index).
//
// On data that a metric tree cannot split well (noisy vectors in many
// dimensions) a search visits nearly every point and is slower than measuring
// all pairs; findAllNearestNeighbours() then measures all pairs instead, with
// the same result.

#include "analysis/layout/BlockedRows.h"
#include "analysis/layout/NeighbourLists.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::layout
{
class SplitMix64;

/** Sum of absolute differences of two rows of numDims floats. */
double manhattanDistance (const float* a, const float* b, std::size_t numDims) noexcept;

class VantagePointTree
{
public:
    /** Builds the tree over numPoints rows of numDims floats (row-major).
        The vantage points are drawn from a generator seeded with seed, so the
        same data always gives the same tree. */
    VantagePointTree (const float* rows, std::size_t numPoints, std::size_t numDims, std::uint64_t seed = 0);

    std::size_t getNumPoints() const noexcept { return numPoints; }
    std::size_t getNumDims() const noexcept { return numDims; }
    const float* getRow (std::size_t index) const noexcept { return data.data() + index * numDims; }

    /** The k points nearest to query, closest first. Fewer than k come back
        when the tree holds fewer points. */
    std::vector<Neighbour> findNearest (const float* query, std::size_t k) const;

    /** The k points nearest to point `index` of the tree, the point itself
        left out. */
    std::vector<Neighbour> findNearestToPoint (std::size_t index, std::size_t k) const;

    /** What a search cost, in distances measured one at a time (at vantage
        points) and blocks of eight measured at once (in leaves). */
    struct SearchEffort
    {
        std::size_t singleDistances = 0;
        std::size_t leafBlocks = 0;
    };

    std::vector<Neighbour> findNearestToPoint (std::size_t index, std::size_t k, SearchEffort& effort) const;

private:
    struct Node
    {
        std::uint32_t point = 0;          // vantage point (row index); unused in a leaf
        std::uint32_t leafRows = 0;       // points of a leaf; 0 for an inner node
        std::uint32_t firstBlock = 0;     // a leaf's first block in leafBlocks
        double radius = 0.0;              // median distance to the vantage point
        std::int32_t inner = -1;          // points with distance <= radius
        std::int32_t outer = -1;          // points with distance >= radius
    };

    std::int32_t build (std::vector<std::uint32_t>& order, std::size_t begin, std::size_t end, SplitMix64& random,
                        std::vector<std::uint32_t>& leafOrder);
    std::vector<Neighbour> search (const float* query, std::size_t k, std::size_t excluded, SearchEffort* effort) const;

    std::vector<float> data;
    std::size_t numPoints = 0;
    std::size_t numDims = 0;
    std::vector<Node> nodes;
    std::int32_t root = -1;
    BlockedRows leafBlocks;                    // the leaves' points, each leaf from a block boundary
    std::vector<std::uint32_t> pointOfSlot;    // row index of each lane of leafBlocks
};

enum class NeighbourSearchMethod
{
    automatic,   // the tree where it prunes, else all pairs
    tree,
    allPairs
};

/** The work of searching every point in the tree, as a share of measuring
    all pairs, estimated from the searches of an evenly spread sample of the
    points. Depends on the data and k alone. */
double estimateTreeSearchShare (const VantagePointTree& tree, std::size_t k);

/** How findAllNearestNeighbours() searches these data when asked for the
    automatic choice: all pairs when the tree would save too little of their
    work (estimateTreeSearchShare()), else the tree. */
NeighbourSearchMethod chooseNeighbourSearchMethod (const VantagePointTree& tree, std::size_t k);

/** Searches the k nearest other points of every point, spreading the points
    over numThreads threads (at least one; the calling thread is one of them).
    k must be below the number of points. Every method gives the same lists. */
NeighbourLists findAllNearestNeighbours (const VantagePointTree& tree, std::size_t k, int numThreads,
                                         NeighbourSearchMethod method = NeighbourSearchMethod::automatic);
} // namespace corvane::layout
