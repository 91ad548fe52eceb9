/*
 * Runs the heartbeat thread against a fresh registry file and a hand-moved clock, then reads the
 * claimed master slot to see whether it beat. Both cases claim the slot first, which records the
 * claim time as its heartbeat, and then advance the clock so that a later beat can be told apart.
 */
#include "RegistryTestSupport.h"

#include "registry/MasterHeartbeatThread.h"

#include <gtest/gtest.h>

using namespace corvane::test::registry;

namespace
{
// Tests the condition before the deadline, so one that already holds returns true without
// sleeping.
bool waitFor (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}
} // namespace

TEST (MasterHeartbeatThread, BeatsAtOnceAndStopsWhenAskedWithoutWaitingOutItsInterval)
{
    ManualClock clock;
    SessionRegistry registry (freshRegistryFile(), {}, clock.seams());
    const auto claim = registry.claimMasterSlot ("key", "token");
    auto& slot = registry.image()->masters[claim.slot];
    clock.advance (4321);

    // An interval of ten minutes, longer than the test may run: a thread
    // that waited it out would never let the stop below return; only a wait
    // that the stop wakes ends in time.
    auto stop = std::make_shared<std::atomic<bool>> (false);
    MasterHeartbeatThread thread (registry, claim.slot, "key", "token", stop, 600000);
    EXPECT_EQ (thread.getThreadName(), "CorvaneMasterHB");
    thread.startThread();
    EXPECT_TRUE (waitFor ([&] { return shared::load (slot.heartbeatMs) == clock.now(); }));

    stop->store (true);
    // -1 waits without a limit; with a finite timeout JUCE would kill the thread by force once it
    // ran out.
    EXPECT_TRUE (thread.stopThread (-1));
}

TEST (MasterHeartbeatThread, AThreadWhoseStopFlagIsAlreadySetNeverBeats)
{
    ManualClock clock;
    SessionRegistry registry (freshRegistryFile(), {}, clock.seams());
    const auto claim = registry.claimMasterSlot ("key", "token");
    const auto claimedAt = clock.now();
    clock.advance (1000);

    MasterHeartbeatThread thread (registry, claim.slot, "key", "token", std::make_shared<std::atomic<bool>> (true));
    thread.startThread();
    EXPECT_TRUE (waitFor ([&] { return ! thread.isThreadRunning(); }));
    // The thread has ended, so this plain read cannot race with a beat, which would have left
    // claimedAt + 1000.
    EXPECT_EQ (registry.image()->masters[claim.slot].heartbeatMs, claimedAt);
}
