#pragma once

// Exact k-nearest-neighbour search by measuring every row: no index to
// build, and on data where a metric tree cannot prune (noisy, high-
// dimensional vectors) faster than a tree, since every distance runs eight
// rows at a time (BlockedRows) and the rows are visited in tiles that stay
// in the cache while a group of queries passes over them.
//
// The lists are those of VantagePointTree: Manhattan distance summed in
// double in element order, ties broken by the lower row index.

#include "analysis/layout/BlockedRows.h"
#include "analysis/layout/NeighbourLists.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace corvane::layout
{
/** The k rows nearest to query, closest first, leaving out row `excluded`;
    fewer come back when there are fewer rows. */
std::vector<Neighbour> findNearestByScan (const BlockedRows& rows, const float* query, std::size_t k,
                                          std::size_t excluded = std::numeric_limits<std::size_t>::max());

/** The k rows nearest to each of the queries, as above, for rows given by
    pointers to numDims floats each: a tile of rows at a time is copied into
    blocks and measured against every query, so no copy of all rows is made. */
std::vector<std::vector<Neighbour>> findNearestByScan (const std::vector<const float*>& rows, std::size_t numDims,
                                                       const std::vector<const float*>& queries, std::size_t k);

/** The k nearest other rows of every row, on numThreads threads (at least
    one; the calling thread is one of them). queryRows is the same matrix
    row-major. k must be below the number of rows. */
NeighbourLists findAllNearestByScan (const BlockedRows& rows, const float* queryRows, std::size_t k, int numThreads);
} // namespace corvane::layout
