/*
 * Checks the neighbour searches against a brute-force reference on data chosen to show differences
 * in rounding and in the order of ties. The searches over all rows are wrapped in one callable
 * type taking rows, k and a thread count, so the same loops can run any of them over any data set.
 * Rows travel as one flat float vector, and the row count comes from dividing its size by the row
 * length. Trees and blocks are built from pointers into those vectors, which stay alive until the
 * search has returned. Further tests cover queries from outside, the block distance sums under
 * each instruction set and the automatic choice of method.
 */
#include "analysis/layout/BlockedRows.h"
#include "analysis/layout/GalaxyUmap.h"
#include "analysis/layout/NeighbourScan.h"
#include "analysis/layout/VantagePointTree.h"

#include "GalaxyTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>

// Every way of finding neighbours must give exactly the lists of a plain scan
// that sums |a - b| in double in element order and sorts by (distance,
// index): the same indices and the same distances bit for bit, since the
// distances feed the graph weights and so the layout.
namespace NeighbourSearchTest
{
using corvane::layout::BlockedRows;
using corvane::layout::NeighbourLists;
using corvane::layout::NeighbourSearchMethod;
using corvane::layout::VantagePointTree;

// The reference functions and the row counts divide by this length. preparedRows appends whole
// vectors, so a prepared row of any other length would shift every row after it.
constexpr size_t dims = 58;

// One entry of the reference lists: a row number and its distance as an unrounded double sum.
struct Found
{
    size_t index;
    double distance;
};

// Both elements are widened to double before the subtraction, so the difference is not rounded to
// float first. The sum runs in ascending element order because the results are compared with
// ASSERT_EQ, where another order could already change the last bit.
double referenceDistance (const float* a, const float* b)
{
    double sum = 0.0;
    for (size_t d = 0; d < dims; ++d)
        sum += std::fabs ((double) a[d] - (double) b[d]);
    return sum;
}

// Measures every row but the excluded one, sorts them all and cuts the list to k. Passing a row's
// own number leaves out that row only: exact copies of it stay in at distance 0. SIZE_MAX matches
// no row, so a query from outside sees them all.
std::vector<Found> referenceNearest (const std::vector<float>& rows, const float* query, size_t k, size_t excluded)
{
    std::vector<Found> all;
    for (size_t i = 0; i < rows.size() / dims; ++i)
        if (i != excluded)
            all.push_back ({ i, referenceDistance (query, rows.data() + i * dims) });
    // No two entries share an index, so this order is total. std::sort is not stable, and by
    // distance alone equal entries could come out in any order.
    std::sort (all.begin(), all.end(), [] (const Found& a, const Found& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    // Resizing to a bare k would pad a short list with zeroed entries that look like row 0 at
    // distance 0.
    all.resize (std::min (k, all.size()));
    return all;
}

// Entries that prepareLayoutVector turns down add nothing, so there can be fewer rows than
// entries, and a row number is not an entry number.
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
    // Multiples of 0.5 and their sums over 58 elements are exact in float and double, so equal
    // distances are equal bit for bit and the index really decides the order.
    std::vector<std::vector<float>> patterns (30, std::vector<float> (dims));
    for (auto& p : patterns)
        for (auto& v : p)
            v = 0.5f * (float) level (random);

    std::vector<float> rows;
    for (size_t i = 0; i < n; ++i)
    {
        // A copy, so that the change below leaves the shared pattern as it is.
        auto row = patterns[(size_t) pattern (random)];
        // Redrawing one element in every third row puts that row at distance 0, 0.5 or 1 from its
        // pattern.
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
    // With a mantissa from 1 to 2 the values run from 2^-30 to about 2^7, so small terms lose bits
    // when added to a large sum.
    std::uniform_int_distribution<int> exponent (-30, 6);
    std::vector<float> rows (n * dims);
    for (auto& v : rows)
        v = std::ldexp (mantissa (random), exponent (random));
    return rows;
}

// The name only labels failures, through SCOPED_TRACE.
struct DataSet
{
    const char* name;
    std::vector<float> rows;
};

// The sizes decide the running time, since referenceLists compares each row with all others: 700
// rows mean 700 * 699 = 489300 distances for each k.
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

// Fills flat n * k tables in which row i owns the entries from i * k to i * k + k - 1, nearest
// first. k must be below the row count, because referenceNearest then returns a full k entries for
// the inner loop to read.
NeighbourLists referenceLists (const std::vector<float>& rows, size_t k)
{
    const auto n = rows.size() / dims;
    NeighbourLists lists { n, k, std::vector<std::uint32_t> (n * k), std::vector<double> (n * k) };
    for (size_t i = 0; i < n; ++i)
    {
        const auto found = referenceNearest (rows, rows.data() + i * dims, k, i);
        for (size_t j = 0; j < k; ++j)
        {
            lists.indices[i * k + j] = (std::uint32_t) found[j].index;
            lists.distances[i * k + j] = found[j].distance;
        }
    }
    return lists;
}

// The sizes are asserted first so that the loop cannot index past a shorter table. A failed ASSERT
// leaves only this helper, so the calling test goes on with its next search.
void expectSameLists (const NeighbourLists& expected, const NeighbourLists& lists)
{
    ASSERT_EQ (expected.numPoints, lists.numPoints);
    ASSERT_EQ (expected.k, lists.k);
    ASSERT_EQ (expected.indices.size(), lists.indices.size());
    ASSERT_EQ (expected.distances.size(), lists.distances.size());
    for (size_t e = 0; e < expected.indices.size(); ++e)
    {
        // Entry e is turned back into a row and a rank: with k 15, entry 32 is row 2, rank 2.
        ASSERT_EQ (expected.indices[e], lists.indices[e]) << "row " << e / expected.k << " rank " << e % expected.k;
        ASSERT_EQ (expected.distances[e], lists.distances[e]) << "row " << e / expected.k << " rank " << e % expected.k;
    }
}

using AllPointsSearch = std::function<NeighbourLists (const std::vector<float>& rows, size_t k, int threads)>;

// The method is captured by value, since the returned function outlives this call. Each search
// builds its own tree, so nothing carries over from one k or thread count to the next.
AllPointsSearch throughTheTree (NeighbourSearchMethod method)
{
    return [method] (const std::vector<float>& rows, size_t k, int threads) {
        const VantagePointTree tree (rows.data(), rows.size() / dims, dims);
        return corvane::layout::findAllNearestNeighbours (tree, k, threads, method);
    };
}

// A search added here is run by both tests over all rows, and so must also throw
// std::invalid_argument when k equals the row count.
std::vector<std::pair<const char*, AllPointsSearch>> allPointsSearches()
{
    return {
        { "tree", throughTheTree (NeighbourSearchMethod::tree) },
        { "all pairs", throughTheTree (NeighbourSearchMethod::allPairs) },
        { "automatic", throughTheTree (NeighbourSearchMethod::automatic) },
        { "scan without a tree", [] (const std::vector<float>& rows, size_t k, int threads) {
             const BlockedRows blocked (rows.data(), rows.size() / dims, dims);
             return corvane::layout::findAllNearestByScan (blocked, rows.data(), k, threads);
         } },
    };
}

TEST (NeighbourSearch, EverySearchOfAllRowsGivesTheReferenceListsOnEveryKindOfData)
{
    for (const auto& data : dataSets())
    {
        SCOPED_TRACE (data.name);
        // The thread count changes along with k, and the lists must not depend on it.
        for (const auto& [k, threads] : std::vector<std::pair<size_t, int>> { { 15, 3 }, { 1, 1 }, { 40, 2 } })
        {
            SCOPED_TRACE (k);
            // Worked out once per k and shared by all the searches, as this is the quadratic step.
            const auto expected = referenceLists (data.rows, k);
            for (const auto& [name, search] : allPointsSearches())
            {
                SCOPED_TRACE (name);
                expectSameLists (expected, search (data.rows, k, threads));
            }
        }
    }
}

// A row is not its own neighbour, so n rows offer n - 1 neighbours: with 3 rows k may be 2, and k
// 3 must throw.
TEST (NeighbourSearch, EverySearchOfAllRowsHandlesTheSmallestSizesAndRefusesKAtTheRowCount)
{
    // Two, three and 17 rows (a partial block): every other row is a neighbour.
    for (const size_t n : { 2u, 3u, 17u })
    {
        SCOPED_TRACE (n);
        const auto rows = wideRangeRows (n, 46);
        for (const auto& [name, search] : allPointsSearches())
        {
            SCOPED_TRACE (name);
            expectSameLists (referenceLists (rows, n - 1), search (rows, n - 1, 2));
            EXPECT_THROW (search (rows, n, 2), std::invalid_argument);
        }
    }
}

// No row is excluded here, and a k that is too large is no error, unlike in the searches over all
// rows: with n + 5 asked for, exactly n entries must come back.
TEST (NeighbourSearch, QueriesFromOutsideGetTheReferenceListsAlsoWhenKExceedsTheRows)
{
    const auto queries = preparedRows (corvane::test::randomGalaxyEntries (30, 47));
    for (const auto& data : dataSets())
    {
        SCOPED_TRACE (data.name);
        const auto n = data.rows.size() / dims;
        const VantagePointTree tree (data.rows.data(), n, dims);
        const BlockedRows blocked (data.rows.data(), n, dims);
        // The scan of several queries takes one pointer per row and per query. They point into
        // data.rows and queries, so neither vector may be resized while they are in use.
        std::vector<const float*> rowPointers, queryPointers;
        for (size_t r = 0; r < n; ++r)
            rowPointers.push_back (data.rows.data() + r * dims);
        for (size_t q = 0; q < queries.size() / dims; ++q)
            queryPointers.push_back (queries.data() + q * dims);

        for (const size_t k : { (size_t) 15, n + 5 })
        {
            // One call answers all queries, and result q belongs to query q. The size check that
            // follows guards the use of allAtOnce[q].
            const auto allAtOnce = corvane::layout::findNearestByScan (rowPointers, dims, queryPointers, k);
            ASSERT_EQ (queryPointers.size(), allAtOnce.size());
            for (size_t q = 0; q < queries.size() / dims; ++q)
            {
                const float* query = queries.data() + q * dims;
                const auto expected = referenceNearest (data.rows, query, k, SIZE_MAX);
                const std::pair<const char*, std::vector<corvane::layout::Neighbour>> results[] = {
                    { "tree", tree.findNearest (query, k) },
                    { "scan", corvane::layout::findNearestByScan (blocked, query, k) },
                    { "scan of several queries", allAtOnce[q] },
                };
                for (const auto& [name, found] : results)
                {
                    SCOPED_TRACE (name);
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
}

// Names the instruction set in the call, so each supported variant is tested whichever one the
// processor would favour.
TEST (NeighbourSearch, EveryInstructionSetSumsEachLaneExactlyLikeTheScalarLoop)
{
    // Row counts that end in a partial block, and element counts of every
    // kind, from data spread over many binades.
    for (const size_t numDims : { (size_t) 1, (size_t) 3, dims })
    {
        for (const size_t n : { (size_t) 1, (size_t) 8, (size_t) 45 })
        {
            SCOPED_TRACE (testing::Message() << numDims << " elements, " << n << " rows");
            std::mt19937 random ((unsigned) (numDims * 100 + n));
            // The mantissa is signed here, unlike in wideRangeRows, so a query element and a row
            // element can lie on opposite sides of zero.
            std::uniform_real_distribution<float> mantissa (-2.0f, 2.0f);
            std::uniform_int_distribution<int> exponent (-30, 6);
            std::vector<float> rows (n * numDims), query (numDims);
            for (auto& v : rows)
                v = std::ldexp (mantissa (random), exponent (random));
            for (auto& v : query)
                v = std::ldexp (mantissa (random), exponent (random));

            const BlockedRows blocked (rows.data(), n, numDims);
            for (const auto instructions : { BlockedRows::Instructions::portable, BlockedRows::Instructions::avx2,
                                             BlockedRows::Instructions::avx512 })
            {
                // Running instructions that the processor lacks would end the whole test process.
                if (! BlockedRows::isSupported (instructions))
                    continue;
                SCOPED_TRACE ((int) instructions);
                // The buffer covers whole blocks, so a partial last block also has room for its
                // spare lanes. No distance is negative, so a lane that was never written shows up
                // as -1.
                std::vector<double> distances (blocked.getNumBlocks() * BlockedRows::rowsPerBlock, -1.0);
                blocked.distancesToBlocks (query.data(), 0, blocked.getNumBlocks(), distances.data(), instructions);
                // Lane r holds row r. Lanes from n on belong to no row and are not compared.
                for (size_t r = 0; r < n; ++r)
                {
                    double expected = 0.0;
                    for (size_t d = 0; d < numDims; ++d)
                        expected += std::fabs ((double) query[d] - (double) rows[r * numDims + d]);
                    ASSERT_EQ (expected, distances[r]) << "row " << r;
                }
            }
        }
    }
}

TEST (NeighbourSearch, TheAutomaticChoiceScansAllPairsOnlyWhereTheTreeCannotPrune)
{
    struct Case { const char* name; std::vector<float> rows; NeighbourSearchMethod expected; };
    // In uniform noise of many dimensions the distances from a point lie close together, so
    // distance bounds rule out hardly any row. In tight clusters the other clusters are far away
    // and can be skipped whole.
    const Case cases[] = {
        { "many tight clusters", preparedRows (corvane::test::clusteredGalaxyEntries (100, 40, 0.02f, 48)), NeighbourSearchMethod::tree },
        { "uniform noise", preparedRows (corvane::test::randomGalaxyEntries (4000, 49)), NeighbourSearchMethod::allPairs },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const VantagePointTree tree (c.rows.data(), c.rows.size() / dims, dims);
        EXPECT_EQ (c.expected, corvane::layout::chooseNeighbourSearchMethod (tree, 15));
    }
}
} // namespace NeighbourSearchTest
