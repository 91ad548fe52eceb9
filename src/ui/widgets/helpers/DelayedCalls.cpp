#include "ui/widgets/helpers/DelayedCalls.h"

#include <algorithm>

class DelayedCalls::Waiting final : private juce::Timer
{
public:
    Waiting (DelayedCalls& ownerToUse, std::function<void()> callToMake, int milliseconds)
        : owner (ownerToUse), call (std::move (callToMake))
    {
        startTimer (milliseconds);
    }

    ~Waiting() override { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        // Leaving the list deletes this: the call runs from a copy, as
        // JUCE's own delayed calls do, so that it may delete the owner.
        auto toMake = std::move (call);
        owner.finished (*this);
        if (toMake)
            toMake();
    }

    DelayedCalls& owner;
    std::function<void()> call;
};

DelayedCalls::DelayedCalls() = default;

DelayedCalls::~DelayedCalls()
{
    cancelAll();
}

void DelayedCalls::callAfter (int milliseconds, std::function<void()> call)
{
    JUCE_ASSERT_MESSAGE_THREAD
    waiting.push_back (std::make_unique<Waiting> (*this, std::move (call), milliseconds));
}

void DelayedCalls::cancelAll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Moved out first: a dropped call's captures may schedule another.
    auto dropped = std::move (waiting);
    waiting.clear();
    dropped.clear();
}

void DelayedCalls::finished (Waiting& call)
{
    const auto it = std::find_if (waiting.begin(), waiting.end(), [&call] (const auto& w) { return w.get() == &call; });
    if (it != waiting.end())
        waiting.erase (it);
}
