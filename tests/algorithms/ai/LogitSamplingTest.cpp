/*
 * Checks the random choice of a class from raw scores against arithmetic that can be followed by
 * hand. One test predicts each draw from a copy of the generator and compares the chosen class
 * with a known probability. The others pin how far a call advances the generator and what happens
 * when one class holds practically all the weight.
 */
#include "algorithms/ai/LogitSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace LogitSamplingTest
{
/** The uniform number the next call will draw, from a copy of the generator. */
double nextUniform (std::mt19937 copy)
{
    // The order of the two outputs matters: the second supplies the high 32 bits and the first its
    // top 21 bits, giving a 53-bit integer. Dividing by 2^53 keeps the result in [0, 1).
    const double a = copy();
    const double b = copy();
    return (b * 2097152.0 + std::floor (a / 2048.0)) / 9007199254740992.0;
}

TEST (LogitSampling, ChoosesTheFirstClassWhoseCumulativeProbabilityReachesTheDraw)
{
    struct Case
    {
        std::vector<float> logits;
        double temperature;
        double firstClassProbability;
    };
    // The scores are divided by the temperature before the exponential: log 3 at 0.5 becomes log
    // 9, so the first class gets 1 / (1 + 9) = 0.1.
    const Case cases[] = {
        { { 0.0f, 0.0f }, 1.0, 0.5 },                         // equal logits
        { { 3.0f, 3.0f }, 0.5, 0.5 },                         // a shift changes nothing
        { { 0.0f, (float) std::log (3.0) }, 1.0, 0.25 },      // 1 : 3
        { { 0.0f, (float) std::log (3.0) }, 0.5, 0.1 },       // sharper: 1 : 9
        { { 0.0f, (float) std::log (4.0) }, 2.0, 1.0 / 3.0 }, // flatter: 1 : 2
    };
    for (const auto& c : cases)
    {
        int firstChosen = 0;
        for (std::uint32_t seed = 1; seed <= 400; ++seed)
        {
            std::mt19937 generator (seed);
            // Must come before the sampling call, which advances the generator itself.
            const double u = nextUniform (generator);
            const int chosen = sampleFromLogits (c.logits.data(), 2, c.temperature, generator);
            // u exactly at the boundary is vanishingly unlikely with these seeds.
            EXPECT_EQ (chosen, u <= c.firstClassProbability ? 0 : 1) << "seed " << seed << " u " << u;
            firstChosen += chosen == 0;
        }
        // Both classes must turn up, so the seeds really exercise both sides of the boundary.
        EXPECT_GT (firstChosen, 0);
        EXPECT_LT (firstChosen, 400);
    }
}

TEST (LogitSampling, EveryCallTakesExactlyTwoGeneratorOutputs)
{
    for (int classCount : { 1, 2, 38, 40, 90, 512 })
    {
        std::vector<float> logits ((size_t) classCount);
        for (int i = 0; i < classCount; ++i)
            logits[(size_t) i] = (float) ((i * 7) % 11) * 0.3f;

        std::mt19937 generator (42), expected (42);
        for (int call = 0; call < 5; ++call)
        {
            const int chosen = sampleFromLogits (logits.data(), classCount, 1.0, generator);
            EXPECT_GE (chosen, 0);
            EXPECT_LT (chosen, classCount);
        }
        // Five calls at two outputs each. Even a single class, whose result is certain, must use
        // up its draw.
        expected.discard (10);
        EXPECT_TRUE (generator == expected) << classCount << " classes";
    }
}

TEST (LogitSampling, AClassWithAllTheWeightIsAlwaysChosen)
{
    // At temperature 1.5 the gap of 1050 becomes 700, which leaves the other classes a weight of
    // about 1e-304.
    const std::vector<float> logits{ -1000.0f, -1000.0f, 50.0f, -1000.0f };
    std::mt19937 generator (9);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (sampleFromLogits (logits.data(), 4, 1.5, generator), 2);

    // The last class is never compared: a draw above every earlier
    // cumulative value lands there.
    const std::vector<float> lastOnly{ -1000.0f, -1000.0f, 0.0f };
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (sampleFromLogits (lastOnly.data(), 3, 1.0, generator), 2);
}
} // namespace LogitSamplingTest
