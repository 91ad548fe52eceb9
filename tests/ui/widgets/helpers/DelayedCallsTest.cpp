// Delayed calls run once each after their delays, and a call that has not run
// goes with its owner: nothing of it is left waiting (nor leaked when the
// program ends), and it never runs.

#include "ui/widgets/helpers/DelayedCalls.h"

#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <memory>

namespace delayed_calls_test
{
using corvane::test::pumpUntil;

/** Something a call captures, to see whether the call still exists. */
using Token = std::shared_ptr<int>;

TEST (DelayedCalls, eachCallRunsOnceAfterItsOwnDelayAndNoneReplacesAnother)
{
    DelayedCalls calls;
    juce::StringArray ran;
    calls.callAfter (150, [&] { ran.add ("later"); });
    calls.callAfter (1, [&] { ran.add ("sooner"); });
    calls.callAfter (1, [&] { ran.add ("sooner too"); });
    EXPECT_EQ (calls.getNumWaiting(), 3);

    ASSERT_TRUE (pumpUntil ([&] { return ran.size() == 3; }));
    EXPECT_EQ (ran, juce::StringArray ({ "sooner", "sooner too", "later" }));
    EXPECT_EQ (calls.getNumWaiting(), 0);

    // Nothing runs twice.
    calls.callAfter (1, [&] { ran.add ("marker"); });
    ASSERT_TRUE (pumpUntil ([&] { return ran.contains ("marker"); }));
    EXPECT_EQ (ran.size(), 4);
}

TEST (DelayedCalls, aCallThatHasNotRunGoesWithItsOwnerAndNeverRuns)
{
    auto token = std::make_shared<int> (0);
    const std::weak_ptr<int> watched (token);
    bool ran = false;
    {
        DelayedCalls calls;
        calls.callAfter (1, [&ran, token] { ran = true; });
        token.reset();
        EXPECT_FALSE (watched.expired());
    }
    EXPECT_TRUE (watched.expired());

    // A later call of another owner runs; the dropped one did not.
    DelayedCalls other;
    bool otherRan = false;
    other.callAfter (20, [&] { otherRan = true; });
    ASSERT_TRUE (pumpUntil ([&] { return otherRan; }));
    EXPECT_FALSE (ran);
}

TEST (DelayedCalls, cancelAllDropsTheWaitingCallsAndLaterOnesStillRun)
{
    DelayedCalls calls;
    auto token = std::make_shared<int> (0);
    const std::weak_ptr<int> watched (token);
    int ran = 0;
    calls.callAfter (1, [&ran, token] { ran += 10; });
    calls.callAfter (5, [&ran, token] { ran += 10; });
    token.reset();

    calls.cancelAll();
    EXPECT_EQ (calls.getNumWaiting(), 0);
    EXPECT_TRUE (watched.expired());

    calls.callAfter (20, [&] { ++ran; });
    ASSERT_TRUE (pumpUntil ([&] { return ran > 0; }));
    EXPECT_EQ (ran, 1);
}

TEST (DelayedCalls, aCallMayDestroyItsOwnerAndTheCallsStillWaitingGoWithIt)
{
    auto owner = std::make_unique<DelayedCalls>();
    auto token = std::make_shared<int> (0);
    const std::weak_ptr<int> watched (token);
    bool ownerGone = false, laterRan = false;
    owner->callAfter (1, [&] { owner.reset(); ownerGone = true; });
    owner->callAfter (100, [&laterRan, token] { laterRan = true; });
    token.reset();

    ASSERT_TRUE (pumpUntil ([&] { return ownerGone; }));
    EXPECT_EQ (owner, nullptr);
    EXPECT_TRUE (watched.expired());
    EXPECT_FALSE (laterRan);
}
} // namespace delayed_calls_test
