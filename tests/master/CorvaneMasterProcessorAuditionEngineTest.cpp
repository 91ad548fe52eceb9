// The audition clock the processor builds for its player: launch points.

#include "master/CorvaneMasterProcessor.h"

#include <gtest/gtest.h>

namespace CorvaneMasterProcessorAuditionEngineTest
{
// Describes a playing transport with a valid position and signature, so a case changes only what
// it is about. A negative bar start, the default, clears barStartValid, while 0.0 counts as a real
// one.
TransportSnapshot playingAt (double ppq, double blockBeats, int num = 4, int den = 4, double barStart = -1.0)
{
    TransportSnapshot s;
    s.playing = true;
    s.ppqValid = true;
    s.ppq = ppq;
    s.blockBeats = blockBeats;
    s.timeSigValid = true;
    s.numerator = num;
    s.denominator = den;
    s.barStartValid = barStart >= 0.0;
    s.barStartPpq = barStart;
    return s;
}

TEST (MasterAuditionClock, launchPointsLieAtLeastTwoBlocksAheadOnTheBarGrid)
{
    struct Case
    {
        const char* name;
        TransportSnapshot snapshot;
        bool bar;
        double expected;
    };
    // Only a flag is cleared here and below; the numbers stay plausible, so the result has to
    // follow the flags.
    TransportSnapshot stopped = playingAt (1.0, 0.02);
    stopped.playing = false;
    TransportSnapshot noPosition = playingAt (1.0, 0.02);
    noPosition.ppqValid = false;
    TransportSnapshot noSignature = playingAt (5.3, 0.02);
    noSignature.timeSigValid = false;
    // Two blocks of 0.02 are 0.04 beats: 3.9 + 0.04 = 3.94 still makes the bar at 4, but 3.97 +
    // 0.04 = 4.01 waits for 8. From 3.9599 the sum is 3.9999, and the extra margin pushes it to 8
    // too.
    const Case cases[] = {
        { "well before the bar", playingAt (3.9, 0.02, 4, 4, 0.0), true, 4.0 },
        { "within two blocks of the bar", playingAt (3.97, 0.02, 4, 4, 0.0), true, 8.0 },
        { "exactly two blocks and the margin before", playingAt (3.9599, 0.02, 4, 4, 0.0), true, 8.0 },
        { "3/4 from a bar start at 1", playingAt (2.0, 0.02, 3, 4, 1.0), true, 4.0 },
        { "6/8 beat", playingAt (1.1, 0.02, 6, 8, 0.0), false, 1.5 },
        { "beat without a signature", noSignature, false, 6.0 },
        { "bar without a signature", noSignature, true, 8.0 },
        { "stopped", stopped, true, 0.0 },
        { "no position", noPosition, true, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (CorvaneMasterProcessor::nextLaunchBoundary (c.snapshot, c.bar), c.expected) << c.name;
}
} // namespace CorvaneMasterProcessorAuditionEngineTest
