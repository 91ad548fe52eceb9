#include "ui/galaxy/host/GalaxySimilarityIndex.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace GalaxySimilarityIndexTest
{
using corvane::test::ScopedLogCapture;
using Ids = std::set<juce::int64>;

/** A 58-value vector: every value v, with the drums flag (value 30) set
    when drums. */
std::vector<float> vectorOf (float v, bool drums = false)
{
    std::vector<float> values (58, v);
    values[30] = drums ? 1.0f : 0.0f;
    return values;
}

/** A reader that counts its calls. */
struct CountingReader
{
    GalaxyVectorRows rows;
    int reads = 0;

    GalaxySimilarityIndex::ReadVectors reader()
    {
        return [this] {
            ++reads;
            return rows;
        };
    }
};

TEST (GalaxySimilarityIndex, IsBuiltOnceRetriedWhileEmptyAndRebuiltAfterInvalidate)
{
    CountingReader library;
    GalaxySimilarityIndex index;

    ScopedLogCapture log;
    EXPECT_FALSE (prepareGalaxySimilaritySearch (index, 1, library.reader(), nullptr).has_value());
    EXPECT_EQ (1, log.count ("[Galaxy] Similarity: no vectors, cannot find similar"));
    EXPECT_FALSE (index.isBuilt());

    library.rows = { { 2, vectorOf (0.2f) }, { 1, vectorOf (0.1f) } };
    ASSERT_TRUE (prepareGalaxySimilaritySearch (index, 1, library.reader(), nullptr).has_value());
    ASSERT_TRUE (prepareGalaxySimilaritySearch (index, 2, library.reader(), nullptr).has_value());
    EXPECT_EQ (2, library.reads) << "the second request reuses the index";
    EXPECT_EQ (1, log.count ("[Galaxy] Similarity index built: 2 vectors"));

    // A file whose vector was written after the build is found once a new
    // layout has loaded and the window dropped the index.
    library.rows.push_back ({ 3, vectorOf (0.3f) });
    EXPECT_FALSE (prepareGalaxySimilaritySearch (index, 3, library.reader(), nullptr).has_value());
    EXPECT_TRUE (log.contains ("[Galaxy] Similarity: source vector not found for id 3"));
    index.invalidate();
    const auto job = prepareGalaxySimilaritySearch (index, 3, library.reader(), nullptr);
    ASSERT_TRUE (job.has_value());
    EXPECT_EQ (vectorOf (0.3f), job->sourceVector);
    EXPECT_EQ (1, log.count ("[Galaxy] Similarity index built: 3 vectors"));

    // The candidates are in ascending id order whatever order they came in.
    std::vector<juce::int64> order;
    for (const auto& candidate : *job->index)
        order.push_back (candidate.fileId);
    EXPECT_EQ ((std::vector<juce::int64> { 1, 2, 3 }), order);
}

TEST (GalaxySimilarityIndex, FindsTheTwentyNearestWithTiesByLowerIdAndDrumsFarApart)
{
    // File 1 is the source. Files 2..31 lie at growing distances, except
    // that 40 and 41 share the 20th place; 50 is a drum file that would be
    // nearest but for the drums flag; 60 has a short vector.
    GalaxyVectorRows rows { { 1, vectorOf (0.0f) } };
    for (int i = 2; i <= 20; ++i)
        rows.push_back ({ i, vectorOf (0.01f * (float) i) });
    rows.push_back ({ 41, vectorOf (0.25f) });
    rows.push_back ({ 40, vectorOf (0.25f) });
    for (int i = 21; i <= 31; ++i)
        rows.push_back ({ i, vectorOf (0.3f + 0.01f * (float) i) });
    rows.push_back ({ 50, vectorOf (0.0f, true) });
    rows.push_back ({ 60, std::vector<float> (57, 0.0f) });

    GalaxySimilarityIndex index;
    const auto job = prepareGalaxySimilaritySearch (index, 1, [&] { return rows; }, nullptr);
    ASSERT_TRUE (job.has_value());
    const auto ids = runGalaxySimilaritySearch (*job);
    ASSERT_TRUE (ids.has_value());

    Ids expected;
    for (int i = 2; i <= 20; ++i)
        expected.insert (i);
    expected.insert (40);
    EXPECT_EQ (expected, *ids);

    // Fewer usable files than 20: all of them; the drum file now counts.
    const GalaxyVectorRows few { { 1, vectorOf (0.0f) }, { 2, vectorOf (0.5f) }, { 50, vectorOf (0.0f, true) },
                                 { 60, std::vector<float> (57, 0.0f) } };
    GalaxySimilarityIndex small;
    const auto smallJob = prepareGalaxySimilaritySearch (small, 1, [&] { return few; }, nullptr);
    ASSERT_TRUE (smallJob.has_value());
    EXPECT_EQ ((Ids { 2, 50 }), runGalaxySimilaritySearch (*smallJob));

    // A source whose vector is not 58 values long finds nothing.
    const auto shortJob = prepareGalaxySimilaritySearch (small, 60, [&] { return few; }, nullptr);
    ASSERT_TRUE (shortJob.has_value());
    EXPECT_EQ (Ids {}, runGalaxySimilaritySearch (*shortJob));
}

TEST (GalaxySimilarityIndex, ADestroyedWindowGetsNoSearch)
{
    const GalaxyVectorRows rows { { 1, vectorOf (0.0f) }, { 2, vectorOf (0.5f) } };
    auto destroyed = std::make_shared<std::atomic<bool>> (false);
    GalaxySimilarityIndex index;
    const auto job = prepareGalaxySimilaritySearch (index, 1, [&] { return rows; }, destroyed);
    ASSERT_TRUE (job.has_value());

    destroyed->store (true);
    EXPECT_FALSE (runGalaxySimilaritySearch (*job).has_value());
    EXPECT_FALSE (prepareGalaxySimilaritySearch (index, 1, [&] { return rows; }, destroyed).has_value());

    ScopedLogCapture log;
    logGalaxySimilarityHighlight (0, 7);
    EXPECT_TRUE (log.contains ("[Galaxy] Similarity highlight: 0 neighbors for fileId 7"));
}
} // namespace GalaxySimilarityIndexTest
