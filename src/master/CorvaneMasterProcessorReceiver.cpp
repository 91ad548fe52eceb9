// CorvaneMasterProcessor: what the Radude keeps per Receiver slot.

#include "master/CorvaneMasterProcessor.h"

#include "audition/AuditionClipFile.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/SlowStepLog.h"
#include "registry/SessionRegistry.h"

#include <algorithm>

// Hands audition clips and stack rows to Receivers through the session registry, and keeps each
// Receiver tied to its slot, epoch and row. A clip travels as a file plus a staged command:
// stageClipOnReceiver writes both, activateReceiverClip starts the clip once the slot reports it
// loaded, and stopReceiverClip publishes a stop whose acknowledgement ends the engagement.
// runAdoptionTick binds new Receivers, follows those that return under another uuid and brings the
// slots in line with the routing. The routing map and the writer bookkeeping are used under
// stackLock; receiverHandoff describes the clip or stop in flight.
int& CorvaneMasterProcessor::snapshotWriterIndexFor (int slot)
{
    // The returned reference points into the map, so the caller must hold stackLock while using
    // it, as publishRowToReceiverSlot does; otherwise a prune could erase the entry. Locking again
    // here is fine because JUCE's CriticalSection is re-entrant.
    const juce::ScopedLock sl (stackLock);
    const int epoch = sessionRegistry != nullptr ? sessionRegistry->getSlotEpochRealTime (slot) : 0;

    auto& index = snapshotWriterIndexes[slot];
    const auto known = snapshotWriterEpochs.find (slot);
    // If the slot was recorded with epoch 3 and now reports 4, the index restarts at 0 and 4 is
    // recorded; further calls at epoch 4 keep the index.
    if (known == snapshotWriterEpochs.end() || known->second != epoch)
    {
        // A claim, bind or reap reset the slot's buffers to state word 2:
        // only writer index 0 fits that state again.
        index = 0;
        snapshotWriterEpochs[slot] = epoch;
    }
    return index;
}

// Forgets the writer state of slots that are not in the list. Such a slot counts as unknown when
// it comes back and starts again at index 0.
void CorvaneMasterProcessor::pruneSnapshotWriters (const std::vector<int>& aliveSlots)
{
    const juce::ScopedLock sl (stackLock);
    auto isAlive = [&aliveSlots] (int slot) { return std::find (aliveSlots.begin(), aliveSlots.end(), slot) != aliveSlots.end(); };

    // erase returns the next element, so the loop must not advance by itself as well.
    for (auto it = snapshotWriterIndexes.begin(); it != snapshotWriterIndexes.end();)
        it = isAlive (it->first) ? std::next (it) : snapshotWriterIndexes.erase (it);
    for (auto it = snapshotWriterEpochs.begin(); it != snapshotWriterEpochs.end();)
        it = isAlive (it->first) ? std::next (it) : snapshotWriterEpochs.erase (it);
}

//==============================================================================
// Clip hand-off.

namespace
{
juce::String flagText (bool b) { return b ? "1" : "0"; }
void logHandoff (const juce::String& text) { CorvaneLog::log ("[REC-DIAG][LOCAL-TX] " + text); }
} // namespace

juce::uint64 CorvaneMasterProcessor::nextReceiverGeneration() const
{
    // Generations never repeat within one Radude and, following the
    // machine's high-resolution counter, not across Radudes either.
    const auto ticks = static_cast<juce::uint64> (juce::Time::getHighResolutionTicks());
    // With a last generation of 500, ticks of 480 give 501 and ticks of 900 give 900. The floor of
    // 1 keeps 0 free, which the hand-off uses for "no command".
    return std::max<juce::uint64> ({ receiverHandoff.lastCommandGen + 1, ticks, 1 });
}

