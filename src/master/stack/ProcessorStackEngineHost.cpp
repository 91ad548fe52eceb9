#include "master/stack/ProcessorStackEngineHost.h"

#include "analysis/roles/GmProgramForRole.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "registry/SessionRegistry.h"

StackTransport toStackTransport (const TransportSnapshot& t)
{
    StackTransport s;
    s.playing = t.playing;
    s.internalClock = t.internal;
    s.ppqKnown = t.ppqValid;
    s.ppqPosition = t.ppq;
    s.barStartKnown = t.barStartValid;
    s.barStartPpq = t.barStartPpq;
    s.timeSignatureKnown = t.timeSigValid;
    s.timeSignatureNumerator = t.numerator;
    s.timeSignatureDenominator = t.denominator;
    s.bpm = t.bpm;
    s.blockQuarters = t.blockBeats;
    return s;
}

//==============================================================================
StackTransport ProcessorStackEngineHost::readLaunchClock() { return toStackTransport (owner.readEffectiveTransport()); }
StackTransport ProcessorStackEngineHost::readHostClock() { return toStackTransport (owner.readHostTransport()); }

double ProcessorStackEngineHost::lastBlockLaunchPosition()
{
    const auto clock = owner.readEffectiveTransport();
    return clock.playing && clock.ppqValid ? clock.ppq : 0.0;
}

bool ProcessorStackEngineHost::isInternalClockInUse() { return owner.audio.diagnostics.lastBlockInternal.load(); }
bool ProcessorStackEngineHost::isStandalone() { return owner.runsInStandalone; }
bool ProcessorStackEngineHost::hostSuppliedPosition() { return owner.readHostTransport().ppqValid; }

bool ProcessorStackEngineHost::isTransportStartMode()
{
    const auto host = owner.readHostTransport();
    return ! owner.runsInStandalone && owner.dawSyncEnabled.load() && host.ppqValid && ! host.playing
           && owner.auditionOutputTarget.load() != 1;
}

bool ProcessorStackEngineHost::takeTransportStoppedOrJumpedBack() { return owner.consumeTransportDiscontinuity(); }

void ProcessorStackEngineHost::requestInternalClockRestart()
{
    // The internal clock runs from the first scene started on it.
    owner.setInternalTransportRunning (true);
    owner.requestInternalTransportRestart();
}

bool ProcessorStackEngineHost::isInternalClockRestartPending() { return owner.restartInternalTransportRequest.load(); }

bool ProcessorStackEngineHost::isStackTakeoverPending() { return owner.hasPendingStackTakeover(); }

int ProcessorStackEngineHost::getPlaybackQuantization() { return owner.getPlaybackQuantization(); }

bool ProcessorStackEngineHost::isDawSyncEnabled() { return owner.dawSyncEnabled.load(); }
bool ProcessorStackEngineHost::isAutoFollowDawTransport() { return owner.autoFollowDAWTransport.load(); }
int ProcessorStackEngineHost::getAuditionOutputTarget() { return owner.auditionOutputTarget.load(); }
KeyShiftSettings ProcessorStackEngineHost::getKeyShiftSettings() { return owner.getKeyShiftSettings(); }
bool ProcessorStackEngineHost::isStackChordFitEnabled() { return owner.isStackChordFitEnabled(); }

bool ProcessorStackEngineHost::storeStackChordFitEnabled (bool enabled)
{
    const juce::ScopedLock sl (owner.stackLock);
    if (owner.stackChordFitEnabled == enabled)
        return false;
    owner.stackChordFitEnabled = enabled;
    return true;
}

void ProcessorStackEngineHost::notifyStackChordFitChanged()
{
    if (owner.onStackChordFitChanged)
        owner.onStackChordFitChanged();
}

MidiStackEngineHost::AuditionStatus ProcessorStackEngineHost::getAuditionStatus()
{
    // Read from the player itself: the processor's own state query writes
    // its diagnostics to the log as a side effect.
    const auto player = owner.auditionPlayer->getPlaybackState();
    AuditionStatus status;
    status.playing = player.playing && ! player.launchPending;
    status.waiting = player.launchPending;
    status.waitingLaunchMode = player.launchPending ? player.launchMode : 0;
    status.silentTransportStartClipArmed = owner.isBrowserPrestaged();
    return status;
}

void ProcessorStackEngineHost::stopAudition() { owner.stopPlayback(); }

juce::String ProcessorStackEngineHost::getFollowLogPrefix()
{
    return "Auto-follow[" + owner.getSessionKey().substring (0, 8) + "]: ";
}

std::uint64_t ProcessorStackEngineHost::nextSnapshotId() { return ++owner.snapshotGeneration; }

void ProcessorStackEngineHost::writeClipSlot (int slot, const RowSnapshot& snapshot)
{
    if (juce::isPositiveAndBelow (slot, CorvaneMasterProcessor::numClipSlots))
        owner.clipSlots[(size_t) slot].publish (snapshot);
}

void ProcessorStackEngineHost::setRowSyncAnchor (int row, std::uint64_t snapshotId)
{
    owner.setImmediateLaunchGeneration (row, snapshotId);
}

bool ProcessorStackEngineHost::readRowAnchorReport (int row, std::uint64_t& snapshotId, double& anchorPpq)
{
    const auto record = owner.readNowPlaying (row);
    snapshotId = record.generation;
    anchorPpq = record.startPosition;
    return record.generation != 0;
}

void ProcessorStackEngineHost::setRowRouting (int row, bool routed, bool onSynth) { owner.setRowRouting (row, routed, onSynth); }
void ProcessorStackEngineHost::requestRowFlush (int row) { owner.requestRowFlush (row); }
void ProcessorStackEngineHost::requestRowChannelReset (int row) { owner.requestRowAllNotesOff (row); }

