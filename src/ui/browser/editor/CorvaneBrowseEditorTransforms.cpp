// The drawer's transform tools in the window: Key Shift (tab 3), Chord Fit
// (tab 4), Drum Map (tab 5) and Groove (tab 6). Each panel edits the
// processor's settings of its transform through its host; the window hears
// the playing file again with the change, keeps the tab strip, the Pattern
// column and the inspector's chips in step, and feeds the panels the
// selected file, the playback state and the selected file's loop region.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/transform/TransformChain.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/editor/NotePatternCacheSource.h"
#include "ui/browser/editor/ProcessorChordFitHost.h"
#include "ui/browser/editor/ProcessorDrumMapHost.h"
#include "ui/browser/editor/ProcessorGrooveHost.h"
#include "ui/browser/editor/ProcessorKeyShiftHost.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/groove/library/GroovePresetsMenu.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/drummap/DrumMapPanel.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include <utility>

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

//==============================================================================
// Building.

void CorvaneBrowseEditor::buildTransformPanels()
{
    buildKeyShiftPanel();
    buildChordFitPanel();
    buildDrumMapPanel();
    buildGroovePanel();
}

void CorvaneBrowseEditor::buildKeyShiftPanel()
{
    keyShiftHost = std::make_unique<ProcessorKeyShiftHost> (*processor);
    keyShiftPanel = std::make_unique<KeyShiftPanel> (*keyShiftHost);
    auto& panel = *keyShiftPanel;
    panel.onSettingsChanged = [this]
    {
        reapplyKeyShiftToPreview();
        drawerTabs.repaint();
        refreshPatternPreview();
        refreshDetailRollPattern();
    };
    panel.onEnableChanged = [this] (bool on) { setKeyShiftEnabled (on); };
    panel.syncFromProcessor();
    content.addChildComponent (panel);
}

void CorvaneBrowseEditor::buildChordFitPanel()
{
    chordFitHost = std::make_unique<ProcessorChordFitHost> (*processor, [this] { return currentPreviewStartMode(); });
    chordFitPatterns = std::make_unique<NotePatternCacheSource> (noteCache);
    chordFitPanel = std::make_unique<ChordFitPanel> (*chordFitHost, settings, *chordFitPatterns);
    auto& panel = *chordFitPanel;
    panel.onSettingsChanged = [this]
    {
        applyChordFitToPreview();
        drawerTabs.repaint();
        refreshPatternPreview();
    };
    panel.onEnableChanged = [this] (bool on) { setChordFitEnabled (on); };
    // The reference and the fitted preview are files of their own.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                     RollLoopAccessor accessor)
    {
        openDetailPianoRoll (pattern, file, title, false, std::move (accessor));
    };
    content.addChildComponent (panel);
}

void CorvaneBrowseEditor::buildDrumMapPanel()
{
    drumMapHost = std::make_unique<ProcessorDrumMapHost> (*processor, loopRegions.get());
    DrumMapPanel::Seams drumMapSeams;
    // The creation dialog covers the whole window, not just the drawer.
    drumMapSeams.overlayParent = [this] { return static_cast<juce::Component*> (this); };
    drumMapPanel = std::make_unique<DrumMapPanel> (*drumMapHost, settings, std::move (drumMapSeams));
    auto& panel = *drumMapPanel;
    panel.onMappingChanged = [this]
    {
        applyDrumMapToPreview();
        inspector.repaint();
        drawerTabs.repaint();
        refreshPatternPreview();
    };
    panel.onEnableChanged = [this] (bool on) { setDrumMapEnabled (on); };
    panel.onPlayOriginal = [this] { toggleUnmappedPreview (selectedFileId); };
    panel.onPlayMapping = [this] { toggleMappedPreview (selectedFileId); };
    panel.onSeekOriginal = [this] (double x) { seekDrumMapPreview (selectedFileId, x, false); };
    panel.onSeekMapping = [this] (double x) { seekDrumMapPreview (selectedFileId, x, true); };
    panel.onRangeSelected = [this] (double start, double end) { setPreviewLoopRegion (start, end); };
    panel.onRangeCleared = [this] { clearPreviewLoopRegion(); };
    // The mapped view opens with the mapping alone, the original with no
    // transform at all; either follows the preview when it is the selected file.
    panel.onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title,
                                    bool mapped)
    {
        TransformChain chain;
        if (mapped)
            buildDrumMapOnlyChain (chain);
        openDetailPianoRoll (pattern, file, title, isPreviewFile (file), {}, false, chain);
    };
    panel.onRequestSaveAs = [this] (const juce::String& defaultName, std::function<void (const juce::String&)> onName)
    {
        saveDrumMappingAs (defaultName, [onName = std::move (onName)] (juce::String name) {
            if (onName)
                onName (name);
        });
    };
    content.addChildComponent (panel);
}