// Writes the clip file and stages the load command, but does not start playback;
// activateReceiverClip does that later. When it returns false, receiverHandoff still describes the
// earlier clip.
bool CorvaneMasterProcessor::stageClipOnReceiver (const AuditionClip& clip, bool keepEngaged)
{
    auto& registry = ensureSessionRegistry();
    if (! registry.isOpen())
        return false;

    juce::int64 slotWord = -1;
    juce::String uuid, key;
    {
        // Slot word, uuid and key are copied under one lock, so that they describe the same
        // Receiver.
        const juce::ScopedLock sl (stackLock);
        slotWord = auditionReceiverSlotWord.load();
        uuid = auditionReceiverUuid;
        key = sessionKey;
    }
    const auto target = unpackReceiverTarget (slotWord);
    if (slotWord == -1 || ! target.isValid() || uuid.isEmpty() || key.isEmpty())
        return false;

    // One number names both the file and the command, so a new clip gets a file of its own instead
    // of overwriting the one staged before.
    const auto generation = nextReceiverGeneration();
    const auto file = getRuntimeFolder (getAppDataRoot()).getChildFile (auditionClipFileName (generation));
    ensureRuntimeFolder (getAppDataRoot());
    if (! clip.writeToFile (file))
    {
        logHandoff ("writeFailed file=" + file.getFileName());
        return false;
    }

    LocalCommand command;
    command.kind = LocalCommand::loadAndPlay;
    command.launchMode = clip.launchMode;
    command.clipPath = file.getFullPathName();
    command.libraryId = clip.dbId;
    // The Receiver plays the clip on its own clock, so it must hear the same
    // speed and loop region the local player uses.
    const auto region = getAuditionLoopRegion();
    command.speed = getAuditionSpeed();
    command.loop = getAuditionLoop() ? 1 : 0;
    command.loopRegionEnabled = region.enabled ? 1 : 0;
    command.regionStart = region.start;
    command.regionEnd = region.end;
    command.clipFlagA = clip.keepPosition;
    command.clipFlagB = clip.alignToSong;

    const auto staged = registry.stageLocalCommand (target.slot, target.epoch, uuid, key,
                                                    static_cast<juce::int64> (generation), command);
    if (staged == 0)
    {
        // The command was not published, so the file would be left behind with nothing pointing to
        // it.
        file.deleteFile();
        logHandoff ("publishFailed commandGen=" + juce::String (generation) + " slot=" + juce::String (target.slot));
        return false;
    }

    auto& h = receiverHandoff;
    // The old path is saved before it is overwritten. Its file goes only now, after the new
    // command was accepted.
    const auto earlierFile = h.stagedFilePath;
    h.lastCommandGen = generation;
    h.stagedSlot = target.slot;
    h.stagedEpoch = target.epoch;
    h.stagedReceiverUuid = uuid;
    h.stagedSessionKey = key;
    h.stagedLaunchMode = clip.launchMode;
    h.stagedFilePath = file.getFullPathName();
    h.stagedAtMs = juce::Time::getMillisecondCounterHiRes();
    if (earlierFile.isNotEmpty() && earlierFile != h.stagedFilePath)
        juce::File (earlierFile).deleteFile();
    // A new clip replaces a stop that still waits for its acknowledgement. Left pending, that stop
    // would keep activateReceiverClip in its first branch and finally clear engaged under the new
    // clip.
    h.pendingStopGen = 0;
    h.pendingStopSlot = -1;
    h.pendingStopEpoch = 0;
    // While engaged is set, holdLiveEventsForStagedClipRealTime holds the live events back.
    // keepEngaged leaves the flag as it is, set or not.
    if (! keepEngaged)
        h.engaged = true;

    logHandoff ("staged commandGen=" + juce::String (generation) + " slot=" + juce::String (target.slot) + " epoch="
                + juce::String (target.epoch) + " dbId=" + juce::String (clip.dbId) + " keepEngaged=" + flagText (keepEngaged)
                + " events=" + juce::String ((int) clip.events.size()));
    return true;
}

