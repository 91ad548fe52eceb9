/*
 * Runs the Receiver: it claims a slot in a shared registry and merges three sources, a row
 * snapshot, a loaded clip and the slot's live event ring, into the MIDI of each host block.
 * prepareToPlay resets the playing state and opens or rechecks the slot, after which a heartbeat
 * thread works alongside through the same object. Outside the audio path, `lock` guards the
 * registry session, the uuid and the name. processBlock takes no lock; it reads values such as
 * slot, slotEpoch and loadedGeneration as atomics, so the order in which they are stored matters.
 * Saved state carries the uuid and the name, and restoring a different uuid gives up a held slot
 * and claims again. Along the way the audio path fills diagnostics records, which do not affect
 * what is played.
 */
#include "receiver/CorvaneReceiverProcessor.h"

#include "audition/AuditionClipFile.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "platform/files/RegularFile.h"
#include "receiver/CorvaneReceiverEditor.h"
#include "receiver/ReceiverHeartbeatThread.h"
#include "receiver/ReceiverStateBlob.h"
#include "registry/SessionRegistry.h"
#include "registry/SharedWord.h"

#include <cmath>
#include <utility>

namespace
{
juce::String newIdentity() { return juce::Uuid().toString(); }   // 32 lower-case hex digits

bool runsUnderAax() { return juce::PluginHostType::getPluginLoadedAs() == juce::AudioProcessor::wrapperType_AAX; }

// Log lines use this so that they show the file's name without its folders. Both separators are
// tried on every platform, and with neither present cut is -1, so the whole string comes back:
// "a\b/c.clip" gives "c.clip" and "c.clip" stays as it is.
juce::String fileNameOf (const juce::String& path)
{
    const auto cut = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return path.substring (cut + 1);
}

// Bytes one short message takes in a MidiBuffer (sample position, size, data).
constexpr int midiBufferBytesPerEvent = static_cast<int> (sizeof (juce::int32) + sizeof (juce::uint16) + 3);

// A clip that fails to load is retried every pass (50 ms); its log line
// repeats at most this often.
constexpr juce::uint32 loadFailureLogIntervalMs = 5000;
} // namespace

//==============================================================================
juce::AudioProcessor::BusesProperties CorvaneReceiverProcessor::busesFor (Build buildToMake)
{
    // The MIDI-effect build has no audio under AAX, which allows no buses on
    // a MIDI plug-in; the instrument keeps its stereo output everywhere.
    if (buildToMake == Build::receiver && runsUnderAax())
        return {};
    // processBlock clears this output in each block, so the bus carries silence and the plug-in's
    // result is its MIDI.
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// Constructing claims no slot and starts no thread; both wait for prepareToPlay. The uuid made
// here is provisional, since a restored state or the registry's answer to a claim can replace it,
// while instanceId stays the same for the life of this object.
CorvaneReceiverProcessor::CorvaneReceiverProcessor (Build buildToMake)
    : juce::AudioProcessor (busesFor (buildToMake)),
      build (buildToMake),
      uuid (newIdentity()),
      instanceId (newIdentity()),
      rowSnapshot (std::make_unique<RowSnapshot>()),
      rowPlayer (std::make_unique<RowSnapshotPlayer>()),
      stopFlag (std::make_shared<std::atomic<bool>> (false)),
      isBitwigHost (juce::PluginHostType().isBitwigStudio())
{
    rowSnapshot->resetToEmpty();
    CorvaneLog::log ("CorvaneReceiverProcessor ctor: uuid=" + uuid);
}

CorvaneReceiverProcessor::~CorvaneReceiverProcessor()
{
    // The order matters. The thread must have ended before the slot is released, or it could claim
    // one again, and the registry goes last because the thread holds a reference to it and
    // releaseSlot still calls it.
    stopFlag->store (true);
    stopHeartbeat();
    releaseSlot();
    registry.reset();
}

const juce::String CorvaneReceiverProcessor::getName() const
{
    return build == Build::receiver ? "Corvane Receiver" : "Corvane Receiver Instrument";
}

bool CorvaneReceiverProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Must agree with busesFor: a layout created there but refused here would leave the plug-in
    // without a usable arrangement.
    if (build == Build::receiver && runsUnderAax())
        return layouts.getMainInputChannelSet().isDisabled() && layouts.getMainOutputChannelSet().isDisabled();
    return layouts.getMainInputChannelSet().isDisabled()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* CorvaneReceiverProcessor::createEditor()
{
    return new CorvaneReceiverEditor (*this);
}

juce::File CorvaneReceiverProcessor::clipFolder()
{
    return getRuntimeFolder (getAppDataRoot());
}

//==============================================================================
void CorvaneReceiverProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // Not needed, because each block is rendered from its own sample count.
    juce::ignoreUnused (maximumExpectedSamplesPerBlock);
    sampleRate = newSampleRate;

    rowPlayer->reset();
    rowSnapshot->resetToEmpty();
    snapshotReadIndex = 1;
    silenceSamples = 0;
    samplesSinceGenerationChange = 0;
    // Makes the next drain take the ring's current streamGeneration as its baseline instead of
    // comparing it with one from before this prepare.
    streamGenerationSeen = false;
    heldNotes.reset();
    deferredCount = 0;
    ringStampInForce = 0;
    // Zero means that no command has been carried out; processBlock leaves the clip renderer alone
    // until loadCommandClip stores a nonzero generation.
    loadedGeneration = 0;
    lastAudioGeneration = 0;
    clipPlayedWithPosition = false;
    // The clip is dropped here, but prepare has no MIDI buffer to end its
    // notes in: the next block does it.
    clipNotesOwed = true;
    // Reserved here so that filling the buffer on the audio thread does not have to allocate while
    // a block's events fit this size.
    clipBuffer.ensureSize (RowSnapshotPlayer::defaultOutputCapacity);
    rearmRunCaptures();
    rememberedRecording = false;

    startRegistrySession();
}

