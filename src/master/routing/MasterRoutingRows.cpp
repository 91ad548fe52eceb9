// MasterRouting: the stack rows' routing to Receivers and the built-in
// synthesiser, and the adoption tick that binds Receivers, keeps their rows
// in step and finds the audition Receiver again.

#include "master/routing/MasterRouting.h"

#include "foundation/CorvaneLog.h"
#include "foundation/SlowStepLog.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"
#include "registry/SessionRegistry.h"

#include <algorithm>

bool MasterRouting::routeReceiverToRow (const juce::String& uuidToRoute, int row)
{
    const auto uuid = uuidToRoute.trim();
    if (uuid.isEmpty() || row < -1 || row > 15 || sessionRegistry() == nullptr)
        return false;
    auto& registry = *sessionRegistry();
    const auto key = getSessionKey();

    int foundSlot = -1;
    juce::String foundName;
    if (key.isNotEmpty())
    {
        foundSlot = registry.findBoundReceiverSlot (uuid, key);
        SessionRegistry::ReceiverInfo info;
        if (foundSlot >= 0 && registry.getReceiverInfo (foundSlot, info) && info.uuid.trim() == uuid
            && info.boundSessionKey.trim() == key)
            foundName = info.displayName.trim();
        else
            foundSlot = -1;
    }

    int previousRow = -1;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        if (juce::isPositiveAndBelow (row, numStackRows))
        {
            if (gmTargets[(size_t) row])
                rowTargetChanged[(size_t) row] = true;
            gmTargets[(size_t) row] = false;
        }
        const auto known = receiverRouting.find (uuid);
        if (known != receiverRouting.end())
            previousRow = known->second.row;
        auto& route = receiverRouting[uuid];
        route.row = row;
        if (foundName.isNotEmpty())
            route.name = foundName;
    }
    ctx.stack().refreshStackRowTargets();

    if (key.isEmpty())
        return false;
    if (foundSlot < 0)
        return true;
    if (! registry.setReceiverRow (foundSlot, uuid, key, row))
        return false;
    // The old row's Receiver list loses this Receiver, the new row's gains it
    // and the Receiver is handed the new row's clip.
    if (juce::isPositiveAndBelow (previousRow, numClipSlots))
        ctx.stack().republishStackSlot (previousRow);
    if (juce::isPositiveAndBelow (row, numClipSlots) && row != previousRow)
        ctx.stack().republishStackSlot (row);
    return true;
}

bool MasterRouting::setStackRowReceiver (int row, const juce::String& uuidToRoute)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return false;
    const auto uuid = uuidToRoute.trim();

    std::vector<juce::String> others;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        if (gmTargets[(size_t) row])
            rowTargetChanged[(size_t) row] = true;
        gmTargets[(size_t) row] = false;
        rememberedTargets[(size_t) row] = {};
        for (const auto& [routed, route] : receiverRouting)
            if (route.row == row && routed != uuid)
                others.push_back (routed);
    }

    bool ok = true;
    for (const auto& other : others)
        ok = routeReceiverToRow (other, -1) && ok;
    if (uuid.isNotEmpty())
        ok = routeReceiverToRow (uuid, row) && ok;
    ctx.stack().refreshStackRowTargets();
    return ok;
}

bool MasterRouting::setStackRowToGm (int row)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return false;

    std::vector<juce::String> routed;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        for (const auto& [uuid, route] : receiverRouting)
            if (route.row == row)
            {
                if (routed.empty())
                    rememberedTargets[(size_t) row] = { uuid, route.name };
                routed.push_back (uuid);
            }
    }

    bool ok = true;
    for (const auto& uuid : routed)
        ok = routeReceiverToRow (uuid, -1) && ok;

    {
        const juce::ScopedLock sl (ctx.stackLock);
        gmTargets[(size_t) row] = true;
    }
    ctx.stack().refreshStackRowTargets();
    // Opened now, so the row's next notes find the synthesiser warm; the
    // channel reset clears what the row left sounding on its channel.
    ctx.audition().outputs().getSystemSynth().requestOpen();
    ctx.audition().outputs().getSystemSynth().requestProgramRefresh (true);
    return ok;
}