// Moves the hand-off on by at most one step per call, so it has to be called repeatedly: it
// settles a pending stop, waits for the clip to load, gives up after the time-out, or activates
// the loaded clip.
void CorvaneMasterProcessor::activateReceiverClip (bool hostPlaying)
{
    if (sessionRegistry == nullptr)
        return;
    auto& registry = *sessionRegistry;
    auto& h = receiverHandoff;
    const bool mapped = registry.isOpen();
    auto generationsOf = [&registry] (int slot) { return registry.getCommandGenerationsRealTime (slot); };
    auto inRange = [] (int slot) { return slot >= 0 && slot < corvane::registry::numReceiverSlots; };

    if (h.pendingStopGen != 0)
    {
        // The stop has a generation of its own, and the slot acknowledges it by reporting that
        // generation as loaded.
        const bool acked = mapped && inRange (h.pendingStopSlot)
                           && static_cast<juce::uint64> (generationsOf (h.pendingStopSlot).loaded) == h.pendingStopGen;
        const auto current = unpackReceiverTarget (auditionReceiverSlotWord.load());
        const int currentSlot = current.isValid() ? current.slot : -1;
        const int currentEpoch = current.isValid() ? current.epoch : 0;
        // If the stop went to slot 3 at epoch 7 and the audition target is now slot 3 at epoch 8,
        // or no slot at all, waiting for the acknowledgement is pointless and the engagement ends.
        const bool targetGone = currentSlot != h.pendingStopSlot || currentEpoch != h.pendingStopEpoch;
        if (acked || targetGone)
        {
            h.engaged = false;
            logHandoff ("engaged-cleared stopGen=" + juce::String (h.pendingStopGen) + " acked=" + flagText (acked)
                        + " targetGone=" + flagText (targetGone));
            h.pendingStopGen = 0;
            h.pendingStopSlot = -1;
            h.pendingStopEpoch = 0;
        }
        // While a stop is pending nothing else is looked at, even in the call that settles it.
        return;
    }

    // stopReceiverClip sets the generation back to 0, so a stopped clip is not activated
    // afterwards.
    if (h.lastCommandGen == 0)
        return;
    const auto generation = static_cast<juce::int64> (h.lastCommandGen);
    // The clip is already active. The mapping and the slot range are tested first, because the
    // generations are read only for a valid slot of an open registry.
    if (mapped && inRange (h.stagedSlot) && generationsOf (h.stagedSlot).active == generation)
        return;

    if (! mapped || ! inRange (h.stagedSlot) || generationsOf (h.stagedSlot).loaded != generation)
    {
        // A Receiver that cannot load the clip would leave the audition
        // silent for good: after a bounded wait it gets live events instead.
        if (juce::Time::getMillisecondCounterHiRes() - h.stagedAtMs >= receiverLoadTimeoutMs)
        {
            // Logged before the stop, which resets stagedSlot to -1.
            logHandoff ("loadTimeout commandGen=" + juce::String (generation) + " slot=" + juce::String (h.stagedSlot)
                        + " -> live events");
            stopReceiverClip();
            // stopReceiverClip may have left a stop pending with engaged still set. Both are
            // dropped here, so live events return without waiting for a Receiver that did not
            // respond.
            h.engaged = false;
            h.pendingStopGen = 0;
            h.pendingStopSlot = -1;
            h.pendingStopEpoch = 0;
        }
        return;
    }

    if (h.stagedLaunchMode == AuditionClip::TransportStart && hostPlaying)
        return;   // armed while the host stands, so it starts with the next transport start

    // Uses the slot, epoch, uuid and key recorded at staging, not the current audition target. A
    // failure changes nothing in the hand-off, so the next call tries again.
    if (registry.activateLocalCommand (h.stagedSlot, h.stagedEpoch, h.stagedReceiverUuid, h.stagedSessionKey, generation))
        logHandoff ("activated commandGen=" + juce::String (generation) + " slot=" + juce::String (h.stagedSlot)
                    + " playing=" + flagText (hostPlaying));
    else
        logHandoff ("activateFailed commandGen=" + juce::String (generation));
}

// Publishes a stop for the staged clip, deletes its file and clears the staged fields. The
// engagement ends at once or later in activateReceiverClip, depending on whether an
// acknowledgement is worth waiting for.
void CorvaneMasterProcessor::stopReceiverClip()
{
    auto& h = receiverHandoff;
    if (h.lastCommandGen == 0)
    {
        // A second stop must not end the engagement while the first still waits for its
        // acknowledgement.
        if (h.pendingStopGen == 0)
            h.engaged = false;
        return;
    }

    const auto generation = nextReceiverGeneration();
    // A clip armed for the transport start is taken as silent while the host stands still. This is
    // worked out here because stagedLaunchMode is reset further down.
    const bool silentArm = h.stagedLaunchMode == AuditionClip::TransportStart && ! readHostTransport().playing;

    bool published = false;
    if (sessionRegistry != nullptr)
    {
        LocalCommand stop;
        stop.kind = LocalCommand::stop;
        stop.launchMode = LocalCommand::TransportStart;
        published = sessionRegistry->stageLocalCommand (h.stagedSlot, h.stagedEpoch, h.stagedReceiverUuid, h.stagedSessionKey,
                                                        static_cast<juce::int64> (generation), stop)
                    != 0;
    }
    logHandoff ("stop commandGen=" + juce::String (generation) + " published=" + flagText (published)
                + " silentArm=" + flagText (silentArm));

    if (h.stagedFilePath.isNotEmpty())
        juce::File (h.stagedFilePath).deleteFile();
    // Slot and epoch are kept aside, since the pending stop needs them after the staged fields are
    // cleared.
    const int slot = h.stagedSlot;
    const int epoch = h.stagedEpoch;
    h.stagedFilePath.clear();
    h.stagedReceiverUuid.clear();
    h.stagedSessionKey.clear();
    h.lastCommandGen = 0;
    h.stagedSlot = -1;
    h.stagedEpoch = 0;
    h.stagedLaunchMode = AuditionClip::TransportStart;

    // Either no stop went out, so no acknowledgement can come, or the clip was silent; live events
    // may resume straight away.
    if (! published || silentArm)
    {
        h.engaged = false;
        h.pendingStopGen = 0;
        h.pendingStopSlot = -1;
        h.pendingStopEpoch = 0;
    }
    else
    {
        // engaged stays set on this path, so live events remain held until activateReceiverClip
        // sees the acknowledgement or a changed target.
        h.pendingStopGen = generation;
        h.pendingStopSlot = slot;
        h.pendingStopEpoch = epoch;
    }
}

