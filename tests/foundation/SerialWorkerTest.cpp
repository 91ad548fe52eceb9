/*
 * Checks a worker that runs posted jobs one after another on a thread other than the caller's.
 * Each job receives a cancel flag, which close uses to ask the running job to stop while it drops
 * those still queued. Close waits no longer than its bound, so a job that ignores the flag can
 * outlive the worker object. The tests use events and flags to be sure a job has really started
 * before they close the worker or drop its queue.
 */
#include "foundation/SerialWorker.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>
#include <thread>

namespace serial_worker_test
{
TEST (SerialWorker, RunsJobsInOrderOffTheCallingThread)
{
    SerialWorker worker;
    struct Seen
    {
        std::mutex mutex;
        std::vector<int> order;
        bool offCaller = true;
        juce::WaitableEvent done;
    };
    // Shared with the jobs, so it stays alive for them even if the test returns early at the
    // ASSERT.
    auto seen = std::make_shared<Seen>();
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 3; ++i)
        worker.post ([seen, i, caller] (const std::atomic<bool>&)
                     {
                         const std::lock_guard<std::mutex> lock (seen->mutex);
                         seen->order.push_back (i);
                         // Once false it stays false, so a single job on the calling thread is
                         // enough to fail the test.
                         seen->offCaller = seen->offCaller && std::this_thread::get_id() != caller;
                         if (i == 2)
                             seen->done.signal();
                     });
    ASSERT_TRUE (seen->done.wait (20000));
    // The last job signals while it still holds the mutex, so this lock also waits for that job to
    // let go of it.
    const std::lock_guard<std::mutex> lock (seen->mutex);
    EXPECT_EQ (seen->order, (std::vector<int> { 0, 1, 2 }));
    EXPECT_TRUE (seen->offCaller);
}

TEST (SerialWorker, CloseWaitsForAJobThatStopsAtTheCancelFlag)
{
    auto started = std::make_shared<juce::WaitableEvent>();
    auto stoppedBySelf = std::make_shared<std::atomic<bool>> (false);
    auto queuedRan = std::make_shared<std::atomic<bool>> (false);
    SerialWorker worker;
    worker.post ([started, stoppedBySelf] (const std::atomic<bool>& cancel)
                 {
                     started->signal();
                     // The flag is the only way out of this loop, so stoppedBySelf can become true
                     // only after a cancel.
                     while (! cancel.load())
                         juce::Thread::sleep (1);
                     stoppedBySelf->store (true);
                 });
    worker.post ([queuedRan] (const std::atomic<bool>&) { queuedRan->store (true); });
    // The first job must be running by now; were it still queued, close would drop it and
    // stoppedBySelf would stay false.
    ASSERT_TRUE (started->wait (20000));

    // The bound is far beyond the test: close returns because the job ended.
    EXPECT_TRUE (worker.close (10 * 60 * 1000));
    EXPECT_TRUE (stoppedBySelf->load());
    EXPECT_FALSE (worker.isBusy());
    EXPECT_FALSE (queuedRan->load()) << "a queued job is dropped, not run";

    worker.post ([queuedRan] (const std::atomic<bool>&) { queuedRan->store (true); });
    EXPECT_FALSE (worker.isBusy()) << "a closed worker takes no new job";
}

TEST (SerialWorker, CloseDoesNotWaitPastItsBoundForAJobThatNeverLooks)
{
    // Owned jointly with the job, which goes on using these events after the worker's block has
    // ended.
    auto release = std::make_shared<juce::WaitableEvent>();
    auto started = std::make_shared<juce::WaitableEvent>();
    auto finished = std::make_shared<juce::WaitableEvent>();
    {
        SerialWorker worker;
        worker.post ([release, started, finished] (const std::atomic<bool>&)
                     {
                         started->signal();
                         release->wait (-1);
                         finished->signal();
                     });
        ASSERT_TRUE (started->wait (20000));
        // The job cannot end before the test lets it go, so a close that
        // waited for it could not return.
        EXPECT_FALSE (worker.close (0));
        EXPECT_TRUE (worker.isBusy());
    }
    // The worker is gone and its job still runs; it ends safely on its own.
    EXPECT_FALSE (finished->wait (0));
    // Until here the job was held back; now it has to finish although its worker no longer exists.
    release->signal();
    EXPECT_TRUE (finished->wait (20000));
}
TEST (SerialWorker, DropQueuedKeepsTheRunningJob)
{
    // The jobs refer to these directly, so they are declared before the worker and destroyed after
    // it.
    std::atomic<bool> release { false };
    std::atomic<int> ran { 0 };
    std::atomic<bool> running { false };
    SerialWorker worker;
    worker.post ([&] (const std::atomic<bool>&)
                 {
                     running = true;
                     while (! release.load())
                         std::this_thread::sleep_for (std::chrono::milliseconds (1));
                     ++ran;
                 });
    // Adds 10 where the first job adds 1, so a final 11 would show that the queued job ran as
    // well.
    worker.post ([&] (const std::atomic<bool>&) { ran += 10; });
    // Without this wait the first job might still be in the queue and be dropped too.
    while (! running.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    worker.dropQueued();
    // Released only after the drop, since the worker could otherwise move on to the second job
    // before it is removed.
    release = true;
    EXPECT_TRUE (worker.close (5000));
    EXPECT_EQ (ran.load(), 1);
}

} // namespace serial_worker_test
