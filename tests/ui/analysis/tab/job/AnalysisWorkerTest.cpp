/*
 * Checks how the worker closes and drops queued jobs, and what a file analysis returns when it is
 * stopped or cannot read its file. The worker tests hold the first job on an atomic flag, so it is
 * known to be running while the second waits in the queue.
 */
#include "ui/analysis/tab/job/AnalysisWorker.h"

#include "ui/analysis/tab/job/FileAnalysisJob.h"

#include <gtest/gtest.h>

#include <thread>

namespace corvane_analysis_worker_test
{
TEST (AnalysisWorker, CloseGivesUpOnAHeldJobAndDropsTheQueuedOnes)
{
    // The flags are shared with the job because it is still running when the worker is destroyed.
    auto release = std::make_shared<std::atomic<bool>> (false);
    auto started = std::make_shared<std::atomic<int>> (0);
    auto sawClosing = std::make_shared<std::atomic<bool>> (false);
    {
        AnalysisWorker worker;
        worker.post ([=] (const std::atomic<bool>& closing)
                     {
                         ++*started;
                         while (! release->load())
                             std::this_thread::sleep_for (std::chrono::milliseconds (1));
                         sawClosing->store (closing.load());
                     });
        worker.post ([=] (const std::atomic<bool>&) { ++*started; });
        // Without this wait close could drop the first job while it was still queued.
        while (started->load() == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        EXPECT_FALSE (worker.close (10)) << "the held job still runs";
        EXPECT_EQ (worker.numQueued(), 0);
    }
    release->store (true);
    // Waits at least two seconds before giving up; the job stores the closing flag only after its
    // release.
    for (int i = 0; i < 2000 && ! sawClosing->load(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_TRUE (sawClosing->load());
    EXPECT_EQ (started->load(), 1);
}

TEST (AnalysisWorker, DropQueuedKeepsTheRunningJob)
{
    std::atomic<bool> release { false };
    std::atomic<int> ran { 0 };
    std::atomic<bool> running { false };
    AnalysisWorker worker;
    worker.post ([&] (const std::atomic<bool>&)
                 {
                     running = true;
                     while (! release.load())
                         std::this_thread::sleep_for (std::chrono::milliseconds (1));
                     ++ran;
                 });
    // Adds 10 where the first job adds 1, so the sum tells which of them ran.
    worker.post ([&] (const std::atomic<bool>&) { ran += 10; });
    while (! running.load())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    worker.dropQueued();
    release = true;
    EXPECT_TRUE (worker.close (5000));
    EXPECT_EQ (ran.load(), 1);
}

TEST (FileAnalysisJob, AStoppedLoadPostsNothing)
{
    const auto file = juce::File::createTempFile (".mid");
    ASSERT_TRUE (file.replaceWithText ("MThd"));
    std::atomic<bool> closing { true };
    EXPECT_FALSE (FileAnalysisJob::run (file, closing).has_value());
    closing = false;
    // An unreadable file still gives an outcome, unlike a stopped load: an invalid report, no
    // chords and a bar of 4 beats.
    const auto unreadable = FileAnalysisJob::run (file, closing);
    ASSERT_TRUE (unreadable.has_value());
    EXPECT_FALSE (unreadable->report.valid);
    EXPECT_TRUE (unreadable->chords.empty());
    EXPECT_DOUBLE_EQ (unreadable->barBeats, 4.0);
    file.deleteFile();
}
} // namespace corvane_analysis_worker_test
