#include "ui/folders/probes/FolderProbePool.h"

#include <mutex>

namespace
{
// How long the last release waits for running jobs before the threads are
// stopped: the probes' own time-out, so a stuck probe holds a window's
// closing no longer than it would hold its answer.
constexpr int drainTimeoutMs = 10000;
} // namespace

FolderProbePool::FolderProbePool (int numThreads, int cap)
    : jobCap (cap),
      pool (numThreads)
{
}

FolderProbePool::~FolderProbePool()
{
    pool.removeAllJobs (true, drainTimeoutMs);
}

std::shared_ptr<FolderProbePool> FolderProbePool::acquire()
{
    static std::mutex lock;
    static std::weak_ptr<FolderProbePool> shared;

    const std::lock_guard<std::mutex> guard (lock);
    if (auto existing = shared.lock())
        return existing;

    auto created = std::make_shared<FolderProbePool>();
    shared = created;
    return created;
}

bool FolderProbePool::tryAddJob (std::function<void()> job)
{
    // Reserve a slot first so that two threads cannot both pass the test.
    if (jobsInFlight->fetch_add (1) >= jobCap)
    {
        jobsInFlight->fetch_sub (1);
        return false;
    }

    pool.addJob ([counter = jobsInFlight, job = std::move (job)]
                 {
                     job();
                     counter->fetch_sub (1);
                 });
    return true;
}

void FolderProbePool::addJob (std::function<void()> job)
{
    jobsInFlight->fetch_add (1);
    pool.addJob ([counter = jobsInFlight, job = std::move (job)]
                 {
                     job();
                     counter->fetch_sub (1);
                 });
}