// Returns true when the caller has to hold its live events back. Over three engaged blocks in a
// row the flush runs only in the first; one block without engagement arms it again.
bool CorvaneMasterProcessor::holdLiveEventsForStagedClipRealTime (ReceiverTarget target) noexcept
{
    if (! receiverHandoff.engaged.load())
    {
        engagedSeenRealTime = false;
        return false;
    }
    // First block of an engagement: end what the live stream left sounding.
    if (! engagedSeenRealTime)
    {
        engagedSeenRealTime = true;
        flushAuditionTargetRealTime (target);
    }
    return true;
}

//==============================================================================
// The audition Receiver and the adoption tick.

void CorvaneMasterProcessor::resolveAuditionReceiver (const juce::String& uuid)
{
    // Called with stackLock held. The uuid is stored even if no slot is found, so that
    // runAdoptionTick can resolve it later.
    auditionReceiverUuid = uuid;
    // Cleared before the early returns, so the slot of the previous choice cannot stay in use with
    // the new uuid.
    auditionReceiverSlotWord = -1;
    if (uuid.isEmpty())
    {
        auditionReceiverName.clear();
        return;
    }
    if (sessionRegistry == nullptr || ! sessionRegistry->isOpen())
        return;

    SessionRegistry::ReceiverLookup found;
    if (sessionRegistry->findReceiverForMaster (sessionKey, uuid, found))
    {
        auditionReceiverName = found.displayName.trim();
        auditionReceiverOffline = false;
        // Slot and epoch share one word, so a reader gets a matching pair from a single load.
        auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
    }
    else
    {
        auditionReceiverOffline = true;   // the name stays, so the tick can find it again
    }
}

void CorvaneMasterProcessor::setAuditionReceiverUuid (const juce::String& uuid)
{
    ensureSessionRegistry();
    // The clip of the previous choice is stopped before the uuid changes, and before stackLock is
    // taken.
    stopReceiverClip();
    const juce::ScopedLock sl (stackLock);
    resolveAuditionReceiver (uuid.trim());
}

