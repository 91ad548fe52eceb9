// SessionRegistry: Radude slots, the two owner fields, reaping of dead slots,
// and binding, finding and listing Receivers.
//
// Each locked operation follows one shape: refuse at once when the handle is
// closed (and has no open to retry), take the scoped lock, and work only when
// the cross-process lock was obtained and the file is open.

#include "registry/SessionRegistry.h"

#include "registry/RegistryFields.h"
#include "registry/SharedWord.h"

#include "platform/ProcessInfo.h"

using namespace corvane::registry;
using namespace corvane::registry::detail;

namespace
{
// Both callers have already moved alive from 1 to 0 when they get here. The owner fields and the
// Receivers' bindings are left alone, so after a plain release cleanupDead still has to sort those
// out.
void clearMasterSlot (MasterSlotImage& m) noexcept
{
    shared::exchange (m.alive, uint8_t { 0 });
    shared::exchange (m.heartbeatMs, juce::int64 { 0 });
    shared::exchange (m.pid, int32_t { 0 });
    shared::exchange (m.processCreationTime, uint64_t { 0 });
    clearField (m.sessionKey);
    clearField (m.instanceToken);
}
} // namespace

//==============================================================================
bool SessionRegistry::getReceiverInfo (int slot, ReceiverInfo& out)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    const auto& s = img->receivers[slot];
    // The flag alone decides here, not the heartbeat, so a Receiver whose process has ended is
    // still reported until cleanupDead reaps it. On false, out keeps whatever the caller had in
    // it.
    if (shared::load (s.alive) == 0)
        return false;

    out.slot = slot;
    out.uuid = fieldText (s.uuid);
    out.displayName = fieldText (s.displayName);
    out.boundSessionKey = fieldText (s.boundSessionKey);
    out.instanceId = fieldText (s.instanceId);
    out.assignedRow = shared::load (s.assignedRow);
    out.pid = shared::load (s.pid);
    return true;
}

// Works in three passes under one lock: reuse the slot that already carries this token, swap the
// key if a live Radude holds it, then take the first free slot. The caller must go on with the
// returned key, which can differ from the requested one.
SessionRegistry::MasterClaimResult SessionRegistry::claimMasterSlot (const juce::String& requestedSessionKey,
                                                                     const juce::String& instanceToken)
{
    const MasterClaimResult failed;
    if (! mayOperate())
        return failed;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return failed;

    const auto pid = static_cast<int32_t> (corvane::platform::ProcessInfo::currentProcessId());
    const auto creationTime = getProcessCreationTime (pid);
    const auto nowMs = now();

    // The key as the slot holds it: a saved key that is too long for the
    // field or carries surrounding blanks would otherwise be handed back in a
    // form that no later comparison with the field matches.
    const auto requestedKey = storedText<sizeof (MasterSlotImage::sessionKey)> (requestedSessionKey);
    auto key = requestedKey.isNotEmpty() ? requestedKey : newRandomIdentity();

    // Captures key by reference, so a replacement chosen in the conflict pass below is what gets
    // written to the slot.
    auto takeSlot = [&] (MasterSlotImage& m)
    {
        setField (m.sessionKey, key);
        shared::exchange (m.pid, pid);
        shared::exchange (m.processCreationTime, creationTime);
        shared::exchange (m.heartbeatMs, nowMs);
    };

    for (int k = 0; k < numMasterSlots; ++k)
    {
        auto& m = img->masters[k];
        // This pass has to come before the conflict check: an instance claiming again with its own
        // key would otherwise find that key live in its own slot and be given a new one.
        if (shared::load (m.alive) != 0 && fieldMatches (m.instanceToken, instanceToken))
        {
            takeSlot (m);
            bumpSequence();
            return { k, key, reusedOwnSlot };
        }
    }

    bool conflict = false;
    if (requestedKey.isNotEmpty())
    {
        for (auto& m : img->masters)
        {
            // Only a live holder forces a new key, so a project can reclaim a key left behind in a
            // dead slot. If slot 0 is live with key K, a second instance asking for K gets a
            // random key and claimedWithNewKey.
            if (fieldMatches (m.sessionKey, key) && isMasterSlotLive (m))
            {
                key = newRandomIdentity();
                conflict = true;
                break;
            }
        }
    }

    for (int k = 0; k < numMasterSlots; ++k)
    {
        auto& m = img->masters[k];
        // Set afresh for each slot, because a failed compareExchange overwrites expected with the
        // value it found.
        uint8_t expected = 0;
        // Only the step from 0 to 1 wins a slot. One left by an ended process still has alive at 1
        // and is passed over until cleanupDead clears it, so a claim can fail although few Radudes
        // are running.
        if (! shared::compareExchange (m.alive, expected, uint8_t { 1 }))
            continue;
        setField (m.instanceToken, instanceToken);
        takeSlot (m);
        bumpSequence();
        return { k, key, conflict ? claimedWithNewKey : claimedFreeSlot };
    }

    return failed;
}

