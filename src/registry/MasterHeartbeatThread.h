#pragma once

// MasterHeartbeatThread ("CorvaneMasterHB"): keeps a Radude's slot in the
// session registry alive by writing its heartbeat every 1000 ms.
//
// The processor starts it once its slot is confirmed, and stops it by setting
// the shared stop flag and then stopThread (2000) before deleting it. The
// registry handle must outlive the thread. Each beat is one locked registry
// operation, skipped (and logged once per outage) when the lock times out.

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;

class MasterHeartbeatThread : public juce::Thread
{
public:
    static constexpr int intervalMs = 1000;

    /** beatIntervalMs: the wait between beats; tests pass one longer than
        they could wait out, so that only a stop that wakes the thread ends it. */
    MasterHeartbeatThread (SessionRegistry& registry, int masterSlot, juce::String sessionKey, juce::String instanceToken,
                           std::shared_ptr<std::atomic<bool>> stopFlag, int beatIntervalMs = intervalMs);
    ~MasterHeartbeatThread() override;

    void run() override;

private:
    bool shouldStop() const { return stopFlag->load() || threadShouldExit(); }

    SessionRegistry& registry;
    const int masterSlot;
    const juce::String sessionKey;
    const juce::String instanceToken;
    const std::shared_ptr<std::atomic<bool>> stopFlag;
    const int beatInterval;
};
