// The MidiStack grid in the browser window: built last of the drawer's tools,
// shown on drawer tab 0, answered through its window hooks, refreshed by the
// window's timer and by whatever changes the stack from the window, and the
// last-click watch that lets Space serve the grid.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterContext.h"
#include "master/library/LibraryEdits.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/variations/panel/VariationChoice.h"
#include "ui/variations/panel/VariationsPanel.h"

namespace
{
// The ids are written to the settings as the active tab, so renumbering them would change what a
// stored choice opens. openMidiStackFromSetup uses the number 0 directly and has to agree.
constexpr int stackTabId = 0;
constexpr int variationsTabId = 1;
constexpr int splitTabId = 2;
} // namespace

// Every press that arrives sets the flag anew, so one outside the grid clears it. A press on a
// child of the grid counts as inside.
void CorvaneBrowseEditor::LastClickArea::mouseDown (const juce::MouseEvent& e)
{
    lastPressInside = area != nullptr && (e.eventComponent == area || area->isParentOf (e.eventComponent));
}

// The host adapter and the pattern source are built first because the grid's constructor takes
// them. Until this has run the grid pointer is null, and the other methods here that use it check
// for that.
void CorvaneBrowseEditor::buildMidiStackGrid()
{
    gridHost = std::make_unique<ProcessorGridHost> (*processor);
    gridPatterns = std::make_unique<NotePatternCacheSource> (noteCache);
    midiStackGrid = std::make_unique<MidiStackGridComponent> (*gridHost, *gridPatterns);
    auto& grid = *midiStackGrid;

    grid.getSelectedBrowserFileId = [this] { return selectedFileId; };
    grid.onRevealInLibrary = [this] (juce::int64 id) { revealFileInList (id); };
    grid.getFileLoopRegion = [this] (juce::int64 id) { return stackFileLoopRegionBeats (id); };
    // Writes the rating to the library and then to the rows on show, so the list agrees without
    // being reloaded.
    grid.onSetFileRating = [this] (juce::int64 id, int stars) {
        processor->library().edits().setFileRating (id, stars);
        setFileRatingInRows (id, stars);
    };
    grid.onOpenCellDetail = [this] (NotePattern pattern, const juce::String& path, const juce::String& name, int row,
                                    int column, double beats) {
        openStackCellDetail (std::move (pattern), path, name, row, column, beats);
    };
    grid.onSendToSplit = [this] (const juce::File& file) { sendStackCellToTool (file, splitTabId); };
    grid.onSendToVariations = [this] (const juce::File& file) { sendStackCellToTool (file, variationsTabId); };
    grid.onSetMenuRequested = [this] { showStackSetMenu(); };
    grid.onKeyShiftToggled = [this] (bool enable) { setKeyShiftEnabled (enable); };
    grid.onMidiControllerRequested = [this] { showMidiControllerPopupForGrid(); };
    grid.onCellPatternsChanged = [this] { refreshStackCellInDetailRoll(); };
    // Added hidden; layoutMidiStackGrid decides when it shows.
    content.addChildComponent (grid);

    // Space serves the grid when the last press fell inside it.
    lastClickArea.area = &grid;
    // The true argument also delivers presses on nested children. The watch sits on the editor
    // rather than the grid because it must see presses outside the grid too.
    addMouseListener (&lastClickArea, true);

    // The processor says when the stack's chord fit switched (a remote
    // command, a set load); the grid's button follows.
    processor->notifications().onStackChordFitChanged = [this] {
        if (midiStackGrid != nullptr)
            midiStackGrid->syncChordFitButton();
    };
}

// The grid shows only with the drawer open, its own tab active and some area to fill. Otherwise it
// is hidden and its bounds are emptied.
void CorvaneBrowseEditor::layoutMidiStackGrid (juce::Rectangle<int> toolArea)
{
    if (midiStackGrid == nullptr)
        return;
    const bool shown = ! drawerCollapsed && drawerActiveTab == stackTabId && ! toolArea.isEmpty();
    midiStackGrid->setBounds (shown ? toolArea : juce::Rectangle<int>());
    midiStackGrid->setVisible (shown);
}

void CorvaneBrowseEditor::refreshMidiStackGrid()
{
    if (midiStackGrid != nullptr)
        midiStackGrid->refreshFromProcessor();
}

void CorvaneBrowseEditor::stackSetReplaced()
{
    if (midiStackGrid == nullptr)
        return;
    midiStackGrid->resetAsyncState();
    midiStackGrid->refreshFromProcessor();
}

// Returns the start and the length of the loop, not its end. The stored region is a pair of
// fractions: 0.25 to 0.75 of a file 16 long gives 4 and 8. Two zeros mean no loop, which also
// covers an unknown file, a missing region or a length that is not positive.
std::pair<double, double> CorvaneBrowseEditor::stackFileLoopRegionBeats (juce::int64 libraryId)
{
    if (libraryId <= 0 || loopRegions == nullptr)
        return { 0.0, 0.0 };
    const auto path = processor->library().getLibraryFileById (libraryId).filePath;
    if (path.isEmpty())
        return { 0.0, 0.0 };
    const auto region = loopRegions->getRegion (path);
    // A region over the whole file is no region.
    if (! region.has_value() || (region->first <= 0.0001 && region->second >= 0.9999))
        return { 0.0, 0.0 };
    const double length = fileLengthForLoop (libraryId, path, nullptr);
    if (length <= 0.0)
        return { 0.0, 0.0 };
    const double start = region->first, end = region->second;
    return { start * length, (end - start) * length };
}

