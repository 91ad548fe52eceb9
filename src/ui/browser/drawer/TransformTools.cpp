// TransformTools: the drawer's transform tools in the window: Key Shift
// (tab 3), Chord Fit (tab 4), Drum Map (tab 5) and Groove (tab 6). Each panel
// edits the processor's settings of its transform through its host; the
// window hears the playing file again with the change, keeps the tab strip,
// the Pattern column and the inspector's chips in step, and feeds the panels
// the selected file, the playback state and the selected file's loop region.

#include "ui/browser/drawer/TransformTools.h"

#include "master/transforms/MasterTransformSettings.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/groove/library/GroovePresetsMenu.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"
#include "ui/browser/overlays/WindowOverlays.h"

namespace
{
constexpr int keyShiftTabId = 3;
constexpr int chordFitTabId = 4;
constexpr int drumMapTabId = 5;
constexpr int grooveTabId = 6;

/** A mouse button is held down on the component or one of its children: a
    reload now would pull a knob or a key out from under the drag. */
bool isMouseHeldOnTransformPanel (const juce::Component& panel)
{
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            if (auto* under = source.getComponentUnderMouse(); under == &panel || panel.isParentOf (under))
                return true;
    return false;
}
} // namespace

TransformTools::TransformTools (WindowContext& context) : ctx (context) {}

TransformTools::~TransformTools() = default;