// Lets each diagnostic capture happen once more. It runs at prepare and when the transport goes
// from playing to stopped, so each capture describes the first such event of a run. probeReported
// starts as true because there is nothing to report until a clip note-on arms the probe.
void CorvaneReceiverProcessor::rearmRunCaptures() noexcept
{
    ringNoteTaken = clipEdgeTaken = clipNoteTaken = clipOffTaken = false;
    probeChannel = 0;
    probeNote = -1;
    probeOnSample = -1;
    probeReported = true;
}

//==============================================================================
// Registry session.

void CorvaneReceiverProcessor::startRegistrySession()
{
    {
        const juce::ScopedLock sl (lock);
        if (registry == nullptr)
            registry = openReceiverRegistry();

        if (registry->isOpen() && slot.load() >= 0)
        {
            // A slot kept from an earlier prepare is checked before it is used again. A timeout
            // says nothing about who owns it, so the slot is left alone rather than claimed a
            // second time; ours is synced and kept; any other answer falls through to a new claim
            // below.
            const auto check = registry->checkReceiverSlot (slot.load(), uuid, instanceId);
            if (check == SessionRegistry::slotCheckTimedOut)
                return;
            if (check == SessionRegistry::slotIsOurs)
            {
                // Becomes the baseline for drainRingRealTime, which treats any other epoch as a
                // change of the slot, drops the batch and silences all notes.
                slotEpoch = registry->syncReceiverRing (slot.load(), uuid, instanceId);
                if (heartbeatThread == nullptr)
                {
                    heartbeatThread = std::make_unique<ReceiverHeartbeatThread> (*registry, *this, stopFlag);
                    heartbeatThread->startThread();
                }
                return;
            }
        }
    }

    // A file that could not be opened (another process held the lock) is not
    // waited for a second time here; the thread's claims open it later.
    if (registry->isOpen())
        claimOrRecoverSlot();

    // Even a failed claim (lock outage, full registry) or an unopened file
    // starts the thread: it keeps claiming every 250 ms instead of leaving
    // this Receiver unregistered until the host prepares it again.
    if (heartbeatThread == nullptr)
    {
        heartbeatThread = std::make_unique<ReceiverHeartbeatThread> (*registry, *this, stopFlag);
        heartbeatThread->startThread();
    }
}

// Claims a slot for the current uuid and brings epoch, slot, name and registry entry into line
// with it, under one hold of the lock. Returns the slot, or -1 when none was granted. Callers must
// not rely on uuid staying the same across this call.
int CorvaneReceiverProcessor::claimOrRecoverSlot()
{
    const juce::ScopedLock sl (lock);
    if (registry == nullptr)
        registry = openReceiverRegistry();

    // Asked even while the file is not mapped: a registry whose opening
    // found the lock taken opens inside this claim's lock once it is free;
    // one that cannot open refuses at once, leaving no slot.
    const int oldSlot = slot.load();
    // The registry may answer with another uuid than the one asked for. It has to be adopted,
    // because the calls below and later ones identify the slot by it.
    const auto claim = registry->claimReceiverSlot (displayName, uuid, {}, instanceId);
    if (claim.uuid.isNotEmpty())
        uuid = claim.uuid;

    if (claim.slot < 0)
    {
        slotEpoch = claim.epoch;
        slot = -1;
        return -1;
    }

    const int synced = registry->syncReceiverRing (claim.slot, uuid, instanceId);
    // A sync result of 0 gives no epoch, so the one from the claim stands in. The epoch is stored
    // before the slot: the audio thread starts draining once slot is 0 or more, and with a stale
    // epoch it would see a change that never happened and silence everything.
    slotEpoch = synced != 0 ? synced : claim.epoch;
    slot = claim.slot;

    // Comes after slot is stored, because defaultNameForSlot reads it. A name the user chose is
    // kept whatever slot was granted.
    if (isDefaultName)
        displayName = defaultNameForSlot();
    // What the name was numbered by: a change from here renumbers it.
    const auto radude = registry->radudeInOwnProcess (claim.slot, uuid, instanceId);
    // Three states: -1 not known yet, 0 not running, 1 running. noteRadudeInOwnProcess renumbers
    // only on a move between 0 and 1.
    radudeInProcessSeen = radude == SessionRegistry::ProcessRadude::unknown ? -1
                                                                            : (radude == SessionRegistry::ProcessRadude::running ? 1 : 0);
    publishDisplayName();

    if (oldSlot >= 0)
        CorvaneLog::log ("CorvaneReceiverHB lost slot -> recovered slot=" + juce::String (claim.slot) + " uuid=" + uuid);
    return claim.slot;
}

// Returns the slot in force afterwards, whether it was left alone or newly claimed, or -1 when
// there is none.
int CorvaneReceiverProcessor::reclaimAfterCheck (int checkedSlot, const juce::String& checkedUuid)
{
    const juce::ScopedLock sl (lock);
    // The check was made without this lock: a restored state may have given
    // up that slot and claimed its own meanwhile, which is nothing to repair.
    if (slot.load() != checkedSlot || (checkedSlot >= 0 && uuid != checkedUuid))
        return slot.load();
    // Takes the same lock again, which works because juce::CriticalSection may be re-entered by
    // the thread that holds it. Keeping it held means nothing can change between the comparison
    // above and the claim.
    return claimOrRecoverSlot();
}

// Can be called with no slot held: the registry is then not asked and the fields just end up at
// their empty values.
void CorvaneReceiverProcessor::releaseSlot()
{
    const juce::ScopedLock sl (lock);
    if (registry != nullptr && slot.load() >= 0)
        registry->releaseReceiverSlot (slot.load(), uuid);
    slotEpoch = 0;
    slot = -1;
}