void SessionRegistry::releaseMasterSlot (int slot, const juce::String& instanceToken)
{
    // Only the exact, non-empty token of the slot's own instance releases it:
    // an empty token must never free somebody else's slot.
    if (! isMasterSlotIndex (slot) || instanceToken.isEmpty() || ! mayOperate())
        return;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return;

    auto& m = img->masters[slot];
    if (! fieldMatches (m.instanceToken, instanceToken))
        return;
    // A previous value of 0 means the slot was free already, so nothing is cleared and the
    // sequence stays as it is.
    if (shared::exchange (m.alive, uint8_t { 0 }) == 0)
        return;
    clearMasterSlot (m);
    bumpSequence();
}

void SessionRegistry::writeMasterHeartbeat (int slot, const juce::String& sessionKey, const juce::String& instanceToken)
{
    if (! isMasterSlotIndex (slot) || ! mayOperate())
        return;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return;

    auto& m = img->masters[slot];
    // Key and token must both match, so a late beat from a former holder cannot keep the slot's
    // next holder looking alive. A beat does not bump the sequence.
    if (shared::load (m.alive) != 0 && fieldMatches (m.sessionKey, sessionKey) && fieldMatches (m.instanceToken, instanceToken))
        shared::exchange (m.heartbeatMs, now());
}

//==============================================================================
// Owner fields.

char (&SessionRegistry::ownerField (RegistryFileImage& img, OwnerField which))[40]
{
    // Returning a reference to the array keeps its length of 40 in the type, which a plain char
    // pointer would lose.
    return which == OwnerField::midiInput ? img.midiInputOwner : img.maintenanceOwner;
}

