// SessionRegistry: the Receiver's own operations on its slot (claim, keep,
// rename, re-sync, release, the clip command's read and acknowledgement), the
// liveness question a Receiver asks about its Radude, and the listings that
// the Receiver's link status and the Radude's adoption tick read.
//
// A Receiver never writes a slot that is not ours (alive, our uuid, our
// instance id): another instance may have taken it over after a reap, and a
// heartbeat or acknowledgement written there would keep a stranger's slot
// alive or let a Radude activate a clip nobody loaded.

#include "registry/SessionRegistry.h"

#include "registry/RegistryFields.h"
#include "registry/SharedWord.h"

#include "platform/ProcessInfo.h"

using namespace corvane::registry;
using namespace corvane::registry::detail;

namespace
{
// Copies everything out of the slot, so the result stays usable after the lock is released.
// listReceiverSlots calls it while still holding that lock.
SessionRegistry::ReceiverInfo infoOf (int index, const ReceiverSlotImage& s)
{
    SessionRegistry::ReceiverInfo info;
    info.slot = index;
    info.uuid = fieldText (s.uuid).trim();
    info.displayName = fieldText (s.displayName).trim();
    info.boundSessionKey = fieldText (s.boundSessionKey).trim();
    info.instanceId = fieldText (s.instanceId).trim();
    info.assignedRow = shared::load (s.assignedRow);
    info.pid = shared::load (s.pid);
    return info;
}
} // namespace

std::unique_ptr<SessionRegistry> openReceiverRegistry()
{
    return std::make_unique<SessionRegistry>();
}

// Uses image() and the index unchecked, so callers must first validate the slot, hold the lock and
// know that the image exists. The instance id is compared as well because copies of one project
// carry the same uuid.
bool SessionRegistry::isOwnReceiverSlot (int slot, const juce::String& uuid, const juce::String& instanceId) const
{
    const auto& s = image()->receivers[slot];
    return shared::load (s.alive) != 0 && fieldMatches (s.uuid, uuid) && fieldMatches (s.instanceId, instanceId);
}

