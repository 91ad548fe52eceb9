// AuditionControl: the selected file's preview. Play, stop, seek and Space;
// its loop region (stored per path, handed to the processor's audition while
// the file is the one this window last started); the transform chains and the
// Drum Map tool's two views; the Pattern column's title while transforms are
// on; following what plays into every display; and the arm that lets a host
// start begin the selected file exactly with the DAW.

#include "ui/browser/audition/AuditionControl.h"

#include "foundation/CorvaneLog.h"
#include "foundation/music/SoundBlockTexts.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/library/LibraryEdits.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "midistack/MidiFileRef.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/browser/drag/DragCacheWriter.h"
#include "ui/browser/drag/DragImage.h"
#include "ui/browser/drag/DragPayload.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/drawer/hosts/ProcessorAnalysisHost.h"
#include "ui/browser/drawer/hosts/ProcessorHooksHost.h"
#include "foundation/userdata/BrowseSettings.h"
#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/filelist/FileListQueryEngine.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/harmony/chordfit/ChordFitPanel.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "ui/browser/drawer/hosts/ProcessorRhythmHost.h"
#include "ui/inspector/audition/PreviewRules.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/widgets/helpers/DiagnosticLogLines.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/AnalysisTools.h"
#include "ui/browser/drawer/Drawer.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/DetailRollHost.h"

#include <algorithm>

namespace
{
/** The arm's view of the processor. */
struct ProcessorArmHost final : BrowserArm::Host
{
    // The release, clear and commit paths pass an empty stageFile. Calling stage() on such a host
    // would throw std::bad_function_call, so a path that may stage has to pass a real function, as
    // restageBrowserArm does.
    ProcessorArmHost (CorvaneMasterProcessor& p, std::function<void (juce::int64)> stageFile)
        : processor (p), stageWith (std::move (stageFile)) {}

    juce::int64 prestagedId() override { return processor.audition().getPrearmedDbId(); }
    bool playerPlaying() override { return processor.audition().getAuditionPlayer().getPlaybackState().playing; }
    void stage (juce::int64 id) override { stageWith (id); }
    void stopPlayback() override { processor.audition().stopPlayback(); }
    bool commitPrestaged() override { return processor.audition().commitPrearmedAudition(); }
    void log (const juce::String& line) override { CorvaneLog::log (line); }

    // Held by reference, and the hosts are locals built for a single call. The arm must not keep a
    // pointer to one after that call returns.
    CorvaneMasterProcessor& processor;
    std::function<void (juce::int64)> stageWith;
};
} // namespace

AuditionControl::AuditionControl (WindowContext& context) : ctx (context) {}

AuditionControl::~AuditionControl() = default;

// Stops the file if it is the one playing, otherwise starts it from the beginning. The mapped flag
// is dropped first, so pressing play on a file heard through the Drum Map tool's mapped view stops
// it too.
void AuditionControl::toggleFilePreview (juce::int64 id)
{
    mappedPreviewActive = false;
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    // What plays is named by dbId while a clip is active and by fileDbId otherwise. With active
    // false and fileDbId 42, busy is true and playingId is 42, so toggling 42 stops it and
    // toggling 7 starts 7.
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    if (busy && playingId == id)
    {
        stopFilePreview();
        return;
    }
    startFileAudition (id, 0.0, true, false, currentPreviewStartMode());
}
void AuditionControl::stopFilePreview()
{
    // Nothing of this window plays any more: a later loop edit stays with the file.
    lastAuditionedId = -1;
    mappedPreviewActive = false;
    // The playback is stopped before the two refreshes because both read the processor's state
    // again; in the other order the displays would still show the file as playing.
    ctx.processor.audition().stopPlayback();
    refreshPreviewState();
    updatePanelsPlaybackState();
}
// Returns whether there was a file to toggle, so the caller can let the key or click go elsewhere.
// Ids below 1 are not library files and count as nothing to play.
bool AuditionControl::toggleListOrGalaxyPlayback()
{
    // The Galaxy view plays or stops the file selected on the map.
    if (ctx.galaxy().getCenterView() == 1 && ctx.galaxy().getGalaxyRenderer() != nullptr)
    {
        const auto id = ctx.galaxy().getGalaxyRenderer()->getSelectedFile();
        if (id < 1)
            return false;
        toggleFilePreview (id);
        return true;
    }
    if (ctx.fileList().getActiveModel() == nullptr)
        return false;
    // The row selected last is preferred in a multiple selection. If it is no longer selected, the
    // first selected row stands in; with nothing selected getSelectedRow gives -1.
    auto row = ctx.table().getFileTable().getLastRowSelected();
    if (! ctx.table().getFileTable().isRowSelected (row))
        row = ctx.table().getFileTable().getSelectedRow (0);
    if (const auto* r = ctx.fileList().getActiveModel()->getRow (row); r != nullptr && r->id >= 1)
    {
        toggleFilePreview (r->id);
        return true;
    }
    return false;
}
// Handles plain keys only: with a modifier held it returns false and leaves the key to others.
// Space here drives the stack, not the selected file, and the digits 0 to 5 rate the selected
// rows.
bool AuditionControl::handleFileTableKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return ctx.stack().toggleStackPlayback();
    // Key codes of digits are their character codes, so '3' gives 3 and is a rating, while '7'
    // gives 7 and 'A' gives 17, both of which are turned down below.
    const int digit = key.getKeyCode() - '0';
    if (digit < 0 || digit > 5 || ctx.fileList().getActiveModel() == nullptr)
        return false;
    // Rows only in the page cache are left out: their ids are not known here.
    std::vector<juce::int64> ids;
    const auto selected = ctx.table().getFileTable().getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (const auto* r = ctx.fileList().getActiveModel()->getRow (selected[i]); r != nullptr && r->id > 0)
            ids.push_back (r->id);
    if (ids.empty())
        return false;
    ctx.table().fileEdits().commitRating (ids, digit);
    return true;
}
int AuditionControl::currentPreviewStartMode()
{
    return previewStartModeOf (ctx.processor);
}
// Looks in the rows of the active list first and asks the library only when no row there has a
// path. Ids below 1 give an empty text, which the callers treat as no file.
juce::String AuditionControl::pathOfFile (juce::int64 id)
{
    if (id < 1)
        return {};
    if (ctx.fileList().getActiveModel() != nullptr)
        for (int row : ctx.fileList().getActiveModel()->findRowsForFile (id))
            if (const auto* r = ctx.fileList().getActiveModel()->getRow (row); r != nullptr && r->filePath.isNotEmpty())
                return r->filePath;
    return ctx.processor.library().getLibraryFileById (id).filePath;
}
bool AuditionControl::isPreviewFile (const juce::File& file)
{
    if (ctx.fileList().getSelectedFileId() == 0)
        return false;
    const auto preview = pathOfFile (ctx.fileList().getSelectedFileId());
    // The paths are compared as exact texts, so a difference in case or separators makes two
    // files. The test for an empty path keeps a file that could not be looked up from matching an
    // empty one.
    return preview.isNotEmpty() && preview == file.getFullPathName();
}
// The store keeps the bounds as floats and they are widened here. No store and no region for the
// path both give nullopt, so a caller cannot tell the two apart.
std::optional<std::pair<double, double>> AuditionControl::loopRegionOf (const juce::String& path) const
{
    if (ctx.fileList().loopRegions == nullptr)
        return std::nullopt;
    if (const auto region = ctx.fileList().getLoopRegions().getRegion (path))
        return std::make_pair ((double) region->first, (double) region->second);
    return std::nullopt;
}
double AuditionControl::snapToBeatGrid (double x)
{
    const auto state = ctx.processor.audition().getPlaybackState();
    // The player's own length is offered only while the selected file is the active clip;
    // otherwise it would describe another file. The cached pattern is the second source, with 0.0
    // when its notes are not ready yet.
    const bool activeClip = ctx.fileList().getSelectedFileId() > 0 && state.active && state.dbId == ctx.fileList().getSelectedFileId();
    const auto pattern = ctx.fileList().getSelectedFileId() > 0 ? ctx.table().getNoteCache().getReady (ctx.fileList().getSelectedFileId()) : nullptr;
    const auto beats = PreviewRules::loopSnapBeats (activeClip, state.lengthBeats,
                                                    pattern != nullptr ? pattern->lengthBeats : 0.0);
    return PreviewRules::snapToBeats (x, beats);
}