// One pass that brings the registry and the routing together: adoption, self-heal, row sync,
// audition target and pruning, in that order. Where a listing reports failure, the steps that
// depend on it are left to a later tick.
void CorvaneMasterProcessor::runAdoptionTick()
{
    SlowStepLog slow ("registry-poll", 50.0);

    auto& registry = ensureSessionRegistry();
    if (! registry.isOpen())
        return;
    ensureMasterSlotAndHeartbeat();
    registry.cleanupDead();
    MasterConflictWarn();
    refreshStackRowTargets();

    juce::String key, auditionName;
    std::map<juce::String, ReceiverRoute> routing;
    {
        const juce::ScopedLock sl (stackLock);
        key = sessionKey;
        // The pass works on a copy of the routing. Changes made through setStackRowReceiver go to
        // the member, so the copy is read again after a heal.
        routing = receiverRouting;
        auditionName = auditionReceiverName.trim();
    }
    if (key.isEmpty())
        return;

    auto routeRowOf = [&routing] (const juce::String& uuid)
    {
        const auto it = routing.find (uuid);
        return it == routing.end() ? -1 : clampRouteRow (it->second.row);
    };

    // Adoption: unbound live Receivers join this Radude on their route's row.
    for (const auto& info : registry.listUnboundReceiverSlots())
    {
        // A Receiver without a route is bound with row -1, for which publishRowToReceiverSlot does
        // nothing.
        const int row = routeRowOf (info.uuid);
        if (registry.bindReceiver (info.slot, info.uuid, info.instanceId, key, row))
            publishRowToReceiverSlot (registry, info.slot, info.uuid, key, row);
    }

    bool ok = false;
    const auto bound = registry.listReceiverSlotsBoundTo (key, ok);
    juce::String nameMatchUuid;
    // A failed listing must not be taken for an empty one, or every routed Receiver would seem to
    // have gone.
    if (ok)
    {
        boundReceiverCount = static_cast<int> (bound.size());
        int matches = 0;
        for (const auto& info : bound)
            if (auditionName.isNotEmpty() && info.displayName == auditionName)
            {
                ++matches;
                nameMatchUuid = info.uuid;
            }
        // The name counts only if exactly one bound Receiver bears it; with two called "Bass"
        // neither is followed.
        if (matches != 1)
            nameMatchUuid.clear();

        // Routing self-heal: a routed Receiver that came back under a new
        // uuid with the same, unambiguous name takes its row back.
        struct RoutingHeal
        {
            int row;
            juce::String name, oldUuid, newUuid;
        };
        std::vector<RoutingHeal> heals;
        auto isBound = [&bound] (const juce::String& uuid)
        {
            return std::any_of (bound.begin(), bound.end(), [&uuid] (const auto& info) { return info.uuid == uuid; });
        };
        auto hasRoute = [&routing] (const juce::String& uuid)
        {
            const auto it = routing.find (uuid);
            return it != routing.end() && it->second.row >= 0;
        };
        for (const auto& [uuid, route] : routing)
        {
            const auto name = route.name.trim();
            // Only a route with a row and a known name, whose uuid is no longer bound, can be
            // healed.
            if (route.row < 0 || isBound (uuid) || name.isEmpty())
                continue;
            juce::String match;
            int count = 0;
            for (const auto& info : bound)
                if (info.displayName == name)
                {
                    ++count;
                    match = info.uuid;
                }
            // A Receiver that already has a row of its own is not moved to another one.
            if (count == 1 && ! hasRoute (match))
                heals.push_back ({ route.row, name, uuid, match });
        }
        // Two lost routes, say rows 2 and 5, may both match the one bound "Bass". Neither is
        // applied then, because nothing tells which row it belongs to.
        std::vector<RoutingHeal> unique;
        for (const auto& h : heals)
            if (std::count_if (heals.begin(), heals.end(), [&h] (const auto& o) { return o.newUuid == h.newUuid; }) == 1)
                unique.push_back (h);
        for (const auto& h : unique)
        {
            // This also sets the old uuid's route to -1, so the same heal does not come up again
            // on the next tick.
            setStackRowReceiver (h.row, h.newUuid);
            CorvaneLog::log ("Routing self-heal: row=" + juce::String (h.row) + " name=" + h.name + " " + h.oldUuid + " -> "
                             + h.newUuid);
        }
        if (! unique.empty())
        {
            const juce::ScopedLock sl (stackLock);
            // routeRowOf reads this copy by reference. Without the refresh the row sync below
            // would still find no row for the healed uuid.
            routing = receiverRouting;
        }

        // Row sync: each bound slot plays the row its route names.
        for (const auto& info : bound)
        {
            const int row = routeRowOf (info.uuid);
            if (info.assignedRow != row)
            {
                registry.setReceiverRow (info.slot, info.uuid, key, row);
                // Also when the row change failed: a slot that did take the
                // row must not stay silent until the row's next publication.
                publishRowToReceiverSlot (registry, info.slot, info.uuid, key, row);
            }
        }
    }

    // The audition Receiver, when auditions go to a Receiver.
    bool healed = false, resolved = false;
    // The block below only collects the outcome under stackLock; stopping playback and logging
    // follow once the lock is released.
    juce::String oldUuid, statusName;
    int statusSlot = -1;
    bool lostReceiver = false;
    {
        const juce::ScopedLock sl (stackLock);
        if (getAuditionOutputTarget() == 1 && auditionReceiverUuid.isNotEmpty())
        {
            SessionRegistry::ReceiverLookup found;
            // Looked up again on each tick, since slot and epoch can change while the uuid stays
            // the same.
            if (registry.findReceiverForMaster (key, auditionReceiverUuid, found))
            {
                resolved = true;
                auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
                auditionReceiverOffline = false;
                statusName = found.displayName.trim();
                statusSlot = found.slot;
            }
            else if (nameMatchUuid.isNotEmpty() && registry.findReceiverForMaster (key, nameMatchUuid, found))
            {
                // The same Receiver came back under a new uuid (a copied
                // project, a lost state): follow it by its name.
                healed = true;
                oldUuid = auditionReceiverUuid;
                auditionReceiverUuid = nameMatchUuid;
                auditionReceiverName = found.displayName.trim();
                auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
                auditionReceiverOffline = false;
                statusName = auditionReceiverName;
                statusSlot = found.slot;
            }
            else
            {
                // Only the slot is dropped. The uuid and the name stay, so a later tick can find
                // the Receiver again.
                auditionReceiverSlotWord = -1;
                auditionReceiverOffline = true;
                lostReceiver = true;
            }
        }
    }
    if (lostReceiver)
        stopPlayback();   // also stops the clip staged on the lost Receiver
    if (healed)
        CorvaneLog::log ("Audition self-heal: name=" + statusName + " " + oldUuid + " -> " + getAuditionReceiverUuid());

    // Built on every tick, whatever the output target: a chosen Receiver
    // that auditions do not go to shows as unresolved.
    const auto status = juce::String (resolved ? "resolved" : "unresolved") + " uuid="
                        + getAuditionReceiverUuid().substring (0, 8) + " name=\"" + statusName + "\" slot="
                        + juce::String (statusSlot) + " healed=" + (healed ? "1" : "0");
    // Logged only when the text differs from the last one, otherwise each tick would add the same
    // line.
    if (status != lastAuditionTargetStatus)
    {
        lastAuditionTargetStatus = status;
        CorvaneLog::log ("[AuditionTarget] " + status + " | slots: " + registry.describeSlots (key));
    }

    bool aliveOk = false;
    const auto alive = registry.listAliveReceiverSlots (aliveOk);
    // After a failed listing an empty list would make the prune forget the writer state of all
    // slots.
    if (aliveOk)
    {
        std::vector<int> slots;
        for (const auto& info : alive)
            slots.push_back (info.slot);
        pruneSnapshotWriters (slots);
    }
}

