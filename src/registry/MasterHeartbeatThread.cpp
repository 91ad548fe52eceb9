/*
 * Beats once at once, then after each wait, until the shared flag or the thread's own exit request
 * is set.
 */
#include "registry/MasterHeartbeatThread.h"

#include "registry/SessionRegistry.h"

// A null flag is replaced by a private one, so run() can read it unchecked.
MasterHeartbeatThread::MasterHeartbeatThread (SessionRegistry& registryToBeat, int slot, juce::String key,
                                              juce::String token, std::shared_ptr<std::atomic<bool>> flag, int beatIntervalMs)
    : juce::Thread ("CorvaneMasterHB"),
      registry (registryToBeat),
      masterSlot (slot),
      sessionKey (std::move (key)),
      instanceToken (std::move (token)),
      stopFlag (flag != nullptr ? std::move (flag) : std::make_shared<std::atomic<bool>> (false)),
      beatInterval (beatIntervalMs)
{
}

MasterHeartbeatThread::~MasterHeartbeatThread()
{
    // Normally already stopped by the processor; never leave it running on a
    // registry that is about to go.
    stopThread (2000);
}

void MasterHeartbeatThread::run()
{
    while (! stopFlag->load())
    {
        registry.writeMasterHeartbeat (masterSlot, sessionKey, instanceToken);
        if (shouldStop())
            return;
        // stopThread() wakes this wait early; setting the flag alone is noticed only once the wait
        // ends.
        wait (beatInterval);
        if (shouldStop())
            return;
    }
}
