// Rounding loop lengths to whole bars.

#include "services/LoopLengthRounding.h"

#include <gtest/gtest.h>

namespace LoopLengthRoundingTest
{
TEST (LoopLengthRounding, KeepsNearWholeBarsAndRoundsTheRestUp)
{
    struct Case { double length, bar; bool halfBar; double loop; int bars; bool changed; };
    const Case cases[] = {
        { 960, 1920, true, 960, 1, false },      // half a bar where allowed
        { 960, 1920, false, 1920, 1, true },
        { 500, 1920, true, 960, 1, true },       // short drum fills become half a bar
        { 1100, 1920, true, 1920, 1, true },     // past half a bar: a whole one
        { 3825.6, 1920, false, 3840, 2, true },  // 1.9925 bars: two
        { 3840, 1920, false, 3840, 2, false },
        { 7622.4, 1920, false, 7680, 4, true },  // 3.97 bars: within 0.05 of four
        { 7488, 1920, true, 7680, 4, true },     // 3.9 bars: four by the ceiling
        { 1804.8, 1920, true, 1920, 1, true },   // 0.94 bars: one by the ceiling
        { 3600, 1920, false, 3840, 2, true },    // 1.875 bars: rounded up
        { 1850, 1920, false, 1920, 1, true },    // 0.96 bars: one
        { 5760, 1440, false, 5760, 4, false },   // 3/4
        { 0, 1920, true, 1920, 1, false },
        { 1000, 0, true, 0, 1, false },
        { -5, 1920, false, 1920, 1, false },
        { 1e300, 1920, false, 1e300 / 1920 * 1920, 2147483647, false },
    };
    for (const auto& c : cases)
    {
        const auto r = roundLoopLengthToBars (c.length, c.bar, c.halfBar);
        EXPECT_EQ (r.length, c.length) << c.length;
        EXPECT_DOUBLE_EQ (r.roundedLength, c.loop) << c.length << " / " << c.bar;
        EXPECT_EQ (r.bars, c.bars) << c.length << " / " << c.bar;
        EXPECT_EQ (r.changed, c.changed) << c.length << " / " << c.bar;
    }
}
} // namespace LoopLengthRoundingTest
