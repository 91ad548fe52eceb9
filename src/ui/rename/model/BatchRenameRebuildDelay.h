#pragma once

// The wait before a large batch's preview is built again: every further
// change within the wait restarts it, so a burst of changes costs one
// rebuild. The dialog uses a message-thread timer; tests move their own
// clock instead.

#include <juce_events/juce_events.h>

#include <functional>

class BatchRenameRebuildDelay
{
public:
    virtual ~BatchRenameRebuildDelay() = default;

    /** (Re)starts the wait; `due` runs once when it has passed. */
    virtual void start (int milliseconds, std::function<void()> due) = 0;
    virtual void stop() = 0;
    virtual bool isPending() const = 0;
};

class TimerRebuildDelay final : public BatchRenameRebuildDelay, private juce::Timer
{
public:
    ~TimerRebuildDelay() override { stopTimer(); }

    void start (int milliseconds, std::function<void()> due) override
    {
        callback = std::move (due);
        startTimer (milliseconds);
    }

    void stop() override { stopTimer(); }
    bool isPending() const override { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (callback)
            callback();
    }

    std::function<void()> callback;
};
