#pragma once

// CorvaneReceiverProcessor: the processor of the Receiver plug-in, the small
// plug-in a user puts on a DAW track so that a Corvane Radude can play MIDI
// into that track. It makes no sound: every block clears the audio and fills
// the host's MIDI buffer from the Receiver's slot of the session registry.
//
// Design note
// -----------
// Sources, in the order their events enter the host buffer at one sample:
// the row snapshot while the host stands, the loaded clip, the live ring, the
// row snapshot while the host plays; a panic's messages go at sample 0
// behind what is already there.
//   - Row snapshot: the Radude publishes the row this Receiver is assigned
//     through the slot's triple buffer; RowSnapshotPlayer plays it against
//     the host position.
//   - Clip: the heartbeat thread reads a staged clip command, loads the clip
//     file into clipPlayer and acknowledges the generation; the clip plays
//     only while that generation is the slot's active one (the Radude
//     activates it), so staging a newer command silences it at once.
//   - Live ring: drained every block. An overflow, a new slot epoch or a
//     backlog of more than 128 entries drops the whole batch and silences
//     every channel; so does a Radude that has gone quiet while notes hang.
//     Events the Radude wrote in this audio cycle (their block stamp is less
//     than half a block older than this block) wait for the next block, so
//     every event plays one cycle after it was written, whichever of the two
//     plug-ins the host ran first, and each note keeps its length.
//
// Threads. Message thread: construction, prepareToPlay, state, editor calls.
// Audio thread: processBlock (no lock, no allocation). ReceiverHeartbeatThread:
// claims, clip loads, link status. `lock` guards identity, name and slot
// changes; the audio thread never takes it and reads registry, slot and
// slotEpoch as plain values (the registry is created once and outlives the
// audio thread's use). Lock order: this lock before the registry's.

#include "audition/AuditionPlayer.h"
#include "midistack/RowSnapshotPlayer.h"
#include "receiver/ReceiverDiagnostics.h"
#include "registry/LiveEventRing.h"
#include "registry/LocalCommand.h"
#include "registry/RowSnapshot.h"
#include "registry/SessionRegistry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <bitset>
#include <memory>

class ReceiverHeartbeatThread;

class CorvaneReceiverProcessor : public juce::AudioProcessor
{
public:
    enum class Build
    {
        receiver,             // "Corvane Receiver", a MIDI effect
        receiverInstrument    // "Corvane Receiver Instrument"
    };

    /** Panic reasons, or-ed into the last panic mask. */
    enum PanicReason
    {
        panicRingOverflow = 1,
        panicEpochChanged = 2,
        panicBacklog = 4,
        panicSilentRadude = 8
    };

    static constexpr int backlogLimit = 128;

    explicit CorvaneReceiverProcessor (Build build = Build::receiver);
    ~CorvaneReceiverProcessor() override;

    //==========================================================================
    // juce::AudioProcessor
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return build == Build::receiver; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==========================================================================
    // Registry session (message thread unless noted).

    /** Opens the registry when needed, keeps or claims the slot and starts
        the heartbeat thread. A failed first claim still starts the thread,
        which keeps claiming until it succeeds. */
    void startRegistrySession();

    /** Claims a slot (message or heartbeat thread); the slot, or -1. */
    int claimOrRecoverSlot();

    /** Heartbeat thread, after it found `checkedSlot` (-1: none) no longer
        held under `checkedUuid`: claims again, unless the slot or the
        identity changed since that check. The slot, or -1. */
    int reclaimAfterCheck (int checkedSlot, const juce::String& checkedUuid);

    /** Heartbeat thread: applies one clip command to the clip player. */
    bool loadCommandClip (const LocalCommand& command, juce::int64 generation);

    /** Heartbeat thread: whether this Receiver's own process runs a Radude,
        as the registry found it. A default name is numbered among other
        Receivers when that changes: in slot order among its own project's
        once a Radude runs there, among every Receiver once none does. */
    void noteRadudeInOwnProcess (SessionRegistry::ProcessRadude status);

