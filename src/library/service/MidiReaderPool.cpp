#include "library/service/MidiReaderPool.h"

#include <algorithm>
#include <thread>

namespace corvane
{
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
        shared->wake.wait (lock, [&] { return shared->closing || ! shared->queue.empty(); });
        if (shared->closing)
            break;

        auto job = std::move (shared->queue.front());
        shared->queue.pop_front();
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
    {
        std::lock_guard<std::mutex> guard (shared->lock);
        if (shared->closing)
            return job;
        shared->queue.push_back (job);
    }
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

MidiReaderPool& readerPool()
{
    // Never destroyed: reads may still hang in its threads at exit.
    static auto* pool = new MidiReaderPool (MidiReaderPool::defaultBaseThreadCount (juce::SystemStats::getNumCpus()),
                                            MidiReaderPool::defaultMaxReplacementThreads);
    return *pool;
}
} // namespace corvane
