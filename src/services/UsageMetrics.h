#pragma once

// Usage counts: how often each kind of user action happens.
//
// UsageMetrics is an activity sink. Once its session has started it is
// registered with the activity hub and counts every recorded event in memory
// under the key "<Category>|<event.name>" (detail and parameters play no
// part). onEvent does no file work and takes only the counts lock, so it is
// safe on any recording thread. While the user has denied consent nothing is
// counted except the environment facts ("System|env.*"), which are remembered
// (at most 32) so they can be counted if consent is given later.
//
// One instance per process (getInstance); it leaves the hub in its
// destructor.

#include "foundation/CorvaneActivity.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <set>

class UsageMetrics final : public CorvaneActivity::Sink
{
public:
    UsageMetrics() = default;
    ~UsageMetrics() override;

    UsageMetrics (const UsageMetrics&) = delete;
    UsageMetrics& operator= (const UsageMetrics&) = delete;

    /** The process-wide instance, created on first use. */
    static UsageMetrics& getInstance();

    /** Starts counting for this process: remembers the session's facts, reads
        the consent from "settings.json" (counting unless it is "denied") and
        registers with the activity hub. */
    void initSession (const juce::String& appVersion, const juce::String& os, const juce::String& dawWrapper,
                      const juce::String& host);

    void onEvent (const CorvaneActivity::Event& event, juce::int64 timeMs) override;
    /** The counts are sent to the usage service. */
    bool mayUpload() const override { return true; }

    /** Counts recorded in memory since the session started. */
    std::map<juce::String, int> getPendingCounts() const;

    /** Environment-fact keys remembered while counting was off. */
    std::set<juce::String> getPendingEnvKeys() const;

    static constexpr size_t maxPendingEnvKeys = 32;

    /** Counts one MCP tool call straight into "usage_counts.json": "mcp.used",
        and "mcp." + toolName when the name is not empty. Nothing when the
        consent is "denied". Waits at most mcpLockTimeoutMs for the shared
        lock, then logs and counts nothing, so one stuck holder never stalls
        CorvaneMCP. Never throws. */
    static void recordMcpUse (const juce::String& toolName);

    static constexpr int mcpLockTimeoutMs = 2000;
    static constexpr const char* processLockName = "CorvaneUsageAnalyticsLock";

    /** "usage_counts.json" in the data root. */
    static juce::File countsFileLocation();

private:
    // Serialises this process's file work; taken before the named lock.
    juce::CriticalSection fileLock;
    juce::CriticalSection countsLock;
    std::map<juce::String, int> pendingCounts;
    std::set<juce::String> pendingEnvKeys;

    std::atomic<bool> countingEnabled { false };
    juce::String appVersion, os, dawWrapper, hostToken;
};
