#include "analysis/layout/GalaxyUmap.h"
#include "analysis/layout/VantagePointTree.h"

#include "GalaxyTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

// Every way of finding neighbours must give exactly the lists of a plain scan
// that sums |a - b| in double in element order and sorts by (distance,
// index): the same indices and the same distances bit for bit, since the
// distances feed the graph weights and so the layout.
namespace NeighbourSearchTest
{
using corvane::layout::NeighbourLists;
using corvane::layout::VantagePointTree;

constexpr size_t dims = 58;

struct Found
{
    size_t index;
    double distance;
};

double referenceDistance (const float* a, const float* b)
{
    double sum = 0.0;
    for (size_t d = 0; d < dims; ++d)
        sum += std::fabs ((double) a[d] - (double) b[d]);
    return sum;
}

std::vector<Found> referenceNearest (const std::vector<float>& rows, const float* query, size_t k, size_t excluded)
{
    std::vector<Found> all;
    for (size_t i = 0; i < rows.size() / dims; ++i)
        if (i != excluded)
            all.push_back ({ i, referenceDistance (query, rows.data() + i * dims) });
    std::sort (all.begin(), all.end(), [] (const Found& a, const Found& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    all.resize (std::min (k, all.size()));
    return all;
}

std::vector<float> preparedRows (const std::vector<GalaxyVectorEntry>& entries)
{
    std::vector<float> rows;
    for (const auto& entry : entries)
    {
        corvane::LayoutVector key, row;
        if (prepareLayoutVector (entry.values, key, row))
            rows.insert (rows.end(), row.begin(), row.end());
    }
    return rows;
}

// Values from {0, 0.5, 1} on a few patterns: many rows are exact copies of
// each other and many more lie at the same distance from a query.
std::vector<float> duplicatedAndEquidistantRows (size_t n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_int_distribution<int> level (0, 2), pattern (0, 29), element (0, (int) dims - 1);
    std::vector<std::vector<float>> patterns (30, std::vector<float> (dims));
    for (auto& p : patterns)
        for (auto& v : p)
            v = 0.5f * (float) level (random);

    std::vector<float> rows;
    for (size_t i = 0; i < n; ++i)
    {
        auto row = patterns[(size_t) pattern (random)];
        if (i % 3 == 0)
            row[(size_t) element (random)] = 0.5f * (float) level (random);
        rows.insert (rows.end(), row.begin(), row.end());
    }
    return rows;
}

// Values spread over many binades, so that sums in another order would round
// differently.
std::vector<float> wideRangeRows (size_t n, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> mantissa (1.0f, 2.0f);
    std::uniform_int_distribution<int> exponent (-30, 6);
    std::vector<float> rows (n * dims);
    for (auto& v : rows)
        v = std::ldexp (mantissa (random), exponent (random));
    return rows;
}

struct DataSet
{
    const char* name;
    std::vector<float> rows;
};

std::vector<DataSet> dataSets()
{
    return {
        { "uniform random", preparedRows (corvane::test::randomGalaxyEntries (700, 41)) },
        { "duplicated and equidistant", duplicatedAndEquidistantRows (700, 42) },
        { "tight clusters", preparedRows (corvane::test::clusteredGalaxyEntries (12, 60, 0.03f, 43)) },
        { "noisy clusters", preparedRows (corvane::test::clusteredGalaxyEntries (10, 70, 0.5f, 44)) },
        { "values over many binades", wideRangeRows (500, 45) },
    };
}

void expectSameAsReference (const std::vector<float>& rows, const NeighbourLists& lists, size_t k)
{
    const auto n = rows.size() / dims;
    ASSERT_EQ (n, lists.numPoints);
    ASSERT_EQ (k, lists.k);
    ASSERT_EQ (n * k, lists.indices.size());
    ASSERT_EQ (n * k, lists.distances.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto expected = referenceNearest (rows, rows.data() + i * dims, k, i);
        for (size_t j = 0; j < k; ++j)
        {
            ASSERT_EQ (expected[j].index, lists.indices[i * k + j]) << "row " << i << " rank " << j;
            ASSERT_EQ (expected[j].distance, lists.distances[i * k + j]) << "row " << i << " rank " << j;
        }
    }
}

using AllPointsSearch = std::function<NeighbourLists (const std::vector<float>& rows, size_t k, int threads)>;

std::vector<std::pair<const char*, AllPointsSearch>> allPointsSearches()
{
    return {
        { "tree", [] (const std::vector<float>& rows, size_t k, int threads) {
             const VantagePointTree tree (rows.data(), rows.size() / dims, dims);
             return corvane::layout::findAllNearestNeighbours (tree, k, threads);
         } },
    };
}

TEST (NeighbourSearch, EverySearchOfAllRowsGivesTheReferenceListsOnEveryKindOfData)
{
    for (const auto& data : dataSets())
    {
        SCOPED_TRACE (data.name);
        for (const auto& [name, search] : allPointsSearches())
        {
            SCOPED_TRACE (name);
            for (const auto& [k, threads] : std::vector<std::pair<size_t, int>> { { 15, 3 }, { 1, 1 }, { 40, 2 } })
                expectSameAsReference (data.rows, search (data.rows, k, threads), k);
        }
    }
}

TEST (NeighbourSearch, EverySearchOfAllRowsHandlesTheSmallestSizes)
{
    // Two and three rows: every other row is a neighbour.
    for (const size_t n : { 2u, 3u, 17u })
    {
        SCOPED_TRACE (n);
        const auto rows = wideRangeRows (n, 46);
        for (const auto& [name, search] : allPointsSearches())
        {
            SCOPED_TRACE (name);
            expectSameAsReference (rows, search (rows, n - 1, 2), n - 1);
        }
    }
}

TEST (NeighbourSearch, QueriesFromOutsideGetTheReferenceListsAlsoWhenKExceedsTheRows)
{
    const auto queries = preparedRows (corvane::test::randomGalaxyEntries (30, 47));
    for (const auto& data : dataSets())
    {
        SCOPED_TRACE (data.name);
        const auto n = data.rows.size() / dims;
        const VantagePointTree tree (data.rows.data(), n, dims);
        for (const size_t k : { (size_t) 15, n + 5 })
        {
            for (size_t q = 0; q < queries.size() / dims; ++q)
            {
                const float* query = queries.data() + q * dims;
                const auto expected = referenceNearest (data.rows, query, k, SIZE_MAX);
                const auto found = tree.findNearest (query, k);
                ASSERT_EQ (expected.size(), found.size());
                for (size_t j = 0; j < found.size(); ++j)
                {
                    ASSERT_EQ (expected[j].index, found[j].index) << "query " << q << " rank " << j;
                    ASSERT_EQ (expected[j].distance, found[j].distance) << "query " << q << " rank " << j;
                }
            }
        }
    }
}
} // namespace NeighbourSearchTest
