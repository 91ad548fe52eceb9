/*
 * Runs each job on its own detached thread and counts it under a mutex, so a waiter can sleep
 * until the count is back to 0.
 */
#include "ui/midistack/grid/GridWorkers.h"

#include <chrono>
#include <thread>

GridWorkers::GridWorkers()
    : destroyedFlag (std::make_shared<std::atomic<bool>> (false)), count (std::make_shared<Count>())
{
}

void GridWorkers::start (std::function<void (const Flag& destroyed)> job)
{
    {
        // Counted before the thread exists, so a wait that begins right after start() already sees
        // the job.
        const std::lock_guard<std::mutex> lock (count->mutex);
        ++count->running;
    }
    std::thread ([job = std::move (job), flag = destroyedFlag, c = count] {
        job (flag);
        const std::lock_guard<std::mutex> lock (c->mutex);
        --c->running;
        c->idle.notify_all();
    }).detach();
}

int GridWorkers::running() const
{
    const std::lock_guard<std::mutex> lock (count->mutex);
    return count->running;
}

bool GridWorkers::waitUntilIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (count->mutex);
    return count->idle.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return count->running == 0; });
}