// Succeeds when the caller already holds the field, when it is blank, or when its holder is no
// longer a live Radude. Repeating a successful claim changes nothing and does not bump the
// sequence.
bool SessionRegistry::claimOwnerField (OwnerField which, const juce::String& instanceToken)
{
    if (instanceToken.isEmpty() || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    auto& field = ownerField (*img, which);
    if (fieldMatches (field, instanceToken))
        return true;

    const auto holder = fieldText (field).trim();
    // A holder that ended without releasing is replaced right here, with no need for cleanupDead
    // to run first. A live holder keeps the field however often others ask.
    if (holder.isNotEmpty() && isLiveMasterInstance (holder))
        return false;

    setField (field, instanceToken);
    bumpSequence();
    return true;
}

// Compares the token and nothing more; whether the holder is still live is not looked at. False
// also covers a failed lock, so it does not prove that another instance owns the field.
bool SessionRegistry::ownerFieldHolds (OwnerField which, const juce::String& instanceToken)
{
    if (instanceToken.isEmpty() || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    return lock.isLocked() && img != nullptr && fieldMatches (ownerField (*img, which), instanceToken);
}

void SessionRegistry::releaseOwnerField (OwnerField which, const juce::String& instanceToken)
{
    if (instanceToken.isEmpty() || ! mayOperate())
        return;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return;

    auto& field = ownerField (*img, which);
    // A former owner that releases late, after someone else took the field over, matches nothing
    // here and leaves the new owner in place.
    if (fieldMatches (field, instanceToken))
    {
        clearField (field);
        bumpSequence();
    }
}

bool SessionRegistry::claimMidiInputOwnership (const juce::String& instanceToken)
{
    return claimOwnerField (OwnerField::midiInput, instanceToken);
}

bool SessionRegistry::claimMaintenanceOwnership (const juce::String& instanceToken)
{
    return claimOwnerField (OwnerField::maintenance, instanceToken);
}

void SessionRegistry::releaseMaintenanceOwnership (const juce::String& instanceToken)
{
    releaseOwnerField (OwnerField::maintenance, instanceToken);
}

bool SessionRegistry::isMidiInputOwner (const juce::String& instanceToken)
{
    return ownerFieldHolds (OwnerField::midiInput, instanceToken);
}

bool SessionRegistry::isMaintenanceOwner (const juce::String& instanceToken)
{
    return ownerFieldHolds (OwnerField::maintenance, instanceToken);
}

void SessionRegistry::releaseMidiInputOwnership (const juce::String& instanceToken)
{
    releaseOwnerField (OwnerField::midiInput, instanceToken);
}

// Takes no lock itself; claimOwnerField calls it with the lock held. The token and the liveness
// must be found in the same slot.
bool SessionRegistry::isLiveMasterInstance (const juce::String& instanceToken) const
{
    auto* img = image();
    if (img == nullptr || instanceToken.isEmpty())
        return false;
    for (auto& m : img->masters)
        if (fieldMatches (m.instanceToken, instanceToken) && isMasterSlotLive (m))
            return true;
    return false;
}

// Judges by flags the caller worked out beforehand instead of probing the processes again, so the
// steps of cleanupDead agree on who is live.
bool SessionRegistry::isInstanceAmong (const juce::String& instanceToken, const bool (&liveFlags)[numMasterSlots]) const
{
    auto* img = image();
    if (img == nullptr || instanceToken.isEmpty())
        return false;
    for (int k = 0; k < numMasterSlots; ++k)
        if (liveFlags[k] && fieldMatches (img->masters[k].instanceToken, instanceToken))
            return true;
    return false;
}

int SessionRegistry::countOtherLiveMasters (const juce::String& instanceToken)
{
    if (! mayOperate())
        return 0;
    ScopedLock lock (*this);
    auto* img = image();
    // -1 means the count is unknown because the lock was not obtained, while 0 is also returned
    // when the registry cannot be used. Test for -1 before treating the result as a number of
    // Radudes.
    if (! lock.isLocked())
        return -1;
    if (img == nullptr)
        return 0;

    int count = 0;
    for (auto& m : img->masters)
        if (isMasterSlotLive (m) && ! fieldMatches (m.instanceToken, instanceToken))
            ++count;
    return count;
}

//==============================================================================
// Reaping and unbinding.

bool SessionRegistry::reapReceiverSlot (int slot)
{
    // image() is used without a null check, so this and the two methods below may run only with
    // the lock held and the file open, as cleanupDead and its null test ensure.
    auto& s = image()->receivers[slot];
    uint8_t expected = 1;
    if (! shared::compareExchange (s.alive, expected, uint8_t { 0 }))
        return false;   // somebody else changed it first

    // Logged before the clearing, which erases the uuid.
    juce::Logger::writeToLog ("SessionRegistry cleanupDead reaped receiver slot=" + juce::String (slot) + " uuid=" + fieldText (s.uuid));
    clearReceiverSlot (slot);
    return true;
}

// Leaves alive to the caller, which has already set it to 0. Everything that identified the old
// Receiver goes, so the next occupant inherits no binding, row or hand-off data.
void SessionRegistry::clearReceiverSlot (int slot) noexcept
{
    auto& s = image()->receivers[slot];
    shared::exchange (s.heartbeatMs, juce::int64 { 0 });
    shared::exchange (s.assignedRow, int32_t { -1 });
    shared::exchange (s.pid, int32_t { 0 });
    clearField (s.uuid);
    clearField (s.displayName);
    clearField (s.boundSessionKey);
    clearField (s.instanceId);
    resetHandOffArea (slot);
    shared::store (s.liveRing.overflowFlag, uint32_t { 0 });
    shared::store (s.liveRing.streamGeneration, uint32_t { 0 });
    // The epoch counts on instead of returning to 0, so a caller that remembered the slot with
    // epoch 7 now finds 8 and can tell that its knowledge is out of date. It follows the resets so
    // that the new number is not visible before them.
    shared::fetchAdd (s.epoch, int32_t { 1 });
}

// Ends the binding but keeps the Receiver: alive, uuid, pid and heartbeat stay, and the emptied
// key is what lets bindReceiver accept the slot again.
void SessionRegistry::unbindReceiverSlot (int slot) noexcept
{
    auto& s = image()->receivers[slot];
    clearField (s.boundSessionKey);
    shared::exchange (s.assignedRow, int32_t { -1 });
    resetHandOffArea (slot);
    shared::fetchAdd (s.epoch, int32_t { 1 });
    LiveEventRing::resync (s.liveRing);
}

// All steps run under a single hold of the lock, so other lock holders see the registry before or
// after the whole pass. The order counts: the live flags must exist before steps 3 to 5 use them.
void SessionRegistry::cleanupDead()
{
    if (! mayOperate())
        return;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return;

    // Read after the lock was obtained; a time taken before a long wait could be older than
    // heartbeats written in the meantime.
    const auto nowMs = now();
    bool changed = false;

    // 1. Receivers whose heartbeat is too old or whose process has ended. A
    //    slot that has never beaten is judged by its process alone.
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& s = img->receivers[i];
        // The reap comes last in the condition, so it is tried only on a dead slot, and changed is
        // set only if this call won the swap.
        if (shared::load (s.alive) != 0 && ! isReceiverLive (s, nowMs) && reapReceiverSlot (i))
            changed = true;
    }

    // 2. Radude liveness: process running and not a reused pid. The heartbeat
    //    does not enter: a stalled but running Radude keeps its slot.
    LiveMasterFlags live {};
    findLiveMasters (live);

    // 3. Dead Radude slots are cleared and their Receivers unbound.
    for (int k = 0; k < numMasterSlots; ++k)
    {
        auto& m = img->masters[k];
        if (shared::load (m.alive) == 0 || live[k])
            continue;

        // Copied out first because clearMasterSlot wipes the field, and the key is still needed to
        // find the Receivers bound to it.
        const auto key = fieldText (m.sessionKey).trim();
        uint8_t expected = 1;
        if (! shared::compareExchange (m.alive, expected, uint8_t { 0 }))
            continue;
        clearMasterSlot (m);
        changed = true;

        // bindReceiver refuses an empty key, so a slot without one has no Receivers to unbind.
        if (key.isNotEmpty())
            for (int i = 0; i < numReceiverSlots; ++i)
                if (shared::load (img->receivers[i].alive) != 0 && fieldMatches (img->receivers[i].boundSessionKey, key))
                    unbindReceiverSlot (i);
    }

    // 4. Owner fields held by no live instance.
    for (auto which : { OwnerField::midiInput, OwnerField::maintenance })
    {
        auto& field = ownerField (*img, which);
        const auto owner = fieldText (field).trim();
        // If the Radude in slot 2 dies while owning the MIDI input, step 3 wipes its slot and this
        // test then finds its token in no live slot, so the field becomes free even if nobody is
        // claiming it.
        if (owner.isNotEmpty() && ! isInstanceAmong (owner, live))
        {
            clearField (field);
            changed = true;
        }
    }

    // 5. Bindings to a key that no live Radude holds.
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        auto& s = img->receivers[i];
        if (shared::load (s.alive) == 0)
            continue;
        const auto boundKey = fieldText (s.boundSessionKey).trim();
        if (boundKey.isEmpty())
            continue;

        bool held = false;
        // Catches what step 3 cannot: a Radude that left through releaseMasterSlot has no dead
        // slot any more, yet its Receivers still carry its key. The key must sit in a slot flagged
        // live.
        for (int k = 0; k < numMasterSlots && ! held; ++k)
            held = live[k] && fieldMatches (img->masters[k].sessionKey, boundKey);
        // 6. A Receiver that another project's Radude adopted while its own
        //    project's Radude was not up yet goes back to being unbound, for
        //    its own Radude to adopt.
        if (! held || belongsToAnotherRadude (s, boundKey, live))
        {
            unbindReceiverSlot (i);
            changed = true;
        }
    }

    // One bump covers the whole pass, however many slots changed, and a pass that found nothing
    // dead leaves the sequence alone.
    if (changed)
        bumpSequence();
}