void CorvaneMasterProcessor::publishRowToReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid,
                                                       const juce::String& key, int row)
{
    // Also turns away -1, the row of a Receiver without a route.
    if (! juce::isPositiveAndBelow (row, numClipSlots))
        return;
    // Under the stack lock, so no publication of the row overtakes this copy
    // into the Receiver's buffers.
    const juce::ScopedLock sl (stackLock);
    const auto snapshot = stackEngine->getPublishedSnapshot (row);
    if (snapshot->serial == 0)
        return;   // the row never published a clip
    registry.publishRowSnapshot (slot, uuid, key, row, snapshotWriterIndexFor (slot), *snapshot);
}

//==============================================================================
// Routing.

std::vector<CorvaneMasterProcessor::AuditionReceiverChoice> CorvaneMasterProcessor::listAuditionReceivers()
{
    std::vector<AuditionReceiverChoice> choices;
    if (sessionRegistry == nullptr || ! sessionRegistry->isOpen())
        return choices;
    for (const auto& r : sessionRegistry->listBoundReceivers (getSessionKey()))
        choices.push_back ({ r.uuid.trim(), r.displayName.trim(), r.slot });
    return choices;
}

// An empty uuid clears the choice and succeeds even with the registry closed. A false return
// leaves the stored choice unchanged.
bool CorvaneMasterProcessor::selectAuditionReceiver (const juce::String& uuidToSelect)
{
    const auto uuid = uuidToSelect.trim();
    auto& registry = ensureSessionRegistry();
    if (uuid.isEmpty())
    {
        stopReceiverClip();
        const juce::ScopedLock sl (stackLock);
        auditionReceiverUuid.clear();
        auditionReceiverName.clear();
        auditionReceiverSlotWord = -1;
        auditionReceiverOffline = false;
        return true;
    }
    if (! registry.isOpen())
        return false;

    SessionRegistry::ReceiverLookup found;
    // Checked before the stop, so asking for an unknown Receiver does not interrupt the clip in
    // progress.
    if (! registry.findReceiverForMaster (getSessionKey(), uuid, found))
        return false;
    stopReceiverClip();

    const juce::ScopedLock sl (stackLock);
    // The stop ran without the lock, so the slot and epoch found earlier may be out of date.
    if (! registry.findReceiverForMaster (sessionKey, uuid, found))
        return false;   // gone meanwhile
    auditionReceiverUuid = uuid;
    auditionReceiverName = found.displayName.trim();
    auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
    auditionReceiverOffline = false;
    return true;
}

