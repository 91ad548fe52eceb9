#pragma once

// CorvaneMasterProcessor: the Radude's juce::AudioProcessor. Every Radude
// instance (the standalone window or one plug-in instance in a DAW) owns
// exactly one; it owns the session registry handle, the MidiStack model with
// its 16 clip slots, the audition seam, the transform settings and four
// timers.
//
// Design note
// -----------
// Threads. The constructor, the destructor, the timers and the second stage
// of a state restore run on the message thread; processBlock runs on the
// audio thread and takes no lock and allocates nothing; prepareToPlay,
// releaseResources, getStateInformation and the first stage of
// setStateInformation run on whatever thread the host chooses.
//
// The stack lock guards the MidiStack model, slotCells, receiverRouting,
// rememberedTargets, gmTargets, sessionKey, the transform settings and every
// publish into a clip slot. It is held only for copies and short updates.
//
// Audio-thread inputs arrive through the clip slots' triple buffers and
// atomic request flags that processBlock exchanges with false; its outputs
// leave through the two TransportSnapshot triple buffers and atomic counters.
//
// Lifetime of posted work. Every message posted to the message thread holds a
// copy of shutdownFlag and does nothing once the destructor has set it.
//
// The object is large (clip slots, row render states and held-note tables):
// always create it on the heap.

#include "analysis/drums/DrumMapSettings.h"
#include "analysis/drums/DrumMapStep.h"
#include "analysis/harmony/ChordFitParams.h"
#include "analysis/harmony/ChordFitSettings.h"
#include "analysis/harmony/KeyShiftParams.h"
#include "analysis/harmony/KeyShiftSettings.h"
#include "analysis/rhythm/GrooveParams.h"
#include "analysis/rhythm/GrooveSettings.h"
#include "analysis/similarity/GenreManager.h"
#include "analysis/similarity/GenreMatching.h"
#include "audition/AuditionPlayer.h"
#include "audition/output/MidiOutputSink.h"
#include "audition/output/SystemSynthEngine.h"
#include "foundation/music/AuditionInstrument.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/MidiBootstrap.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/CorvaneDatabase.h"
#include "library/database/rules/FlexibleCollectionJson.h"
#include "library/service/LibraryBackfill.h"
#include "library/service/LibraryScanner.h"
#include "library/service/LibraryWorkerThreads.h"
#include "services/LegacyImportRunner.h"
#include "services/UpdateChecker.h"
#include "tools/variations/GenerationsManager.h"
#include "master/BatchRenameRunner.h"
#include "audition/AuditionClip.h"
#include "master/audio/AuditionDiagnostics.h"
#include "master/audio/DawTransportEdgeDetector.h"
#include "master/state/MidiStackStateTree.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/stack/ProcessorStackEngineHost.h"
#include "master/stack/ProcessorStackSeam.h"
#include "master/stack/StackTakeover.h"
#include "master/remote/RemoteAuditionSeam.h"
#include "master/remote/RemoteStackSeam.h"
#include "master/audio/TransportSnapshot.h"
#include "midistack/ClipSlot.h"
#include "midistack/engine/MidiStackEngine.h"
#include "midistack/RowSnapshotPlayer.h"
#include "midistack/TripleBufferSlot.h"
#include "registry/RowSnapshot.h"
#include "remote/LoopbackCommandServer.h"
#include "remote/RemoteAuditionResult.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <optional>
#include <vector>

class SessionRegistry;
struct TransformChain;
class MasterHeartbeatThread;
class LoopbackRemoteControl;
class MasterRemoteTarget;