// Must not be called with `lock` held: the thread's claims need that lock, so it could not finish
// while the caller waits here, for up to two seconds.
void CorvaneReceiverProcessor::stopHeartbeat()
{
    if (heartbeatThread == nullptr)
        return;
    heartbeatThread->stopThread (2000);
    heartbeatThread.reset();
}

// Carries out one command and returns whether that worked. On false, loadedGeneration and the clip
// player are untouched, so what played before goes on and the same command can be tried again.
bool CorvaneReceiverProcessor::loadCommandClip (const LocalCommand& command, juce::int64 generation)
{
    if (command.kind == LocalCommand::stop)
    {
        clipPlayer.stop();
        // A stop counts as a carried-out command too. The nonzero generation also keeps
        // renderClipRealTime running, so the player is still rendered after the stop.
        loadedGeneration = generation;
        return true;
    }
    if (command.kind != LocalCommand::loadAndPlay)
        return false;

    // Only the Radude's own hand-off files: whatever path a slot names, the
    // Receiver reads nothing outside the runtime folder and nothing that
    // another user could have put there.
    const juce::File file (command.clipPath);
    // Stays null when the path is refused as well as when reading fails, so both cases take the
    // same exit below.
    std::unique_ptr<AuditionClip> clip;
    if (juce::File::isAbsolutePath (command.clipPath)
        && corvane::platform::RegularFile::isOwnRegularFileInside (file, clipFolder()))
        clip = readAuditionClipFile (file);

    if (clip == nullptr)
    {
        const auto nowMs = juce::Time::getMillisecondCounter();
        // A new generation is logged at once, while repeats of the same one wait for the interval:
        // at one try every 50 ms, about one in a hundred writes a line.
        if (generation != lastLoadFailureGeneration || nowMs - lastLoadFailureLogMs >= loadFailureLogIntervalMs)
        {
            lastLoadFailureGeneration = generation;
            lastLoadFailureLogMs = nowMs;
            CorvaneLog::log ("[REC-DIAG][LOCAL-RX] loadFailed commandGen=" + juce::String (generation)
                             + " file=" + fileNameOf (command.clipPath));
        }
        return false;
    }

    // The unsigned cast checks both ends at once: 0 to 3 pass, while -1 turns into 4294967295 and
    // falls back to TransportStart like any other value above 3.
    clip->launchMode = static_cast<juce::uint32> (command.launchMode) <= 3u ? command.launchMode
                                                                            : static_cast<int> (AuditionClip::TransportStart);
    clip->keepPosition = command.clipFlagA;
    clip->alignToSong = command.clipFlagB;
    // Loop, region and speed are set before startClip so that they already apply when the new clip
    // begins. The region is cleared explicitly, or one left by the previous command would carry
    // over.
    clipPlayer.setLooping (command.loop != 0);
    if (command.loopRegionEnabled != 0)
        clipPlayer.setLoopRegion (command.regionStart, command.regionEnd);
    else
        clipPlayer.clearLoopRegion();
    speed = command.speed;
    // Has to be read before the move on the next line, which leaves clip empty.
    loadedLaunchMode = clip->launchMode;
    clipPlayer.startClip (std::move (clip));
    // Stored only after the clip has been handed over. The audio thread takes a new value as the
    // sign of a new clip and forgets the old clip's last position.
    loadedGeneration = generation;
    passOfLatestLoad = heartbeatPasses.load();

    CorvaneLog::log ("[REC-DIAG][LOCAL-RX] loaded commandGen=" + juce::String (generation) + " dbId="
                     + juce::String (command.libraryId) + " speed=" + juce::String (command.speed, 3)
                     + " loop=" + (command.loop != 0 ? "1" : "0") + " region=" + (command.loopRegionEnabled != 0 ? "1" : "0"));
    return true;
}

//==============================================================================
// Identity and name.

juce::String CorvaneReceiverProcessor::defaultDisplayName (int slotIndex)
{
    // Numbers shown to the user start at 1: slot 0 gives "Receiver 1", and no slot gives plain
    // "Receiver".
    return slotIndex < 0 ? juce::String ("Receiver") : "Receiver " + juce::String (slotIndex + 1);
}

// The registry chooses the name; the slot's own number is used only when there is no registry or
// slot, or when it returns an empty name. Callers hold the lock and have already stored the slot
// they want named.
juce::String CorvaneReceiverProcessor::defaultNameForSlot()
{
    const int held = slot.load();
    if (registry != nullptr && held >= 0)
        if (const auto name = registry->assignDefaultReceiverName (held, uuid, instanceId, displayName); name.isNotEmpty())
            return name;
    return defaultDisplayName (held);
}

void CorvaneReceiverProcessor::noteRadudeInOwnProcess (SessionRegistry::ProcessRadude status)
{
    // Leaves the last known state in place, so running, unknown, running counts as no change.
    if (status == SessionRegistry::ProcessRadude::unknown)
        return;
    juce::String logged;
    {
        const juce::ScopedLock sl (lock);
        const int running = status == SessionRegistry::ProcessRadude::running ? 1 : 0;
        // Recorded before the tests below, so a change seen while the user's own name is in force
        // is used up and not acted on later. The first known answer, after -1, is likewise only
        // remembered.
        const int before = std::exchange (radudeInProcessSeen, running);
        if (before < 0 || before == running || ! isDefaultName || registry == nullptr || slot.load() < 0)
            return;
        // A project whose Radude came up after its Receivers: they were
        // numbered among everybody's and take their own project's numbers
        // back; without a Radude they must not share a number with the
        // Receivers of the Radude that may bind them.
        const auto choice = running != 0 ? SessionRegistry::DefaultNameChoice::numberInSlotOrder
                                         : SessionRegistry::DefaultNameChoice::keepCurrentWhenFree;
        const auto name = registry->assignDefaultReceiverName (slot.load(), uuid, instanceId, displayName, choice);
        if (name.isEmpty() || name == displayName)
            return;
        logged = "CorvaneReceiverProcessor default name renumbered: slot=" + juce::String (slot.load()) + " \""
                 + displayName + "\" -> \"" + name + "\" radudeInProcess=" + juce::String (running);
        displayName = name;
    }
    // Written after the lock is released, so that logging does not lengthen the time other threads
    // wait for it.
    CorvaneLog::log (logged);
}