//==============================================================================
// Receivers seen from a Radude.

bool SessionRegistry::bindReceiver (int slot, const juce::String& receiverUuid, const juce::String& receiverInstanceId,
                                    const juce::String& sessionKey, int row)
{
    if (! isReceiverSlotIndex (slot) || sessionKey.isEmpty() || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    auto& s = img->receivers[slot];
    // The slot may have changed hands since the caller looked at it, so uuid and instance id must
    // both still match. A slot that is already bound is refused even when it is bound to this same
    // key.
    if (shared::load (s.alive) == 0 || ! fieldIsEmpty (s.boundSessionKey) || ! fieldMatches (s.uuid, receiverUuid)
        || ! fieldMatches (s.instanceId, receiverInstanceId) || ! isReceiverLive (s, now()))
        return false;
    LiveMasterFlags live {};
    findLiveMasters (live);
    // The same test as in cleanupDead; a binding that failed it would be undone by the next
    // cleanup.
    if (belongsToAnotherRadude (s, sessionKey, live))
        return false;

    setField (s.boundSessionKey, sessionKey);
    shared::exchange (s.assignedRow, static_cast<int32_t> (row));
    // Marks the start of a new binding, so an epoch remembered from before no longer matches. The
    // ring is resynced so that the new binding starts from a fresh position.
    shared::fetchAdd (s.epoch, int32_t { 1 });
    LiveEventRing::resync (s.liveRing);
    bumpSequence();
    return true;
}

// Goes by the alive flag without asking for a recent heartbeat, so a stalled Receiver is still
// found; lookUpReceiverForMaster is the stricter one. -1 can also mean that the lock was not
// obtained.
int SessionRegistry::findBoundReceiverSlot (const juce::String& receiverUuid, const juce::String& sessionKey)
{
    if (! mayOperate())
        return -1;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return -1;

    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& s = img->receivers[i];
        if (shared::load (s.alive) != 0 && fieldMatches (s.uuid, receiverUuid) && fieldMatches (s.boundSessionKey, sessionKey))
            return i;
    }
    return -1;
}

