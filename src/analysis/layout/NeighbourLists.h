#pragma once

// Results of the exact k-nearest-neighbour searches of the layout.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::layout
{
struct Neighbour
{
    std::size_t index = 0;
    double distance = 0.0;
};

/** The neighbour lists of every point of a data set: row i holds the k
    nearest other points of point i, closest first, in indices[i*k ...] and
    distances[i*k ...]. */
struct NeighbourLists
{
    std::size_t numPoints = 0;
    std::size_t k = 0;
    std::vector<std::uint32_t> indices;
    std::vector<double> distances;
};
} // namespace corvane::layout
