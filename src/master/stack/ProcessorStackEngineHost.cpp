/*
 * Answers the MidiStack engine's calls by passing them on to the audio, audition, routing,
 * registry, library and transform parts reached through ctx, and to the stack part that owns this
 * object. It holds nothing but those two references, so each answer is read afresh and two calls
 * in a row may differ. Snapshot ids, clip slots and now-playing records belong to the owner, whose
 * own cell rendering uses the same id counter. Where a library or registry is not ready, the
 * engine gets an empty, zero, false or refused answer.
 */
#include "master/stack/ProcessorStackEngineHost.h"

#include "analysis/roles/GmProgramForRole.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "master/MasterContext.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/MasterRouting.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "registry/SessionRegistry.h"

//==============================================================================
StackTransport ProcessorStackEngineHost::readLaunchClock() { return ctx.audio.readEffectiveTransport().toStackTransport(); }
StackTransport ProcessorStackEngineHost::readHostClock() { return ctx.audio.readHostTransport().toStackTransport(); }

// Answers 0.0 when the effective clock is stopped or has no valid position, so a caller cannot
// tell that case from a clock running at position zero.
double ProcessorStackEngineHost::lastBlockLaunchPosition()
{
    const auto clock = ctx.audio.readEffectiveTransport();
    return clock.playing && clock.ppqValid ? clock.ppq : 0.0;
}

bool ProcessorStackEngineHost::isInternalClockInUse() { return ctx.audio.diagnostics.lastBlockInternal.load(); }
bool ProcessorStackEngineHost::isStandalone() { return ctx.host.runsInStandalone; }
bool ProcessorStackEngineHost::hostSuppliedPosition() { return ctx.audio.readHostTransport().ppqValid; }

bool ProcessorStackEngineHost::isTransportStartMode()
{
    // Read once, so that the position flag and the playing flag come from the same snapshot.
    const auto host = ctx.audio.readHostTransport();
    // Holds only in a plug-in with DAW sync on, whose host is stopped but gives a valid position.
    // Target 1 is the value the saved state uses for a Receiver.
    return ! ctx.host.runsInStandalone && ctx.audition().follow().getDawSyncEnabled() && host.ppqValid && ! host.playing
           && ctx.audition().getAuditionOutputTarget() != 1;
}

bool ProcessorStackEngineHost::takeTransportStoppedOrJumpedBack() { return ctx.audio.consumeTransportDiscontinuity(); }

void ProcessorStackEngineHost::requestInternalClockRestart()
{
    // The internal clock runs from the first scene started on it.
    ctx.audio.setInternalTransportRunning (true);
    ctx.audio.requestInternalTransportRestart();
}

bool ProcessorStackEngineHost::isInternalClockRestartPending() { return ctx.audio.restartInternalTransportRequest.load(); }

bool ProcessorStackEngineHost::isStackTakeoverPending() { return ctx.audition().follow().hasPendingStackTakeover(); }

int ProcessorStackEngineHost::getPlaybackQuantization() { return ctx.audition().getPlaybackQuantization(); }

bool ProcessorStackEngineHost::isDawSyncEnabled() { return ctx.audition().follow().getDawSyncEnabled(); }
bool ProcessorStackEngineHost::isAutoFollowDawTransport() { return ctx.audition().follow().getAutoFollowDawTransport(); }
int ProcessorStackEngineHost::getAuditionOutputTarget() { return ctx.audition().getAuditionOutputTarget(); }
KeyShiftSettings ProcessorStackEngineHost::getKeyShiftSettings() { return ctx.transforms().getKeyShiftSettings(); }
bool ProcessorStackEngineHost::isStackChordFitEnabled() { return ctx.transforms().isStackChordFitEnabled(); }

bool ProcessorStackEngineHost::storeStackChordFitEnabled (bool enabled)
{
    return ctx.transforms().storeStackChordFitEnabled (enabled);
}

void ProcessorStackEngineHost::notifyStackChordFitChanged()
{
    if (ctx.notifications.onStackChordFitChanged)
        ctx.notifications.onStackChordFitChanged();
}

// Playing and waiting exclude each other. A player that reports playing with its launch still
// pending gives playing false, waiting true and its launch mode; once the launch is no longer
// pending, playing turns true and the mode is 0.
MidiStackEngineHost::AuditionStatus ProcessorStackEngineHost::getAuditionStatus()
{
    // Read from the player itself: the processor's own state query writes
    // its diagnostics to the log as a side effect.
    const auto player = ctx.audition().getAuditionPlayer().getPlaybackState();
    AuditionStatus status;
    status.playing = player.playing && ! player.launchPending;
    status.waiting = player.launchPending;
    status.waitingLaunchMode = player.launchPending ? player.launchMode : 0;
    status.silentTransportStartClipArmed = ctx.audition().isBrowserPrestaged();
    return status;
}

