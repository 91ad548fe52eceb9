#pragma once

// Generated feature vectors for the layout tests: no real files needed.

#include "analysis/layout/GalaxyLayoutTypes.h"

#include <random>
#include <vector>

namespace corvane::test
{
/** count vectors of 58 values, uniform in [0, 1) with the drums flag (element
    30) 0 or 1, file ids firstId, firstId + 1, ... */
inline std::vector<GalaxyVectorEntry> randomGalaxyEntries (int count, unsigned seed, juce::int64 firstId = 1)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    std::vector<GalaxyVectorEntry> entries;
    for (int i = 0; i < count; ++i)
    {
        GalaxyVectorEntry entry { firstId + i, std::vector<float> (58) };
        for (auto& v : entry.values)
            v = value (random);
        entry.values[30] = (float) (i % 2);
        entries.push_back (std::move (entry));
    }
    return entries;
}

/** numClusters well-separated Gaussian clusters of perCluster vectors each:
    centres uniform in [0, 1), spread sigma per element; half the clusters
    have the drums flag set. File ids are 1, 2, ... with cluster c holding
    ids c * perCluster + 1 ... (c + 1) * perCluster. */
inline std::vector<GalaxyVectorEntry> clusteredGalaxyEntries (int numClusters, int perCluster, float sigma, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> centre (0.0f, 1.0f);
    std::normal_distribution<float> noise (0.0f, sigma);
    std::vector<GalaxyVectorEntry> entries;
    for (int c = 0; c < numClusters; ++c)
    {
        std::vector<float> middle (58);
        for (auto& v : middle)
            v = centre (random);
        middle[30] = (float) (c % 2);
        for (int i = 0; i < perCluster; ++i)
        {
            GalaxyVectorEntry entry { (juce::int64) (c * perCluster + i + 1), middle };
            for (size_t d = 0; d < 58; ++d)
                if (d != 30)
                    entry.values[d] += noise (random);
            entries.push_back (std::move (entry));
        }
    }
    return entries;
}
} // namespace corvane::test
