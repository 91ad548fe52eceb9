// MasterRouting: the clip hand-off to the audition Receiver: staging a clip
// file with a load command, activating it once the Receiver has loaded it,
// the stop, and the audio thread's hold on live events while a staged clip
// plays.

#include "master/routing/MasterRouting.h"

#include "audition/AuditionClip.h"
#include "audition/AuditionClipFile.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "registry/SessionRegistry.h"

#include <algorithm>

namespace
{
juce::String flagText (bool b) { return b ? "1" : "0"; }
void logHandoff (const juce::String& text) { CorvaneLog::log ("[REC-DIAG][LOCAL-TX] " + text); }
} // namespace

// Derives the number that identifies a command. Taking the larger of the last clip's number plus
// one and the tick counter keeps it above the clip still staged: with lastCommandGen 500, ticks of
// 480 give 501 and ticks of 900 give 900. After a stop has reset lastCommandGen to 0 the ticks
// carry the number alone. It is at least 1, because 0 means "no command" in lastCommandGen and
// pendingStopGen.
juce::uint64 MasterRouting::nextReceiverGeneration() const
{
    const auto ticks = static_cast<juce::uint64> (juce::Time::getHighResolutionTicks());
    return std::max<juce::uint64> ({ receiverHandoff.lastCommandGen + 1, ticks, 1 });
}

// Writes the clip file first and publishes the command second, so a Receiver that sees the command
// finds its file complete. The hand-off state changes only after publishing succeeds; every
// failure returns false and leaves an earlier staged clip as it was. Staging starts nothing:
// activateReceiverClip does that once the load is reported.
bool MasterRouting::stageClipOnReceiver (const AuditionClip& clip, bool keepEngaged)
{
    auto& registry = ensureSessionRegistry();
    if (! registry.isOpen())
        return false;

    // Slot word, uuid and key are copied under one lock, so they describe the same Receiver. The
    // adoption tick rewrites them under that lock and sets the word to -1 when the Receiver is
    // lost.
    juce::int64 slotWord = -1;
    juce::String uuid, key;
    {
        const juce::ScopedLock sl (ctx.stackLock);
        slotWord = auditionReceiverSlotWord.load();
        uuid = auditionReceiverUuid;
        key = sessionKey;
    }
    const auto target = unpackReceiverTarget (slotWord);
    if (slotWord == -1 || ! target.isValid() || uuid.isEmpty() || key.isEmpty())
        return false;

    // One number names both the file and the command, so a new clip does not overwrite the file of
    // the one staged before.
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
    const auto region = ctx.audition().getAuditionLoopRegion();
    command.speed = ctx.audition().getAuditionSpeed();
    command.loop = ctx.audition().getAuditionLoop() ? 1 : 0;
    command.loopRegionEnabled = region.enabled ? 1 : 0;
    command.regionStart = region.start;
    command.regionEnd = region.end;
    command.clipFlagA = clip.keepPosition;
    command.clipFlagB = clip.alignToSong;

    const auto staged = registry.stageLocalCommand (target.slot, target.epoch, uuid, key,
                                                    static_cast<juce::int64> (generation), command);
    if (staged == 0)
    {
        // No command points to this file, so nothing else would delete it.
        file.deleteFile();
        logHandoff ("publishFailed commandGen=" + juce::String (generation) + " slot=" + juce::String (target.slot));
        return false;
    }

    auto& h = receiverHandoff;
    // Read before the path is overwritten below; the earlier file may go only now that the new
    // command has replaced it.
    const auto earlierFile = h.stagedFilePath;
    h.lastCommandGen = generation;
    h.stagedSlot = target.slot;
    h.stagedEpoch = target.epoch;
    h.stagedReceiverUuid = uuid;
    h.stagedSessionKey = key;
    h.stagedLaunchMode = clip.launchMode;
    h.stagedFilePath = file.getFullPathName();
    // Start of the load timeout measured in activateReceiverClip.
    h.stagedAtMs = juce::Time::getMillisecondCounterHiRes();
    if (earlierFile.isNotEmpty() && earlierFile != h.stagedFilePath)
        juce::File (earlierFile).deleteFile();
    // The new clip supersedes a stop still waiting for its acknowledgement. Left pending, that
    // stop would keep activateReceiverClip in its first branch and then clear the engagement under
    // the new clip.
    h.pendingStopGen = 0;
    h.pendingStopSlot = -1;
    h.pendingStopEpoch = 0;
    if (! keepEngaged)
        h.engaged = true;

    logHandoff ("staged commandGen=" + juce::String (generation) + " slot=" + juce::String (target.slot) + " epoch="
                + juce::String (target.epoch) + " dbId=" + juce::String (clip.dbId) + " keepEngaged=" + flagText (keepEngaged)
                + " events=" + juce::String ((int) clip.events.size()));
    return true;
}