// Runs after the store has been changed in setPreviewLoopRegion and clearPreviewLoopRegion, so a
// panel that reads its region from there finds the new one. The Variations and Split panels may
// not exist yet, hence the null tests.
void AuditionControl::refreshToolLoopRegions()
{
    if (ctx.variationTools().getVariationsPanel() != nullptr)
        ctx.variationTools().getVariationsPanel()->refreshThumbnailLoopRegion();
    if (ctx.variationTools().getSplitPanel() != nullptr)
        ctx.variationTools().getSplitPanel()->refreshThumbnailLoopRegion();
    ctx.analysisTools().refreshHooksLoopRegion();
    ctx.analysisTools().refreshAnalysisLoopRegion();
    ctx.transforms().refreshTransformPanelsLoopRegion();
}
// Start and end are fractions of the file, with 0.0 to 1.0 being the whole. They are passed on as
// given, neither clamped nor sorted, so the caller has to deliver them in range and in order.
void AuditionControl::setPreviewLoopRegion (double start, double end)
{
    const auto path = pathOfFile (ctx.fileList().getSelectedFileId());
    if (ctx.fileList().getSelectedFileId() <= 0 || path.isEmpty())
        return;
    previewLoop = { start, end, true };
    if (ctx.fileList().loopRegions != nullptr)
        ctx.fileList().getLoopRegions().setRegion (path, (float) start, (float) end);
    ctx.table().getFileTable().repaint();
    ctx.inspector().getInspector().thumbnail.setSelectionRange (start, end, true);
    refreshToolLoopRegions();
    // The selected file need not be the one heard. Without this test, editing the region of file 9
    // while this window plays file 7 would make 7 loop over the bounds of 9.
    if (ctx.fileList().getSelectedFileId() == lastAuditionedId)
        ctx.processor.audition().setAuditionLoopRegion (start, end);
}
// Drops the region in previewLoop, the store, the displays and, if this window last started the
// file, the processor. Without a selected file the displays are still reset. The selected id is
// returned whether or not there was a region.
juce::int64 AuditionControl::clearPreviewLoopRegion()
{
    previewLoop = {};
    const auto path = pathOfFile (ctx.fileList().getSelectedFileId());
    if (ctx.fileList().loopRegions != nullptr && path.isNotEmpty())
        ctx.fileList().getLoopRegions().removeRegion (path);
    ctx.table().getFileTable().repaint();
    ctx.inspector().getInspector().thumbnail.setSelectionRange (0.0, 1.0, false);
    refreshToolLoopRegions();
    if (ctx.fileList().getSelectedFileId() > 0 && ctx.fileList().selectedFileId == lastAuditionedId)
        ctx.processor.audition().resetAuditionLoopRegion();
    return ctx.fileList().getSelectedFileId();
}
// Writes the store and, for the file last started here, the processor. previewLoop, the list and
// the thumbnails are left as they are, so for the selected file they follow once
// loadPreviewLoopOfSelection runs.
void AuditionControl::setLoopRegionSilently (juce::int64 id, const juce::String& path, double start, double end)
{
    if (path.isEmpty() || ctx.fileList().loopRegions == nullptr)
        return;
    ctx.fileList().getLoopRegions().setRegion (path, (float) start, (float) end);
    if (id > 0 && id == lastAuditionedId)
        ctx.processor.audition().setAuditionLoopRegion (start, end);
}
// Called after a start so that the clip does not inherit the region of the one before it.
// previewLoop describes the selected file, so a start of another file resets the region, even
// where the store has one for that file.
void AuditionControl::applyLoopRegionToAudition (juce::int64 id)
{
    auto& audition = ctx.processor.audition();
    if (id == ctx.fileList().getSelectedFileId() && previewLoop.enabled)
        audition.setAuditionLoopRegion (previewLoop.start, previewLoop.end);
    else
        audition.resetAuditionLoopRegion();
}
void AuditionControl::loadPreviewLoopOfSelection()
{
    // Cleared first, so that a file without a stored region does not keep the previous file's. A
    // stored 0.25 to 0.5 puts the handles there, enabled; with none they go to 0.0 and 1.0,
    // disabled.
    previewLoop = {};
    if (ctx.fileList().loopRegions != nullptr && ctx.fileList().getSelectedFileId() > 0)
        if (const auto region = ctx.fileList().getLoopRegions().getRegion (pathOfFile (ctx.fileList().getSelectedFileId())))
            previewLoop = { (double) region->first, (double) region->second, true };
    // The inspector's handles are the selected file's, not the last one's.
    ctx.inspector().getInspector().thumbnail.setSelectionRange (previewLoop.enabled ? previewLoop.start : 0.0,
                                                                previewLoop.enabled ? previewLoop.end : 1.0,
                                                                previewLoop.enabled);
}
// Runs on every refreshPreviewState, so it compares with what was shown last and touches the
// header and the chips only on a difference.
void AuditionControl::refreshPatternPreview()
{
    const bool raw = ctx.table().areTransformsActive();
    // The optional is empty until the first call, so the title is set once whatever the state;
    // after that a change of the flag is needed.
    if (! patternColumnShowsRaw.has_value() || *patternColumnShowsRaw != raw)
    {
        patternColumnShowsRaw = raw;
        ctx.table().getFileTable().getHeader().setColumnName (BrowseTableColumns::pattern, PreviewRules::patternColumnTitle (raw));
    }

    // The inspector's chips follow switches made elsewhere (tool panels,
    // remote commands) without reporting them back as clicks.
    const auto values = ctx.processor.transforms().getValues();
    // The order is that of the inspector's chip indices: 0 key shift, 1 chord fit, 2 groove, 3
    // drum map. The loop below and setTransformStates both depend on it.
    const bool states[4] = { values.keyShift.enabled, values.chordFit.enabled, values.groove.enabled,
                             values.drumMap.enabled };
    const auto targetKey = describeKeyShiftTarget (values.keyShift, true);
    // The target text is compared as well as the switches, because the key can change while the
    // shift stays on: going from "Dmin" to "Emin" flips no switch but needs a new chip label.
    bool differs = ! inspectorTransformsSynced || inspectorKeyShiftActive != values.keyShift.enabled
                || inspectorKeyShiftTarget != targetKey;
    for (int chip = 0; chip < 4; ++chip)
        differs = differs || ctx.inspector().getInspector().isTransformOn (chip) != states[chip];
    if (differs)
    {
        ctx.inspector().getInspector().setTransformStates (states[0], states[1], states[2], states[3]);
        ctx.inspector().getInspector().setKeyShiftTarget (values.keyShift.enabled, targetKey);
        inspectorKeyShiftActive = values.keyShift.enabled;
        inspectorKeyShiftTarget = targetKey;
        inspectorTransformsSynced = true;
    }
}
// Fills the caller's chain with the processor's current tool settings and the selected file's
// pitch shift. It returns the same object, so its address can be passed straight into a call; the
// caller's variable has to outlive that use.
TransformChain& AuditionControl::buildSelectedFileChain (TransformChain& chain)
{
    auto& transforms = ctx.processor.transforms();
    // A chain that was used before is emptied first. Otherwise its old semitones would survive
    // when there is no list model or no selected file.
    chain = TransformChain();
    chain.drumMap = transforms.getDrumMapTable();
    chain.keyShift = transforms.getKeyShiftParams();
    chain.chordFit = transforms.getChordFitParams();
    chain.groove = transforms.getGrooveSettings();
    // Octaves and semitones are joined into one shift: 3 semitones with an octave shift of -1 give
    // 3 - 12 = -9.
    if (ctx.fileList().getActiveModel() != nullptr && ctx.fileList().selectedFileId > 0)
        chain.semitones = ctx.fileList().getActiveModel()->getSemitoneShift (ctx.fileList().getSelectedFileId()) + 12 * ctx.fileList().getActiveModel()->getOctaveShift (ctx.fileList().getSelectedFileId());
    return chain;
}
TransformChain& AuditionControl::buildDrumMapOnlyChain (TransformChain& chain)
{
    chain = TransformChain();
    chain.drumMap = ctx.processor.transforms().getDrumMapTable();
    // Switched on whatever the tool's own switch says, so the mapped view can be heard before the
    // map is enabled for normal previews.
    chain.drumMap.enabled = true;
    return chain;
}
TransformChain& AuditionControl::buildPreviewChain (TransformChain& chain)
{
    return mappedPreviewActive ? buildDrumMapOnlyChain (chain) : buildSelectedFileChain (chain);
}
// The tool settings are the same for every file; the pitch shift is not. The selected file's
// shift, filled in by buildSelectedFileChain, is therefore replaced by that of the given file,
// which may be a different one.
TransformChain AuditionControl::chainOfFile (juce::int64 id)
{
    TransformChain chain;
    buildSelectedFileChain (chain);
    if (ctx.fileList().getActiveModel() != nullptr)
        chain.semitones = ctx.fileList().getActiveModel()->getSemitoneShift (id) + 12 * ctx.fileList().getActiveModel()->getOctaveShift (id);
    return chain;
}
// Toggles the Drum Map tool's mapped view. If the same file plays unmapped it is not stopped but
// started again from the top with the map, since the stop needs both the id and the mapped flag to
// match.
void AuditionControl::toggleMappedPreview (juce::int64 id)
{
    if (id < 0)
        return;
    // transformVersion goes into the signature that restageBrowserArm hands to the arm, so raising
    // it makes the next signature differ from the last.
    ++transformVersion;
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    if (state.active && state.dbId == id && mappedPreviewActive)
    {
        mappedPreviewActive = false;
        lastAuditionedId = -1;
        audition.stopPlayback();
    }
    else
    {
        mappedPreviewActive = true;
        lastAuditionedId = id;
        TransformChain chain;
        audition.auditionLibraryFile (id, &buildDrumMapOnlyChain (chain), 0.0, false, 0, true, true, false);
        applyLoopRegionToAudition (id);
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}
// The counterpart for the original sound. It stops the file only if it plays without the map; a
// mapped clip of the same file is replaced by the unmapped one.
void AuditionControl::toggleUnmappedPreview (juce::int64 id)
{
    if (id < 0)
        return;
    ++transformVersion;
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    if (busy && playingId == id && ! mappedPreviewActive)
    {
        lastAuditionedId = -1;
        audition.stopPlayback();
    }
    else
    {
        mappedPreviewActive = false;
        lastAuditionedId = id;
        // A default chain, without the tool settings and also without the file's own semitone and
        // octave shift, so the file is heard as it is stored.
        const TransformChain none;
        audition.auditionLibraryFile (id, &none, 0.0, true, 0, true, true, false);
        applyLoopRegionToAudition (id);
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}
// Handles a click in one of the Drum Map tool's two views. The start mode decides what a seek is:
// a fresh start at the clicked place when it is not 0, or a plain move within the running clip
// when it is 0.
void AuditionControl::seekDrumMapPreview (juce::int64 id, double position, bool mapped)
{
    if (id <= 0)
        return;
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    // The view has to match as well as the file: with the mapped version of 42 playing, a click in
    // the original view of 42 does not count as playing.
    const bool playing = busy && playingId == id && mapped == mappedPreviewActive;
    CorvaneLog::log ("DrumMap seek: version=" + juce::String (mapped ? "mapped" : "original") + " norm="
                     + juce::String (position, 3) + " playing=" + (playing ? "1" : "0")
                     + " forceDrumMap=" + (mappedPreviewActive ? "1" : "0"));

    if (const int syncMode = currentPreviewStartMode(); syncMode != 0)
    {
        // A view that is not playing starts from a click only if the user has autoplay on.
        // Otherwise the click has no effect on the sound.
        if (! playing && ! BrowseSettings::getAutoPlayEnabled (ctx.settings))
            return;
        lastAuditionedId = id;
        TransformChain chain;
        if (mapped)
            buildPreviewChain (chain);
        audition.auditionLibraryFile (id, &chain, juce::jlimit (0.0, 1.0, position), ! mapped, syncMode, true, true,
                                      false);
        mappedPreviewActive = mapped;
        applyLoopRegionToAudition (id);
    }
    else
    {
        if (! playing)
            return;
        audition.seekAudition (juce::jlimit (0.0, 1.0, position));
        // A seek starts no new audition, so the play is recorded here by hand.
        ctx.processor.library().edits().trackPlaybackOfFile (id);
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}
// Starts the active library clip again with the current chain, at the place it had reached, so a
// changed setting is heard without going back to the top. Clips with a negative id, and states
// without an active clip, are left alone.
void AuditionControl::reauditionWithPreviewChain()
{
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    if (! state.active || state.dbId < 0)
        return;
    lastAuditionedId = state.dbId;
    TransformChain chain;
    // The 0 starts it without waiting for a beat or bar, and the next-to-last false keeps the
    // restart from counting as another play. buildPreviewChain keeps a mapped preview mapped.
    audition.auditionLibraryFile (state.dbId, &buildPreviewChain (chain), juce::jlimit (0.0, 1.0, (double) state.progress),
                                  false, 0, true, false, false);
}
void AuditionControl::applyDrumMapToPreview()
{
    // Raised even when nothing plays and the call below returns early, because a clip staged for
    // the host's start was built with the old map.
    ++transformVersion;
    reauditionWithPreviewChain();
}
void AuditionControl::applyChordFitToPreview()
{
    ++transformVersion;
    reauditionWithPreviewChain();
}
// The groove re-audition also runs from the timer's debounce, which is not an
// edit of its own: it leaves the arm's revision alone.
void AuditionControl::applyGrooveToPreview() { reauditionWithPreviewChain(); }
void AuditionControl::reapplyKeyShiftToPreview()
{
    ++transformVersion;
    reauditionWithPreviewChain();
}
// Offers the selected file to the arm, along with everything that shapes how it would start. It
// can be called after any change; the arm gets the signature and decides what to do with it.
void AuditionControl::restageBrowserArm()
{
    auto& audition = ctx.processor.audition();
    const bool wanted = ! ctx.isStandaloneApp() && audition.canPrearmBrowserAudition();

    BrowserArmSignature current;
    // The chain itself is not in the signature, just this counter. An edit to a transform that
    // leaves the counter alone is therefore not visible to the arm through the signature.
    current.transformRevision = transformVersion;
    current.speed = audition.getAuditionSpeed();
    current.loop = audition.getAuditionLooping();
    current.regionEnabled = previewLoop.enabled;
    current.regionStart = previewLoop.start;
    current.regionEnd = previewLoop.end;
    current.quantization = audition.getPlaybackQuantization();

    ProcessorArmHost host (ctx.processor, [this] (juce::int64 id) {
        // Staging applies the file's loop region first, then builds the chain from the settings of
        // this moment and stages from the beginning of the file.
        applyLoopRegionToAudition (id);
        const auto chain = chainOfFile (id);
        ctx.processor.audition().prestageAudition (id, &chain, 0.0);
    });
    browserArm.restage (host, ctx.fileList().getSelectedFileId(), wanted, current);
}
void AuditionControl::releaseBrowserArmAfterStop()
{
    const auto state = ctx.processor.audition().getPlaybackState();
    ProcessorArmHost host (ctx.processor, {});
    // A launch that still waits for the host counts as not stopped. Passing playing alone would
    // report a stop in the gap between the press and the first sound.
    browserArm.releaseAfterStop (host, state.playing || state.launchPending);
}
void AuditionControl::clearBrowserArm()
{
    ProcessorArmHost host (ctx.processor, {});
    browserArm.clear (host);
}
// Returns whether a staged clip was started. browserStartHook passes that answer on to the
// processor's side.
bool AuditionControl::commitBrowserArm()
{
    ProcessorArmHost host (ctx.processor, {});
    return browserArm.commit (host);
}
// Begins what the user chose to follow when the host starts. True means that something was started
// or is already running; false means there was nothing to start: no loaded stack cells, no
// selected file, or another source.
bool AuditionControl::startForDawTransport()
{
    auto& audition = ctx.processor.audition();
    const int source = audition.follow().getTransportFollowSource();
    if (source == DawTransportFollow::followMidiStack)
    {
        auto& stack = ctx.processor.stack();
        if (! stack.hasLoadedStackCells())
            return false;
        // The scene prepared in advance is tried first; playStackAll is the fallback when none was
        // committed. Both outcomes return true, and the log line tells them apart.
        const bool committed = stack.commitPrearmedStackScene();
        CorvaneLog::log ("[REC-DIAG][STACK-START] committedArm=" + juce::String (committed ? "1" : "0")
                         + " fallback=" + (committed ? "0" : "1"));
        if (! committed)
            stack.playStackAll();
        return true;
    }
    if (source != DawTransportFollow::followBrowser || ctx.fileList().getSelectedFileId() <= 0)
        return false;
    const auto state = audition.getPlaybackState();
    const auto id = juce::String (ctx.fileList().getSelectedFileId());
    // The selected file is already the active clip, perhaps started by the arm. Starting it again
    // would throw it back to the beginning, so it is reported as handled.
    if (state.active && state.dbId == ctx.fileList().getSelectedFileId())
    {
        CorvaneLog::log ("[REC-DIAG][BROWSER-START] existingClipActive dbId=" + id);
        return true;
    }
    const bool beat = audition.getPlaybackQuantization() == MasterAudition::quantizeBeat;
    CorvaneLog::log ("[REC-DIAG][BROWSER-START] reactiveFallback dbId=" + id + " mode=" + (beat ? "beat" : "bar")
                     + " active=" + (state.playing ? "1" : "0") + " armed=" + (state.launchPending ? "1" : "0"));
    // Beat quantisation gives start mode 1 and the others, song included, give 2. So with "song"
    // chosen this path logs "bar" and starts with mode 2.
    startFileAudition (ctx.fileList().getSelectedFileId(), 0.0, true, false, beat ? 1 : 2);
    return true;
}
// Connects this window to the host's start, restores the followed side from the settings and then
// stages the selected file. removeStartHooks is the counterpart for the hooks.
void AuditionControl::installStartHooks()
{
    auto& follow = ctx.processor.audition().follow();
    // The hooks are kept on the processor's side, which can outlive the window. They therefore
    // hold a WindowRef and the destroyed flag instead of a plain this, and test both before
    // touching the window; the null test has to come first in the chain.
    follow.browserStartHook = [safe = WindowRef (ctx),
                               flag = ctx.destroyedFlag] {
        return safe != nullptr && ! flag->load() && safe->audition().commitBrowserArm();
    };
    follow.editorStartHook = [safe = WindowRef (ctx), flag = ctx.destroyedFlag] {
        return safe != nullptr && ! flag->load() && safe->audition().startForDawTransport();
    };
    // Closing the window set the source to nothing; the choice the user made
    // is in the settings (any other word than "midistack" is the browser).
    const bool midiStack = BrowseSettings::getAutoFollowSource (ctx.settings) == "midistack";
    follow.setTransportFollowSource (midiStack ? DawTransportFollow::followMidiStack : DawTransportFollow::followBrowser);
    restageBrowserArm();
    // The header's status line names the side that follows.
    ctx.header().refreshOutputChoices();
}
// The word stored here is read back by installStartHooks, where "midistack" is compared exactly,
// so both places have to use the same spelling.
void AuditionControl::chooseTransportFollowSource (bool midiStack)
{
    const juce::String text = midiStack ? "midistack" : "browser";
    if (BrowseSettings::getAutoFollowSource (ctx.settings) != text)
        BrowseSettings::setAutoFollowSource (ctx.settings, text);
    auto& follow = ctx.processor.audition().follow();
    const int source = midiStack ? DawTransportFollow::followMidiStack : DawTransportFollow::followBrowser;
    if (follow.getTransportFollowSource() != source)
        follow.setTransportFollowSource (source);
    // Done even when neither the setting nor the source changed, so the call also serves to bring
    // the staged clip up to date.
    restageBrowserArm();
}
void AuditionControl::removeStartHooks()
{
    auto& follow = ctx.processor.audition().follow();
    follow.browserStartHook = nullptr;
    follow.editorStartHook = nullptr;
}
// Stops a preview that has no way to sound and tells the user why; returns whether it did. It does
// not refresh the displays itself: refreshPreviewState calls it, and a refresh from here would
// call back into it.
bool AuditionControl::stopWhatCannotBeHeard()
{
    auto& audition = ctx.processor.audition();
    const auto sound = audition.getBuiltInSound();
    // Copied before the flag is cleared below, because the same call has to act on it. Suppose the
    // synthesiser fails to open: pressed is true, the clip is stopped and the notice shown. On the
    // next refresh the flag is false and nothing is active, so the notice does not come again.
    const bool pressed = startAwaitsSound;
    const auto silent = audition.whyAuditionsAreSilent();
    if (sound != MasterAudition::BuiltInSound::opening)
        startAwaitsSound = false;   // answered: it opened, failed, or another output took over
    // A start this window made counts even before the audio thread took its
    // clip (a standalone program without an audio device never does).
    if ((! audition.getPlaybackState().active && ! pressed) || ! silent.blocks())
        return false;
    // No audio device runs, or the open that the start asked for failed: the
    // clip would run on in silence (or never run). Each start asks again (a
    // JACK server or PipeWire may have come meanwhile), so this answers one
    // press at a time, naming the cause.
    lastAuditionedId = -1;
    mappedPreviewActive = false;
    audition.stopPlayback();
    ctx.statusBar().showStatusNotice (soundBlockMessage (silent));
    return true;
}

// Brings the list, the map, the inspector and the roll in line with the processor. Setters that
// would disturb the user or cost a repaint are called on a difference. updatePanelsPlaybackState
// usually follows and adds playheads and pending starts.
void AuditionControl::refreshPreviewState()
{
    auto& audition = ctx.processor.audition();
    // Has to come before the state is read, since it may stop the playback; read earlier, state
    // would describe a clip that is gone.
    stopWhatCannotBeHeard();
    const auto state = audition.getPlaybackState();
    logPreviewStart();

    // The player moved a song-locked clip to the host's new position.
    const auto sync = audition.getAuditionPlayer().getMasterSyncInfo();
    // A negative count means no refresh has run yet, so the first value is just remembered. From
    // -1 to 4 logs nothing; from 4 to 5 logs one line.
    if (masterSyncCountSeen >= 0 && sync.count != masterSyncCountSeen)
        CorvaneLog::log (formatSongPosRealignLog ("master", { sync.count, sync.expectedPpq, sync.hostPpq }));
    masterSyncCountSeen = sync.count;

    const bool busy = state.active || state.fileDbId > 0;
    const auto previous = previewPlayingId;
    // -1 stands for nothing playing, in the list and on the map alike. The previous id is kept for
    // the test at the end, which redraws the table on a change.
    previewPlayingId = busy ? (state.active ? state.dbId : state.fileDbId) : -1;

    // A library file the processor plays without a clip of this window (a
    // remote play, say) is followed once by the list.
    if (state.fileDbId <= 0)
        followedDbId = -1;
    else if (state.fileDbId != followedDbId)
    {
        // Remembered before the list is told, so a refresh caused by the selection finds the ids
        // equal and does not select again. The user can then select other rows while the file
        // plays on.
        followedDbId = state.fileDbId;
        ctx.galaxy().selectFileInListById (state.fileDbId);
    }

    if (ctx.fileList().getActiveModel() != nullptr)
        ctx.fileList().getActiveModel()->playingFileId = previewPlayingId;
    if (ctx.galaxy().getGalaxyRenderer() != nullptr)
        ctx.galaxy().getGalaxyRenderer()->setPlayingFile (previewPlayingId);

    const bool selectedPlays = busy && ctx.fileList().selectedFileId > 0 && previewPlayingId == ctx.fileList().getSelectedFileId();
    ctx.inspector().getInspector().setPlaying (selectedPlays);
    // The tempo field belongs to the selected file, whatever plays.
    const double tempo = ctx.inspector().selectedFileTempoShown();
    // Differences under 0.01 BPM are left alone, so rounding does not rewrite the field: 120.004
    // against 120.0 changes nothing, 120.02 does.
    if (std::abs (ctx.inspector().getInspector().getShownTempo() - tempo) >= 0.01)
        ctx.inspector().getInspector().setTempo (tempo);
    // Only the built-in synthesiser plays at a tempo typed in the inspector.
    const bool internalSynth = audition.getAuditionOutputTarget() == 0;
    ctx.inspector().getInspector().setTempoFieldShown (internalSynth);
    ctx.inspector().getInspector().setTempoHighlight (internalSynth && audition.getCustomTempo() > 0.0);
    ctx.inspector().getInspector().setTempoSource (ctx.isStandaloneApp(), audition.getAuditionUsesFileTempo());
    refreshPatternPreview();
    ctx.inspector().getInspector().refreshNoteRange();
    // The grooved picture follows a transform change once its panel shows.
    if (ctx.transforms().getGroovePanel() != nullptr)
        ctx.transforms().getGroovePanel()->refreshPreviewIfStale (false);

    if (ctx.roll().getDetailRoll() != nullptr)
    {
        const double rollTempo = ctx.roll().rollTempo();
        if (std::abs (ctx.roll().getDetailRoll()->getTempoBpm() - rollTempo) >= 0.01)
            ctx.roll().getDetailRoll()->setTempoBpm (rollTempo);
    }

    if (previous != previewPlayingId)
        ctx.table().getFileTable().repaint();
}
// Spreads one snapshot of the playback state over the inspector, the roll, the status values, the
// tool panels and the list. It is written to run repeatedly: the playheads and the pulse move a
// little with each call.
void AuditionControl::updatePanelsPlaybackState()
{
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    const auto sound = audition.getBuiltInSound();
    const bool busy = state.active || state.fileDbId > 0;
    const auto busyId = busy ? (state.active ? state.dbId : state.fileDbId) : (juce::int64) -1;
    // While the built-in synthesiser opens, what plays waits for it (its
    // clock stands still): shown as a start on its way, not as playing.
    const bool waitsForSound = busy && sound == MasterAudition::BuiltInSound::opening;
    // While the synthesiser opens for file 42, busyId is 42, playingId -1 and pendingId 42, so the
    // file shows as waiting. Once it is open, playingId becomes 42 and pendingId falls back to -1
    // unless a launch still waits for the host.
    const auto playingId = waitsForSound ? (juce::int64) -1 : busyId;
    const float progress = busy ? state.progress : -1.0f;
    const auto pendingId = waitsForSound ? busyId
                                         : (state.launchPending && state.launchDbId >= 0 ? state.launchDbId : (juce::int64) -1);
    // Where nothing would be heard the play buttons say so.
    const auto unavailableText = soundBlockMessage (audition.whyAuditionsAreSilent());
    ctx.inspector().getInspector().setPlayUnavailableText (unavailableText);

    // The inspector: its playhead while the selected file plays; a start
    // waiting for the host arms its play disc.
    const bool selectedPlays = busy && ctx.fileList().selectedFileId > 0 && playingId == ctx.fileList().getSelectedFileId();
    if (selectedPlays)
        ctx.inspector().getInspector().thumbnail.setPlayhead (progress, state.lengthBeats);
    else
        ctx.inspector().getInspector().thumbnail.setPlayhead (-1.0f, 0.0);
    const bool armed = ctx.inspector().getInspector().hasShownFile() && pendingId > 0 && pendingId == ctx.fileList().getSelectedFileId();
    // Compared before the remembered value is overwritten. A collapsed inspector needs one more
    // repaint after the wait has ended, when armed is already false, or its armed look would stay
    // on the screen.
    const bool armedChanged = armed != inspectorArmedShown;
    inspectorArmedShown = armed;
    ctx.inspector().getInspector().setArmed (armed);
    ctx.inspector().getInspector().thumbnail.getGutter().setArmed (armed);
    if (ctx.inspector().getInspector().isCollapsed() && ctx.inspector().getInspector().hasShownFile() && (ctx.inspector().getInspector().isPlaying() || armed || armedChanged))
        ctx.inspector().getInspector().repaint();

    // The detail roll: its playhead while its own file plays, the wait for
    // its file's launch, and the selected file's loop region. A roll on a
    // stack cell follows the stack instead.
    if (ctx.roll().getDetailRoll() != nullptr && ! ctx.stack().followStackCellInDetailRoll())
    {
        auto& roll = *ctx.roll().getDetailRoll();
        const auto rollId = roll.libraryFileId;
        // A roll on a library file is matched by id. A file outside the library has no id, so its
        // path is compared; the test for a non-empty path keeps a roll without a source from
        // matching a state without one.
        const bool rollPlays = rollId > 0 ? busy && playingId == rollId
                                          : state.playing && state.dbId < 0 && roll.getSourcePath().isNotEmpty()
                                                && state.filePath == roll.getSourcePath();
        if (rollPlays)
            roll.setPlayhead (progress, state.lengthBeats);
        else
            roll.setPlayhead (-1.0f, 0.0);
        roll.setPlaybackPending (rollId > 0 && pendingId == rollId);
        // A file outside the library keeps the region its opener gave it.
        if (rollId > 0)
        {
            // previewLoop belongs to the selected file. A roll on another library file gets the
            // full range, disabled, so that it does not show a region that is not its own.
            if (rollId == ctx.fileList().getSelectedFileId())
                roll.setLoopRegion (previewLoop.start, previewLoop.end, previewLoop.enabled);
            else
                roll.setLoopRegion (0.0, 1.0, false);
        }
    }

    // The status bar.
    previewBusy = busy && ! waitsForSound;
    previewStartPending = state.launchPending;
    if (playingId != statusFileId)
    {
        // The name is looked up when the id changes, not on each call, which spares the library a
        // query per tick. Without a library id it is cut from the path at both kinds of separator,
        // so "loops\a.mid" gives "a.mid".
        statusFileId = playingId;
        if (playingId > 0)
            statusFileName = ctx.processor.library().getLibraryFileById (playingId).fileName;
        else
            statusFileName = state.filePath.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    }

    // The output picker animates while anything of the preview sounds.
    ctx.header().getOutputPreviewPicker().setPlaying (state.active || (state.playing && state.dbId < 0));

    // The Variations tool's source and result cards follow what plays.
    if (ctx.variationTools().getVariationsPanel() != nullptr)
        ctx.variationTools().getVariationsPanel()->updatePreviewPlayback (state.playing, audition.getCurrentAuditionPath(), state.progress,
                                                state.lengthBeats);

    // The Hooks and Rhythm Transform tools mark what of theirs plays.
    ctx.analysisTools().updateHooksAudition (ProcessorHooksHost::toPanelState (state));
    ctx.analysisTools().updateAnalysisAudition (ProcessorAnalysisHost::toPanelState (state));
    ctx.analysisTools().updateRhythmAudition ({ state.playing, (double) state.progress, state.filePath });
    // The transform tools: Chord Fit's auditions, the Drum Map views, the Groove preview.
    ctx.transforms().updateTransformPanelsPlayback();

    // The AutoSplit overlay's part preview follows what plays.
    ctx.variationTools().updateAutoSplitPreview (state.playing, state.launchPending, state.progress, state.lengthBeats);

    // The list: the rows of the playing and the waiting file follow the
    // playhead and the pulse; the rows they left are drawn once more.
    if (ctx.fileList().getActiveModel() != nullptr)
    {
        auto& model = *ctx.fileList().getActiveModel();
        model.playingFileId = playingId;
        model.playheadFileId = playingId;
        model.playheadPosition = progress;
        model.playheadLength = state.lengthBeats;
        model.pendingFileId = pendingId;
        // The text affects the play buttons of all rows, so a change redraws the whole table; the
        // playhead further down needs just the rows of its file.
        if (model.playUnavailableText != unavailableText)
        {
            model.playUnavailableText = unavailableText;
            ctx.table().getFileTable().repaint();
        }
        // One round of the pulse takes 50 calls, so its speed follows how often this method runs.
        // A step is far below 1, so a single subtraction wraps it: 0.99 + 0.02 = 1.01 becomes
        // 0.01.
        model.pulsePhase += 0.02f;
        if (model.pulsePhase >= 1.0f)
            model.pulsePhase -= 1.0f;
    }
    // Drawn on each call, because the playhead and the pulse have moved even if the ids are the
    // same.
    repaintRowsOfFile (playingId);
    repaintRowsOfFile (pendingId);
    // std::exchange stores the new id and hands back the old one. Going from file 7 to 9, the rows
    // of 9 were drawn just above and this draws those of 7 once, which removes their playhead.
    if (panelsPlayingId != playingId)
        repaintRowsOfFile (std::exchange (panelsPlayingId, playingId));
    if (panelsPendingId != pendingId)
        repaintRowsOfFile (std::exchange (panelsPendingId, pendingId));
}
void AuditionControl::repaintRowsOfFile (juce::int64 id)
{
    if (id < 0 || ctx.fileList().getActiveModel() == nullptr)
        return;
    // A file can stand in several rows of the list, so each one found is repainted. An id without
    // a row causes no drawing.
    for (int row : ctx.fileList().getActiveModel()->findRowsForFile (id))
        ctx.table().getFileTable().repaintRow (row);
}
// Hands the tracker the current state on each refresh and writes the line it returns, if there is
// one. songPosStarts keeps its memory between the calls, so it must see the idle and waiting
// states too, not just the playing ones.
void AuditionControl::logPreviewStart()
{
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    const int quantization = audition.getPlaybackQuantization();
    // With DAW sync off the quantisation has no say and the mode is "immediate". Otherwise 2 is
    // song, 0 is bar and the remaining values read as beat.
    const juce::String mode = ! audition.follow().getDawSyncEnabled() ? "immediate"
                              : quantization == 2                       ? "song"
                              : quantization == 0                       ? "bar"
                                                                        : "beat";
    SongPosStartTracker::Start start;
    start.active = state.playing;
    start.waiting = state.launchPending;
    start.libraryId = state.dbId;
    start.filePath = state.filePath.isNotEmpty() ? state.filePath : audition.getCurrentAuditionPath();
    start.fileLengthBeats = state.lengthBeats;
    // The progress is a fraction, so it is turned into beats for the log: 0.25 of a file of 16
    // beats is beat 4.
    start.fileBeat = state.progress * state.lengthBeats;

    const auto transport = ctx.processor.audioState().readHostTransport();
    SongPosStartTracker::HostPosition host;
    host.valid = transport.ppqValid;
    host.playing = transport.playing;
    host.songPpq = transport.ppq;
    host.timeSignatureKnown = transport.timeSigValid;
    host.numerator = transport.numerator;
    host.denominator = transport.denominator;
    if (const auto line = songPosStarts.formatStartLog (start, host, mode))
        CorvaneLog::log (*line);
}
// Moves the preview to a fraction of the file. With a start mode other than 0 the file is started
// again from there, so that it falls in with the host; with 0 just the running clip is moved.
void AuditionControl::seekPreview (juce::int64 id, double x)
{
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const bool plays = busy && (state.active ? state.dbId : state.fileDbId) == id;
    x = juce::jlimit (0.0, 1.0, x);

    if (currentPreviewStartMode() != 0)
    {
        if (! plays && ! BrowseSettings::getAutoPlayEnabled (ctx.settings))
            return;
        // Taken and cleared in one step, so it works for one seek. A seek into the file that
        // autoplay has just started is then not counted as a second play, as the id comparison in
        // the call below shows; the seek after that one is.
        const auto autoplayed = std::exchange (autoplayedId, (juce::int64) -1);
        mappedPreviewActive = false;
        lastAuditionedId = id;
        const auto chain = chainOfFile (id);
        // As in startForDawTransport, beat quantisation gives start mode 1 and the others give 2.
        const bool beat = audition.getPlaybackQuantization() == MasterAudition::quantizeBeat;
        audition.auditionLibraryFile (id, &chain, x, true, beat ? 1 : 2, true, id != autoplayed, false);
        applyLoopRegionToAudition (id);
    }
    else
    {
        // Without the host's clock a seek only moves what already plays.
        if (! plays)
            return;
        audition.seekAudition (x);
        // Files outside the library have no id above 0 and leave no play behind.
        if (id > 0)
            ctx.processor.library().edits().trackPlayback ({ id });
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}
void AuditionControl::stopPlaybackForDrag()
{
    if (! BrowseSettings::getStopPlaybackOnDrag (ctx.settings))
        return;
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    // Leaves early when nothing plays, so a drag from a silent window does not cause a stop and
    // two refreshes.
    if (! state.active && state.fileDbId <= 0)
        return;
    lastAuditionedId = -1;
    mappedPreviewActive = false;
    audition.stopPlayback();
    refreshPreviewState();
    updatePanelsPlaybackState();
}
void AuditionControl::revealToolTab (int tab)
{
    // Checked before the drawer is touched: without the callback the tab could not be changed, and
    // opening the drawer would just show the old one.
    if (! ctx.drawer().getDrawerTabs().onToolClicked)
        return;
    // A MidiStack row that plays or waits keeps its tab in front.
    if (ctx.drawer().getDrawerActiveTab() == 0 && ! ctx.drawer().isDrawerCollapsed())
    {
        auto& stack = ctx.processor.stack();
        if (stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch())
            return;
    }
    // The drawer is opened before the tab is chosen, so the tool comes up in a visible drawer.
    if (ctx.drawer().isDrawerCollapsed())
        ctx.drawer().setDrawerCollapsed (false);
    ctx.drawer().getDrawerTabs().onToolClicked (tab);
}
// Works as a toggle: the active clip with this id is stopped, otherwise the file is started from
// the beginning. Unlike toggleFilePreview it looks at active clips alone, not at fileDbId.
void AuditionControl::stopAudition (juce::int64 id)
{
    auto& audition = ctx.processor.audition();
    const auto state = audition.getPlaybackState();
    if (state.active && state.dbId == id)
    {
        stopFilePreview();
        return;
    }
    startFileAudition (id, 0.0, true, false);
}
void AuditionControl::autoPlaySelection (juce::int64 id, double position)
{
    auto& audition = ctx.processor.audition();
    position = juce::jlimit (0.0, 1.0, position);
    const auto state = audition.getPlaybackState();
    // If the file is already the active clip, the selection just moves its position. A new start
    // would build the chain again and count another play.
    if (state.active && state.dbId == id)
        audition.seekAudition (position);
    else
        startFileAudition (id, position, true, false);
}
// The common path for starts by hand, by autoplay and by the host fallback. startFraction is
// clamped to 0.0 to 1.0; countAsPlayed and keepPosition are passed on to the processor.
void AuditionControl::startFileAudition (juce::int64 id, double startFraction, bool countAsPlayed, bool keepPosition,
                                             int startMode)
{
    // A start by hand replaces whatever waited for the host's start.
    clearBrowserArm();
    mappedPreviewActive = false;
    lastAuditionedId = id;
    const auto chain = chainOfFile (id);
    ctx.processor.audition().auditionLibraryFile (id, &chain, juce::jlimit (0.0, 1.0, startFraction), true,
                                               startMode, true, countAsPlayed, keepPosition);
    // Answered by the next refresh: heard, or stopped with the cause named.
    startAwaitsSound = ctx.processor.audition().getBuiltInSound() == MasterAudition::BuiltInSound::opening
                       || ctx.processor.audition().whyAuditionsAreSilent().blocks();
    applyLoopRegionToAudition (id);
    refreshPreviewState();
    updatePanelsPlaybackState();
}
// Called with the files whose pitch shift was edited. If one of them is the active clip it is
// started again so that the new shift is heard; otherwise the displays alone are refreshed.
void AuditionControl::followPitchShiftOf (const std::vector<juce::int64>& ids)
{
    const auto among = [&ids] (juce::int64 id) { return id > 0 && std::find (ids.begin(), ids.end(), id) != ids.end(); };
    // The arm is offered the selected file, so edits to other files do not change what it would
    // stage.
    if (among (ctx.fileList().getSelectedFileId()))
        ++transformVersion;
    const auto state = ctx.processor.audition().getPlaybackState();
    if (state.active && among (state.dbId))
    {
        // Picks up at the place reached, say 0.5, with countAsPlayed false and keepPosition true:
        // a change of pitch is not another play and should not send the file back to its
        // beginning.
        startFileAudition (state.dbId, juce::jlimit (0.0, 1.0, (double) state.progress), false, true, currentPreviewStartMode());
    }
    else
    {
        refreshPreviewState();
        updatePanelsPlaybackState();
    }
    ctx.roll().refreshDetailRollPattern();
}
bool AuditionControl::needsTransformedPreview (int octaveShift, int semitoneShift) const
{
    auto& transforms = ctx.processor.transforms();
    if (transforms.getDrumMapSettings().enabled || transforms.getChordFitSettings().enabled
        || transforms.getKeyShiftSettings().enabled)
        return true;
    // The two shifts are tested one by one, not as a sum. An octave up with -12 semitones adds up
    // to 0 but still counts as transformed.
    return transforms.getGrooveSettingsCopy().enabled || octaveShift != 0 || semitoneShift != 0;
}
// Asks about key shift, chord fit and drum map. The groove is left out here, while
// needsTransformedPreview includes it, so the two are not interchangeable.
bool AuditionControl::anyTransformActive() const
{
    auto& transforms = ctx.processor.transforms();
    return transforms.getKeyShiftSettings().enabled || transforms.getChordFitSettings().enabled
        || transforms.getDrumMapSettings().enabled;
}

void AuditionControl::expireFileNotFoundNotice (juce::int64 now, juce::int64 lifetimeMs)
{
    // An empty path means that no notice is up. With a notice from 10000 ms and a lifetime of 3000
    // ms, it stays at 12999 and goes at 13000.
    if (fileNotFoundPath.isNotEmpty() && now - fileNotFoundSinceMs >= lifetimeMs)
        fileNotFoundPath.clear();
}

void AuditionControl::showFileNotFoundNotice (const juce::String& path)
{
    fileNotFoundPath = path;
    // Taken from ctx.nowMs(), so the now given to expireFileNotFoundNotice has to come from the
    // same clock. A second notice replaces the first and starts its time anew.
    fileNotFoundSinceMs = (juce::int64) ctx.nowMs();
}
