#pragma once

// The adapter's worker for the controller-owner claim and its release: both
// may wait up to two seconds for the registry's cross-process lock, which the
// message thread must never do. Jobs run one after the other in the order
// posted; destroying the worker runs what is still queued and joins the
// thread (each job is bounded by the registry's own time-out).

#include "controller/adapter/MidiInputAdapter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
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
        }
        wake.notify_all();
        thread.join();
    }

    void post (Job job)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            queue.push_back (std::move (job));
        }
        wake.notify_all();
    }

    // Waits until nothing is queued or running; false when the wait ran out.
    bool waitUntilIdle (std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> held (mutex);
        return idle.wait_for (held, limit, [this] { return queue.empty() && ! running; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> held (mutex);
        for (;;)
        {
            wake.wait (held, [this] { return stopping || ! queue.empty(); });
            if (queue.empty())
                return;  // stopping, and everything queued has run

            auto job = std::move (queue.front());
            queue.pop_front();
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
    std::deque<Job> queue;
    bool running = false;
    bool stopping = false;
    std::thread thread;  // last: starts once the rest exists
};
