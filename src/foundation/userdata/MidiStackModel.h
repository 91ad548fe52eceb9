#pragma once

// The data of the MidiStack: 4 rows by 4 columns of clips plus the row and
// set settings, and its set-file form (one JSON file per set in the data
// root's "sets" folder).
//
// Rows have fixed roles (0 drums, 1 bass, 2 harmony, 3 melody); cells are
// stored row-major. Every cell carries its row's MIDI channel and synthesiser
// program after construction and after setCell. A plain value with no lock:
// its owner guards it.
//
// Set files: schemaVersion 1; CR LF line ends; written through a temporary
// file that replaces the target. A transient suggestion (state 3) is written
// as an empty cell and never read back as one.
//
// Invariants the setters keep: every cell carries its row's channel and
// program (setCell, setRowChannel, setRowInstrument stamp them); muting a row
// clears its solo and soloing clears its mute; row labels are sanitised.

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace MidiStack
{
/** One clip of the grid. */
struct Cell
{
    int state = 0;                    // 0 empty, 1 loaded, 2 kept as read, 3 transient suggestion
    juce::String filePath;
    juce::int64 dbId = -1;            // library id, -1 none
    int assignedChannel = -1;         // from the row
    int systemSynthInstrument = 0;    // from the row; -2 = drum kit
    int octaveOffset = 0;             // -3..3
    double loopStartBeats = 0.0;      // quarter notes
    double loopLenBeats = 0.0;        // 0 or less: the whole file
    bool keyShiftEnabled = true;
    int tempo = 0;                    // metadata: whole BPM, 0 unknown
    juce::String key;                 // metadata
    juce::String type;                // metadata
    int bars = 0;                     // metadata: 0 unknown
    bool fileMissing = false;
    int totalNotes = 0;

    // The loop-length record, in ticks of 480 per quarter note. Computed from
    // the cell's file whenever a file is placed or a set is loaded, so set
    // files never carry it; the plug-in state does.
    double rawTicks = 0.0;            // length the computation started from
    double snappedTicks = 0.0;        // rounded to whole bars; 0 = not computed
    int snappedBars = 0;              // at least 1 once computed
    bool wasSnapped = false;          // rounding changed the length

    /** Something the stack can play: neither empty nor a transient
        suggestion, and its file was found. */
    bool isPlayable() const noexcept { return state != 0 && state != 3 && ! fileMissing; }

    /** The cell object of a set file; with skipTransient a state-3 cell is
        written as a fresh empty cell. */
    juce::var toJson (bool skipTransient) const;
};
} // namespace MidiStack

/** What grid undo keeps: the cells (transient suggestions as fresh empty
    cells), the active columns and the key-fit anchor row. */
struct MidiStackGridBackup
{
    std::array<MidiStack::Cell, 16> cells;
    std::array<int, 4> activeVariation { 0, 0, 0, 0 };
    int keyFitAnchorRow = -1;
};

class MidiStackModel
{
public:
    static constexpr int numRows = 4;
    static constexpr int numColumns = 4;

    /** Fresh cells stamped with channels 10, 1, 2, 3 and programs -2, 33, 89,
        0 by row; set name "Untitled Set". */
    MidiStackModel();

    MidiStack::Cell& cellAt (int row, int column);
    const MidiStack::Cell& cellAt (int row, int column) const;

    /** Stores a copy stamped with the row's channel and program; marks the
        model changed unless the cell is a transient suggestion. */
    void setCell (int row, int column, const MidiStack::Cell& cell);

    /** A fresh cell stamped with the row's channel and program; marks dirty
        when the old cell was loaded or kept (state 1 or 2). */
    void clearCell (int row, int column);
    /** clearCell for the four rows of the column. */
    void clearColumn (int column);

    /** The note count of the clip last published for the cell (0 when it was
        not truncated); ignored outside the grid, never marks dirty. */
    void setCellTotalNotes (int row, int column, int totalNotes);
    /** Moves the octave offset by delta within -3..3; marks dirty when it
        moved; returns the new offset. */
    int nudgeCellOctave (int row, int column, int delta);
    /** True (and dirty) only when the flag changed. */
    bool setCellKeyShiftEnabled (int row, int column, bool isEnabled);
    /** The missing flag is found again at every load, so it is not saved. */
    void markCellFileMissing (int row, int column);
    void clearCellFileMissing (int row, int column);

    //==============================================================================
    // Grid queries. "Loaded" means state 1; state 2 counts as non-empty only.

    bool rowHasLoadedCell (int row) const;
    bool columnHasLoadedCell (int column) const;
    /** No empty cell left in the column (suggestions fill it too). */
    bool isColumnFull (int column) const;
    bool isEmpty() const;
    int countNonEmptyCells() const;
    int countMissingCells() const;
    std::array<MidiStack::Cell, 4> rowCells (int row) const;
    /** Each row's active cell, in row order, where that cell is not empty. */
    std::vector<MidiStack::Cell> activeCells() const;

    MidiStackGridBackup makeGridBackup() const;
    /** Restores cells, active columns and anchor; restored cells take their
        row's current program (their channel stays as restored). Marks dirty. */
    void restoreGridBackup (const MidiStackGridBackup& backup);

    bool isDirty() const noexcept { return dirty; }
    /** The saved state and the set commands clear the flag after they have
        filled the model. */
    void setDirty (bool isDirtyNow) noexcept { dirty = isDirtyNow; }

    //==============================================================================
    // Row settings. Every setter ignores a row outside 0..3 (there is nothing
    // to write); the getters answer for it as a fresh cell would: channel -1,
    // the row's default program, label roleName, flags and column 0.

