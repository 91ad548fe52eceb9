#pragma once

// StackHost: the MidiStack grid on the drawer's first tab. It owns the grid,
// its processor host and the pattern source that feeds it from the table's
// note cache, the link to a detail roll opened on one of its cells, and the
// watch of the window's mouse presses that lets Space serve the grid when it
// was clicked last. It answers the grid's hooks (ratings, loop regions, the
// detail roll, sending a cell's file to the Split or Variations tool), runs
// the set menu (save, load, export and delete set files through the
// processor's stack, with the overlays' questions) and sends AutoSplit's
// parts into a stack column. The window's timer and whatever changes the
// stack refresh it. Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "analysis/read/NotePattern.h"
#include "foundation/userdata/MidiStackModel.h"
#include "library/database/CorvaneDatabase.h"
#include "ui/browser/status/EditorStatusText.h"
#include "ui/browser/data/NotePatternCacheSource.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/grid/ProcessorGridHost.h"
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class StackHost
{
public:
    /** Whether the last mouse press in the window fell inside `area`, so
        that Space and Ctrl+Z can serve whatever was clicked last. */
    class LastClickArea : public juce::MouseListener
    {
    public:
        juce::Component* area = nullptr;
        bool lastPressInside = false;
        void mouseDown (const juce::MouseEvent& e);
    };
    // The MidiStack set menu's items: save, name, export, clear, load and
    // delete set files.
    enum StackSetItem
    {
        saveSetItem = 1, saveSetAsItem = 2, newSetItem = 3, exportSetItem = 4, deleteSetItem = 5,
        openSetsFolderItem = 6, loadSetFileItem = 7, firstListedSetItem = 100
    };

private:
    // The stack cell a detail roll opened from the grid shows; stale once
    // that roll is gone.
    struct StackCellRollLink
    {
        const DetailPianoRollOverlay* roll = nullptr;
        int row = -1, column = -1;
        double beats = 0.0;
        juce::String path;
    };

public:
    explicit StackHost (WindowContext& context);
    ~StackHost();

    // The grid.
    void buildMidiStackGrid();
    void layoutMidiStackGrid (juce::Rectangle<int> toolArea);
    void refreshMidiStackGrid();
    /** After a set was loaded, made or cleared: the grid drops its pending work. */
    void stackSetReplaced();
    /** Shutdown: the window stops telling where its presses fall. */
    void stopWatchingClicks();

    // Space, Ctrl+Z and the status bar.
    /** Space: true when it played or stopped something. */
    bool toggleStackPlayback();
    /** Ctrl+Z that reached the window while the grid was the last thing
        pressed: the grid's undo, wherever the keyboard focus went meanwhile
        (a menu of the grid that closed leaves no component focused). False,
        and the key goes on, for other keys, a hidden grid, a press elsewhere
        or a focused text field, which has an undo of its own. */
    bool undoStackEditFromWindow (const juce::KeyPress& key);
    /** The playing row and cell of the status bar; none while the audio
        callback has not run for audioStalledAfterMs (by the window's clock). */
    void fillStackStatus (EditorStatusSnapshot& s);
    static constexpr double audioStalledAfterMs = 500.0;

    // The grid's cells and the other tools.
    /** A library file's stored loop region in beats (start, length); (0, 0)
        without one, for a region over the whole file or an unknown length. */
    std::pair<double, double> stackFileLoopRegionBeats (juce::int64 libraryId);
    /** A stack cell's file becomes the Split (tab 2) or Variations (tab 1)
        tool's source (as resolveStackCellToolTarget finds its record), with
        the drawer opened on that tab; nothing when no cell holds the file or
        the file is gone. */
    void sendStackCellToTool (const juce::File& file, int tab);
    /** The detail roll shows a stack cell of the grid, and that cell still
        holds the file the roll was opened on. */
    bool detailRollShowsStackCell() const;
    /** A playback update of a roll opened on a stack cell: its playhead
        while the cell's row plays that cell, hidden otherwise; once the
        cell holds another file or none, the roll is hidden, asked to close
        and the cell forgotten. False when the roll shows no stack cell (the
        audition's own playhead rules apply). */
    bool followStackCellInDetailRoll();
    /** The tempo the stack plays the roll's cell at while its row plays that
        cell; 0 otherwise (the roll then shows its file's own tempo). */
    double tempoOfStackCellInDetailRoll() const;
    /** The grid's picture of the cell the roll shows replaces its pattern. */
    void refreshStackCellInDetailRoll();

    // The set menu. Set files live in the data root's "sets" folder; the old
    // "midi_stacks" folder is still offered for loading.
    /** The set menu's entries now, with the paths of its "Load: " items. */
    juce::PopupMenu buildStackSetMenu (juce::StringArray& listedPaths);
    void showStackSetMenu();
    /** Where the set menu opens: by its button, or over the window while the
        grid has not been built. */
    juce::PopupMenu::Options stackSetMenuOptions() const;
    void handleStackSetMenuResult (int item, const juce::StringArray& listedPaths);
    /** The "Save Set As" answer: the name is cleaned first; an existing other
        set of that name is overwritten only after a question. */
    void saveStackSetWithName (const juce::String& typed);
    juce::File currentStackSetFile() const;

    // AutoSplit.
    /** Sends the split parts of one file to the stack, each to its chosen
        row (a row past the stack's rows leaves the part out; parts without
        notes stay out too), all into one column, and says where they went. */
    void sendAutoSplitToStack (const std::vector<StackSetTexts::SplitPart>& parts, const std::vector<int>& rows,
                               int tempo, const juce::String& key, double lengthBeats, bool keyShiftBaked);
    /** A library file that needs no split goes whole into the first free
        cell of `row` (0..3), else the first free cell of the stack, with its
        tempo and key; the status line says which row took it or that the
        stack is full. */
    void sendWholeFileToStack (const CorvaneDatabase::FileRecord& record, int row);

    MidiStackGridComponent* getMidiStackGrid() const noexcept { return midiStackGrid.get(); }
    const LastClickArea& getLastClickArea() const noexcept { return lastClickArea; }

    // The grid's host and the last-click watch. The Galaxy host takes the
    // stack's snapshot through the grid host. The host and the pattern
    // source go after the grid that refers to them.
    std::unique_ptr<ProcessorGridHost> gridHost;
    LastClickArea lastClickArea;

private:
    WindowContext& ctx;
    void openStackCellDetail (NotePattern pattern, const juce::String& path, const juce::String& name, int row,
                              int column, double beats);

    std::unique_ptr<NotePatternCacheSource> gridPatterns;
    std::unique_ptr<MidiStackGridComponent> midiStackGrid;
    StackCellRollLink stackCellRollLink;
    // The processor's block count the status saw last, and when it moved.
    juce::int64 blocksSeen = 0;
    double lastBlockMs = -1.0;

    JUCE_DECLARE_NON_COPYABLE (StackHost)
};
