// CorvaneBrowseEditor: the selected file's preview. Its loop region (stored
// per path, handed to the processor's audition while the file is the one
// this window last started), the play/stop toggle and Space, the Pattern
// column's title while transforms are on, and the arm that lets a host start
// begin the selected file exactly with the DAW.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/transform/TransformChain.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/library/LibraryEdits.h"
#include "master/stack/MasterStack.h"
#include "master/library/MasterLibrary.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/editor/BrowseTableColumns.h"
#include "ui/browser/editor/ProcessorAnalysisHost.h"
#include "ui/browser/editor/ProcessorHooksHost.h"
#include "ui/rhythm/panel/RhythmPanelHost.h"
#include "ui/groove/CorvaneGroovePanel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/widgets/helpers/DiagnosticLogLines.h"
#include "audition/AuditionPlayer.h"
#include "midistack/engine/MidiStackEngine.h"
#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"
#include "ui/inspector/audition/PreviewRules.h"
#include "ui/variations/panel/VariationsPanel.h"
#include "ui/variations/split/SplitPanel.h"
#include "ui/galaxy/renderer/GalaxyRenderer.h"

namespace
{
/** The arm's view of the processor. */
struct ProcessorArmHost final : BrowserArm::Host
{
    // The staging callback is filled in by restageBrowserArm() alone. The release, clear and
    // commit paths build this host with an empty function, so they must not lead to stage():
    // calling an empty std::function throws.
    ProcessorArmHost (CorvaneMasterProcessor& p, std::function<void (juce::int64)> stageFile)
        : processor (p), stageWith (std::move (stageFile)) {}

    juce::int64 prestagedId() override { return processor.audition().getPrearmedDbId(); }
    bool playerPlaying() override { return processor.audition().getAuditionPlayer().getPlaybackState().playing; }
    void stage (juce::int64 id) override { stageWith (id); }
    void stopPlayback() override { processor.audition().stopPlayback(); }
    bool commitPrestaged() override { return processor.audition().commitPrearmedAudition(); }
    void log (const juce::String& line) override { CorvaneLog::log (line); }

    // Held by reference, and the host itself is a local of each arm method. The arm may use it
    // during the call but must not keep it afterwards.
    CorvaneMasterProcessor& processor;
    std::function<void (juce::int64)> stageWith;
};
} // namespace

//==============================================================================
// Play, stop and Space.

void CorvaneBrowseEditor::toggleFilePreview (juce::int64 id)
{
    // Dropped before anything else, so that a chain built later by buildPreviewChain() comes from
    // the selected file's transforms and not from the drum map alone.
    mappedPreviewActive = false;
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    // Playback is reported in two ways: as a clip (active, with dbId) or as a library file without
    // one (fileDbId above 0). The clip's id wins when both are set. With active false and fileDbId
    // 12, toggling 12 stops it, while toggling 15 starts 15.
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    if (busy && playingId == id)
    {
        stopFilePreview();
        return;
    }
    startFileAudition (id, 0.0, true, false, currentPreviewStartMode());
}

void CorvaneBrowseEditor::stopFilePreview()
{
    // Nothing of this window plays any more: a later loop edit stays with the file.
    lastAuditionedId = -1;
    mappedPreviewActive = false;
    // Stop first, then refresh: both refresh methods read the playback state anew, so calling them
    // earlier would draw the preview as still playing.
    processor->audition().stopPlayback();
    refreshPreviewState();
    updatePanelsPlaybackState();
}

// Returns true only when a preview was toggled. While the Galaxy view is in front the list is not
// consulted: with nothing selected on the map the answer is false, even if a list row is selected.
bool CorvaneBrowseEditor::toggleListOrGalaxyPlayback()
{
    // The Galaxy view plays or stops the file selected on the map.
    if (centerTab == 1 && galaxyRenderer != nullptr)
    {
        const auto id = galaxyRenderer->getSelectedFile();
        if (id < 1)
            return false;
        toggleFilePreview (id);
        return true;
    }
    if (fileTableModel == nullptr)
        return false;
    // The last row clicked may since have been deselected, for instance by a Ctrl-click, so it
    // counts only while still selected. Otherwise the first selected row is used; with no
    // selection that is -1, which has no row behind it.
    auto row = fileTable.getLastRowSelected();
    if (! fileTable.isRowSelected (row))
        row = fileTable.getSelectedRow (0);
    if (const auto* r = fileTableModel->getRow (row); r != nullptr && r->id >= 1)
    {
        toggleFilePreview (r->id);
        return true;
    }
    return false;
}

