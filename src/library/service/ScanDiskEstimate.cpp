/*
 * Turns row counts into a byte total, with helpers that stop at the largest int64 instead of
 * overflowing.
 */
#include "library/service/ScanDiskEstimate.h"

#include <limits>

namespace
{
constexpr juce::int64 maxBytes = std::numeric_limits<juce::int64>::max();
constexpr juce::int64 headroomBytes = 268'435'456;

juce::int64 saturatingAdd (juce::int64 a, juce::int64 b) noexcept
{
    // The limit is tested by subtraction because a + b could itself overflow; this needs b to be 0
    // or more, which the clamps in estimateScanDiskNeed ensure.
    return a > maxBytes - b ? maxBytes : a + b;
}

juce::int64 saturatingMultiply (juce::int64 factor, juce::int64 value) noexcept
{
    return value > maxBytes / factor ? maxBytes : factor * value;
}
} // namespace

juce::int64 estimateScanDiskNeed (juce::int64 adds, juce::int64 updates, juce::int64 deletes, juce::int64 galaxyRows)
{
    adds = juce::jmax ((juce::int64) 0, adds);
    updates = juce::jmax ((juce::int64) 0, updates);
    deletes = juce::jmax ((juce::int64) 0, deletes);
    galaxyRows = juce::jmax ((juce::int64) 0, galaxyRows);

    const auto addBytes = saturatingMultiply (900, adds);
    const auto rowBytes = saturatingMultiply (2048, saturatingAdd (updates, deletes));
    // The percentage is compared without division: with 10,000 rows, 500 adds give 50,000 on both
    // sides and no layout cost, while 501 adds count 500 bytes for each of 10,501 rows.
    const bool layoutMayBeRecomputed = galaxyRows <= 0
                                       || saturatingMultiply (5, galaxyRows) < saturatingMultiply (100, adds);
    const auto galaxyBytes = layoutMayBeRecomputed ? saturatingMultiply (500, saturatingAdd (adds, galaxyRows)) : 0;

    const auto sum = saturatingAdd (saturatingAdd (saturatingAdd (addBytes, rowBytes), galaxyBytes), addBytes / 4);
    return sum > maxBytes - headroomBytes ? maxBytes : sum + headroomBytes;
}