void CorvaneReceiverProcessor::setDisplayName (const juce::String& name)
{
    juce::String logged;
    {
        const juce::ScopedLock sl (lock);
        // A name that is empty or only spaces returns the Receiver to its default name. Anything
        // else is stored as given, since the trimmed copy serves only for this test.
        isDefaultName = name.trim().isEmpty();
        displayName = isDefaultName ? defaultNameForSlot() : name;
        publishDisplayName();
        logged = "CorvaneReceiverProcessor display name changed: slot=" + juce::String (slot.load()) + " name=\""
                 + name + "\" uuid=" + uuid;
    }
    // Called without the lock because it calls out to the host, which may ask this object for its
    // name or state in response, possibly from another thread.
    updateHostDisplay();
    CorvaneLog::log (logged);
}

juce::String CorvaneReceiverProcessor::getEditorDisplayName() const
{
    const juce::ScopedLock sl (lock);
    // displayName can be empty: restoring a default name while no slot is held leaves it so until
    // a claim assigns a number.
    return displayName.isEmpty() ? juce::String ("Receiver") : displayName;
}

// Does nothing without a slot. A name set that early is not lost, since claimOrRecoverSlot
// publishes it once a slot is granted.
void CorvaneReceiverProcessor::publishDisplayName()
{
    const juce::ScopedLock sl (lock);
    if (registry != nullptr && slot.load() >= 0)
        registry->setReceiverDisplayName (slot.load(), uuid, instanceId, displayName);
}

juce::String CorvaneReceiverProcessor::getUuid() const
{
    // The string is copied under the lock because a claim or a restored state can replace it on
    // another thread during the read.
    const juce::ScopedLock sl (lock);
    return uuid;
}

juce::String CorvaneReceiverProcessor::getInstanceId() const
{
    const juce::ScopedLock sl (lock);
    return instanceId;
}

juce::String CorvaneReceiverProcessor::getDisplayName() const
{
    const juce::ScopedLock sl (lock);
    return displayName;
}

bool CorvaneReceiverProcessor::hasDefaultName() const
{
    const juce::ScopedLock sl (lock);
    return isDefaultName;
}

// The four values are stored one by one without a lock, so a reader can get a mixture of two
// updates. linkKnown is stored last and getLinkStatus loads it first, so when a reader first sees
// it true, the other three have been filled in.
void CorvaneReceiverProcessor::setLinkStatus (const ReceiverLinkStatus& status) noexcept
{
    linkAssignedRow = status.assignedRow;
    linkMasterAlive = status.masterAlive;
    linkSameMasterReceivers = status.sameMasterReceivers;
    linkKnown = status.statusKnown;
}

ReceiverLinkStatus CorvaneReceiverProcessor::getLinkStatus() const noexcept
{
    return { linkKnown.load(), linkMasterAlive.load(), linkAssignedRow.load(), linkSameMasterReceivers.load() };
}

//==============================================================================
// Saved state.

void CorvaneReceiverProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree tree (ReceiverStateIds::corvaneReceiver);
    {
        const juce::ScopedLock sl (lock);
        tree.setProperty (ReceiverStateIds::receiverUuid, uuid, nullptr);
        // A default name is saved as an empty string, which setStateInformation reads back as
        // "default". Saving "Receiver 3" itself would turn this session's number into a fixed name
        // at the next opening.
        tree.setProperty (ReceiverStateIds::displayName, isDefaultName ? juce::String() : displayName, nullptr);
    }
    writeReceiverStateBlob (destData, tree);
}

void CorvaneReceiverProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // An unreadable blob changes nothing: the present identity, name and slot stay.
    const auto blob = readReceiverStateBlob (data, sizeInBytes);
    if (! blob.ok)
        return;

    const auto restoredUuid = blob.tree.getProperty (ReceiverStateIds::receiverUuid).toString().trim();

    const juce::ScopedLock sl (lock);
    // State without this property leaves the name alone, which differs from an empty property, the
    // mark of a default name.
    if (blob.tree.hasProperty (ReceiverStateIds::displayName))
    {
        const auto name = blob.tree.getProperty (ReceiverStateIds::displayName).toString().trim();
        isDefaultName = name.isEmpty();
        // Without a slot there is no number to give yet, so the name stays empty; the next claim
        // sees isDefaultName and fills it in.
        displayName = isDefaultName ? (slot.load() < 0 ? juce::String() : defaultNameForSlot()) : name;
        publishDisplayName();
    }

    if (restoredUuid.isEmpty() || restoredUuid == uuid)
        return;

    // Hosts prepare a plug-in before they hand it its state when they open a
    // project, so a slot may already be held under the uuid the constructor
    // made up. That identity is never saved anywhere: its slot is given up
    // now and the restored identity claimed in its place (its own slot when
    // still there, else the first free one, which is the one just given up),
    // so the Receiver keeps its slot and default name from one opening of the
    // project to the next and leaves no slot behind for the Radude to adopt.
    const bool held = slot.load() >= 0;
    if (held)
        releaseSlot();
    // Has to sit between the release and the claim: releaseSlot names the slot by the old uuid,
    // the claim asks with the restored one. The lock is held across all three, so no other claim
    // can slip in between. With no slot held, the new uuid simply waits for the next claim.
    uuid = restoredUuid;
    if (held)
        claimOrRecoverSlot();
}

//==============================================================================
// Audio thread.

