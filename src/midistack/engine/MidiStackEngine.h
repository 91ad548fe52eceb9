#pragma once

// MidiStackEngine: the Radude's stack playback. It decides when a cell,
// column or the whole stack starts (the next bar or beat of the launch
// clock, or now), renders the clips, publishes them to the audio thread's
// clip slots and to the Receivers of each slot, keeps what played before a
// launch so that a second press or a host stop can bring it back, and
// pre-arms the scene that starts with the host's transport.
//
// Design note
// -----------
// Threads. Every member runs on the message thread. The processor's stack
// lock (re-entrant, passed in) guards the model, the scope and revision,
// the pending launches with their baselines, the published copies, the row
// playback records and the armed flags.
// Commands copy what they need under it and render after releasing it; the
// publication itself holds it while the registry is written, so the
// registry lock is always taken inside the stack lock.
//
// What the engine needs of the processor is one interface,
// MidiStackEngineHost; tests drive the engine with scripted clocks through it.
//
// Receivers. A stuck registry lock costs its full time-out per call, and a
// scene writes to every Receiver of four rows: after the first time-out in a
// command the remaining Receiver writes of that command are skipped (the
// audio side is still published; the Receivers get the clip at the next
// publication or when the adopt timer binds them again).
//
// About 2.7 MB (16 published copies, four baselines): keep it on the heap.

