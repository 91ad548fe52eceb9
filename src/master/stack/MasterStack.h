#pragma once

// MasterStack: the MidiStack the processor plays. It owns the 4 by 4 stack
// model with the extra clip slots' cells, the 16 clip slots the audio
// thread plays from, the four row renderers with their now-playing records,
// and the MidiStack engine (launches, scenes, follow mode, sets, grid edits)
// with the host through which the engine reaches the rest of the processor.
// Most members are thin commands into the engine.
//
// Threads. The commands run on the message thread. The stack lock (the
// context's) guards the model, the slots' cells and every publish into a
// clip slot; a clip reaches the audio thread through the slot's triple
// buffer, and the audio thread's now-playing records come back the same
// way. renderStackRowsRealTime runs on the audio thread: no lock, no
// allocation.
//
// About 3 MB (clip slots, row renderers, the engine's copies): the
// processor keeps it on the heap.

#include "foundation/userdata/MidiStackModel.h"
#include "midistack/ClipSlot.h"
#include "midistack/engine/MidiStackEngine.h"
#include "midistack/RowSnapshotPlayer.h"
#include "midistack/TripleBufferSlot.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MasterContext;
class ProcessorStackEngineHost;
struct TransportSnapshot;

class MasterStack
{
public:
    static constexpr int numStackRows = 4;
    static constexpr int numClipSlots = 16;

    /** One extra clip slot (4..15) read from a saved state. */
    struct RestoredSlotCell
    {
        int slot = -1;
        MidiStack::Cell cell;
    };

    /** Makes the engine with its host (the processor then installs the
        engine as the audition's stack seam). */
    explicit MasterStack (MasterContext& context);
    ~MasterStack();

    MidiStackEngine& getStackEngine() noexcept { return *stackEngine; }
    /** The stack lock (re-entrant). A reader that needs several of the
        stack's getters as one picture (the grid's snapshot) holds it around
        them; every getter takes it again. */
    juce::CriticalSection& getStackLock() const noexcept;
    /** A new id from the snapshot counter every clip takes its id from. */
    juce::uint64 nextStackSnapshotId();

    /** The model and the engine's play state as one picture: the launches
        whose point passed are expired first, all under one hold of the stack
        lock (message thread). The grid, the pad lights and the remote's grid
        read it. */
    struct StackPicture
    {
        MidiStackModel model;
        std::array<int, numStackRows> liveColumn {};   // -1: the row is silent
        bool live = false;                             // MidiStackEngine::isStackLive
        int scope = 0;                                 // StackScope, also while stopped
        int scopeColumn = -1;
    };
    StackPicture takeStackPicture();

    //==========================================================================
    // Playback.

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

    // Follow mode (the 33 ms follow timer ticks the engine; each tick first
    // stops a stack that nothing can sound any more, see
    // stopWhenNothingCanSound).
    void onStackFollowTimer();
    void setStackFollowEnabled (bool enabled);
    void setStackFollowMode (int mode);
    void setStackFollowPeriodBars (int bars);
    StackFollowStatus getStackFollowState() const;
    void resetStackFollowState();
    void stopStackRow (int row);
    void stopStackColumn (int column);

    //==========================================================================
    // Rows, cells, key and chord fit.