void TransformTools::buildTransformPanels()
{
    buildKeyShiftPanel();
    buildChordFitPanel();
    buildDrumMapPanel();
    buildGroovePanel();
}
void TransformTools::buildKeyShiftPanel()
{
    keyShiftHost = std::make_unique<ProcessorKeyShiftHost> (ctx.processor);
    keyShiftPanel = std::make_unique<KeyShiftPanel> (*keyShiftHost);
    auto& panel = *keyShiftPanel;
    panel.onSettingsChanged = [this]
    {
        ctx.audition().reapplyKeyShiftToPreview();
        ctx.drawer().getDrawerTabs().repaint();
        ctx.audition().refreshPatternPreview();
        ctx.roll().refreshDetailRollPattern();
    };
    panel.onEnableChanged = [this] (bool on) { ctx.inspector().setKeyShiftEnabled (on); };
    panel.syncFromProcessor();
    ctx.content.addChildComponent (panel);
}
void TransformTools::buildChordFitPanel()
{
    chordFitHost = std::make_unique<ProcessorChordFitHost> (ctx.processor, [this] { return ctx.audition().currentPreviewStartMode(); });
    chordFitPatterns = std::make_unique<NotePatternCacheSource> (ctx.table().getNoteCache());
    chordFitPanel = std::make_unique<ChordFitPanel> (*chordFitHost, ctx.settings, *chordFitPatterns);
    auto& panel = *chordFitPanel;
    panel.onSettingsChanged = [this]
    {
        ctx.audition().applyChordFitToPreview();
        ctx.drawer().getDrawerTabs().repaint();
        ctx.audition().refreshPatternPreview();
    };
    panel.onEnableChanged = [this] (bool on) { ctx.inspector().setChordFitEnabled (on); };
    // The reference and the fitted preview are files of their own.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                     DetailRollHost::RollLoopAccessor accessor)
    {
        ctx.roll().openDetailPianoRoll (pattern, file, title, false, std::move (accessor));
    };
    panel.onWholeContentHeightChanged = [this] { refitChordFitPanel(); };
    chordFitView.setScrollBarsShown (true, false);
    chordFitView.setViewedComponent (&panel, false);
    ctx.content.addChildComponent (chordFitView);
}
void TransformTools::buildDrumMapPanel()
{
    drumMapHost = std::make_unique<ProcessorDrumMapHost> (ctx.processor, ctx.fileList().loopRegions.get());
    DrumMapPanel::Seams drumMapSeams;
    // The creation dialog covers the whole window, not just the drawer.
    drumMapSeams.overlayParent = [this] { return &ctx.window; };
    drumMapPanel = std::make_unique<DrumMapPanel> (*drumMapHost, ctx.settings, std::move (drumMapSeams));
    auto& panel = *drumMapPanel;
    panel.onMappingChanged = [this]
    {
        ctx.audition().applyDrumMapToPreview();
        ctx.inspector().getInspector().repaint();
        ctx.drawer().getDrawerTabs().repaint();
        ctx.audition().refreshPatternPreview();
    };
    panel.onEnableChanged = [this] (bool on) { ctx.inspector().setDrumMapEnabled (on); };
    panel.onPlayOriginal = [this] { ctx.audition().toggleUnmappedPreview (ctx.fileList().getSelectedFileId()); };
    panel.onPlayMapping = [this] { ctx.audition().toggleMappedPreview (ctx.fileList().getSelectedFileId()); };
    panel.onSeekOriginal = [this] (double x) { ctx.audition().seekDrumMapPreview (ctx.fileList().getSelectedFileId(), x, false); };
    panel.onSeekMapping = [this] (double x) { ctx.audition().seekDrumMapPreview (ctx.fileList().getSelectedFileId(), x, true); };
    panel.onRangeSelected = [this] (double start, double end) { ctx.audition().setPreviewLoopRegion (start, end); };
    panel.onRangeCleared = [this] { ctx.audition().clearPreviewLoopRegion(); };
    // The mapped view opens with the mapping alone, the original with no
    // transform at all; either follows the preview when it is the selected file.
    panel.onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                    bool mapped)
    {
        TransformChain chain;
        if (mapped)
            ctx.audition().buildDrumMapOnlyChain (chain);
        ctx.roll().openDetailPianoRoll (pattern, file, title, ctx.audition().isPreviewFile (file), {}, false, chain);
    };
    panel.onRequestSaveAs = [this] (const juce::String& defaultName, std::function<void (const juce::String&)> onName)
    {
        ctx.overlays().saveDrumMappingAs (defaultName, [onName = std::move (onName)] (juce::String name) {
            if (onName)
                onName (name);
        });
    };
    panel.onWholeContentHeightChanged = [this] { refitDrumMapPanel(); };
    drumMapView.setScrollBarsShown (true, false);
    drumMapView.setViewedComponent (&panel, false);
    ctx.content.addChildComponent (drumMapView);
}
void TransformTools::buildGroovePanel()
{
    grooveHost = std::make_unique<ProcessorGrooveHost> (ctx.processor);
    groovePanel = std::make_unique<CorvaneGroovePanel> (*grooveHost);
    auto& panel = *groovePanel;
    // A burst of knob moves is heard once: the timer re-auditions after the
    // debounce, the pictures follow at once.
    panel.onGrooveChanged = [this]
    {
        ++ctx.audition().transformVersion;
        ctx.inspector().scheduleGrooveRefresh (ctx.fileList().getSelectedFileId());
        ctx.drawer().getDrawerTabs().repaint();
        ctx.audition().refreshPatternPreview();
    };
    panel.onLoopRegionChanged = [this] (double start, double end) { ctx.audition().setPreviewLoopRegion (start, end); };
    panel.onLoopRegionCleared = [this] { ctx.audition().clearPreviewLoopRegion(); };
    panel.loopRegionFor = [this] (const juce::String& path) { return ctx.audition().loopRegionOf (path); };
    panel.onPresetsClicked = [this] { showGroovePresetMenu(); };
    panel.onEnableChanged = [this] (bool on) { ctx.inspector().setGrooveEnabled (on); };
    // The grooved file opens with the file's own shift; its loop is the
    // selected file's when it is that file, so no loop callbacks of its own.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name)
    {
        ctx.roll().openDetailPianoRoll (pattern, file, name, ctx.audition().isPreviewFile (file), {}, true);
    };
    panel.transformChainProvider = [this]
    {
        TransformChain chain;
        return ctx.audition().buildPreviewChain (chain);
    };
    panel.transformGeneration = [this] { return (juce::int64) ctx.audition().getTransformVersion(); };
    panel.onPlayToggle = [this]
    {
        if (ctx.fileList().getSelectedFileId() != 0)
            ctx.audition().toggleFilePreview (ctx.fileList().getSelectedFileId());
    };
    panel.setGrooveEnabled (ctx.processor.transforms().getGrooveSettingsCopy().enabled);
    ctx.content.addChildComponent (panel);
}
void TransformTools::showGroovePresetMenu()
{
    if (groovePanel != nullptr)
        showGroovePresetsMenu (*groovePanel);
}
void TransformTools::layoutTransformPanels (juce::Rectangle<int> toolArea)
{
    const std::pair<juce::Component*, int> panels[] = { { keyShiftPanel.get(), keyShiftTabId },
                                                        { chordFitPanel.get(), chordFitTabId },
                                                        { drumMapPanel.get(), drumMapTabId },
                                                        { groovePanel.get(), grooveTabId } };
    for (const auto& [panel, tab] : panels)
    {
        if (panel == nullptr)
            continue;
        const bool shown = ! ctx.drawer().isDrawerCollapsed() && ctx.drawer().drawerActiveTab == tab && ! toolArea.isEmpty();
        if (auto* view = panel == chordFitPanel.get() ? &chordFitView : panel == drumMapPanel.get() ? &drumMapView : nullptr)
        {
            view->setBounds (shown ? toolArea : juce::Rectangle<int>());
            view->setVisible (shown);
            panel->setVisible (shown);
            if (view == &chordFitView)
                refitChordFitPanel();
            else
                refitDrumMapPanel();
            continue;
        }
        panel->setBounds (shown ? toolArea : juce::Rectangle<int>());
        panel->setVisible (shown);
    }
}
void TransformTools::refitChordFitPanel()
{
    if (chordFitView.isVisible())
        fitPanelToView (chordFitView, *chordFitPanel, chordFitPanel->getHelpCard(), [this] { return chordFitPanel->getHeightForWholeContent(); });
}
void TransformTools::refitDrumMapPanel()
{
    if (drumMapView.isVisible())
        fitPanelToView (drumMapView, *drumMapPanel, drumMapPanel->getHelpOverlay(), [this] { return drumMapPanel->getHeightForWholeContent(); });
}
void TransformTools::fitPanelToView (juce::Viewport& view, juce::Component& panel, const HelpCardOverlay& help,
                                     const std::function<int()>& wholeHeight)
{
    if (fittingPanel)
        return;
    const juce::ScopedValueSetter<bool> fitting (fittingPanel, true);
    const int viewWidth = view.getWidth(), viewHeight = view.getHeight();
    panel.setSize (viewWidth, viewHeight);
    // The help card covers what the drawer shows: nothing scrolls under it.
    if (! help.isVisible() && wholeHeight() > viewHeight)
    {
        panel.setSize (std::max (0, viewWidth - view.getScrollBarThickness()), viewHeight);
        panel.setSize (panel.getWidth(), wholeHeight());
    }
}
void TransformTools::loadLastChordFitReferenceOnFirstShow()
{
    // Only the first time the tab is chosen, and only when the settings lost
    // their reference: the last one used comes back.
    if (chordFitPanel == nullptr || ctx.drawer().getDrawerActiveTab() != chordFitTabId || std::exchange (chordFitPanel->autoLoadTried, true))
        return;
    const auto reference = ctx.processor.transforms().getChordFitSettings().referenceFile;
    const bool referenceMissing = reference.isEmpty() || ! juce::File::isAbsolutePath (reference)
                               || ! juce::File (reference).existsAsFile();
    const auto& recent = chordFitPanel->getRecentRefs();
    if (referenceMissing && ! recent.isEmpty())
        chordFitPanel->loadReferenceChords (recent[0], false);
}
void TransformTools::coverWindowWithTransformOverlays()
{
    // The Drum Map's creation dialog dims and blocks the whole window.
    if (drumMapPanel != nullptr)
        if (auto* overlay = drumMapPanel->getCreateOverlay(); overlay != nullptr && overlay->getParentComponent() == &ctx.window)
            overlay->setBounds (ctx.window.getLocalBounds());
}
void TransformTools::showSelectedFileInTransformTools()
{
    // While a refresh reloads the rows the selection stands: the tools keep
    // the file they were given instead of being cleared and given it again
    // (Groove would read the file once more).
    if (ctx.fileList().getSelectedFileId() != 0 && ctx.fileList().selectedFileId == transformToolsFileId && ctx.inspector().selectedBrowseRow() == nullptr)
        return;

    const auto record = ctx.inspector().selectedFileRecord();
    const bool none = ! record.found || record.filePath.isEmpty();
    // Everything the tools read of the record: a refresh that keeps the file
    // as it was leaves them alone, an edit of its key or tempo reaches them.
    const auto key = none ? juce::String()
                          : juce::StringArray { juce::String (record.id), record.filePath, juce::String (record.lastModified),
                                                record.key, juce::String (record.tempo), record.timeSignature,
                                                record.isDrum ? "drum" : "pitched" }
                                .joinIntoString ("|");
    if (key == transformToolsFileKey)
        return;
    transformToolsFileKey = key;
    transformToolsFileId = none ? 0 : record.id;

    if (keyShiftPanel != nullptr)
    {
        if (none)
            keyShiftPanel->clearSelectedFile();
        else
            keyShiftPanel->setSelectedFile (record);
    }
    if (chordFitPanel != nullptr)
    {
        if (none)
            chordFitPanel->clearPendingRefresh();
        else
            chordFitPanel->setSelectedFile (record);
    }
    if (drumMapPanel != nullptr)
    {
        if (none)
            drumMapPanel->clearSelection();
        else
            drumMapPanel->setSelectedFile (record);
    }
    if (groovePanel != nullptr)
        groovePanel->setSourceFile (none ? std::nullopt : std::optional<CorvaneDatabase::FileRecord> (record));
}
void TransformTools::syncTransformPanelSwitches()
{
    const auto values = ctx.processor.transforms().getValues();
    if (keyShiftPanel != nullptr && keyShiftPanel->enabled != values.keyShift.enabled)
        keyShiftPanel->refreshFromProcessor();
    if (chordFitPanel != nullptr && chordFitPanel->isChordFitEnabled() != values.chordFit.enabled)
        chordFitPanel->setChordFitEnabled (values.chordFit.enabled);
    if (drumMapPanel != nullptr && drumMapPanel->isDrumMapEnabled() != values.drumMap.enabled)
        drumMapPanel->setDrumMapEnabled (values.drumMap.enabled);
    if (groovePanel != nullptr && groovePanel->isGrooveEnabled() != values.groove.enabled)
        groovePanel->setGrooveEnabled (values.groove.enabled);
}
void TransformTools::updateTransformPanelsPlayback()
{
    const auto state = ctx.processor.audition().getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    const bool playsSelected = busy && ctx.fileList().selectedFileId > 0 && playingId == ctx.fileList().getSelectedFileId();
    if (chordFitPanel != nullptr)
        chordFitPanel->updatePlaybackState (ProcessorChordFitHost::toPanelState (state));
    if (drumMapPanel != nullptr)
        drumMapPanel->setPlaybackState (playsSelected, ctx.audition().isMappedPreviewActive(), state.progress, state.lengthBeats);
    if (groovePanel != nullptr)
        groovePanel->setPreviewPlaying (state.active && playsSelected, state.progress, state.lengthBeats);
}
void TransformTools::refreshTransformPanelsLoopRegion()
{
    if (drumMapPanel != nullptr)
        drumMapPanel->refreshThumbnailLoopRegion();
    if (groovePanel != nullptr)
        groovePanel->refreshThumbnailLoopRegion();
}
void TransformTools::tickTransformPanels()
{
    // Refreshes put off while a panel was hidden run once it shows.
    if (chordFitPanel != nullptr)
        chordFitPanel->onEditorTimer();
    if (drumMapPanel != nullptr)
        drumMapPanel->refreshIfPending();
}
void TransformTools::reloadPanelsAfterRemoteEdits()
{
    // A change is taken as seen only once the open panel took it; while a
    // button is held on the panel the next slow tick looks again.
    bool taken = false;
    if (const auto groove = ctx.processor.getGrooveRemoteChangeCount(); groove != grooveChangeSeen)
        if (groovePanel == nullptr || ! isMouseHeldOnTransformPanel (*groovePanel))
        {
            grooveChangeSeen = groove;
            taken = true;
            if (groovePanel != nullptr)
                groovePanel->syncFromProcessorAndRepaint();
            // The tab's card shows the remote switch and summary too.
            ctx.drawer().getDrawerTabs().repaint();
        }
    if (const auto keyShift = ctx.processor.getKeyShiftRemoteChangeCount(); keyShift != keyShiftChangeSeen)
        if (keyShiftPanel == nullptr || ! isMouseHeldOnTransformPanel (*keyShiftPanel))
        {
            keyShiftChangeSeen = keyShift;
            taken = true;
            if (keyShiftPanel != nullptr)
                keyShiftPanel->refreshFromProcessor();
            ctx.drawer().getDrawerTabs().repaint();
        }
    syncTransformPanelSwitches();
    // The inspector's picture and chips, the Split cards and the DAW's arm
    // are keyed on the transform version: they follow the remote change too.
    if (taken)
    {
        ++ctx.audition().transformVersion;
        ctx.audition().refreshPatternPreview();
    }
}
juce::String TransformTools::describeChordFitForDrawer() const
{
    juce::String mode;
    if (chordFitPanel != nullptr && chordFitPanel->getMappingMode().isNotEmpty())
    {
        const auto& m = chordFitPanel->getMappingMode();
        mode = m == "scale" ? juce::translate ("Scale") : m == "root" ? juce::translate ("Root") : juce::translate ("Near");
    }
    // The reference file's name without folder or extension.
    const auto path = ctx.processor.transforms().getChordFitSettings().referenceFile;
    auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    if (mode.isNotEmpty() && name.isNotEmpty())
        return mode + " - " + name;
    return mode.isNotEmpty() ? mode : name;
}
juce::String TransformTools::describeDrumMapForDrawer() const
{
    return drumMapPanel != nullptr ? drumMapPanel->getActiveMappingName() : juce::String();
}
void TransformTools::useAsChordFitReference (const juce::String& path)
{
    if (chordFitPanel != nullptr && path.isNotEmpty())
        chordFitPanel->loadReferenceChords (path, true);
}

void TransformTools::takeRemoteChangesAsSeen()
{
    grooveChangeSeen = ctx.processor.getGrooveRemoteChangeCount();
    keyShiftChangeSeen = ctx.processor.getKeyShiftRemoteChangeCount();
}