    void releaseSlot();
    void stopHeartbeat();

    //==========================================================================
    // Identity and name.

    void setDisplayName (const juce::String& name);
    juce::String getEditorDisplayName() const;
    void publishDisplayName();
    /** "Receiver" without a slot, else "Receiver " + slot + 1: the default
        name when the registry cannot give one (defaultNameForSlot). */
    static juce::String defaultDisplayName (int slot);

    juce::String getUuid() const;
    juce::String getInstanceId() const;
    juce::String getDisplayName() const;
    bool hasDefaultName() const;
    int getSlot() const noexcept { return slot.load(); }
    int getSlotEpoch() const noexcept { return slotEpoch.load(); }
    juce::CriticalSection& getLock() const noexcept { return lock; }
    SessionRegistry* getRegistry() const noexcept { return registry.get(); }

    //==========================================================================
    // For the heartbeat thread and the editor.

    void setLinkStatus (const ReceiverLinkStatus& status) noexcept;
    ReceiverLinkStatus getLinkStatus() const noexcept;
    int getNotesEmitted() const noexcept { return notesEmitted.load(); }
    int getLastVelocity() const noexcept { return lastVelocity.load(); }
    const ReceiverDiagnostics& getDiagnostics() const noexcept { return diagnostics; }
    const AuditionPlayer& getClipPlayer() const noexcept { return clipPlayer; }
    juce::int64 getLoadedGeneration() const noexcept { return loadedGeneration.load(); }
    bool isHeartbeatRunning() const noexcept { return heartbeatThread != nullptr; }

    /** Heartbeat thread: counts one pass of its loop. */
    void noteHeartbeatPass() noexcept { heartbeatPasses.fetch_add (1); }
    /** The heartbeat passes so far, and the pass that loaded the latest clip:
        how many polls a staged command waited, which no clock can tell on a
        loaded machine. */
    juce::int64 getHeartbeatPasses() const noexcept { return heartbeatPasses.load(); }
    juce::int64 getPassOfLatestLoad() const noexcept { return passOfLatestLoad.load(); }

    /** Audio thread: the panic (CC 64, 123, 120 and a note-off per held note
        on every channel, at sample 0). */
    void sendAllNotesOff (juce::MidiBuffer& midi, int reason) noexcept;

    /** Where clip files may come from: the data root's "runtime" folder. */
    static juce::File clipFolder();

    /** Tests: the clock that the live ring's block stamps are read against
        (LiveEventRing::stampNow unless replaced). */
    using StampClock = uint64_t (*)() noexcept;
    void setStampClock (StampClock clock) noexcept { stampClock = clock; }

private:
    /** Lock held: the default name the registry gives the held slot,
        keeping the current one when it is still free (so a project's
        Receivers keep their names whatever else is open); the slot's index
        decides when the registry cannot be asked. */
    juce::String defaultNameForSlot();

    struct HostBlock
    {
        bool valid = false;
        bool playing = false;
        bool recording = false;
        bool hasPpq = false;
        double ppq = 0.0;
        double bpm = 120.0;
        int numerator = 4, denominator = 4;
        bool hasTimeSignature = false;
        bool hasBarStart = false;
        double barStart = 0.0;
        juce::int64 timeSamples = -1;
        juce::AudioPlayHead::PositionInfo info;
    };