CorvaneReceiverProcessor::HostBlock CorvaneReceiverProcessor::readHost() const
{
    // Facts the host does not supply keep the defaults of HostBlock, and the has... flags tell
    // them from real values. When valid stays false, processBlock renders neither row nor clip but
    // still drains the live ring.
    HostBlock host;
    auto* head = getPlayHead();
    if (head == nullptr)
        return host;
    const auto position = head->getPosition();
    if (! position.hasValue())
        return host;

    host.valid = true;
    host.info = *position;
    host.playing = position->getIsPlaying();
    host.recording = position->getIsRecording();
    if (const auto ppq = position->getPpqPosition())
    {
        host.hasPpq = true;
        host.ppq = *ppq;
    }
    // A tempo of zero or less is ignored in favour of the default, since block lengths in quarters
    // are computed from it.
    if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 0.0)
        host.bpm = *bpm;
    if (const auto signature = position->getTimeSignature())
    {
        host.hasTimeSignature = true;
        host.numerator = signature->numerator;
        host.denominator = signature->denominator;
    }
    if (const auto barStart = position->getPpqPositionOfLastBarStart())
    {
        host.hasBarStart = true;
        host.barStart = *barStart;
    }
    if (const auto samples = position->getTimeInSamples())
        host.timeSamples = *samples;
    return host;
}

void CorvaneReceiverProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    // Taken at the very start, because drainRingRealTime measures the age of live events against
    // the beginning of this block.
    blockStartStamp = stampClock();
    buffer.clear();

    pickUpRowSnapshotRealTime();

    const auto host = readHost();
    if (wasPlaying && ! host.playing)
        rearmRunCaptures();
    wasPlaying = host.playing;

    // The row is rendered once per block: here, ahead of the others, while stopped, and at the end
    // while playing. The order is audible, because a MidiBuffer places an event after those
    // already at the same sample.
    if (host.valid && ! host.playing)
        renderRowRealTime (host, numSamples, midi);

    if (clipNotesOwed)
    {
        // Placed at sample 0 and before the clip and the ring are rendered, so these endings come
        // ahead of a new note of the same pitch instead of cutting it off.
        clipPlayer.releaseHeldNotes (midi, 0);
        clipNotesOwed = false;
    }

    if (loadedGeneration.load() != 0 && host.valid)
        renderClipRealTime (host, numSamples, midi);

    if (registry != nullptr && slot.load() >= 0)
        drainRingRealTime (host, numSamples, midi);

    // Rendered after the ring, so row notes at sample 0 follow any all-notes-off the ring has just
    // written there and are not silenced by it.
    if (host.valid && host.playing)
        renderRowRealTime (host, numSamples, midi);

    // Advanced last: during the block the counter is the position of its first sample, to which
    // the probe adds event offsets.
    blockSampleCounter += numSamples;
}

void CorvaneReceiverProcessor::pickUpRowSnapshotRealTime() noexcept
{
    // The slot is loaded once, so the value that passes the range check is the one used as an
    // index even if another thread changes it meanwhile.
    const int s = slot.load();
    if (registry == nullptr || ! registry->isOpen() || s < 0 || s >= corvane::registry::numReceiverSlots)
        return;
    registry->readRowSnapshotRealTime (s, snapshotReadIndex, *rowSnapshot);
}

void CorvaneReceiverProcessor::renderRowRealTime (const HostBlock& host, int numSamples, juce::MidiBuffer& midi) noexcept
{
    rowPlayer->renderBlock (*rowSnapshot, host.info, numSamples, sampleRate, midi, isBitwigHost,
                            host.playing ? TransportDomain::host : TransportDomain::internal, true);

    if (const int noteOns = rowPlayer->getNoteOnsInBlock(); noteOns > 0)
    {
        notesEmitted.fetch_add (noteOns);
        lastVelocity = rowPlayer->getLastVelocity();
    }
    if (rowPlayer->wasReArmed())
    {
        const auto& r = rowPlayer->getReArm();
        diagnostics.rowRearm = { static_cast<int64_t> (r.generation), r.fromPosition, r.toPosition };
        // The record is filled before its count goes up, here and for the other captures, so
        // whoever watches the count finds the details already written.
        diagnostics.count (ReceiverDiagnostics::rowRearms);
    }
}

ReceiverDiagnostics::BlockFacts CorvaneReceiverProcessor::blockFacts (const HostBlock& host, int numSamples,
                                                                      double blockQuarters) const noexcept
{
    ReceiverDiagnostics::BlockFacts facts;
    facts.blockSize = numSamples;
    facts.sampleRate = sampleRate;
    facts.hostSamples = host.timeSamples;
    facts.startPpq = host.hasPpq ? host.ppq : -1.0;
    facts.endPpq = host.hasPpq ? host.ppq + blockQuarters : -1.0;
    return facts;
}

void CorvaneReceiverProcessor::countNoteOn (int velocity) noexcept
{
    notesEmitted.fetch_add (1);
    lastVelocity = velocity;
}

// Closes the probe armed by the first clip note of a run, whichever way that note ends first;
// later endings find probeReported set and do nothing. source tells how it ended: 0 or 1 from the
// clip, 1 when the release velocity was 64; 2 from the live ring; 3 from sendAllNotesOff, which
// passes -1 as release velocity.
void CorvaneReceiverProcessor::reportFirstNote (int source, int releaseVelocity, juce::int64 endSample) noexcept
{
    if (probeReported || probeNote < 0)
        return;
    probeReported = true;
    auto& r = diagnostics.firstNote;
    r.launchMode = loadedLaunchMode.load();
    r.channel = probeChannel;
    r.note = probeNote;
    r.onPpq = probeOnPpq;
    // Counted on the running sample counter, so a note may span blocks: on at 48100 and off at
    // 72050 gives 23950. It is -1 when either end is unknown.
    r.lengthSamples = probeOnSample >= 0 && endSample >= 0 ? endSample - probeOnSample : -1;
    r.source = source;
    r.releaseVelocity = releaseVelocity;
    r.cellPending = probeCellPending;
    diagnostics.count (ReceiverDiagnostics::firstNoteReports);
}

