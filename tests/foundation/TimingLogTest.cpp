/*
 * Checks which lines the two timing scopes log, using a fake clock in place of real time. Each
 * case sets the elapsed time, opens and closes one scope while a capture collects the log, and
 * compares the collected lines. The clock's state is global to the file, so it has to be reset
 * before every scope.
 */
#include "foundation/ScopedTimingLog.h"
#include "foundation/SlowStepLog.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// A clock that returns 1000 ms at the start of a scope and 1000 + elapsed at
// its end.
double elapsedForTest = 0;
// Even reads are the start of a scope and odd reads its end, so a scope must read the clock
// exactly twice.
int clockReads = 0;
double fakeClock() { return 1000.0 + (clockReads++ % 2 == 0 ? 0.0 : elapsedForTest); }

std::vector<juce::String> logsForScope (double elapsed, const std::function<void()>& openScope)
{
    // The capture has to exist before the scope opens, because the line is written while openScope
    // runs.
    corvane::test::ScopedLogCapture capture;
    elapsedForTest = elapsed;
    clockReads = 0;
    openScope();
    return capture.lines();
}
} // namespace

TEST (TimingLogs, aTimedScopeLogsItsDurationRoundedToTheNearestMillisecond)
{
    struct Case { double elapsed; const char* expected; };
    for (auto c : { Case { 0.4, "[timing] editor-ctor total took 0 ms" },
                    Case { 12.5, "[timing] editor-ctor total took 13 ms" },
                    Case { 1999.49, "[timing] editor-ctor total took 1999 ms" } })
    {
        // The timer is destroyed when the lambda returns, so its line is already logged when the
        // capture is read.
        const auto lines = logsForScope (c.elapsed, [] { ScopedTimingLog t ("editor-ctor total", &fakeClock); });
        ASSERT_EQ (lines.size(), 1u) << c.elapsed;
        EXPECT_EQ (lines[0], c.expected);
    }
}

TEST (TimingLogs, aSlowStepIsLoggedOnlyWhenItReachesItsThreshold)
{
    struct Case { double elapsed; const char* expected; };
    // The threshold is compared with the unrounded time: 49.99 would print as 50 but stays silent,
    // while exactly 50.0 is logged.
    for (auto c : { Case { 49.0, nullptr }, Case { 49.99, nullptr }, Case { 50.0, "[timing] registry-poll 50 ms" },
                    Case { 250.6, "[timing] registry-poll 251 ms" } })
    {
        const auto lines = logsForScope (c.elapsed, [] { SlowStepLog s ("registry-poll", 50.0, &fakeClock); });
        if (c.expected == nullptr)
            EXPECT_TRUE (lines.empty()) << c.elapsed;
        else
        {
            ASSERT_EQ (lines.size(), 1u) << c.elapsed;
            EXPECT_EQ (lines[0], c.expected);
        }
    }
}

TEST (TimingLogs, roundedMillisecondsForComposedTimingLines)
{
    EXPECT_EQ (formatRoundedMs (0.4), "0");
    // Halves round up.
    EXPECT_EQ (formatRoundedMs (0.5), "1");
    EXPECT_EQ (formatRoundedMs (86400000.7), "86400001");
}
