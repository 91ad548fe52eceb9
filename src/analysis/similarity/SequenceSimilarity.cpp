#include "analysis/similarity/SequenceSimilarity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
/** The length of the longest common subsequence, by the bit-parallel count:
    one bit per value of the shorter sequence, one pass of word additions per
    value of the longer, so 64 cells of the classic table cost one step. Bit
    j of `row` is 0 where the table's row steps up at column j; the count of
    zero bits is the length. */
int longestCommonSubsequence (const std::uint8_t* a, int sizeA, const std::uint8_t* b, int sizeB)
{
    if (sizeB > sizeA)
    {
        std::swap (a, b);
        std::swap (sizeA, sizeB);
    }
    const auto words = (size_t) (sizeB + 63) / 64;

    // The match masks of the values b holds; every other value matches
    // nowhere and shares the empty mask in slot 0.
    std::array<std::uint16_t, 256> slotOf {};
    int slots = 1;
    for (int j = 0; j < sizeB; ++j)
        if (slotOf[b[j]] == 0)
            slotOf[b[j]] = (std::uint16_t) slots++;
    std::vector<std::uint64_t> masks ((size_t) slots * words, 0);
    for (int j = 0; j < sizeB; ++j)
        masks[slotOf[b[j]] * words + (size_t) j / 64] |= std::uint64_t { 1 } << (j % 64);

    std::vector<std::uint64_t> row (words, ~std::uint64_t { 0 });
    for (int i = 0; i < sizeA; ++i)
    {
        const auto* match = masks.data() + slotOf[a[i]] * words;
        std::uint64_t carry = 0;
        for (size_t w = 0; w < words; ++w)
        {
            const auto v = row[w];
            const auto u = v & match[w];
            const auto partial = v + u;
            const auto sum = partial + carry;
            carry = (std::uint64_t) (partial < v) | (std::uint64_t) (sum < partial);
            row[w] = sum | (v - u);
        }
    }

    int ones = 0;
    for (size_t w = 0; w < words; ++w)
    {
        auto v = row[w];
        if (const int used = sizeB - (int) w * 64; used < 64)
            v &= (std::uint64_t { 1 } << used) - 1;
        ones += __builtin_popcountll (v);
    }
    return sizeB - ones;
}

/** How alike two gaps are by length alone: the shorter over the longer;
    NaN when either is not a finite number, so that the score is none. */
double gapAgreement (double a, double b)
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return std::numeric_limits<double>::quiet_NaN();
    a = std::abs (a);
    b = std::abs (b);
    const auto longer = std::max (a, b);
    return longer > 0.0 ? std::min (a, b) / longer : 1.0;
}

/** The likeness of two gap sequences read in step, value i of one against
    value i of the other over the shorter length, scaled by that length over
    `longer`; NaN or infinite when the values give no score. */
float likenessInStep (const float* a, size_t sizeA, const float* b, size_t sizeB, size_t longer)
{
    const size_t n = std::min (sizeA, sizeB);
    if (n == 0)
        return 0.0f;

    float sumA = 0.0f, sumB = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        sumA += a[i];
        sumB += b[i];
    }
    const float meanA = sumA / (float) n;
    const float meanB = sumB / (float) n;

    float saa = 0.0f, sbb = 0.0f, sab = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const float da = a[i] - meanA;
        const float db = b[i] - meanB;
        saa += da * da;
        sbb += db * db;
        sab += da * db;
    }

    const bool steadyA = saa < 1e-6f, steadyB = sbb < 1e-6f;
    float likeness = 0.0f;
    if (steadyA || steadyB)
    {
        // An even pulse has no shape for a correlation to follow (its
        // variance is 0). Each gap is compared with its partner as a share
        // of its own sequence's mean gap: like the correlation, this leaves
        // out the pace and the file's resolution (the gaps are in each
        // file's own ticks), so eighths written at 96 ticks a quarter match
        // eighths at 480.
        const double meanOfA = (double) sumA / (double) n, meanOfB = (double) sumB / (double) n;
        const auto share = [] (double gap, double mean) { return mean != 0.0 ? gap / mean : gap; };
        double agreement = 0.0;
        for (size_t i = 0; i < n; ++i)
            agreement += gapAgreement (share (a[i], meanOfA), share (b[i], meanOfB));
        likeness = (float) (agreement / (double) n);

        // Two even pulses are alike. An even pulse against a rhythm with a
        // shape shares none of that shape: it is no closer to it than a
        // rhythm the correlation finds unrelated (r = 0, one half), and
        // less close the further the other strays from an even pulse.
        if (steadyA != steadyB)
            likeness *= 0.5f;
    }
    else
    {
        likeness = (sab / std::sqrt (saa * sbb) + 1.0f) / 2.0f;
    }
    return likeness * (float) n / (float) longer;
}
} // namespace

float lcsSimilarity (const std::uint8_t* a, int sizeA, const std::uint8_t* b, int sizeB)
{
    if (a == nullptr || b == nullptr || sizeA <= 0 || sizeB <= 0)
        return 0.0f;
    sizeA = std::min (sizeA, maxComparedLength);
    sizeB = std::min (sizeB, maxComparedLength);
    const auto length = (float) longestCommonSubsequence (a, sizeA, b, sizeB);
    return 2.0f * length / (float) (sizeA + sizeB);
}

float lcsSimilarity (const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    return lcsSimilarity (a.data(), (int) a.size(), b.data(), (int) b.size());
}

float lcsSimilarity (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b)
{
    return lcsSimilarity (reinterpret_cast<const std::uint8_t*> (a.data()), (int) a.size(),
                          reinterpret_cast<const std::uint8_t*> (b.data()), (int) b.size());
}

float correlationSimilarity (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.empty() || b.empty())
        return 0.0f;

    const size_t sizeA = std::min (a.size(), (size_t) maxComparedLength);
    const size_t sizeB = std::min (b.size(), (size_t) maxComparedLength);
    const size_t longer = std::max (sizeA, sizeB);

    auto score = likenessInStep (a.data(), sizeA, b.data(), sizeB, longer);

    // A fingerprint keeps no gap after a note at tick 0, so a loop that
    // starts on the downbeat holds one gap fewer than the same loop entering
    // later, and every gap of the two would meet the wrong partner. Where one
    // sequence is one gap longer, it is also compared without its first gap;
    // that gap, left without a partner, still counts against the score.
    // (A NaN score stays NaN through std::max.)
    for (const auto& [longSide, shortSide] : { std::pair { &a, &b }, std::pair { &b, &a } })
        if (longSide->size() == shortSide->size() + 1)
            score = std::max (score, likenessInStep (longSide->data() + 1, std::min (longSide->size() - 1, (size_t) maxComparedLength),
                                                     shortSide->data(), std::min (shortSide->size(), (size_t) maxComparedLength), longer));

    // A NaN among stored onsets, or values so large that the sums overflow,
    // leave no meaningful score; a NaN score would also break the ranking of
    // similar files.
    if (! std::isfinite (score))
        return 0.0f;
    return std::clamp (score, 0.0f, 1.0f);
}
