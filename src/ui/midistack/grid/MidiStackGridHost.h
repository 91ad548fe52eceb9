#pragma once

// What the MidiStack grid needs of the world around it, as narrow
// interfaces, so that the grid's tests run on fakes:
// - MidiStackGridHost: the stack (one snapshot per refresh, the playback
//   picture per repaint), the stack commands the grid issues, the audition's
//   stop and the panic, whether a follow period runs, and the MIDI
//   controller's learn operations; with what the tool bar
//   (StackToolbarHost), the follow controls (FollowControlHost) and the
//   rows' output targets (RowTargetHost) read and change;
// - GridLearnAdapter: learn mode and mappings of the controller input (none
//   while the program has no controller input: learn mode never turns on);
// - NotePatternSource (ui/widgets/thumbnails): the editor's note-pattern cache.
// The program's adapters are ProcessorGridHost and the browser window's
// NotePatternCacheSource.
// Every member is called on the message thread.

#include "analysis/read/NotePattern.h"
#include "midistack/engine/StackPlayRecords.h"
#include "foundation/music/SoundBlock.h"
#include "ui/midistack/grid/StackGridSnapshot.h"
#include "ui/midistack/targets/RowTargets.h"
#include "ui/midistack/toolbar/FollowControls.h"
#include "ui/midistack/toolbar/StackToolbar.h"
#include "ui/widgets/thumbnails/NotePatternSource.h"

#include <functional>
#include <memory>

/** The controller's learnable actions of the grid. */
namespace GridLearnAction
{
enum : int
{
    cell = 0,
    column = 1,
    rowMute = 2,
    rowSolo = 3,
    columnFill = 4,
    stop = 5
};
}

/** Learn state, copied once per repaint under the adapter's own lock. */
struct GridLearnState
{
    bool learnMode = false;
    bool armed = false;
    int action = -1;
    int row = -1;
    int column = -1;
};

class GridLearnAdapter
{
public:
    virtual ~GridLearnAdapter() = default;
    virtual GridLearnState copyLearnState() = 0;
    /** "C3", "CC 7", ... of the first mapping of the target; "" when unmapped. */
    virtual juce::String getMappingLabel (int action, int row, int column) = 0;
    virtual bool isLedOutputOpen() = 0;
    virtual void refreshLedFeedback() = 0;
    /** Both callbacks run on the message thread; removeListener drops every
        entry of the owner. */
    virtual void addListener (const void* owner, std::function<void()> learnStateChanged,
                              std::function<void()> learnModeChanged) = 0;
    virtual void removeListener (const void* owner) = 0;

    /** Switching learn mode off cancels an armed learn. */
    virtual void setLearnMode (bool on) = 0;
    /** The next incoming message binds to this target. */
    virtual void startLearn (int action, int row, int column) = 0;
    /** Ends the armed learn without binding (a newer learn generation, the
        armed flag cleared, the learn-state listeners told). */
    virtual void cancelArmedLearn() = 0;
    virtual void removeMappingsFor (int action, int row, int column) = 0;
    virtual void saveMappings() = 0;
};

class MidiStackGridHost : public StackToolbarHost,
                          public FollowControlHost,
                          public RowTargetHost
{
public:
    virtual ~MidiStackGridHost() = default;

    //==========================================================================
    // Reading.

    /** Everything the grid shows, under one hold of the stack lock. */
    virtual StackGridSnapshot takeSnapshot() = 0;
    /** The rows' clips and the stack clock, for the play sweeps of one repaint. */
    virtual GridPlaybackPicture readPlayback() = 0;
    virtual bool canUndoStackGridChange() = 0;
    /** Why a launch would not be heard now: no audio device runs, so the
        stack's clock never moves (none when it may sound; a synthesiser
        that failed before is asked again by the launch itself). */
    virtual SoundBlock whyLaunchWouldBeSilent() = 0;

    //==========================================================================
    // Stack commands.

    virtual void playStackCell (int row, int column) = 0;
    virtual void playStackColumn (int column) = 0;
    virtual void playStackAll() = 0;
    virtual void stopStack() = 0;
    virtual void stopStackRow (int row) = 0;
    virtual void stopStackColumn (int column) = 0;
    virtual void clearStackCell (int row, int column) = 0;
    virtual void clearStackRow (int row) = 0;
    virtual void clearAllStackCells() = 0;
    virtual void backupStackGridForUndo() = 0;
    virtual bool undoStackGridChange() = 0;
    virtual bool moveStackCell (int fromRow, int fromColumn, int toRow, int toColumn, bool copyOnly) = 0;
    /** A file into a cell, resolved against the library by id, else by path. */
    virtual bool loadFileIntoStackCell (int row, int column, const juce::File& file, juce::int64 dbId,
                                        double loopStartBeats, double loopLengthBeats) = 0;
    /** A file from outside the library into a cell: copied into the stack
        folder first (MIDI files of at most 5 MiB only); false when refused. */
    virtual bool loadOutsideFileIntoStackCell (int row, int column, const juce::File& file) = 0;
    /** A library file into a cell with the metadata the caller has (an
        accepted suggestion); (0, 0) plays the whole file. False when refused. */
    virtual bool loadStackCellFromFile (int row, int column, const juce::File& file, juce::int64 dbId, int tempo,
                                        const juce::String& key, double loopStartBeats, double loopLengthBeats) = 0;
    /** A generated file into a cell: copied into the stack folder unless it
        lies there already, loaded without a library id. False when refused. */
    virtual bool loadPathIntoStackCell (int row, int column, const juce::File& file, int tempo, const juce::String& key,
                                        double loopStartBeats, double loopLengthBeats) = 0;
    virtual void showStackCellSuggestion (int row, int column, const StackCellSuggestion& suggestion) = 0;
    virtual void nudgeStackCellOctave (int row, int column, int delta) = 0;
    virtual void setStackCellKeyShiftEnabled (int row, int column, bool enabled) = 0;
    virtual void setStackRowMuted (int row, bool muted) = 0;
    virtual void setStackRowSoloed (int row, bool soloed) = 0;
    virtual void setStackRowInstrument (int row, int program) = 0;
    virtual void setStackRowLabel (int row, const juce::String& text) = 0;
    /** The row's active variation becomes the column; the prearmed scene follows. */
    virtual void setStackActiveVariation (int row, int column) = 0;
    /** -1 clears the chord-fit anchor. */
    virtual void setStackKeyFitAnchor (int row) = 0;
    /** A MIDI file that sounds like the cell (its octave, key shift and loop
        applied); an empty path when there is nothing to drag. */
    virtual juce::String renderStackCellDragFile (int row, int column) = 0;

    //==========================================================================
    // Audition and output.

    virtual void stopAudition() = 0;
    /** All notes and the sustain off on every channel of the output, whether
        or not a cell plays. */
    virtual void sendPanic() = 0;

    //==========================================================================
    // Follow mode and the controller.

    /** A follow period runs (its progress is valid): the grid animates. */
    virtual bool isFollowPeriodRunning() = 0;
    /** Null while the program has no controller input. */
    virtual GridLearnAdapter* getLearnAdapter() = 0;

    //==========================================================================
    // The cell menu.

    virtual void clearStackColumn (int column) = 0;
    /** (0, 0) plays the whole file. */
    virtual void setStackCellLoopRegion (int row, int column, double loopStartBeats, double loopLengthBeats) = 0;
    /** The library's rating of a file, as stored. */
    virtual int getFileRating (juce::int64 dbId) = 0;
};
