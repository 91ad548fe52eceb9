/*
 * Scales the scores by temperature, turns them into probabilities in double precision and returns
 * the first index whose running sum reaches a uniform number in [0, 1).
 */
#include "algorithms/ai/LogitSampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

int sampleFromLogits (const float* logits, int classCount, double temperature, std::mt19937& generator)
{
    const auto n = (std::size_t) std::max (classCount, 1);
    std::vector<double> p (n);

    double largest = -INFINITY;
    for (std::size_t i = 0; i < n; ++i)
    {
        p[i] = (double) logits[i] / temperature;
        largest = std::max (largest, p[i]);
    }

    double sum = 0.0;
    for (auto& v : p)
    {
        // Subtracting the largest score keeps exp from overflowing: scores 1000 and 999 become 1
        // and about 0.368.
        v = std::exp (v - largest);
        sum += v;
    }
    for (auto& v : p)
        v /= sum;

    double total = 0.0;
    for (auto v : p)
        total += v;
    if (total != 1.0)
        for (auto& v : p)
            v /= total;

    // 53 exact random bits from two outputs: 32 from the second, 21 from the first.
    const double a = (double) generator();
    const double b = (double) generator();
    const double u = (b * 2097152.0 + std::floor (a / 2048.0)) * (1.0 / 9007199254740992.0);

    double cumulative = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        cumulative += p[i];
        if (cumulative >= u)
            return (int) i;
    }
    // The last class needs no comparison, so a sum that rounds to just under 1 still yields a
    // valid index.
    return (int) n - 1;
}
