#pragma once

// Captures the lines written through juce::Logger while it lives, so tests can
// assert on log output. The process logger is restored afterwards.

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
// The logger a capture installs is one object that lives as long as the
// process: a worker thread that read the current logger just before a capture
// ended still calls into something alive, and the hand-over to the capture
// (or to the logger from before) happens under one lock.
class LogCaptureHub final : public juce::Logger
{
public:
    static LogCaptureHub& get()
    {
        static auto* hub = new LogCaptureHub();
        return *hub;
    }

    void push (ScopedLogCapture* capture)
    {
        std::lock_guard<std::mutex> guard (lock);
        if (juce::Logger::getCurrentLogger() != this)
        {
            previous = juce::Logger::getCurrentLogger();
            juce::Logger::setCurrentLogger (this);
        }
        captures.push_back (capture);
    }

    void remove (ScopedLogCapture* capture)
    {
        std::lock_guard<std::mutex> guard (lock);
        captures.erase (std::remove (captures.begin(), captures.end(), capture), captures.end());
        if (captures.empty() && juce::Logger::getCurrentLogger() == this)
            juce::Logger::setCurrentLogger (previous);
    }

private:
    void logMessage (const juce::String& message) override;

    std::mutex lock;
    std::vector<ScopedLogCapture*> captures;
    juce::Logger* previous = nullptr;
};
} // namespace detail

class ScopedLogCapture final
{
public:
    ScopedLogCapture()
    {
        // The process logger is made first, so that the first line logged
        // after this point cannot install it over the capture.
        CorvaneLog::ensureLogger();
        detail::LogCaptureHub::get().push (this);
    }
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
// logger itself. A line that arrives just after the last capture ended (its
// writer read the logger before the hand-back) is dropped.
inline void detail::LogCaptureHub::logMessage (const juce::String& message)
{
    std::lock_guard<std::mutex> guard (lock);
    if (! captures.empty())
        captures.back()->add (message);
}
} // namespace corvane::test
