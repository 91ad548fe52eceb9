// CorvaneBrowseEditor: the 20 ms timer and the status bar.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/MasterRouting.h"
#include "master/routing/RegistryHandle.h"
#include "registry/SessionRegistry.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/tabs/TabState.h"

#include <algorithm>

namespace
{
constexpr juce::int64 noticeLifetimeMs = 8000;

bool isBackfillRunning (CorvaneMasterProcessor& processor)
{
    const auto state = processor.library().getBackfillState();
    return state != nullptr && state->running.load();
}
} // namespace

double CorvaneBrowseEditor::nowMs() const
{
    return seams.clockMs ? seams.clockMs() : juce::Time::getMillisecondCounterHiRes();
}

void CorvaneBrowseEditor::timerCallback()
{
    const double now = nowMs();

    // How responsive the message thread is.
    timingMonitor.tick (now, [this] {
        return EditorTimingMonitor::Activity { processor->library().isLibraryScanning(), isBackfillRunning (*processor),
                                               juce::DragAndDropContainer::isDragAndDropActive() };
    });

    // The first showing ends the pre-show lines and starts the attention pulse.
    if (! firstShowingHandled && isShowing())
    {
        firstShowingHandled = true;
        shownOnce = true;
        CorvaneLog::log ("Browse editor first showing: bounds=" + juce::String (getX()) + " " + juce::String (getY()) + " "
                         + juce::String (getWidth()) + " " + juce::String (getHeight()) + " logical="
                         + juce::String (logicalWidth) + "x" + juce::String (logicalHeight));
        reconcileLogicalSize ("first-show");
        if (chevronPulsePending)
        {
            chevronPulsePending = false;
            BrowseSettings::setChevronAttentionPulseSeen (settings);
            leftCollapseButton.startPulse();
            inspectorCollapseButton.startPulse();
            toolsCollapseButton.startPulse();
        }
    }

    tickVariationsPanel();

    // A notice waits while a modal overlay is open.
    if (updateNotice != nullptr)
        updateNotice->setVisible (juce::Component::getCurrentlyModalComponent() == nullptr
                                  || juce::Component::getCurrentlyModalComponent() == updateNotice.get());

    // While any tab's list is being read, background library work waits.
    if (std::any_of (tabs.begin(), tabs.end(), [this] (const auto& tab) {
            auto* engine = tab != nullptr ? engineOfTab (*tab) : nullptr;
            return engine != nullptr && engine->isRunning();
        }))
        processor->library().noteLibraryActivity();

    // Receivers come and go and a preview starts and ends on its own.
    refreshPreviewState();
    updatePanelsPlaybackState();

    applyDueGrooveRefresh (now);

    // Tool panels: a split waiting for its tab, the Split pill following the
    // transforms, cards to render again.
    tickSplitPanel();

    // The learn pills follow learn mode, the centre view and the popup.
    updateLearnPillsVisibility();

    if (countsRepaintPending && collectionsListModel != nullptr)
    {
        countsRepaintPending = false;
        repaintCollectionCounts();
        repaintFolderTreeCounts();
    }

    tickDawSetupPanel();

    // The rest runs on every third tick.
    if (++slowTickCounter % 3 != 0)
        return;

    // While the host stands the selected file stays staged for its start;
    // a transform, speed or loop change is picked up here.
    if (! processor->audioState().isHostPlaying())
    {
        releaseBrowserArmAfterStop();
        restageBrowserArm();
    }
    refreshOutputChoices();

    // Moved to a display with another user area.
    if (hasNativeWindow())
    {
        juce::Rectangle<int> userArea;
        juce::BorderSize<int> frame;
        if (findScreenPlacement (userArea, frame) && userArea != lastUserArea)
            rebuildUiScaleChoices();
    }

    // A search typed while live typing is on runs here, at most every 60 ms;
    // a text too long to search says why, as Return does.
    if (std::exchange (searchPending, false) && ! refuseUnsearchableText())
    {
        clearSpecialList();
        refreshFiles();
    }

    // Another process changed the library: re-read the content sequence and
    // drop what every tab read before (the reset records the new counter).
    if (processor->library().getRegistryLibraryChangeCounter() != registryChangeCounterSeen)
    {
        processor->library().refreshLibraryContentSeq();
        resetBackgroundTabs();
        refreshCollectionCounts();
    }

    // Counting and membership builds put off for the foreground resume
    // once it has been idle for a while.
    resumeDeferredCountWork();
    startDeferredGalaxyReload();

    // Chord Fit and Drum Map rebuild what they put off while hidden.
    tickTransformPanels();

    // Remote groove and key-shift edits reload their open panels.
    reloadPanelsAfterRemoteEdits();

    // A stack clip cut short for playback since the last look is told once.
    if (const auto shortened = processor->getCellShortenedNotice(); shortened.sequence != cellShortenedSequenceSeen)
    {
        cellShortenedSequenceSeen = shortened.sequence;
        cellShortenedNotes = (int) shortened.noteTotal;
        cellShortenedSinceMs = (juce::int64) now;
        cellShortenedShown = true;
    }

    // Scan controls, notices that expire, the status text.
    updateScanControls();
    if (cellShortenedShown && (juce::int64) now - cellShortenedSinceMs >= noticeLifetimeMs)
        cellShortenedShown = false;
    if (fileNotFoundPath.isNotEmpty() && (juce::int64) now - fileNotFoundSinceMs >= noticeLifetimeMs)
        fileNotFoundPath.clear();
    if (shortNotice.isNotEmpty() && (juce::int64) now - shortNoticeMs >= noticeLifetimeMs)
        shortNotice.clear();
    updateStatusBar();

    // The host's tempo, logged when it changes.
    const auto hostBpm = processor->audioState().readHostTransport().bpm;
    if (hostBpm > 0.0)
    {
        if (lastHostBpm <= 0.0)
        {
            lastHostBpm = hostBpm;
        }
        else if (std::abs (hostBpm - lastHostBpm) > 0.01)
        {
            CorvaneLog::log ("DAW tempo changed: " + juce::String (lastHostBpm, 2) + " -> " + juce::String (hostBpm, 2) + " BPM");
            lastHostBpm = hostBpm;
        }
    }

    // The grid follows launches, ends and edits made elsewhere.
    refreshMidiStackGrid();
}

