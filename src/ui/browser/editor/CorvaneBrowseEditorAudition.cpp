// CorvaneBrowseEditor: the selected file's preview. Its loop region (stored
// per path, handed to the processor's audition while the file is the one
// this window last started), the play/stop toggle and Space, the Pattern
// column's title while transforms are on, and the arm that lets a host start
// begin the selected file exactly with the DAW.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "analysis/transform/TransformChain.h"
#include "foundation/CorvaneLog.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audio/ProcessorAudioState.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/editor/BrowseTableColumns.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/inspector/audition/PreviewRules.h"

namespace
{
/** The arm's view of the processor. */
struct ProcessorArmHost final : BrowserArm::Host
{
    ProcessorArmHost (CorvaneMasterProcessor& p, std::function<void (juce::int64)> stageFile)
        : processor (p), stageWith (std::move (stageFile)) {}

    juce::int64 prestagedId() override { return processor.audition().getPrearmedDbId(); }
    bool playerPlaying() override { return processor.audition().getAuditionPlayer().getPlaybackState().playing; }
    void stage (juce::int64 id) override { stageWith (id); }
    void stopPlayback() override { processor.audition().stopPlayback(); }
    bool commitPrestaged() override { return processor.audition().commitPrearmedAudition(); }
    void log (const juce::String& line) override { CorvaneLog::log (line); }

    CorvaneMasterProcessor& processor;
    std::function<void (juce::int64)> stageWith;
};
} // namespace

//==============================================================================
// Play, stop and Space.

void CorvaneBrowseEditor::toggleFilePreview (juce::int64 id)
{
    auto& audition = processor->audition();
    const auto state = audition.getPlaybackState();
    const bool busy = state.active || state.fileDbId > 0;
    const auto playingId = state.active ? state.dbId : state.fileDbId;
    if (busy && playingId == id)
    {
        lastAuditionedId = -1;
        audition.stopPlayback();
        return;
    }
    startFileAudition (id, 0.0, true, false);
}

bool CorvaneBrowseEditor::toggleStackPlayback()
{
    // The MidiStack grid is not part of this window yet: Space always means
    // the list's file.
    return toggleListOrGalaxyPlayback();
}

