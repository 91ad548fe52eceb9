#pragma once

// Captures the lines written through juce::Logger while it lives, so tests can
// assert on log output. The process logger is restored afterwards.

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

namespace corvane::test
{
class ScopedLogCapture final : private juce::Logger
{
public:
    ScopedLogCapture() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~ScopedLogCapture() override { juce::Logger::setCurrentLogger (previous); }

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

private:
    void logMessage (const juce::String& message) override
    {
        std::lock_guard<std::mutex> guard (lock);
        captured.push_back (message);
    }

    juce::Logger* previous;
    mutable std::mutex lock;
    std::vector<juce::String> captured;
};
} // namespace corvane::test
