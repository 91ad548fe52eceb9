// MasterRouting: the session key with the Radude slot and its heartbeat,
// the Receiver slots' writer indexes, the audition Receiver, the saved
// state's share and the second-Radude warning.

#include "master/routing/MasterRouting.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/MasterContext.h"
#include "registry/MasterHeartbeatThread.h"
#include "registry/SessionRegistry.h"

#include <algorithm>

// Claims nothing yet: the slot and the heartbeat wait for ensureMasterSlotAndHeartbeat.
// instanceToken is a reference, so the string behind it must outlive this object.
MasterRouting::MasterRouting (MasterContext& context, juce::String key)
    : ctx (context),
      instanceToken (context.registry.getInstanceToken()),
      receiverStreams (context.audio, context.registry),
      sessionKey (std::move (key))
{
}

// Defined here because the header only forward-declares MasterHeartbeatThread, and the unique_ptr
// needs the complete type to delete it. Giving up the slot is the work of shutDownSlot.
MasterRouting::~MasterRouting() = default;

// May be null, so callers test it; the ensure variant returns a reference, but its callers still
// have to ask isOpen.
SessionRegistry* MasterRouting::sessionRegistry() const noexcept { return ctx.registry.getSessionRegistry(); }
SessionRegistry& MasterRouting::ensureSessionRegistry() { return ctx.registry.ensureSessionRegistry(); }

//==============================================================================
juce::String MasterRouting::getSessionKey() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return sessionKey;
}

void MasterRouting::releaseMasterSlot()
{
    // The exchange takes the index and leaves -1 in one step, so a second call finds nothing to
    // release.
    const int slot = masterSlotIndex.exchange (-1);
    if (slot >= 0 && sessionRegistry() != nullptr)
        sessionRegistry()->releaseMasterSlot (slot, instanceToken);
}

void MasterRouting::stopMasterHeartbeat()
{
    // Can block the caller for up to two seconds. The pointer ends up null, which is what makes
    // ensureMasterSlotAndHeartbeat start a new thread.
    if (heartbeatThread == nullptr)
        return;
    // The thread checks the shared flag between beats; the wait bounds a
    // beat stuck on the registry lock, after which the thread is deleted
    // anyway.
    heartbeatThread->stopThread (2000);
    heartbeatThread.reset();
}

void MasterRouting::shutDownSlot()
{
    // The flag goes first so that the thread can see it at its next check, and the slot goes last
    // so that it is not given up while the heartbeat is still being stopped.
    heartbeatDestroyed->store (true);
    stopMasterHeartbeat();
    releaseMasterSlot();
}

