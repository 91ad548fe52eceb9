#pragma once

// ReceiverHeartbeatThread ("CorvaneReceiverHB"): the background thread of one
// Receiver instance. Every 50 ms it polls the slot's clip command, loads a new
// one into the processor's clip player and acknowledges it; once a second it
// checks that the slot is still ours, beats, and publishes the link status
// for the editor; a lost slot (or none yet) is claimed again, every 250 ms
// until a claim succeeds. It also writes the audio thread's diagnostic
// captures to the log.
//
// Started by the processor, stopped by it (signal, then up to 2000 ms) before
// it is deleted; the shared stop flag ends the loop at its next test.

#include "receiver/ReceiverDiagnostics.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

class SessionRegistry;
class CorvaneReceiverProcessor;

class ReceiverHeartbeatThread : public juce::Thread
{
public:
    ReceiverHeartbeatThread (SessionRegistry& registry, CorvaneReceiverProcessor& processor,
                             std::shared_ptr<std::atomic<bool>> stopFlag);
    ~ReceiverHeartbeatThread() override;

    void run() override;

    /** One pass of the loop (tests drive it directly); returns the wait
        before the next pass in milliseconds. */
    int runOnePass();

private:
    bool shouldStop() const { return threadShouldExit() || stopFlag->load(); }
    void pollCommand (int slot, const juce::String& uuid, const juce::String& instanceId);
    void heartbeatPass (int slot, const juce::String& uuid, const juce::String& instanceId);
    void writeDiagnostics (int slot);

    SessionRegistry& registry;
    CorvaneReceiverProcessor& processor;
    std::shared_ptr<std::atomic<bool>> stopFlag;

    int lastSlot = -1;
    int lastEpoch = 0;
    juce::int64 lastHandledGeneration = 0;
    juce::int64 nextBeatMs = 0;
    bool recovering = false;
    int lastSeen[ReceiverDiagnostics::numCounters] {};
    int lastRealignCount = 0;
};
