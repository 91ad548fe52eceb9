// DetailRollHost: the host of the detail piano roll. A panel hands it a
// pattern, its file and how the file's loop region is reached; this part
// creates the roll, connects its actions to the browse settings, the
// audition and the loop regions, shows it modally over the whole window and
// deletes it when its modal state ends.
//
// Every closure holds a weak reference to the roll and the window's destroyed
// flag, so a late call after the roll or the window went does nothing.
// Message thread only, except the renders on the preview pool.

#include "ui/browser/overlays/DetailRollHost.h"

#include "analysis/read/MidiFileTempo.h"
#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/transform/TransformChain.h"
#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "midistack/MidiFileRef.h"
#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "foundation/userdata/MidiStackModel.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/drawer/TransformTools.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowOverlays.h"

namespace
{
// Turns the audition's state into the record the RollHostRules comparisons take. The path is
// filled only while the clip id is negative: with a clip id of 7 the record names clip 7 and
// leaves the path empty, so a comparison by path has no path to match.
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

DetailRollHost::DetailRollHost (WindowContext& context) : ctx (context) {}

DetailRollHost::~DetailRollHost() = default;

// Creates the roll, connects its callbacks, gives it its opening state and only then shows it. The
// closures keep libraryMode, path and accessor as they were at opening, but read libraryFileId
// from the roll at each call, because a step to another file changes it while the closures stay
// the same.
void DetailRollHost::openDetailPianoRoll (NotePattern pattern, const juce::File& file, const juce::String& name,
                                               bool libraryMode, RollLoopAccessor accessor,
                                               bool storedTranspositionInPattern, std::optional<TransformChain> chain)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (detailRoll != nullptr)
        return;
    // Set before the callbacks are connected, because whether the roll has its own chain decides
    // below which of them it gets.
    rollChain = std::move (chain);
    pendingRollStep = {};

