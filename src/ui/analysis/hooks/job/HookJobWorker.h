#pragma once

// The Hooks panel's one worker: searches run one after the other, in the
// order queued, off the message thread.
//
// Closing waits for the running search only a bounded time. A search looks
// at the cancel flag between its passes, so it normally ends within one
// motif pass of the flag going up; a pass that runs longer than the bound is
// left to finish on its own. That is safe because the thread holds the
// worker's shared state and a job holds only copies and shared pointers,
// never the panel (what it posts back checks the panel's destroyed flag).
// A juce::ThreadPool could not do this: its destructor kills a thread that
// is still busy after its own wait.
//
// post and close: message thread; the jobs: the worker's thread.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class HookJobWorker
{
public:
    /** A job sees the worker's cancel flag, raised by close. */
    using Job = std::function<void (const std::atomic<bool>& cancel)>;

    HookJobWorker();
    /** close (0): never waits. */
    ~HookJobWorker();

    /** Queues the job behind the others; ignored once closed. */
    void post (Job job);

    /** Drops the queued jobs, raises the cancel flag and waits at most
        `waitMs` for a running job to return; true when none runs any more. */
    bool close (int waitMs);

    /** A job is queued or running. */
    bool isBusy() const;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable idle;
        std::deque<Job> queue;
        bool threadRunning = false;
        bool closed = false;
        std::atomic<bool> cancel { false };
    };

    static void drain (std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    HookJobWorker (const HookJobWorker&) = delete;
    HookJobWorker& operator= (const HookJobWorker&) = delete;
};
