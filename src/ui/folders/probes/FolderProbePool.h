#pragma once

// The worker pool for every folder-tree disk touch: child listings, root
// presence checks and network folder probes. A query on a dead
// network mount can block for a long time, so nothing of this kind runs on the
// message thread; the pool is small (2 threads) and refuses new capped jobs
// while 8 are in flight, counting jobs that are stuck in the file system, so
// a dead mount cannot pile up an unbounded queue.
//
// Ownership: acquire() hands out the process-wide pool. It is created by the
// first holder and destroyed by the last one's release, which drains it (the
// queued jobs are dropped, running ones are waited for a bounded time), so
// that no pool thread outlives a plug-in module's unload. Any thread.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class FolderProbePool
{
public:
    static constexpr int defaultThreads = 2;
    static constexpr int defaultJobCap = 8;

    explicit FolderProbePool (int numThreads = defaultThreads, int jobCap = defaultJobCap);
    ~FolderProbePool();

    /** The pool shared by every window of the process; a new one after the
        last holder released the previous one. */
    static std::shared_ptr<FolderProbePool> acquire();

    /** Queues the job unless the cap is reached (false then). */
    bool tryAddJob (std::function<void()> job);

    /** Queues the job without the cap test; it still counts towards it. */
    void addJob (std::function<void()> job);

    /** Queued, running or stuck jobs. */
    int getNumJobsInFlight() const noexcept { return jobsInFlight->load(); }
    bool isAtJobCap() const noexcept { return getNumJobsInFlight() >= jobCap; }
    int getJobCap() const noexcept { return jobCap; }

private:
    const int jobCap;
    // Shared with every queued job: a job stuck past the drain may still come
    // back after the pool is gone, and must not count into freed memory.
    std::shared_ptr<std::atomic<int>> jobsInFlight = std::make_shared<std::atomic<int>> (0);
    juce::ThreadPool pool;

    JUCE_DECLARE_NON_COPYABLE (FolderProbePool)
};