#include "analysis/harmony/KeyShiftParams.h"
#include "foundation/userdata/MidiStackModel.h"
#include "midistack/StackCellDragFile.h"
#include "midistack/StackKeyFit.h"
#include "midistack/engine/MidiStackEngineHost.h"
#include "midistack/engine/StackFollowRecords.h"
#include "midistack/engine/StackPlayRecords.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MidiStackEngine
{
public:
    static constexpr int numRows = 4;
    static constexpr int numSlots = 16;
    static constexpr int maxReceiversPerRow = 128;

    /** The model and the extra slots' cells belong to the caller and are
        guarded by `stackLock`; all three outlive the engine. */
    MidiStackEngine (MidiStackEngineHost& host, juce::CriticalSection& stackLock, MidiStackModel& model,
                     std::array<MidiStack::Cell, numSlots>& slotCells);
    ~MidiStackEngine();

    //==========================================================================
    // Launch clock.

    /** The launch position of a command issued now, on the launch clock:
        the next beat with quantisation "beat", else the next bar; 0 = now.
        Abandons pending launches first when the host stopped or jumped back. */
    double nextLaunchPpq();

    //==========================================================================
    // Publication.

    /** Hands the clip to the slot's audio side and its Receivers and keeps it
        as the slot's published copy. True when a Receiver received it; a slot
        outside 0..15 does nothing. */
    bool publishClipToSlot (int slot, const RowSnapshot& snapshot, std::optional<ClipAnchor> anchor = std::nullopt);
    /** The Receiver half of publishClipToSlot. */
    bool publishSlotToReceivers (int slot, const RowSnapshot& snapshot);
    /** Re-renders the slot from its source cell and publishes it at once. */
    bool republishStackSlot (int slot);
    /** Recomputes where each row sounds: Receivers, internal synthesiser or
        the processor's MIDI output. */
    void refreshStackRowTargets();

    /** A copy of the slot's published clip (the empty image for a bad slot). */
    std::unique_ptr<RowSnapshot> getPublishedSnapshot (int slot) const;
    /** Total notes of the last truncated clip (low half) and how many clips
        were truncated (high half). */
    std::uint64_t getTruncationCounter() const noexcept { return truncationCounter.load(); }

    //==========================================================================
    // Playback commands.

    void playStackCell (int row, int column);
    void playStackColumn (int column);
    void playStackAll();
    void stopStack();
    void startPrearmedStackScene();
    bool seekStackCell (int row, int column, double fraction);
    bool hasLoadedStackCells() const;

    //==========================================================================
    // Pending launches.

    bool cancelPendingLaunchIfSame (int kind, int row, int column, double nowPpq);
    void registerPendingLaunches (int kind, int row, int column, double launchPpq, const std::array<bool, numRows>& rowMask);
    void clearPendingLaunches();
    void expireStackLaunches (double nowPpq);
    void revertPendingStackLaunches();
    void rerenderPendingLaunchSnapshots (const std::array<bool, numRows>& rowMask);
    bool isStackLive() const;
    bool hasPendingStackLaunch() const;
    void resetScopeIfIdle();
    PendingStackLaunch getPendingLaunch (int row) const;

    //==========================================================================
    // Scenes.

    void publishStackScene (const StackScene& scene, double targetTicks, double launchPpq, bool anchorNow, int column);
    static double sceneLengthTicks (const StackScene& scene);

    //==========================================================================
    // Transport-start pre-arm and the follow source.

    void refreshStackPrearm();
    bool commitPrearmedStackScene();
    void clearStackPrearm();
    /** 1 MidiStack, 2 Browser; anything else follows neither. */
    void setTransportFollowSource (int source);
    int getTransportFollowSource() const;
    bool isRowArmed (int row) const;

    //==========================================================================
    // Key fit and chord fit.

    KeyShiftParams keyShiftParamsForStackCell (int row, int column) const;
    /** The cell whose chords the other rows follow (lock held or not). kind 2:
        for a launch of `column`; otherwise the rows' active columns. */
    CellRenderRequest resolveChordAnchorSource (int kind, int column) const;
    StackChordFitContext buildAnchorChordFitData (int kind, int column) const;
    StackChordFitContext chordFitContextForRow (int row) const;

    void setStackChordFitEnabled (bool enabled);
    /** -1 or 1..3; other rows are ignored. */
    void setStackKeyFitAnchor (int row);
    int getKeyFitAnchorRow() const;
    /** Re-renders the clips rows 1..3 play after a key-shift change. */
    void rerenderPlayingStackRows();

    //==========================================================================
    // Row and cell settings: stored in the model and heard at once.

    void setStackRowInstrument (int row, int program);
    void setStackRowChannel (int row, int channel);
    void setStackRowSoloed (int row, bool soloed);
    void setStackRowMuted (int row, bool muted);
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled);
    void setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLenBeats);
    void nudgeStackCellOctave (int row, int column, int delta);
    juce::StringArray getStackRowLabels() const;
    bool isStackSetDirty() const;

    //==========================================================================
    // Set files in the data root's "sets" folder.

    void newEmptyStackSet();
    /** Loads the set and publishes its active cells (silent: the stack is
        stopped first); false, with nothing changed, for a missing or refused
        file. */
    bool loadStackSet (const juce::File& file);
    bool saveStackSet();
    bool saveStackSetAs (const juce::String& name);
    juce::String getStackSetName() const;
    void setStackRowLabel (int row, const juce::String& text);
    void setStackActiveVariation (int row, int column);

    //==========================================================================
    // Files and parts sent to the stack.

    /** Stores the file in the cell and, where the row plays, publishes it:
        0 loaded, 1 refused. */
    int loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                               const juce::String& key, double loopStartBeats, double loopLenBeats);
    /** loadStackCellFromFile of the file's copy in the stack folder. */
    int loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                               double loopStartBeats, double loopLenBeats);
    /** Into the row's first empty cell; unless onlyThisRow, a full row
        passes the file on to the other row that plays what it plays:
        harmony and melody to each other, the drum row and the bass row to
        none (drums elsewhere would sound as notes, notes there as drum
        sounds; a tune on the bass patch is no bass line). With no cell of
        its kind: noRowOfItsKind while another row has room, stackFull when
        none has. */
    StackPlacementResult sendFileToStackRow (const juce::File& file, int row, int tempo, const juce::String& key,
                                             bool onlyThisRow);
    /** A part's file, not copied, into its row or another of its kind. */
    StackPlacementResult sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                          const juce::String& key);
    void loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key);
    /** All parts into one column free in every row they need, or nothing. */
    AutoSplitResult autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo, const juce::String& key,
                                        double loopLengthBeats, bool keyShiftBaked);

    //==========================================================================
    // Random Set to Grid: a seed's key, files of each row's role.

    /** Picks files for the target cells; changes nothing. fillEmpty: only
        cells that are not loaded; else all 16. */
    std::vector<RandomSetPick> buildRandomSetForGrid (bool fillEmpty);
    /** Backs up the grid, writes the picks and republishes the touched rows;
        the number of cells written. */
    int applyRandomSetToGrid (const std::vector<RandomSetPick>& picks);

    //==========================================================================
    // Files made from the stack.

    /** What the stack plays as one file; nothing (logged) without an active
        cell that sounds. */
    std::optional<juce::MidiFile> buildStackExport() const;
    /** The file a dragged cell becomes (its own file when nothing changes it). */
    StackCellDragFile renderStackCellDragFile (int row, int column) const;

    //==========================================================================
    // Grid edits: one level of undo, clearing, moves and suggestions.

    bool canUndoStackGridChange() const;
    void backupStackGridForUndo();
    /** Restores the last backup and stops the stack; false when there is none. */
    bool undoStackGridChange();
    /** A new or loaded set forgets the backup. */
    void discardStackGridBackup();
    void clearStackCell (int row, int column);
    void clearStackRow (int row);
    void clearStackColumn (int column);
    void clearAllStackCells();
    bool moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly);
    void showStackCellSuggestion (int row, int column, const StackCellSuggestion& entry);

    //==========================================================================
    // Follow mode: the stack steps on by itself at period boundaries.

    /** One tick of the 33 ms follow timer. */
    void onStackFollowTimer();
    /** (Re)starts following from a launch; includeRow >= 0 follows that row
        again and keeps the other stopped rows out. */
    void startStackFollow (double anchorPpq, bool waitForRestart, int column, int includeRow);
    void resetStackFollowState();
    /** Cancels armed follow launches of every row but keepRow (-1 none). */
    void dropStackFollowArms (int keepRow);
    void restoreSilencedStackRows (int keepRow);
    void stepStackFollow (const FollowStepPlan& step);
    void setStackFollowEnabled (bool enabled);
    void setStackFollowMode (int mode);
    void setStackFollowPeriodBars (int bars);
    StackFollowStatus getStackFollowState() const;
    /** Stops one row at once and keeps it out of following. */
    void stopStackRow (int row);
    void stopStackColumn (int column);
    /** Random mode's source of choices (tests); null restores the uniform one. */
    void setFollowChooser (FollowChooser chooser);

    //==========================================================================
    // State.

    int getScope() const;
    int getScopeRow() const;
    int getScopeColumn() const;
    /** The column whose clip the row sounds while the stack plays, else -1. */
    int getLiveColumn (int row) const;
    int getRevision() const;
    /** The four rows' playback records with the audio thread's latest anchors. */
    std::array<StackRowPlayback, numRows> getStackPlaybackStatus();
    /** Some row sounds: the stack plays and a row's clip has notes and is
        not silenced (a pre-armed scene of a stopped stack does not count). */
    bool isAnyStackRowAudible() const;

