// The transport-follow edge detector: the quarter-second hold, the START and
// STOP edges, what each decides with the two switches, and switching both on
// while the host already plays.

#include "master/audio/DawTransportEdgeDetector.h"

#include <gtest/gtest.h>

namespace DawTransportEdgeDetectorTest
{
using D = DawTransportDecision;

struct Step
{
    bool playing;
    double now;
};

TEST (DawTransportEdgeDetector, aShortHostStopIsHeldAndALongOneGivesOneStopEdge)
{
    DawTransportEdgeDetector d;
    EXPECT_EQ (d.update (true, 1.0, true, true, false).edge, D::startEdge);

    // Stopped for 0.2 s, then playing again: still the same run.
    EXPECT_EQ (d.update (false, 1.1, true, true, false).edge, D::noEdge);
    // The stop was first seen at 1.1, so at 1.3 only 0.2 s of the quarter second has passed: held
    // is set and the run goes on.
    auto held = d.update (false, 1.3, true, true, false);
    EXPECT_TRUE (held.held);
    EXPECT_EQ (held.edge, D::noEdge);
    EXPECT_EQ (d.update (true, 1.3, true, true, false).edge, D::noEdge);
    EXPECT_TRUE (d.isActive());

    // Stopped for longer than the hold: one STOP edge, then quiet.
    EXPECT_EQ (d.update (false, 2.0, true, true, false).edge, D::noEdge);
    // The hold counts from the first stopped update of this stop, at 2.0. Had the pause at 1.1
    // still counted, the edge would have come too early.
    EXPECT_EQ (d.update (false, 2.2, true, true, false).edge, D::noEdge);
    // 2.25 - 2.0 is exactly 0.25 in binary floating point, so this checks that reaching the hold
    // is enough to end it.
    const auto stop = d.update (false, 2.25, true, true, false);
    EXPECT_EQ (stop.edge, D::stopEdge);
    EXPECT_EQ (stop.action, D::stop);
    EXPECT_EQ (d.update (false, 3.0, true, true, false).edge, D::noEdge);
}

// Edges are reported whatever the switches say; the switches and local playback decide only the
// action and its kind. With one switch off the kind names that switch, and with both off it is
// noKind. A stack already running turns the start into a takeover without action, yet the stop
// edge still stops it.
TEST (DawTransportEdgeDetector, eachEdgeDecidesByTheTwoSwitchesAndLocalPlayback)
{
    struct Case
    {
        const char* what;
        bool sync, follow, local;
        int startAction, startKind, stopAction, stopKind;
    };
    const Case cases[] = {
        { "both on, idle", true, true, false, D::start, D::noKind, D::stop, D::noKind },
        { "both on, stack running", true, true, true, D::none, D::takeover, D::stop, D::noKind },
        { "auto-follow off", true, false, false, D::none, D::autoFollowOff, D::none, D::autoFollowOff },
        { "sync off", false, true, false, D::none, D::syncOff, D::none, D::syncOff },
        { "both off", false, false, false, D::none, D::noKind, D::none, D::noKind },
    };
    for (const auto& c : cases)
    {
        DawTransportEdgeDetector d;
        const auto start = d.update (true, 1.0, c.sync, c.follow, c.local);
        EXPECT_EQ (start.edge, D::startEdge) << c.what;
        EXPECT_EQ (start.action, c.startAction) << c.what;
        EXPECT_EQ (start.kind, c.startKind) << c.what;
        // This first stopped update only begins the hold; the next, 0.5 s later, is past it and
        // brings the edge.
        d.update (false, 2.0, c.sync, c.follow, c.local);
        const auto stop = d.update (false, 2.5, c.sync, c.follow, c.local);
        EXPECT_EQ (stop.edge, D::stopEdge) << c.what;
        EXPECT_EQ (stop.action, c.stopAction) << c.what;
        EXPECT_EQ (stop.kind, c.stopKind) << c.what;
    }
}

TEST (DawTransportEdgeDetector, switchingBothOnWhileTheHostPlaysStartsOnlyWhenNothingPlaysLocally)
{
    for (const bool local : { false, true })
    {
        DawTransportEdgeDetector d;
        // The host's start passes here with both switches off, so the later updates have no start
        // edge left to act on.
        EXPECT_EQ (d.update (true, 1.0, false, false, local).kind, D::noKind);
        EXPECT_EQ (d.update (true, 1.1, true, false, local).action, D::none);
        // The second switch completes the pair in mid-run: the action can be a start although the
        // edge is noEdge, so a caller must read the action and not the edge alone.
        const auto on = d.update (true, 1.2, true, true, local);
        EXPECT_EQ (on.edge, D::noEdge);
        EXPECT_EQ (on.action, local ? D::none : D::start) << local;
        EXPECT_EQ (on.kind, local ? D::takeover : D::noKind) << local;
        // Only the switch-on moment counts.
        EXPECT_EQ (d.update (true, 1.3, true, true, local).action, D::none);
    }
}

TEST (DawTransportEdgeDetector, resetTreatsAPlayingHostAsANewStart)
{
    DawTransportEdgeDetector d;
    d.update (true, 1.0, true, true, false);
    EXPECT_EQ (d.update (true, 1.1, true, true, false).edge, D::noEdge);
    // The update at 1.1 gave no edge because the run was known. Reset forgets that run, so the
    // next playing update counts as a start though the host never stopped.
    d.reset();
    const auto again = d.update (true, 1.2, true, true, false);
    EXPECT_EQ (again.edge, D::startEdge);
    EXPECT_EQ (again.action, D::start);
}
} // namespace DawTransportEdgeDetectorTest