    void setStackRowInstrument (int row, int program);
    void setStackRowChannel (int row, int channel);
    void setStackRowSoloed (int row, bool soloed);
    void setStackRowMuted (int row, bool muted);
    void setStackCellKeyShiftEnabled (int row, int column, bool enabled);
    void setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLenBeats);
    void nudgeStackCellOctave (int row, int column, int delta);
    juce::StringArray getStackRowLabels() const;
    void setStackRowLabel (int row, const juce::String& text);
    void setStackActiveVariation (int row, int column);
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

    MidiStackModel getStackModelCopy() const;
    MidiStack::Cell getSlotCell (int slot) const;
    /** The library ids of the active cells of the rows that play now and did
        not before, each id above 0 once, in row order. */
    std::vector<juce::int64> collectNewlyPlayingDbIds (const std::array<bool, numStackRows>& playingNow,
                                                       const std::array<bool, numStackRows>& playingBefore) const;
    /** After a batch rename: cells of each library id point at its new path. */
    void followRenamedFiles (const std::vector<std::pair<juce::int64, juce::String>>& renamed);

    //==========================================================================
    // Set files and files sent to or made from the stack.

    void newEmptyStackSet();
    bool loadStackSet (const juce::File& file);
    bool saveStackSet();
    bool saveStackSetAs (const juce::String& name);
    juce::String getStackSetName() const;
    /** Reloads the last set unless a saved state was restored. */
    void autoLoadLastStackSet();

    int loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                               const juce::String& key, double loopStartBeats, double loopLenBeats);
    int loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                               double loopStartBeats, double loopLenBeats);
    StackPlacementResult sendFileToStackRow (const juce::File& file, int row, int tempo, const juce::String& key,
                                             bool onlyThisRow);
    StackPlacementResult sendPartToStack (int row, const juce::File& file, juce::int64 dbId, int tempo,
                                          const juce::String& key);
    void loadFileIntoSlot (int slot, const juce::File& file, juce::int64 dbId, int tempo, const juce::String& key);
    /** A file dropped on a cell, resolved against the library: 0 placed, 1 not. */
    int loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId, double loopStartBeats,
                               double loopLenBeats);
    /** A library file into a stack row or clip slot (0..15). */
    void loadLibraryFileIntoStackRow (int slot, juce::int64 dbId);
    /** Off the message thread: status 2. */
    AutoSplitResult autoSplitIntoStack (const std::vector<AutoSplitPart>& parts, int tempo, const juce::String& key,
                                        double loopLengthBeats, bool keyShiftBaked);
    /** The file's length in quarter notes rounded up to whole bars of its
        first time signature; 0 when it cannot be read, is SMPTE-timed or
        holds no events. */
    static double computeLoopLengthBeats (const juce::File& file);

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

    //==========================================================================
    // Clip slots and the saved state.

    /** Hands a snapshot to the audio thread through the slot's triple buffer. */
    void publishClipToSlot (int slot, const RowSnapshot& snapshot);

    /** Raised each time a clip of more than RowSnapshot::maxNotes notes is
        handed to playback: the upper 32 bits count those hand-overs, the lower
        32 hold the last such clip's note total. Any thread. */
    juce::uint64 getCellShortenedWord() const noexcept { return cellShortenedWord.load(); }
    /** Renders every active cell and extra slot cell into its slot again. */
    void republishStackSlots();
    /** Message thread: the latest now-playing record of a stack row. */
    RowSnapshotPlayer::NowPlaying readNowPlaying (int row);

    /** The model and the extra slots' cells, copied under the stack lock. */
    void copySavedValues (MidiStackModel& model, std::array<MidiStack::Cell, numClipSlots>& slots) const;
    /** The first stage of a restore (any thread): the model as saved, not
        dirty, and no extra slot cells until the second stage. */
    void restoreSavedModel (const MidiStackModel& model);
    /** Set by a restore, so the last set is not loaded over it. */
    bool isStackRestoredFromState() const noexcept { return stackRestoredFromState.load(); }
    /** The second stage (message thread): resolves the saved cells against
        the file system, republishes every slot from a stopped stack and
        renders the extra slots' cells. */
    void restoreSavedCells (const MidiStackModel& model, const std::vector<RestoredSlotCell>& slotCells,
                            int unifiedOutputMode);

    //==========================================================================
    // The audio thread.

    /** prepareToPlay: the row renderers' room and a fresh start. */
    void prepareRowsRealTime (int outputCapacity);
    /** Takes the clip slots and renders the four rows into the host buffer,
        the synthesiser stream or their Receivers. */
    void renderStackRowsRealTime (juce::MidiBuffer& midi, int n, bool internal, const TransportSnapshot& host,
                                  const TransportSnapshot& internalSnapshot, bool hasPosition) noexcept;
    /** The programs of the rows that play on the synthesiser, on their
        channels (rows 0..3 on 10, 1, 2, 3); -1 elsewhere. */
    void collectSynthRowProgramsRealTime (std::array<int, 16>& programs) const noexcept;

private:
    friend class ProcessorStackEngineHost;

    MidiStack::Cell resolveRestoredCell (MidiStack::Cell cell, int index) const;
    void renderCellToSlot (int slot, const MidiStack::Cell& cell, juce::uint64 cellId);
    /** Every publish into a clip slot goes through here; the stack lock is held. */
    void writeClipSlotHoldingLock (int slot, const RowSnapshot& snapshot);
    void updateNoteOwnershipRealTime (int row, juce::uint64 generation) noexcept;
    /** The standalone program's audio device went away (its JACK server
        stopped): nothing calls the processor, so the stack's clock stands
        and no row sounds. A stack left playing would show its stop buttons
        and a playhead that never moves; it stops instead, as the user would
        stop it. When a device runs again, the stack waits for a launch like
        any stopped stack: its clock starts again from 0 with the new device,
        and where its loops were is lost. */
    void stopWhenNothingCanSound();

    MasterContext& ctx;

    // Stack lock.
    MidiStackModel stackModel;
    std::array<MidiStack::Cell, numClipSlots> slotCells;
    int stackPlayScopeKind = 0;
    int stackPlayScopeIndexA = -1;
    int stackPlayScopeIndexB = -1;
    std::atomic<juce::uint64> snapshotGeneration { 0 };
    std::atomic<bool> stackRestoredFromState { false };
    std::atomic<juce::uint64> cellShortenedWord { 0 };   // written under the stack lock

    // The 16 clip slots (0..3 the stack rows), the row renderers and the
    // rows' now-playing records.
    std::array<ClipSlot, numClipSlots> clipSlots;
    std::array<RowSnapshotPlayer, numStackRows> rowPlayers;
    std::array<TripleBufferSlot<RowSnapshotPlayer::NowPlaying>, numStackRows> nowPlaying;
    std::array<RowSnapshotPlayer::NowPlaying, numStackRows> lastNowPlaying {};   // message thread

    std::unique_ptr<ProcessorStackEngineHost> stackEngineHost;
    std::unique_ptr<MidiStackEngine> stackEngine;
    std::function<void (const juce::File&, std::function<void (const juce::File&)>)> stackExportChooser;

    JUCE_DECLARE_NON_COPYABLE (MasterStack)
};