void MasterRouting::ensureMasterSlotAndHeartbeat()
{
    // May be called repeatedly: with a slot that is still ours and a heartbeat in place it changes
    // nothing. Otherwise it claims a slot, takes over the key the claim returns and starts a
    // heartbeat for that pair.
    auto& registry = ensureSessionRegistry();
    if (! registry.isOpen())
    {
        masterSlotIndex = -1;
        return;
    }

    juce::String key;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        key = sessionKey;
    }

    const int current = masterSlotIndex.load();
    // Stays false when the registry lock is not obtained, so an unreadable slot is claimed again
    // rather than assumed to be held.
    bool stillOurs = false;
    if (current >= 0 && current < corvane::registry::numMasterSlots)
    {
        // This lock ends with its block, before the stack lock is taken below.
        // selectAuditionReceiver calls the registry while holding the stack lock, so nesting the
        // two the other way round here could deadlock.
        SessionRegistry::ScopedLock lock (registry);
        if (auto* img = registry.image(); lock.isLocked() && img != nullptr)
        {
            const auto& slot = img->masters[current];
            // All three must match: a slot that was given to another instance can be alive under
            // the same key, and then only the token tells them apart.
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
        // The claim may answer with a different session key. It replaces ours, so that the
        // heartbeat and later Receiver lookups use the key the slot is held under.
        if (claim.sessionKey.isNotEmpty() && claim.sessionKey != key)
        {
            const juce::ScopedLock sl (ctx.stackLock);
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

void MasterRouting::adoptSessionKey (const juce::String& key)
{
    // The old slot is given up before the key changes, so the claim below starts from index -1
    // under the new key. Without an open registry only the key changes, and a later
    // ensureMasterSlotAndHeartbeat claims the slot.
    stopMasterHeartbeat();
    releaseMasterSlot();
    {
        const juce::ScopedLock sl (ctx.stackLock);
        sessionKey = key.isNotEmpty() ? key : juce::Uuid().toString();
    }
    if (sessionRegistry() != nullptr && sessionRegistry()->isOpen())
        ensureMasterSlotAndHeartbeat();
}

int& MasterRouting::snapshotWriterIndexFor (int slot)
{
    // The returned reference outlives this lock. Adding other slots to the map leaves it valid,
    // but pruneSnapshotWriters ends it when it erases this slot, so do not keep it across a prune.
    const juce::ScopedLock sl (ctx.stackLock);
    const int epoch = sessionRegistry() != nullptr ? sessionRegistry()->getSlotEpochRealTime (slot) : 0;

    auto& index = snapshotWriterIndexes[slot];
    const auto known = snapshotWriterEpochs.find (slot);
    // If slot 5 was last seen at epoch 7 with index 1 and is now at epoch 8, the index returns to
    // 0 and 8 is remembered; further calls at epoch 8 leave the index alone.
    if (known == snapshotWriterEpochs.end() || known->second != epoch)
    {
        // A claim, bind or reap reset the slot's buffers to state word 2:
        // only writer index 0 fits that state again.
        index = 0;
        snapshotWriterEpochs[slot] = epoch;
    }
    return index;
}

void MasterRouting::pruneSnapshotWriters (const std::vector<int>& aliveSlots)
{
    const juce::ScopedLock sl (ctx.stackLock);
    auto isAlive = [&aliveSlots] (int slot) { return std::find (aliveSlots.begin(), aliveSlots.end(), slot) != aliveSlots.end(); };

    // Both maps are pruned by the same rule: with 2 and 5 alive, an entry for 3 leaves each of
    // them. erase returns the next iterator, which keeps the loop valid.
    for (auto it = snapshotWriterIndexes.begin(); it != snapshotWriterIndexes.end();)
        it = isAlive (it->first) ? std::next (it) : snapshotWriterIndexes.erase (it);
    for (auto it = snapshotWriterEpochs.begin(); it != snapshotWriterEpochs.end();)
        it = isAlive (it->first) ? std::next (it) : snapshotWriterEpochs.erase (it);
}

void MasterRouting::resolveAuditionReceiver (const juce::String& uuid)
{
    // An explicit choice sets both uuids. The slot word drops to -1 before the lookup, so the
    // audio thread finds no target until the new one is resolved, and it stays -1 when the
    // registry is closed.
    auditionReceiverUuid = uuid;
    requestedAuditionReceiverUuid = uuid;
    auditionReceiverSlotWord = -1;
    if (uuid.isEmpty())
    {
        auditionReceiverName.clear();
        return;
    }
    if (sessionRegistry() == nullptr || ! sessionRegistry()->isOpen())
        return;

    SessionRegistry::ReceiverLookup found;
    if (sessionRegistry()->findReceiverForMaster (sessionKey, uuid, found))
    {
        auditionReceiverName = found.displayName.trim();
        auditionReceiverOffline = false;
        auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
    }
    else
    {
        auditionReceiverOffline = true;   // the name stays, so the tick can find it again
    }
}

void MasterRouting::setAuditionReceiverUuid (const juce::String& uuid)
{
    ensureSessionRegistry();
    // Stops the clip before the choice changes, and outside the stack lock.
    stopReceiverClip();
    const juce::ScopedLock sl (ctx.stackLock);
    resolveAuditionReceiver (uuid.trim());
}

std::vector<MasterRouting::AuditionReceiverChoice> MasterRouting::listAuditionReceivers()
{
    std::vector<AuditionReceiverChoice> choices;
    if (sessionRegistry() == nullptr || ! sessionRegistry()->isOpen())
        return choices;
    for (const auto& r : sessionRegistry()->listBoundReceivers (getSessionKey()))
        choices.push_back ({ r.uuid.trim(), r.displayName.trim(), r.slot });
    return choices;
}

bool MasterRouting::selectAuditionReceiver (const juce::String& uuidToSelect)
{
    const auto uuid = uuidToSelect.trim();
    auto& registry = ensureSessionRegistry();
    if (uuid.isEmpty())
    {
        stopReceiverClip();
        const juce::ScopedLock sl (ctx.stackLock);
        auditionReceiverUuid.clear();
        requestedAuditionReceiverUuid.clear();
        auditionReceiverName.clear();
        auditionReceiverSlotWord = -1;
        auditionReceiverOffline = false;
        return true;
    }
    if (! registry.isOpen())
        return false;

    SessionRegistry::ReceiverLookup found;
    // This first lookup runs before anything is touched, so an unknown uuid neither stops the clip
    // nor alters the choice.
    if (! registry.findReceiverForMaster (getSessionKey(), uuid, found))
        return false;
    stopReceiverClip();

    const juce::ScopedLock sl (ctx.stackLock);
    // Looked up again under the stack lock, since the session key or the Receiver may have changed
    // since the first lookup. The slot and epoch stored below come from this second answer.
    if (! registry.findReceiverForMaster (sessionKey, uuid, found))
        return false;   // gone meanwhile
    auditionReceiverUuid = uuid;
    requestedAuditionReceiverUuid = uuid;
    auditionReceiverName = found.displayName.trim();
    auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
    auditionReceiverOffline = false;
    return true;
}

juce::String MasterRouting::getAuditionReceiverUuid() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return auditionReceiverUuid;
}

juce::String MasterRouting::getAuditionReceiverName() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return auditionReceiverName;
}

bool MasterRouting::isAuditionReceiverOffline() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return auditionReceiverOffline;
}

