/*
 * Holds the tree's searches to a full sort of all distances, on random rows and on rows full of
 * ties. Seeded generators fill flat row vectors, a tree is built over them, and its answers to
 * single queries and for all points at once are compared by index and exact distance. The brute
 * force uses the library's own manhattanDistance, so a separate test pins that function to a sum
 * worked out by hand. The last test repeats a search in a child process that cannot start threads.
 */
#include "analysis/layout/VantagePointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include <sys/resource.h>
#include <unistd.h>

using corvane::layout::findAllNearestNeighbours;
using corvane::layout::manhattanDistance;
using corvane::layout::Neighbour;
using corvane::layout::NeighbourLists;
using corvane::layout::VantagePointTree;

namespace
{
// Rows and queries need different seeds: with the same seed and dims the queries would repeat the
// first rows and find themselves at distance 0.
std::vector<float> randomRows (size_t n, size_t dims, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> rows (n * dims);
    for (auto& v : rows)
        v = value (random);
    return rows;
}

// Few distinct values in few dimensions: many exact ties in distance.
std::vector<float> tiedRows (size_t n, size_t dims, unsigned seed)
{
    std::mt19937 random (seed);
    // Four elements from {0, 1, 2} allow only 81 different rows, so 300 rows must hold copies, and
    // all distances are whole numbers from 0 to 8.
    std::uniform_int_distribution<int> value (0, 2);
    std::vector<float> rows (n * dims);
    for (auto& v : rows)
        v = (float) value (random);
    return rows;
}

// Equal distances are ordered by index, and the tree has to return the same order. Pass SIZE_MAX
// as excluded to keep every row.
std::vector<Neighbour> bruteForce (const std::vector<float>& rows, size_t dims, const float* query, size_t k, size_t excluded)
{
    std::vector<Neighbour> all;
    for (size_t i = 0; i < rows.size() / dims; ++i)
        if (i != excluded)
            all.push_back ({ i, manhattanDistance (query, rows.data() + i * dims, dims) });
    std::sort (all.begin(), all.end(), [] (const Neighbour& a, const Neighbour& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    all.resize (std::min (k, all.size()));
    return all;
}

/** Meant for a death-test child: with the process limit at zero no thread can
    start there, so the search must manage on the calling thread alone. Exits
    0 when it returns the expected lists. */
[[noreturn]] void searchWhereNoThreadCanStart (const VantagePointTree& tree, size_t k, const NeighbourLists& expected)
{
    // The limit does not bind root, so give up root first.
    if (::geteuid() == 0 && (::setgid (65534) != 0 || ::setuid (65534) != 0))
        std::_Exit (2);
    // With the hard limit at zero too, the process cannot raise it again once it has given up
    // root. Exit codes 2 and 3 mark a failed setup, and 1 marks wrong lists.
    const rlimit noProcesses { 0, 0 };
    if (::setrlimit (RLIMIT_NPROC, &noProcesses) != 0)
        std::_Exit (3);

    // Four threads are asked for although none can be added. A start failure that escaped as an
    // exception would keep the child from exiting with 0.
    const auto lists = findAllNearestNeighbours (tree, k, 4);
    // _Exit skips the exit handlers and static destructors that the child shares with the test
    // program.
    std::_Exit (lists.indices == expected.indices && lists.distances == expected.distances ? 0 : 1);
}

// The size is asserted because the loop indexes both lists. The entries use EXPECT, so one failure
// reports all the wrong ranks.
void expectSameNeighbours (const std::vector<Neighbour>& expected, const std::vector<Neighbour>& actual)
{
    ASSERT_EQ (expected.size(), actual.size());
    for (size_t j = 0; j < expected.size(); ++j)
    {
        EXPECT_EQ (expected[j].index, actual[j].index) << "rank " << j;
        EXPECT_EQ (expected[j].distance, actual[j].distance) << "rank " << j;
    }
}
} // namespace

TEST (VantagePointTree, ManhattanDistanceSumsAbsoluteDifferences)
{
    const float a[] = { 0.0f, 1.0f, -2.0f };
    const float b[] = { 3.0f, 1.0f, 2.0f };
    // |0 - 3| + |1 - 1| + |-2 - 2| = 3 + 0 + 4.
    EXPECT_EQ (7.0, manhattanDistance (a, b, 3));
}

TEST (VantagePointTree, FindsExactlyTheBruteForceNeighboursOfOutsideQueries)
{
    struct Case { const char* name; std::vector<float> rows; std::vector<float> queries; size_t dims; size_t k; };
    const Case cases[] = {
        { "random 58-d", randomRows (600, 58, 1), randomRows (50, 58, 2), 58, 15 },
        { "random 3-d", randomRows (400, 3, 3), randomRows (50, 3, 4), 3, 7 },
        { "heavily tied", tiedRows (300, 4, 5), tiedRows (40, 4, 6), 4, 10 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const VantagePointTree tree (c.rows.data(), c.rows.size() / c.dims, c.dims, 99);
        for (size_t q = 0; q < c.queries.size() / c.dims; ++q)
        {
            const float* query = c.queries.data() + q * c.dims;
            // Nothing is excluded, so in the tied case a query that equals a row must get that row
            // at distance 0.
            expectSameNeighbours (bruteForce (c.rows, c.dims, query, c.k, SIZE_MAX), tree.findNearest (query, c.k));
        }
    }
}

TEST (VantagePointTree, AllPointNeighboursOnSeveralThreadsEqualBruteForceWithoutThePointItself)
{
    for (const bool tied : { false, true })
    {
        SCOPED_TRACE (tied ? "tied" : "random");
        // Three elements allow 27 different rows for 700 points, so some row occurs at least 26
        // times. Each of its copies has 25 others at distance 0, and index order alone decides
        // which 15 are listed.
        const size_t dims = tied ? 3 : 58, n = 700, k = 15;
        const auto rows = tied ? tiedRows (n, dims, 7) : randomRows (n, dims, 8);
        const VantagePointTree tree (rows.data(), n, dims);
        const auto lists = findAllNearestNeighbours (tree, k, 3);

        ASSERT_EQ (n * k, lists.indices.size());
        for (size_t i = 0; i < n; ++i)
        {
            const auto expected = bruteForce (rows, dims, rows.data() + i * dims, k, i);
            for (size_t j = 0; j < k; ++j)
            {
                ASSERT_EQ (expected[j].index, lists.indices[i * k + j]) << "point " << i << " rank " << j;
                ASSERT_EQ (expected[j].distance, lists.distances[i * k + j]) << "point " << i << " rank " << j;
            }
        }
    }
}

TEST (VantagePointTree, ReturnsEveryPointWhenFewerThanKExistAndRejectsKAtTheSize)
{
    const auto rows = randomRows (5, 2, 9);
    const VantagePointTree tree (rows.data(), 5, 2);
    // The query is row 0 itself, which findNearest still counts, giving 5. findNearestToPoint
    // leaves the point out and gives 4.
    EXPECT_EQ (5u, tree.findNearest (rows.data(), 15).size());
    EXPECT_EQ (4u, tree.findNearestToPoint (0, 15).size());
    EXPECT_TRUE (tree.findNearest (rows.data(), 0).empty());
    EXPECT_THROW (findAllNearestNeighbours (tree, 5, 1), std::invalid_argument);
}

TEST (VantagePointTree, SearchesOnTheCallingThreadAloneWhenNoHelperCanStart)
{
    const size_t n = 300, dims = 8, k = 5;
    const auto rows = randomRows (n, dims, 10);
    const VantagePointTree tree (rows.data(), n, dims);
    // Worked out in the parent before the limit is set. EXPECT_EXIT runs its statement in a child
    // process, so the lowered limit and the changed user do not reach the other tests.
    const auto expected = findAllNearestNeighbours (tree, k, 1);

    EXPECT_EXIT (searchWhereNoThreadCanStart (tree, k, expected), ::testing::ExitedWithCode (0), "");
}
