#pragma once

// MidiStackGridComponent: the view of the processor's 4 x 4 MidiStack in the
// drawer (rows 0 Drums, 1 Bass, 2 Harmony, 3 Melody; columns are scenes;
// cell index row * 4 + column). It never owns stack data: it keeps one copy
// of the stack (`snapshot`), replaced whole by refreshFromProcessor, and asks
// the pattern source for the note pictures of the occupied cells.
//
// Design note
// -----------
// Threads. Everything runs on the message thread. A refresh takes the
// stack's snapshot once; a repaint reads that copy plus one playback picture
// (the rows' clips and the stack clock), so the audio thread never waits on
// a repaint and painting never waits for a file.
//
// Repaints. A refresh repaints the whole grid only when the state signature
// changed; the 33 ms timer repaints while a row plays, a launch is pending,
// learn mode is on, a flash runs, a column fill runs or a follow period runs,
// and once more after. The pulse (760 ms), flash (300 ms) and learn-mark
// waves read the injectable clock.
//
// Workers. Background jobs run on counted detached threads with the shared
// `destroyedFlag`; the destructor raises it and the row cancel flags, then
// waits (bounded) for the count to reach 0. Posted results check the flag
// before they touch the grid.
//
// Input. A press maps to one zone of hitTestGrid (the rectangles painting
// uses) and runs one stack command, opens a menu, or selects a cell; every
// command is followed by a refresh. A drag from a cell's body moves the cell
// inside the grid (the grid is the drop target: a drop swaps the two cells,
// with Ctrl held copies); a drag from its handle exports the cell as a MIDI
// file. Escape clears the selection, or stops the stack and silences the
// output; Delete clears the selected cells; Ctrl+Z undoes the last clear.
// Pointer and key handlers live in input/GridPointerInput.cpp.
//
// Variations. "+Var" fills a row with variations of its own cells (asking
// "Overwrite Row" before a full row is made again) and a generated cell can
// be re-rolled from its menu; what made each generated cell is remembered
// and comes back with Ctrl+Z together with the cells
// (tasks/GridVariationCommands.cpp).
//
// Suggestions. A loaded cell's re-roll button walks a list of library files
// like the one it held; a column header's fill button offers the column's
// empty cells transient suggestions (state 3 cells) to cycle, accept or
// reject. Both lists come from worker queries on a library connection of
// their own (tasks/GridSuggestionCommands.cpp).
//
// Drops. Files from the browser's panels and MIDI files from the desktop
// load into the cell under the pointer (desktop files are copied into the
// stack folder first); a loaded cell is replaced only after "Replace cell?"
// unless "Don't ask again" was confirmed. A cell takes one file: the first
// of a drop of several goes in and the status bar says how many were left
// out (drop/GridDropInput.cpp).
//
// Learn. While the controller's learn mode is on, presses pick learn
// targets and change nothing in the stack; Escape cancels the armed target,
// then leaves learn mode (menus/GridLearnInput.cpp).
//
// The tool bar (its buttons are the grid's children), the row targets, the
// instrument menu and the row-label editor are owned here and reach the
// processor through the same host.

#include "ui/midistack/drop/GridDrops.h"
#include "ui/midistack/grid/GridWorkers.h"
#include "ui/midistack/grid/MidiStackGridHost.h"
#include "ui/midistack/input/CellDragPayloads.h"
#include "ui/midistack/input/GridHitTest.h"
#include "ui/midistack/menus/CellMenu.h"
#include "ui/midistack/paint/CellPictures.h"
#include "ui/midistack/paint/GridPainter.h"
#include "ui/midistack/targets/RowLabelEditor.h"
#include "ui/midistack/targets/RowTargets.h"
#include "ui/midistack/tasks/GridSuggestions.h"
#include "ui/midistack/tasks/GridVariations.h"
#include "ui/midistack/tasks/TransformThumbs.h"
#include "ui/midistack/toolbar/StackToolbar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

