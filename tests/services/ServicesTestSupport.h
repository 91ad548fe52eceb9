#pragma once

// Pumping the message loop in the online services' tests: their results come
// back as posted messages.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// JUCE's own one-message pump (built with modal loops off, so
// runDispatchLoopUntil is unavailable).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace corvane::test
{
/** Delivers posted messages until done() holds or timeoutMs passes. */
inline bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return true;
}

/** Delivers posted messages for a while (to show that nothing arrives). */
inline void pumpFor (int ms)
{
    pumpUntil ([] { return false; }, ms);
}
} // namespace corvane::test
