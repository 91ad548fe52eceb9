#pragma once

// One worker thread for a panel's background jobs: they run one after the
// other, in the order queued, on a thread started when work arrives.
//
// Closing waits for the running job only a bounded time: a 200 MiB file
// parses for seconds and closing a window must not wait for it. The closing
// flag is what a job looks at to give up early; a job still running past the
// bound finishes on its own, which is safe because the thread holds the
// worker's shared state and a job holds only copies and shared pointers,
// never its panel (what it posts back checks the panel's destroyed flag).
// juce::ThreadPool cannot do this: its destructor kills a thread that is
// still busy after its wait.
//
// post, dropQueued and close: the owner's thread; the jobs: the worker's.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class SerialWorker
{
public:
    /** A job sees the worker's closing flag, raised by close. */
    using Job = std::function<void (const std::atomic<bool>& closing)>;

    SerialWorker();
    /** close (0): never waits. */
    ~SerialWorker();

    /** Queues the job behind the others; ignored once closed. */
    void post (Job job);

    /** Forgets the jobs that have not started; a running one goes on. */
    void dropQueued();

    /** Drops the queued jobs, raises the closing flag and waits at most
        `waitMs` for a running job to return; true when none runs any more. */
    bool close (int waitMs);

    /** A job is queued or running. */
    bool isBusy() const;
    int numQueued() const;

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable idle;
        std::deque<Job> queue;
        bool threadRunning = false;
        bool closed = false;
        std::atomic<bool> closing { false };
    };

    static void drain (std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    SerialWorker (const SerialWorker&) = delete;
    SerialWorker& operator= (const SerialWorker&) = delete;
};