//==============================================================================
SessionRegistry::ReceiverClaimResult SessionRegistry::claimReceiverSlot (const juce::String& displayName,
                                                                         const juce::String& uuid,
                                                                         const juce::String& sessionKey,
                                                                         const juce::String& instanceId)
{
    // Returned on every failure: no permission to operate, no lock, no image, or no free slot
    // left.
    const ReceiverClaimResult failed;
    if (! mayOperate())
        return failed;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return failed;

    // The uuid as the field gives it back, so that later comparisons match.
    auto uuidToUse = storedText<sizeof (ReceiverSlotImage::uuid)> (uuid);
    // A Receiver that brings no uuid gets a random one. It has to learn it from the result, since
    // the later calls identify the slot by uuid.
    if (uuidToUse.isEmpty())
        uuidToUse = newRandomIdentity();

    // One reading of the clock serves both the liveness test of a rival holder and the first
    // heartbeat written to the claimed slot.
    const auto nowMs = now();
    const auto pid = static_cast<int32_t> (corvane::platform::ProcessInfo::currentProcessId());
    bool uuidRemade = false;

    // First pass: look for an alive slot that already carries this uuid. It has to come before the
    // search for a free slot, or a returning Receiver would occupy a second slot under the same
    // uuid.
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        auto& s = img->receivers[i];
        if (shared::load (s.alive) == 0 || ! fieldMatches (s.uuid, uuidToUse))
            continue;

        bool keepBinding = false;
        if (! fieldMatches (s.instanceId, instanceId))
        {
            // Two instances restored from copies of one project: the one that
            // is still alive keeps the uuid, this one becomes a new Receiver.
            if (isReceiverLive (s, nowMs))
            {
                // Leaving the loop here goes on to the second pass, which claims a free slot under
                // the new uuid; the rival's slot is left untouched.
                uuidToUse = newRandomIdentity();
                uuidRemade = true;
                break;
            }
            // A stale holder (its host crashed or hung): take its slot over,
            // without the Radude binding that belonged to the old instance.
        }
        else
        {
            // The same instance came back without naming a session, so the binding in the slot
            // still holds. Its row, snapshots and staged command then survive too. If a session
            // key is given, the slot is rebound and reset even when the key equals the stored one.
            keepBinding = sessionKey.isEmpty() && ! fieldIsEmpty (s.boundSessionKey);
        }

        if (! keepBinding)
        {
            setField (s.boundSessionKey, sessionKey);
            // A row is only meaningful to the Radude that assigned it, so a changed binding starts
            // at -1, which stands for no row until setReceiverRow is called.
            shared::exchange (s.assignedRow, int32_t { -1 });
        }
        setField (s.displayName, displayName);
        setField (s.instanceId, instanceId);
        shared::exchange (s.pid, pid);
        shared::exchange (s.heartbeatMs, nowMs);
        if (! keepBinding)
        {
            // Snapshots and commands left from the earlier binding must not reach the Receiver as
            // if its present Radude had sent them.
            resetSlotSnapshots (i);
            resetCommandArea (i);
        }
        // fetchAdd returns the value before the addition, hence the + 1: a slot at epoch 4 is
        // returned as 5. The epoch rises even when the binding is kept, so commands addressed to
        // the earlier claim no longer fit.
        const auto epoch = shared::fetchAdd (s.epoch, int32_t { 1 }) + 1;
        LiveEventRing::resync (s.liveRing);
        bumpSequence();
        return { i, uuidToUse, epoch, ReceiverClaimResult::reattachedOwnUuid };
    }

    // Second pass: no slot could be taken over, so claim the first one that is not alive.
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        auto& s = img->receivers[i];
        uint8_t expected = 0;
        // Testing and taking the slot are one step: the flag goes from 0 to 1 or the slot is
        // skipped. The fields are filled afterwards, but still under the lock, so other lock
        // holders do not see a half-written Receiver.
        if (! shared::compareExchange (s.alive, expected, uint8_t { 1 }))
            continue;

        setField (s.uuid, uuidToUse);
        setField (s.displayName, displayName);
        setField (s.boundSessionKey, sessionKey);
        setField (s.instanceId, instanceId);
        shared::exchange (s.assignedRow, int32_t { -1 });
        shared::exchange (s.pid, pid);
        shared::exchange (s.heartbeatMs, nowMs);
        resetSlotSnapshots (i);
        resetCommandArea (i);
        // Counted on from the slot's stored epoch and not set to a fixed start, so that a claim
        // can be told from the one before it.
        const auto epoch = shared::fetchAdd (s.epoch, int32_t { 1 }) + 1;
        LiveEventRing::resync (s.liveRing);
        bumpSequence();
        // claimedWithNewUuid is reported only when a live rival held the uuid. A uuid generated
        // for an empty argument comes back as claimedFreeSlot, so callers should take the uuid
        // from the result in either case.
        return { i, uuidToUse, epoch,
                 uuidRemade ? ReceiverClaimResult::claimedWithNewUuid : ReceiverClaimResult::claimedFreeSlot };
    }

    return failed;
}

void SessionRegistry::releaseReceiverSlot (int slot, const juce::String& uuid)
{
    if (! isReceiverSlotIndex (slot) || uuid.trim().isEmpty() || ! mayOperate())
        return;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return;

    auto& s = img->receivers[slot];
    if (! fieldMatches (s.uuid, uuid.trim()))
        return;
    uint8_t expected = 1;
    // Only the call that turns the flag from 1 to 0 goes on. Releasing a second time finds 0 and
    // returns, without clearing again or announcing a change.
    if (! shared::compareExchange (s.alive, expected, uint8_t { 0 }))
        return;

    clearReceiverSlot (slot);
    bumpSequence();
}