juce::String MasterRouting::rememberedRowReceiver (int row)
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

bool MasterRouting::takeRowTargetChanged (int row) noexcept
{
    return juce::isPositiveAndBelow (row, numStackRows) && rowTargetChanged[(size_t) row].exchange (false);
}

std::map<juce::String, int> MasterRouting::getReceiverRouting() const
{
    std::map<juce::String, int> rows;
    const juce::ScopedLock sl (ctx.stackLock);
    for (const auto& [uuid, route] : receiverRouting)
        rows[uuid] = route.row;
    return rows;
}

std::map<juce::String, MasterRouting::ReceiverRoute> MasterRouting::getReceiverRoutingCopy() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return receiverRouting;
}

bool MasterRouting::isRowGmTarget (int row) const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return juce::isPositiveAndBelow (row, numStackRows) && gmTargets[(size_t) row];
}

MasterRouting::RememberedTarget MasterRouting::getRememberedTarget (int row) const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return juce::isPositiveAndBelow (row, numStackRows) ? rememberedTargets[(size_t) row] : RememberedTarget {};
}

void MasterRouting::setRowRouting (int row, bool toReceivers, bool toSynth)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return;
    ctx.audio.rowToReceivers[(size_t) row].store (toReceivers, std::memory_order_relaxed);
    ctx.audio.rowToSynth[(size_t) row].store (toSynth, std::memory_order_relaxed);
}

void MasterRouting::setRowReceiverTargets (int row, const std::vector<ReceiverTarget>& targets)
{
    if (! juce::isPositiveAndBelow (row, numStackRows))
        return;
    ctx.audio.rowTargets[(size_t) row].publish (targets);
}

