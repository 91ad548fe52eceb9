// The launch points of a transport snapshot: the next bar (on the grid of the
// host's bar start) or beat (on the grid from 0), at least two blocks ahead.

#include "master/audio/TransportSnapshot.h"

#include <gtest/gtest.h>

namespace TransportSnapshotTest
{
TransportSnapshot playingAt (double ppq, double blockBeats, double barStart, int num, int den, bool sig = true)
{
    TransportSnapshot t;
    t.playing = true;
    t.ppqValid = true;
    t.ppq = ppq;
    t.blockBeats = blockBeats;
    t.barStartValid = true;
    t.barStartPpq = barStart;
    t.timeSigValid = sig;
    t.numerator = num;
    t.denominator = den;
    return t;
}

TEST (TransportSnapshot, launchPointsLieTwoBlocksAheadOnTheBarGrid)
{
    struct Case
    {
        const char* what;
        TransportSnapshot snapshot;
        double bar, beat;
    };
    const Case cases[] = {
        { "4/4 mid-bar", playingAt (5.3, 0.02, 4.0, 4, 4), 8.0, 6.0 },
        // Two blocks of 0.4 push the earliest point past the beat at 6.
        { "long blocks skip a beat", playingAt (5.3, 0.4, 4.0, 4, 4), 8.0, 7.0 },
        // Exactly on a boundary: the point must lie after it.
        { "on the bar line", playingAt (8.0, 0.0, 8.0, 4, 4), 12.0, 9.0 },
        { "6/8 bars of 3 quarters", playingAt (1.0, 0.01, 0.0, 6, 8), 3.0, 1.5 },
        // A bar start off the beat grid moves the bars, never the beats.
        { "3/4 with a bar start off the origin", playingAt (10.2, 0.01, 9.5, 3, 4), 12.5, 11.0 },
        { "4/4 with a bar start at 1.5", playingAt (2.2, 0.01, 1.5, 4, 4), 5.5, 3.0 },
        // A denominator below 2 counts as 1: whole-note beats.
        { "denominator 0", playingAt (1.0, 0.01, 0.0, 2, 0), 8.0, 4.0 },
        { "no time signature", playingAt (5.3, 0.02, 4.0, 7, 8, false), 8.0, 6.0 },
        // The threshold itself must be passed by 1e-4.
        { "threshold within 1e-4 of the beat", playingAt (5.99995, 0.0, 4.0, 4, 4), 8.0, 7.0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.snapshot.nextBarBoundary(), c.bar) << c.what;
        EXPECT_DOUBLE_EQ (c.snapshot.nextBeatBoundary(), c.beat) << c.what;
    }
}

TEST (TransportSnapshot, noLaunchPointWhileStoppedOrWithoutPosition)
{
    auto stopped = playingAt (5.0, 0.01, 4.0, 4, 4);
    stopped.playing = false;
    auto unknown = playingAt (5.0, 0.01, 4.0, 4, 4);
    unknown.ppqValid = false;
    for (const auto& t : { stopped, unknown, TransportSnapshot {} })
    {
        EXPECT_EQ (t.nextBarBoundary(), 0.0);
        EXPECT_EQ (t.nextBeatBoundary(), 0.0);
    }
}

TEST (TransportSnapshot, withoutBarStartTheGridStartsAtZero)
{
    auto t = playingAt (5.3, 0.02, 0.0, 4, 4);
    t.barStartValid = false;
    t.barStartPpq = 1.0;   // ignored when not valid
    EXPECT_DOUBLE_EQ (t.nextBarBoundary(), 8.0);
    EXPECT_DOUBLE_EQ (t.nextBeatBoundary(), 6.0);
}
} // namespace TransportSnapshotTest