class CorvaneMasterProcessor : public juce::AudioProcessor,
                               public LegacyImportLibraryHost
{
public:
    static constexpr int numStackRows = 4;
    static constexpr int numClipSlots = 16;
    static constexpr int stateFormatVersion = 12;

    /** A Receiver's place in the MidiStack: row -1..15 (4..15 extra clip slots). */
    struct ReceiverRoute
    {
        int row = -1;
        juce::String name;
    };

    /** The Receiver a row played on before it was switched to the synthesiser. */
    using RememberedTarget = MidiStackStateTree::RememberedTarget;

    /** One extra clip slot (4..15) read from a saved state. */
    struct RestoredSlotCell
    {
        int slot = -1;
        MidiStack::Cell cell;
    };

    /** The second stage of a state restore, posted to the message thread. */
    struct StateRestoreJob
    {
        CorvaneMasterProcessor* processor = nullptr;
        std::shared_ptr<std::atomic<bool>> shutdownFlag;
        MidiStackModel model;
        std::vector<RestoredSlotCell> slotCells;
        int unifiedOutputMode = 0;
    };

    CorvaneMasterProcessor();
    ~CorvaneMasterProcessor() override;

    //==========================================================================
    // juce::AudioProcessor
    const juce::String getName() const override { return "Corvane Radude"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==========================================================================
    // Session registry and the Radude slot (message thread unless noted).

    /** Creates the registry handle on "registry.dat" in the data root once;
        it lives as long as the processor. Returns it (never null). */
    SessionRegistry& ensureSessionRegistry();
    SessionRegistry* getSessionRegistry() const noexcept { return sessionRegistry.get(); }

    bool isMaintenanceOwner();
    bool isMaintenanceOwnerNoClaim();
    void releaseMaintenanceOwnership();
    bool claimMidiControllerOwnership();
    bool isMidiControllerOwner();
    void releaseMidiControllerOwnership();
    void releaseMasterSlot();
    void stopMasterHeartbeat();

    /** Claims or confirms the Radude slot and starts the heartbeat thread. */
    void ensureMasterSlotAndHeartbeat();

    /** Gives up the slot and claims one again under `key` (a new key when empty). */
    void adoptSessionKey (const juce::String& key);

    juce::String getSessionKey() const;
    const juce::String& getInstanceToken() const noexcept { return instanceToken; }
    const juce::String& getLoopbackToken() const noexcept { return loopbackToken; }
    int getMasterSlotIndex() const noexcept { return masterSlotIndex.load(); }
    bool isHeartbeatRunning() const noexcept { return heartbeatThread != nullptr; }

    //==========================================================================
    // Receiver slots seen from this Radude: snapshot writer indexes (message
    // thread, under the stack lock).

    /** This Radude's private triple-buffer index for a Receiver slot's row
        snapshots: 0 at first, and again 0 whenever the slot's epoch changed
        since the last call (a re-claimed or re-bound slot starts afresh). */
    int& snapshotWriterIndexFor (int slot);

    /** Forgets the indexes of slots that are no longer in `aliveSlots`. */
    void pruneSnapshotWriters (const std::vector<int>& aliveSlots);

    // Clip hand-off to the audition Receiver (message thread). The Radude
    // writes the clip file, stages a load command with a new generation; the
    // Receiver loads and acknowledges it; activateReceiverClip activates it.

    /** True when the clip file was written and the command staged. */
    bool stageClipOnReceiver (const AuditionClip& clip, bool keepEngaged);

    /** Every transport-follow tick: activates a loaded clip, ends the
        engagement once a stop is acknowledged, and gives up on a Receiver
        that has not loaded the clip within receiverLoadTimeoutMs. */
    void activateReceiverClip (bool hostPlaying);

    /** Stages a stop command and forgets the staged clip. */
    void stopReceiverClip();

    /** While set, the audition Receiver plays a staged clip, so the audio
        thread sends it no live audition events. Any thread. */
    bool isReceiverClipEngaged() const noexcept { return receiverHandoff.engaged.load(); }
    juce::uint64 getStagedReceiverGeneration() const noexcept { return receiverHandoff.lastCommandGen; }

    /** How long a staged clip may wait for the Receiver's acknowledgement
        before the audition falls back to live events. */
    static constexpr int receiverLoadTimeoutMs = 3000;

    // The audition Receiver and the adoption tick (message thread).

    /** Chooses the audition Receiver by uuid (trimmed; empty = none): stops
        any staged clip, then resolves it. A uuid that is not live stays
        chosen and is marked offline. */
    void setAuditionReceiverUuid (const juce::String& uuid);

    /** Caller holds the stack lock: sets the uuid and looks it up among the
        live Receivers bound to this Radude. */
    void resolveAuditionReceiver (const juce::String& uuid);

    /** The adoption tick (every 500 ms): refreshes the stack rows' targets,
        binds unbound Receivers to this Radude on the rows their routes name,
        keeps each bound slot's row in step with the routing (handing a
        Receiver that joins a row the row's clip), finds the audition
        Receiver again (by uuid, else by its display name) and forgets writer
        indexes of dead slots. */
    void runAdoptionTick();

    /** Caller is the adoption tick: hands a Receiver that has just been bound
        or moved to `row` (0..15) the row's published clip at once, instead
        of leaving it silent until the row's next publication. */
    void publishRowToReceiverSlot (SessionRegistry& registry, int slot, const juce::String& uuid,
                                   const juce::String& key, int row);

    /** Receivers bound to this Radude at the last tick that got the lock, -1 before. */
    int getBoundReceiverCount() const noexcept { return boundReceiverCount.load(); }

    /** One live Receiver bound to this Radude. */
    struct AuditionReceiverChoice
    {
        juce::String uuid;
        juce::String displayName;
        int slot = -1;
    };

    /** The live Receivers bound to this Radude; empty without a registry. */
    std::vector<AuditionReceiverChoice> listAuditionReceivers();

    /** The remote variant: an empty uuid clears the choice (true); a uuid
        that is not live and bound changes nothing and answers false. */
    bool selectAuditionReceiver (const juce::String& uuid);

    //==========================================================================
    // Stack-row routing to Receivers (message thread, under the stack lock).

    /** Routes the Receiver `uuid` to row -1..15 and writes the row into its
        slot when it is bound here; false for an empty uuid, a row outside
        -1..15, no registry, no session key or a refused slot write. */
    bool routeReceiverToRow (const juce::String& uuid, int row);

    /** Row 0..3 plays on this Receiver alone (an empty uuid: on none); it
        leaves the internal synthesiser. */
    bool setStackRowReceiver (int row, const juce::String& uuid);

    /** Row 0..3 plays on the internal synthesiser; its first Receiver is
        remembered for rememberedRowReceiver. */
    bool setStackRowToGm (int row);

    /** The remembered Receiver of row 0..3 when it is live and bound here,
        else the single bound Receiver with its remembered name, else "". */
    juce::String rememberedRowReceiver (int row);

    /** Set when a row left the internal synthesiser; the stack engine takes it. */
    bool takeRowTargetChanged (int row) noexcept;

    /** Second-Radude warning, once per adoption tick: after 4 s of another
        live Radude, either the user's "don't show again" silences it or the
        editor's dialog is shown once per continuous conflict. */
    void MasterConflictWarn();

    /** The editor shows the warning (title, message, button, check box) and
        calls back with the check box's state; installed by the editor. */
    std::function<void (std::function<void (bool ticked)>)> showMasterConflictDialog;

    /** The warning's completion: remembers "don't show again" when asked and
        lets the adopt tick judge the conflict afresh. Message thread. */
    void onMasterConflictWarningClosed (bool dontShowAgain);

    //==========================================================================
    // Transform settings (any thread; copies under the stack lock).

    KeyShiftSettings getKeyShiftSettings() const;
    ChordFitSettings getChordFitSettings() const;
    DrumMapSettings getDrumMapSettings() const;
    KeyShiftParams getKeyShiftParams() const;
    ChordFitParams getChordFitParams() const;
    GrooveParams getGrooveSettings() const;
    DrumMapStep getDrumMapTable() const;
    void setKeyShiftSettings (const KeyShiftSettings& settings);
    void setGrooveSettings (const GrooveSettings& settings);
    void setGroovePresetIdentity (const juce::String& name, const juce::String& filePath);
    GrooveSettings getGrooveSettingsCopy() const;
    juce::String getGroovePresetName() const;
    bool isGroovePresetDirty() const;
    bool isStackChordFitEnabled() const;

    //==========================================================================
    // MidiStack and routing (message thread; copies under the stack lock).

    MidiStackModel getStackModelCopy() const;

    /** Receiver uuid to its row, a copy taken under the stack lock. */
    std::map<juce::String, int> getReceiverRouting() const;

    /** The library ids of the active cells of the rows that play now and did
        not before, each id above 0 once, in row order. */
    std::vector<juce::int64> collectNewlyPlayingDbIds (const std::array<bool, numStackRows>& playingNow,
                                                       const std::array<bool, numStackRows>& playingBefore) const;

    /** Records the "file.play." activity event of an audition that starts. */
    void logFilePlayedEvent (const juce::String& targetText, const juce::String& name, juce::int64 dbId,
                             int receiverCount);
    MidiStack::Cell getSlotCell (int slot) const;
    std::map<juce::String, ReceiverRoute> getReceiverRoutingCopy() const;
    bool isRowGmTarget (int row) const;
    RememberedTarget getRememberedTarget (int row) const;
    bool isStackRestoredFromState() const noexcept { return stackRestoredFromState.load(); }
    bool isStateRestorePending() const noexcept { return stateRestorePending.load(); }

    /** The second stage of a state restore; message thread. */
    void stateRestore (StateRestoreJob& job);

    /** Hands a snapshot to the audio thread through the slot's triple buffer. */
    void publishClipToSlot (int slot, const RowSnapshot& snapshot);

    //==========================================================================
    // MidiStack playback (message thread): the engine's commands, kept as thin
    // members of the processor (CorvaneMasterProcessorStack.cpp).

    MidiStackEngine& getStackEngine() noexcept { return *stackEngine; }
    /** A new id from the snapshot counter every clip takes its id from. */
    juce::uint64 nextStackSnapshotId();
    void playStackCell (int row, int column);
    void playStackColumn (int column);
    void playStackAll();
    void stopStack();
    bool seekStackCell (int row, int column, double fraction);
    bool hasLoadedStackCells() const;
    /** Expires the launches whose point the last block passed. */
    void expireStackLaunches();
    void clearPendingStackLaunches();
    void refreshStackPrearm();
    bool commitPrearmedStackScene();
    bool republishStackSlot (int slot);
    void refreshStackRowTargets();
    std::array<StackRowPlayback, numStackRows> getStackPlaybackStatus();
    /** Some stack row sounds (the stack half of "is anything playing"). */
    bool isStackPlaybackActive() const;

    void setStackRowInstrument (int row, int program);
    void setStackRowChannel (int row, int channel);
    void setStackRowSoloed (int row, bool soloed);
    void setStackRowMuted (int row, bool muted);
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled);
    void setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLenBeats);
    void nudgeStackCellOctave (int row, int column, int delta);
    juce::StringArray getStackRowLabels() const;
    bool isStackSetDirty() const;
    void setStackChordFitEnabled (bool enabled);
    void setStackKeyFitAnchor (int row);
    int getKeyFitAnchorRow() const;
    /** What key fit does to one grid cell, from copies taken under the
        stack lock; nothingToShow for a cell outside the grid. */
    CellKeyShiftInfo resolveCellKeyShift (int row, int column) const;
    /** The cell whose chords the bass and melody rows follow. */
    CellRenderRequest getChordAnchorSource (int kind, int column) const;
    void rerenderPlayingStackRows();

    // The transform settings' remaining accessors (copies under the stack lock).
    /** Clamped to 0..11; re-renders nothing. */
    void setKeyShiftTargetRoot (int root);
    void setChordFitSettings (const ChordFitSettings& settings);
    /** The chords of a reference file; none when it holds no chords. */
    MidiAlgorithms::ChordFitData::Ptr loadChordFitReference (const juce::String& path) const;
    GrooveSettings getStoredGrooveSettings() const;
    /** Stores both; the dirty flag stays as it is. */
    void setGroovePresetNameAndPath (const juce::String& name, const juce::String& filePath);
    juce::String getGroovePresetPath() const;
    void setDrumMapSettings (const DrumMapSettings& settings);

    // Set files.
    void newEmptyStackSet();
    bool loadStackSet (const juce::File& file);
    bool saveStackSet();
    bool saveStackSetAs (const juce::String& name);
    juce::String getStackSetName() const;
    void setStackRowLabel (int row, const juce::String& text);
    void setStackActiveVariation (int row, int column);

    // Files and parts sent to the stack.
    int loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                               const juce::String& key, double loopStartBeats, double loopLenBeats);
    int loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                               double loopStartBeats, double loopLenBeats);
    StackPlacementResult sendFileToStackRow (const juce::File& file, int row, int tempo, const juce::String& key,
                                             bool onlyThisRow);
    StackPlacementResult sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                          const juce::String& key);
    void loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key);
    /** The file's length in quarter notes rounded up to whole bars of its
        first time signature; 0 when it cannot be read, is SMPTE-timed or
        holds no events. */
    static double computeLoopLengthBeats (const juce::File& file);
    /** Off the message thread: status 2. */
    AutoSplitResult autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo, const juce::String& key,
                                        double loopLengthBeats, bool keyShiftBaked);
    /** A file dropped on a cell, resolved against the library: 0 placed, 1 not. */
    int loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId, double loopStartBeats,
                               double loopLenBeats);
    /** A library file into a stack row or clip slot (0..15). */
    void loadLibraryFileIntoStackRow (int slot, juce::int64 dbId);

    // Files made from the stack.
    /** Builds the export and asks for its file; writes when the dialog closes. */
    void exportStackToMidi();
    /** The dialog's completion: writes the built file over the chosen one
        (an empty file: cancelled, nothing happens). */
    void writeStackExport (const juce::MidiFile& content, const juce::File& target);
    /** Asks for the export's file (proposed file, completion); tests replace
        the save dialog, null restores it. */
    void setStackExportChooser (std::function<void (const juce::File&, std::function<void (const juce::File&)>)> chooser);
    StackCellDragFile renderStackCellDragFile (int row, int column) const;

    // Random Set to Grid (message thread only).
    std::vector<RandomSetPick> buildRandomSetForGrid (bool fillEmpty);
    int applyRandomSetToGrid (const std::vector<RandomSetPick>& picks);

    // Grid edits: one level of undo, clearing, moves and suggestions.
    bool canUndoStackGridChange() const;
    void backupStackGridForUndo();
    bool undoStackGridChange();
    void clearStackCell (int row, int column);
    void clearStackRow (int row);
    void clearStackColumn (int column);
    void clearAllStackCells();
    bool moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly);
    void showStackCellSuggestion (int row, int column, const StackCellSuggestion& entry);

    // Follow mode (the 33 ms follow timer ticks the engine).
    void setStackFollowEnabled (bool enabled);
    void setStackFollowMode (int mode);
    void setStackFollowPeriodBars (int bars);
    StackFollowStatus getStackFollowState() const;
    void resetStackFollowState();
    void stopStackRow (int row);
    void stopStackColumn (int column);

    //==========================================================================
    // Audition settings that the saved state carries.

    int getAuditionOutputTarget() const noexcept { return auditionOutputTarget.load(); }
    void setAuditionOutputTarget (int target, bool persist);
    double getCustomInternalGmBpm() const noexcept { return customInternalGmBpm.load(); }
    int getAuditionGmProgram() const noexcept { return auditionGmProgram.load(); }
    void setAuditionGmProgram (int program);
    bool getAuditionGmDrums() const noexcept { return auditionGmDrums.load(); }
    bool getAuditionLoop() const noexcept { return auditionLoop.load(); }
    juce::String getAuditionReceiverUuid() const;
    juce::String getAuditionReceiverName() const;
    bool getAuditionUsesFileTempo() const noexcept { return auditionUsesFileTempo.load(); }
    float getSynthMasterVolume() const noexcept { return synthMasterVolume.load(); }
    bool isGhostMopEnabled() const noexcept { return ghostMopEnabled; }
    bool isRemoteControlEnabled() const noexcept { return remoteControlEnabled; }
    bool isAuditionReceiverOffline() const;

    //==========================================================================
    // Audition control: target, tempo, launch quantisation, looping, stop and
    // state, and the DAW transport follow (message thread unless noted).

    /** playbackQuantization as the processor holds it. */
    enum LaunchQuantization : int { quantizeBar = 0, quantizeBeat = 1, quantizeSong = 2 };

    /** A loop region in fractions 0..1 of the clip. */
    struct AuditionLoopRegion
    {
        double start = 0.0;
        double end = 1.0;
        bool enabled = false;
    };

    struct PlaybackState
    {
        bool active = false;
        bool playing = false;
        juce::int64 dbId = -1;
        juce::int64 fileDbId = -1;
        float progress = 0.0f;
        double lengthBeats = 0.0;
        bool launchPending = false;
        juce::int64 launchDbId = -1;
        int launchMode = 0;
        bool drumRouted = false;
        int program = -1;
        juce::String filePath;
        int receiverOffline = 0;
    };

    /** Any thread (the audio callback calls it once per block). */
    double resolveAuditionTempo (double bpm, bool allowCustom) const noexcept;
    double customTempoOr (double bpm, bool allowCustom) const noexcept;
    /** The tempo the next block would play. */
    double getAuditionTempo() const;
    void logAuditionTempo (const juce::String& source) const;
    void setAuditionSpeed (double factor);
    double getAuditionSpeed() const noexcept { return auditionSpeed.load (std::memory_order_relaxed); }
    void setCustomTempo (double bpm);
    double getCustomTempo() const noexcept { return customInternalGmBpm.load (std::memory_order_relaxed); }
    void setSelectedFileTempo (double bpm);
    double getSelectedFileTempo() const noexcept { return selectedFileTempo.load (std::memory_order_relaxed); }
    double getLastHostTempo() const noexcept { return lastHostTempo.load (std::memory_order_relaxed); }
    void setAuditionUsesFileTempo (bool enabled);
    void setAuditionDrumsOnChannel10 (bool enabled);
    bool getAuditionDrumsOnChannel10() const noexcept { return auditionDrumsOnChannel10.load(); }

    int loadPlaybackQuantization();
    void setPlaybackQuantization (int value);
    int getPlaybackQuantization() const noexcept { return playbackQuantizationMode.load (std::memory_order_relaxed); }

    void setAuditionLooping (bool shouldLoop);
    bool getAuditionLooping() const noexcept { return auditionLoop.load(); }
    void setAuditionLoopRegion (double start, double end);
    void resetAuditionLoopRegion();
    AuditionLoopRegion getAuditionLoopRegion() const noexcept { return auditionLoopRegion; }
    void seekAudition (double fraction);

    /** Stops the audition and clears the record of the audition in progress. */
    void stopPlayback();
    /** All notes off on the preview device and, with the next block, wherever the audition goes. */
    void panicPreviewOutputs();

    // The built-in synthesiser's settings and its test chord.
    float loadSynthMasterVolume() const;
    void setSynthMasterVolume (float volume);
    void setAuditionGmDrums (bool drums);
    /** Before drum previews: reopens the synthesiser unless a preview device plays. */
    void resetSystemSynthScheduler();
    bool isSystemSynthOpen() const noexcept { return systemSynth->isOpen(); }
    void startSynthTest();
    void stopSynthTest();
    bool isSynthTestActive() const noexcept { return synthTestActive.load(); }
    /** Replaces the built-in synthesiser (tests: a fake output; before prepareToPlay). */
    void replaceSystemSynth (std::unique_ptr<SystemSynthEngine> engine);
    /** Writes the pending diagnostics to the log, then reads the player. */
    PlaybackState getPlaybackState();
    void flushAuditionDiagnostics();
    /** Audio thread writes, the flush reads (tests write it as the audio thread would). */
    AuditionDiagnosticsRecord& getAuditionDiagnosticsRecord() noexcept { return auditionDiagnostics; }

    juce::String getCurrentAuditionPath() const { return currentAuditionPath; }
    juce::int64 getCurrentAuditionDbId() const noexcept { return currentAuditionDbId; }
    /** The loopback play command stores the library id of a file it found. */
    void setCurrentAuditionDbId (juce::int64 dbId) noexcept { currentAuditionDbId = dbId; }
    juce::int64 getPrearmedDbId() const noexcept { return prearmedDbId; }
    juce::String getPrearmedName() const { return prearmedName; }
    bool isBrowserPrestaged() const noexcept { return browserPrestaged; }

    /** The next beat ("beat" quantisation) or bar of the host transport, in
        quarter notes; 0 while it does not run. */
    double nextLaunchPpq();
    /** Which one starts with the host transport. */
    enum FollowSource : int { followNone = 0, followMidiStack = 1, followBrowser = 2 };
    /** Also tells the MidiStack engine, which clears or makes its pre-arm. */
    void setTransportFollowSource (int source);
    int getTransportFollowSource() const noexcept { return transportFollowSource.load(); }

    /** "Auto-follow[" + the first 8 characters of the session key + "]: ". */
    juce::String autoFollowLogPrefix() const;
    bool isLocalPlaybackRunning();
    /** The 100 ms transport-follow tick; the timer keeps the two values. */
    void onDawTransportChange (int& lastBlockCount, double& lastBlockCountTime);
    void startPlaybackForDawStart();
    void stopPlaybackForDawStop();
    bool hasPendingStackTakeover() const noexcept { return pendingTakeover != nullptr; }

    /** The MidiStack engine behind the processor (a do-nothing one until set). */
    void setStackSeam (std::unique_ptr<ProcessorStackSeam> seam);
    ProcessorStackSeam& getStackSeam() noexcept { return *stackSeam; }
    /** High-resolution seconds for the follow tick; tests replace it (null restores). */
    void setFollowClock (std::function<double()> secondsNow);

    /** Installed by the browse editor: whether it started playback itself. */
    std::function<bool()> editorStartHook, browserStartHook;

    // Starting auditions. `launchMode` is AuditionClip::LaunchMode. A file
    // tempo below 0 takes the selected file's tempo; a forced channel <= 0
    // is none; null pointers are "none".
    void auditionFile (const juce::String& path, const TransformChain* chain, double startFraction,
                       const std::array<int, 16>* programs, const AuditionLoopRegion* loop, bool useOverviewLength,
                       int launchMode, double fileTempo, bool keepPosition, int forcedChannel,
                       const juce::String* fileType);
    void auditionLibraryFile (juce::int64 dbId, const TransformChain* chain, double startFraction,
                              bool useOverviewLength, int launchMode, bool playNow, bool countAsPlayed,
                              bool keepPosition);
    /** Prepares a library item to start with the next host start. */
    void prestageAudition (juce::int64 dbId, const TransformChain* chain, double startFraction);
    /** At a host start: counts the pre-staged item as played; true when it did. */
    bool commitPrearmedAudition();
    bool isPrearmedAudition (juce::int64 dbId) const noexcept { return dbId > 0 && dbId == prearmedDbId; }
    bool canPrearmBrowserAudition();

    AuditionInstrumentChoice chooseFileAuditionInstrument (const AuditionClip& clip, const juce::String& fileType,
                                                           const juce::String& path,
                                                           const juce::String& collection) const;
    static void applyAuditionInstrument (AuditionClip& clip, const AuditionInstrumentChoice& choice);
    /** For renderers of transformed copies: none unless drums on channel 10 is on. */
    std::optional<AuditionInstrumentQuery> makeDrumChannelContext (const juce::String& fileType,
                                                                  const juce::String& path) const;
    bool isUnderDrumFolder (const juce::String& path) const;
    /** Whether the path lies inside one of the folders (ignoring case; "/" or "\\" after it). */
    static bool pathIsUnderAnyFolder (const juce::String& path, const std::vector<juce::String>& folders);
    /** The browser's current collection text, a hint for the instrument choice. */
    void setBrowserCollection (const juce::String& text) { browserCollection = text; }

    //==========================================================================
    // Remote control over the loopback link (message thread).

    /** Starts the loopback server when remote control is on and none runs. */
    void startLoopbackServer();
    /** Stores and persists the setting, then starts or stops the server. */
    void setRemoteControlEnabled (bool enabled);
    int getLoopbackPort() const;
    bool isLoopbackListening() const;

    //==========================================================================
    // Remote command handlers: play, set_output, set_keyshift, set_groove and
    // stack_load on the message thread; generate_variations on the loopback
    // server's thread (it touches no processor state).

    RemoteAuditionResult remotePlayFile (const juce::File& file);
    RemoteAuditionResult remoteSetOutput (const juce::String& mode);
    RemoteAuditionResult remotePatchKeyShift (const LoopbackCommandServer::KeyShiftPatch& patch);
    RemoteAuditionResult remotePatchGroove (const LoopbackCommandServer::GroovePatch& patch);
    /** state holds "status" (and "row", "col" when loaded), except after a
        range failure. */
    RemoteAuditionResult remoteStackLoad (const juce::File& file, int tempo, const juce::String& key,
                                          LoopbackCommandServer::StackLoadPlacement placement);
    static LoopbackCommandServer::GenerateResult
        remoteGenerateVariations (const LoopbackCommandServer::GenerateRequest& request);

    /** Counted once per stored change; any thread. */
    int getKeyShiftRevision() const noexcept { return keyShiftRevision.load(); }
    int getGrooveRevision() const noexcept { return grooveRevision.load(); }
    /** The library id of the file a remote play started, -1 for none. */
    juce::int64 getCurrentAuditionLibraryId() const noexcept { return currentAuditionLibraryId.load(); }

    /** The MidiStack engine's and the audition engine's operations that the
        handlers call (null: the do-nothing defaults). Message thread. */
    void setRemoteStackSeam (std::unique_ptr<RemoteStackSeam> seam);
    void setRemoteAuditionSeam (std::unique_ptr<RemoteAuditionSeam> seam);

    //==========================================================================
    // Audio-thread seams and diagnostics.

    /** Replaces the audition player (tests; before prepareToPlay). */
    void setAuditionPlayer (std::unique_ptr<AuditionPlayer> player);
    AuditionPlayer& getAuditionPlayer() noexcept { return *auditionPlayer; }

    /** Any thread: pushes one message into the 64-entry live-event ring;
        false (and a drop counted) when the ring is full. */
    bool pushLiveEvent (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept;

    /** Requests to the audio thread, consumed by the next block. */
    void requestInternalTransportRestart() noexcept { restartInternalTransportRequest.store (true); }
    /** The stack's play operations start and stop the internal transport. */
    void setInternalTransportRunning (bool running) noexcept { internalTransportRunning.store (running); }
    void requestHostPanic() noexcept { hostPanicRequest.store (true); }
    void requestRowFlush (int row) noexcept;
    void requestRowAllNotesOff (int row) noexcept;

    /** Row routing written by the MidiStack code between blocks. */
    void setRowRouting (int row, bool toReceivers, bool toSynth);
    void setRowReceiverTargets (int row, const std::vector<ReceiverTarget>& targets);
    void setAuditionReceiverTarget (ReceiverTarget target) noexcept;
    static juce::int64 packReceiverTarget (ReceiverTarget target) noexcept;
    static ReceiverTarget unpackReceiverTarget (juce::int64 word) noexcept;

    /** Message thread: the latest host and effective transport. */
    TransportSnapshot readHostTransport();
    TransportSnapshot readEffectiveTransport();

    const AudioDiagnostics& getAudioDiagnostics() const noexcept { return audio.diagnostics; }

    /** Message thread: the latest now-playing record of a stack row. */
    RowSnapshotPlayer::NowPlaying readNowPlaying (int row);

    /** The stack launch code: the next block launches this slot generation at once. */
    void setImmediateLaunchGeneration (int row, juce::uint64 generation) noexcept;
    bool consumeTransportDiscontinuity() noexcept { return audio.transportDiscontinuity.exchange (false); }
    bool consumeResourcesReleased() noexcept { return resourcesReleased.exchange (false); }

    //==========================================================================
    // Audition engine: launch points, warm-up hold (audio thread).

    /** The next bar (or beat) of `snapshot`, aligned to its bar start, that
        lies after position + 2 block lengths + 1e-4 quarter note; 0 when it
        does not play or has no position. */
    static double nextLaunchBoundary (const TransportSnapshot& snapshot, bool bar) noexcept;

    // MIDI service (any thread): before JUCE's MIDI service exists these
    // request it and answer an empty list / false.
    juce::Array<juce::MidiDeviceInfo> listMidiOutputDevices();
    bool isMidiServiceReady();

    // The built-in synthesiser and the preview MIDI device (message thread).
    SystemSynthEngine& getSystemSynth() noexcept { return *systemSynth; }
    MidiOutputSink& getPreviewSink() noexcept { return *previewSink; }
    void selectPreviewDevice (const juce::String& identifier, const juce::String& name);
    void clearPreviewDevice();
    void startPreviewTestNote() { previewSink->startTestNote(); }
    void stopPreviewTestNote() { previewSink->stopTestNote(); }
    bool isPreviewDeviceOpen() const noexcept { return previewSink->isOpen(); }
    int getPreviewDeviceStatus() const noexcept { return previewSink->getStatus(); }
    juce::String getPreviewDeviceName() const { return previewSink->getOpenDeviceName(); }
    juce::String getPreviewDeviceId() const { return previewSink->getSelectedId(); }
    juce::String getPreviewDeviceSelectedName() const { return previewSink->getSelectedName(); }

    // The preview MIDI ring: single messages from the message thread (note
    // previews) into the next audio blocks; the live-event ring is this ring.
    bool pushPreviewMidi (juce::uint8 status, juce::uint8 data1, juce::uint8 data2) noexcept;
    void previewDrumNoteOn (int note) noexcept;
    void previewDrumNoteOff (int note) noexcept;
    bool popPreviewMidi (std::array<juce::uint8, 3>& message) noexcept;
    juce::int64 getPreviewOverflowCount() const noexcept { return audio.liveRing.dropCount.load(); }
    /** Audio thread: moves waiting previews into `out` (cleared first). Unless
        forced or the audition goes to the preview device, they wait while the
        synthesiser is not ready. Returns the number moved. */
    int drainPreviewMidi (juce::MidiBuffer& out, int blockSize, bool force) noexcept;
    /** About 600 ms of blocks, at least 4. */
    int previewHoldBlocks (int blockSize) const noexcept;
    int getPreviewHoldBlocks() const noexcept { return previewHold.load(); }

    // Host-follow switches and output target accessors (message thread).
    void setDawSyncEnabled (bool enabled);
    void setAutoFollowDawTransport (bool enabled);
    void refreshDawFollowSettings();
    bool getDawSyncEnabled() const noexcept { return dawSyncEnabled.load(); }
    bool getAutoFollowDawTransport() const noexcept { return autoFollowDAWTransport.load(); }
    /** The target in route numbering: 0 direct, 1 via a Receiver, 2 synthesiser. */
    int getOutputRoute() const noexcept;
    void setAuditionOutputTargetAndSave (int target) { setAuditionOutputTarget (target, true); }

    //==========================================================================
    // Library service (message thread unless noted). Library entries guard
    // themselves: off the message thread they log "<name> skipped: not on
    // message thread", without an open library "<name> skipped: database not
    // ready", and return the empty form of their result.

    using BackfillState = LibraryBackfill::State;
    using LibraryEditCompletion = std::function<void (bool success, const juce::String& message)>;
    using FileTypeUpdate = std::pair<juce::int64, juce::String>;

    /** Runs the library start-up now on the message thread, else posts it. */
    void initLibraryDatabaseAsync();
    /** The library start-up; nothing when shutting down or already open. */
    void initLibraryDatabase();
    /** Reloads the last MidiStack set unless a saved state was restored. */
    void autoLoadLastStackSet();

    bool isDatabaseReady() const;
    bool isLibraryScanning() const;
    int getFileRating (juce::int64 dbId);
    CorvaneDatabase::FileRecord getLibraryFileById (juce::int64 dbId);
    juce::StringArray getDistinctTimeSignatures();
    bool hasFilesUnderPath (const juce::String& folderPath);
    int countFilesUnderPath (const juce::String& folderPath);
    juce::StringArray getGenreFolderBreakdown (const juce::String& genre);
    std::vector<std::pair<juce::String, juce::int32>> getGenreCounts();
    std::vector<std::pair<juce::int64, std::vector<float>>> getAllGalaxyVectors();
    juce::StringArray getDrumSubfolderPathsForFolder (juce::int64 folderId);
    std::vector<CorvaneDatabase::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath);
    std::vector<CorvaneDatabase::BrowseRow> getBrowseRowsByIds (const std::vector<juce::int64>& ids);
    std::vector<CorvaneDatabase::WatchedFolder> getWatchedFolders();

    /** Bumps the stored content sequence when asked, then the registry's
        library change counter, then calls onLibraryContentChanged. */
    void notifyLibraryChanged (bool bumpStoredSequence);
    void refreshLibraryContentSeq();
    juce::int64 getLastLibraryContentSeq() const noexcept { return libraryContentSeq; }
    juce::uint32 getRegistryLibraryChangeCounter() const;

    juce::File getLibraryDatabaseFile() const;
    bool getScanProgress (int& done, int& total, int* phase = nullptr) const;
    bool getBackfillProgress (int& done, int& total) const;
    std::shared_ptr<BackfillState> getBackfillState() const { return backfillState; }
    LibraryScanner* getLibraryScanner() const noexcept { return scanner.get(); }
    const std::vector<juce::String>& getDrumFolderPrefixes() const noexcept { return drumFolderPrefixes; }

    /** The smart collections (message thread); null when the id is absent. */
    FlexibleCollection* getFlexibleCollection (const juce::String& id);
    FlexibleCollectionMap& getFlexibleCollections() noexcept { return flexibleCollections; }
    GenreManager& getGenreManager() noexcept { return genreManager; }

    // Watched folders and the user's scanner requests.
    struct AddFolderResult
    {
        juce::int32 status = 4;
        juce::int64 folderId = 0;
        juce::String message;
    };

    AddFolderResult addWatchedFolder (const juce::File& folder);
    bool removeWatchedFolder (juce::int64 folderId);
    bool reorderWatchedFolders (const std::vector<juce::int64>& folderIds);
    bool setWatchedFolderOnline (juce::int64 folderId, bool online);
    bool startLibraryScan (const juce::File& folder, juce::int64 folderId);
    void cancelLibraryScan();
    bool startGalaxyRebuild();
    bool requestFullRescan (juce::uint8 force);
    bool shrinkDatabase();
    bool clearRecentCollection();
    void refreshDrumFolderPrefixes();

    // Scan completions and the background cycle.
    void onScanCompleted (const LibraryScanner::Completion& completion);
    static juce::String scanTimeBucket (juce::int64 durationMs);
    static juce::String formatDiskBytes (juce::int64 bytes);
    static juce::String formatMegabytes (juce::int64 bytes);

    void backgroundScanTick();
    void checkGenerationsFolder();
    void noteLibraryActivity();
    bool isHostPlaying() const noexcept { return hostPlayingFlag.load() != 0; }
    juce::int64 getLastBackgroundRequestId() const noexcept { return lastBackgroundRequestId; }

    /** Milliseconds since 1970; tests replace it (null restores the system clock). */
    void setWallClock (std::function<juce::int64()> clock);

    /** One library edit: a worker with its own connection, then a completion
        on the message thread. */
    struct LibraryEdit
    {
        struct Outcome
        {
            bool changed = false;
            juce::String message;   // empty on success
            /** A type edit's pairs, handed to onFileTypesChanged before the
                change is announced. */
            std::vector<FileTypeUpdate> appliedTypes;
        };

        juce::String name;                 // "renameFile": the guard's log line
        juce::String openFailedLog;        // followed by the library path
        juce::String postFailedLog;
        CorvaneActivity::Event event;      // recorded before any work
        bool accepted = true;              // false: dropped without a trace
        /** Library ids the edit touches on disk: an audition of one of
            them is stopped before the worker starts. */
        std::vector<juce::int64> stopsAuditionOf;
        /** Worker thread: the edit's work on the worker's connection. */
        std::function<Outcome (CorvaneDatabase&)> work;
    };

    /** Stamps activity, checks the thread, records the event and starts the
        worker. The completion runs at most once, later, on the message thread. */
    void launchLibraryEdit (LibraryEdit edit, LibraryEditCompletion completion);
    /** Stops the audition when it plays the library file of one of the ids. */
    void stopAuditionOfAny (const std::vector<juce::int64>& ids);

    //==========================================================================
    // Library edits of files, drum folders, offsets and ratings; the genre
    // catalogue, similar files, saved variations, relocation and the close
    // and reopen around an import (message thread unless noted).

    // Rename and delete the files themselves.
    void renameFile (juce::int64 dbId, const juce::String& oldPath, const juce::String& newName,
                     LibraryEditCompletion completion);
    void deleteFiles (const std::vector<juce::int64>& ids, const juce::StringArray& paths,
                      LibraryEditCompletion completion);

    // Genre, type, key and tempo.
    using TempoRewriteCompletion = std::function<void (int failedCount, int totalCount, const juce::String& firstError,
                                                       const juce::String& firstErrorPath,
                                                       const juce::StringArray& rewrittenFolders)>;
    void clearFilesGenre (const std::vector<juce::int64>& ids, LibraryEditCompletion completion);
    void setFilesGenre (const std::vector<juce::int64>& ids, const juce::String& genre, LibraryEditCompletion completion);
    void updateFileTypes (const std::vector<FileTypeUpdate>& updates, LibraryEditCompletion completion);
    void updateFileKeyBatch (const std::vector<juce::int64>& ids, const juce::String& key, LibraryEditCompletion completion);
    void updateFileTempoBatch (const std::vector<juce::int64>& ids, int bpm, LibraryEditCompletion completion);
    void updateFileTempoInFiles (const std::vector<juce::int64>& ids, int bpm, TempoRewriteCompletion completion);

    struct DetectedFileKey
    {
        juce::String key;   // empty when the file cannot be read
        bool unsure = false;
    };
    /** Any thread: the key of the MIDI file at path, from its notes and name. */
    static DetectedFileKey detectKeyForFile (const juce::String& path);

    // Drum folders: no completion; the prefixes are refreshed afterwards.
    void setWatchedFolderIsDrum (juce::int64 folderId, bool isDrum);
    void addDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath);
    void removeDrumSubfolderPath (juce::int64 folderId, const juce::String& subfolderPath);

    // Transposition offsets.
    using TransposeDone = std::function<void (int moved)>;   // moved -1: the write failed
    using TransposeWrite = std::function<int (CorvaneDatabase&)>;
    void updateFileSemitone (juce::int64 dbId, int semitones);
    void updateFileOctave (juce::int64 dbId, int octaves);
    void resetTranspose (std::vector<juce::int64> ids, bool octave, TransposeDone done);
    void shiftTranspose (std::vector<juce::int64> ids, int octaveDelta, int semitoneDelta, TransposeDone done);
    void runTransposeWrite (const std::vector<juce::int64>& ids, TransposeWrite write, const juce::String& label,
                            TransposeDone done);
    int countFilesAtOffsetLimit (const std::vector<juce::int64>& ids, int octaveDelta, int semitoneDelta);
    std::vector<juce::int64> getFileIdsUnderPath (const juce::String& folderPath);

    // Ratings, notes and plays: the editor callbacks settle the result.
    void setFileRating (juce::int64 dbId, int stars);
    void setFilesRating (std::vector<juce::int64> ids, int stars);
    void updateFileDescription (juce::int64 dbId, const juce::String& note);
    void trackPlayback (std::vector<juce::int64> ids);
    void trackPlaybackOfFile (juce::int64 dbId);

    // The genre catalogue, the smart collections and the genre rewrite.
    struct GenreRewritePlan
    {
        std::vector<std::pair<juce::String, juce::String>> renames;   // (old name, new name)
        std::vector<juce::String> removedNames;
    };
    static GenreRewritePlan buildGenreRewritePlan (const std::vector<GenreManager::Genre>& received,
                                                   const std::vector<GenreManager::Genre>& edited,
                                                   const std::vector<juce::String>& deletedNames);
    void saveGenresFromEditor (const std::vector<GenreManager::Genre>& edited,
                               const std::vector<GenreManager::Genre>& received,
                               const std::vector<juce::String>& deletedNames, std::function<void()> done);
    void pinFolderToGenre (const juce::String& folderPath, const juce::String& genreName, bool applyNow);
    void loadGenres();
    void saveGenres();
    void loadFlexibleCollections();
    void storeFlexibleCollections();
    void saveFlexibleCollections();
    void queueGenreRewrite (GenreRewritePlan plan, GenreMatchTables tables, std::function<void()> done);

    // Similar files and random sets.
    struct ScoredFileId
    {
        juce::int64 dbId = 0;
        float score = 0.0f;
    };
    struct RandomSet
    {
        std::vector<juce::int64> ids;   // the reference first, then drums, bass, chords, melodies
        std::unordered_map<juce::int64, float> scores;
        juce::String referenceName;
        juce::String key;
        juce::int32 drumCount = 0, bassCount = 0, chordCount = 0, melodyCount = 0;
    };
    std::vector<CorvaneDatabase::SimilarFileRecord> findSimilarFiles (juce::int64 sourceId, int mode);
    RandomSet createRandomSet (juce::int64 referenceId);
    std::vector<ScoredFileId> pickSimilarForRole (juce::int64 sourceId, const juce::String& key,
                                                  const juce::String& role, int count,
                                                  const std::vector<juce::int64>& excludedIds);

    // The library side of the batch rename.
    bool runBatchRename (std::vector<BatchRenameRunner::Item> items, BatchRenameRunner::Progress progress,
                         BatchRenameRunner::Completion completion);
    bool isBatchRenameRunning() const;
    void requestBatchRenameStop();
    /** Message thread, called by the runner when a run ends: stack cells
        follow their renamed files, the change is announced and logged. */
    void onBatchRenameFinished (const BatchRenameRunner::Result& result, const std::vector<BatchRenameRunner::Item>& items);
    void setBatchRenameRunner (std::unique_ptr<BatchRenameRunner> runner) { batchRenameRunner = std::move (runner); }

    // Saving a generated variation into the generations session folder.
    bool saveVariationToLibrary (const juce::String& sourcePath, const juce::String& name);
    GenerationsManager& getGenerationsManager() noexcept { return *generationsManager; }

    // Moving watched folders to new roots.
    struct RelocateItem
    {
        juce::int64 folderId = 0;
        juce::String oldRoot, newRoot;
    };
    struct RelocateResult
    {
        bool ok = false;
        juce::String code, message;
        int relinkedFiles = 0;
    };
    struct RelocateProbeResult
    {
        bool ran = false;
        int sampled = 0, found = 0, total = 0;
    };
    void relocateFoldersAsync (std::vector<RelocateItem> items, std::function<void (const RelocateResult&)> completion);
    void probeRelocateAsync (juce::int64 folderId, juce::String candidateRoot, int sampleCount,
                             std::function<void (const RelocateProbeResult&)> completion);

    // Letting go of the library around an import of the previous
    // generation's data, and the import's view of it.
    void closeLibraryForLegacyImport();
    bool reopenLibraryAfterLegacyImport (bool bumpStoredSequence);
    bool claimMaintenance() override;
    void releaseMaintenance() override;
    void closeLibraryForImport() override { closeLibraryForLegacyImport(); }
    bool waitForBackfillQuiesce() override;
    bool reopenLibraryAfterImport (bool databaseImported) override;

    //==========================================================================
    // Notification and completion callbacks (editor installs and clears them).
    std::function<void()> onHostTransportStarted, onTransportFollowChanged, onNotification3, onNotification4,
        onNotification5, onStackChordFitChanged, onNotification7;
    std::function<void (const juce::String&)> onUpdateAvailable;

    //==========================================================================
    // The update check, once per processor, started while its first editor
    // is built. A newer version the user has not dismissed becomes the
    // pending version and goes to onUpdateAvailable. Message thread.
    void startUpdateCheckOnce();
    const juce::String& getPendingUpdateNotice() const noexcept { return pendingUpdateVersion; }
    /** The user answered the notice: nothing is pending any more. */
    void clearPendingUpdateNotice() { pendingUpdateVersion.clear(); }
    /** The version file's address; the build's update host unless set
        before the check starts (tests give a local server's). */
    void setUpdateVersionFileUrl (const juce::String& url) { updateVersionFileUrl = url; }

    void setLibraryContentChangedCallback (std::function<void()> fn) { onLibraryContentChanged = std::move (fn); }
    void setFolderScanFinishedCallback (std::function<void (juce::int64, bool, bool)> fn) { onFolderScanFinished = std::move (fn); }
    void setGalaxyRebuiltCallback (std::function<void()> fn) { onGalaxyRebuilt = std::move (fn); }
    void setFileTypesChangedCallback (std::function<void (const std::vector<FileTypeUpdate>&)> fn) { onFileTypesChanged = std::move (fn); }
    void setFileRatingStoredCallback (std::function<void (juce::int64, int)> fn) { onFileRatingStored = std::move (fn); }
    void setFileRatingFailedCallback (std::function<void (juce::int64, int)> fn) { onFileRatingFailed = std::move (fn); }
    void setPlaybackTrackedCallback (std::function<void()> fn) { onPlaybackTracked = std::move (fn); }
    void setFileDescriptionStoredCallback (std::function<void (juce::int64, const juce::String&)> fn) { onFileDescriptionStored = std::move (fn); }
    void setFileDescriptionFailedCallback (std::function<void (juce::int64, const juce::String&)> fn) { onFileDescriptionFailed = std::move (fn); }
    void setFileOctaveStoredCallback (std::function<void (juce::int64)> fn) { onFileOctaveStored = std::move (fn); }
    void setFileSemitoneStoredCallback (std::function<void (juce::int64)> fn) { onFileSemitoneStored = std::move (fn); }

    //==========================================================================
    // Import of the previous generation's data. The processor owns the runner
    // and implements its library half, so the library is reopened and
    // maintenance handed back whether the window stays open or not; the
    // window attaches its overlay and handle barrier while it is open.

    /** Message thread. */
    LegacyImportRunner& getLegacyImportRunner();

