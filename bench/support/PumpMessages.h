#pragma once

// Delivers the benchmark thread's messages (it is JUCE's message thread) until
// a condition holds or the time is up. Modal loops are off, so JUCE's own
// runDispatchLoopUntil is not available. Header-only.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace bench
{
/** True once the condition holds; false when timeoutMs passed first. */
inline bool pumpUntil (const std::function<bool()>& condition, double timeoutMs = 60000.0)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
} // namespace bench
