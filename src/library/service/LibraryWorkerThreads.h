#pragma once

// LibraryWorkerThreads: the short-lived threads of one processor's library
// work (an edit, the backfill, the library count). Each job runs on a thread
// of its own, as before, but the threads are owned here instead of being
// detached, so that the owner can join every one of them before the code
// they run (the plug-in module) goes away.
//
// Threads: launch and joinAll on the owner's thread (the message thread);
// the jobs on their own threads. A job must end by itself once the owner's
// shutdown flag is set: joinAll only waits.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class LibraryWorkerThreads
{
public:
    LibraryWorkerThreads() = default;
    ~LibraryWorkerThreads();

    LibraryWorkerThreads (const LibraryWorkerThreads&) = delete;
    LibraryWorkerThreads& operator= (const LibraryWorkerThreads&) = delete;

    /** Starts the job on a new thread; threads that have finished are joined
        first. False when no thread could be started (the job is dropped). */
    bool launch (std::function<void()> job);

    /** Waits for every job; afterwards nothing runs. */
    void joinAll();

    /** Jobs started and not yet joined (finished ones included). */
    int numThreads() const noexcept { return (int) workers.size(); }

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void joinFinished();

    std::vector<Worker> workers;
};