// Meant to be called repeatedly: each call checks the state, takes at most one step and returns
// instead of waiting. A pending stop is settled first, then the load is awaited, then the clip is
// activated.
void MasterRouting::activateReceiverClip (bool hostPlaying)
{
    if (sessionRegistry() == nullptr)
        return;
    auto& registry = *sessionRegistry();
    auto& h = receiverHandoff;
    const bool mapped = registry.isOpen();
    auto generationsOf = [&registry] (int slot) { return registry.getCommandGenerationsRealTime (slot); };
    auto inRange = [] (int slot) { return slot >= 0 && slot < corvane::registry::numReceiverSlots; };

    if (h.pendingStopGen != 0)
    {
        const bool acked = mapped && inRange (h.pendingStopSlot)
                           && static_cast<juce::uint64> (generationsOf (h.pendingStopSlot).loaded) == h.pendingStopGen;
        // The wait also ends when the audition target is no longer the one the stop went to, as no
        // acknowledgement may come from there. The epoch counts too: a stop sent to slot 2, epoch
        // 5 is released once the target reads slot 2, epoch 6.
        const auto current = unpackReceiverTarget (auditionReceiverSlotWord.load());
        const int currentSlot = current.isValid() ? current.slot : -1;
        const int currentEpoch = current.isValid() ? current.epoch : 0;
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
        return;
    }

    if (h.lastCommandGen == 0)
        return;
    const auto generation = static_cast<juce::int64> (h.lastCommandGen);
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
            // The stop may have left itself pending; a Receiver that did not load the clip may not
            // acknowledge it either, so the engagement ends here without waiting.
            h.engaged = false;
            h.pendingStopGen = 0;
            h.pendingStopSlot = -1;
            h.pendingStopEpoch = 0;
        }
        return;
    }

    if (h.stagedLaunchMode == AuditionClip::TransportStart && hostPlaying)
        return;   // armed while the host stands, so it starts with the next transport start

    // A failed activation changes no state, so the next call tries again.
    if (registry.activateLocalCommand (h.stagedSlot, h.stagedEpoch, h.stagedReceiverUuid, h.stagedSessionKey, generation))
        logHandoff ("activated commandGen=" + juce::String (generation) + " slot=" + juce::String (h.stagedSlot)
                    + " playing=" + flagText (hostPlaying));
    else
        logHandoff ("activateFailed commandGen=" + juce::String (generation));
}

// Withdraws the staged clip and forgets it. Live events may stay held afterwards: the engagement
// ends at once only if there is nothing to wait for, otherwise activateReceiverClip ends it.
void MasterRouting::stopReceiverClip()
{
    auto& h = receiverHandoff;
    if (h.lastCommandGen == 0)
    {
        // A second stop must not cut short the wait for the first one's acknowledgement.
        if (h.pendingStopGen == 0)
            h.engaged = false;
        return;
    }

    // Must be drawn before lastCommandGen is reset, so that the stop ranks above the clip it ends.
    const auto generation = nextReceiverGeneration();
    const bool silentArm = h.stagedLaunchMode == AuditionClip::TransportStart && ! ctx.audio.readHostTransport().playing;

    bool published = false;
    if (sessionRegistry() != nullptr)
    {
        LocalCommand stop;
        stop.kind = LocalCommand::stop;
        stop.launchMode = LocalCommand::TransportStart;
        // Addressed with the identity kept at staging, not the current audition target, so the
        // stop goes to the slot that got the clip even if the selection has moved on.
        published = sessionRegistry()->stageLocalCommand (h.stagedSlot, h.stagedEpoch, h.stagedReceiverUuid, h.stagedSessionKey,
                                                        static_cast<juce::int64> (generation), stop)
                    != 0;
    }
    logHandoff ("stop commandGen=" + juce::String (generation) + " published=" + flagText (published)
                + " silentArm=" + flagText (silentArm));

    if (h.stagedFilePath.isNotEmpty())
        juce::File (h.stagedFilePath).deleteFile();
    // Kept for the pending stop below, since the reset wipes both.
    const int slot = h.stagedSlot;
    const int epoch = h.stagedEpoch;
    h.stagedFilePath.clear();
    h.stagedReceiverUuid.clear();
    h.stagedSessionKey.clear();
    h.lastCommandGen = 0;
    h.stagedSlot = -1;
    h.stagedEpoch = 0;
    h.stagedLaunchMode = AuditionClip::TransportStart;

    if (! published || silentArm)
    {
        h.engaged = false;
        h.pendingStopGen = 0;
        h.pendingStopSlot = -1;
        h.pendingStopEpoch = 0;
    }
    else
    {
        // engaged stays true here, so live events remain held until the Receiver has taken the
        // stop.
        h.pendingStopGen = generation;
        h.pendingStopSlot = slot;
        h.pendingStopEpoch = epoch;
    }
}

// Returns true while live events are to be held back. engagedSeenRealTime limits the flush to the
// first call of an engagement; a call that finds the engagement over re-arms it.
bool MasterRouting::holdLiveEventsForStagedClipRealTime (ReceiverTarget target) noexcept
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
        receiverStreams.flushAuditionTargetRealTime (target);
    }
    return true;
}
