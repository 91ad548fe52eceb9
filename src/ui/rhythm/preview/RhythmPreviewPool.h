#pragma once

// The Rhythm Transform panel's one-thread pool: the session clean-up and the
// preview jobs, one at a time in the order queued, off the message thread.
//
// Closing must not hang the window: close() drops the queued jobs, raises
// the stop flag that every job is given, and waits a bounded time for the
// running job. A job that has not ended by then finishes on the pool's
// thread, which lives on (detached) with the state it shares with the pool;
// it therefore must use only what it carries (copies and shared pointers),
// never the panel. A preview job looks at the stop flag before each row, so
// in practice it ends within one row's render.
//
//     RhythmPreviewPool previewPool;                         // panel member
//     previewPool.addJob ([...] (const std::atomic<bool>& stop) { ... });
//     if (! previewPool.isBusy()) ...                        // the debounce's gate
//     ~panel: destroyedFlag->store (true); previewPool.close (RhythmPreviewPool::closeWaitMs);

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

class RhythmPreviewPool
{
public:
    using Job = std::function<void (const std::atomic<bool>& stop)>;

    /** The longest the destructor waits for a running job. */
    static constexpr int closeWaitMs = 2000;

    RhythmPreviewPool();

    /** close (closeWaitMs). */
    ~RhythmPreviewPool();

    /** Queues the job behind the others; any thread. Ignored once closed. */
    void addJob (Job job);

    /** A job is queued or running. */
    bool isBusy() const;

    /** Drops the queued jobs, raises the stop flag and waits at most waitMs
        (0: not at all) for the running job. True when no job runs any more;
        false when one still does and was left to finish on its own. Later
        calls only report. */
    bool close (int waitMs);

private:
    struct Shared;
    static void run (std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared;

    JUCE_DECLARE_NON_COPYABLE (RhythmPreviewPool)
};
