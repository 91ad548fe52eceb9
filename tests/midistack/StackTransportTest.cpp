// The launch boundaries the stack waits for.

#include "midistack/StackTransport.h"

#include <gtest/gtest.h>

#include <limits>

namespace StackTransportTest
{
// Builds a running clock at 120 BPM. The bar start stays unknown, so bars are counted from
// position 0 unless a case sets one. Both the position and the block length are in quarter notes.
StackTransport clock (double ppq, double block, int numerator = 4, int denominator = 4, bool sigKnown = true)
{
    StackTransport t;
    t.playing = true;
    t.ppqKnown = true;
    t.ppqPosition = ppq;
    t.timeSignatureKnown = sigKnown;
    t.timeSignatureNumerator = numerator;
    t.timeSignatureDenominator = denominator;
    t.bpm = 120.0;
    t.blockQuarters = block;
    return t;
}

TEST (StackTransport, BarAndBeatBoundaries)
{
    struct Case
    {
        const char* what;
        StackTransport t;
        double bar, beat;
    };
    auto withBarStart = [] (StackTransport t, double start)
    {
        t.barStartKnown = true;
        t.barStartPpq = start;
        return t;
    };

    // In the first case the bar line at 8.0 is 0.04 away, less than two blocks of 0.0232, so the
    // answer moves on to 12.0 and the beat likewise from 8.0 to 9.0. A bar lasts numerator * 4 /
    // denominator quarters: in 6/8 that is 3.0, with beats of 0.5. A numerator of 0 or less gives
    // no bar length, so the bar answer is 0.0, while the beat, which needs only the denominator,
    // still works.
    const Case cases[] = {
        { "a bar boundary closer than two blocks is skipped", withBarStart (clock (7.96, 0.0232), 4.0), 12.0, 9.0 },
        { "on a boundary the next one follows", clock (8.0, 0.0), 12.0, 9.0 },
        { "6/8", clock (1.0, 0.0, 6, 8), 3.0, 1.5 },
        { "denominator 1", clock (1.0, 0.0, 7, 1), 28.0, 4.0 },
        { "denominator 0 counts as 1", clock (1.0, 0.0, 7, 0), 28.0, 4.0 },
        { "no time signature: 4/4", clock (5.5, 0.0, 3, 8, false), 8.0, 6.0 },
        { "the host's bar start moves the bar grid, not the beat grid", withBarStart (clock (1.2, 0.0), 0.5), 4.5, 2.0 },
        { "numerator 0: now", clock (1.0, 0.0, 0, 4), 0.0, 2.0 },
        { "negative numerator: now", clock (1.0, 0.0, -3, 4), 0.0, 2.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.t.nextBarBoundary(), c.bar) << c.what;
        EXPECT_DOUBLE_EQ (c.t.nextBeatBoundary(), c.beat) << c.what;
    }
}

TEST (StackTransport, NoBoundaryWithoutAMeasurableClock)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each clock from here on is good except for one field, so a failure points to the check for
    // that field. NaN needs care because every ordered comparison with it is false.
    auto stopped = clock (3.0, 0.01);
    stopped.playing = false;
    auto unknown = clock (3.0, 0.01);
    unknown.ppqKnown = false;
    auto nanPosition = clock (nan, 0.01);
    auto infPosition = clock (inf, 0.01);
    auto nanTempo = clock (3.0, 0.01);
    nanTempo.bpm = nan;
    auto nanBlock = clock (3.0, nan);
    auto nanBarStart = clock (3.0, 0.01);
    nanBarStart.barStartKnown = true;
    nanBarStart.barStartPpq = nan;

    for (const auto& t : { StackTransport {}, stopped, unknown, nanPosition, infPosition, nanTempo, nanBlock })
    {
        // The answer 0.0 means launch now. A NaN passed through would fail this comparison, and a
        // launch waiting for it would never come due.
        EXPECT_EQ (t.nextBarBoundary(), 0.0);
        EXPECT_EQ (t.nextBeatBoundary(), 0.0);
    }
    // This clock is kept out of the loop because only its bar grid is unusable: the beat after 3.0
    // is still found at 4.0.
    EXPECT_EQ (nanBarStart.nextBarBoundary(), 0.0);
    EXPECT_EQ (nanBarStart.nextBeatBoundary(), 4.0) << "the beat grid ignores the bar start";
}
} // namespace StackTransportTest
