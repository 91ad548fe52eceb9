#include "ui/variations/panel/VariationsWorker.h"

#include <thread>

VariationsWorker::VariationsWorker() = default;

VariationsWorker::~VariationsWorker()
{
    close();
}

void VariationsWorker::post (Job job)
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    if (shared->closed)
        return;
    shared->queue.push_back (std::move (job));
    if (shared->threadRunning)
        return;
    shared->threadRunning = true;
    // Detached on purpose: the thread holds the shared state, so nothing it
    // touches goes away under it, and nobody ever has to wait for it.
    std::thread (drain, shared).detach();
}

void VariationsWorker::close()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        shared->closed = true;
        dropped.swap (shared->queue);
        shared->stop->store (true);
    }
    // The dropped jobs' captures are released here, outside the lock.
}

void VariationsWorker::drain (std::shared_ptr<Shared> shared)
{
    const VariationStopFlag stop = shared->stop;
    for (;;)
    {
        Job job;
        {
            const std::lock_guard<std::mutex> lock (shared->mutex);
            if (shared->closed || shared->queue.empty())
            {
                shared->threadRunning = false;
                return;
            }
            job = std::move (shared->queue.front());
            shared->queue.pop_front();
        }
        job (stop);
    }
}
