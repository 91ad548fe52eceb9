// CorvaneBrowseEditor: the host of the detail piano roll. A panel hands the
// editor a pattern, its file and how the file's loop region is reached; the
// editor creates the roll, connects its actions to the browse settings, the
// audition and the loop regions, shows it modally over the whole window and
// deletes it when its modal state ends.
//
// Every closure holds a weak reference to the roll and the editor's destroyed
// flag, so a late call after the roll or the editor went does nothing.
// Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"

namespace
{
RollHostRules::Playing playingNow (MasterAudition& audition)
{
    const auto state = audition.getPlaybackState();
    RollHostRules::Playing playing;
    playing.active = state.active;
    playing.clipId = state.dbId;
    playing.libraryId = state.fileDbId;
    playing.playing = state.playing;
    playing.filePath = state.dbId < 0 ? state.filePath : juce::String();
    return playing;
}
} // namespace

//==============================================================================
void CorvaneBrowseEditor::openDetailPianoRoll (NotePattern pattern, const juce::File& file, const juce::String& name,
                                               bool libraryMode, RollLoopAccessor accessor)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (detailRoll != nullptr)
        return;

    const auto path = file.getFullPathName();
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "detailroll.open", "Opened detail piano roll",
                             { "file" }, { file.getFileName() });

    const double openedBeats = pattern.lengthBeats;
    detailRoll = std::make_unique<DetailPianoRollOverlay> (std::move (pattern), juce::String (path), juce::String (name));
    auto& roll = *detailRoll;
    roll.libraryFileId = libraryMode ? selectedFileId : -1;
    roll.fileOutsideLibrary = ! libraryMode;

    auto& audition = processor->audition();
    roll.setTempoBpm (juce::jmax (0.0, audition.getAuditionTempo()));
    const auto keyShift = processor->transforms().getKeyShiftSettings();
    roll.setKeyShiftLabel (keyShift.enabled, describeKeyShiftTarget (keyShift, false));

    roll.setSnapEnabled (BrowseSettings::getPianoRollSnapEnabled (settings));
    roll.setZoomGroupVisible (BrowseSettings::getPianoRollZoomGroupVisible (settings));

    const auto safeRoll = juce::Component::SafePointer<DetailPianoRollOverlay> (&roll);
    const auto safeEditor = juce::Component::SafePointer<CorvaneBrowseEditor> (this);
    const auto flag = destroyedFlag;
    auto live = [safeEditor, flag]() -> CorvaneBrowseEditor* {
        return flag->load() ? nullptr : safeEditor.getComponent();
    };

    roll.onSnapChanged = [live] (bool enabled) {
        if (auto* editor = live())
            BrowseSettings::setPianoRollSnapEnabled (editor->settings, enabled);
    };
    roll.onZoomGroupVisibilityChanged = [live] (bool visible) {
        if (auto* editor = live())
            BrowseSettings::setPianoRollZoomGroupVisible (editor->settings, visible);
    };
    roll.onShowHelp = [live] {
        if (auto* editor = live())
            editor->showMessageOverlay (TRANS ("Piano Roll Help"), juce::translate (RollHostRules::helpBodyFallback()));
    };
    roll.onKeyShiftToggled = [live] (bool enabled) {
        if (auto* editor = live())
            editor->setKeyShiftEnabled (enabled);
    };
    roll.snapLoopPosition = [safeRoll, openerBeats = accessor.lengthBeats, openedBeats] (double x) {
        if (safeRoll == nullptr)
            return x;
        const double beats = RollHostRules::outsideSnapBeats (openerBeats, safeRoll->getLengthBeats(), openedBeats);
        return RollHostRules::snapToWholeBeats (x, beats);
    };
    roll.onLoopRegionChanged = [live, safeRoll, libraryMode, path, accessor] (double start, double end) {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        safeRoll->setLoopRegion (start, end, true);
        editor->handOverRollLoop (libraryMode, path, accessor, { start, end, true });
    };
    roll.onLoopCleared = [live, safeRoll, libraryMode, path, accessor] {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        safeRoll->setLoopRegion (0.0, 1.0, false);
        editor->handOverRollLoop (libraryMode, path, accessor, {});
    };
    roll.onPlayStop = [live, safeRoll, libraryMode, path] {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        auto& player = editor->processor->audition();
        const auto state = playingNow (player);
        if (libraryMode)
        {
            const auto id = safeRoll->libraryFileId;
            if (id <= 0)
                return;
            if (RollHostRules::libraryIdPlays (state, id) && state.playing)
                player.stopPlayback();
            else
                player.auditionLibraryFile (id, nullptr, 0.0, false, 0, true, true, false);
            return;
        }
        if (RollHostRules::pathPlays (state, path))
        {
            player.stopPlayback();
            return;
        }
        if (! juce::File (path).existsAsFile())
            return;
        const MasterAudition::AuditionLoopRegion loop { safeRoll->getLoopStart(), safeRoll->getLoopEnd(),
                                                                safeRoll->isLoopActive() };
        player.auditionFile (path, nullptr, juce::jlimit (0.0, 1.0, (double) safeRoll->getPlayheadFraction()), nullptr,
                             loop.enabled ? &loop : nullptr, false, 0, -1.0, false, 0, nullptr);
        if (loop.enabled)
            player.setAuditionLoopRegion (loop.start, loop.end);
        else
            player.resetAuditionLoopRegion();
    };

    // The opening region: the selected file's stored one, else the opener's.
    RollHostRules::LoopRegion selectedRegion;
    if (auto stored = loopRegions->getRegion (path))
        selectedRegion = { stored->first, stored->second, true };
    std::optional<RollHostRules::LoopRegion> openerRegion;
    if (accessor.getLoopRegion != nullptr)
        openerRegion = accessor.getLoopRegion();
    const auto initial = RollHostRules::initialLoopRegion (libraryMode, selectedRegion, openerRegion, libraryMode);
    roll.setLoopRegion (initial.start, initial.end, initial.enabled);

    addAndMakeVisible (roll, -1);
    roll.setBounds (getLocalBounds());
    roll.toFront (true);
    roll.grabKeyboardFocus();

    roll.enterModalState (true,
                          juce::ModalCallbackFunction::create ([live, libraryMode, path] (int) {
                              if (auto* editor = live())
                                  editor->closeDetailPianoRoll (libraryMode, path);
                          }),
                          false);
}

