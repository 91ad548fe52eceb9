#pragma once

// ProcessorStackEngineHost: what the MidiStack engine reaches of the rest of
// the processor: the clocks the audio thread publishes, the clip slots and
// row flags, the audition, the routing's Receivers, the library, the
// activity log and the log. The stack part owns one and hands it to its
// engine. Every member runs on the message thread; the engine calls the
// registry members with the stack lock held, so the registry lock is taken
// inside it.

#include "master/audio/TransportSnapshot.h"
#include "midistack/engine/MidiStackEngineHost.h"

class MasterContext;
class MasterStack;

class ProcessorStackEngineHost final : public MidiStackEngineHost
{
public:
    ProcessorStackEngineHost (MasterContext& context, MasterStack& stack) : ctx (context), owner (stack) {}

    StackTransport readLaunchClock() override;
    StackTransport readHostClock() override;
    double lastBlockLaunchPosition() override;
    bool isInternalClockInUse() override;
    bool isStandalone() override;
    bool hostSuppliedPosition() override;
    bool isTransportStartMode() override;
    bool takeTransportStoppedOrJumpedBack() override;
    void requestInternalClockRestart() override;
    bool isInternalClockRestartPending() override;
    bool isStackTakeoverPending() override;
    int getPlaybackQuantization() override;
    bool isDawSyncEnabled() override;
    bool isAutoFollowDawTransport() override;
    int getAuditionOutputTarget() override;
    KeyShiftSettings getKeyShiftSettings() override;
    bool isStackChordFitEnabled() override;
    bool storeStackChordFitEnabled (bool enabled) override;
    void notifyStackChordFitChanged() override;
    AuditionStatus getAuditionStatus() override;
    void stopAudition() override;
    juce::String getFollowLogPrefix() override;
    std::uint64_t nextSnapshotId() override;
    void writeClipSlot (int slot, const RowSnapshot& snapshot) override;
    void setRowSyncAnchor (int row, std::uint64_t snapshotId) override;
    bool readRowAnchorReport (int row, std::uint64_t& snapshotId, double& anchorPpq) override;
    void setRowRouting (int row, bool routed, bool onSynth) override;
    void requestRowFlush (int row) override;
    void requestRowChannelReset (int row) override;
    void setRowReceiverList (int row, const std::vector<juce::int64>& entries) override;
    std::array<bool, 4> getRoutedRows() override;
    std::array<bool, 4> getInternalSynthFlags() override;
    RegistryAnswer listStackReceivers (std::vector<StackReceiver>& out) override;
    int& receiverWriterIndex (int receiverSlot) override;
    RegistryAnswer writeReceiverSnapshot (const StackReceiver& receiver, int row, int& writerIndex,
                                          const RowSnapshot& snapshot) override;
    bool lookUpLibraryFile (const juce::String& path, double& durationBars, int& tempo) override;
    void setLastSetName (const juce::String& name) override;
    int chooseGmProgramForRole (int row, const juce::File& file) override;
    bool isLibraryOpen() override;
    LibraryRecord getLibraryRecord (juce::int64 id) override;
    juce::int64 pickRandomSeedFileId() override;
    juce::String getRandomLibraryKey() override;
    std::vector<juce::int64> pickRandomDrumFileIds (int count, const std::vector<juce::int64>& excluded) override;
    std::vector<juce::int64> pickRandomRoleFileIds (const juce::String& role, int count,
                                                    const std::vector<juce::int64>& excluded) override;
    std::vector<juce::int64> findRoleCandidatesNearSeed (juce::int64 seedId, const juce::String& key, const juce::String& role,
                                                         int count, const std::vector<juce::int64>& excluded) override;
    void wakeInternalSynth (bool programsChanged) override;
    void trackPlayback (const std::vector<juce::int64>& dbIds) override;
    void recordActivity (const CorvaneActivity::Event& event) override;
    void log (const juce::String& line) override;

private:
    MasterContext& ctx;
    MasterStack& owner;

    JUCE_DECLARE_NON_COPYABLE (ProcessorStackEngineHost)
};
