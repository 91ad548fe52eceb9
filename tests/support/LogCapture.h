#pragma once

// Captures the lines written through juce::Logger while it lives, so tests can
// assert on log output. They are heard through the process logger
// (CorvaneLog's, JUCE's current logger, installed by the first capture if
// nothing did before), which goes on writing them to the log file.

#include "foundation/CorvaneLog.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace corvane::test
{
class ScopedLogCapture;

namespace detail
{
// Every capture hears the lines of the process logger through one observer,
// set once and never removed, so JUCE's logger pointer is never swapped
// while other threads log through it. The hub lives as long as the process:
// a line still in flight when a capture ends finds it alive.
class LogCaptureHub final
{
public:
    static LogCaptureHub& get()
    {
        static auto* hub = new LogCaptureHub();
        return *hub;
    }

    void push (ScopedLogCapture* capture)
    {
        // Outside the hub's lock: a logging thread takes the logger's lock,
        // then the hub's.
        std::call_once (observing, [this] {
            CorvaneLog::ensureLogger().setLineObserver ([this] (const juce::String& message) { take (message); });
        });
        std::lock_guard<std::mutex> guard (lock);
        captures.push_back (capture);
    }

    void remove (ScopedLogCapture* capture)
    {
        std::lock_guard<std::mutex> guard (lock);
        captures.erase (std::remove (captures.begin(), captures.end(), capture), captures.end());
    }

private:
    void take (const juce::String& message);

    std::once_flag observing;
    std::mutex lock;
    std::vector<ScopedLogCapture*> captures;
};
} // namespace detail

class ScopedLogCapture final
{
public:
    ScopedLogCapture() { detail::LogCaptureHub::get().push (this); }
    ~ScopedLogCapture() { detail::LogCaptureHub::get().remove (this); }

    ScopedLogCapture (const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator= (const ScopedLogCapture&) = delete;

    std::vector<juce::String> lines() const
    {
        std::lock_guard<std::mutex> guard (lock);
        return captured;
    }

    /** Number of captured lines that contain the given text. */
    int count (const juce::String& fragment) const
    {
        std::lock_guard<std::mutex> guard (lock);
        int n = 0;
        for (auto& line : captured)
            if (line.contains (fragment))
                ++n;
        return n;
    }

    bool contains (const juce::String& fragment) const { return count (fragment) > 0; }

    void clear()
    {
        std::lock_guard<std::mutex> guard (lock);
        captured.clear();
    }

    void add (const juce::String& message)
    {
        std::lock_guard<std::mutex> guard (lock);
        captured.push_back (message);
    }

private:
    mutable std::mutex lock;
    std::vector<juce::String> captured;
};

// The newest capture takes the line, as when each capture replaced the
// logger itself; the line goes to the log file as well. A line logged while
// no capture lives is not kept.
inline void detail::LogCaptureHub::take (const juce::String& message)
{
    std::lock_guard<std::mutex> guard (lock);
    if (! captures.empty())
        captures.back()->add (message);
}
} // namespace corvane::test
