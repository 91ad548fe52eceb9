#include "library/service/MidiReaderPool.h"

#include "platform/UsableCpus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace corvane
{
namespace
{
constexpr auto idleSpinTime = std::chrono::microseconds (200);
}

struct MidiReaderPool::Job
{
    std::function<void()> work;
    // All three are guarded by Shared::lock.
    bool started = false;
    bool finished = false;
    bool abandoned = false;
};

struct MidiReaderPool::Shared
{
    Shared (int base, int replacements) : baseThreads (base), maxThreads (base + replacements) {}

    const int baseThreads;
    const int maxThreads;

    std::mutex lock;
    std::condition_variable wake;
    std::deque<JobHandle> queue;
    std::atomic<int> queued { 0 };     // queue.size(), readable without the lock
    std::atomic<int> spinning { 0 };   // threads looking for work without sleeping
    int liveThreads = 0;
    int stuckThreads = 0;
    bool closing = false;
};

MidiReaderPool::MidiReaderPool (int base, int maxReplacementThreads)
    : baseThreads (juce::jmax (1, base)),
      maxReplacements (juce::jmax (0, maxReplacementThreads)),
      shared (std::make_shared<Shared> (baseThreads, maxReplacements))
{
    std::lock_guard<std::mutex> guard (shared->lock);
    for (int i = 0; i < baseThreads; ++i)
        startThread (shared);
}

MidiReaderPool::~MidiReaderPool()
{
    {
        std::lock_guard<std::mutex> guard (shared->lock);
        shared->closing = true;
        shared->queue.clear();
        shared->queued.store (0);
    }
    shared->wake.notify_all();
}

int MidiReaderPool::defaultBaseThreadCount (int numCpus)
{
    return juce::jlimit (2, 8, numCpus - 1);
}

// Called with shared->lock held.
void MidiReaderPool::startThread (const std::shared_ptr<Shared>& shared)
{
    ++shared->liveThreads;
    try
    {
        std::thread (serve, shared).detach();
    }
    catch (...)
    {
        --shared->liveThreads; // the system refused a thread: serve with what there is
    }
}

void MidiReaderPool::serve (std::shared_ptr<Shared> shared)
{
    std::unique_lock<std::mutex> lock (shared->lock);

    for (;;)
    {
        // A thread that just finished a read looks for the next one for a
        // short while before it sleeps: during a scan reads come back to back,
        // and waking a sleeping thread costs the submitter more than a small
        // read takes. It yields while it looks, so threads with work come first.
        if (shared->queue.empty() && ! shared->closing)
        {
            lock.unlock();
            const auto end = std::chrono::steady_clock::now() + idleSpinTime;
            ++shared->spinning;
            while (shared->queued.load (std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            --shared->spinning;
            lock.lock();
        }
        shared->wake.wait (lock, [&] { return shared->closing || ! shared->queue.empty(); });
        if (shared->closing)
            break;

        auto job = std::move (shared->queue.front());
        shared->queue.pop_front();
        shared->queued.store ((int) shared->queue.size(), std::memory_order_release);
        if (job->abandoned)
            continue;

        job->started = true;
        lock.unlock();
        job->work();
        job->work = nullptr; // release what the job holds while still off the lock
        lock.lock();
        job->finished = true;

        if (job->abandoned)
        {
            // This thread was counted stuck and may have been replaced.
            --shared->stuckThreads;
            if (shared->liveThreads - shared->stuckThreads > shared->baseThreads)
                break;
        }
    }

    --shared->liveThreads;
}

MidiReaderPool::JobHandle MidiReaderPool::submit (std::function<void()> work)
{
    auto job = std::make_shared<Job>();
    job->work = std::move (work);
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard (shared->lock);
        if (shared->closing)
            return job;
        shared->queue.push_back (job);
        shared->queued.store ((int) shared->queue.size(), std::memory_order_seq_cst);

        // Every thread still looking for work takes a job from the queue (it
        // checks the queue under the lock before it sleeps), so a sleeper is
        // woken only for jobs beyond them: no job waits while a thread sleeps.
        wake = (int) shared->queue.size() > shared->spinning.load (std::memory_order_seq_cst);
    }
    if (wake)
        shared->wake.notify_one();
    return job;
}

void MidiReaderPool::abandon (const JobHandle& job)
{
    if (job == nullptr)
        return;

    std::lock_guard<std::mutex> guard (shared->lock);
    if (job->abandoned || job->finished)
        return;

    job->abandoned = true;
    if (! job->started)
    {
        // Dropped unrun; the queue slot is skipped when reached.
        job->work = nullptr;
        return;
    }

    ++shared->stuckThreads;
    const int serving = shared->liveThreads - shared->stuckThreads;
    if (serving < shared->baseThreads && shared->liveThreads < shared->maxThreads && ! shared->closing)
        startThread (shared);
}

int MidiReaderPool::getLiveThreadCount() const
{
    std::lock_guard<std::mutex> guard (shared->lock);
    return shared->liveThreads;
}

int MidiReaderPool::getStuckThreadCount() const
{
    std::lock_guard<std::mutex> guard (shared->lock);
    return shared->stuckThreads;
}

bool MidiReaderPool::canServe() const
{
    std::lock_guard<std::mutex> guard (shared->lock);
    return shared->liveThreads - shared->stuckThreads > 0;
}

MidiReaderPool& readerPool()
{
    // Never destroyed: reads may still hang in its threads at exit.
    static auto* pool = new MidiReaderPool (MidiReaderPool::defaultBaseThreadCount (platform::usableCpuCount()),
                                            MidiReaderPool::defaultMaxReplacementThreads);
    return *pool;
}
} // namespace corvane
