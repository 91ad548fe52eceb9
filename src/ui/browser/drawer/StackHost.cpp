// StackHost: the MidiStack grid in the browser window: built last of the
// drawer's tools, shown on drawer tab 0, answered through its window hooks,
// refreshed by the window's timer and by whatever changes the stack from the
// window, and the last-click watch that lets Space serve the grid. The set
// menu and the AutoSplit send are in StackHostRollHost.cpp.

#include "ui/browser/drawer/StackHost.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/MasterContext.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/stack/MasterStack.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/ControllerHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/status/WindowStatusBar.h"

namespace
{
constexpr int stackTabId = 0;
constexpr int variationsTabId = 1;
constexpr int splitTabId = 2;
} // namespace

StackHost::StackHost (WindowContext& context) : ctx (context) {}

StackHost::~StackHost() = default;

void StackHost::LastClickArea::mouseDown (const juce::MouseEvent& e)
{
    lastPressInside = area != nullptr && (e.eventComponent == area || area->isParentOf (e.eventComponent));
}
void StackHost::buildMidiStackGrid()
{
    gridHost = std::make_unique<ProcessorGridHost> (ctx.processor);
    gridPatterns = std::make_unique<NotePatternCacheSource> (ctx.table().getNoteCache());
    midiStackGrid = std::make_unique<MidiStackGridComponent> (*gridHost, *gridPatterns);
    auto& grid = *midiStackGrid;

    grid.getSelectedBrowserFileId = [this] { return ctx.fileList().getSelectedFileId(); };
    grid.onRevealInLibrary = [this] (juce::int64 id) { ctx.galaxy().revealFileInList (id); };
    grid.getFileLoopRegion = [this] (juce::int64 id) { return stackFileLoopRegionBeats (id); };
    grid.onSetFileRating = [this] (juce::int64 id, int stars) { ctx.table().fileEdits().commitRating ({ id }, stars); };
    grid.onOpenCellDetail = [this] (NotePattern pattern, const juce::String& path, const juce::String& name, int row,
                                    int column, double beats) {
        openStackCellDetail (std::move (pattern), path, name, row, column, beats);
    };
    grid.onLaunchWouldBeSilent = [this] (const juce::String& message) { ctx.statusBar().showStatusNotice (message); };
    grid.onSendToSplit = [this] (const juce::File& file) { sendStackCellToTool (file, splitTabId); };
    grid.onSendToVariations = [this] (const juce::File& file) { sendStackCellToTool (file, variationsTabId); };
    grid.onSetMenuRequested = [this] { showStackSetMenu(); };
    grid.onKeyShiftToggled = [this] (bool enable) { ctx.inspector().setKeyShiftEnabled (enable); };
    grid.onMidiControllerRequested = [this] { ctx.controller().showMidiControllerPopupForGrid(); };
    grid.onCellPatternsChanged = [this] { refreshStackCellInDetailRoll(); };
    grid.onStatusNotice = [this] (const juce::String& text) { ctx.statusBar().showStatusNotice (text); };
    ctx.content.addChildComponent (grid);

    // Space serves the grid when the last press fell inside it.
    lastClickArea.area = &grid;
    ctx.window.addMouseListener (&lastClickArea, true);

    // The processor says when the stack's chord fit switched (a remote
    // command, a set load); the grid's button follows.
    ctx.processor.notifications().onStackChordFitChanged = [this] {
        if (midiStackGrid != nullptr)
            midiStackGrid->syncChordFitButton();
    };
}
void StackHost::layoutMidiStackGrid (juce::Rectangle<int> toolArea)
{
    if (midiStackGrid == nullptr)
        return;
    const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == stackTabId && ! toolArea.isEmpty();
    midiStackGrid->setBounds (shown ? toolArea : juce::Rectangle<int>());
    midiStackGrid->setVisible (shown);
}
void StackHost::refreshMidiStackGrid()
{
    if (midiStackGrid != nullptr)
        midiStackGrid->refreshFromProcessor();
}
void StackHost::stackSetReplaced()
{
    if (midiStackGrid == nullptr)
        return;
    midiStackGrid->resetAsyncState();
    midiStackGrid->refreshFromProcessor();
}
std::pair<double, double> StackHost::stackFileLoopRegionBeats (juce::int64 libraryId)
{
    if (libraryId <= 0 || ctx.fileList().loopRegions == nullptr)
        return { 0.0, 0.0 };
    const auto path = ctx.processor.library().getLibraryFileById (libraryId).filePath;
    if (path.isEmpty())
        return { 0.0, 0.0 };
    const auto region = ctx.fileList().getLoopRegions().getRegion (path);
    // A region over the whole file is no region.
    if (! region.has_value() || (region->first <= 0.0001 && region->second >= 0.9999))
        return { 0.0, 0.0 };
    const double length = ctx.fileActions().fileLengthForLoop (libraryId, path, nullptr);
    if (length <= 0.0)
        return { 0.0, 0.0 };
    const double start = region->first, end = region->second;
    return { start * length, (end - start) * length };
}
void StackHost::sendStackCellToTool (const juce::File& file, int tab)
{
    const bool toVariations = tab == variationsTabId;
    if ((toVariations && ctx.variationTools().getVariationsPanel() == nullptr) || (! toVariations && ctx.variationTools().getSplitPanel() == nullptr)
        || midiStackGrid == nullptr)
        return;

    // The grid names the cell by its file; the cell says which record the
    // tool works on (its source's for a derived file, else its own file's).
    const MidiStack::Cell* sent = nullptr;
    const auto path = file.getFullPathName();
    for (const auto& cell : midiStackGrid->getSnapshot().cells)
        if (cell.state != 0 && cell.filePath == path)
        {
            sent = &cell;
            break;
        }
    if (sent == nullptr)
        return;
    const auto target = ctx.galaxy().resolveStackCellToolTarget (*sent);
    if (! target.has_value())
        return;
    const auto& record = *target;

    ctx.drawer().drawerActiveTab = tab;
    BrowseSettings::setDrawerActiveTab (ctx.settings, ctx.drawer().getDrawerActiveTab());
    ctx.drawer().drawerCollapsed = false;
    BrowseSettings::setDrawerCollapsed (ctx.settings, false);
    ctx.drawer().getDrawerTabs().setCollapsed (false);
    ctx.drawer().updateDrawerToolsShown();

    auto& mark = toVariations ? ctx.variationTools().variationsStackSource : ctx.variationTools().splitStackSource;
    mark.fromStack = true;
    mark.selectedIdThen = ctx.fileList().getSelectedFileId();
    if (toVariations)
    {
        ctx.variationTools().variationsSourceId = record.id;
        ctx.variationTools().getVariationsPanel()->setSourceFile (record, record.classification);
    }
    else
    {
        ctx.variationTools().getSplitPanel()->setSourceFile (juce::File (record.filePath), record.fileName, describeSourceFile (record));
    }
    ctx.shell().layoutStatusAndToolbars();
    ctx.drawer().getDrawerTabs().repaint();
}
void StackHost::openStackCellDetail (NotePattern pattern, const juce::String& path, const juce::String& name,
                                               int row, int column, double beats)
{
    if (ctx.roll().getDetailRoll() != nullptr)
        return;
    ctx.roll().openDetailPianoRoll (std::move (pattern), juce::File (path), name, false);
    if (ctx.roll().getDetailRoll() != nullptr)
        stackCellRollLink = { ctx.roll().getDetailRoll(), row, column, beats, path };
}
bool StackHost::detailRollShowsStackCell() const
{
    return ctx.roll().getDetailRoll() != nullptr && midiStackGrid != nullptr && stackCellRollLink.roll == ctx.roll().getDetailRoll()
           && stackCellRollLink.row >= 0 && stackCellRollLink.row < 4 && stackCellRollLink.column >= 0
           && stackCellRollLink.column < 4 && stackCellRollLink.path.isNotEmpty()
           && midiStackGrid->getCellFilePath (stackCellRollLink.row, stackCellRollLink.column) == stackCellRollLink.path;
}
bool StackHost::followStackCellInDetailRoll()
{
    auto* roll = ctx.roll().getDetailRoll();
    if (roll == nullptr || stackCellRollLink.roll != roll)
        return false;
    if (! detailRollShowsStackCell())
    {
        // The cell was cleared or took another file: what the roll shows is
        // no longer in the stack.
        stackCellRollLink = {};
        roll->setPlayhead (-1.0f, 0.0);
        roll->setVisible (false);
        if (roll->isCurrentlyModal (false))
            roll->exitModalState (0);
        return true;
    }
    const int row = stackCellRollLink.row;
    const auto playback = gridHost != nullptr ? gridHost->readPlayback() : GridPlaybackPicture {};
    const double fraction = midiStackGrid->getPlayingColumn (row) == stackCellRollLink.column
                                ? rowPlayFraction (playback, row)
                                : -1.0;
    if (fraction >= 0.0)
        roll->setPlayhead ((float) fraction, playback.rows[(size_t) row].lengthBeats);
    else
        roll->setPlayhead (-1.0f, 0.0);
    roll->setPlaybackPending (false);
    return true;
}
double StackHost::tempoOfStackCellInDetailRoll() const
{
    if (gridHost == nullptr || ! detailRollShowsStackCell()
        || midiStackGrid->getPlayingColumn (stackCellRollLink.row) != stackCellRollLink.column)
        return 0.0;
    // The stack plays clips in beats on its own clock: the cell's file tempo
    // plays no part once the cell runs.
    const auto playback = gridHost->readPlayback();
    return rowPlayFraction (playback, stackCellRollLink.row) >= 0.0 ? playback.clockBpm : 0.0;
}
void StackHost::refreshStackCellInDetailRoll()
{
    if (! detailRollShowsStackCell())
        return;
    if (const auto pattern = midiStackGrid->getCellPattern (stackCellRollLink.row, stackCellRollLink.column))
    {
        NotePattern copy = *pattern;
        ctx.roll().getDetailRoll()->updatePattern (std::move (copy));
    }
}
void StackHost::fillStackStatus (EditorStatusSnapshot& s)
{
    if (midiStackGrid == nullptr)
        return;
    // The stack moves only with the audio callback: without blocks (no audio
    // device, or one that stopped) a launched row sounds nothing and its
    // follow steps never fall due, so the status names no playing cell.
    const auto blocks = ctx.processor.audioState().diagnostics.blockCounter.load (std::memory_order_relaxed);
    const double now = ctx.nowMs();
    if (blocks != blocksSeen)
    {
        blocksSeen = blocks;
        lastBlockMs = now;
    }
    if (! (lastBlockMs >= 0.0 && now - lastBlockMs < audioStalledAfterMs))
        return;
    const auto playback = ctx.processor.stack().getStackPlaybackStatus();
    const auto& snapshot = midiStackGrid->getSnapshot();
    for (int r = 0; r < 4; ++r)
    {
        const int column = midiStackGrid->getPlayingColumn (r);
        if (! playback[(size_t) r].audible || column < 0)
            continue;
        s.stackRow = r;
        s.stackRowName = snapshot.rows[(size_t) r].label;
        s.stackColumn = column;
        s.stackCellBars = snapshot.cell (r, column).snappedBars;
        return;
    }
}
bool StackHost::toggleStackPlayback()
{
    // Space serves the grid when it was clicked last, else the list's file.
    if (midiStackGrid == nullptr || ! lastClickArea.lastPressInside || ! midiStackGrid->isShowing())
        return ctx.audition().toggleListOrGalaxyPlayback();
    CorvaneLog::log ("Space: MidiStack play/stop");
    auto& stack = ctx.processor.stack();
    if (stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch())
        stack.stopStack();
    else if (stack.hasLoadedStackCells())
    {
        if (! midiStackGrid->sayWhyLaunchWouldBeSilent ("Space"))
            stack.playStackAll();
    }
    else
        return false;
    midiStackGrid->refreshFromProcessor();
    return true;
}

bool StackHost::undoStackEditFromWindow (const juce::KeyPress& key)
{
    if (key != juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0) || midiStackGrid == nullptr
        || ! lastClickArea.lastPressInside || ! midiStackGrid->isShowing())
        return false;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (dynamic_cast<juce::TextEditor*> (focused) != nullptr)
        return false;
    // The grid's own key handling, as if it still had the focus.
    return midiStackGrid->keyPressed (key);
}

void StackHost::stopWatchingClicks() { ctx.window.removeMouseListener (&lastClickArea); }
