// CorvaneBrowseEditor: the 20 ms timer and the status bar.

#include "ui/browser/status/WindowStatusBar.h"

#include "foundation/music/SoundBlockTexts.h"
#include "master/MasterContext.h"
#include "platform/ForegroundWindow.h"
#include "platform/ProcessInfo.h"
#include "master/audition/MasterAudition.h"
#include "master/routing/MasterRouting.h"
#include "registry/SessionRegistry.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/filters/ColumnFilterBar.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/folders/ops/FolderOpsTexts.h"
#include "ui/widgets/painters/TextFitting.h"

namespace
{
// One lifetime serves the short notice, the shortened-clip notice and the file-not-found notice.
// It is tested with >=, so a notice raised at 1000 stays at 8999 and goes on the first tick at or
// after 9000.
constexpr juce::int64 noticeLifetimeMs = 8000;

bool backfillRunning (CorvaneMasterProcessor& processor)
{
    // No state at all counts as not running, so callers need no null check of their own.
    const auto state = processor.library().getBackfillState();
    return state != nullptr && state->running.load();
}
} // namespace

WindowStatusBar::WindowStatusBar (WindowContext& context) : ctx (context) {}

WindowStatusBar::~WindowStatusBar()
{
    // The callback captures this, so it is taken out before the members it writes to are
    // destroyed.
    ctx.processor.notifications().onAuditionRefused = nullptr;
}

void WindowStatusBar::cancelScan()
{
    // One button stands for both jobs, so both are told to stop without asking which of them is
    // running.
    ctx.processor.library().cancelLibraryScan();
    if (auto state = ctx.processor.library().getBackfillState())
        state->cancelRequested.exchange (true);
}
void WindowStatusBar::showStatusNotice (const juce::String& text)
{
    // Text and time are stored as well as shown: the next tick composes the line afresh from the
    // snapshot and would otherwise wipe the notice at once. A second notice replaces the first and
    // starts its own 8 s.
    shortNotice = text;
    shortNoticeMs = (juce::int64) ctx.nowMs();
    // Shown at once; the timer keeps it for 8 s.
    statusPanel.setStatus (statusPanel.getStatusText(), text, statusPanel.getProgress());
}
void WindowStatusBar::updateScanControls()
{
    // Either job keeps Cancel on screen, so it stays when a scan ends while the backfill still
    // runs.
    const bool busy = ctx.processor.library().isLibraryScanning() || backfillRunning (ctx.processor);
    // A scan's start and end, a tab switch and a closed chooser all change
    // what the folder buttons allow.
    ctx.sidebar().updateFolderButtons();
    if (! busy)
    {
        // Visibility is touched only when it changes, as this runs on every slow tick.
        if (scanCancelButton.isVisible())
            scanCancelButton.setVisible (false);
    }
    else if (! scanCancelButton.isVisible())
    {
        scanCancelButton.setVisible (true);
        scanCancelButton.setEnabled (true);
        // The button lies over the panel's right end, so it has to be in front; false leaves the
        // keyboard focus where it is.
        scanCancelButton.toFront (false);
    }
    // 100 is the button's 92 plus the 8 px margin to its right, so the text ends before the button
    // begins.
    statusPanel.setRightInset (scanCancelButton.isVisible() ? 100 : 0);
}
EditorStatusSnapshot WindowStatusBar::takeStatusSnapshot()
{
    // Values read only under a condition below keep the snapshot's defaults otherwise, so the
    // composer must look at the matching flag first.
    EditorStatusSnapshot s;
    s.nowMs = (juce::int64) ctx.nowMs();
    s.outputIsReceiver = ctx.processor.audition().getAuditionOutputTarget() == 1;
    if (s.outputIsReceiver)
    {
        if (auto* registry = ctx.processor.registry().getSessionRegistry())
            s.receiverCount = (int) registry->listBoundReceivers (ctx.processor.routing().getSessionKey()).size();
        s.noReceiverSelected = ctx.processor.routing().getAuditionReceiverUuid().isEmpty();
        s.receiverOffline = ctx.processor.routing().isAuditionReceiverOffline();
    }
    s.scanning = ctx.processor.library().isLibraryScanning();
    if (s.scanning)
    {
        ctx.processor.library().getScanProgress (s.scanDone, s.scanTotal, &s.scanPhase);
        s.scanFinishesInterrupted = ctx.processor.library().isFinishingInterruptedScan();
    }
    s.backfillRunning = backfillRunning (ctx.processor);
    if (s.backfillRunning)
        ctx.processor.library().getBackfillProgress (s.backfillDone, s.backfillTotal);
    s.folderRemoval = removingFoldersStatus (ctx.folderOps().getFoldersBeingRemoved());
    s.filterOrSearchActive = ctx.search().getSearchText().isNotEmpty() || ctx.filters().getColumnFilters().isAnyActive();
    // No active model counts as an empty table.
    s.tableEmpty = ctx.fileList().getActiveModel() == nullptr || ctx.fileList().getActiveModel()->getNumRows() == 0;
    // Either sign of work is enough: a running query or a loading label still on screen. Without
    // this an empty table could not be told from one that is being filled.
    s.tableLoading = (ctx.fileList().getActiveEngine() != nullptr && ctx.fileList().getActiveEngine()->isRunning()) || ctx.fileList().getLoadingLabel().isVisible();
    s.cellShortened = cellShortenedShown;
    s.cellShortenedNotes = cellShortenedNotes;
    s.shortNotice = shortNotice;
    s.selectedInfo = ctx.table().getSelectedFileInfoText();
    // The notice about the selected file only stands in when the table has no text for the
    // selection.
    if (s.selectedInfo.isEmpty())
        s.selectedInfo = ctx.fileList().getSelectedFileNotice();
    s.fileNotFound = ctx.audition().getFileNotFoundPath().isNotEmpty();
    s.fileNotFoundPath = ctx.audition().getFileNotFoundPath();
    s.previewPlaying = ctx.audition().previewBusy;
    // Waiting ends as soon as the preview is busy, so playing and waiting are never both set.
    s.previewWaiting = ctx.audition().previewStartPending && ! ctx.audition().previewBusy;
    s.previewName = ctx.audition().statusFileName;
    ctx.stack().fillStackStatus (s);

    const auto mods = juce::ModifierKeys::currentModifiers;
    // The true includes child components, so the mouse over any part of the window counts.
    s.tipsApply = ctx.window.isMouseOverOrDragging (true) && isWindowInFront();
    s.shiftDown = mods.isShiftDown();
    // JUCE's command modifier is Ctrl on Windows and Linux and the Command key on macOS.
    s.ctrlDown = mods.isCommandDown();
    return s;
}
bool WindowStatusBar::isWindowInFront() const
{
    // JUCE's flag follows only its own windows' focus events: a plug-in's
    // editor inside a host never sees them.
    const auto front = corvane::platform::ForegroundWindow::belongsToProcess (corvane::platform::ProcessInfo::currentProcessId());
    // JUCE's flag is used only when the platform query gives no answer.
    return front.value_or (juce::Process::isForegroundProcess());
}
void WindowStatusBar::updateStatusBar()
{
    // Everything the line says passes through this one snapshot, so a new source of text belongs
    // there and not in a direct call to the panel, which the next tick would overwrite.
    const auto status = statusComposer.compose (takeStatusSnapshot());
    statusPanel.setStatus (status.text, status.notice, status.progress);
}
WindowStatusBar::Panel::Panel (const juce::String& name, juce::Colour bg) : juce::Component (name), background (bg) {}
bool WindowStatusBar::Panel::setStatus (const juce::String& text, const juce::String& notice, double newProgress)
{
    // A skipped change is not stored either, so small steps add up against the last drawn value:
    // from 0.5, 0.50006 is skipped but 0.50012 is drawn.
    if (text == statusText && notice == noticeText && std::abs (newProgress - progress) <= 0.0001)
        return false;
    statusText = text;
    noticeText = notice;
    progress = newProgress;
    repaint();
    return true;
}
void WindowStatusBar::Panel::setRightInset (int inset)
{
    // Called on every slow tick, so an unchanged inset must not cost a repaint.
    if (inset == rightInset)
        return;
    rightInset = inset;
    repaint();
}
int WindowStatusBar::Panel::noticeWidthFor (int lineWidth, int statusWidth, int noticeWidth) noexcept
{
    // A notice often says what to do ("Start the audio server…"), so it is
    // not cut while the status beside it ("Ready") leaves it the room.
    return shareOfLine (lineWidth, noticeWidth, statusWidth);
}

