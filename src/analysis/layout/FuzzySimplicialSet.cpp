#include "analysis/layout/FuzzySimplicialSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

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
    const auto smooth = smoothNeighbourDistances (neighbours, localConnectivity, bandwidth);

    // Every directed membership once as itself and once transposed; sorting
    // brings w(i,j) and w(j,i) together.
    struct Entry
    {
        std::uint32_t row, column;
        bool transposed;
        double weight;
    };
    std::vector<Entry> entries;
    entries.reserve (2 * n * k);

    for (std::size_t i = 0; i < n; ++i)
    {
        for (std::size_t j = 0; j < k; ++j)
        {
            const auto other = neighbours.indices[i * k + j];
            const double d = neighbours.distances[i * k + j] - smooth.rho[i];
            const double weight = (d <= 0.0 || smooth.sigma[i] == 0.0) ? 1.0 : std::exp (-d / smooth.sigma[i]);
            entries.push_back ({ (std::uint32_t) i, other, false, weight });
            entries.push_back ({ other, (std::uint32_t) i, true, weight });
        }
    }

    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) {
        return std::tie (a.row, a.column, a.transposed) < std::tie (b.row, b.column, b.transposed);
    });

    FuzzyGraph graph;
    graph.numPoints = n;
    for (std::size_t e = 0; e < entries.size();)
    {
        const auto row = entries[e].row, column = entries[e].column;
        double forward = 0.0, backward = 0.0;
        for (; e < entries.size() && entries[e].row == row && entries[e].column == column; ++e)
            (entries[e].transposed ? backward : forward) = entries[e].weight;

        const double product = forward * backward;
        const double weight = mixRatio * (forward + backward - product) + (1.0 - mixRatio) * product;
        if (weight > 0.0)
        {
            graph.heads.push_back (row);
            graph.tails.push_back (column);
            graph.weights.push_back (weight);
        }
    }
    return graph;
}
} // namespace corvane::layout