class MidiStackGridComponent : public juce::Component,
                               public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget,
                               public juce::TooltipClient,
                               private juce::Timer
{
public:
    /** Milliseconds on a steady clock. */
    using Clock = std::function<double()>;

    struct Options
    {
        Clock clock;                                          // default: the high-resolution counter
        std::function<bool (const juce::Component&)> showing; // default: isShowing()
        int workerJoinTimeoutMs = 2000;
        /** What row fills and re-rolls run; default: the built-in generators. */
        std::shared_ptr<StackVariationGenerator> variationGenerator;
        juce::File libraryFile;   // the suggestions' library; default: the data root's
        FillPick fillPick;        // a column fill's start among the first candidates; default: drawFillPick
        /** Keeps pictures of the cells between repaints (CellPictures); off,
            every cell is drawn straight, which is what the pictures give. */
        bool cellPictures = true;
    };

    static constexpr int timerIntervalMs = 33;

    MidiStackGridComponent (MidiStackGridHost& host, NotePatternSource& patterns);
    MidiStackGridComponent (MidiStackGridHost& host, NotePatternSource& patterns, Options options);
    ~MidiStackGridComponent() override;

    //==========================================================================
    // The stack copy.

    /** Copies the stack, requests thumbnails when due, repaints what changed. */
    void refreshFromProcessor();
    /** After a set was loaded, created or cleared: cancels running row jobs,
        drops column fills and the suggestion lists, clears the selection and
        the hover state. */
    void resetAsyncState();
    const StackGridSnapshot& getSnapshot() const noexcept { return snapshot; }
    GridLayout getLayout() const
    {
        return computeLayout (getWidth(), getHeight(), toolbar != nullptr && toolbar->getLayout().titleOnOwnLine);
    }

    /** The pattern shown for a cell: the transformed one while transforms
        apply, else the cache's, cut to the loop region; null when none. */
    std::shared_ptr<const NotePattern> getCellPattern (int row, int column) const;
    /** The cell's path when it is loaded (state 1), else "". */
    juce::String getCellFilePath (int row, int column) const;
    int getPlayingColumn (int row) const;
    /** (start, length) in beats: the loop region, else (0, loop length). */
    static std::pair<double, double> cellLoopRange (const MidiStack::Cell& cell);

    /** The cell flashes for 300 ms; row -1 flashes the column's occupied cells. */
    void flashCell (int row, int column);

    juce::String computeStateSignature() const;
    juce::String computeThumbnailRequestSignature() const;
    void requestCellThumbnails();
    void requestThumbnailsIfChanged();

    /** The Key Shift tool button's text of the current snapshot. */
    juce::String keyShiftLabel() const;
    /** The processor's chord-fit switch changed: the Chord Fit button, the
        transform pass and the picture follow. */
    void syncChordFitButton();
    /** The Key Shift button follows the processor's key-shift settings. */
    void syncKeyShiftButton();
    /** Key shift or chord fit is on in the processor. */
    bool transformsActive() const;
    /** Starts a transform pass when the transform signature changed. */
    void refreshTransformThumbnailsIfChanged();
    /** Drops the transformed pictures, cancels the running pass and starts
        a new one when transforms apply and something needs transforming. */
    void renderTransformThumbnails();
    /** The transformed picture of a cell from the last applied pass, else null. */
    std::shared_ptr<const NotePattern> getTransformedPattern (int row, int column) const;

    //==========================================================================
    // Commands behind the zones (message thread).

    /** Stops the cell when it is the one its row plays, else launches it at
        the next launch point; logs "Grid: cell-play/cell-stop row=r col=c". */
    void toggleCellPlayback (int row, int column);
    /** Stops the stack and asks the output to silence all 16 channels. */
    void stopAllAndSilence();
    /** The undo point of a destructive edit: the stack's and the re-roll memory's. */
    void backupForUndo();
    /** Refresh, then drop selected cells that became empty, repaint. */
    void afterStackEdit();
    /** Routes every row to the Receiver named like it, then tells how many matched. */
    void autoAssignReceivers();
    /** The detail view of a loaded cell, or a request for its notes. */
    void openCellDetail (int row, int column);
    /** The inline editor over the row's label. */
    void beginRowLabelEdit (int row);
    /** A cell text dropped on a cell: swap, copy with Ctrl, refused outside the grid. */
    void dropCellText (const juce::String& dragText, StackCellRef target, CopyModifier copy);
    /** Loads a dropped file into the cell; a loaded cell is replaced only
        after askReplaceCell confirms, unless "Don't ask again" was chosen. */
    void loadIntoCellWithConfirm (const CellLoadRequest& request);
    /** Learn mode: a left press arms the target, or disarms it when it is
        the armed one; a right press opens its learn menu at screenPosition. */
    void pressLearnTarget (int action, int row, int column, bool rightButton, juce::Point<int> screenPosition);
    /** Map, remap or unmap a learn target. */
    void showLearnTargetMenu (int action, int row, int column, juce::Point<int> screenPosition);
    /** The context menu of a cell (empty cells too) at a screen position. */
    void showCellMenu (int row, int column, juce::Point<int> screenPosition);
    /** What the cell menu captures for a cell, and which of its items exist. */
    CellMenuContext makeCellMenuContext (int row, int column) const;
    CellMenuOptions makeCellMenuOptions (const CellMenuContext& context) const;
    /** Runs the chosen item; nothing after the grid was destroyed or for id 0. */
    void handleCellMenuResult (const CellMenuContext& context, int id);

    //==========================================================================
    // Row variations and re-rolls (message thread).

    /** "+Var": fills the row at once, or asks "Overwrite Row" first when all
        four cells are occupied (unless the user said not to ask again). */
    void requestRowVariations (int row);
    /** Cancels the row's running job, plans the fill and, when it has
        anything to make, takes an undo point and starts it. */
    void startRowVariations (int row);
    /** The next variant of a generated cell, with the next seed; no undo point. */
    void rerollCell (int row, int column);
    /** Every cell of the row is empty; true for a row outside 0..3. */
    bool rowIsEmpty (int row) const;
    /** Ctrl+Z: cancels the rows' jobs, undoes the stack's last change and,
        when that worked, brings back the re-roll memory of that moment. */
    void undoGridChange();
    const GridVariationState& getVariationState() const noexcept { return variations; }
    /** The question before a full row is made again (default: the
        "Overwrite Row" dialog over the grid). */
    OverwriteRowQuestion askOverwriteRow;
    /** How "Show in file manager" reveals a file (tests record the programs). */
    std::function<void (const juce::File& file)> revealFile;

    /** The cell as the grid paints it, for the drag image (at least 1 x 1). */
    juce::Image createCellDragImage (int row, int column) const;

    /** What lies under a point of the grid. */
    GridHit zoneAt (juce::Point<int> point) const;

    StackToolbar& getToolbar() noexcept { return *toolbar; }
    RowTargets& getRowTargets() noexcept { return *rowTargets; }
    RowLabelEditor& getRowLabelEditor() noexcept { return *labelEditor; }
    /** The screen area of a zone's rectangle, where its menu opens. */
    juce::Rectangle<int> toScreen (juce::Rectangle<int> local) const { return localAreaToGlobal (local); }

    //==========================================================================
    // Library suggestions (tasks/GridSuggestionCommands.cpp, message thread).

    /** The re-roll button of a loaded cell: the next usable file of its
        similar list, or a query for the list first. */
    void loadNextSimilar (int row, int column);
    /** Queries the similar list of a loaded cell with a library id or a
        tempo, unless one is running; the answer loads its first candidate. */
    void startSimilarQuery (int row, int column);
    /** A suggestion cell becomes a loaded cell with the file it shows. */
    void acceptSuggestion (int row, int column);
    /** The suggestion cell shows the next candidate of its list (wrapping). */
    void cycleSuggestion (int row, int column);
    /** The suggestion cell is emptied. */
    void rejectSuggestion (int row, int column);
    /** Offers the column's empty cells library suggestions (logs
        "Grid click: column-fill col=c"); a running fill of the column is
        superseded. */
    void fillColumn (int column);
    /** Removes the column's suggestions; a running fill of it is dropped. */
    void clearColumnFill (int column);
    bool columnHasSuggestions (int column) const;
    bool columnHasEmptyCell (int column) const;
    bool columnHasLoadedCell (int column) const;
    bool cellHasContent (int row, int column) const;
    /** Refresh, drop selected cells that became empty or lie outside, repaint. */
    void refreshAndPruneSelection();
    /** True when a selected cell was dropped. */
    bool pruneSelection();
    const SimilarCandidateState& getSimilarCandidateState (int row, int column) const;
    const FillSuggestionState& getFillSuggestion (int row, int column) const;

    //==========================================================================
    // View state (hover, selection, fills) for input handling.

    /** How many cell pictures the grid has drawn so far. */
    int getCellPicturesDrawn() const noexcept { return cellPictures.getPicturesDrawn(); }
    const GridViewState& getViewState() const noexcept { return view; }
    /** Applies the change and repaints when it changed anything painted. */
    void updateViewState (const std::function<void (GridViewState&)>& change);

    //==========================================================================
    // Background work.

    /** Runs the job on a counted worker thread; `post` hands a closure back
        to the message thread, where it runs only while the grid lives. */
    using PostToGrid = std::function<void (std::function<void (MidiStackGridComponent&)>)>;
    void startWorker (std::function<void (const GridWorkers::Flag& destroyed, const PostToGrid& post)> job);
    int getRunningWorkerCount() const { return workers.running(); }
    const GridWorkers::Flag& getDestroyedFlag() const noexcept { return workers.getDestroyedFlag(); }
    const GridWorkers::Flag& getRowCancelFlag (int row) const;

    //==========================================================================
    // What the grid asks of the window; each is skipped while unset.

    /** The library id of the browser's current file (offered for loading into a cell). */
    std::function<juce::int64()> getSelectedBrowserFileId;
    std::function<void (juce::int64 libraryId)> onRevealInLibrary;
    /** A library file's loop region as start and length in beats; (0, 0) for none. */
    std::function<std::pair<double, double> (juce::int64 libraryId)> getFileLoopRegion;
    std::function<void (juce::int64 libraryId, int stars)> onSetFileRating;
    std::function<void (NotePattern pattern, const juce::String& path, const juce::String& name, int row, int column,
                        double beats)> onOpenCellDetail;
    std::function<void (const juce::File& file)> onSendToSplit;
    std::function<void (const juce::File& file)> onSendToVariations;
    std::function<void()> onSetMenuRequested;
    std::function<void (bool enable)> onKeyShiftToggled;
    std::function<void()> onMidiControllerRequested;
    /** The question before a drop replaces a loaded cell (default: the
        "Replace cell?" dialog over the grid). */
    ReplaceCellQuestion askReplaceCell;
    /** A short text for the window's status bar (files a drop left out). */
    std::function<void (const juce::String& text)> onStatusNotice;
    /** Opens a learn target's menu at a screen area (default: asynchronously,
        the grid as target component); `chosen` gets the item id, 0 for none. */
    std::function<void (const juce::PopupMenu& menu, juce::Rectangle<int> screenArea, std::function<void (int)> chosen)>
        showLearnMenu;
    /** The cells' transformed patterns were reset or applied: a detail view
        showing a stack cell refreshes. */
    std::function<void()> onCellPatternsChanged;
    /** A cell or column launch was not started because nothing would sound;
        the message says why and what to do. */
    std::function<void (const juce::String& message)> onLaunchWouldBeSilent;
    /** Asks the host whether a launch would be heard; when it would not,
        logs it, tells onLaunchWouldBeSilent and answers true (the caller
        then does not launch). */
    bool sayWhyLaunchWouldBeSilent (const juce::String& where);

    //==========================================================================
    // Hooks for the tool bar, follow controls and row menus.

    GridChromeHooks chromeHooks;
    /** Lays out the tool bar's children in the bar above the grid. */
    std::function<void (juce::Rectangle<int> toolBarArea)> onLayoutToolBar;
    std::function<void (const juce::String& label)> onKeyShiftLabelChanged;
    std::function<void (bool chordFitOn)> onChordFitButtonSync;
    std::function<void (bool learnModeOn)> onLearnModeChanged;
    /** The instrument dropdown's text (General MIDI names by default). */
    std::function<juce::String (int program)> instrumentLabel;
    /** Asynchronous state kept outside the grid resets with the grid's. */
    std::function<void()> onResetAsyncState;

    /** One tick of the 33 ms timer (public so tests can step it). */
    void tick();
    /** Whole-grid repaints asked for by refreshes and ticks. */
    int getFullRepaintCount() const noexcept { return fullRepaints; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    juce::String getTooltip() override;

private:
    /** The drop highlight follows the cell under the point ((-1, -1) outside). */
    void highlightDropCell (juce::Point<int> point);
    void loadIntoCell (const CellLoadRequest& request);
    bool isLearnModeOn() const;
    /** A press while learn mode is on: only learn targets react. */
    void pressInLearnMode (const juce::MouseEvent& e);
    void pressZone (const GridHit& hit, juce::Point<int> point, const juce::ModifierKeys& mods);
    void pressRowHeader (const GridHit& hit);
    void pressCell (const GridHit& hit, juce::Point<int> point, const juce::ModifierKeys& mods);
    void clearRow (int row);
    void clearAll();
    void pressChordFitAnchor (int row);
    void showFollowMenuAtPill();
    void updateHover (juce::Point<int> point);
    void clearHover();
    void startCellDrag (juce::Point<int> point);
    void plugInToolbar();
    std::pair<int, int> titleSpan() const;
    void paintFollowPill (juce::Graphics& g, const GridPaintInputs& in);
    void paintFollowMarkerLayer (juce::Graphics& g, const GridPaintInputs& in);

    void timerCallback() override { tick(); }
    void repaintWholeGrid();
    bool isGridShowing() const;
    GridPaintInputs makePaintInputs (const GridPlaybackPicture& playback) const;
    void learnModeChanged();
    void applyTransformThumbResults (const TransformThumbResult& result, const GridWorkers::Flag& cancel);
    void onOverwriteRowAnswered (int row, bool confirmed, bool dontAskAgain);
    /** A generated cell arrives: dropped once its job's row flag was raised. */
    void applyVariationCell (const VariationCellResult& result, const GridWorkers::Flag& cancel);

    void applySimilarResult (SimilarQueryResult result);
    void applyColumnFillResult (ColumnFillResult result);
    void finishColumnFillWithoutConnection (int column, int generation);
    void pressColumnFill (int column);
    void pressSuggestionCell (const GridHit& hit);
    /** Drops every list and suggestion mark and every column fill (a set
        load, a new set, the grid cleared). */
    void resetSuggestions();
    /** Drops the row's lists and suggestion marks and every column fill. */
    void resetRowSuggestions (int row);
    /** Column fills still running are dropped when they answer. */
    void dropColumnFills();
    void resetFillSuggestion (int index);
    /** Marks of suggestions whose cell no longer shows one are dropped. */
    void dropStaleSuggestions();
    juce::File suggestionLibrary() const;

    MidiStackGridHost& host;
    NotePatternSource& patterns;
    Options options;

    StackGridSnapshot snapshot;
    juce::String laidOutTitle;   // the set title the tool bar was last laid out for
    juce::String stateSignature;
    juce::String thumbnailRequestSignature;
    int thumbnailRequestCacheGeneration = -1;
    bool thumbnailsRequested = false;
    juce::String keyShiftLabelText;

    GridViewState view;
    bool animatingLastTick = false;
    bool followPulseLastTick = false;
    std::array<int, 4> columnFillGeneration {};
    std::array<SimilarCandidateState, StackGridSnapshot::numCells> similarCandidateStates;
    std::array<FillSuggestionState, StackGridSnapshot::numCells> fillSuggestions;
    std::array<GridWorkers::Flag, 4> rowCancelFlags;
    mutable std::map<juce::String, juce::String> rowTargetNames;
    juce::Image rerollIcon, trashIcon;
    // Pictures of the cells as far as their notes, kept between repaints:
    // painting reads and refills them, so they change under const too.
    mutable CellPictures cellPictures;
    int fullRepaints = 0;

    std::unique_ptr<StackToolbar> toolbar;
    std::unique_ptr<RowTargets> rowTargets;
    std::unique_ptr<RowLabelEditor> labelEditor;

    // The last press: the cell it may drag (-1, -1 none), whether it was on
    // the cell's drag handle, and whether its drag has started.
    StackCellRef pressedCell;
    bool pressOnDragHandle = false;
    bool dragStarted = false;

    // Transform thumbnails: the pictures of the last applied pass, the
    // current pass's generation and cancel flag (raised and replaced when a
    // new pass starts, never reset), and the signature it was started for.
    std::array<std::shared_ptr<const NotePattern>, StackGridSnapshot::numCells> transformedPatterns;
    int transformGeneration = 0;
    GridWorkers::Flag transformCancel;
    juce::String transformSignature;

    // Row fills and re-rolls: the generators (shared with every job) and
    // what the grid remembers between presses.
    std::shared_ptr<StackVariationGenerator> variationGenerator;
    std::shared_ptr<MidiStackVariationService> variationService;
    GridVariationState variations;

    GridWorkers workers;

    JUCE_DECLARE_NON_COPYABLE (MidiStackGridComponent)
};