void MasterRouting::runAdoptionTick()
{
    SlowStepLog slow ("registry-poll", 50.0);

    auto& registry = ensureSessionRegistry();
    if (! registry.isOpen())
        return;
    ensureMasterSlotAndHeartbeat();
    registry.cleanupDead();
    MasterConflictWarn();
    ctx.stack().refreshStackRowTargets();

    juce::String key, auditionName;
    std::map<juce::String, ReceiverRoute> routing;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        key = sessionKey;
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
        const int row = routeRowOf (info.uuid);
        if (registry.bindReceiver (info.slot, info.uuid, info.instanceId, key, row))
            publishRowToReceiverSlot (registry, info.slot, info.uuid, key, row);
    }

    bool ok = false;
    const auto bound = registry.listReceiverSlotsBoundTo (key, ok);
    juce::String nameMatchUuid;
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
            if (count == 1 && ! hasRoute (match))
                heals.push_back ({ route.row, name, uuid, match });
        }
        std::vector<RoutingHeal> unique;
        for (const auto& h : heals)
            if (std::count_if (heals.begin(), heals.end(), [&h] (const auto& o) { return o.newUuid == h.newUuid; }) == 1)
                unique.push_back (h);
        for (const auto& h : unique)
        {
            setStackRowReceiver (h.row, h.newUuid);
            CorvaneLog::log ("Routing self-heal: row=" + juce::String (h.row) + " name=" + h.name + " " + h.oldUuid + " -> "
                             + h.newUuid);
        }
        if (! unique.empty())
        {
            const juce::ScopedLock sl (ctx.stackLock);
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
    juce::String oldUuid, statusName;
    int statusSlot = -1;
    bool lostReceiver = false;
    bool leftStandIn = false;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        if (ctx.audition().getAuditionOutputTarget() == 1 && auditionReceiverUuid.isNotEmpty())
        {
            SessionRegistry::ReceiverLookup found;
            // A lookup that could not get the registry says nothing: the
            // resolution stays as it was until a tick that can ask.
            bool unanswered = false;
            auto isLive = [&] (const juce::String& uuid)
            {
                if (unanswered)
                    return false;
                const auto lookup = registry.lookUpReceiverForMaster (key, uuid, found);
                unanswered = lookup == SessionRegistry::LookupResult::timedOut;
                return lookup == SessionRegistry::LookupResult::found;
            };
            auto healTo = [&] (const juce::String& uuid)
            {
                healed = true;
                oldUuid = auditionReceiverUuid;
                auditionReceiverUuid = uuid;
                auditionReceiverName = found.displayName.trim();
                auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
                auditionReceiverOffline = false;
                statusName = auditionReceiverName;
                statusSlot = found.slot;
            };
            if (requestedAuditionReceiverUuid.isNotEmpty() && requestedAuditionReceiverUuid != auditionReceiverUuid
                && isLive (requestedAuditionReceiverUuid))
            {
                // The Receiver that was asked for is live again: it wins over
                // the one found by its name (a host that restores a Receiver
                // starts it under a fresh uuid and gives it its saved one a
                // moment later, while the name already matched).
                healTo (requestedAuditionReceiverUuid);
                leftStandIn = true;
            }
            else if (isLive (auditionReceiverUuid))
            {
                resolved = true;
                auditionReceiverSlotWord = packReceiverTarget ({ found.slot, found.epoch });
                auditionReceiverOffline = false;
                statusName = found.displayName.trim();
                statusSlot = found.slot;
            }
            else if (nameMatchUuid.isNotEmpty() && isLive (nameMatchUuid))
            {
                // The same Receiver came back under a new uuid (a copied
                // project, a lost state): follow it by its name.
                healTo (nameMatchUuid);
            }
            else if (! unanswered)
            {
                auditionReceiverSlotWord = -1;
                auditionReceiverOffline = true;
                lostReceiver = true;
            }
        }
        else if (ctx.audition().getAuditionOutputTarget() == 1)
        {
            // Auditions go to a Receiver but none is chosen: whatever still
            // plays (it started on another output) reaches nobody.
            const auto player = ctx.audition().getAuditionPlayer().getPlaybackState();
            lostReceiver = player.active || player.playing;
        }
    }
    if (lostReceiver)
        ctx.audition().stopPlayback();   // also stops the clip staged on the lost Receiver
    else if (leftStandIn)
        stopReceiverClip();   // a clip staged on the stand-in would play on there
    if (healed)
        CorvaneLog::log ("Audition self-heal: name=" + statusName + " " + oldUuid + " -> " + getAuditionReceiverUuid());

    // Built on every tick, whatever the output target: a chosen Receiver
    // that auditions do not go to shows as unresolved.
    const auto status = juce::String (resolved ? "resolved" : "unresolved") + " uuid="
                        + getAuditionReceiverUuid().substring (0, 8) + " name=\"" + statusName + "\" slot="
                        + juce::String (statusSlot) + " healed=" + (healed ? "1" : "0");
    if (status != lastAuditionTargetStatus)
    {
        lastAuditionTargetStatus = status;
        CorvaneLog::log ("[AuditionTarget] " + status + " | slots: " + registry.describeSlots (key));
    }

    bool aliveOk = false;
    const auto alive = registry.listAliveReceiverSlots (aliveOk);
    if (aliveOk)
    {
        std::vector<int> slots;
        for (const auto& info : alive)
            slots.push_back (info.slot);
        pruneSnapshotWriters (slots);
    }
}

void MasterRouting::publishRowToReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid,
                                              const juce::String& key, int row)
{
    if (! juce::isPositiveAndBelow (row, numClipSlots))
        return;
    // Under the stack lock, so no publication of the row overtakes this copy
    // into the Receiver's buffers.
    const juce::ScopedLock sl (ctx.stackLock);
    const auto snapshot = ctx.stack().getStackEngine().getPublishedSnapshot (row);
    if (snapshot->serial == 0)
        return;   // the row never published a clip
    registry.publishRowSnapshot (slot, uuid, key, row, snapshotWriterIndexFor (slot), *snapshot);
}

std::array<bool, MasterRouting::numStackRows> MasterRouting::getRoutedRows() const
{
    std::array<bool, numStackRows> routed {};
    const juce::ScopedLock sl (ctx.stackLock);
    for (const auto& entry : receiverRouting)
        if (juce::isPositiveAndBelow (entry.second.row, numStackRows))
            routed[(size_t) entry.second.row] = true;
    return routed;
}

std::array<bool, MasterRouting::numStackRows> MasterRouting::getInternalSynthFlags() const
{
    const juce::ScopedLock sl (ctx.stackLock);
    return gmTargets;
}