void CorvaneReceiverProcessor::renderClipRealTime (const HostBlock& host, int numSamples, juce::MidiBuffer& midi) noexcept
{
    const auto generation = loadedGeneration.load();
    // A new command has played nothing yet, so the previous clip's last position must not trigger
    // the restart check further down.
    if (generation != lastAudioGeneration)
    {
        lastAudioGeneration = generation;
        clipPlayedWithPosition = false;
    }

    const double ppq = host.hasPpq ? host.ppq : 0.0;
    // The block's length in quarter notes at the host's tempo: 480 samples at 48000 Hz and 120 bpm
    // are 0.01 s, or 0.02 quarters.
    const double blockQuarters = sampleRate > 0.0 ? numSamples / sampleRate * host.bpm / 60.0 : 0.0;
    const double ppqEnd = ppq + blockQuarters;
    // Keeps a denominator of 0 out of the divisions below.
    const int d = host.denominator < 2 ? 1 : host.denominator;

    double nextBar = 0.0, nextBeat = 0.0;
    if (host.playing && host.hasPpq)
    {
        // Bar length in quarters: 6/8 gives 6 * 4 / 8 = 3. A length of zero skips the calculation
        // and leaves nextBar at 0.
        const double barLength = host.hasTimeSignature ? host.numerator * 4.0 / d : 4.0;
        if (barLength > 0.0)
        {
            const double barStart = host.hasBarStart ? host.barStart : std::floor (ppq / barLength) * barLength;
            // Gives the first bar line at least two blocks, plus a small margin, ahead. With 4/4,
            // 0.02 quarters per block and a bar starting at 0, ppq 3.9 gives ceil (3.9401 / 4) = 1
            // and so 4.0, but at 3.99 the line is too near: ceil (4.0301 / 4) = 2 gives 8.0.
            nextBar = barStart + std::ceil ((2.0 * blockQuarters + 0.0001 + (ppq - barStart)) / barLength) * barLength;
        }
        const double beatLength = host.hasTimeSignature ? 4.0 / d : 1.0;
        if (beatLength > 0.0)
        {
            const double beatStart = std::floor (ppq / beatLength) * beatLength;
            // The same rule for beats, counted from position 0 rather than from the bar start. In
            // 6/8 a beat is 0.5 quarters, so ppq 1.2 with blocks of 0.02 gives 1.5.
            nextBeat = beatStart + std::ceil ((2.0 * blockQuarters + 0.0001 + (ppq - beatStart)) / beatLength) * beatLength;
        }
    }

    const int s = slot.load();
    const bool active = registry != nullptr && registry->isOpen() && s >= 0 && s < corvane::registry::numReceiverSlots
                        && generation == registry->getCommandGenerationsRealTime (s).active;

    AuditionClock clock;
    // A clip whose generation is no longer the slot's active one is told that the host is not
    // playing, although it is still rendered; transportRunning keeps reporting the real transport.
    clock.hostPlaying = clock.launchPlaying = (host.playing && active) ? 1 : 0;
    clock.transportRunning = host.playing ? 1 : 0;
    clock.hostPositionValid = host.hasPpq ? 1 : 0;
    clock.hostStartPpq = clock.launchStartPpq = ppq;
    clock.hostEndPpq = clock.launchEndPpq = ppqEnd;
    clock.hostNextBarPpq = clock.launchNextBarPpq = nextBar;
    clock.hostNextBeatPpq = clock.launchNextBeatPpq = nextBeat;
    clock.useLaunchView = host.hasPpq ? 1 : 0;
    clock.launchIsInternalClock = 0;

    const auto facts = blockFacts (host, numSamples, blockQuarters);
    if (active)
    {
        if (host.recording != rememberedRecording)
        {
            diagnostics.recordTransition = { generation, host.recording, facts };
            diagnostics.count (ReceiverDiagnostics::recordTransitions);
        }
        rememberedRecording = host.recording;
        if (host.playing && ! clipEdgeTaken)
        {
            clipEdgeTaken = true;
            diagnostics.clipEdge = { generation, host.recording, facts, host.hasBarStart, host.barStart };
            diagnostics.count (ReceiverDiagnostics::clipEdges);
        }
    }
    else
    {
        // Forgotten while inactive, so a recording already under way when a clip becomes active is
        // captured as a transition.
        rememberedRecording = false;
    }

    // The clip renders into its own buffer so that the loops below see only clip events, not those
    // that the host or the row put into midi.
    clipBuffer.clear();

    // Catches a playing host that jumps from a position at or after zero to one before it, for
    // example from 16.0 to -4.0. The restart call stands last in the condition, so it runs only on
    // such a jump, and it writes to the buffer before this block's own clip events.
    if (active && host.playing && host.hasPpq && clipPlayedWithPosition && lastClipPpq >= 0.0 && ppq < 0.0
        && clipPlayer.restartIfTransportStart (clipBuffer))
    {
        clipNoteTaken = clipOffTaken = false;
        diagnostics.clipRearm = { generation, lastClipPpq, ppq };
        diagnostics.count (ReceiverDiagnostics::clipRearms);
    }

    // Speed scales the tempo given to the player, so 120 bpm at speed 0.5 plays as 60, while the
    // positions in clock stay those of the host.
    clipPlayer.renderBlock (clipBuffer, numSamples, host.bpm * speed.load(), sampleRate, clock, true);

    // Runs for an inactive clip too, so that everything the player wrote, note-offs included,
    // reaches the host. Only the captures further down require an active clip.
    for (const auto metadata : clipBuffer)
    {
        const auto message = metadata.getMessage();
        midi.addEvent (message, metadata.samplePosition);
        if (message.isNoteOn())
            countNoteOn (message.getVelocity());
    }

    if (! active)
        return;

    if (host.playing && host.hasPpq)
    {
        // Updated after the jump check, which needs the position of the block before this one.
        lastClipPpq = ppq;
        clipPlayedWithPosition = true;
    }

    for (const auto metadata : clipBuffer)
    {
        const auto message = metadata.getMessage();
        const int offset = metadata.samplePosition;
        if (message.isNoteOn() && host.playing && ! clipNoteTaken)
        {
            clipNoteTaken = true;
            diagnostics.clipNote = { generation, host.recording, message.getChannel(), message.getNoteNumber(), offset, facts };
            diagnostics.count (ReceiverDiagnostics::clipNoteCaptures);
            probeChannel = message.getChannel();
            probeNote = message.getNoteNumber();
            probeOnPpq = facts.startPpq;
            probeOnSample = blockSampleCounter + offset;
            probeCellPending = rowPlayer->hasPendingClip();
            // Arms the probe once its fields are filled. From here the clip, the ring or an
            // all-notes-off may close it.
            probeReported = false;
            continue;
        }

        // Passing true makes a note-on with velocity 0 count as an ending, which is what it means
        // in MIDI.
        const bool ends = message.isNoteOff (true);
        if (ends && clipNoteTaken && ! clipOffTaken && message.getChannel() == diagnostics.clipNote.channel
            && message.getNoteNumber() == diagnostics.clipNote.note)
        {
            clipOffTaken = true;
            diagnostics.clipOff = { generation, host.recording, message.getChannel(), message.getNoteNumber(), offset, facts };
            diagnostics.count (ReceiverDiagnostics::clipOffCaptures);
        }
        if (ends && message.getChannel() == probeChannel && message.getNoteNumber() == probeNote)
        {
            const int release = message.isNoteOn() ? 0 : message.getVelocity();
            reportFirstNote (release == 64 ? 1 : 0, release, blockSampleCounter + offset);
        }
    }
}