void CorvaneBrowseEditor::updateScanControls()
{
    const bool busy = processor->library().isLibraryScanning() || isBackfillRunning (*processor);
    // A scan's start and end, a tab switch and a closed chooser all change
    // what the folder buttons allow.
    updateFolderButtons();
    if (! busy)
    {
        if (scanCancelButton.isVisible())
            scanCancelButton.setVisible (false);
    }
    else if (! scanCancelButton.isVisible())
    {
        scanCancelButton.setVisible (true);
        scanCancelButton.setEnabled (true);
        scanCancelButton.toFront (false);
    }
    statusPanel.setRightInset (scanCancelButton.isVisible() ? 100 : 0);
}

EditorStatusSnapshot CorvaneBrowseEditor::takeStatusSnapshot()
{
    EditorStatusSnapshot s;
    s.nowMs = (juce::int64) nowMs();
    s.outputIsReceiver = processor->audition().getAuditionOutputTarget() == 1;
    if (s.outputIsReceiver)
    {
        if (auto* registry = processor->registry().getSessionRegistry())
            s.receiverCount = (int) registry->listBoundReceivers (processor->routing().getSessionKey()).size();
        s.noReceiverSelected = processor->routing().getAuditionReceiverUuid().isEmpty();
        s.receiverOffline = processor->routing().isAuditionReceiverOffline();
    }
    s.scanning = processor->library().isLibraryScanning();
    if (s.scanning)
        processor->library().getScanProgress (s.scanDone, s.scanTotal, &s.scanPhase);
    s.backfillRunning = isBackfillRunning (*processor);
    if (s.backfillRunning)
        processor->library().getBackfillProgress (s.backfillDone, s.backfillTotal);
    s.filterOrSearchActive = searchText.isNotEmpty() || columnFilters.isAnyActive();
    s.tableEmpty = fileTableModel == nullptr || fileTableModel->getNumRows() == 0;
    s.tableLoading = (fileListEngine != nullptr && fileListEngine->isRunning()) || loadingLabel.isVisible();
    s.cellShortened = cellShortenedShown;
    s.cellShortenedNotes = cellShortenedNotes;
    s.shortNotice = shortNotice;
    s.selectedInfo = selectedFileInfoText;
    s.fileNotFound = fileNotFoundPath.isNotEmpty();
    s.fileNotFoundPath = fileNotFoundPath;
    s.previewPlaying = previewBusy;
    s.previewWaiting = previewStartPending && ! previewBusy;
    s.previewName = statusFileName;
    fillStackStatus (s);

    const auto mods = juce::ModifierKeys::currentModifiers;
    s.tipsApply = isMouseOverOrDragging (true) && juce::Process::isForegroundProcess();
    s.shiftDown = mods.isShiftDown();
    s.ctrlDown = mods.isCommandDown();
    return s;
}

void CorvaneBrowseEditor::updateStatusBar()
{
    const auto status = statusComposer.compose (takeStatusSnapshot());
    statusPanel.setStatus (status.text, status.notice, status.progress);
}

//==============================================================================
CorvaneBrowseEditor::Panel::Panel (const juce::String& name, juce::Colour bg) : juce::Component (name), background (bg) {}

bool CorvaneBrowseEditor::Panel::setStatus (const juce::String& text, const juce::String& notice, double newProgress)
{
    if (text == statusText && notice == noticeText && std::abs (newProgress - progress) <= 0.0001)
        return false;
    statusText = text;
    noticeText = notice;
    progress = newProgress;
    repaint();
    return true;
}

void CorvaneBrowseEditor::Panel::setRightInset (int inset)
{
    if (inset == rightInset)
        return;
    rightInset = inset;
    repaint();
}

void CorvaneBrowseEditor::Panel::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (background);
    if (progress >= 0.0 && progress <= 1.0)
    {
        const int bh = juce::jmin (juce::jmax (H - 2, 0), 4);
        g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::accent));
        g.fillRect (1, juce::jmax (H - 2, 0) - bh + 1, (int) std::round (juce::jmax (W - 2, 0) * progress), bh);
    }
    g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::outline));
    g.drawRect (getLocalBounds(), 1);

    const juce::Font font (11.0f);
    g.setFont (font);
    int m = juce::jmax (juce::jmax (W - 12, 0) - rightInset, 0);
    if (noticeText.isNotEmpty())
    {
        const int nw = (int) std::ceil (font.getStringWidthFloat (noticeText)) + 8;
        const int n = juce::jmin (m, juce::jmin (m / 2, nw));
        m -= n;
        g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::primaryText));
        g.drawText (noticeText, m + 6, 0, n, juce::jmax (H, 0), juce::Justification::centredRight, true);
    }
    g.setColour (juce::Colour (CorvaneLookAndFeel::Palette::secondaryText));
    g.drawText (statusText, 6, 0, m, juce::jmax (H, 0), juce::Justification::centredLeft, true);
}