// Stores the route of a Receiver, where row -1 means none, and applies it at once if the Receiver
// is bound. Without a session key the route is stored all the same, but the result is false.
bool CorvaneMasterProcessor::routeReceiverToRow (const juce::String& uuidToRoute, int row)
{
    const auto uuid = uuidToRoute.trim();
    if (uuid.isEmpty() || row < -1 || row > 15 || sessionRegistry == nullptr)
        return false;
    auto& registry = *sessionRegistry;
    const auto key = getSessionKey();

    int foundSlot = -1;
    juce::String foundName;
    if (key.isNotEmpty())
    {
        foundSlot = registry.findBoundReceiverSlot (uuid, key);
        SessionRegistry::ReceiverInfo info;
        // The slot may have changed hands between the two calls. If uuid or key no longer match,
        // the Receiver counts as not found.
        if (foundSlot >= 0 && registry.getReceiverInfo (foundSlot, info) && info.uuid.trim() == uuid
            && info.boundSessionKey.trim() == key)
            foundName = info.displayName.trim();
        else
            foundSlot = -1;
    }

    int previousRow = -1;
    {
        const juce::ScopedLock sl (stackLock);
        if (juce::isPositiveAndBelow (row, numStackRows))
        {
            // The change is flagged only if the row was playing through the synthesiser;
            // takeRowTargetChanged picks the flag up.
            if (gmTargets[(size_t) row])
                rowTargetChanged[(size_t) row] = true;
            gmTargets[(size_t) row] = false;
        }
        // Looked up with find first, because the operator below creates a missing entry and a new
        // Receiver would then seem to have had a row.
        const auto known = receiverRouting.find (uuid);
        if (known != receiverRouting.end())
            previousRow = known->second.row;
        auto& route = receiverRouting[uuid];
        route.row = row;
        // The name of an absent Receiver is kept, since the self-heal depends on it.
        if (foundName.isNotEmpty())
            route.name = foundName;
    }
    refreshStackRowTargets();

    if (key.isEmpty())
        return false;
    // Not bound at present: the stored route is enough, as runAdoptionTick applies it when the
    // Receiver is bound.
    if (foundSlot < 0)
        return true;
    if (! registry.setReceiverRow (foundSlot, uuid, key, row))
        return false;
    // The old row's Receiver list loses this Receiver, the new row's gains it
    // and the Receiver is handed the new row's clip.
    if (juce::isPositiveAndBelow (previousRow, numClipSlots))
        republishStackSlot (previousRow);
    // A move from row 2 to 5 republishes both rows, from 2 to -1 only row 2, and from 5 to 5 that
    // row just once.
    if (juce::isPositiveAndBelow (row, numClipSlots) && row != previousRow)
        republishStackSlot (row);
    return true;
}

// Makes the given Receiver the only one on the row by unrouting the others first. An empty uuid
// just clears the row.
bool CorvaneMasterProcessor::setStackRowReceiver (int row, const juce::String& uuidToRoute)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return false;
    const auto uuid = uuidToRoute.trim();

    // Collected first and unrouted afterwards, because routeReceiverToRow changes the map this
    // loop walks through.
    std::vector<juce::String> others;
    {
        const juce::ScopedLock sl (stackLock);
        if (gmTargets[(size_t) row])
            rowTargetChanged[(size_t) row] = true;
        gmTargets[(size_t) row] = false;
        rememberedTargets[(size_t) row] = {};
        for (const auto& [routed, route] : receiverRouting)
            if (route.row == row && routed != uuid)
                others.push_back (routed);
    }

    bool ok = true;
    // The call stands to the left of the &&, so the remaining Receivers are still unrouted after
    // one has failed.
    for (const auto& other : others)
        ok = routeReceiverToRow (other, -1) && ok;
    if (uuid.isNotEmpty())
        ok = routeReceiverToRow (uuid, row) && ok;
    refreshStackRowTargets();
    return ok;
}

