#include "analysis/layout/GalaxyInterpolation.h"
#include "analysis/layout/GalaxyUmap.h"

#include "GalaxyTestData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iomanip>
#include <sstream>

// The layout and the placement of new files must come out the same, bit for
// bit, whatever is done to make the neighbour search, the graph and the
// epochs faster or smaller: a library's map must not shift because of an
// update. The digests below were taken from the straightforward scalar
// implementation (vantage-point tree, sorted edge list) on this input.
namespace GalaxyLayoutReproducibilityTest
{
using corvane::test::clusteredGalaxyEntries;
using corvane::test::randomGalaxyEntries;

// 2,000 vectors: 16 tight clusters of 100, 300 scattered ones, and 100
// exact copies of earlier vectors, so that grouping, dense neighbourhoods and
// equidistant rows all play a part.
std::vector<GalaxyVectorEntry> fixedInput()
{
    auto entries = clusteredGalaxyEntries (16, 100, 0.04f, 35);
    for (auto& scattered : randomGalaxyEntries (300, 36, 1601))
        entries.push_back (std::move (scattered));
    for (int i = 0; i < 100; ++i)
        entries.push_back ({ 1901 + i, entries[(size_t) (i * 17) % entries.size()].values });
    return entries;
}

std::uint64_t digestOf (const std::vector<GalaxyPlacement>& placements)
{
    std::uint64_t hash = 1469598103934665603ULL;
    auto mix = [&hash] (const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ULL;
    };
    for (const auto& p : placements)
    {
        mix (&p.fileId, sizeof p.fileId);
        mix (&p.x, sizeof p.x);
        mix (&p.y, sizeof p.y);
    }
    return hash;
}

std::string hex (std::uint64_t value)
{
    std::ostringstream text;
    text << "0x" << std::hex << std::setw (16) << std::setfill ('0') << value;
    return text.str();
}

std::vector<GalaxyAnchor> anchorsFrom (const std::vector<GalaxyVectorEntry>& entries)
{
    std::vector<GalaxyAnchor> anchors;
    for (size_t i = 0; i < entries.size(); ++i)
        anchors.push_back ({ entries[i].fileId, entries[i].values, (float) ((i * 7919) % 1000) / 999.0f,
                             (float) ((i * 104729) % 1000) / 999.0f });
    return anchors;
}

// 50 new files: 10 copies of anchors, 20 slight variations of anchors and 20
// vectors unlike any anchor.
std::vector<GalaxyVectorEntry> newFiles (const std::vector<GalaxyVectorEntry>& anchorEntries)
{
    std::vector<GalaxyVectorEntry> files;
    for (int i = 0; i < 10; ++i)
        files.push_back ({ 5001 + i, anchorEntries[(size_t) i * 190].values });
    for (int i = 0; i < 20; ++i)
    {
        auto values = anchorEntries[(size_t) i * 97 + 3].values;
        values[(size_t) i % 58] += 0.01f * (float) (i + 1);
        files.push_back ({ 5011 + i, values });
    }
    for (auto& other : randomGalaxyEntries (20, 37, 5031))
        files.push_back (std::move (other));
    return files;
}

TEST (GalaxyLayoutReproducibility, TheLayoutOfAFixedInputKeepsItsExactBytes)
{
    corvane::test::ScopedLogCapture log;
    const auto placements = runGalaxyUmap ({}, fixedInput(), {}, {});
    ASSERT_EQ (2000u, placements.size());
    EXPECT_TRUE (log.contains ("[Galaxy] UMAP starting: 2000 points, 1900 unique"));
    EXPECT_EQ (hex (0x9fbf1599c4e25c28ULL), hex (digestOf (placements)));
}

TEST (GalaxyLayoutReproducibility, ThePlacementOfFiftyNewFilesKeepsItsExactBytesAndDoesNotDependOnTheBatch)
{
    corvane::test::ScopedLogCapture log;
    const auto anchorEntries = fixedInput();
    const auto anchors = anchorsFrom (anchorEntries);
    const auto files = newFiles (anchorEntries);

    const auto together = interpolateGalaxyPoints ({}, anchors, files);
    ASSERT_EQ (50u, together.size());
    EXPECT_EQ (hex (0x21705fb5bf475b1eULL), hex (digestOf (together)));

    // One file at a time takes whatever path suits a single search; it must
    // land exactly where the batch put it.
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto alone = interpolateGalaxyPoints ({}, anchors, { files[i] });
        ASSERT_EQ (1u, alone.size());
        EXPECT_EQ (together[i].fileId, alone[0].fileId);
        EXPECT_EQ (together[i].x, alone[0].x) << "file " << files[i].fileId;
        EXPECT_EQ (together[i].y, alone[0].y) << "file " << files[i].fileId;
    }
}
TEST (GalaxyLayoutReproducibility, ABatchLargeEnoughForAnIndexPlacesEveryFileWhereItWouldLandAlone)
{
    // 300 distinct anchors and 150 new files to search: the batch builds a
    // tree over the anchors, a single file is measured against each anchor.
    corvane::test::ScopedLogCapture log;
    const auto anchorEntries = clusteredGalaxyEntries (6, 50, 0.05f, 38);
    const auto anchors = anchorsFrom (anchorEntries);
    auto files = randomGalaxyEntries (75, 39, 7001);
    for (auto& near : clusteredGalaxyEntries (3, 25, 0.08f, 38))
        files.push_back ({ near.fileId + 8000, std::move (near.values) });

    const auto together = interpolateGalaxyPoints ({}, anchors, files);
    ASSERT_EQ (files.size(), together.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto alone = interpolateGalaxyPoints ({}, anchors, { files[i] });
        ASSERT_EQ (1u, alone.size());
        EXPECT_EQ (together[i].x, alone[0].x) << "file " << files[i].fileId;
        EXPECT_EQ (together[i].y, alone[0].y) << "file " << files[i].fileId;
    }
}
} // namespace GalaxyLayoutReproducibilityTest