void CorvaneReceiverProcessor::drainRingRealTime (const HostBlock& host, int numSamples, juce::MidiBuffer& midi) noexcept
{
    namespace shared = corvane::registry::shared;
    // The caller has already made sure that registry is not null and that a slot was held; the
    // upper bound is checked here before the slot is used as an index.
    const int s = slot.load();
    const bool mapped = registry->isOpen() && s <= 127;

    const int epoch = mapped ? registry->getSlotEpochRealTime (s) : 0;
    int drained = 0;
    bool overflow = false;
    juce::uint32 firstSequence = 0;
    juce::uint32 streamGeneration = 0;
    if (mapped)
    {
        auto& ring = registry->image()->receivers[s].liveRing;
        // Read before the drain consumes the entries, so that entry i of this batch has the
        // sequence number firstSequence + i.
        firstSequence = shared::load (ring.readCounter);
        const auto result = registry->drainLiveEventsRealTime (s, ringBuffer.data(), ringStamps.data(), &ringStampInForce);
        drained = result.numEvents;
        overflow = result.overflowed;
        streamGeneration = shared::load (ring.streamGeneration);
    }

    // The new epoch is adopted at once, so one change drops one batch and sends one all-notes-off.
    const bool epochChanged = epoch != slotEpoch.load();
    slotEpoch = epoch;

    // Measures for how long streamGeneration has stood still, which the silence check at the end
    // needs. On the first block and after an epoch change the value is only taken as a baseline,
    // since comparing it with the earlier one would mean nothing.
    if (! epochChanged && streamGenerationSeen)
    {
        if (streamGeneration == lastStreamGeneration)
            samplesSinceGenerationChange += numSamples;
        else
        {
            samplesSinceGenerationChange = 0;
            lastStreamGeneration = streamGeneration;
        }
    }
    else
    {
        streamGenerationSeen = true;
        samplesSinceGenerationChange = 0;
        lastStreamGeneration = streamGeneration;
    }

    const bool backlog = drained > backlogLimit;
    // Each of these drops the whole batch, including what was deferred. Note-offs may be lost with
    // it, so all notes are silenced rather than left hanging.
    const bool dropped = overflow || epochChanged || backlog;
    // An empty block gives 0 instead of -1, which keeps the offset clamps valid.
    const int lastSample = juce::jmax (numSamples - 1, 0);

    // Captured before the batch may be dropped, so a first note that never sounds is recorded too,
    // with an applied offset of -1. Otherwise the offset is clamped into the block: in 512
    // samples, 600 becomes 511 and -3 becomes 0.
    if (host.playing && ! ringNoteTaken)
    {
        for (int i = 0; i < drained; ++i)
        {
            const auto& e = ringBuffer[(size_t) i];
            if (e.length == 3 && (e.bytes[0] & 0xf0) == 0x90 && e.bytes[2] > 0)
            {
                ringNoteTaken = true;
                auto& r = diagnostics.ringNote;
                r.sequence = firstSequence + static_cast<juce::uint32> (i);
                r.status = e.bytes[0];
                r.channel = (e.bytes[0] & 0x0f) + 1;
                r.note = e.bytes[1];
                r.velocity = e.bytes[2];
                r.rawOffset = e.sampleOffset;
                r.appliedOffset = dropped ? -1 : juce::jmin (juce::jmax (e.sampleOffset, 0), lastSample);
                const double blockQuarters = sampleRate > 0.0 ? numSamples / sampleRate * host.bpm / 60.0 : 0.0;
                r.block = blockFacts (host, numSamples, blockQuarters);
                r.drained = drained;
                r.overflow = overflow;
                r.epochChanged = epochChanged;
                r.backlog = backlog;
                r.dropped = dropped;
                diagnostics.count (ReceiverDiagnostics::ringNoteCaptures);
                break;
            }
        }
    }

    if (dropped)
    {
        deferredCount = 0;   // what waited is dropped with the batch
        sendAllNotesOff (midi, (overflow ? panicRingOverflow : 0) | (epochChanged ? panicEpochChanged : 0)
                                   | (backlog ? panicBacklog : 0));
        if (drained > 0)
            silenceSamples = 0;
        return;
    }

    const int waited = deferredCount;
    if (waited > 0 || drained > 0)
    {
        // Makes room for everything this call can add before adding any of it: ten events of 4 + 2
        // + 3 bytes need 90 more. Growing the buffer event by event could allocate repeatedly on
        // the audio thread.
        midi.ensureSize (static_cast<size_t> (midi.data.size() + (waited + drained) * midiBufferBytesPerEvent));
        // Last cycle's events first: they came before the ones drained now.
        for (int i = 0; i < waited; ++i)
            emitRingEntryRealTime (deferredRing[(size_t) i], lastSample, midi);
        // Emptied only after the replay and before the loop below refills the same array for the
        // next block.
        deferredCount = 0;

        // Written in this cycle when stamped less than half a block before
        // this block began (or after: the Radude began its block later in the
        // same cycle). Unstamped events, from a Radude that stamps nothing,
        // play as they come.
        const auto halfBlock = sampleRate > 0.0 ? static_cast<juce::int64> (numSamples / sampleRate * 5.0e5) : 0;
        for (int i = 0; i < drained; ++i)
        {
            const auto stamp = ringStamps[(size_t) i];
            // For 512 samples at 48000 Hz half a block is 5333 microseconds. An event stamped 2000
            // before this block began waits for the next block, one stamped 8000 before it plays
            // now. The delay is thus the same whichever plug-in the host runs first in a cycle.
            if (stamp != 0 && corvane::registry::LiveEventRing::stampDistance (stamp, blockStartStamp) < halfBlock)
                deferredRing[(size_t) deferredCount++] = ringBuffer[(size_t) i];
            else
                emitRingEntryRealTime (ringBuffer[(size_t) i], lastSample, midi);
        }
        silenceSamples = 0;
        return;
    }

    // Ends notes left hanging when the stream goes quiet. Both counters must reach 0.2 s, 9600
    // samples at 48000 Hz, or 19 blocks of 512. Missing events alone are not enough: a long held
    // note goes on sounding as long as streamGeneration keeps moving.
    if (heldNotes.any())
    {
        silenceSamples += numSamples;
        if (sampleRate > 0.0)
        {
            const auto limit = static_cast<juce::int64> (sampleRate * 0.2);
            if (silenceSamples >= limit && samplesSinceGenerationChange >= limit)
                sendAllNotesOff (midi, panicSilentRadude);
        }
    }
}