    const auto path = file.getFullPathName();
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "detailroll.open", "Opened detail piano roll",
                             { "file" }, { file.getFileName() });

    // Read before the next line moves the pattern into the roll.
    const double openedBeats = pattern.lengthBeats;
    detailRoll = std::make_unique<DetailPianoRollOverlay> (std::move (pattern), juce::String (path), juce::String (name));
    auto& roll = *detailRoll;
    // A file from outside the library gets -1, and the handlers below that work by id treat 0 or
    // less as no library file.
    roll.libraryFileId = libraryMode ? ctx.fileList().getSelectedFileId() : -1;
    roll.fileOutsideLibrary = ! libraryMode;

    auto& audition = ctx.processor.audition();
    // The selected library file's tempo is the library's; any other file
    // says its own, as a preview of it would play.
    rollFileTempo = libraryMode ? audition.getSelectedFileTempo()
                                : audition.previewFileTempo (readFirstTempoBpm (file).value_or (0.0));
    // rollTempo reads rollFileTempo, so the file's tempo has to be stored first.
    roll.setTempoBpm (rollTempo());
    const auto keyShift = ctx.processor.transforms().getKeyShiftSettings();
    roll.setKeyShiftLabel (keyShift.enabled, describeKeyShiftTarget (keyShift, false));

    roll.setSnapEnabled (BrowseSettings::getPianoRollSnapEnabled (ctx.settings));
    roll.setZoomGroupVisible (BrowseSettings::getPianoRollZoomGroupVisible (ctx.settings));

    const auto safeRoll = juce::Component::SafePointer<DetailPianoRollOverlay> (&roll);
    const auto safeEditor = WindowRef (ctx);
    const auto flag = ctx.destroyedFlag;
    // Gives the closures the window, or null once it is going. The destroyed flag is asked first,
    // so the window reference is not even looked at after shutdown. Each closure asks again at
    // every call and must not keep the result.
    auto live = [safeEditor, flag]() -> WindowContext* {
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
            editor->overlays().showMessageOverlay (TRANS ("Piano Roll Help"),
                                        translateOr ("help.pianoroll.body", RollHostRules::helpBodyFallback().toRawUTF8()));
    };
    // With a chain of its own the roll gets no key shift switch handler: rollAuditionChain returns
    // that chain as it is, so the live setting would not reach what the roll plays.
    if (! rollChain.has_value())
        roll.onKeyShiftToggled = [live] (bool enabled) {
            if (auto* editor = live())
                editor->inspector().setKeyShiftEnabled (enabled);
        };
    // The roll's length is read at each call, because a step or a new render can replace the
    // pattern, while openedBeats stays the length at opening. Without the roll the position comes
    // back unsnapped.
    roll.snapLoopPosition = [safeRoll, openerBeats = accessor.lengthBeats, openedBeats] (double x) {
        if (safeRoll == nullptr)
            return x;
        const double beats = RollHostRules::outsideSnapBeats (openerBeats, safeRoll->getLengthBeats(), openedBeats);
        return RollHostRules::snapToWholeBeats (x, beats);
    };
    // The roll draws the region first, then handOverRollLoop carries it to its owner and to
    // playback. The positions are fractions of the pattern, 0.0 to 1.0.
    roll.onLoopRegionChanged = [live, safeRoll, libraryMode, path, accessor] (double start, double end) {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        safeRoll->setLoopRegion (start, end, true);
        editor->roll().handOverRollLoop (libraryMode, path, accessor, { start, end, true });
    };
    roll.onLoopCleared = [live, safeRoll, libraryMode, path, accessor] {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        // A cleared loop spans the whole pattern, 0.0 to 1.0, and is switched off.
        safeRoll->setLoopRegion (0.0, 1.0, false);
        editor->roll().handOverRollLoop (libraryMode, path, accessor, {});
    };
    // One handler for both directions: if the roll's own file plays it stops, otherwise it starts,
    // whatever else is playing. Library files are recognised by id, others by path.
    roll.onPlayStop = [live, safeRoll, libraryMode, path] {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        auto& player = editor->processor.audition();
        const auto state = playingNow (player);
        if (libraryMode)
        {
            const auto id = safeRoll->libraryFileId;
            if (id <= 0)
                return;
            if (RollHostRules::libraryIdPlays (state, id))
            {
                // Forgets which file was last started, so later loop edits do not treat the
                // stopped file as the running preview.
                editor->audition().lastAuditionedId = -1;
                player.stopPlayback();
            }
            else
            {
                editor->audition().clearBrowserArm();
                // The roll starts the selected file's own chain, not the mapped version, so the
                // flag falls before the audition starts.
                editor->audition().mappedPreviewActive = false;
                editor->audition().lastAuditionedId = id;
                auto auditionChain = editor->roll().rollAuditionChain (*safeRoll);
                player.auditionLibraryFile (id, &auditionChain, 0.0, true, editor->audition().currentPreviewStartMode(), true, true, false);
                // The call above is given no loop region, so the file's region is applied once the
                // audition has started.
                editor->audition().applyLoopRegionToAudition (id);
            }
            editor->audition().refreshPreviewState();
            editor->audition().updatePanelsPlaybackState();
            return;
        }
        if (RollHostRules::pathPlays (state, path))
        {
            player.stopPlayback();
            editor->audition().refreshPreviewState();
            editor->audition().updatePanelsPlaybackState();
            return;
        }
        // The file may have been moved or deleted since the roll opened; then nothing starts and
        // the playback state stays as it was.
        if (! juce::File (path).existsAsFile())
            return;
        editor->audition().lastAuditionedId = -1;
        // Kept in a local because the call below takes a pointer to it, or null when the loop is
        // off.
        const MasterAudition::AuditionLoopRegion loop { safeRoll->getLoopStart(), safeRoll->getLoopEnd(),
                                                                safeRoll->isLoopActive() };
        auto auditionChain = editor->roll().rollAuditionChain (*safeRoll);
        // Unlike the library case, which starts at 0.0, this starts at the roll's playhead, held
        // within 0 to 1.
        player.auditionFile (path, &auditionChain, juce::jlimit (0.0, 1.0, (double) safeRoll->getPlayheadFraction()), nullptr,
                             loop.enabled ? &loop : nullptr, false, 0, -1.0, false, 0, nullptr);
        // The region is also set on the audition itself, and reset when the roll has none, so a
        // loop left from an earlier preview does not carry over.
        if (loop.enabled)
            player.setAuditionLoopRegion (loop.start, loop.end);
        else
            player.resetAuditionLoopRegion();
        editor->audition().refreshPreviewState();
        editor->audition().updatePanelsPlaybackState();
    };

    // Moves playback only while the roll's own file plays. A seek in a stopped roll, or while
    // another file plays, leaves the audition alone.
    roll.onSeek = [live, safeRoll, libraryMode, path] (double x) {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        auto& player = editor->processor.audition();
        const auto state = playingNow (player);
        x = juce::jlimit (0.0, 1.0, x);
        if (libraryMode)
        {
            const auto id = safeRoll->libraryFileId;
            if (id <= 0 || ! RollHostRules::libraryIdPlays (state, id))
                return;
            const int mode = editor->audition().currentPreviewStartMode();
            // With a start mode other than 0 the file is started again from x, so that the mode
            // applies to the new position too; with mode 0 the running audition just jumps.
            if (mode != 0)
            {
                editor->audition().mappedPreviewActive = false;
                editor->audition().lastAuditionedId = id;
                auto auditionChain = editor->roll().rollAuditionChain (*safeRoll);
                player.auditionLibraryFile (id, &auditionChain, x, true, mode, true, false, false);
                editor->audition().applyLoopRegionToAudition (id);
            }
            else
            {
                player.seekAudition (x);
            }
        }
        else
        {
            if (! RollHostRules::pathPlays (state, path))
                return;
            // A file from outside the library has no library id, so none is remembered as last
            // started.
            editor->audition().lastAuditionedId = -1;
            player.seekAudition (x);
        }
        editor->audition().refreshPreviewState();
        editor->audition().updatePanelsPlaybackState();
    };
    // A shift the roll keeps for itself (not handed to the library) is heard
    // at once: what plays restarts where it is with the new chain.
    roll.onTransposeChanged = [live, safeRoll, libraryMode, path] (int) {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr || safeRoll->onLibraryTranspose != nullptr)
            return;
        auto& player = editor->processor.audition();
        const auto state = playingNow (player);
        // Read before the audition is started again, since this is the position the sound has to
        // continue from.
        const double from = juce::jlimit (0.0, 1.0, (double) safeRoll->getPlayheadFraction());
        auto auditionChain = editor->roll().rollAuditionChain (*safeRoll);
        if (libraryMode)
        {
            const auto id = safeRoll->libraryFileId;
            if (id <= 0 || ! RollHostRules::libraryIdPlays (state, id))
                return;
            editor->audition().mappedPreviewActive = false;
            editor->audition().lastAuditionedId = id;
            // Start mode 0 is passed here instead of the browser's current mode, so the restart
            // goes on from the position just read.
            player.auditionLibraryFile (id, &auditionChain, from, true, 0, true, false, true);
            editor->audition().applyLoopRegionToAudition (id);
        }
        else
        {
            if (! RollHostRules::pathPlays (state, path) || ! juce::File (path).existsAsFile())
                return;
            editor->audition().lastAuditionedId = -1;
            const MasterAudition::AuditionLoopRegion loop { safeRoll->getLoopStart(), safeRoll->getLoopEnd(),
                                                            safeRoll->isLoopActive() };
            player.auditionFile (path, &auditionChain, from, nullptr, loop.enabled ? &loop : nullptr, false, 0, -1.0, false, 0,
                                 nullptr);
            // The same pairing as in onPlayStop: the restarted audition takes over the roll's
            // region, or loses any earlier one.
            if (loop.enabled)
                player.setAuditionLoopRegion (loop.start, loop.end);
            else
                player.resetAuditionLoopRegion();
        }
        editor->audition().refreshPreviewState();
        editor->audition().updatePanelsPlaybackState();
    };
    // Only a roll on the live preview chain can step through the list; stepDetailRoll refuses one
    // with its own chain as well.
    if (! rollChain.has_value())
        roll.onNavigateFile = [live] (int delta) {
            if (auto* editor = live())
                editor->roll().stepDetailRoll (delta);
        };

    // Providers: the drag render, the transform revision and the table's shift of a library id.
    roll.makeDragRenderSpec = [live] (juce::int64 id, juce::String filePath, int octaves, int semitones) {
        auto* editor = live();
        if (editor == nullptr)
            return MidiDragExport::DragRenderSpec {};
        return editor->fileActions().renderTransformedCopy (id, filePath, octaves, semitones,
                                              editor->roll().rollChain.has_value() ? &*editor->roll().rollChain : nullptr);
    };
    roll.getPreviewRevision = [live] {
        auto* editor = live();
        return editor != nullptr ? editor->audition().getTransformVersion() : 0;
    };
    // Reads the shift from the list's rows at each call, so the roll sees the current value.
    // Without a list or a valid id the shift is zero.
    roll.getLibraryTranspose = [live] (juce::int64 id) -> std::pair<int, int> {
        auto* editor = live();
        if (editor == nullptr || editor->fileList().getActiveModel() == nullptr || id <= 0)
            return { 0, 0 };
        return { editor->fileList().getActiveModel()->getOctaveShift (id), editor->fileList().getActiveModel()->getSemitoneShift (id) };
    };
    // Setting this callback also switches off the restart in onTransposeChanged. The id is read at
    // the call, so after a step the shift goes to the file now shown.
    if (libraryMode && ! rollChain.has_value())
        roll.onLibraryTranspose = [live, safeRoll] (int octaveDelta, int semitoneDelta) {
            auto* editor = live();
            if (editor != nullptr && safeRoll != nullptr)
                editor->fileActions().stepPitchShift (safeRoll->libraryFileId, octaveDelta, semitoneDelta);
        };

    // The opening region: the selected file's stored one, else the opener's.
    RollHostRules::LoopRegion selectedRegion;
    if (auto stored = ctx.fileList().getLoopRegions().getRegion (path))
        selectedRegion = { stored->first, stored->second, true };
    std::optional<RollHostRules::LoopRegion> openerRegion;
    // An opener without a getter leaves this empty, which is different from handing over a region
    // that is switched off.
    if (accessor.getLoopRegion != nullptr)
        openerRegion = accessor.getLoopRegion();
    const auto initial = RollHostRules::initialLoopRegion (libraryMode, selectedRegion, openerRegion, libraryMode);
    roll.setLoopRegion (initial.start, initial.end, initial.enabled);
    roll.resetTranspose (storedTranspositionInPattern);
    // rollAuditionChain does not add the roll's shift to an opener's chain, so the controls would
    // change nothing that is heard.
    if (rollChain.has_value())
        roll.setTransposeControlsVisible (false);

    // The window only becomes the parent; detailRoll still owns the component. It must be on
    // screen before the keyboard focus is asked for below, because JUCE gives focus only to a
    // showing component.
    ctx.window.addAndMakeVisible (roll, -1);
    roll.setBounds (ctx.window.getLocalBounds());
    roll.toFront (true);
    roll.grabKeyboardFocus();
    // A file from outside the library is drawn as it was handed over, and refreshDetailRollPattern
    // skips it. If the live transforms would change even an unshifted file, the roll is told that
    // picture and sound differ.
    roll.setPictureAndSoundDiffer (! libraryMode && ! rollChain.has_value() && ctx.audition().needsTransformedPreview (0, 0));
    // The handed pattern may predate the current transforms, so a roll of the selected library
    // file is brought up to date at once. For other rolls the call returns without doing anything.
    refreshDetailRollPattern();

    // The final false keeps JUCE from deleting the roll when the modal state ends: detailRoll owns
    // it, and the callback frees it through closeDetailPianoRoll.
    roll.enterModalState (true,
                          juce::ModalCallbackFunction::create ([live, libraryMode, path] (int) {
                              if (auto* editor = live())
                                  editor->roll().closeDetailPianoRoll (libraryMode, path);
                          }),
                          false);
}
double DetailRollHost::rollTempo() const
{
    // A stack tempo of 0 or less means that the file's own tempo is used instead.
    if (const double stackTempo = ctx.stack().tempoOfStackCellInDetailRoll(); stackTempo > 0.0)
        return stackTempo;
    return juce::jmax (0.0, ctx.processor.audition().getTempoForFile (rollFileTempo));
}
// Deleting the roll empties the weak references to it, so a render still on the pool finds no roll
// and is dropped. The chain and the waiting step go as well, so the next roll does not inherit
// them.
void DetailRollHost::closeDetailPianoRoll (bool libraryMode, const juce::String& path)
{
    detailRoll.reset();
    rollChain.reset();
    pendingRollStep = {};
    // A file from outside the library plays only while its roll is open; the
    // selected library file keeps playing in the browser.
    if (! libraryMode)
    {
        auto& player = ctx.processor.audition();
        // Stops only if this file is still what plays; a preview started from elsewhere goes on.
        if (RollHostRules::pathPlays (playingNow (player), path))
        {
            ctx.audition().lastAuditionedId = -1;
            player.stopPlayback();
            ctx.audition().refreshPreviewState();
            ctx.audition().updatePanelsPlaybackState();
        }
    }
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "detailroll.close", "Closed detail piano roll");
}
void DetailRollHost::handOverRollLoop (bool libraryMode, const juce::String& path, const RollLoopAccessor& accessor,
                                            RollHostRules::LoopRegion region)
{
    auto& player = ctx.processor.audition();
    // Read before the opener's setter runs, so nothing the setter does to playback can change the
    // decision below.
    const bool pathWasPlaying = RollHostRules::pathPlays (playingNow (player), path);
    if (libraryMode)
    {
        // The setters below act on the selected file and take no path, so the roll must still show
        // that file. Here the path only has to be non-empty, which is why the one kept from
        // opening still serves after a step.
        if (path.isEmpty() || detailRoll == nullptr || detailRoll->libraryFileId != ctx.fileList().getSelectedFileId() || ctx.fileList().getSelectedFileId() <= 0)
            return;
        // The selected file's region: the store, the table and, while this
        // window last started the file, the audition.
        if (region.enabled)
            ctx.audition().setPreviewLoopRegion (region.start, region.end);
        else
            ctx.audition().clearPreviewLoopRegion();
        return;
    }
    else
    {
        // An opener may come without a setter; the region is then not stored, but playback of the
        // file still follows it.
        if (accessor.setLoopRegion != nullptr)
            accessor.setLoopRegion (region.start, region.end, region.enabled);
        // When another file plays, its loop must not be replaced by this one.
        if (! pathWasPlaying)
            return;
    }
    if (region.enabled)
        player.setAuditionLoopRegion (region.start, region.end);
    else
        player.resetAuditionLoopRegion();
}
TransformChain DetailRollHost::rollPreviewChain()
{
    // The Drum Map tool's mapped version while it plays, else the selected file's full chain.
    TransformChain chain;
    ctx.audition().buildPreviewChain (chain);
    return chain;
}
// Picks one of three chains: the opener's unchanged, the selected file's chain plus the roll's
// shift for a library file, or a bare chain with only the roll's shift for a file from outside.
TransformChain DetailRollHost::rollAuditionChain (const DetailPianoRollOverlay& roll)
{
    if (rollChain.has_value())
        return *rollChain;
    const int octaves = roll.getOctaveShift();
    const int semitones = roll.getSemitoneShift();
    if (roll.libraryFileId > 0 && ! roll.fileOutsideLibrary)
    {
        TransformChain chain;
        ctx.audition().buildSelectedFileChain (chain);
        // The shift is added to what the file's chain already holds, with the octaves held to four
        // either way: 1 octave and -2 semitones add 12 - 2 = 10, and 6 octaves count as 48
        // semitones.
        chain.semitones += 12 * juce::jlimit (-4, 4, octaves) + semitones;
        return chain;
    }
    TransformChain chain;
    // One octave down and 3 semitones up give -12 + 3 = -9.
    chain.semitones = 12 * octaves + semitones;
    return chain;
}

