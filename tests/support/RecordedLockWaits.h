#pragma once

// The waits of NamedLock::tryLock on this thread, recorded instead of slept:
// the lock's clock moves on by each pause it asks for, so a wait of seconds
// takes none, and a test checks the pauses themselves (that a wait lasted its
// whole time-out and gave up at the first attempt after it) rather than a
// clock reading on a machine whose load it does not control. Locks held by
// other objects or processes still refuse for real.
//
//     RecordedLockWaits waits;
//     EXPECT_FALSE (waiter.tryLock (120));
//     EXPECT_TRUE (waits.gaveUpAfter (120));

#include "platform/NamedLock.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace corvane::test
{
class RecordedLockWaits
{
public:
    RecordedLockWaits()
        : scope ({ [this] { return now; },
                   [this] (int ms)
                   {
                       pauses.push_back (ms);
                       now += ms;
                   } })
    {
    }

    const std::vector<int>& recordedPauses() const noexcept { return pauses; }
    double pausedMs() const { return std::accumulate (pauses.begin(), pauses.end(), 0.0); }
    void clear() { pauses.clear(); }

    /** The pauses recorded since the last clear add up to at least the
        time-out, and the last attempt before the final pause still lay
        within it: the wait used its whole time-out and no more. */
    ::testing::AssertionResult gaveUpAfter (int timeoutMs) const
    {
        const auto total = pausedMs();
        if (pauses.empty() || total < timeoutMs)
            return ::testing::AssertionFailure() << "paused " << total << " ms in " << pauses.size()
                                                 << " pauses, less than the time-out of " << timeoutMs << " ms";
        if (total - pauses.back() >= timeoutMs)
            return ::testing::AssertionFailure() << "paused " << total << " ms: went on past the time-out of "
                                                 << timeoutMs << " ms";
        return ::testing::AssertionSuccess();
    }

private:
    double now = 1.0e6;
    std::vector<int> pauses;
    corvane::platform::NamedLock::ScopedWaitTiming scope;
};
} // namespace corvane::test
