#include "library/service/ReadMemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using corvane::ReadMemoryBudget;

namespace
{
/** A size whose cost is `share` of the budget. */
juce::int64 fileOfShare (const ReadMemoryBudget& budget, double share)
{
    return (juce::int64) ((double) budget.getBudgetBytes() * share / (double) ReadMemoryBudget::expansion);
}

bool waitUntil (const std::function<bool()>& condition)
{
    for (int waited = 0; ! condition(); waited += 2)
    {
        if (waited > 10000)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}
} // namespace

TEST (ReadMemoryBudget, bigFilesWaitUntilTheyFitBesideTheOthersAndSmallOnesNeverWait)
{
    ReadMemoryBudget budget (64 * 1024 * 1024);
    const auto big = fileOfShare (budget, 0.4), small = fileOfShare (budget, 0.01);

    auto first = budget.admit (big);
    auto second = budget.admit (big);
    ASSERT_TRUE (first && second);
    EXPECT_EQ (budget.bigBytesInFlight(), 2 * ReadMemoryBudget::costOf (big));

    // A third does not fit beside two; small files still go in meanwhile.
    std::atomic<bool> thirdIn { false };
    auto third = std::async (std::launch::async, [&]
    {
        auto admission = budget.admit (big);
        thirdIn = true;
        return admission;
    });
    ASSERT_TRUE (waitUntil ([&] { return budget.readsWaiting() == 1; }));
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE (budget.admit (small));
    EXPECT_FALSE (thirdIn.load());

    first.release();
    auto admitted = third.get();
    EXPECT_TRUE (admitted);
    EXPECT_EQ (budget.readsInFlight(), 2);
    EXPECT_LE (budget.bigBytesInFlight(), budget.getBudgetBytes());

    second.release();
    admitted.release();
    EXPECT_EQ (budget.readsInFlight(), 0);
    EXPECT_EQ (budget.bigBytesInFlight(), 0);
}

TEST (ReadMemoryBudget, aFileBeyondTheWholeBudgetGetsInAloneAndAWaitEndsWhenItsCallerGivesUp)
{
    ReadMemoryBudget budget (64 * 1024 * 1024);
    const auto huge = fileOfShare (budget, 3.0);

    // Over the budget on its own, yet valid: admitted when no big file is in
    // flight, however many small ones are.
    auto smallOne = budget.admit (fileOfShare (budget, 0.01));
    auto alone = budget.admit (huge);
    ASSERT_TRUE (alone);

    // A second waits for it; its caller's cancel ends the wait empty.
    std::atomic<bool> cancel { false };
    auto waiting = std::async (std::launch::async, [&] { return (bool) budget.admit (huge, [&] { return cancel.load(); }); });
    ASSERT_TRUE (waitUntil ([&] { return budget.readsWaiting() == 1; }));
    cancel = true;
    EXPECT_FALSE (waiting.get());
    EXPECT_EQ (budget.readsWaiting(), 0);

    // Moved, an admission ends once.
    auto moved = std::move (alone);
    EXPECT_FALSE (alone);
    moved.release();
    EXPECT_EQ (budget.bigBytesInFlight(), 0);
    EXPECT_TRUE (budget.admit (huge));
}