bool CorvaneBrowseEditor::handleFileTableKey (const juce::KeyPress& key)
{
    // Keys with a modifier are handed back unhandled, so shortcuts such as Ctrl+1 do not change
    // ratings.
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    // In the list Space drives the stack through toggleStackPlayback(), not the preview toggle
    // above, and its result decides whether the key counts as used.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
        return toggleStackPlayback();
    // The key code is turned into a rating by distance from '0': '3' gives 3, '6' gives 6 and is
    // refused, 'A' gives 17 and is refused. A letter or an arrow key therefore leaves here
    // unhandled.
    const int digit = key.getKeyCode() - '0';
    if (digit < 0 || digit > 5 || fileTableModel == nullptr)
        return false;
    // Rows only in the page cache are left out: their ids are not known here.
    std::vector<juce::int64> ids;
    const auto selected = fileTable.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        if (const auto* r = fileTableModel->getRow (selected[i]); r != nullptr && r->id > 0)
            ids.push_back (r->id);
    if (ids.empty())
        return false;
    // The library gets the whole selection in one call; the loaded rows and the inspector are then
    // updated by hand to match. The inspector changes only if the file it follows is among the
    // rated ones.
    processor->library().edits().setFilesRating (ids, digit);
    for (auto id : ids)
        setFileRatingInRows (id, digit);
    if (selectedFileId > 0 && std::find (ids.begin(), ids.end(), selectedFileId) != ids.end())
        inspector.setRating (digit);
    return true;
}

// Gathers the inputs and leaves the decision to PreviewRules. The seek methods read a result of 0
// as a start without the host's clock, and anything else as a start that has to be launched again
// in time with the host.
int CorvaneBrowseEditor::currentPreviewStartMode()
{
    auto& audition = processor->audition();
    const auto host = processor->audioState().readHostTransport();
    PreviewRules::StartModeInputs in;
    // A Receiver plays on its own clock: its clips do not wait for the host.
    in.targetIsReceiver = audition.getOutputRoute() == 1;
    in.dawSyncEnabled = audition.follow().getDawSyncEnabled();
    // All three are needed: a host that is stopped, gives no position or reports a tempo of 0
    // offers no grid to wait for.
    in.hostRunningWithTempo = host.playing && host.ppqValid && host.bpm > 0.0;
    in.quantization = audition.getPlaybackQuantization();
    return PreviewRules::startMode (in);
}

//==============================================================================
// The selected file's loop region.

juce::String CorvaneBrowseEditor::pathOfFile (juce::int64 id)
{
    // Ids start at 1, so an unset selection gives an empty path without a library query. Callers
    // take an empty path to mean that there is nothing to store or compare.
    if (id < 1)
        return {};
    // Loaded rows are asked first, which spares a library lookup. A row with an empty path is
    // passed over, so the library still gets its turn.
    if (fileTableModel != nullptr)
        for (int row : fileTableModel->findRowsForFile (id))
            if (const auto* r = fileTableModel->getRow (row); r != nullptr && r->filePath.isNotEmpty())
                return r->filePath;
    return processor->library().getLibraryFileById (id).filePath;
}

// Compares full paths as plain text, so two spellings of one path, differing in case for example,
// do not match.
bool CorvaneBrowseEditor::isPreviewFile (const juce::File& file)
{
    if (selectedFileId == 0)
        return false;
    const auto preview = pathOfFile (selectedFileId);
    return preview.isNotEmpty() && preview == file.getFullPathName();
}

std::optional<std::pair<double, double>> CorvaneBrowseEditor::loopRegionOf (const juce::String& path) const
{
    if (loopRegions == nullptr)
        return std::nullopt;
    // The store keeps floats while the rest of the preview works in doubles. A start of 0.1 comes
    // back as about 0.1000000015, so compare such values with a tolerance, not for equality.
    if (const auto region = loopRegions->getRegion (path))
        return std::make_pair ((double) region->first, (double) region->second);
    return std::nullopt;
}

double CorvaneBrowseEditor::snapToBeatGrid (double x)
{
    const auto state = processor->audition().getPlaybackState();
    // The length of the running clip is used only if that clip is the selected file. Otherwise the
    // cached note pattern supplies the length, and 0 is passed when no pattern is ready or nothing
    // is selected.
    const bool activeClip = selectedFileId > 0 && state.active && state.dbId == selectedFileId;
    const auto pattern = selectedFileId > 0 ? noteCache.getReady (selectedFileId) : nullptr;
    const auto beats = PreviewRules::loopSnapBeats (activeClip, state.lengthBeats,
                                                    pattern != nullptr ? pattern->lengthBeats : 0.0);
    return PreviewRules::snapToBeats (x, beats);
}

