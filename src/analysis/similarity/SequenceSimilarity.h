#pragma once

// Scores of how alike two parts of two similarity fingerprints are, each from
// 0 to 1: the longest-common-subsequence score of byte sequences (melody
// intervals, chord degrees) and the correlation score of rhythm onsets. Pure;
// any thread.
//
// Each score looks at the first maxComparedLength values of each sequence
// and no further. A fingerprint keeps every interval of its melody track, so
// a file of a million notes holds a million; comparing two of those in full
// would take hours, and a similarity ranking compares its source with up to
// 1500 files. The opening of a part is what it is compared by.

#include <cstdint>
#include <vector>

/** How many values of each sequence a score compares: the first ones. */
constexpr int maxComparedLength = 4096;

/** 2 x the length of the longest common subsequence / (|a| + |b|), each
    sequence taken up to its first maxComparedLength values; 0 when either is
    empty. Bytes compare for equality only, so signed intervals and unsigned
    degrees both fit. */
float lcsSimilarity (const std::vector<std::int8_t>& a, const std::vector<std::int8_t>& b);
float lcsSimilarity (const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
float lcsSimilarity (const std::uint8_t* a, int sizeA, const std::uint8_t* b, int sizeB);

/** Over the first maxComparedLength values of each: the Pearson correlation
    over the common length, mapped to (r + 1) / 2. Where a sequence varies by
    less than 1e-6 (summed squared deviations), an even pulse that correlation
    cannot place, the gaps are compared one by one instead, each taken as a
    share of its sequence's mean (the smaller share over the larger, 1 for two
    zeros): the mean agreement for two even pulses, half of it for an even
    pulse against a rhythm with a shape, so that such a pair scores no higher
    than a rhythm the correlation finds unrelated. Either is scaled by
    shorter length / longer length. When one sequence is exactly one value
    longer, it is also compared without its first value (a gap the other file
    lost to a note at tick 0), still over the longer length, and the better
    score counts. Clamped to 0..1; 0 when either sequence is empty or the
    values give no finite score (NaN, overflowing sums). */
float correlationSimilarity (const std::vector<float>& a, const std::vector<float>& b);