private:
    struct LaunchDecision
    {
        double launchPpq = 0.0;
        bool restartClock = false;
        bool anchorNow = false;
    };

    /** Resets the per-command Receiver time-out state on the outermost entry. */
    class CommandScope;

    LaunchDecision decideLaunch (bool aligned);
    bool auditionAligns();
    bool currentDomain();
    bool rowHoldsScope (int row) const;
    bool rowIsLive (int row) const;
    void takeAndRepublishBaselines (const std::array<bool, numRows>& rows);
    void recordEvent (const juce::String& name, const juce::String& detail, const juce::StringArray& keys = {},
                      const juce::StringArray& values = {});
    void reportPlayedFiles (const StackScene& scene);
    void wakeSynth (bool programsChanged);
    juce::String outputTargetName();
    StackScene activeScene() const;
    FollowState buildFollowPlanInput (const StackTransport& clock) const;
    std::array<std::array<bool, 4>, 4> getPlayableCellMap() const;
    int currentColumnOf (int row) const;
    /** The column of row whose cell clip holds, -1 when it holds none of the row's. */
    static int columnOfClip (int row, const RowSnapshot& clip) noexcept;
    void noteRegistryTimeOut();
    bool rowPlaysColumn (int row, int column) const;
    /** A clip re-rendered or edited for a row keeps the row's launch timing:
        while a launch waits, the new clip waits for the same point. */
    void keepLaunchTiming (int row, RowSnapshot& clip);
    /** Renders the baseline of a pending launch again from the cell it
        plays, so the clip that comes back on a cancel has the new settings. */
    void rerenderBaseline (int row);
    void editRowSlot (int row, const std::function<void (RowSnapshot&)>& edit);
    void setRowSilence (int row, bool isSolo, bool value);
    void rerenderPlayingCell (int row, int column);
    std::unique_ptr<RowSnapshot> renderCell (const MidiStack::Cell& cell, int row, std::uint64_t sourceKey,
                                             double targetTicks, const StackChordFitContext& chordFit);

    MidiStackEngineHost& host;
    juce::CriticalSection& lock;
    MidiStackModel& model;
    std::array<MidiStack::Cell, numSlots>& slotCells;

    int scope = StackScope::stopped;
    int scopeRow = -1;
    int scopeColumn = -1;
    int revision = 0;

    std::unique_ptr<std::array<RowSnapshot, numSlots>> published;
    std::array<PendingStackLaunch, numRows> pending;
    std::array<StackRowPlayback, numRows> playback {};
    std::array<bool, numRows> rowArmed {};
    std::array<bool, numRows> rowRouted {};
    std::array<bool, numRows> rowOnSynth {};

    std::atomic<std::uint64_t> truncationCounter { 0 };

    int transportFollowSource = 0;
    juce::String lastBlockedReason;

    void resetPlayState();
    /** The row's first empty cell; when it has none and rowsOfItsKind is
        set, the first empty cell of the other row that plays what it plays
        (otherRowOfItsKind). -1 when none. */
    std::pair<int, int> firstEmptyCell (int row, bool rowsOfItsKind) const;
    /** Melody for harmony and harmony for melody; -1 for the drum row and
        the bass row, which nothing else plays like. */
    static int otherRowOfItsKind (int row);
    /** What a send that found no cell of its kind reports: the stack is
        full only when no cell at all is free. */
    int statusWithoutACellOfItsKind() const;
    MidiStack::Cell makeSentCell (int row, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key,
                                  double loopStartBeats, double loopLenBeats) const;

    bool hasGridBackup = false;
    MidiStackGridBackup gridBackup;
    int firstNonEmptyColumn (int row) const;
    bool rowSounds (int row) const;
    void republishRows (const std::array<bool, numRows>& rows);

    StackFollowState follow;
    FollowChooser followChooser;

    int commandDepth = 0;
    bool receiverWritesSkipped = false;

    JUCE_DECLARE_NON_COPYABLE (MidiStackEngine)
};