// Stores the region for the selected file, then tells each view of it. The positions are fractions
// of the file's length, with 0 to 1 as the whole file. They are stored as given, so the caller has
// to pass them in order and in range.
void CorvaneBrowseEditor::setPreviewLoopRegion (double start, double end)
{
    const auto path = pathOfFile (selectedFileId);
    if (selectedFileId <= 0 || path.isEmpty())
        return;
    // The member and the store are written before the views are refreshed, because some views read
    // the region back: the Analysis panel asks loopRegionOf(), which looks in the store.
    // Refreshing first would show the old region.
    previewLoop = { start, end, true };
    if (loopRegions != nullptr)
        loopRegions->setRegion (path, (float) start, (float) end);
    fileTable.repaint();
    inspector.thumbnail.setSelectionRange (start, end, true);
    if (variationsPanel != nullptr)
        variationsPanel->refreshThumbnailLoopRegion();
    if (splitPanel != nullptr)
        splitPanel->refreshThumbnailLoopRegion();
    refreshHooksLoopRegion();
    refreshAnalysisLoopRegion();
    refreshTransformPanelsLoopRegion();
    // The processor has one audition region, and it belongs to the file this window last started.
    // Without this test, editing the loop of a file that is merely selected would change the loop
    // of another one still playing.
    if (selectedFileId == lastAuditionedId)
        processor->audition().setAuditionLoopRegion (start, end);
}

// Clears the member, the store and the views in the same order as setting does, and returns the
// selected file's id, which is not a sign of success: it comes back even if there was no region.
juce::int64 CorvaneBrowseEditor::clearPreviewLoopRegion()
{
    previewLoop = {};
    const auto path = pathOfFile (selectedFileId);
    if (loopRegions != nullptr && path.isNotEmpty())
        loopRegions->removeRegion (path);
    fileTable.repaint();
    // The full range with the flag off is how the thumbnail is told that there is no region.
    inspector.thumbnail.setSelectionRange (0.0, 1.0, false);
    if (variationsPanel != nullptr)
        variationsPanel->refreshThumbnailLoopRegion();
    if (splitPanel != nullptr)
        splitPanel->refreshThumbnailLoopRegion();
    refreshHooksLoopRegion();
    refreshAnalysisLoopRegion();
    refreshTransformPanelsLoopRegion();
    // The check for a positive id matters because lastAuditionedId is -1 while nothing of this
    // window plays; two unset ids must not pass as the same file.
    if (selectedFileId > 0 && selectedFileId == lastAuditionedId)
        processor->audition().resetAuditionLoopRegion();
    return selectedFileId;
}

// Writes the store and, if this file was last started here, the running audition. The member
// previewLoop, the inspector and the tool panels are left untouched, so a caller that wants them
// to follow must refresh them itself.
void CorvaneBrowseEditor::setLoopRegionSilently (juce::int64 id, const juce::String& path, double start, double end)
{
    if (path.isEmpty() || loopRegions == nullptr)
        return;
    loopRegions->setRegion (path, (float) start, (float) end);
    if (id > 0 && id == lastAuditionedId)
        processor->audition().setAuditionLoopRegion (start, end);
}

// Sets or resets the processor's region for a file being started or staged. The reset is as needed
// as the set: the region would otherwise carry over from the previous file. Only the selected
// file's previewLoop is used; a region stored for some other file is not looked up here.
void CorvaneBrowseEditor::applyLoopRegionToAudition (juce::int64 id)
{
    auto& audition = processor->audition();
    if (id == selectedFileId && previewLoop.enabled)
        audition.setAuditionLoopRegion (previewLoop.start, previewLoop.end);
    else
        audition.resetAuditionLoopRegion();
}

void CorvaneBrowseEditor::loadPreviewLoopOfSelection()
{
    // Cleared before the lookup, so a newly selected file without a stored region does not inherit
    // the loop of the one selected before it.
    previewLoop = {};
    if (loopRegions == nullptr)
        return;
    if (const auto region = loopRegions->getRegion (pathOfFile (selectedFileId)))
        previewLoop = { (double) region->first, (double) region->second, true };
}

//==============================================================================
// Transforms.

void CorvaneBrowseEditor::refreshPatternPreview()
{
    // The title is kept in an optional: empty means that it was never set, which forces the first
    // update. After that the header is touched only on a change, since this runs with each preview
    // refresh.
    const bool raw = areTransformsActive();
    if (! patternColumnShowsRaw.has_value() || *patternColumnShowsRaw != raw)
    {
        patternColumnShowsRaw = raw;
        fileTable.getHeader().setColumnName (BrowseTableColumns::pattern, PreviewRules::patternColumnTitle (raw));
    }

    // The inspector's chips follow switches made elsewhere (tool panels,
    // remote commands) without reporting them back as clicks.
    const auto values = processor->transforms().getValues();
    // The order is fixed: 0 key shift, 1 chord fit, 2 groove, 3 drum map. The same index is used
    // to query the inspector's chips below, so a new transform must take the same place in both.
    const bool states[4] = { values.keyShift.enabled, values.chordFit.enabled, values.groove.enabled,
                             values.drumMap.enabled };
    const auto targetKey = describeKeyShiftTarget (values.keyShift, true);
    // Three things can make the inspector out of date: it was never synchronised, the key shift or
    // its target text changed, or a chip differs from the processor's switch. The target is
    // compared as text, so a new target key is noticed while the switch stays on.
    bool differs = ! inspectorTransformsSynced || inspectorKeyShiftActive != values.keyShift.enabled
                || inspectorKeyShiftTarget != targetKey;
    for (int chip = 0; chip < 4; ++chip)
        differs = differs || inspector.isTransformOn (chip) != states[chip];
    if (differs)
    {
        inspector.setTransformStates (states[0], states[1], states[2], states[3]);
        inspector.setKeyShiftTarget (values.keyShift.enabled, targetKey);
        inspectorKeyShiftActive = values.keyShift.enabled;
        inspectorKeyShiftTarget = targetKey;
        inspectorTransformsSynced = true;
    }
}