    static BusesProperties busesFor (Build build);
    HostBlock readHost() const;
    void pickUpRowSnapshotRealTime() noexcept;
    void renderRowRealTime (const HostBlock& host, int numSamples, juce::MidiBuffer& midi) noexcept;
    void renderClipRealTime (const HostBlock& host, int numSamples, juce::MidiBuffer& midi) noexcept;
    void drainRingRealTime (const HostBlock& host, int numSamples, juce::MidiBuffer& midi) noexcept;
    void emitRingEntryRealTime (const corvane::registry::LiveRingEntry& e, int lastSample, juce::MidiBuffer& midi) noexcept;
    void rearmRunCaptures() noexcept;
    ReceiverDiagnostics::BlockFacts blockFacts (const HostBlock& host, int numSamples, double blockQuarters) const noexcept;
    void reportFirstNote (int source, int releaseVelocity, juce::int64 endSample) noexcept;
    void countNoteOn (int velocity) noexcept;

    const Build build;

    mutable juce::CriticalSection lock;
    juce::String uuid, instanceId, displayName;
    bool isDefaultName = true;
    // Whether a Radude ran in this process when the default name was last
    // numbered (1) or not (0); -1 not known yet.
    int radudeInProcessSeen = -1;

    std::atomic<bool> linkKnown { false }, linkMasterAlive { false };
    std::atomic<int> linkAssignedRow { -1 }, linkSameMasterReceivers { 0 };

    std::atomic<int> notesEmitted { 0 };
    std::atomic<int> lastVelocity { 0 };

    double sampleRate = 44100.0;
    std::unique_ptr<SessionRegistry> registry;
    std::atomic<int> slot { -1 };
    std::atomic<int> slotEpoch { 0 };
    int snapshotReadIndex = 1;

    // Live ring, audio thread.
    std::array<corvane::registry::LiveRingEntry, corvane::registry::LiveRingArea::capacity> ringBuffer {};
    std::array<uint64_t, corvane::registry::LiveRingArea::capacity> ringStamps {};
    uint64_t ringStampInForce = 0;
    // This cycle's events, played at the start of the next block.
    std::array<corvane::registry::LiveRingEntry, corvane::registry::LiveRingArea::capacity> deferredRing {};
    int deferredCount = 0;
    StampClock stampClock = &corvane::registry::LiveEventRing::stampNow;
    uint64_t blockStartStamp = 0;
    std::bitset<16 * 128> heldNotes;
    juce::int64 silenceSamples = 0;
    juce::uint32 lastStreamGeneration = 0;
    juce::int64 samplesSinceGenerationChange = 0;
    bool streamGenerationSeen = false;

    // Clip.
    AuditionPlayer clipPlayer;
    juce::MidiBuffer clipBuffer;
    std::atomic<juce::int64> loadedGeneration { 0 };
    std::atomic<juce::int64> heartbeatPasses { 0 }, passOfLatestLoad { 0 };
    std::atomic<double> speed { 1.0 };
    std::atomic<int> loadedLaunchMode { -1 };
    juce::int64 lastAudioGeneration = 0;
    bool clipPlayedWithPosition = false;
    double lastClipPpq = 0.0;
    bool clipNotesOwed = false;   // end the clip's sounding notes in the next block
    juce::int64 lastLoadFailureGeneration = 0;   // heartbeat thread
    juce::uint32 lastLoadFailureLogMs = 0;

    // Diagnostics and per-run captures, audio thread.
    ReceiverDiagnostics diagnostics;
    bool wasPlaying = false;
    bool ringNoteTaken = false, clipEdgeTaken = false, clipNoteTaken = false, clipOffTaken = false;
    bool rememberedRecording = false;
    int probeChannel = 0, probeNote = -1;
    juce::int64 probeOnSample = -1;
    double probeOnPpq = 0.0;
    bool probeCellPending = false;
    bool probeReported = true;
    juce::int64 blockSampleCounter = 0;

    // Row.
    std::unique_ptr<RowSnapshot> rowSnapshot;
    std::unique_ptr<RowSnapshotPlayer> rowPlayer;

    std::unique_ptr<ReceiverHeartbeatThread> heartbeatThread;
    std::shared_ptr<std::atomic<bool>> stopFlag;
    const bool isBitwigHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneReceiverProcessor)
};
