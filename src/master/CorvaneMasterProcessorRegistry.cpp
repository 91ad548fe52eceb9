// CorvaneMasterProcessor: the session registry handle, the owner fields and
// the Radude slot with its heartbeat.

#include "master/CorvaneMasterProcessor.h"

#include "registry/MasterHeartbeatThread.h"
#include "registry/SessionRegistry.h"

// Creates the session registry handle on first use and passes the processor's ownership claims,
// master slot and heartbeat through it, with instanceToken as the identity in these calls. Claims
// create the registry, while isMaintenanceOwnerNoClaim, isMidiControllerOwner and the releases
// leave it uncreated. ensureMasterSlotAndHeartbeat checks that the slot in masterSlotIndex is
// still held, claims one if not, and then starts the heartbeat. adoptSessionKey tears both down
// before it changes the key and builds them up again.
SessionRegistry& CorvaneMasterProcessor::ensureSessionRegistry()
{
    if (sessionRegistry == nullptr)
    {
        sessionRegistry = std::make_unique<SessionRegistry>();
        // The unique_ptr stays the owner; the release store lets a thread that loads this pointer
        // with acquire order see a fully constructed registry.
        sessionRegistryRealTime.store (sessionRegistry.get(), std::memory_order_release);
    }
    return *sessionRegistry;
}

bool CorvaneMasterProcessor::isMaintenanceOwner()
{
    return ensureSessionRegistry().claimMaintenanceOwnership (instanceToken);
}

bool CorvaneMasterProcessor::isMaintenanceOwnerNoClaim()
{
    return sessionRegistry != nullptr && sessionRegistry->isMaintenanceOwner (instanceToken);
}

void CorvaneMasterProcessor::releaseMaintenanceOwnership()
{
    if (sessionRegistry != nullptr)
        sessionRegistry->releaseMaintenanceOwnership (instanceToken);
}

bool CorvaneMasterProcessor::claimMidiControllerOwnership()
{
    return ensureSessionRegistry().claimMidiInputOwnership (instanceToken);
}

bool CorvaneMasterProcessor::isMidiControllerOwner()
{
    return sessionRegistry != nullptr && sessionRegistry->isMidiInputOwner (instanceToken);
}

void CorvaneMasterProcessor::releaseMidiControllerOwnership()
{
    if (sessionRegistry != nullptr)
        sessionRegistry->releaseMidiInputOwnership (instanceToken);
}

void CorvaneMasterProcessor::releaseMasterSlot()
{
    // Taking the index and leaving -1 is one atomic step, so a second call finds nothing and the
    // slot is not given back twice.
    const int slot = masterSlotIndex.exchange (-1);
    if (slot >= 0 && sessionRegistry != nullptr)
        sessionRegistry->releaseMasterSlot (slot, instanceToken);
}

void CorvaneMasterProcessor::stopMasterHeartbeat()
{
    if (heartbeatThread == nullptr)
        return;
    // The thread checks the shared flag between beats; the wait bounds a
    // beat stuck on the registry lock, after which the thread is deleted
    // anyway.
    heartbeatThread->stopThread (2000);
    heartbeatThread.reset();
}

void CorvaneMasterProcessor::ensureMasterSlotAndHeartbeat()
{
    auto& registry = ensureSessionRegistry();
    if (! registry.isOpen())
    {
        masterSlotIndex = -1;
        return;
    }

    // The key is copied out first, so that stackLock is not held while the registry lock is taken
    // below.
    juce::String key;
    {
        const juce::ScopedLock sl (stackLock);
        key = sessionKey;
    }

    const int current = masterSlotIndex.load();
    bool stillOurs = false;
    if (current >= 0 && current < corvane::registry::numMasterSlots)
    {
        SessionRegistry::ScopedLock lock (registry);
        if (auto* img = registry.image(); lock.isLocked() && img != nullptr)
        {
            // Alive, key and token must all match; a slot taken over by another instance or
            // claimed under an older key is claimed anew.
            const auto& slot = img->masters[current];
            stillOurs = slot.alive != 0
                        && SessionRegistry::readFixedString (slot.sessionKey, sizeof (slot.sessionKey)).trim() == key
                        && SessionRegistry::readFixedString (slot.instanceToken, sizeof (slot.instanceToken)).trim()
                               == instanceToken;
        }
    }

    if (! stillOurs)
    {
        const auto claim = registry.claimMasterSlot (key, instanceToken);
        if (claim.slot < 0)
        {
            masterSlotIndex = -1;
            return;
        }
        masterSlotIndex = claim.slot;
        // The claim can answer with a different key than the one asked for; sessionKey and the
        // heartbeat started below then follow it.
        if (claim.sessionKey.isNotEmpty() && claim.sessionKey != key)
        {
            const juce::ScopedLock sl (stackLock);
            sessionKey = claim.sessionKey;
            key = claim.sessionKey;
        }
        // A running heartbeat carries the slot and key it was started with.
        stopMasterHeartbeat();
    }

    if (heartbeatThread == nullptr)
    {
        heartbeatThread = std::make_unique<MasterHeartbeatThread> (registry, masterSlotIndex.load(), key, instanceToken,
                                                                   heartbeatDestroyed);
        heartbeatThread->startThread();
    }
}

void CorvaneMasterProcessor::adoptSessionKey (const juce::String& key)
{
    // The heartbeat goes first, as it was started with the old slot and must not beat on after the
    // slot is released.
    stopMasterHeartbeat();
    releaseMasterSlot();
    {
        const juce::ScopedLock sl (stackLock);
        // An empty key starts a new session under a random Uuid.
        sessionKey = key.isNotEmpty() ? key : juce::Uuid().toString();
    }
    if (sessionRegistry != nullptr && sessionRegistry->isOpen())
        ensureMasterSlotAndHeartbeat();
}