// Fills the caller's chain and returns a reference to that same object, which lets a call site
// take its address in one expression. The caller's variable has to outlive the use.
TransformChain& CorvaneBrowseEditor::buildSelectedFileChain (TransformChain& chain)
{
    auto& transforms = processor->transforms();
    // Starting from a fresh chain keeps settings of an earlier use from leaking in; the
    // transposition in particular is written only when a file is selected.
    chain = TransformChain();
    chain.drumMap = transforms.getDrumMapTable();
    chain.keyShift = transforms.getKeyShiftParams();
    chain.chordFit = transforms.getChordFitParams();
    chain.groove = transforms.getGrooveSettings();
    // Both shifts of the row become one count of semitones: 3 semitones up and 1 octave down give
    // 3 + 12 * -1 = -9.
    if (fileTableModel != nullptr && selectedFileId > 0)
        chain.semitones = fileTableModel->getSemitoneShift (selectedFileId) + 12 * fileTableModel->getOctaveShift (selectedFileId);
    return chain;
}

TransformChain& CorvaneBrowseEditor::buildDrumMapOnlyChain (TransformChain& chain)
{
    chain = TransformChain();
    chain.drumMap = processor->transforms().getDrumMapTable();
    // Switched on in this chain only: the mapped preview must be heard mapped even while the
    // processor's own drum map switch is off, and that switch stays as it is.
    chain.drumMap.enabled = true;
    return chain;
}

TransformChain& CorvaneBrowseEditor::buildPreviewChain (TransformChain& chain)
{
    return mappedPreviewActive ? buildDrumMapOnlyChain (chain) : buildSelectedFileChain (chain);
}

TransformChain CorvaneBrowseEditor::chainOfFile (juce::int64 id)
{
    TransformChain chain;
    buildSelectedFileChain (chain);
    // The shared transforms come from the processor, but the transposition belongs to a row. The
    // selected file's value is therefore replaced by the one for this id; without this, starting
    // an unselected file would play it in the selected file's shift.
    if (fileTableModel != nullptr)
        chain.semitones = fileTableModel->getSemitoneShift (id) + 12 * fileTableModel->getOctaveShift (id);
    return chain;
}

