#include "analysis/layout/FuzzySimplicialSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace corvane::layout
{
namespace detail
{
    constexpr int bisectionSteps = 64;
    constexpr double bisectionTolerance = 1.0e-5;
    // Lower bound of sigma, as a share of the mean neighbour distance, so that
    // a point whose neighbours all sit at rho does not get a zero scale.
    constexpr double minimumScaleShare = 1.0e-3;

    double nearestConnectedDistance (const double* distances, std::size_t k, double localConnectivity)
    {
        std::vector<double> nonZero;
        nonZero.reserve (k);
        for (std::size_t j = 0; j < k; ++j)
            if (distances[j] > 0.0)
                nonZero.push_back (distances[j]);

        if (nonZero.empty())
            return 0.0;

        const auto whole = (std::size_t) std::floor (localConnectivity);
        const double fraction = localConnectivity - (double) whole;
        if ((double) nonZero.size() < localConnectivity)
            return nonZero.back();   // the lists are sorted: the largest
        if (whole == 0)
            return fraction * nonZero.front();

        double rho = nonZero[whole - 1];
        if (fraction > bisectionTolerance)
            rho += fraction * (nonZero[whole] - nonZero[whole - 1]);
        return rho;
    }
} // namespace detail

SmoothNeighbourDistances smoothNeighbourDistances (const NeighbourLists& neighbours,
                                                   double localConnectivity, double bandwidth)
{
    const auto n = neighbours.numPoints;
    const auto k = neighbours.k;
    const double target = std::log2 ((double) k + 1.0) * bandwidth;

    double globalMean = 0.0;
    for (auto d : neighbours.distances)
        globalMean += d;
    if (! neighbours.distances.empty())
        globalMean /= (double) neighbours.distances.size();

    SmoothNeighbourDistances result;
    result.rho.resize (n);
    result.sigma.resize (n);

    for (std::size_t i = 0; i < n; ++i)
    {
        const double* distances = neighbours.distances.data() + i * k;
        const double rho = detail::nearestConnectedDistance (distances, k, localConnectivity);

        double low = 0.0, high = std::numeric_limits<double>::infinity(), mid = 1.0;
        for (int step = 0; step < detail::bisectionSteps; ++step)
        {
            double sum = 0.0;
            for (std::size_t j = 0; j < k; ++j)
            {
                const double d = distances[j] - rho;
                sum += d > 0.0 ? std::exp (-(d / mid)) : 1.0;
            }

            if (std::abs (sum - target) < detail::bisectionTolerance)
                break;

            if (sum > target)
            {
                high = mid;
                mid = (low + high) / 2.0;
            }
            else
            {
                low = mid;
                mid = std::isinf (high) ? mid * 2.0 : (low + high) / 2.0;
            }
        }

        double rowMean = 0.0;
        for (std::size_t j = 0; j < k; ++j)
            rowMean += distances[j];
        rowMean = k > 0 ? rowMean / (double) k : 0.0;

        const double floor = detail::minimumScaleShare * (rho > 0.0 ? rowMean : globalMean);
        result.rho[i] = rho;
        result.sigma[i] = std::max (mid, floor);
    }

    return result;
}

FuzzyGraph buildFuzzySimplicialSet (const NeighbourLists& neighbours, double localConnectivity,
                                    double bandwidth, double mixRatio)
{
    const auto n = neighbours.numPoints;
    const auto k = neighbours.k;
    if (n * k > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error ("too many neighbour list entries for the graph");
    const auto smooth = smoothNeighbourDistances (neighbours, localConnectivity, bandwidth);

    // The directed membership w(i, j) of every list entry i*k + j.
    std::vector<double> directed (n * k);
    for (std::size_t i = 0; i < n; ++i)
    {
        for (std::size_t j = 0; j < k; ++j)
        {
            const double d = neighbours.distances[i * k + j] - smooth.rho[i];
            directed[i * k + j] = (d <= 0.0 || smooth.sigma[i] == 0.0) ? 1.0 : std::exp (-d / smooth.sigma[i]);
        }
    }

    // Row r of the symmetric graph joins r's own list (w(r, j)) with the
    // entries of other lists that name r (w(j, r)). The latter are gathered
    // per row by a counting sort over the list entries in ascending order,
    // so each row's entries come by ascending source row, and stored as
    // entry numbers (4 bytes each) rather than copies of the weights.
    std::vector<std::size_t> namingStart (n + 1, 0);
    for (const auto other : neighbours.indices)
        ++namingStart[(std::size_t) other + 1];
    for (std::size_t r = 0; r < n; ++r)
        namingStart[r + 1] += namingStart[r];
    std::vector<std::uint32_t> naming (n * k);
    {
        std::vector<std::size_t> fill (namingStart.begin(), namingStart.end() - 1);
        for (std::size_t e = 0; e < n * k; ++e)
            naming[fill[neighbours.indices[e]]++] = (std::uint32_t) e;
    }

    // Merges the two lists of row r by column; emit (column, weight) for
    // every joined weight above zero, in ascending column order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ownList (k);   // (column, entry)
    auto forEachEdge = [&] (std::size_t r, auto&& emit) {
        for (std::size_t j = 0; j < k; ++j)
            ownList[j] = { neighbours.indices[r * k + j], (std::uint32_t) (r * k + j) };
        std::sort (ownList.begin(), ownList.end());

        auto own = ownList.begin();
        auto named = naming.begin() + (std::ptrdiff_t) namingStart[r];
        const auto namedEnd = naming.begin() + (std::ptrdiff_t) namingStart[r + 1];
        while (own != ownList.end() || named != namedEnd)
        {
            const auto ownColumn = own != ownList.end() ? own->first : std::numeric_limits<std::uint32_t>::max();
            const auto namedColumn = named != namedEnd ? (std::uint32_t) (*named / k) : std::numeric_limits<std::uint32_t>::max();
            const auto column = std::min (ownColumn, namedColumn);

            double forward = 0.0, backward = 0.0;
            for (; own != ownList.end() && own->first == column; ++own)
                forward = directed[own->second];
            for (; named != namedEnd && *named / k == column; ++named)
                backward = directed[*named];

            const double product = forward * backward;
            const double weight = mixRatio * (forward + backward - product) + (1.0 - mixRatio) * product;
            if (weight > 0.0)
                emit (column, weight);
        }
    };

    // Counted first, so the edge arrays are allocated once at their size.
    std::size_t numEdges = 0;
    for (std::size_t r = 0; r < n; ++r)
        forEachEdge (r, [&] (std::uint32_t, double) { ++numEdges; });

    FuzzyGraph graph;
    graph.numPoints = n;
    graph.heads.reserve (numEdges);
    graph.tails.reserve (numEdges);
    graph.weights.reserve (numEdges);
    for (std::size_t r = 0; r < n; ++r)
    {
        forEachEdge (r, [&] (std::uint32_t column, double weight) {
            graph.heads.push_back ((std::uint32_t) r);
            graph.tails.push_back (column);
            graph.weights.push_back (weight);
        });
    }
    return graph;
}
} // namespace corvane::layout
