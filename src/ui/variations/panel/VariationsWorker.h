#pragma once

// The Variations panel's one worker: pattern loads and generation runs, one
// after the other, off the message thread.
//
// An AI generator can take many seconds and only looks at its stop flag
// between steps, so closing the panel must not wait for it. The worker's
// state is shared with its thread: the destructor marks it closed, drops the
// queued jobs and raises the stop flag, and returns at once. A running job
// finishes on its own; whatever it posts back checks the panel's `destroyed`
// flag (which the panel raises first) and falls on the floor. Jobs therefore
// carry everything they use (copies and shared pointers), never the panel.

#include "ui/variations/panel/VariationsHost.h"

#include <deque>
#include <functional>
#include <mutex>

class VariationsWorker
{
public:
    using Job = std::function<void (const VariationStopFlag&)>;

    VariationsWorker();
    ~VariationsWorker();

    /** Queues `job` behind the others; any thread. Ignored once closed. */
    void post (Job job);

    /** Drops queued jobs, raises the stop flag, never waits. */
    void close();

private:
    struct Shared
    {
        std::mutex mutex;
        std::deque<Job> queue;
        bool threadRunning = false;
        bool closed = false;
        std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>> (false);
    };

    static void drain (std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    JUCE_DECLARE_NON_COPYABLE (VariationsWorker)
};
