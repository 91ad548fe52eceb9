#pragma once

// Occupies every thread of a pool until the blocker goes, so that the work a
// test starts meanwhile waits in the pool's queue, as it would behind a
// slow job. The jobs share the event: a woken job still uses it after the
// blocker has gone.

#include <juce_core/juce_core.h>

#include <memory>

namespace corvane::test
{
struct PoolBlocker
{
    PoolBlocker (juce::ThreadPool& pool, int threads)
    {
        for (int i = 0; i < threads; ++i)
            pool.addJob ([event = release] { event->wait (-1); });
    }
    ~PoolBlocker() { release->signal(); }
    std::shared_ptr<juce::WaitableEvent> release = std::make_shared<juce::WaitableEvent> (true);
};
} // namespace corvane::test