bool CorvaneBrowseEditor::toggleListOrGalaxyPlayback()
{
    if (fileTableModel == nullptr)
        return false;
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

int CorvaneBrowseEditor::currentPreviewStartMode()
{
    auto& audition = processor->audition();
    const auto host = processor->audioState().readHostTransport();
    PreviewRules::StartModeInputs in;
    // A Receiver plays on its own clock: its clips do not wait for the host.
    in.targetIsReceiver = audition.getOutputRoute() == 1;
    in.dawSyncEnabled = audition.follow().getDawSyncEnabled();
    in.hostRunningWithTempo = host.playing && host.ppqValid && host.bpm > 0.0;
    in.quantization = audition.getPlaybackQuantization();
    return PreviewRules::startMode (in);
}

//==============================================================================
// The selected file's loop region.

juce::String CorvaneBrowseEditor::pathOfFile (juce::int64 id)
{
    if (id < 1)
        return {};
    if (fileTableModel != nullptr)
        for (int row : fileTableModel->findRowsForFile (id))
            if (const auto* r = fileTableModel->getRow (row); r != nullptr && r->filePath.isNotEmpty())
                return r->filePath;
    return processor->library().getLibraryFileById (id).filePath;
}

double CorvaneBrowseEditor::snapToBeatGrid (double x)
{
    const auto state = processor->audition().getPlaybackState();
    const bool activeClip = selectedFileId > 0 && state.active && state.dbId == selectedFileId;
    const auto pattern = selectedFileId > 0 ? noteCache.getReady (selectedFileId) : nullptr;
    const auto beats = PreviewRules::loopSnapBeats (activeClip, state.lengthBeats,
                                                    pattern != nullptr ? pattern->lengthBeats : 0.0);
    return PreviewRules::snapToBeats (x, beats);
}

void CorvaneBrowseEditor::setPreviewLoopRegion (double start, double end)
{
    const auto path = pathOfFile (selectedFileId);
    if (selectedFileId <= 0 || path.isEmpty())
        return;
    previewLoop = { start, end, true };
    if (loopRegions != nullptr)
        loopRegions->setRegion (path, (float) start, (float) end);
    fileTable.repaint();
    if (selectedFileId == lastAuditionedId)
        processor->audition().setAuditionLoopRegion (start, end);
}

juce::int64 CorvaneBrowseEditor::clearPreviewLoopRegion()
{
    previewLoop = {};
    const auto path = pathOfFile (selectedFileId);
    if (loopRegions != nullptr && path.isNotEmpty())
        loopRegions->removeRegion (path);
    fileTable.repaint();
    if (selectedFileId > 0 && selectedFileId == lastAuditionedId)
        processor->audition().resetAuditionLoopRegion();
    return selectedFileId;
}

void CorvaneBrowseEditor::setLoopRegionSilently (juce::int64 id, const juce::String& path, double start, double end)
{
    if (path.isEmpty() || loopRegions == nullptr)
        return;
    loopRegions->setRegion (path, (float) start, (float) end);
    if (id > 0 && id == lastAuditionedId)
        processor->audition().setAuditionLoopRegion (start, end);
}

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
    const bool raw = areTransformsActive();
    if (patternColumnShowsRaw.has_value() && *patternColumnShowsRaw == raw)
        return;
    patternColumnShowsRaw = raw;
    fileTable.getHeader().setColumnName (BrowseTableColumns::pattern, PreviewRules::patternColumnTitle (raw));
}

//==============================================================================
// The arm for a host start.

void CorvaneBrowseEditor::restageBrowserArm()
{
    auto& audition = processor->audition();
    const bool wanted = ! isStandaloneApp() && audition.canPrearmBrowserAudition();

    BrowserArmSignature current;
    current.transformRevision = transformVersion;
    current.speed = audition.getAuditionSpeed();
    current.loop = audition.getAuditionLooping();
    current.regionEnabled = previewLoop.enabled;
    current.regionStart = previewLoop.start;
    current.regionEnd = previewLoop.end;
    current.quantization = audition.getPlaybackQuantization();

    ProcessorArmHost host (*processor, [this] (juce::int64 id) {
        applyLoopRegionToAudition (id);
        TransformChain chain;
        if (fileTableModel != nullptr)
            chain.semitones = fileTableModel->getSemitoneShift (id) + 12 * fileTableModel->getOctaveShift (id);
        processor->audition().prestageAudition (id, &chain, 0.0);
    });
    browserArm.restage (host, selectedFileId, wanted, current);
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

bool CorvaneBrowseEditor::startForDawTransport()
{
    auto& audition = processor->audition();
    if (audition.follow().getTransportFollowSource() != DawTransportFollow::followBrowser || selectedFileId <= 0)
        return false;
    const auto state = audition.getPlaybackState();
    const auto id = juce::String (selectedFileId);
    if (state.active && state.dbId == selectedFileId)
    {
        CorvaneLog::log ("[REC-DIAG][BROWSER-START] existingClipActive dbId=" + id);
        return true;
    }
    const bool beat = audition.getPlaybackQuantization() == MasterAudition::quantizeBeat;
    CorvaneLog::log ("[REC-DIAG][BROWSER-START] reactiveFallback dbId=" + id + " mode=" + (beat ? "beat" : "bar")
                     + " active=" + (state.playing ? "1" : "0") + " armed=" + (state.launchPending ? "1" : "0"));
    startFileAudition (selectedFileId, 0.0, true, false, beat ? 1 : 2);
    return true;
}

void CorvaneBrowseEditor::installStartHooks()
{
    auto& follow = processor->audition().follow();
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