void CorvaneReceiverProcessor::emitRingEntryRealTime (const corvane::registry::LiveRingEntry& e, int lastSample,
                                                      juce::MidiBuffer& midi) noexcept
{
    // A short message has one to three bytes; an entry with any other length is skipped before its
    // bytes are read.
    if (e.length < 1 || e.length > 3)
        return;
    const int offset = e.sampleOffset < 0 ? 0 : juce::jmin (e.sampleOffset, lastSample);
    const juce::uint8 status = e.bytes[0];
    const int type = status & 0xf0;
    const int channel = (status & 0x0f) + 1;
    // System messages, 0xf0 and above, are passed on but neither counted nor tracked as notes,
    // since their low bits are not a channel.
    const bool isChannelMessage = status >= 0x80 && status < 0xf0;

    if (isChannelMessage && channel == probeChannel && e.length == 3)
    {
        // The probed clip note can also be ended by a live event: a note-off, a note-on with
        // velocity 0, or controller 123 (all notes off) or 120 (all sound off) on its channel.
        const bool endsProbe = ((type == 0x80 || (type == 0x90 && e.bytes[2] == 0)) && e.bytes[1] == probeNote)
                               || (type == 0xb0 && (e.bytes[1] == 123 || e.bytes[1] == 120));
        if (endsProbe)
            reportFirstNote (2, type == 0xb0 ? 0 : e.bytes[2], blockSampleCounter + offset);
    }

    if (isChannelMessage && type == 0x90 && e.length == 3 && e.bytes[2] > 0)
        countNoteOn (e.bytes[2]);

    midi.addEvent (e.bytes, e.length, offset);

    // One bit per channel and note: channel 2, note 60 is bit 128 + 60 = 188. The test for a note
    // below 128 keeps the index within its channel's range. sendAllNotesOff and the silence check
    // rely on these bits.
    if (isChannelMessage && (type == 0x90 || type == 0x80) && e.length == 3 && e.bytes[1] < 128)
        heldNotes.set ((size_t) ((channel - 1) * 128 + e.bytes[1]), type == 0x90 && e.bytes[2] > 0);
}

void CorvaneReceiverProcessor::sendAllNotesOff (juce::MidiBuffer& midi, int reason) noexcept
{
    const auto held = static_cast<int> (heldNotes.count());
    // Room for three controllers on each of 16 channels plus one note-off per held note, reserved
    // before the loop adds them.
    midi.ensureSize (static_cast<size_t> (midi.data.size() + (16 * 3 + held) * midiBufferBytesPerEvent));

    for (int channel = 1; channel <= 16; ++channel)
    {
        // The sustain pedal is lifted first, because a pedal held down can keep notes sounding
        // after all notes off. The single note-offs that follow serve instruments that ignore
        // controllers 123 and 120.
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 123, 0), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 120, 0), 0);
        for (int note = 0; note < 128; ++note)
            if (heldNotes.test ((size_t) ((channel - 1) * 128 + note)))
                midi.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), 0);
    }

    diagnostics.lastPanicMask = reason;
    diagnostics.count (ReceiverDiagnostics::panics);
    // Ends an open probe at the start of this block, where the messages above were placed.
    reportFirstNote (3, -1, blockSampleCounter);
    // Cleared after the loop, which reads the bits to know which notes to end. With none left, the
    // silence check stays idle until a new live note arrives.
    heldNotes.reset();
    silenceSamples = 0;
}