// If the lock cannot be had, this beat is simply skipped and the caller is not told. The sequence
// is not bumped, since a heartbeat changes nothing that a listing shows.
void SessionRegistry::writeReceiverHeartbeat (int slot, const juce::String& uuid, const juce::String& instanceId)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return;
    ScopedLock lock (*this);
    if (! lock.isLocked() || image() == nullptr)
        return;
    if (isOwnReceiverSlot (slot, uuid, instanceId))
        shared::exchange (image()->receivers[slot].heartbeatMs, now());
}

// Tells a lost slot from a busy lock. On slotCheckTimedOut nothing is known about the slot, so the
// caller should ask again before it gives the slot up or claims another.
int SessionRegistry::checkReceiverSlot (int slot, const juce::String& uuid, const juce::String& instanceId)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return slotLost;
    ScopedLock lock (*this);
    if (! lock.isLocked())
        return slotCheckTimedOut;
    if (image() == nullptr)
        return slotLost;
    return isOwnReceiverSlot (slot, uuid, instanceId) ? slotIsOurs : slotLost;
}

bool SessionRegistry::setReceiverDisplayName (int slot, const juce::String& uuid, const juce::String& instanceId,
                                              const juce::String& name)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    if (! lock.isLocked() || image() == nullptr || ! isOwnReceiverSlot (slot, uuid, instanceId))
        return false;
    // The name is stored as given, even if another Receiver has the same one; only
    // assignDefaultReceiverName looks for duplicates.
    setField (image()->receivers[slot].displayName, name);
    bumpSequence();
    return true;
}

// Picks, stores and returns a numbered name, or returns an empty string if the slot could not be
// reached or is not ours. In that case the stored name is unchanged.
juce::String SessionRegistry::assignDefaultReceiverName (int slot, const juce::String& uuid, const juce::String& instanceId,
                                                         const juce::String& current, DefaultNameChoice choice)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return {};
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr || ! isOwnReceiverSlot (slot, uuid, instanceId))
        return {};

    auto isDefaultForm = [] (const juce::String& name)
    {
        const auto number = name.fromFirstOccurrenceOf ("Receiver ", false, false);
        // Accepts "Receiver 3" but not "Receiver 0", "Receiver 3b" or "Receiver 03". Turning the
        // number back into text is what rejects leading zeros, and also digits too long for an
        // int.
        return name.startsWith ("Receiver ") && number.containsOnly ("0123456789") && number.getIntValue() > 0
               && juce::String (number.getIntValue()) == number;
    };

    // The names this Receiver could be confused with: those of the live
    // Receivers that a Radude may list beside it. With a Radude in its own
    // process, that Radude lists its own process's Receivers and those of
    // processes that run none; the Receivers of a process with a Radude of
    // its own are another project's. Without one, any Radude may bind it
    // beside its own Receivers: every live Receiver counts.
    LiveMasterFlags live {};
    // Collected once before the loop, so that every slot is judged against the same set of live
    // Radudes.
    findLiveMasters (live);
    const auto nowMs = now();
    const auto ownPid = shared::load (img->receivers[slot].pid);
    const bool ownProcessRunsRadude = processRunsRadude (ownPid, live);
    juce::StringArray taken;
    int defaultNamesBefore = 0;   // numbered among these, in lower slots
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& other = img->receivers[i];
        // A stale slot does not count, so the name of a Receiver that crashed can be given out
        // again.
        if (i == slot || ! isReceiverLive (other, nowMs))
            continue;
        const auto pid = shared::load (other.pid);
        // Example: this Receiver is in process 100, which runs a Radude. A Receiver in process 200
        // with its own Radude is skipped; one in process 300 without a Radude counts.
        if (ownProcessRunsRadude && pid != ownPid && processRunsRadude (pid, live))
            continue;
        const auto otherName = fieldText (other.displayName).trim();
        taken.add (otherName);
        // Example: slots 0 and 2 hold numbered names and this Receiver is in slot 4, so the count
        // is 2 and the suggestion below is "Receiver 3". Names in higher slots do not raise the
        // number, but they still block a duplicate.
        if (i < slot && isDefaultForm (otherName))
            ++defaultNamesBefore;
    }

    auto name = current.trim();
    if (choice == DefaultNameChoice::numberInSlotOrder)
        name = "Receiver " + juce::String (defaultNamesBefore + 1);
    // Also replaces a current name that is not in the numbered form, so callers must not use this
    // method on a name that the user chose. The search restarts at 1 and may fill a gap below the
    // suggested number.
    if (! isDefaultForm (name) || taken.contains (name))
    {
        // The other slots hold at most numReceiverSlots - 1 names, so one of
        // the first numReceiverSlots numbers is free.
        for (int n = 1; n <= numReceiverSlots; ++n)
        {
            name = "Receiver " + juce::String (n);
            if (! taken.contains (name))
                break;
        }
    }

    // Stored under the same lock as the search, so two Receivers asking at the same moment cannot
    // both settle on one number.
    setField (img->receivers[slot].displayName, name);
    bumpSequence();
    return name;
}