void CorvaneBrowseEditor::buildGroovePanel()
{
    grooveHost = std::make_unique<ProcessorGrooveHost> (*processor);
    groovePanel = std::make_unique<CorvaneGroovePanel> (*grooveHost);
    auto& panel = *groovePanel;
    // A burst of knob moves is heard once: the timer re-auditions after the
    // debounce, the pictures follow at once.
    panel.onGrooveChanged = [this]
    {
        ++transformVersion;
        scheduleGrooveRefresh (selectedFileId);
        drawerTabs.repaint();
        refreshPatternPreview();
    };
    panel.onLoopRegionChanged = [this] (double start, double end) { setPreviewLoopRegion (start, end); };
    panel.onLoopRegionCleared = [this] { clearPreviewLoopRegion(); };
    panel.loopRegionFor = [this] (const juce::String& path) { return loopRegionOf (path); };
    panel.onPresetsClicked = [this] { showGroovePresetMenu(); };
    panel.onEnableChanged = [this] (bool on) { setGrooveEnabled (on); };
    // The grooved file opens with the file's own shift; its loop is the
    // selected file's when it is that file, so no loop callbacks of its own.
    panel.onOpenDetailRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name)
    {
        openDetailPianoRoll (pattern, file, name, isPreviewFile (file), {}, true);
    };
    panel.transformChainProvider = [this]
    {
        TransformChain chain;
        return buildPreviewChain (chain);
    };
    panel.transformGeneration = [this] { return (juce::int64) transformVersion; };
    panel.onPlayToggle = [this]
    {
        if (selectedFileId != 0)
            toggleFilePreview (selectedFileId);
    };
    panel.setGrooveEnabled (processor->transforms().getGrooveSettingsCopy().enabled);
    content.addChildComponent (panel);
}

void CorvaneBrowseEditor::showGroovePresetMenu()
{
    if (groovePanel != nullptr)
        showGroovePresetsMenu (*groovePanel);
}

//==============================================================================
// Layout, the tab's first choice and the window's overlays.

void CorvaneBrowseEditor::layoutTransformPanels (juce::Rectangle<int> toolArea)
{
    const std::pair<juce::Component*, int> panels[] = { { keyShiftPanel.get(), keyShiftTabId },
                                                        { chordFitPanel.get(), chordFitTabId },
                                                        { drumMapPanel.get(), drumMapTabId },
                                                        { groovePanel.get(), grooveTabId } };
    for (const auto& [panel, tab] : panels)
    {
        if (panel == nullptr)
            continue;
        const bool shown = ! drawerCollapsed && drawerActiveTab == tab && ! toolArea.isEmpty();
        panel->setBounds (shown ? toolArea : juce::Rectangle<int>());
        panel->setVisible (shown);
    }
}

void CorvaneBrowseEditor::loadLastChordFitReferenceOnFirstShow()
{
    // Only the first time the tab is chosen, and only when the settings lost
    // their reference: the last one used comes back.
    if (chordFitPanel == nullptr || drawerActiveTab != chordFitTabId || std::exchange (chordFitPanel->autoLoadTried, true))
        return;
    const auto reference = processor->transforms().getChordFitSettings().referenceFile;
    const bool referenceMissing = reference.isEmpty() || ! juce::File::isAbsolutePath (reference)
                               || ! juce::File (reference).existsAsFile();
    const auto& recent = chordFitPanel->getRecentRefs();
    if (referenceMissing && ! recent.isEmpty())
        chordFitPanel->loadReferenceChords (recent[0], false);
}

void CorvaneBrowseEditor::coverWindowWithTransformOverlays()
{
    // The Drum Map's creation dialog dims and blocks the whole window.
    if (drumMapPanel != nullptr)
        if (auto* overlay = drumMapPanel->getCreateOverlay(); overlay != nullptr && overlay->getParentComponent() == this)
            overlay->setBounds (getLocalBounds());
}

//==============================================================================
// What the window tells the tools.