void CorvaneBrowseEditor::toggleMappedPreview (juce::int64 id)
{
    if (id < 0)
        return;
    // The revision is part of the signature that restageBrowserArm() hands to the arm, so raising
    // it makes a clip staged under the previous state count as outdated.
    ++transformVersion;
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    // Stops only if this file is playing in its mapped version. If the same file is playing
    // unmapped, the other branch restarts it mapped, so one click switches versions instead of
    // stopping.
    if (state.active && state.dbId == id && mappedPreviewActive)
    {
        mappedPreviewActive = false;
        lastAuditionedId = -1;
        audition.stopPlayback();
    }
    else
    {
        mappedPreviewActive = true;
        // Recorded as the last file started here, so that later loop edits reach this clip; the
        // region itself is applied right after the audition call.
        lastAuditionedId = id;
        TransformChain chain;
        audition.auditionLibraryFile (id, &buildDrumMapOnlyChain (chain), 0.0, false, 0, true, true, false);
        applyLoopRegionToAudition (id);
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::toggleUnmappedPreview (juce::int64 id)
{
    if (id < 0)
        return;
    ++transformVersion;
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    // The mirror of the mapped toggle: the same file playing in its mapped version does not count
    // as playing here, so the click switches to the original.
    if (busy && playingId == id && ! mappedPreviewActive)
    {
        lastAuditionedId = -1;
        audition.stopPlayback();
    }
    else
    {
        mappedPreviewActive = false;
        lastAuditionedId = id;
        // A chain left at its defaults is passed, so none of the processor's transform settings
        // nor the row's transposition is put into this preview.
        const TransformChain none;
        audition.auditionLibraryFile (id, &none, 0.0, true, 0, true, true, false);
        applyLoopRegionToAudition (id);
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::seekDrumMapPreview (juce::int64 id, double position, bool mapped)
{
    if (id <= 0)
        return;
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    // The file and the version must both match. If file 12 plays mapped, a click in its original
    // view gives false: without the host's clock nothing moves, and with it the original starts
    // only when auto-play is on.
    const bool playing = busy && playingId == id && mapped == mappedPreviewActive;
    CorvaneLog::log ("DrumMap seek: version=" + juce::String (mapped ? "mapped" : "original") + " norm="
                     + juce::String (position, 3) + " playing=" + (playing ? "1" : "0")
                     + " forceDrumMap=" + (mappedPreviewActive ? "1" : "0"));

    if (const int syncMode = currentPreviewStartMode(); syncMode != 0)
    {
        if (! playing && ! BrowseSettings::getAutoPlayEnabled (settings))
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
        // With start mode 0 a click only moves what is already playing; it never starts a file,
        // whatever the auto-play setting says.
        if (! playing)
            return;
        audition.seekAudition (juce::jlimit (0.0, 1.0, position));
        processor->library().edits().trackPlaybackOfFile (id);
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}

// Restarts the running clip with freshly built transforms at the place it had reached: at progress
// 0.4 the new version begins at 0.4. Start mode 0 is passed, so the change does not wait for the
// host. Nothing happens when no library clip is active.
void CorvaneBrowseEditor::reauditionWithPreviewChain()
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    if (! state.active || state.dbId < 0)
        return;
    lastAuditionedId = state.dbId;
    TransformChain chain;
    audition.auditionLibraryFile (state.dbId, &buildPreviewChain (chain), juce::jlimit (0.0, 1.0, (double) state.progress),
                                  false, 0, true, false, false);
}

void CorvaneBrowseEditor::applyDrumMapToPreview()
{
    // Raised even if nothing plays, because the re-audition then returns early while a clip
    // waiting in the arm still has to be staged again.
    ++transformVersion;
    reauditionWithPreviewChain();
}

void CorvaneBrowseEditor::applyChordFitToPreview()
{
    ++transformVersion;
    reauditionWithPreviewChain();
}

// The groove re-audition also runs from the timer's debounce, which is not an
// edit of its own: it leaves the arm's revision alone.
void CorvaneBrowseEditor::applyGrooveToPreview() { reauditionWithPreviewChain(); }

void CorvaneBrowseEditor::reapplyKeyShiftToPreview()
{
    ++transformVersion;
    reauditionWithPreviewChain();
}

//==============================================================================
// The arm for a host start.

void CorvaneBrowseEditor::restageBrowserArm()
{
    // Brings the clip staged for a host start in line with the current selection and settings. A
    // standalone application has no host to start it, so nothing is wanted there.
    auto& audition = processor->audition();
    const bool wanted = ! isStandaloneApp() && audition.canPrearmBrowserAudition();

    // The signature lists what the staged clip depends on. A new setting that alters the prepared
    // clip must be added here, or a change to it will not show up in the comparison.
    BrowserArmSignature current;
    current.transformRevision = transformVersion;
    current.speed = audition.getAuditionSpeed();
    current.loop = audition.getAuditionLooping();
    current.regionEnabled = previewLoop.enabled;
    current.regionStart = previewLoop.start;
    current.regionEnd = previewLoop.end;
    current.quantization = audition.getPlaybackQuantization();

    // Here the region is applied before the clip is prepared, unlike the direct starts, which
    // apply it after the audition call. The chain is built for the id that the arm passes in,
    // which carries that file's own transposition.
    ProcessorArmHost host (*processor, [this] (juce::int64 id) {
        applyLoopRegionToAudition (id);
        const auto chain = chainOfFile (id);
        processor->audition().prestageAudition (id, &chain, 0.0);
    });
    browserArm.restage (host, selectedFileId, wanted, current);
}

void CorvaneBrowseEditor::releaseBrowserArmAfterStop()
{
    const auto state = processor->audition().getPlaybackState();
    ProcessorArmHost host (*processor, {});
    // A clip still waiting for its launch counts as running, so the arm is not told that playback
    // has ended while a start is pending.
    browserArm.releaseAfterStop (host, state.playing || state.launchPending);
}

void CorvaneBrowseEditor::clearBrowserArm()
{
    ProcessorArmHost host (*processor, {});
    browserArm.clear (host);
}

bool CorvaneBrowseEditor::commitBrowserArm()
{
    ProcessorArmHost host (*processor, {});
    return browserArm.commit (host);
}

// Returns true if the host start has been dealt with, including when the clip was already running,
// and false if there is nothing to start: an empty stack, no selected file, or a follow source
// that is neither the stack nor the browser.
bool CorvaneBrowseEditor::startForDawTransport()
{
    auto& audition = processor->audition();
    const int source = audition.follow().getTransportFollowSource();
    if (source == DawTransportFollow::followMidiStack)
    {
        auto& stack = processor->stack();
        if (! stack.hasLoadedStackCells())
            return false;
        // The prepared scene is tried first; playing the whole stack is the fallback when none
        // could be committed. Doing both would start the stack twice.
        const bool committed = stack.commitPrearmedStackScene();
        CorvaneLog::log ("[REC-DIAG][STACK-START] committedArm=" + juce::String (committed ? "1" : "0")
                         + " fallback=" + (committed ? "0" : "1"));
        if (! committed)
            stack.playStackAll();
        return true;
    }
    if (source != DawTransportFollow::followBrowser || selectedFileId <= 0)
        return false;
    const auto state = audition.getPlaybackState();
    const auto id = juce::String (selectedFileId);
    // The clip may already be active, for example because the staged one was committed. Starting
    // it again would throw it back to its beginning, so the start is simply reported as done.
    if (state.active && state.dbId == selectedFileId)
    {
        CorvaneLog::log ("[REC-DIAG][BROWSER-START] existingClipActive dbId=" + id);
        return true;
    }
    // Start modes and quantization are numbered differently: bar is quantization 0 but start mode
    // 2. Beat gives mode 1, and both bar and song give mode 2.
    const bool beat = audition.getPlaybackQuantization() == MasterAudition::quantizeBeat;
    CorvaneLog::log ("[REC-DIAG][BROWSER-START] reactiveFallback dbId=" + id + " mode=" + (beat ? "beat" : "bar")
                     + " active=" + (state.playing ? "1" : "0") + " armed=" + (state.launchPending ? "1" : "0"));
    startFileAudition (selectedFileId, 0.0, true, false, beat ? 1 : 2);
    return true;
}

void CorvaneBrowseEditor::installStartHooks()
{
    auto& follow = processor->audition().follow();
    // The hook is stored in the processor and can be called while the editor is going away. The
    // safe pointer turns null once the component is destroyed; the separately captured flag can
    // refuse the call earlier, while the pointer is still valid.
    follow.browserStartHook = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                               flag = destroyedFlag] {
        return safe != nullptr && ! flag->load() && safe->commitBrowserArm();
    };
    follow.editorStartHook = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag] {
        return safe != nullptr && ! flag->load() && safe->startForDawTransport();
    };
}

void CorvaneBrowseEditor::removeStartHooks()
{
    auto& follow = processor->audition().follow();
    follow.browserStartHook = nullptr;
    follow.editorStartHook = nullptr;
}

//==============================================================================
// Following the audition: the list, the inspector, the status bar.

void CorvaneBrowseEditor::refreshPreviewState()
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    logPreviewStart();

    // The player moved a song-locked clip to the host's new position.
    const auto sync = audition.getAuditionPlayer().getMasterSyncInfo();
    // A negative count means that none has been read yet. The first reading only sets the
    // baseline: from -1 to 4 logs nothing, from 4 to 5 logs one realignment.
    if (masterSyncCountSeen >= 0 && sync.count != masterSyncCountSeen)
        CorvaneLog::log (formatSongPosRealignLog ("master", { sync.count, sync.expectedPpq, sync.hostPpq }));
    masterSyncCountSeen = sync.count;

    const bool busy = state.active || state.fileDbId > 0;
    const auto previous = previewPlayingId;
    previewPlayingId = busy ? (state.active ? state.dbId : state.fileDbId) : -1;

    // A library file the processor plays without a clip of this window (a
    // remote play, say) is followed once by the list.
    if (state.fileDbId <= 0)
        followedDbId = -1;
    else if (state.fileDbId != followedDbId)
    {
        // Remembered before selecting, so the list jumps once for each file and the user can then
        // select another row while it plays on. The reset to -1 when no such file plays lets the
        // same file be followed again next time.
        followedDbId = state.fileDbId;
        selectFileInListById (state.fileDbId);
    }

    if (fileTableModel != nullptr)
        fileTableModel->playingFileId = previewPlayingId;
    if (galaxyRenderer != nullptr)
        galaxyRenderer->setPlayingFile (previewPlayingId);

    const bool selectedPlays = busy && selectedFileId > 0 && previewPlayingId == selectedFileId;
    inspector.setPlaying (selectedPlays);
    const double tempo = audition.getAuditionTempo();
    // Differences under 0.01 BPM are ignored, so the field is not rewritten on each refresh:
    // 120.004 against a shown 120 stays, 120.02 is written.
    if (std::abs (inspector.getShownTempo() - tempo) >= 0.01)
        inspector.setTempo (tempo);
    // Only the built-in synthesiser plays at a tempo typed in the inspector.
    const bool internalSynth = audition.getAuditionOutputTarget() == 0;
    inspector.setTempoFieldShown (internalSynth);
    inspector.setTempoHighlight (internalSynth && audition.getCustomTempo() > 0.0);
    inspector.setTempoSource (isStandaloneApp(), audition.getAuditionUsesFileTempo());
    refreshPatternPreview();
    inspector.refreshNoteRange();
    // The grooved picture follows a transform change once its panel shows.
    if (groovePanel != nullptr)
        groovePanel->refreshPreviewIfStale (false);

    if (detailRoll != nullptr)
    {
        const double rollTempo = juce::jmax (0.0, tempo);
        if (std::abs (detailRoll->getTempoBpm() - rollTempo) >= 0.01)
            detailRoll->setTempoBpm (rollTempo);
    }

    // The whole list is redrawn only when the playing file changes; the moving playhead is left to
    // the row repaints of updatePanelsPlaybackState().
    if (previous != previewPlayingId)
        fileTable.repaint();
}

void CorvaneBrowseEditor::updatePanelsPlaybackState()
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    // From here on -1 stands for no file, and a progress of -1 for no playhead. The views below
    // get these values instead of a separate flag, and repaintRowsOfFile() ignores negative ids.
    const auto playingId = busy ? (state.active ? state.dbId : state.fileDbId) : (juce::int64) -1;
    const float progress = busy ? state.progress : -1.0f;
    const auto pendingId = state.launchPending && state.launchDbId >= 0 ? state.launchDbId : (juce::int64) -1;

    // The inspector: its playhead while the selected file plays; a start
    // waiting for the host arms its play disc.
    const bool selectedPlays = busy && selectedFileId > 0 && playingId == selectedFileId;
    if (selectedPlays)
        inspector.thumbnail.setPlayhead (progress, state.lengthBeats);
    else
        inspector.thumbnail.setPlayhead (-1.0f, 0.0);
    const bool armed = inspector.hasShownFile() && pendingId > 0 && pendingId == selectedFileId;
    // Compared before the stored value is overwritten. When the wait ends, armed is already false,
    // and this is what gives the collapsed inspector one last repaint to remove the mark.
    const bool armedChanged = armed != inspectorArmedShown;
    inspectorArmedShown = armed;
    inspector.setArmed (armed);
    inspector.thumbnail.getGutter().setArmed (armed);
    if (inspector.isCollapsed() && inspector.hasShownFile() && (inspector.isPlaying() || armed || armedChanged))
        inspector.repaint();

    // The detail roll: its playhead while its own file plays, the wait for
    // its file's launch, and the selected file's loop region.
    if (detailRoll != nullptr)
    {
        auto& roll = *detailRoll;
        const auto rollId = roll.libraryFileId;
        // A roll with a library id is matched by id. One opened on a file outside the library has
        // none, so it is matched by path, and only while the player itself reports no library id.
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
            // The preview's region belongs to the selected file alone. A roll showing another
            // library file gets the full range with the loop switched off, not a region that is
            // not its own.
            if (rollId == selectedFileId)
                roll.setLoopRegion (previewLoop.start, previewLoop.end, previewLoop.enabled);
            else
                roll.setLoopRegion (0.0, 1.0, false);
        }
    }

    // The status bar.
    previewBusy = busy;
    previewStartPending = state.launchPending;
    previewReceiverStatus = state.receiverOffline == 1;
    // The name is fetched only when the id changes, which keeps a library query out of each
    // playhead update. Without a library id it is cut from the path after either kind of
    // separator: "C:\midi\drums.mid" has no "/", passes the first cut whole and becomes
    // "drums.mid" in the second.
    if (playingId != statusFileId)
    {
        statusFileId = playingId;
        if (playingId > 0)
            statusFileName = processor->library().getLibraryFileById (playingId).fileName;
        else
            statusFileName = state.filePath.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    }

    // The output picker animates while anything of the preview sounds.
    outputPreviewPicker.setPlaying (state.active || (state.playing && state.dbId < 0));

    // The Variations tool's source and result cards follow what plays.
    if (variationsPanel != nullptr)
        variationsPanel->updatePreviewPlayback (state.playing, audition.getCurrentAuditionPath(), state.progress,
                                                state.lengthBeats);

    // The Hooks and Rhythm Transform tools mark what of theirs plays.
    updateHooksAudition (ProcessorHooksHost::toPanelState (state));
    updateAnalysisAudition (ProcessorAnalysisHost::toPanelState (state));
    updateRhythmAudition ({ state.playing, (double) state.progress, state.filePath });
    // The transform tools: Chord Fit's auditions, the Drum Map views, the Groove preview.
    updateTransformPanelsPlayback();

    // The AutoSplit overlay's part preview follows what plays.
    updateAutoSplitPreview (state.playing, state.launchPending, state.progress, state.lengthBeats);

    // The list: the rows of the playing and the waiting file follow the
    // playhead and the pulse; the rows they left are drawn once more.
    if (fileTableModel != nullptr)
    {
        auto& model = *fileTableModel;
        model.playingFileId = playingId;
        model.playheadFileId = playingId;
        model.playheadPosition = progress;
        model.playheadLength = state.lengthBeats;
        model.pendingFileId = pendingId;
        // The pulse of a waiting row moves on by 0.02 per call and wraps at 1, so one cycle takes
        // about 50 calls. Its speed thus depends on how often this method runs.
        model.pulsePhase += 0.02f;
        if (model.pulsePhase >= 1.0f)
            model.pulsePhase -= 1.0f;
    }
    repaintRowsOfFile (playingId);
    repaintRowsOfFile (pendingId);
    // The exchange stores the new id and returns the old one. Going from file 7 to 9 repaints 9
    // above and then 7 here, which removes the playhead from the row left behind.
    if (panelsPlayingId != playingId)
        repaintRowsOfFile (std::exchange (panelsPlayingId, playingId));
    if (panelsPendingId != pendingId)
        repaintRowsOfFile (std::exchange (panelsPendingId, pendingId));
}

