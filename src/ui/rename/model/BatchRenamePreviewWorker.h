#pragma once

// Where a large batch's preview is built: every name of tens of thousands
// of rows and the check of the whole plan take longer than the window may
// stand still, so the model hands the build to a worker and shows what it
// built when it is delivered. The dialog uses one background thread; tests
// hold the work and run it when they choose.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

class BatchRenamePreviewWorker
{
public:
    virtual ~BatchRenamePreviewWorker() = default;

    /** Runs `build` off the message thread, then `deliver` on the message
        thread. Builds run one at a time, in the order given. */
    virtual void run (std::function<void()> build, std::function<void()> deliver) = 0;
};

class ThreadPreviewWorker final : public BatchRenamePreviewWorker
{
public:
    /** Waits for the build under way; builds still queued are dropped. */
    ~ThreadPreviewWorker() override { pool.removeAllJobs (true, 10000); }

    void run (std::function<void()> build, std::function<void()> deliver) override
    {
        pool.addJob ([build = std::move (build), deliver = std::move (deliver)] {
            build();
            juce::MessageManager::callAsync (deliver);
        });
    }

private:
    juce::ThreadPool pool { 1 };
};