//==============================================================================
// The roll's notes: kept in step with the live transforms, and stepped to the
// previous or next file of the list.

NotePattern DetailRollHost::renderPatternWithChain (const juce::String& path, const TransformChain& chain)
{
    // Runs on the pool thread, so it works only from its arguments and touches neither the window
    // nor the roll.
    NotePattern pattern;
    // Lowest above highest is an impossible range and marks a pattern without notes. It is
    // returned like this when the file cannot be read.
    pattern.lowestNote = 127;
    pattern.highestNote = 0;
    pattern.beatsPerBar = 4.0;

    // The loader takes a stack cell, so the single file is wrapped in one.
    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    int tpq = 0;
    auto sequence = loadMergedSequence480 (cell, tpq);
    if (sequence.getNumEvents() == 0 || tpq <= 0)
        return pattern;
    // The chain has to run before the overview is built, since it can change the notes and so the
    // range the overview reports.
    applyTransformChain (sequence, chain, tpq, path);
    pattern = buildNoteOverview (sequence, tpq);
    const auto signature = readFileTimeSignature (juce::File (path));
    // Beats are quarter notes: 6/8 gives 6 * 4 / 8 = 3 beats a bar, and 4/4 gives 4. A zero
    // denominator gives 0, which the next line replaces with 4.
    const double beatsPerBar = signature.denominator > 0 ? signature.numerator * 4.0 / signature.denominator : 0.0;
    pattern.beatsPerBar = std::isfinite (beatsPerBar) && beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    return pattern;
}
void DetailRollHost::refreshDetailRollPattern()
{
    if (detailRoll == nullptr || ctx.fileList().getActiveModel() == nullptr || rollChain.has_value())
        return;
    auto& roll = *detailRoll;
    // rollPreviewChain builds the chain of the selected file, so a roll showing any other file
    // would be drawn with the wrong transforms.
    if (roll.fileOutsideLibrary || roll.libraryFileId <= 0 || roll.libraryFileId != ctx.fileList().getSelectedFileId())
        return;

    // The rows hold the file's shift now; the render arrives later, when a
    // library change may have emptied them for a new reading.
    roll.followLibraryTranspose();
    const auto id = roll.libraryFileId;
    // With no transform to apply, the cached notes are already right. If the cache does not have
    // them yet, the code falls through to a render, which gives the same notes later.
    if (! ctx.audition().needsTransformedPreview (ctx.fileList().getActiveModel()->getOctaveShift (id), ctx.fileList().getActiveModel()->getSemitoneShift (id)))
        if (auto cached = ctx.table().getNoteCache().getReady (id))
        {
            // Copied because the pattern belongs to the cache. It contains no shift, hence the 0.
            roll.setPatternIfChanged (NotePattern (*cached), 0);
            return;
        }
    // The name stays empty because only a step shows it.
    queueRollRender (roll.getSourcePath(), id, {}, false);
}
void DetailRollHost::queueRollRender (const juce::String& path, juce::int64 id, const juce::String& name, bool step)
{
    // Only the newest render reaches the roll: each request raises the generation.
    const int generation = ++rollRenderGeneration;
    // The chain is built here on the message thread and copied into the job, so later changes to
    // the settings do not reach a render that has begun.
    auto chain = rollPreviewChain();
    // The render holds the file's stored shift: the roll draws none of it again.
    const int renderedShift = chain.semitones;
    WindowRef safeEditor (ctx);
    juce::Component::SafePointer<DetailPianoRollOverlay> safeRoll (detailRoll.get());
    // The job only carries the weak references along; they are looked at again on the message
    // thread, inside callAsync.
    previewBuildPool->addJob ([safeEditor, safeRoll, flag = ctx.destroyedFlag, generation, chain, renderedShift, path, id,
                                          name, step] {
        // Shared, so that the copyable closure can carry the result across threads without copying
        // the notes; the receiver moves them out.
        auto pattern = std::make_shared<NotePattern> (renderPatternWithChain (path, chain));
        juce::MessageManager::callAsync ([safeEditor, safeRoll, flag, generation, pattern, renderedShift, path, id, name,
                                          step] {
            if (flag->load() || safeEditor == nullptr || safeRoll == nullptr)
                return;
            auto& editor = *safeEditor.getComponent();
            // If requests 4 and 5 are both queued, the result of 4 arrives while the generation is
            // 5 and is dropped. The second test drops a result meant for a roll that has since
            // been replaced.
            if (generation != editor.roll().getRollRenderGeneration() || editor.roll().getDetailRoll() != safeRoll.getComponent())
                return;
            // A step is handled before the id test below, because the roll still holds the
            // previous file's id until showSteppedRollPattern sets the new one.
            if (step)
            {
                editor.roll().showSteppedRollPattern (std::move (*pattern), path, name, id, true);
                return;
            }
            if (safeRoll->libraryFileId != id)
                return;
            safeRoll->setPatternIfChanged (std::move (*pattern), renderedShift);
        });
    });
}
void DetailRollHost::showSteppedRollPattern (NotePattern pattern, const juce::String& path,
                                                  const juce::String& name, juce::int64 id, bool transformed)
{
    if (detailRoll == nullptr)
        return;
    auto& roll = *detailRoll;
    roll.showPattern (std::move (pattern), path, name, id, transformed);
    // A step moves the selection first: the roll shows the selected file.
    rollFileTempo = ctx.processor.audition().getSelectedFileTempo();
    roll.setTempoBpm (rollTempo());
    // From here on play, seek and transpose act on the new file, since their closures read this
    // id.
    roll.libraryFileId = id;
    roll.fileOutsideLibrary = false;
    // The preview loop region is that of the selected file, so this too relies on the selection
    // having moved before the call.
    roll.setLoopRegion (ctx.audition().getPreviewLoopRegion().start, ctx.audition().getPreviewLoopRegion().end, ctx.audition().getPreviewLoopRegion().enabled);
    ctx.audition().updatePanelsPlaybackState();
}
// Without transforms the step uses cached notes, at once or when the cache answers; otherwise it
// moves the selection and queues a render.
void DetailRollHost::stepDetailRoll (int delta)
{
    if (detailRoll == nullptr || ctx.fileList().getActiveModel() == nullptr || delta == 0 || rollChain.has_value())
        return;
    const auto rows = ctx.fileList().getActiveModel()->findRowsForFile (detailRoll->libraryFileId);
    if (detailRoll->libraryFileId <= 0 || rows.empty())
        return;
    // A file can be found in several rows; the step counts from the first.
    const int oldRow = rows.front();
    // At the ends the clamp gives the same row back: in a list of 10, row 9 with delta 1 stays 9,
    // so there is no target and nothing happens.
    const int newRow = juce::jlimit (0, ctx.fileList().getActiveModel()->getNumRows() - 1, oldRow + delta);
    const auto* target = newRow != oldRow ? ctx.fileList().getActiveModel()->getRow (newRow) : nullptr;
    if (target == nullptr)
        return;
    const auto id = target->id;
    const auto path = target->filePath;
    const auto name = target->fileName;

    if (! ctx.audition().needsTransformedPreview (ctx.fileList().getActiveModel()->getOctaveShift (id), ctx.fileList().getActiveModel()->getSemitoneShift (id)))
    {
        // Requested before asking, so that a miss is already on its way when the step is put on
        // hold.
        ctx.table().getNoteCache().request (id, path, 0);
        auto cached = ctx.table().getNoteCache().getReady (id);
        if (cached == nullptr)
        {
            // The cache's answer completes the step.
            pendingRollStep = { id, newRow, detailRoll->libraryFileId };
            return;
        }
        pendingRollStep = {};
        ctx.fileList().selectListRow (newRow);
        showSteppedRollPattern (NotePattern (*cached), path, name, id, false);
        return;
    }
    // The selection has to move before the render is queued, because the render's chain is built
    // from the selected file; the other way round the new file would get the old one's chain.
    ctx.fileList().selectListRow (newRow);
    pendingRollStep = {};
    queueRollRender (path, id, name, true);
}
void DetailRollHost::completePendingRollStep()
{
    if (pendingRollStep.id <= 0 || detailRoll == nullptr || ctx.fileList().getActiveModel() == nullptr)
        return;
    // The roll moved on meanwhile (another step, or closed and reopened).
    if (detailRoll->libraryFileId != pendingRollStep.previousRollId)
    {
        pendingRollStep = {};
        return;
    }
    auto cached = ctx.table().getNoteCache().getReady (pendingRollStep.id);
    const auto* row = ctx.fileList().getActiveModel()->getRow (pendingRollStep.row);
    // The cache may have answered for another file, so a miss leaves the step waiting. Row numbers
    // change when the list does, so the row must still hold the awaited id before it is selected.
    if (cached == nullptr || row == nullptr || row->id != pendingRollStep.id)
        return;
    // Copied and cleared before the selection moves, so that a call coming back here during the
    // change finds no step to complete a second time.
    const auto step = pendingRollStep;
    pendingRollStep = {};
    ctx.fileList().selectListRow (step.row);
    showSteppedRollPattern (NotePattern (*cached), row->filePath, row->fileName, step.id, false);
}