void CorvaneBrowseEditor::repaintRowsOfFile (juce::int64 id)
{
    if (id < 0 || fileTableModel == nullptr)
        return;
    // A file can appear in several rows, and each of them shows the playhead.
    for (int row : fileTableModel->findRowsForFile (id))
        fileTable.repaintRow (row);
}

void CorvaneBrowseEditor::logPreviewStart()
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const int quantization = audition.getPlaybackQuantization();
    // Used for the log line only. With DAW sync off the quantization plays no part, so that case
    // is tested first; values other than 0 and 2 are reported as beat.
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
    // Progress is a fraction of the file, so a quarter of the way through 16 beats is beat 4.
    start.fileBeat = state.progress * state.lengthBeats;

    const auto transport = processor->audioState().readHostTransport();
    SongPosStartTracker::HostPosition host;
    host.valid = transport.ppqValid;
    host.playing = transport.playing;
    host.songPpq = transport.ppq;
    host.timeSignatureKnown = transport.timeSigValid;
    host.numerator = transport.numerator;
    host.denominator = transport.denominator;
    // The tracker is fed the state on each refresh and returns a line only when there is one to
    // write, so this method can be called repeatedly without filling the log.
    if (const auto line = songPosStarts.formatStartLog (start, host, mode))
        CorvaneLog::log (*line);
}

