// The rhythm panel's one-thread pool: jobs one at a time in order, and a
// close that drops what is queued, raises the stop flag and waits only as
// long as it is told for the running job.

#include "ui/rhythm/preview/RhythmPreviewPool.h"

#include "support/PumpUntil.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace rhythm_preview_pool_test
{
/** A job that starts, then waits until the test lets it go. */
struct HeldJob
{
    std::promise<void> started, release;
    std::shared_future<void> released { release.get_future().share() };
    std::atomic<bool> sawStop { false };
    std::atomic<bool> ended { false };
};

TEST (RhythmPreviewPool, RunsJobsOneAtATimeInTheOrderQueued)
{
    RhythmPreviewPool pool;
    std::mutex lock;
    std::vector<int> order;
    std::atomic<int> running { 0 }, mostAtOnce { 0 };
    for (int i = 0; i < 5; ++i)
        pool.addJob ([&, i] (const std::atomic<bool>&)
                     {
                         mostAtOnce = std::max (mostAtOnce.load(), ++running);
                         std::lock_guard<std::mutex> guard (lock);
                         order.push_back (i);
                         --running;
                     });

    ASSERT_TRUE (corvane::test::pumpUntil ([&pool] { return ! pool.isBusy(); }));
    EXPECT_EQ (order, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ (mostAtOnce.load(), 1);
}

TEST (RhythmPreviewPool, CloseDoesNotWaitPastItsBoundForAJobThatIgnoresTheStopFlag)
{
    auto held = std::make_shared<HeldJob>();
    bool queuedRan = false;
    {
        RhythmPreviewPool pool;
        pool.addJob ([held] (const std::atomic<bool>& stop)
                     {
                         held->started.set_value();
                         held->released.wait();
                         held->sawStop = stop.load();
                         held->ended = true;
                     });
        pool.addJob ([&queuedRan] (const std::atomic<bool>&) { queuedRan = true; });
        held->started.get_future().wait();
        EXPECT_TRUE (pool.isBusy());

        // The job cannot end until the test lets it go, so a close that
        // waited for it could not return.
        EXPECT_FALSE (pool.close (0));
        EXPECT_FALSE (pool.close (20));
        EXPECT_FALSE (held->ended);

        pool.addJob ([&queuedRan] (const std::atomic<bool>&) { queuedRan = true; });   // refused once closed
    }   // the pool goes away while its job still runs

    held->release.set_value();
    ASSERT_TRUE (corvane::test::pumpUntil ([&held] { return held->ended.load(); }));
    EXPECT_TRUE (held->sawStop);
    EXPECT_FALSE (queuedRan);
}

TEST (RhythmPreviewPool, CloseReturnsOnceAJobThatHonoursTheStopFlagHasEnded)
{
    RhythmPreviewPool pool;
    std::promise<void> started;
    std::atomic<bool> ended { false };
    pool.addJob ([&] (const std::atomic<bool>& stop)
                 {
                     started.set_value();
                     while (! stop.load())
                         std::this_thread::yield();
                     ended = true;
                 });
    started.get_future().wait();

    // A bound far beyond the test: close must end after the job it stopped.
    EXPECT_TRUE (pool.close (10 * 60 * 1000));
    EXPECT_TRUE (ended);
    EXPECT_FALSE (pool.isBusy());
}
} // namespace rhythm_preview_pool_test
