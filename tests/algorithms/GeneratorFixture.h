#pragma once

// A generator under test in a temporary home, with a folder for its source
// files ("in") and one for its variations ("out").

#include "algorithms/VariationResult.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace corvane::test
{
template <typename Algorithm>
struct GeneratorFixture : ::testing::Test
{
    ScopedTestHome home;
    juce::File in = home.home().getChildFile ("in");
    juce::File out = home.home().getChildFile ("out");
    Algorithm algorithm;

    void SetUp() override
    {
        in.createDirectory();
        out.createDirectory();
    }

    std::vector<VariationResult> run (const juce::File& source, std::uint64_t seed, juce::var params = {},
                                      juce::File folder = {})
    {
        return algorithm.generate (source, folder == juce::File() ? out : folder, { params, seed });
    }

    static juce::var count (int n)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("count", n);
        return juce::var (object);
    }
};
} // namespace corvane::test
