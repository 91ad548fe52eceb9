#pragma once

// Calls made once on the message thread after a delay, owned by the object
// that holds the DelayedCalls: a call still waiting when it goes is dropped
// with it. juce::Timer::callAfterDelay keeps its calls alive until they run,
// so one that has not run when the program (or a test) ends is never freed,
// and one that outlives its object has to find out for itself that the
// object is gone. Message thread only.
//
//     DelayedCalls delayedCalls;   // a member, after what its calls touch
//     delayedCalls.callAfter (500, [this] { pressed = false; repaint(); });

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

class DelayedCalls
{
public:
    DelayedCalls();
    /** Drops every call that has not run. */
    ~DelayedCalls();

    /** Runs call once, milliseconds from now, unless this goes first. Each
        call keeps its own time; none replaces another. A call may destroy
        this (and its owner): by then it is no longer one of them. */
    void callAfter (int milliseconds, std::function<void()> call);

    /** Drops every call that has not run. */
    void cancelAll();

    /** The calls that have not run yet. */
    int getNumWaiting() const noexcept { return (int) waiting.size(); }

private:
    class Waiting;
    void finished (Waiting& call);

    std::vector<std::unique_ptr<Waiting>> waiting;

    JUCE_DECLARE_NON_COPYABLE (DelayedCalls)
};
