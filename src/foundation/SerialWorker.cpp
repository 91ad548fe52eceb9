/*
 * Runs jobs one at a time on a detached thread that post starts when none is running and that ends
 * once the queue is empty or closed. Owner and thread meet only in the shared state, whose mutex
 * guards the queue and the flags.
 */
#include "foundation/SerialWorker.h"

#include <algorithm>
#include <chrono>
#include <thread>

SerialWorker::SerialWorker() = default;

SerialWorker::~SerialWorker()
{
    close (0);
}

void SerialWorker::post (Job job)
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    if (shared->closed)
        return;
    shared->queue.push_back (std::move (job));
    if (shared->threadRunning)
        return;
    shared->threadRunning = true;
    // Detached on purpose: the thread keeps the shared state alive, so it can
    // outlive its owner when a job runs past close's bound.
    std::thread (drain, shared).detach();
}

void SerialWorker::dropQueued()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard<std::mutex> lock (shared->mutex);
        dropped.swap (shared->queue);
    }
    // The dropped jobs' captures are released here, outside the lock.
}

bool SerialWorker::close (int waitMs)
{
    std::deque<Job> dropped;
    std::unique_lock<std::mutex> lock (shared->mutex);
    shared->closed = true;
    shared->closing.store (true);
    // Swapped out under the lock but destroyed on return, after the unlock, so captures never run
    // their destructors while the mutex is held.
    dropped.swap (shared->queue);
    const bool ended = shared->idle.wait_for (lock, std::chrono::milliseconds (std::max (waitMs, 0)),
                                              [this] { return ! shared->threadRunning; });
    lock.unlock();
    return ended;
}

bool SerialWorker::isBusy() const
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    return shared->threadRunning;
}

int SerialWorker::numQueued() const
{
    const std::lock_guard<std::mutex> lock (shared->mutex);
    return (int) shared->queue.size();
}

void SerialWorker::drain (std::shared_ptr<Shared> shared)
{
    for (;;)
    {
        Job job;
        {
            const std::lock_guard<std::mutex> lock (shared->mutex);
            if (shared->closed || shared->queue.empty())
            {
                // Cleared under the same lock that found the queue empty, so a concurrent post
                // either has its job taken by this thread or starts a new one.
                shared->threadRunning = false;
                shared->idle.notify_all();
                return;
            }
            job = std::move (shared->queue.front());
            shared->queue.pop_front();
        }
        job (shared->closing);
    }
}