// Painting and the tooltip both use this layout, so the tooltip names exactly the texts that were
// drawn cut.
WindowStatusBar::Panel::Line WindowStatusBar::Panel::layOutLine() const
{
    const juce::Font font (lineFontHeight);
    auto widthOf = [&font] (const juce::String& text) {
        // The 8 px are slack on top of the measured text; getTooltip takes them off again. An
        // empty text asks for nothing.
        return text.isEmpty() ? 0 : textWidthCeil (font, text) + 8;
    };
    Line line;
    line.statusNeeded = widthOf (statusText);
    line.noticeNeeded = widthOf (noticeText);
    // 6 px are kept free at each end, then the inset goes off. A panel 800 wide with Cancel shown
    // leaves 800 - 12 - 100 = 688; one narrower than the inset leaves 0, not a negative width.
    const int m = juce::jmax (juce::jmax (getWidth() - 12, 0) - rightInset, 0);
    line.noticeWidth = noticeText.isEmpty() ? 0 : noticeWidthFor (m, line.statusNeeded, line.noticeNeeded);
    // The status gets whatever the notice leaves, so the two widths always add up to the line.
    line.statusWidth = m - line.noticeWidth;
    return line;
}

juce::String WindowStatusBar::Panel::getTooltip()
{
    // What the line cannot hold whole is shown whole under the mouse.
    const auto line = layOutLine();
    juce::StringArray cut;
    // Compared without the slack: a text of 100 px needs 108, yet in 102 px it is still whole and
    // gets no tooltip.
    if (statusText.isNotEmpty() && line.statusNeeded - 8 > line.statusWidth)
        cut.add (statusText);
    if (noticeText.isNotEmpty() && line.noticeNeeded - 8 > line.noticeWidth)
        cut.add (noticeText);
    return cut.joinIntoString ("\n");
}