// Everything that can fail is settled before the drawer changes, so a cell without a usable record
// leaves the open tab and the stored settings untouched.
void CorvaneBrowseEditor::sendStackCellToTool (const juce::File& file, int tab)
{
    const bool toVariations = tab == variationsTabId;
    if ((toVariations && variationsPanel == nullptr) || (! toVariations && splitPanel == nullptr)
        || midiStackGrid == nullptr)
        return;

    // The grid names the cell by its file; the cell says which record the
    // tool works on (its source's for a derived file, else its own file's).
    const MidiStack::Cell* sent = nullptr;
    const auto path = file.getFullPathName();
    // Cells with state 0 are skipped. If several cells hold the same file, the first match stands
    // for all of them.
    for (const auto& cell : midiStackGrid->getSnapshot().cells)
        if (cell.state != 0 && cell.filePath == path)
        {
            sent = &cell;
            break;
        }
    if (sent == nullptr)
        return;
    const auto target = resolveStackCellToolTarget (*sent);
    if (! target.has_value())
        return;
    // From here on the work uses the resolved record, not the cell in the grid's snapshot.
    const auto& record = *target;

    drawerActiveTab = tab;
    BrowseSettings::setDrawerActiveTab (settings, drawerActiveTab);
    drawerCollapsed = false;
    BrowseSettings::setDrawerCollapsed (settings, false);
    drawerTabs.setCollapsed (false);
    updateDrawerToolsShown();

    // Notes that the tool's source came from the stack and which file the list had selected at
    // that moment. Each tool has a mark of its own.
    auto& mark = toVariations ? variationsStackSource : splitStackSource;
    mark.fromStack = true;
    mark.selectedIdThen = selectedFileId;
    if (toVariations)
    {
        variationsSourceId = record.id;
        variationsPanel->setSourceFile (record, record.classification);
    }
    else
    {
        splitPanel->setSourceFile (juce::File (record.filePath), record.fileName, describeSourceFile (record));
    }
    // Switching the tab does not resize the content, so the layout pass has to be asked for.
    layoutStatusAndToolbars();
    drawerTabs.repaint();
}

// Does nothing while a detail roll is open, so the roll on show keeps its content. The pointer is
// tested again afterwards because the link may only be made if a roll was really created.
void CorvaneBrowseEditor::openStackCellDetail (NotePattern pattern, const juce::String& path, const juce::String& name,
                                               int row, int column, double beats)
{
    if (detailRoll != nullptr)
        return;
    openDetailPianoRoll (std::move (pattern), juce::File (path), name, false);
    if (detailRoll != nullptr)
        stackCellRollLink = { detailRoll.get(), row, column, beats, path };
}

// The stored pointer is compared, not followed. A link left from an earlier roll therefore does
// not pass for the present one, and changes in the grid do not reach a roll showing something
// else.
bool CorvaneBrowseEditor::detailRollShowsStackCell() const
{
    return detailRoll != nullptr && midiStackGrid != nullptr && stackCellRollLink.roll == detailRoll.get()
           && stackCellRollLink.row >= 0 && stackCellRollLink.column >= 0;
}

void CorvaneBrowseEditor::refreshStackCellInDetailRoll()
{
    if (! detailRollShowsStackCell())
        return;
    // If the cell has no pattern now, the roll keeps the last one it was given.
    if (const auto pattern = midiStackGrid->getCellPattern (stackCellRollLink.row, stackCellRollLink.column))
    {
        // The roll is handed a copy, so the grid's own pattern stays intact.
        NotePattern copy = *pattern;
        detailRoll->updatePattern (std::move (copy));
    }
}

// Reports one row at most: rows are tried from 0 upwards and the first that qualifies wins. With
// none, the stack fields of the snapshot are not touched.
void CorvaneBrowseEditor::fillStackStatus (EditorStatusSnapshot& s)
{
    if (midiStackGrid == nullptr)
        return;
    const auto playback = processor->stack().getStackPlaybackStatus();
    const auto& snapshot = midiStackGrid->getSnapshot();
    for (int r = 0; r < 4; ++r)
    {
        const int column = midiStackGrid->getPlayingColumn (r);
        // A row must both be audible and have a playing column; the negative column is also what
        // must not reach the cell lookup below.
        if (! playback[(size_t) r].audible || column < 0)
            continue;
        s.stackRow = r;
        s.stackRowName = snapshot.rows[(size_t) r].label;
        s.stackColumn = column;
        s.stackCellBars = snapshot.cell (r, column).snappedBars;
        return;
    }
}

bool CorvaneBrowseEditor::toggleStackPlayback()
{
    // Space serves the grid when it was clicked last, else the list's file.
    if (midiStackGrid == nullptr || ! lastClickArea.lastPressInside || ! midiStackGrid->isShowing())
        return toggleListOrGalaxyPlayback();
    CorvaneLog::log ("Space: MidiStack play/stop");
    auto& stack = processor->stack();
    // A launch still waiting counts as playing, so a second press of Space cancels it. With
    // nothing playing and no loaded cell the method returns false and does not fall back to the
    // list's file.
    if (stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch())
        stack.stopStack();
    else if (stack.hasLoadedStackCells())
        stack.playStackAll();
    else
        return false;
    midiStackGrid->refreshFromProcessor();
    return true;
}
