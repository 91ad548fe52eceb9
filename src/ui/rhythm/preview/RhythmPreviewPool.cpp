#include "ui/rhythm/preview/RhythmPreviewPool.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Everything the thread touches lives here, owned jointly by the pool and
// the thread: a pool that gave up waiting can go away while its last job
// runs on.
struct RhythmPreviewPool::Shared
{
    std::mutex mutex;
    std::condition_variable wake;    // a job was queued, or the pool closed
    std::condition_variable idle;    // the running job ended
    std::deque<Job> queue;
    bool running = false;            // a job is being run
    bool closed = false;
    std::atomic<bool> stop { false };
};

RhythmPreviewPool::RhythmPreviewPool()
    : shared (std::make_shared<Shared>())
{
    std::thread (run, shared).detach();
}

RhythmPreviewPool::~RhythmPreviewPool()
{
    close (closeWaitMs);
}

void RhythmPreviewPool::run (std::shared_ptr<Shared> state)
{
    juce::Thread::setCurrentThreadName ("Rhythm preview");
    std::unique_lock<std::mutex> lock (state->mutex);
    for (;;)
    {
        state->wake.wait (lock, [&state] { return state->closed || ! state->queue.empty(); });
        if (state->closed)
            return;

        auto job = std::move (state->queue.front());
        state->queue.pop_front();
        state->running = true;
        lock.unlock();

        job (state->stop);
        // The job's captures are released here, before the pool hears that
        // it ended: a closing pool that waited for it finds nothing of the
        // job left.
        job = nullptr;

        lock.lock();
        state->running = false;
        state->idle.notify_all();
    }
}

void RhythmPreviewPool::addJob (Job job)
{
    if (job == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock (shared->mutex);
        if (shared->closed)
            return;
        shared->queue.push_back (std::move (job));
    }
    shared->wake.notify_one();
}

bool RhythmPreviewPool::isBusy() const
{
    std::lock_guard<std::mutex> lock (shared->mutex);
    return shared->running || ! shared->queue.empty();
}

bool RhythmPreviewPool::close (int waitMs)
{
    std::deque<Job> dropped;
    std::unique_lock<std::mutex> lock (shared->mutex);
    if (shared->closed)
        return ! shared->running;   // a second close only reports: the first one waited
    {
        shared->closed = true;
        shared->stop.store (true);
        dropped.swap (shared->queue);
        shared->wake.notify_all();
    }

    const bool ended = shared->idle.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, waitMs)),
                                              [this] { return ! shared->running; });
    lock.unlock();
    // The dropped jobs' captures go here, outside the lock.
    dropped.clear();
    return ended;
}