private:
    class AdoptTimer;
    class StackFollowTimer;
    class TransportFollowTimer;
    class BackgroundScanTimer;

    void startBackgroundScanTimer();
    void onAdoptTimer();
    void startAdoptTimerIfStopped();
    void onStackFollowTimer();
    void onTransportFollowTimer (int& blockCount, double& timeMs);

    void applyRestoredRegistryState (juce::String sessionId, juce::String receiverUuid, int unifiedMode,
                                     StateRestoreJob job);
    void postStateRestoreJob (StateRestoreJob job);
    MidiStack::Cell resolveRestoredCell (MidiStack::Cell cell, int index) const;
    void renderCellToSlot (int slot, const MidiStack::Cell& cell, juce::uint64 cellId);

    /** Runs now on the message thread, else posts it there (skipped once the
        processor is shutting down). */
    void callOnMessageThread (std::function<void()> fn);
    void republishStackSlots();

    // Audio thread helpers.
    void renderAuditionRealTime (juce::MidiBuffer& midi, int n, int renderMode, double auditionTempo,
                                 const AuditionClock& clock, bool hostPlaying, bool liveJoinsAudition,
                                 ReceiverTarget auditionReceiver) noexcept;
    void renderStackRowsRealTime (juce::MidiBuffer& midi, int n, bool internal, const TransportSnapshot& host,
                                  const TransportSnapshot& internalSnapshot, bool hasPosition) noexcept;
    void sendToReceiverTargetsRealTime (int row, const juce::MidiBuffer& rowBuffer, int numSamples) noexcept;
    void sendBufferToTargetsRealTime (const juce::MidiBuffer& events, HeldNoteTable& held,
                                      const ReceiverTarget* targets, int numTargets) noexcept;
    void flushRowTargetsRealTime (int row, const ReceiverTargetList& targets) noexcept;
    void repairSameSampleNoteOffsRealTime (int row, int n) noexcept;
    void updateNoteOwnershipRealTime (int row, juce::uint64 generation) noexcept;
    void flushAuditionTargetRealTime (ReceiverTarget target) noexcept;
    int buildFlushEntries (const HeldNoteTable& held) noexcept;
    void pushBatchRealTime (ReceiverTarget target, const corvane::registry::LiveRingEntry* entries, int count) noexcept;

    //==========================================================================
    MidiBootstrap::Holder midiBootstrapHolder;

    mutable juce::CriticalSection stackLock;
    juce::String sessionKey;
    const juce::String instanceToken;
    const juce::String loopbackToken;
    std::atomic<int> masterSlotIndex { -1 };

    std::map<juce::String, ReceiverRoute> receiverRouting;
    std::array<RememberedTarget, numStackRows> rememberedTargets;
    std::array<bool, numStackRows> gmTargets {};
    std::array<MidiStack::Cell, numClipSlots> slotCells;
    MidiStackModel stackModel;
    int stackPlayScopeKind = 0;
    int stackPlayScopeIndexA = -1;
    int stackPlayScopeIndexB = -1;
    std::atomic<juce::uint64> snapshotGeneration { 0 };

    // Audition settings.
    std::atomic<int> auditionOutputTarget { 0 };
    std::atomic<double> customInternalGmBpm { 0.0 };
    std::atomic<int> auditionGmProgram { -1 };
    std::atomic<bool> auditionGmDrums { false };
    std::atomic<bool> auditionLoop { true };
    juce::String auditionReceiverUuid, auditionReceiverName;   // stack lock
    // What a restore read for the steps it leaves to the message thread (the
    // session key, the audition Receiver and the output mode), kept until
    // those steps ran so that a save in between writes the restored values.
    struct RestoredRegistryValues
    {
        bool pending = false;
        juce::uint64 generation = 0;
        juce::String sessionId, receiverUuid;
        int unifiedMode = 0;
    };
    RestoredRegistryValues restoredRegistryValues;   // stack lock
    // The resolved audition Receiver: slot in the high 32 bits, epoch in the
    // low ones, -1 none. One word, so the audio thread never sees a slot with
    // another slot's epoch.
    std::atomic<juce::int64> auditionReceiverSlotWord { -1 };
    // Receiver slots: this Radude's writer index into each slot's snapshot
    // triple buffer and the slot epoch it belongs to (stack lock).
    std::map<int, int> snapshotWriterIndexes;
    std::map<int, int> snapshotWriterEpochs;
    // The clip hand-off to the audition Receiver (message thread, but
    // `engaged`, which the audio thread reads).
    struct ReceiverClipHandoff
    {
        juce::uint64 lastCommandGen = 0;
        int stagedSlot = -1;
        int stagedEpoch = 0;
        juce::String stagedReceiverUuid, stagedSessionKey, stagedFilePath;
        int stagedLaunchMode = 3;
        double stagedAtMs = 0.0;
        std::atomic<bool> engaged { false };
        juce::uint64 pendingStopGen = 0;
        int pendingStopSlot = -1;
        int pendingStopEpoch = 0;
    };
    ReceiverClipHandoff receiverHandoff;
    bool engagedSeenRealTime = false;   // audio thread
    std::atomic<int> boundReceiverCount { -1 };
    std::array<std::atomic<bool>, numStackRows> rowTargetChanged {};
    juce::int64 conflictSinceMs = 0;
    bool conflictHandled = false;
    std::shared_ptr<std::atomic<bool>> conflictDialogShown = std::make_shared<std::atomic<bool>> (false);
    juce::String lastAuditionTargetStatus;   // message thread
    static int clampRouteRow (int row) noexcept { return row < -1 ? -1 : (row > 15 ? 15 : row); }
    juce::uint64 nextReceiverGeneration() const;
    /** Audio thread: true when the staged clip replaces live events this block. */
    bool holdLiveEventsForStagedClipRealTime (ReceiverTarget target) noexcept;
    bool auditionReceiverOffline = false;                      // stack lock
    std::atomic<bool> auditionUsesFileTempo { true };
    std::atomic<bool> auditionDrumsOnChannel10 { false };
    std::atomic<float> synthMasterVolume { 0.5f };
    std::unique_ptr<AuditionPlayer> auditionPlayer;

    // Audition control. The audio thread reads the tempo fields and the
    // quantisation and writes lastHostTempo, so they are relaxed atomics; the
    // record of the audition in progress and the follow state belong to the
    // message thread.
    std::atomic<double> auditionSpeed { 1.0 };
    std::atomic<double> selectedFileTempo { 0.0 };
    std::atomic<double> auditionFileTempo { 0.0 };
    std::atomic<double> lastHostTempo { 0.0 };
    std::atomic<int> playbackQuantizationMode { quantizeBeat };
    std::atomic<int> transportFollowSource { 0 };
    std::atomic<int> warmupHoldBlocks { 0 };
    AuditionLoopRegion auditionLoopRegion;
    juce::String currentAuditionPath;
    juce::int64 currentAuditionDbId = -1;
    juce::int64 prearmedDbId = -1;
    juce::String prearmedName;
    bool browserPrestaged = false;
    std::unique_ptr<ProcessorStackSeam> stackSeam;
    std::function<double()> followClockSeconds;
    std::atomic<bool> followResetRequest { false };
    bool lastEffectivePlaying = false;
    DawTransportEdgeDetector dawEdgeDetector;
    std::unique_ptr<StackTakeover> pendingTakeover;
    std::atomic<bool> auditionPanicRequest { false };
    std::atomic<bool> synthAllNotesOffRequest { false };
    std::atomic<bool> synthTestActive { false };
    std::atomic<int> synthTestRememberedTarget { 0 };
    bool synthTestRememberedLooping = true;
    AuditionDiagnosticsRecord auditionDiagnostics;
    AuditionDiagnosticsMemory diagnosticsWritten;

    double followNowSeconds() const;
    void clearAuditionRecord();
    void describeDawTransportEdge (const DawTransportDecision& decision);
    void logFollowTransition (const DawTransportDecision& decision, bool playing, bool local);
    void captureStackTakeover();
    void updateStackTakeover (bool playing);
    void dropStackTakeover (const juce::String& reason);

    juce::String browserCollection;
    double snappedStartFraction (double startFraction, double clipLength);
    bool hostClockHasLaunchPoints();
    bool alignsToSong (int launchMode, double startFraction, bool keepPosition) const noexcept;
    bool hasResolvedAuditionReceiver() const noexcept;
    // What the entry points ask of the synthesiser, kept in one place.
    void prepareSynthForAudition();
    void requestSynthOpen();
    void setSynthChannelPrograms (const std::array<int, 16>& programs);
    void requestSynthProgramRefresh();

    // Transform settings (stack lock).
    KeyShiftSettings keyShiftSettings;
    GrooveSettings grooveSettings;
    juce::String groovePresetName, groovePresetPath;
    bool groovePresetDirty = false;
    ChordFitSettings chordFitSettings;
    bool stackChordFitEnabled = false;
    DrumMapSettings drumMapSettings;

    // The MidiStack engine and what it reaches of the processor through its
    // host interface; created first in the constructor body.
    friend class ProcessorStackEngineHost;
    std::unique_ptr<ProcessorStackEngineHost> stackEngineHost;
    std::unique_ptr<MidiStackEngine> stackEngine;
    void createStackEngine();
    std::function<void (const juce::File&, std::function<void (const juce::File&)>)> stackExportChooser;

    GenreManager genreManager;
    juce::ValueTree storedStateTree;   // stack lock

    // Host and settings read once.
    bool isBitwigHost = false;
    bool ghostMopEnabled = false;
    bool runsInStandalone = false;
    bool remoteControlEnabled = false;
    std::atomic<bool> dawSyncEnabled { false };
    std::atomic<bool> autoFollowDAWTransport { false };

    // The 16 clip slots (0..3 the stack rows), the row renderers and the
    // rows' now-playing records: the bulk of the object's size.
    std::array<ClipSlot, numClipSlots> clipSlots;
    std::array<RowSnapshotPlayer, numStackRows> rowPlayers;
    std::array<TripleBufferSlot<RowSnapshotPlayer::NowPlaying>, numStackRows> nowPlaying;
    std::array<RowSnapshotPlayer::NowPlaying, numStackRows> lastNowPlaying {};   // message thread
    TransportSnapshot lastHostTransportRead, lastEffectiveTransportRead;         // message thread

    // Everything else the audio thread owns, sized by prepareToPlay.
    ProcessorAudioState audio;
    std::atomic<bool> restartInternalTransportRequest { false };
    std::atomic<bool> hostPanicRequest { false };
    std::atomic<bool> internalTransportRunning { false };
    std::atomic<bool> auditionTargetResetRequest { false };
    std::atomic<bool> resourcesReleased { false };

    // Audition engine (audio thread).
    AuditionClock makeAuditionClockRealTime (const TransportSnapshot& host, const TransportSnapshot& launch,
                                             bool useLaunchView) const noexcept;
    bool auditionAdvancesRealTime (int renderMode) noexcept;
    void routeAuditionToSynthRealTime (const juce::MidiBuffer& events) noexcept;
    bool auditionGoesToPreviewDeviceRealTime() const noexcept;
    void initAuditionOutputs();
    void prepareAuditionOutputs();
    void releaseAuditionOutputs();
    void stopAuditionWaitingForHost();
    // Built in the constructor: the sink, then the synthesiser; destroyed in
    // the reverse order, before the MIDI bootstrap holder.
    std::unique_ptr<MidiOutputSink> previewSink;
    std::unique_ptr<SystemSynthEngine> systemSynth;
    std::atomic<int> previewHold { 0 };

    std::unique_ptr<SessionRegistry> sessionRegistry;
    // The audio thread's view of sessionRegistry: the registry is created on
    // the message thread while blocks may already run, so the pointer is
    // published only once the object is complete.
    std::atomic<SessionRegistry*> sessionRegistryRealTime { nullptr };
    std::shared_ptr<std::atomic<bool>> heartbeatDestroyed;
    std::unique_ptr<MasterHeartbeatThread> heartbeatThread;

    std::atomic<bool> stackRestoredFromState { false };
    std::atomic<bool> stateRestorePending { false };
    std::shared_ptr<std::atomic<bool>> shutdownFlag;
    std::shared_ptr<std::atomic<bool>> updateCheckDestroyed;
    std::unique_ptr<UpdateChecker> updateChecker;
    std::atomic<bool> updateCheckStarted { false };
    juce::String pendingUpdateVersion;
    juce::String updateVersionFileUrl;

    // Library service (message thread unless noted).
    std::unique_ptr<CorvaneDatabase> libraryDb;
    std::unique_ptr<LibraryScanner> scanner;
    std::shared_ptr<BackfillState> backfillState;
    LibraryWorkerThreads libraryWorkers;
    juce::int64 libraryContentSeq = 0;
    bool startupInfoLogged = false;
    std::vector<juce::String> drumFolderPrefixes;
    FlexibleCollectionMap flexibleCollections;
    std::function<juce::int64()> wallClockMs;
    juce::int64 nowMs() const;
    static bool isCallerOnMessageThread();
    bool libraryGuard (const char* name) const;

    // Library edits: the genre rewrite's pending work (rewrite lock) and its
    // shared run flags, and the generations session folders.
    std::mutex genreRewriteLock;
    std::vector<std::pair<juce::String, juce::String>> pendingGenreRenames;
    std::vector<juce::String> pendingGenreRemovals;
    GenreMatchTables pendingGenreTables;
    std::function<void()> pendingGenreRewriteDone;
    std::shared_ptr<std::atomic<bool>> genreRewriteRunning = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<bool>> genreRewriteRerun = std::make_shared<std::atomic<bool>> (false);
    std::shared_ptr<std::atomic<juce::int32>> genreRewriteGeneration = std::make_shared<std::atomic<juce::int32>> (0);
    void startGenreRewriteRun();
    void launchDrumFolderEdit (const char* openFailedLog, const char* postFailedLog,
                               std::function<bool (CorvaneDatabase&)> statement);
    void launchOffsetWrite (const char* name, const char* openFailedLog, const char* postFailedLog,
                            const char* writeFailedLog, juce::int64 dbId, int value, bool octave);
    std::unique_ptr<GenerationsManager> generationsManager = std::make_unique<GenerationsManager>();
    std::unique_ptr<BatchRenameRunner> batchRenameRunner;
    void stopBackgroundScanTimer();

    std::atomic<juce::int64> lastScanProgressMs { 0 };
    std::atomic<juce::int32> scanProgressDone { 0 }, scanProgressTotal { 0 }, scanProgressPhase { 0 };
    std::atomic<int> hostPlayingFlag { 0 };   // audio thread writes every block

    // Stamped by edit entries before their thread check, so possibly from
    // another thread.
    std::atomic<juce::int64> lastLibraryActivityMs { 0 };
    juce::int64 lastBackgroundStepMs = 0;
    juce::int64 lastSkipLoggedActivityMs = -1;
    juce::int64 lastBackgroundRequestId = 0;
    juce::int64 lastCancelLoggedId = 0;
    juce::int64 legacyRecomputeRequestId = 0;
    juce::uint32 cycleStartChangeCounter = 0;
    juce::int64 lastGenerationsCheckMs = 0;
    juce::int32 generationsSignatureCount = -1;
    juce::int64 generationsSignatureNewestMs = -1;
    void releaseMaintenanceWhenIdle();

    std::function<void()> onLibraryContentChanged, onGalaxyRebuilt, onPlaybackTracked;
    std::function<void (juce::int64, bool, bool)> onFolderScanFinished;
    std::function<void (const std::vector<FileTypeUpdate>&)> onFileTypesChanged;
    std::function<void (juce::int64, int)> onFileRatingStored, onFileRatingFailed;
    std::function<void (juce::int64, const juce::String&)> onFileDescriptionStored, onFileDescriptionFailed;
    std::function<void (juce::int64)> onFileOctaveStored, onFileSemitoneStored;

    std::unique_ptr<AdoptTimer> adoptTimer;
    std::unique_ptr<TransportFollowTimer> transportFollowTimer;
    std::unique_ptr<StackFollowTimer> stackFollowTimer;
    std::unique_ptr<BackgroundScanTimer> backgroundScanTimer;

    // The previous generation's import: the runner is destroyed before its
    // host (it waits for its job, which calls the host).
    std::unique_ptr<LegacyImportRunner> legacyImportRunner;
    void shutDownLegacyImport();
    // Remote command handlers.
    std::atomic<int> keyShiftRevision { 0 };
    std::atomic<int> grooveRevision { 0 };
    std::atomic<juce::int64> currentAuditionLibraryId { -1 };
    std::unique_ptr<RemoteStackSeam> remoteStackSeam;
    std::unique_ptr<RemoteAuditionSeam> remoteAuditionSeam;
    RemoteStackSeam& remoteStack();
    RemoteAuditionSeam& remoteAudition();

    // Declared last: the server's commands reach the processor through the
    // target, so the destructor stops the server before anything else goes.
    std::unique_ptr<MasterRemoteTarget> remoteTarget;
    std::unique_ptr<LoopbackRemoteControl> remoteControl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneMasterProcessor)
};