// unknown means that the question could not be answered, because of the lock or because the slot
// is not ours. It must not be read as none, which is a definite answer.
SessionRegistry::ProcessRadude SessionRegistry::radudeInOwnProcess (int slot, const juce::String& uuid,
                                                                   const juce::String& instanceId)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return ProcessRadude::unknown;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr || ! isOwnReceiverSlot (slot, uuid, instanceId))
        return ProcessRadude::unknown;
    LiveMasterFlags live {};
    findLiveMasters (live);
    return processRunsRadude (shared::load (img->receivers[slot].pid), live) ? ProcessRadude::running : ProcessRadude::none;
}

// Returns the slot's current epoch, or 0 when nothing was synced.
int SessionRegistry::syncReceiverRing (int slot, const juce::String& uuid, const juce::String& instanceId)
{
    if (! isReceiverSlotIndex (slot) || ! mayOperate())
        return 0;
    ScopedLock lock (*this);
    if (! lock.isLocked() || image() == nullptr || ! isOwnReceiverSlot (slot, uuid, instanceId))
        return 0;
    auto& ring = image()->receivers[slot].liveRing;
    // Moving the read position up to the write position drops everything unread: with 120 written
    // and 90 read, the 30 waiting events are skipped. The overflow mark goes with them, as it
    // referred to that backlog.
    shared::store (ring.readCounter, shared::load (ring.writeCounter));
    shared::store (ring.overflowFlag, uint32_t { 0 });
    return shared::load (image()->receivers[slot].epoch);
}

// Reading does not consume the command. The caller has to remember the generation and pass it as
// lastHandled, or the same command is returned on the next call.
bool SessionRegistry::readPendingCommand (int slot, const juce::String& uuid, const juce::String& instanceId,
                                          juce::int64 lastHandled, juce::int64& generation, LocalCommand& command)
{
    generation = 0;
    auto* img = image();
    if (img == nullptr || ! isReceiverSlotIndex (slot))
        return false;

    // A look without the lock, so that frequent polling costs little while nothing new is staged.
    // It only decides whether taking the lock is worthwhile.
    const auto peek = shared::load (img->receivers[slot].stagedGeneration);
    if (peek == 0 || peek == lastHandled)
        return false;

    ScopedLock lock (*this);
    if (! lock.isLocked() || image() == nullptr || ! isOwnReceiverSlot (slot, uuid, instanceId))
        return false;

    const auto& s = img->receivers[slot];
    // Read again, because the Radude may have staged another command before the lock was obtained.
    // If the peek saw 7 and 8 is staged by now, the fields belong to 8, and 8 is what must be
    // reported.
    const auto staged = shared::load (s.stagedGeneration);
    if (staged == 0 || staged == lastHandled)
        return false;

    command.kind = s.commandKind;
    command.launchMode = s.launchMode;
    command.clipPath = fieldText (s.clipPath);
    command.libraryId = s.libraryId;
    command.speed = s.speed;
    // The flags come from shared memory as plain numbers; any nonzero value becomes 1, so the
    // caller only meets 0 or 1.
    command.loop = s.loop != 0 ? 1 : 0;
    command.loopRegionEnabled = s.loopRegionEnabled != 0 ? 1 : 0;
    command.regionStart = s.regionStart;
    command.regionEnd = s.regionEnd;
    command.clipFlagA = s.clipFlagA != 0 ? 1 : 0;
    command.clipFlagB = s.clipFlagB != 0 ? 1 : 0;
    // Set only once the command is complete; on every false return it keeps the 0 from the top of
    // the method.
    generation = staged;
    return true;
}

