#pragma once

// The adapter's worker for the controller-owner claim and its release: both
// may wait up to two seconds for the registry's cross-process lock, which the
// message thread must never do.
//
// At most one claim and one release wait, so the destructor's wait stays
// bounded however often input is switched off and on. The releases are all
// alike: one waiting answers a later one too. A release makes a claim that
// has not started pointless (its answer would be stale), so it drops it; a
// newer claim replaces a waiting one. A waiting release therefore always runs
// before a waiting claim. Destroying the worker drops a claim that has not
// started, runs the waiting release (the final one) and joins the thread:
// it waits for at most the job running and that release, each bounded by
// the registry's own time-out.

#include "controller/adapter/MidiInputAdapter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class corvane::controller::MidiInputAdapter::OwnershipWorker
{
public:
    using Job = std::function<void()>;

    OwnershipWorker() : thread ([this] { run(); }) {}

    ~OwnershipWorker()
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            stopping = true;
            waitingClaim = nullptr;
        }
        wake.notify_all();
        thread.join();
    }

    void postClaim (Job job)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            waitingClaim = std::move (job);
        }
        wake.notify_all();
    }

    // True when a claim that had not started was dropped: it will never
    // answer.
    bool postRelease (Job job)
    {
        bool dropped = false;
        {
            const std::lock_guard<std::mutex> guard (mutex);
            dropped = waitingClaim != nullptr;
            waitingClaim = nullptr;
            if (waitingRelease == nullptr)
                waitingRelease = std::move (job);
        }
        wake.notify_all();
        return dropped;
    }

    // Waits until nothing waits or runs; false when the wait ran out.
    bool waitUntilIdle (std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> held (mutex);
        return idle.wait_for (held, limit, [this] { return ! hasWork() && ! running; });
    }

private:
    bool hasWork() const { return waitingRelease != nullptr || waitingClaim != nullptr; }

    void run()
    {
        std::unique_lock<std::mutex> held (mutex);
        for (;;)
        {
            wake.wait (held, [this] { return stopping || hasWork(); });
            if (! hasWork())
                return;  // stopping, and the final release has run

            Job job;
            std::swap (job, waitingRelease != nullptr ? waitingRelease : waitingClaim);
            running = true;
            held.unlock();
            job();
            held.lock();
            running = false;
            idle.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    Job waitingRelease;
    Job waitingClaim;
    bool running = false;
    bool stopping = false;
    std::thread thread;  // last: starts once the rest exists
};
