#pragma once

// Delivers messages on the test thread (JUCE's message thread in the test
// main) until a condition holds, for tests that wait on posted work.

#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace corvane::test
{
/** Pumps the message loop until the condition holds or the time is up. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return true;
}
} // namespace corvane::test