void WindowStatusBar::Panel::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (background);
    // A progress outside 0 to 1, such as the initial -1, means no bar.
    if (progress >= 0.0 && progress <= 1.0)
    {
        // The bar is at most 4 px high and sits inside the 1 px frame: with H = 24 it starts at 22
        // - 4 + 1 = 19 and covers rows 19 to 22, leaving row 23 to the frame.
        const int bh = juce::jmin (juce::jmax (H - 2, 0), 4);
        g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::accent));
        g.fillRect (1, juce::jmax (H - 2, 0) - bh + 1, (int) std::round (juce::jmax (W - 2, 0) * progress), bh);
    }
    g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::outline));
    g.drawRect (getLocalBounds(), 1);

    g.setFont (juce::Font (lineFontHeight));
    const auto line = layOutLine();
    if (noticeText.isNotEmpty())
    {
        g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::primaryText));
        // The notice starts where the status area ends, so the two texts cannot overlap; true
        // shortens a text that is too long with an ellipsis.
        g.drawText (noticeText, line.statusWidth + 6, 0, line.noticeWidth, juce::jmax (H, 0), juce::Justification::centredRight, true);
    }
    g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::secondaryText));
    g.drawText (statusText, 6, 0, line.statusWidth, juce::jmax (H, 0), juce::Justification::centredLeft, true);
}

//==============================================================================
void WindowStatusBar::buildScanCancelButton()
{
    scanCancelButton.setButtonText (TRANS ("Cancel"));
    scanCancelButton.onClick = [this] { cancelScan(); };
}

void WindowStatusBar::buildStatusBar()
{
    ctx.content.addAndMakeVisible (statusPanel);
    // Added hidden and after the panel; updateScanControls shows it once a job runs.
    ctx.content.addChildComponent (scanCancelButton);
    // A play that nobody would hear (the window's own or a remote one) is
    // told at once, beside the warning the status line keeps showing.
    ctx.processor.notifications().onAuditionRefused = [this, flag = ctx.destroyedFlag] (AuditionRefusal refusal) {
        // The flag is captured by copy so that it can be read without going through this, which
        // may be gone.
        if (flag->load())
            return;
        // A missing audio device has several causes, so its text is asked for at the moment of the
        // refusal; the other refusals have a text of their own.
        const auto text = refusal == AuditionRefusal::noAudioDevice
                              ? soundBlockMessage (ctx.processor.audition().whyNoAudioDeviceRuns())
                              : auditionRefusalNoticeText (refusal);
        // An empty text leaves the current notice standing.
        if (text.isNotEmpty())
            showStatusNotice (text);
    };
}

void WindowStatusBar::layoutStatusBar (int width, int height, int statusHeight)
{
    statusPanel.setBounds (0, height - statusHeight, width, juce::jmax (0, statusHeight));
    const int iw = juce::jmax (0, width - 16);
    const int buttonW = juce::jmin (92, iw);
    // The button ends 8 px from the right edge and leaves 1 px above and below for the frame. At
    // width 800, iw is 784 and the button spans 700 to 792.
    scanCancelButton.setBounds (8 + iw - buttonW, height - statusHeight + 1, buttonW, juce::jmax (0, statusHeight - 2));
    statusPanel.setRightInset (scanCancelButton.isVisible() ? 100 : 0);
}

bool WindowStatusBar::isBackfillRunning() const { return backfillRunning (ctx.processor); }

void WindowStatusBar::takeCellShortenedNoticeAsSeen()
{
    // Only the sequence is taken over and nothing is marked as shown, so the first tick after this
    // sees no change.
    cellShortenedSequenceSeen = ctx.processor.getCellShortenedNotice().sequence;
}

void WindowStatusBar::tickStatus (juce::int64 now)
{
    // A stack clip cut short for playback since the last look is told once.
    if (const auto shortened = ctx.processor.getCellShortenedNotice(); shortened.sequence != cellShortenedSequenceSeen)
    {
        // Any difference in the sequence counts. Several reports between two ticks become one
        // notice with the latest note count.
        cellShortenedSequenceSeen = shortened.sequence;
        cellShortenedNotes = (int) shortened.noteTotal;
        // The time comes from the caller while shortNoticeMs comes from ctx.nowMs(), and both are
        // compared with the same now: the caller must pass the same clock.
        cellShortenedSinceMs = now;
        cellShortenedShown = true;
    }

    // Scan controls, notices that expire, the status text.
    updateScanControls();
    if (cellShortenedShown && now - cellShortenedSinceMs >= noticeLifetimeMs)
        cellShortenedShown = false;
    ctx.audition().expireFileNotFoundNotice (now, noticeLifetimeMs);
    if (shortNotice.isNotEmpty() && now - shortNoticeMs >= noticeLifetimeMs)
        shortNotice.clear();
    // Composed last, so a notice that expired in this tick is already missing from the text.
    updateStatusBar();
}