void ProcessorStackEngineHost::stopAudition() { ctx.audition().stopPlayback(); }

juce::String ProcessorStackEngineHost::getFollowLogPrefix()
{
    return "Auto-follow[" + ctx.routing().getSessionKey().substring (0, 8) + "]: ";
}

// Draws from the counter that MasterStack also uses for the cells it renders and for the empty
// clips of a restore, so ids from both sides form one series. The increment comes first: a counter
// at 41 gives 42.
std::uint64_t ProcessorStackEngineHost::nextSnapshotId() { return ++owner.snapshotGeneration; }

// Takes no lock, so the caller must already hold the stack lock; MasterStack::publishClipToSlot
// does the same write and takes the lock itself. A slot out of range is dropped without notice.
void ProcessorStackEngineHost::writeClipSlot (int slot, const RowSnapshot& snapshot)
{
    if (juce::isPositiveAndBelow (slot, MasterStack::numClipSlots))
        owner.writeClipSlotHoldingLock (slot, snapshot);
}

void ProcessorStackEngineHost::setRowSyncAnchor (int row, std::uint64_t snapshotId)
{
    ctx.audio.setImmediateLaunchGeneration (row, snapshotId);
}

// Both outputs are written even when the answer is false, so the caller must test the result
// before it uses them. Id 0 means that the row has no clip to report.
bool ProcessorStackEngineHost::readRowAnchorReport (int row, std::uint64_t& snapshotId, double& anchorPpq)
{
    const auto record = owner.readNowPlaying (row);
    snapshotId = record.generation;
    anchorPpq = record.startPosition;
    return record.generation != 0;
}

void ProcessorStackEngineHost::setRowRouting (int row, bool routed, bool onSynth) { ctx.routing().setRowRouting (row, routed, onSynth); }
void ProcessorStackEngineHost::requestRowFlush (int row) { ctx.audio.requestRowFlush (row); }
void ProcessorStackEngineHost::requestRowChannelReset (int row) { ctx.audio.requestRowAllNotesOff (row); }

void ProcessorStackEngineHost::setRowReceiverList (int row, const std::vector<juce::int64>& entries)
{
    std::vector<ReceiverTarget> targets;
    targets.reserve (entries.size());
    // The low 32 bits become the target's first number and the high 32 bits its second:
    // 30064771075 is 7 * 2^32 + 3 and unpacks to 3 and 7.
    for (auto entry : entries)
        targets.push_back ({ (int) (entry & 0xffffffff), (int) (entry >> 32) });
    ctx.routing().setRowReceiverTargets (row, targets);
}

std::array<bool, 4> ProcessorStackEngineHost::getRoutedRows()
{
    return ctx.routing().getRoutedRows();
}

std::array<bool, 4> ProcessorStackEngineHost::getInternalSynthFlags()
{
    return ctx.routing().getInternalSynthFlags();
}

// Appends to out without clearing it. Refused leaves out untouched, while done with nothing added
// means that the registry was asked and listed no Receiver for this session.
MidiStackEngineHost::RegistryAnswer ProcessorStackEngineHost::listStackReceivers (std::vector<StackReceiver>& out)
{
    auto* registry = ctx.registry.getSessionRegistry();
    const auto key = ctx.routing().getSessionKey();
    if (registry == nullptr || ! registry->isOpen() || key.isEmpty())
        return RegistryAnswer::refused;
    const auto bound = registry->listBoundReceivers (key);
    const auto routing = ctx.routing().getReceiverRouting();
    for (const auto& receiver : bound)
    {
        // A bound Receiver without a route is still listed, with row -1.
        const auto route = routing.find (receiver.uuid);
        out.push_back ({ receiver.slot, receiver.epoch, receiver.uuid, route != routing.end() ? route->second : -1 });
    }
    return RegistryAnswer::done;
}

// Gives out a reference into the routing's storage, so a change made to the index during a write
// is still there at the next write to that Receiver slot.
int& ProcessorStackEngineHost::receiverWriterIndex (int receiverSlot) { return ctx.routing().snapshotWriterIndexFor (receiverSlot); }