void CorvaneBrowseEditor::closeDetailPianoRoll (bool libraryMode, const juce::String& path)
{
    detailRoll.reset();
    // A file from outside the library plays only while its roll is open; the
    // selected library file keeps playing in the browser.
    if (! libraryMode)
    {
        auto& player = processor->audition();
        if (RollHostRules::pathPlays (playingNow (player), path))
            player.stopPlayback();
    }
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "detailroll.close", "Closed detail piano roll");
}

void CorvaneBrowseEditor::handOverRollLoop (bool libraryMode, const juce::String& path, const RollLoopAccessor& accessor,
                                            RollHostRules::LoopRegion region)
{
    auto& player = processor->audition();
    const bool pathWasPlaying = RollHostRules::pathPlays (playingNow (player), path);
    if (libraryMode)
    {
        if (path.isEmpty() || detailRoll == nullptr || detailRoll->libraryFileId != selectedFileId || selectedFileId <= 0)
            return;
        if (region.enabled)
            loopRegions->setRegion (path, (float) region.start, (float) region.end);
        else
            loopRegions->removeRegion (path);
        if (player.getCurrentAuditionDbId() != selectedFileId)
            return;
    }
    else
    {
        if (accessor.setLoopRegion != nullptr)
            accessor.setLoopRegion (region.start, region.end, region.enabled);
        if (! pathWasPlaying)
            return;
    }
    if (region.enabled)
        player.setAuditionLoopRegion (region.start, region.end);
    else
        player.resetAuditionLoopRegion();
}

void CorvaneBrowseEditor::setKeyShiftEnabled (bool enabled)
{
    auto& transforms = processor->transforms();
    transforms.setKeyShiftSettings (RollHostRules::keyShiftToggled (transforms.getKeyShiftSettings(), enabled));
    if (detailRoll != nullptr)
    {
        const auto now = transforms.getKeyShiftSettings();
        detailRoll->setKeyShiftLabel (now.enabled, describeKeyShiftTarget (now, false));
    }
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.keyshift.enable",
                             enabled ? "Enabled key shift" : "Disabled key shift", { "enabled" }, { enabled ? "1" : "0" });
}
