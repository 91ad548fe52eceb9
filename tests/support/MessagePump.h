#pragma once

// Runs work on a helper thread while the test thread, which is JUCE's message
// thread in the test main, delivers posted messages. Code that posts a call to
// the message thread and waits for it can then be tested end to end.

#include <juce_events/juce_events.h>

#include <chrono>
#include <future>
#include <thread>

namespace juce
{
// JUCE's one-message pump (modal loops are off, so runDispatchLoopUntil is
// unavailable).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace corvane::test
{
/** Delivers pending messages until none is left. */
inline void deliverPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Calls work() on a new thread and pumps messages until it returns (or the
    time-out passes, when the test fails with whatever work() returns later). */
template <typename Work>
auto runWhilePumpingMessages (Work work, int timeoutMs = 20000)
{
    auto future = std::async (std::launch::async, std::move (work));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (future.wait_for (std::chrono::milliseconds (1)) != std::future_status::ready
           && std::chrono::steady_clock::now() < until)
        deliverPendingMessages();
    return future.get();
}
} // namespace corvane::test