void ProcessorStackEngineHost::setRowReceiverList (int row, const std::vector<juce::int64>& entries)
{
    std::vector<ReceiverTarget> targets;
    targets.reserve (entries.size());
    for (auto entry : entries)
        targets.push_back ({ (int) (entry & 0xffffffff), (int) (entry >> 32) });
    owner.setRowReceiverTargets (row, targets);
}

std::array<bool, 4> ProcessorStackEngineHost::getRoutedRows()
{
    std::array<bool, 4> routed {};
    const juce::ScopedLock sl (owner.stackLock);
    for (const auto& entry : owner.receiverRouting)
        if (juce::isPositiveAndBelow (entry.second.row, CorvaneMasterProcessor::numStackRows))
            routed[(size_t) entry.second.row] = true;
    return routed;
}

std::array<bool, 4> ProcessorStackEngineHost::getInternalSynthFlags()
{
    const juce::ScopedLock sl (owner.stackLock);
    return owner.gmTargets;
}

MidiStackEngineHost::RegistryAnswer ProcessorStackEngineHost::listStackReceivers (std::vector<StackReceiver>& out)
{
    auto* registry = owner.sessionRegistry.get();
    const auto key = owner.getSessionKey();
    if (registry == nullptr || ! registry->isOpen() || key.isEmpty())
        return RegistryAnswer::refused;
    const auto bound = registry->listBoundReceivers (key);
    const juce::ScopedLock sl (owner.stackLock);
    for (const auto& receiver : bound)
    {
        const auto route = owner.receiverRouting.find (receiver.uuid);
        out.push_back ({ receiver.slot, receiver.epoch, receiver.uuid,
                         route != owner.receiverRouting.end() ? route->second.row : -1 });
    }
    return RegistryAnswer::done;
}

int& ProcessorStackEngineHost::receiverWriterIndex (int receiverSlot) { return owner.snapshotWriterIndexFor (receiverSlot); }

MidiStackEngineHost::RegistryAnswer ProcessorStackEngineHost::writeReceiverSnapshot (const StackReceiver& receiver, int row,
                                                                                     int& writerIndex,
                                                                                     const RowSnapshot& snapshot)
{
    auto* registry = owner.sessionRegistry.get();
    if (registry == nullptr)
        return RegistryAnswer::refused;
    return registry->publishRowSnapshot (receiver.slot, receiver.uuid, owner.getSessionKey(), row, writerIndex, snapshot)
               ? RegistryAnswer::done
               : RegistryAnswer::refused;
}

bool ProcessorStackEngineHost::lookUpLibraryFile (const juce::String& path, double& durationBars, int& tempo)
{
    if (! owner.isDatabaseReady())
        return false;
    const auto record = owner.libraryDb->getMidiFileByPath (path);
    if (! record.found)
        return false;
    durationBars = record.duration;
    tempo = record.tempo;
    return true;
}

void ProcessorStackEngineHost::setLastSetName (const juce::String& name) { CorvaneSettings().setLastSetName (name); }

int ProcessorStackEngineHost::chooseGmProgramForRole (int row, const juce::File& file)
{
    // The same choice as the audition's, so that a file sounds alike in both.
    return ::chooseGmProgramForRole (row, file);
}

bool ProcessorStackEngineHost::isLibraryOpen() { return owner.isDatabaseReady(); }

MidiStackEngineHost::LibraryRecord ProcessorStackEngineHost::getLibraryRecord (juce::int64 id)
{
    if (! owner.isDatabaseReady())
        return {};
    const auto record = owner.libraryDb->getMidiFileById (id);
    return { record.found, record.id, record.filePath, record.key, record.tempo };
}

juce::int64 ProcessorStackEngineHost::pickRandomSeedFileId()
{
    return owner.isDatabaseReady() ? owner.libraryDb->getRandomKeyedFileId() : 0;
}

juce::String ProcessorStackEngineHost::getRandomLibraryKey()
{
    return owner.isDatabaseReady() ? owner.libraryDb->getRandomKey() : juce::String();
}

std::vector<juce::int64> ProcessorStackEngineHost::pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excluded)
{
    return owner.isDatabaseReady() ? owner.libraryDb->pickRandomDrumFileIds (count, excluded) : std::vector<juce::int64>();
}

// The library has no role picker and no similarity ranking near a seed yet:
// the pitched rows of a random set stay as they are until they come.
std::vector<juce::int64> ProcessorStackEngineHost::pickRandomRoleFileIds (const juce::String&, int,
                                                                          const std::vector<juce::int64>&)
{
    return {};
}

std::vector<juce::int64> ProcessorStackEngineHost::findRoleCandidatesNearSeed (juce::int64, const juce::String&,
                                                                               const juce::String&, int,
                                                                               const std::vector<juce::int64>&)
{
    return {};
}

void ProcessorStackEngineHost::wakeInternalSynth (bool programsChanged)
{
    // The same warm-up as an audition's: the clock holds at the launch until
    // the synthesiser is ready, so the first beat is heard.
    owner.prepareSynthForAudition();
    owner.systemSynth->requestProgramRefresh (programsChanged);
}

void ProcessorStackEngineHost::trackPlayback (const std::vector<juce::int64>& dbIds) { owner.trackPlayback (dbIds); }

void ProcessorStackEngineHost::recordActivity (const CorvaneActivity::Event& event) { CorvaneActivity::record (event); }
void ProcessorStackEngineHost::log (const juce::String& line) { CorvaneLog::log (line); }
