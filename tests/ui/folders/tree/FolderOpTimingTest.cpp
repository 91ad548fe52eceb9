/*
 * Checks the log line of a folder operation against a hand-driven clock. An operation and its
 * phase timers share one slot, where the outermost operation gathers the phases and logs once when
 * its scope ends, while phases without an operation leave no trace.
 */
#include "support/LogCapture.h"
#include "ui/folders/tree/FolderOpTiming.h"

#include <gtest/gtest.h>

namespace
{
// The lambda captures this, so an instance must not be copied or moved.
struct SteppedClock
{
    double now = 1000.0;
    FolderOpTiming::Slot slot;
    SteppedClock() { slot.clockMs = [this] { return now; }; }
};
} // namespace

TEST (FolderOpTiming, AnOperationOf99MsLogsOneShortLineAndOneOf100MsAddsThePhaseBreakdown)
{
    corvane::test::ScopedLogCapture log;
    for (const double total : { 99.0, 100.0 })
    {
        SteppedClock clock;
        {
            const FolderOpTiming timing (clock.slot, "expand", "Songs");
            {
                const FolderOpPhaseTimer phase (clock.slot, FolderOpTiming::Phase::drumdb);
                clock.now += 30.4;
            }
            {
                const FolderOpTiming nested (clock.slot, "sync", "inner");
                const FolderOpPhaseTimer phase (clock.slot, FolderOpTiming::Phase::settings);
                clock.now += 20.0;
            }
            // Sets the end absolutely, whatever the phases used. For a total of 100 the rest is
            // 100 - 30.4 - 20 = 49.6, logged as 50.
            clock.now = 1000.0 + total;
        }
        EXPECT_EQ (clock.slot.active, nullptr);
    }

    EXPECT_EQ (log.lines(), (std::vector<juce::String> {
                                "[timing] folder-op expand 'Songs' total=99 settings=20 files=0 ms",
                                "[timing] folder-op expand 'Songs' total=100 settings=20 files=0 ms | slow-detail exists=0 probe=0 "
                                "list=0 drumdb=30 emptyprobe=0 watched=0 persist=0 chips=0 rest=50 ms" }));
}

TEST (FolderOpTiming, APhaseOutsideAnyOperationIsDropped)
{
    corvane::test::ScopedLogCapture log;
    SteppedClock clock;
    {
        const FolderOpPhaseTimer phase (clock.slot, FolderOpTiming::Phase::list);
        clock.now += 500.0;
    }
    EXPECT_TRUE (log.lines().empty());
}
