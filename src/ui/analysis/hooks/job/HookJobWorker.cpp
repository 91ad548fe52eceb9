#include "ui/analysis/hooks/job/HookJobWorker.h"

#include <algorithm>
#include <chrono>
#include <thread>

HookJobWorker::HookJobWorker() = default;

HookJobWorker::~HookJobWorker()
{
    close (0);
}

void HookJobWorker::post (Job job)
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    if (shared->closed)
        return;
    shared->queue.push_back (std::move (job));
    if (shared->threadRunning)
        return;
    shared->threadRunning = true;
    // Detached on purpose: the thread keeps the shared state alive, so it can
    // outlive the panel when a pass runs past close's bound.
    std::thread (drain, shared).detach();
}

bool HookJobWorker::close (int waitMs)
{
    std::deque<Job> dropped;
    std::unique_lock<std::mutex> lock (shared->mutex);
    shared->closed = true;
    shared->cancel.store (true);
    dropped.swap (shared->queue);
    const bool ended = shared->idle.wait_for (lock, std::chrono::milliseconds (std::max (waitMs, 0)),
                                              [this] { return ! shared->threadRunning; });
    lock.unlock();
    // The dropped jobs' captures are released here, outside the lock.
    return ended;
}

bool HookJobWorker::isBusy() const
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    return shared->threadRunning;
}

void HookJobWorker::drain (std::shared_ptr<Shared> shared)
{
    for (;;)
    {
        Job job;
        {
            const std::lock_guard<std::mutex> lock (shared->mutex);
            if (shared->closed || shared->queue.empty())
            {
                shared->threadRunning = false;
                shared->idle.notify_all();
                return;
            }
            job = std::move (shared->queue.front());
            shared->queue.pop_front();
        }
        job (shared->cancel);
    }
}