// Folds timedOut into false. Callers that must tell a busy lock from a Receiver that is gone need
// lookUpReceiverForMaster.
bool SessionRegistry::findReceiverForMaster (const juce::String& sessionKey, const juce::String& receiverUuid, ReceiverLookup& out)
{
    return lookUpReceiverForMaster (sessionKey, receiverUuid, out) == LookupResult::found;
}

SessionRegistry::LookupResult SessionRegistry::lookUpReceiverForMaster (const juce::String& sessionKey,
                                                                        const juce::String& receiverUuid,
                                                                        ReceiverLookup& out, int lockWaitMs)
{
    // Reset before the first return, so with any result but found the caller holds an empty lookup
    // and no leftovers from an earlier one.
    out = {};
    if (sessionKey.isEmpty() || receiverUuid.isEmpty() || ! mayOperate())
        return LookupResult::missing;
    ScopedLock lock (*this, lockWaitMs);
    auto* img = image();
    // Tested before the image, so that a busy lock is reported as timedOut and not as a missing
    // Receiver.
    if (! lock.isLocked())
        return LookupResult::timedOut;
    if (img == nullptr)
        return LookupResult::missing;

    const auto nowMs = now();
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& s = img->receivers[i];
        if (shared::load (s.alive) == 0 || ! fieldMatches (s.uuid, receiverUuid) || ! fieldMatches (s.boundSessionKey, sessionKey))
            continue;

        // Only the first match counts: a stale one is not skipped in favour
        // of a later slot.
        if (! isReceiverLive (s, nowMs))
            return LookupResult::missing;
        out.slot = i;
        // Binding, unbinding and clearing each raise the epoch, so keeping it with the slot number
        // lets the caller notice later that the slot has moved on.
        out.epoch = shared::load (s.epoch);
        out.uuid = receiverUuid;
        out.displayName = fieldText (s.displayName);
        return LookupResult::found;
    }
    return LookupResult::missing;
}

// Results come in ascending slot order. Two live slots with the same uuid are both listed, whereas
// lookUpReceiverForMaster stops at the first. An empty list can also mean that the lock was not
// obtained.
std::vector<SessionRegistry::BoundReceiver> SessionRegistry::listBoundReceivers (const juce::String& sessionKey)
{
    std::vector<BoundReceiver> result;
    if (sessionKey.isEmpty() || ! mayOperate())
        return result;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return result;

    const auto nowMs = now();
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& s = img->receivers[i];
        if (isReceiverLive (s, nowMs) && fieldMatches (s.boundSessionKey, sessionKey))
            result.push_back ({ i, shared::load (s.epoch), fieldText (s.uuid), fieldText (s.displayName) });
    }
    return result;
}

juce::String SessionRegistry::describeSlots (const juce::String& sessionKey)
{
    if (! mayOperate())
        return "registry=null";
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked())
        return "registry=lock-timeout";
    if (img == nullptr)
        return "registry=null";

    const auto nowMs = now();
    juce::StringArray entries;
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& s = img->receivers[i];
        // Stale slots stay in the text on purpose of the flag test: only free ones are left out,
        // so a Receiver awaiting its reaping can still be seen.
        if (shared::load (s.alive) == 0)
            continue;

        const auto heartbeat = shared::load (s.heartbeatMs);
        const auto pid = shared::load (s.pid);
        // alive= shows the liveness verdict, not the raw flag, so alive=0 marks a slot still taken
        // by a dead Receiver. With a heartbeat of 10000 at time 10500 hbAgeMs is 500, and -1
        // stands for a slot that has not beaten yet.
        entries.add ("[slot=" + juce::String (i)
                     + " uuid=" + fieldText (s.uuid).substring (0, 8)
                     + " name=\"" + fieldText (s.displayName) + "\""
                     + " mine=" + (fieldMatches (s.boundSessionKey, sessionKey) ? "1" : "0")
                     + " pid=" + juce::String (pid)
                     + " hbAgeMs=" + juce::String (heartbeat > 0 ? nowMs - heartbeat : juce::int64 { -1 })
                     + " alive=" + (isReceiverLive (s, nowMs) ? "1" : "0")
                     + "]");
    }
    return entries.isEmpty() ? juce::String ("none") : entries.joinIntoString (" ");
}