void MasterRouting::setAuditionReceiverTarget (ReceiverTarget target) noexcept
{
    // Slot and epoch travel as one 64-bit value: slot 3 with epoch 7 is 3 * 4294967296 + 7 =
    // 12884901895. Two separate stores could let the audio thread pair one slot with another's
    // epoch.
    auditionReceiverSlotWord = packReceiverTarget (target);
}

void MasterRouting::MasterConflictWarn()
{
    if (sessionRegistry() == nullptr)
        return;
    const int others = sessionRegistry()->countOtherLiveMasters (instanceToken);
    if (others < 0)
        return;   // lock time-out: ask again next tick
    if (others == 0)
    {
        // Zero means that no conflict is running, so the four seconds start afresh next time.
        // While the dialog is still open conflictHandled is kept, so a conflict that comes and
        // goes behind it does not bring up a second one.
        conflictSinceMs = 0;
        if (! conflictDialogShown->load())
            conflictHandled = false;
        return;
    }

    const auto now = ctx.nowMs();
    if (conflictSinceMs == 0)
        conflictSinceMs = now;
    // A conflict first seen at 10000 ms is passed over at 13500 (3500 ms) and acted on at 14000.
    if (conflictHandled || conflictDialogShown->load() || now - conflictSinceMs < 4000)
        return;

    if (CorvaneSettings().getMasterConflictWarnDismissed())
    {
        conflictHandled = true;
        CorvaneLog::log ("MasterConflictWarn: second live master detected -> silenced by user setting");
        return;
    }

    // Leaving here does not mark the conflict handled or restart its clock, so the warning appears
    // on the first tick on which the editor is showing and no other modal component is open.
    auto* editor = ctx.processor.getActiveEditor();
    if (showMasterConflictDialog == nullptr || editor == nullptr || ! editor->isShowing()
        || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;   // try again next tick

    // Both flags are set before the dialog is requested: if the callback ran at once, a later
    // store of true would undo its reset and block further warnings.
    conflictHandled = true;
    conflictDialogShown->store (true);
    CorvaneLog::log ("MasterConflictWarn: second live master detected -> showing warning");
    // The dialog may outlive the processor: the user's choice is still kept,
    // but the processor is reached only while it exists.
    auto destroyed = ctx.shutdownFlag;
    showMasterConflictDialog ([this, destroyed] (bool ticked)
                              {
                                  if (destroyed != nullptr && ! destroyed->load())
                                      onMasterConflictWarningClosed (ticked);
                                  else if (ticked)
                                      CorvaneSettings().setMasterConflictWarnDismissed();
                              });
}

void MasterRouting::onMasterConflictWarningClosed (bool dontShowAgain)
{
    // conflictHandled is left as it is, so closing the dialog does not bring it back during the
    // same conflict; only a tick that counts no other live master clears it.
    if (dontShowAgain)
        CorvaneSettings().setMasterConflictWarnDismissed();
    conflictDialogShown->store (false);
}

ReceiverTarget MasterRouting::getAuditionReceiverTarget() const noexcept
{
    return unpackReceiverTarget (auditionReceiverSlotWord.load());
}

void MasterRouting::forgetResolvedAuditionReceiver()
{
    // The uuid and name are kept, so confirmAuditionReceiver can resolve the same Receiver again.
    const juce::ScopedLock sl (ctx.stackLock);
    auditionReceiverSlotWord = -1;
    auditionReceiverOffline = false;
}

AuditionRefusal MasterRouting::confirmAuditionReceiver()
{
    auto& registry = ensureSessionRegistry();
    juce::String key, uuid;
    {
        // Copies what the lookup needs and lets go of the stack lock, so the wait for the registry
        // does not hold up others who need it.
        const juce::ScopedLock sl (ctx.stackLock);
        key = sessionKey;
        uuid = auditionReceiverUuid;
    }
    if (! registry.isOpen() || key.isEmpty())
        return AuditionRefusal::noReceiverConnected;
    // With nothing chosen, the answer depends on whether there is anything to choose: no bound
    // Receiver at all, or some bound but none selected.
    if (uuid.isEmpty())
        return registry.listBoundReceivers (key).empty() ? AuditionRefusal::noReceiverConnected
                                                         : AuditionRefusal::noReceiverSelected;

    SessionRegistry::ReceiverLookup found;
    const auto lookup = registry.lookUpReceiverForMaster (key, uuid, found, auditionLockWaitMs);
    const juce::ScopedLock sl (ctx.stackLock);
    if (lookup == SessionRegistry::LookupResult::timedOut)
    {
        // A busy registry says nothing about the Receiver: the tick's last
        // answer stands, and the next tick asks again.
        CorvaneLog::log ("Audition Receiver check: registry busy, the last resolution stands (offline="
                         + juce::String (auditionReceiverOffline ? 1 : 0) + ")");
        return auditionReceiverOffline ? AuditionRefusal::receiverOffline : AuditionRefusal::none;
    }
    const bool live = lookup == SessionRegistry::LookupResult::found;
    auditionReceiverOffline = ! live;
    auditionReceiverSlotWord = live ? packReceiverTarget ({ found.slot, found.epoch }) : -1;
    // An empty display name does not overwrite the known one, because the adoption tick falls back
    // on the name to find the Receiver again.
    if (live && found.displayName.trim().isNotEmpty())
        auditionReceiverName = found.displayName.trim();
    return live ? AuditionRefusal::none : AuditionRefusal::receiverOffline;
}

//==============================================================================
MasterRouting::SavedValues MasterRouting::getSavedValues() const
{
    // One lock for all the copies, so they describe the same moment. The uuid saved is the one in
    // use, not requestedAuditionReceiverUuid, and a restore makes it both.
    const juce::ScopedLock sl (ctx.stackLock);
    SavedValues saved;
    saved.sessionKey = sessionKey;
    saved.routing = receiverRouting;
    saved.remembered = rememberedTargets;
    saved.gmTargets = gmTargets;
    saved.receiverUuid = auditionReceiverUuid;
    saved.receiverName = auditionReceiverName;
    return saved;
}

void MasterRouting::restoreSavedValues (const SavedValues& saved)
{
    // saved.sessionKey is not applied here; restoreSession takes it, since changing the key may
    // mean giving up a slot.
    const juce::ScopedLock sl (ctx.stackLock);
    auditionReceiverSlotWord = -1;
    auditionReceiverOffline = false;
    // The saved choice is the choice from now on, so that nothing asked
    // before restoreSession names another one (or none).
    auditionReceiverUuid = saved.receiverUuid;
    requestedAuditionReceiverUuid = saved.receiverUuid;
    // A saved name without a uuid is dropped, so that no name remains when nothing is chosen.
    auditionReceiverName = saved.receiverUuid.isNotEmpty() ? saved.receiverName : juce::String();
    receiverRouting = saved.routing;
    gmTargets = saved.gmTargets;
    rememberedTargets = saved.remembered;
}

void MasterRouting::restoreSession (const juce::String& sessionId, const juce::String& receiverUuid)
{
    if (sessionId.isNotEmpty())
    {
        bool adopt = false;
        {
            const juce::ScopedLock sl (ctx.stackLock);
            // Holding slot 2 under key A while restoring B needs a release and a new claim; with
            // index -1, or the same key, storing the key is enough.
            if (masterSlotIndex.load() >= 0 && sessionId != sessionKey)
                adopt = true;
            else
                sessionKey = sessionId;
        }
        // Called after the stack lock is released, because stopping the heartbeat can take up to
        // two seconds.
        if (adopt)
            adoptSessionKey (sessionId);
    }

    if (receiverUuid.isNotEmpty())
    {
        auto& registry = ensureSessionRegistry();
        SessionRegistry::ReceiverLookup found;
        // Reads the key afresh, as the claim above may have replaced the restored one.
        const bool isFound = registry.findReceiverForMaster (getSessionKey(), receiverUuid, found);
        const juce::ScopedLock sl (ctx.stackLock);
        auditionReceiverUuid = receiverUuid;
        requestedAuditionReceiverUuid = receiverUuid;
        // A Receiver that is not live stays chosen but offline with no target, and keeps the name
        // set by restoreSavedValues.
        auditionReceiverOffline = ! isFound;
        auditionReceiverSlotWord = isFound ? packReceiverTarget ({ found.slot, found.epoch }) : -1;
        if (isFound && found.displayName.isNotEmpty())
            auditionReceiverName = found.displayName;
    }
}