//==============================================================================
// Seeking, drags and the tools' tabs.

void CorvaneBrowseEditor::seekPreview (juce::int64 id, double x)
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const bool plays = busy && (state.active ? state.dbId : state.fileDbId) == id;
    x = juce::jlimit (0.0, 1.0, x);

    // In time with the host a seek is a new start from the given position, and a file that is not
    // playing starts only if auto-play is on.
    if (currentPreviewStartMode() != 0)
    {
        if (! plays && ! BrowseSettings::getAutoPlayEnabled (settings))
            return;
        // Read and cleared in one step, so the mark counts for one seek. If auto-play started file
        // 12, the first seek in 12 passes false for the flag below; the mark is then -1 and the
        // next seek passes true.
        const auto autoplayed = std::exchange (autoplayedId, (juce::int64) -1);
        mappedPreviewActive = false;
        lastAuditionedId = id;
        const auto chain = chainOfFile (id);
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
        // A clip from outside the library can be moved too, but it has no id to record the play
        // under.
        if (id > 0)
            processor->library().edits().trackPlayback ({ id });
    }
    refreshPreviewState();
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::stopPlaybackForDrag()
{
    if (! BrowseSettings::getStopPlaybackOnDrag (settings))
        return;
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    // Nothing is playing, so lastAuditionedId and the mapped flag keep their values; they are
    // reset only together with a real stop.
    if (! state.active && state.fileDbId <= 0)
        return;
    lastAuditionedId = -1;
    mappedPreviewActive = false;
    audition.stopPlayback();
    refreshPreviewState();
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::revealToolTab (int tab)
{
    // The tab is opened through the same callback as a click, so there is nothing to do before
    // that callback is set.
    if (! drawerTabs.onToolClicked)
        return;
    // A MidiStack row that plays or waits keeps its tab in front.
    if (drawerActiveTab == 0 && ! drawerCollapsed)
    {
        auto& stack = processor->stack();
        if (stack.isStackPlaybackActive() || stack.getStackEngine().hasPendingStackLaunch())
            return;
    }
    // Opened before the tab is chosen, because a tool can depend on the drawer being open: the
    // Analysis panel, for one, is shown and active only while it is not collapsed.
    if (drawerCollapsed)
        setDrawerCollapsed (false);
    drawerTabs.onToolClicked (tab);
}
