// The message thread's responsiveness lines: gaps and the 10 s summaries.

#include "ui/browser/editor/EditorTimingMonitor.h"

#include <gtest/gtest.h>

namespace
{
// Drives the monitor with a hand-set clock and CPU reading, so the tests wait for nothing. The
// callbacks hold `this`: a copied rig would still feed the original's cpu and lines.
struct TimingRig
{
    double cpu = 100.0;
    juce::StringArray lines;
    EditorTimingMonitor monitor { [this] { return cpu; }, [this] (const juce::String& line) { lines.add (line); } };
    double now = 1000.0;

    // The gap is added before the call, so tick (0) opens a window at 1000 ms without a gap of its
    // own.
    void tick (double gap)
    {
        now += gap;
        monitor.tick (now, [] { return EditorTimingMonitor::Activity { true, false, false }; });
    }

    int count (const char* fragment) const
    {
        int n = 0;
        for (auto& l : lines)
            n += l.contains (fragment) ? 1 : 0;
        return n;
    }
};
} // namespace

TEST (EditorTimingMonitor, AGapOf250MsIsLoggedAnd249IsNot)
{
    TimingRig rig;
    rig.tick (0);
    rig.tick (249);
    EXPECT_EQ (rig.count ("mt-gap"), 0);
    rig.tick (250);
    ASSERT_EQ (rig.count ("mt-gap"), 1);
    EXPECT_TRUE (rig.lines.contains ("[timing] mt-gap 250 ms"));
}

TEST (EditorTimingMonitor, SummariesAreWrittenForBadWindowsAndOtherwiseOnceAMinute)
{
    TimingRig rig;
    rig.tick (0);   // opens the first window
    // 500 ticks of 20 ms add up to 10000 ms, so the last one closes the window.
    for (int i = 0; i < 500; ++i)
        rig.tick (20);
    ASSERT_EQ (rig.count ("mt-summary"), 1) << "the first window always writes one";
    EXPECT_TRUE (rig.lines[0].startsWith ("[timing] mt-summary window=10000ms ticks=500/500 worst-gap=20ms"))
        << rig.lines[0];
    EXPECT_TRUE (rig.lines[0].endsWith (" scanning=1 backfill=0 drag=0")) << rig.lines[0];

    for (int i = 0; i < 500; ++i)
        rig.tick (20);
    EXPECT_EQ (rig.count ("mt-summary"), 1) << "a quiet window within a minute of the last summary writes none";

    // 449 ticks where 500 were expected: slow, though no single gap is large.
    for (int i = 0; i < 449; ++i)
        rig.tick (10001.0 / 449.0);
    // Each gap was about 22.3 ms, far below the 250 ms of a gap line; 10001 in place of 10000
    // keeps rounding from leaving the window open.
    EXPECT_EQ (rig.count ("mt-summary"), 2);
    EXPECT_TRUE (rig.lines[1].contains ("ticks=449/500")) << rig.lines[1];
}

TEST (EditorTimingMonitor, TheDutyIsReportedWhenTheThreadTimeIsKnown)
{
    TimingRig rig;
    rig.tick (0);
    for (int i = 0; i < 500; ++i)
    {
        rig.cpu += 6.0;   // 6 ms of every 20 ms tick: a duty of 30 %
        rig.tick (20);
    }
    // 500 steps of 6 ms make 3000 ms of CPU in a 10000 ms window. The reading rises before each
    // tick, so the closing tick counts the last step too.
    ASSERT_EQ (rig.count ("mt-summary"), 1);
    EXPECT_TRUE (rig.lines[0].contains (" ui-cpu=3000ms duty=30%")) << rig.lines[0];

    TimingRig unknown;
    // A negative reading means the thread time is unknown: the summary is still written, without
    // the CPU part.
    unknown.cpu = -1.0;
    unknown.tick (0);
    for (int i = 0; i < 500; ++i)
        unknown.tick (20);
    ASSERT_EQ (unknown.count ("mt-summary"), 1);
    EXPECT_FALSE (unknown.lines[0].contains ("ui-cpu")) << unknown.lines[0];
}