    int getActiveVariation (int row) const;
    /** Stores the column as given; marks dirty only on change. */
    void setActiveVariation (int row, int column);

    int getRowChannel (int row) const;
    /** Stores the channel as given (the processor's entry point clamps),
        stamps it into the row's cells and marks dirty. */
    void setRowChannel (int row, int channel);

    int getRowInstrument (int row) const;
    /** Keeps -2 (drum kit), clamps anything else to 0..127, stamps it into
        the row's cells and marks dirty. */
    void setRowInstrument (int row, int program);

    bool isRowInstrumentManual (int row) const;
    /** The user chose the row's program; automatic choices leave it alone.
        Not a change worth saving on its own, so it does not mark dirty. */
    void setRowInstrumentManualFlag (int row, bool isManual);

    /** The user's choice: the drum row always plays the drum kit, so any
        program there becomes -2. Sets the manual flag. */
    void setRowInstrumentManual (int row, int program);
    /** An automatic choice: applied only while the user has not chosen. */
    void setRowInstrumentAuto (int row, int program);

    /** -2 (drum kit) for row 0, 33 for row 1, 89 for row 2, 0 otherwise. */
    static int defaultInstrumentForRow (int row) noexcept;

    juce::String getRowLabel (int row) const;
    /** Stores sanitizeRowLabel (text, row) and marks dirty. */
    void setRowLabel (int row, const juce::String& text);

    bool isRowMuted (int row) const;
    /** Muting clears the row's solo; always marks dirty. */
    void setRowMuted (int row, bool shouldBeMuted);
    bool isRowSoloed (int row) const;
    /** Soloing clears the row's mute; always marks dirty. */
    void setRowSoloed (int row, bool shouldBeSoloed);
    bool anyRowSoloed() const;
    /** Solo wins across the stack: with any row soloed only soloed rows
        sound, otherwise every unmuted row does. */
    bool isRowSilenced (int row) const;

    //==============================================================================
    // Set settings.

    const juce::String& getSetName() const noexcept { return setName; }
    void setSetName (const juce::String& name);
    double getMasterTempo() const noexcept { return masterTempo; }
    void setMasterTempo (double bpm);
    const juce::String& getMasterKey() const noexcept { return masterKey; }
    void setMasterKey (const juce::String& key);

    int getKeyFitAnchorRow() const noexcept { return keyFitAnchorRow; }
    /** Accepts -1 (none) or 1..3 and marks dirty; the drum row never anchors,
        so 0 and anything else are ignored. */
    void setKeyFitAnchorRow (int row);

    bool isFollowEnabled() const noexcept { return followEnabled; }
    /** Marks dirty only on change. */
    void setFollowEnabled (bool shouldFollow);
    int getFollowMode() const noexcept { return followMode; }
    /** 0 round robin, 1 random; stored as given, dirty only on change. */
    void setFollowMode (int mode);
    int getFollowPeriodBars() const noexcept { return followPeriodBars; }
    /** Accepts 0 (after one pass), 1, 2, 4, 8 or 16 and returns true; marks
        dirty when the period changed. Anything else is ignored (false). */
    bool setFollowPeriodBars (int bars);

    juce::var toJson() const;
    /** Replaces the whole model from a set file's root object; false (model
        unchanged, logged) for a non-object or a schema version other than 1. */
    bool fromJson (const juce::var& json);

    /** Writes the set durably: on any failure the old file stays as it was
        and false is returned (logged). */
    bool saveToFile (const juce::File& file);
    /** Reads a regular file of at most maxSetFileBytes; false (logged) for
        anything else, a parse failure or a refused schema. */
    bool loadFromFile (const juce::File& file);

    static constexpr juce::int64 maxSetFileBytes = 1024 * 1024;
    static constexpr int maxSetFileStemBytes = 250;

    /** The file name (without ".json") a set is saved under: the set name
        without the characters file names may not hold on any system we
        share files with (<>:"/\|?* and control characters) and without
        leading dots, cut to 250 UTF-8 bytes; "Untitled Set" when nothing is
        left. The name inside the file keeps every character. */
    static juce::String setFileStem (const juce::String& setName);

    static juce::String roleName (int row);
    /** "Main", "Fill", "Breakdown", "Alternative"; "Unknown" otherwise. */
    static juce::String sectionName (int column);
    /** Trimmed, without CR, LF and tab, at most 16 characters; the role name
        when nothing is left. */
    static juce::String sanitizeRowLabel (const juce::String& text, int row);

private:
    static bool isRow (int row) noexcept { return row >= 0 && row < numRows; }
    static bool isColumn (int column) noexcept { return column >= 0 && column < numColumns; }
    void stampCell (int row, int column);
    void stampRow (int row);

    std::array<MidiStack::Cell, numRows * numColumns> cells;
    std::array<int, numRows> activeVariation { 0, 0, 0, 0 };
    std::array<int, numRows> channelMap { 10, 1, 2, 3 };
    std::array<int, numRows> systemSynthInstrumentMap { -2, 33, 89, 0 };
    std::array<bool, numRows> systemSynthInstrumentManual {};
    std::array<bool, numRows> rowMuted {};
    std::array<bool, numRows> rowSoloed {};
    std::array<juce::String, numRows> rowLabels { "Drums", "Bass", "Harmony", "Melody" };
    double masterTempo = 120.0;
    juce::String masterKey = "C";
    juce::String setName = "Untitled Set";
    int keyFitAnchorRow = -1;
    bool followEnabled = false;
    int followMode = 0;
    int followPeriodBars = 4;
    bool dirty = false;
};
