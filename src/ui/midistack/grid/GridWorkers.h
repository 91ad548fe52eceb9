#pragma once

// The grid's background workers: detached threads, counted. Each job gets
// the grid's shared destroyed flag; whatever it posts back checks that flag
// first (the grid may be gone). The grid's destructor raises the flag and
// waits, bounded, for the count to reach 0, so a host that unloads the
// editor right after closing it does not pull code from under a running
// worker; a worker still running after the bound keeps only shared state
// alive (the counter and the flag), never the grid.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class GridWorkers
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    GridWorkers();

    /** Runs the job on a new detached thread with the destroyed flag. */
    void start (std::function<void (const Flag& destroyed)> job);
    int running() const;
    /** Raises the destroyed flag. */
    void raiseDestroyed() noexcept { destroyedFlag->store (true); }
    const Flag& getDestroyedFlag() const noexcept { return destroyedFlag; }
    /** Waits up to timeoutMs for every worker to end; true when none runs. */
    bool waitUntilIdle (int timeoutMs);

private:
    struct Count
    {
        mutable std::mutex mutex;
        std::condition_variable idle;
        int running = 0;
    };

    Flag destroyedFlag;
    std::shared_ptr<Count> count;
};