void CorvaneBrowseEditor::showSelectedFileInTransformTools()
{
    // While a refresh reloads the rows the selection stands: the tools keep
    // the file they were given instead of being cleared and given it again
    // (Groove would read the file once more).
    if (selectedFileId != 0 && selectedFileId == transformToolsFileId && selectedBrowseRow() == nullptr)
        return;

    const auto record = selectedFileRecord();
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

void CorvaneBrowseEditor::syncTransformPanelSwitches()
{
    const auto values = processor->transforms().getValues();
    if (keyShiftPanel != nullptr && keyShiftPanel->enabled != values.keyShift.enabled)
        keyShiftPanel->refreshFromProcessor();
    if (chordFitPanel != nullptr && chordFitPanel->isChordFitEnabled() != values.chordFit.enabled)
        chordFitPanel->setChordFitEnabled (values.chordFit.enabled);
    if (drumMapPanel != nullptr && drumMapPanel->isDrumMapEnabled() != values.drumMap.enabled)
        drumMapPanel->setDrumMapEnabled (values.drumMap.enabled);
    if (groovePanel != nullptr && groovePanel->isGrooveEnabled() != values.groove.enabled)
        groovePanel->setGrooveEnabled (values.groove.enabled);
}

void CorvaneBrowseEditor::updateTransformPanelsPlayback()
{
    const auto state = processor->audition().getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    const bool playsSelected = busy && selectedFileId > 0 && playingId == selectedFileId;
    if (chordFitPanel != nullptr)
        chordFitPanel->updatePlaybackState (ProcessorChordFitHost::toPanelState (state));
    if (drumMapPanel != nullptr)
        drumMapPanel->setPlaybackState (playsSelected, mappedPreviewActive, state.progress, state.lengthBeats);
    if (groovePanel != nullptr)
        groovePanel->setPreviewPlaying (state.active && playsSelected, state.progress, state.lengthBeats);
}

void CorvaneBrowseEditor::refreshTransformPanelsLoopRegion()
{
    if (drumMapPanel != nullptr)
        drumMapPanel->refreshThumbnailLoopRegion();
    if (groovePanel != nullptr)
        groovePanel->refreshThumbnailLoopRegion();
}

void CorvaneBrowseEditor::tickTransformPanels()
{
    // Refreshes put off while a panel was hidden run once it shows.
    if (chordFitPanel != nullptr)
        chordFitPanel->onEditorTimer();
    if (drumMapPanel != nullptr)
        drumMapPanel->refreshIfPending();
}

void CorvaneBrowseEditor::reloadPanelsAfterRemoteEdits()
{
    // A change is taken as seen only once the open panel took it; while a
    // button is held on the panel the next slow tick looks again.
    bool taken = false;
    if (const auto groove = processor->getGrooveRemoteChangeCount(); groove != grooveChangeSeen)
        if (groovePanel == nullptr || ! isMouseHeldOnTransformPanel (*groovePanel))
        {
            grooveChangeSeen = groove;
            taken = true;
            if (groovePanel != nullptr)
                groovePanel->syncFromProcessorAndRepaint();
            // The tab's card shows the remote switch and summary too.
            drawerTabs.repaint();
        }
    if (const auto keyShift = processor->getKeyShiftRemoteChangeCount(); keyShift != keyShiftChangeSeen)
        if (keyShiftPanel == nullptr || ! isMouseHeldOnTransformPanel (*keyShiftPanel))
        {
            keyShiftChangeSeen = keyShift;
            taken = true;
            if (keyShiftPanel != nullptr)
                keyShiftPanel->refreshFromProcessor();
            drawerTabs.repaint();
        }
    syncTransformPanelSwitches();
    // The inspector's picture and chips, the Split cards and the DAW's arm
    // are keyed on the transform version: they follow the remote change too.
    if (taken)
    {
        ++transformVersion;
        refreshPatternPreview();
    }
}

//==============================================================================
// The drawer strip's texts for the two tools that name what they apply.

juce::String CorvaneBrowseEditor::describeChordFitForDrawer() const
{
    juce::String mode;
    if (chordFitPanel != nullptr && chordFitPanel->getMappingMode().isNotEmpty())
    {
        const auto& m = chordFitPanel->getMappingMode();
        mode = m == "scale" ? juce::translate ("Scale") : m == "root" ? juce::translate ("Root") : juce::translate ("Near");
    }
    // The reference file's name without folder or extension.
    const auto path = processor->transforms().getChordFitSettings().referenceFile;
    auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    if (mode.isNotEmpty() && name.isNotEmpty())
        return mode + " - " + name;
    return mode.isNotEmpty() ? mode : name;
}

juce::String CorvaneBrowseEditor::describeDrumMapForDrawer() const
{
    return drumMapPanel != nullptr ? drumMapPanel->getActiveMappingName() : juce::String();
}

void CorvaneBrowseEditor::useAsChordFitReference (const juce::String& path)
{
    if (chordFitPanel != nullptr && path.isNotEmpty())
        chordFitPanel->loadReferenceChords (path, true);
}