bool CorvaneMasterProcessor::setStackRowToGm (int row)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return false;

    std::vector<juce::String> routed;
    {
        const juce::ScopedLock sl (stackLock);
        for (const auto& [uuid, route] : receiverRouting)
            if (route.row == row)
            {
                // Only the first Receiver found is remembered, for rememberedRowReceiver to offer
                // later. If the row had none, the earlier memory stays.
                if (routed.empty())
                    rememberedTargets[(size_t) row] = { uuid, route.name };
                routed.push_back (uuid);
            }
    }

    bool ok = true;
    for (const auto& uuid : routed)
        ok = routeReceiverToRow (uuid, -1) && ok;

    {
        const juce::ScopedLock sl (stackLock);
        // Set even if an unrouting failed; the failure shows only in the return value. Routing to
        // -1 does not touch this flag.
        gmTargets[(size_t) row] = true;
    }
    refreshStackRowTargets();
    // Opened now, so the row's next notes find the synthesiser warm; the
    // channel reset clears what the row left sounding on its channel.
    systemSynth->requestOpen();
    systemSynth->requestProgramRefresh (true);
    return ok;
}

// Finds the Receiver the row had before, by uuid first and then by name. The result is empty if
// neither leads to exactly one live Receiver.
juce::String CorvaneMasterProcessor::rememberedRowReceiver (int row)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return {};
    const auto remembered = getRememberedTarget (row);
    const auto live = listAuditionReceivers();

    for (const auto& r : live)
        if (remembered.uuid.isNotEmpty() && r.uuid == remembered.uuid.trim())
            return r.uuid;

    const auto name = remembered.name.trim();
    if (name.isEmpty())
        return {};
    juce::String match;
    int matches = 0;
    for (const auto& r : live)
        if (r.displayName == name)
        {
            ++matches;
            match = r.uuid;
        }
    return matches == 1 ? match : juce::String();
}

bool CorvaneMasterProcessor::takeRowTargetChanged (int row) noexcept
{
    // exchange reads and clears the flag in one atomic step, so a change is reported once and the
    // next call gives false until the flag is set again.
    return juce::isPositiveAndBelow (row, numStackRows) && rowTargetChanged[(size_t) row].exchange (false);
}

//==============================================================================
void CorvaneMasterProcessor::MasterConflictWarn()
{
    if (sessionRegistry == nullptr)
        return;
    const int others = sessionRegistry->countOtherLiveMasters (instanceToken);
    if (others < 0)
        return;   // lock time-out: ask again next tick
    if (others == 0)
    {
        // The conflict is over, so the waiting time starts afresh. A new conflict may warn again,
        // but only once an open dialog has been closed.
        conflictSinceMs = 0;
        if (! conflictDialogShown->load())
            conflictHandled = false;
        return;
    }

    const auto now = nowMs();
    if (conflictSinceMs == 0)
        conflictSinceMs = now;
    // The conflict has to last 4000 ms: first seen at 10000, it brings up the warning at 14000 at
    // the earliest, which spares the user a brief overlap.
    if (conflictHandled || conflictDialogShown->load() || now - conflictSinceMs < 4000)
        return;

    if (CorvaneSettings().getMasterConflictWarnDismissed())
    {
        // Marked as handled, so this line is logged once per conflict and not on each tick.
        conflictHandled = true;
        CorvaneLog::log ("MasterConflictWarn: second live master detected -> silenced by user setting");
        return;
    }

    auto* editor = getActiveEditor();
    if (showMasterConflictDialog == nullptr || editor == nullptr || ! editor->isShowing()
        || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;   // try again next tick

    // Both flags are set before the dialog opens, so a tick that runs while it is showing does not
    // open another.
    conflictHandled = true;
    conflictDialogShown->store (true);
    CorvaneLog::log ("MasterConflictWarn: second live master detected -> showing warning");
    // The dialog may outlive the processor: the user's choice is still kept,
    // but the processor is reached only while it exists.
    auto destroyed = shutdownFlag;
    showMasterConflictDialog ([this, destroyed] (bool ticked)
                              {
                                  // The flag is tested before anything reaches through this; it is
                                  // a copy of the shared pointer and so outlives the processor.
                                  if (destroyed != nullptr && ! destroyed->load())
                                      onMasterConflictWarningClosed (ticked);
                                  else if (ticked)
                                      CorvaneSettings().setMasterConflictWarnDismissed();
                              });
}

void CorvaneMasterProcessor::onMasterConflictWarningClosed (bool dontShowAgain)
{
    if (dontShowAgain)
        CorvaneSettings().setMasterConflictWarnDismissed();
    // conflictHandled stays set, so closing the dialog does not bring it back for the same
    // conflict.
    conflictDialogShown->store (false);
}
