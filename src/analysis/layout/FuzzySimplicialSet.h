#pragma once

// The weighted neighbour graph that UMAP lays out: the fuzzy simplicial set.
//
// Each point sees its own neighbourhood on its own scale. rho is the distance
// to its nearest neighbour (with local connectivity 1), and sigma is found by
// bisection so that the memberships exp(-(d - rho) / sigma) of its k
// neighbours sum to log2(k + 1) * bandwidth (the "+ 1" counts the point
// itself, as the neighbour lists of the original formulation do). So every
// point is fully connected to at least its nearest neighbour, and dense and
// sparse regions get comparable weights.
//
// The directed memberships w(i,j) are then made symmetric by the fuzzy union
// w + w' - w * w' (mixRatio 1) or, towards mixRatio 0, the fuzzy intersection
// w * w'.

#include "analysis/layout/VantagePointTree.h"

#include <cstdint>
#include <vector>

namespace corvane::layout
{
struct SmoothNeighbourDistances
{
    std::vector<double> rho;     // distance that counts as fully connected
    std::vector<double> sigma;   // per-point distance scale
};

SmoothNeighbourDistances smoothNeighbourDistances (const NeighbourLists& neighbours,
                                                   double localConnectivity, double bandwidth);

/** A symmetric sparse graph as edge lists: both (i, j) and (j, i) appear, in
    ascending (head, tail) order, with the same weight. */
struct FuzzyGraph
{
    std::size_t numPoints = 0;
    std::vector<std::uint32_t> heads;
    std::vector<std::uint32_t> tails;
    std::vector<double> weights;
};

FuzzyGraph buildFuzzySimplicialSet (const NeighbourLists& neighbours, double localConnectivity,
                                    double bandwidth, double mixRatio);
} // namespace corvane::layout