// A null registry and a failed publish both come back as refused, so the caller cannot tell them
// apart.
MidiStackEngineHost::RegistryAnswer ProcessorStackEngineHost::writeReceiverSnapshot (const StackReceiver& receiver, int row,
                                                                                     int& writerIndex,
                                                                                     const RowSnapshot& snapshot)
{
    auto* registry = ctx.registry.getSessionRegistry();
    if (registry == nullptr)
        return RegistryAnswer::refused;
    return registry->publishRowSnapshot (receiver.slot, receiver.uuid, ctx.routing().getSessionKey(), row, writerIndex, snapshot)
               ? RegistryAnswer::done
               : RegistryAnswer::refused;
}

// The outputs are written only when the answer is true; a closed library and an unknown path both
// leave the caller's values as they were.
bool ProcessorStackEngineHost::lookUpLibraryFile (const juce::String& path, double& durationBars, int& tempo)
{
    if (! ctx.library().isDatabaseReady())
        return false;
    const auto record = ctx.library().database().getMidiFileByPath (path);
    if (! record.found)
        return false;
    durationBars = record.duration;
    tempo = record.tempo;
    return true;
}

void ProcessorStackEngineHost::setLastSetName (const juce::String& name) { CorvaneSettings().setLastSetName (name); }

// The leading :: names the free function; without it the method would find itself and call itself
// without end.
int ProcessorStackEngineHost::chooseGmProgramForRole (int row, const juce::File& file)
{
    // The same choice as the audition's, so that a file sounds alike in both.
    return ::chooseGmProgramForRole (row, file);
}

bool ProcessorStackEngineHost::isLibraryOpen() { return ctx.library().isDatabaseReady(); }

MidiStackEngineHost::LibraryRecord ProcessorStackEngineHost::getLibraryRecord (juce::int64 id)
{
    if (! ctx.library().isDatabaseReady())
        return {};
    const auto record = ctx.library().database().getMidiFileById (id);
    // The values fill LibraryRecord by position, so a change to the order of its fields must be
    // made here too. The found flag is passed on for the caller to test.
    return { record.found, record.id, record.filePath, record.key, record.tempo };
}

juce::int64 ProcessorStackEngineHost::pickRandomSeedFileId()
{
    // A closed library gives 0, which the caller must test for before it uses the answer as an id.
    return ctx.library().isDatabaseReady() ? ctx.library().database().getRandomKeyedFileId() : 0;
}

juce::String ProcessorStackEngineHost::getRandomLibraryKey()
{
    return ctx.library().isDatabaseReady() ? ctx.library().database().getRandomKey() : juce::String();
}

std::vector<juce::int64> ProcessorStackEngineHost::pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excluded)
{
    return ctx.library().isDatabaseReady() ? ctx.library().database().pickRandomDrumFileIds (count, excluded) : std::vector<juce::int64>();
}

std::vector<juce::int64> ProcessorStackEngineHost::pickRandomRoleFileIds (const juce::String& role, int count,
                                                                          const std::vector<juce::int64>& excluded)
{
    return ctx.library().isDatabaseReady() ? ctx.library().database().pickRandomRoleFileIds (role, count, excluded)
                                           : std::vector<juce::int64>();
}

// The same ranking as the library's own random sets: files of the role in
// the seed's key, most like the seed first.
std::vector<juce::int64> ProcessorStackEngineHost::findRoleCandidatesNearSeed (juce::int64 seedId, const juce::String& key,
                                                                               const juce::String& role, int count,
                                                                               const std::vector<juce::int64>& excluded)
{
    std::vector<juce::int64> ids;
    if (! ctx.library().isDatabaseReady())
        return ids;
    // Only the ids are kept, in the order in which they were picked; that order is the ranking, so
    // the list must not be sorted afterwards.
    for (const auto& pick : ctx.library().pickSimilarForRole (seedId, key, role, count, excluded))
        ids.push_back (pick.dbId);
    return ids;
}

void ProcessorStackEngineHost::wakeInternalSynth (bool programsChanged)
{
    // The same warm-up as an audition's: the clock holds at the launch until
    // the synthesiser is ready, so the first beat is heard.
    ctx.audition().prepareSynthForAudition();
    ctx.audition().outputs().getSystemSynth().requestProgramRefresh (programsChanged);
}

void ProcessorStackEngineHost::trackPlayback (const std::vector<juce::int64>& dbIds) { ctx.library().edits().trackPlayback (dbIds); }

void ProcessorStackEngineHost::recordActivity (const CorvaneActivity::Event& event) { CorvaneActivity::record (event); }
void ProcessorStackEngineHost::log (const juce::String& line) { CorvaneLog::log (line); }