// Called once the clip is loaded. This store is what lets activateLocalCommand succeed for the
// generation.
bool SessionRegistry::acknowledgeCommand (int slot, const juce::String& uuid, const juce::String& instanceId,
                                          juce::int64 generation)
{
    if (generation == 0 || ! isReceiverSlotIndex (slot) || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    if (! lock.isLocked() || image() == nullptr || ! isOwnReceiverSlot (slot, uuid, instanceId))
        return false;
    auto& s = image()->receivers[slot];
    // If a newer command was staged while this one was loading, the late acknowledgement is
    // refused, and the Receiver has to read and load the newer one.
    if (shared::load (s.stagedGeneration) != generation)
        return false;
    shared::store (s.loadedGeneration, generation);
    return true;
}

// False also covers an empty key and a lock that was not obtained, so a single false does not
// prove that the Radude is gone.
bool SessionRegistry::isMasterAlive (const juce::String& sessionKey)
{
    if (sessionKey.trim().isEmpty() || ! mayOperate())
        return false;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return false;

    // A matching slot that is not live does not end the search, as a later slot may hold the same
    // key and be live.
    for (const auto& m : img->masters)
        if (fieldMatches (m.sessionKey, sessionKey.trim()) && isMasterSlotLive (m))
            return true;
    return false;
}

//==============================================================================
std::vector<SessionRegistry::ReceiverInfo> SessionRegistry::listReceiverSlots (SlotFilter filter,
                                                                               const juce::String& sessionKey, bool& ok)
{
    // Lets the caller tell an empty list from a failed read: it turns true only once the lock and
    // the image are there, even if no slot then matches.
    ok = false;
    std::vector<ReceiverInfo> result;
    if (! mayOperate())
        return result;
    ScopedLock lock (*this);
    auto* img = image();
    if (! lock.isLocked() || img == nullptr)
        return result;

    ok = true;
    const auto key = sessionKey.trim();
    for (int i = 0; i < numReceiverSlots; ++i)
    {
        const auto& s = img->receivers[i];
        // Goes by the alive flag and not by the heartbeat, so a Receiver that crashed stays in the
        // list until its slot is released or reaped.
        if (shared::load (s.alive) == 0)
            continue;
        if (filter == SlotFilter::boundTo && ! fieldMatches (s.boundSessionKey, key))
            continue;
        if (filter == SlotFilter::unbound && ! fieldIsEmpty (s.boundSessionKey))
            continue;
        result.push_back (infoOf (i, s));
    }
    return result;
}

// Applies the same alive-flag filter as listAliveReceiverSlots, so entries with an old heartbeat
// are included.
std::vector<SessionRegistry::ReceiverInfo> SessionRegistry::listLiveReceivers (bool& obtained)
{
    return listReceiverSlots (SlotFilter::anyAlive, {}, obtained);
}

std::vector<SessionRegistry::ReceiverInfo> SessionRegistry::listAliveReceiverSlots (bool& ok)
{
    return listReceiverSlots (SlotFilter::anyAlive, {}, ok);
}

std::vector<SessionRegistry::ReceiverInfo> SessionRegistry::listReceiverSlotsBoundTo (const juce::String& sessionKey,
                                                                                      bool& ok)
{
    return listReceiverSlots (SlotFilter::boundTo, sessionKey, ok);
}

// The success flag is dropped here, so an empty result can mean either no unbound Receivers or a
// registry that could not be read.
std::vector<SessionRegistry::ReceiverInfo> SessionRegistry::listUnboundReceiverSlots()
{
    bool ok = false;
    return listReceiverSlots (SlotFilter::unbound, {}, ok);
}
