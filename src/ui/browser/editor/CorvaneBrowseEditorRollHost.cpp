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

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/audition/MasterAudition.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "master/stack/MasterStack.h"
#include "master/transforms/MasterTransformSettings.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/browser/look/UiLanguage.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/inspector/actions/StackSetTexts.h"
#include "analysis/read/MidiTimeSignature.h"
#include "analysis/read/NoteOverview.h"
#include "analysis/transform/TransformChain.h"
#include "midistack/MidiFileRef.h"
#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include <cmath>

namespace
{
// The roll's play, seek and close steps ask RollHostRules whether their file is the one playing.
// They hand it this copy of a single getPlaybackState call, so all the fields describe the same
// moment.
RollHostRules::Playing playingNow (MasterAudition& audition)
{
    const auto state = audition.getPlaybackState();
    RollHostRules::Playing playing;
    playing.active = state.active;
    playing.clipId = state.dbId;
    playing.libraryId = state.fileDbId;
    playing.playing = state.playing;
    // The path is passed on only for a negative dbId; otherwise it stays empty. With dbId 42 the
    // file is known by its ids and pathPlays gets an empty path to compare, while with dbId -1 it
    // gets the real one.
    playing.filePath = state.dbId < 0 ? state.filePath : juce::String();
    return playing;
}
} // namespace

//==============================================================================
void CorvaneBrowseEditor::openDetailPianoRoll (NotePattern pattern, const juce::File& file, const juce::String& name,
                                               bool libraryMode, RollLoopAccessor accessor,
                                               bool storedTranspositionInPattern, std::optional<TransformChain> chain)
{
    // One roll at a time: while detailRoll is set, a second call returns before it touches the
    // chain, the pending step or the activity record of the open one.
    JUCE_ASSERT_MESSAGE_THREAD
    if (detailRoll != nullptr)
        return;
    // Kept in the editor before the roll is built, because the code below and the later callbacks
    // test rollChain, not the parameter that was moved from. A set chain is fixed for this roll:
    // the key shift switch, file stepping and library transpose stay unconnected, and
    // rollAuditionChain returns it as it is.
    rollChain = std::move (chain);
    // A step still waiting for its notes belongs to an earlier roll and must not complete in this
    // one.
    pendingRollStep = {};

    const auto path = file.getFullPathName();
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "detailroll.open", "Opened detail piano roll",
                             { "file" }, { file.getFileName() });

    // Read before the next statement moves the pattern away. The loop snapping needs the length at
    // opening, which can differ from the roll's current length after a step to another file.
    const double openedBeats = pattern.lengthBeats;
    detailRoll = std::make_unique<DetailPianoRollOverlay> (std::move (pattern), juce::String (path), juce::String (name));
    auto& roll = *detailRoll;
    // The callbacks read this id from the roll when they run rather than capturing it, because
    // showSteppedRollPattern changes it when the roll moves to another file.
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
    // Each callback asks this first and does nothing on null. The flag is tested before the
    // pointer because a SafePointer becomes null only when the Component base class is destroyed,
    // which is late in the editor's teardown. The flag is captured by value so it can still be
    // read after the editor has gone.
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
            editor->showMessageOverlay (TRANS ("Piano Roll Help"),
                                        translateOr ("help.pianoroll.body", RollHostRules::helpBodyFallback().toRawUTF8()));
    };
    // With a fixed chain neither rollAuditionChain nor refreshDetailRollPattern looks at the key
    // shift, so the switch would change nothing in this roll and its callback is left empty.
    if (! rollChain.has_value())
        roll.onKeyShiftToggled = [live] (bool enabled) {
            if (auto* editor = live())
                editor->setKeyShiftEnabled (enabled);
        };
    // Three lengths go into the choice of the snapping grid: the opener's, the roll's current one
    // and the one at opening. Only the current one is read at call time. If the roll has gone, the
    // position comes back unsnapped.
    roll.snapLoopPosition = [safeRoll, openerBeats = accessor.lengthBeats, openedBeats] (double x) {
        if (safeRoll == nullptr)
            return x;
        const double beats = RollHostRules::outsideSnapBeats (openerBeats, safeRoll->getLengthBeats(), openedBeats);
        return RollHostRules::snapToWholeBeats (x, beats);
    };
    // The accessor is captured by copy because it is a parameter of openDetailPianoRoll, which
    // returns while the roll is still open. The roll's own region is set first, then the same
    // values go to handOverRollLoop.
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
    // Play and stop share this one callback, and what is playing now decides which it is. A
    // library roll is matched by its id, a roll on an outside file by the path it was opened with.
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
            if (RollHostRules::libraryIdPlays (state, id))
            {
                // -1 means that no library file counts as the one this window last started. It is
                // set here and wherever the roll plays a file by path.
                editor->lastAuditionedId = -1;
                player.stopPlayback();
            }
            else
            {
                // The browser arm and the mapped preview are ended first, since the roll plays the
                // file itself with the chain from rollAuditionChain. lastAuditionedId is set
                // before the start, so it already names this file when applyLoopRegionToAudition
                // runs.
                editor->clearBrowserArm();
                editor->mappedPreviewActive = false;
                editor->lastAuditionedId = id;
                auto auditionChain = editor->rollAuditionChain (*safeRoll);
                player.auditionLibraryFile (id, &auditionChain, 0.0, true, editor->currentPreviewStartMode(), true, true, false);
                editor->applyLoopRegionToAudition (id);
            }
            editor->refreshPreviewState();
            editor->updatePanelsPlaybackState();
            return;
        }
        // From here on the file is outside the library: there is no id, so the path is the only
        // thing to match against the audition.
        if (RollHostRules::pathPlays (state, path))
        {
            player.stopPlayback();
            editor->refreshPreviewState();
            editor->updatePanelsPlaybackState();
            return;
        }
        // The file can disappear while the roll is open. The press then does nothing and leaves
        // whatever else is playing alone.
        if (! juce::File (path).existsAsFile())
            return;
        editor->lastAuditionedId = -1;
        // An outside file takes its loop from the roll itself, not from the loop store as a
        // selected library file does.
        const MasterAudition::AuditionLoopRegion loop { safeRoll->getLoopStart(), safeRoll->getLoopEnd(),
                                                                safeRoll->isLoopActive() };
        auto auditionChain = editor->rollAuditionChain (*safeRoll);
        // Playback starts at the roll's playhead, limited to the range 0 to 1, whereas the library
        // branch above starts at 0.0 with the preview start mode. The loop pointer is null when
        // the roll has no active loop.
        player.auditionFile (path, &auditionChain, juce::jlimit (0.0, 1.0, (double) safeRoll->getPlayheadFraction()), nullptr,
                             loop.enabled ? &loop : nullptr, false, 0, -1.0, false, 0, nullptr);
        // The region is set or reset explicitly after the start, so that a region left from an
        // earlier audition does not stay on when this roll has none.
        if (loop.enabled)
            player.setAuditionLoopRegion (loop.start, loop.end);
        else
            player.resetAuditionLoopRegion();
        editor->refreshPreviewState();
        editor->updatePanelsPlaybackState();
    };

    // Seeking moves only what this roll is already playing. If its file is not the one playing,
    // the click does not start it.
    roll.onSeek = [live, safeRoll, libraryMode, path] (double x) {
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr)
            return;
        auto& player = editor->processor->audition();
        const auto state = playingNow (player);
        // A drag beyond the edges is limited to the ends: 1.3 becomes 1.0 and -0.2 becomes 0.0.
        x = juce::jlimit (0.0, 1.0, x);
        if (libraryMode)
        {
            const auto id = safeRoll->libraryFileId;
            if (id <= 0 || ! RollHostRules::libraryIdPlays (state, id))
                return;
            // With start mode 0 the running audition just moves to x. With another mode the file
            // is started again at x in that mode, so the chain, the last auditioned id and the
            // loop region have to be set up again as for a fresh start.
            const int mode = editor->currentPreviewStartMode();
            if (mode != 0)
            {
                editor->mappedPreviewActive = false;
                editor->lastAuditionedId = id;
                auto auditionChain = editor->rollAuditionChain (*safeRoll);
                player.auditionLibraryFile (id, &auditionChain, x, true, mode, true, false, false);
                editor->applyLoopRegionToAudition (id);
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
            editor->lastAuditionedId = -1;
            player.seekAudition (x);
        }
        editor->refreshPreviewState();
        editor->updatePanelsPlaybackState();
    };
    // A shift the roll keeps for itself (not handed to the library) is heard
    // at once: what plays restarts where it is with the new chain.
    roll.onTransposeChanged = [live, safeRoll, libraryMode, path] (int) {
        // The test for onLibraryTranspose has to be made here, at call time, because that callback
        // is assigned further down. When it is set, the shift goes through stepPitchShift and this
        // restart must not run as well.
        auto* editor = live();
        if (editor == nullptr || safeRoll == nullptr || safeRoll->onLibraryTranspose != nullptr)
            return;
        auto& player = editor->processor->audition();
        const auto state = playingNow (player);
        // Taken before the restart, so the new audition continues from where the old one was.
        const double from = juce::jlimit (0.0, 1.0, (double) safeRoll->getPlayheadFraction());
        auto auditionChain = editor->rollAuditionChain (*safeRoll);
        if (libraryMode)
        {
            const auto id = safeRoll->libraryFileId;
            if (id <= 0 || ! RollHostRules::libraryIdPlays (state, id))
                return;
            editor->mappedPreviewActive = false;
            editor->lastAuditionedId = id;
            // The start mode is given as 0, the value for which onSeek moves in place, rather than
            // the user's setting, and the position is the playhead read above.
            player.auditionLibraryFile (id, &auditionChain, from, true, 0, true, false, true);
            editor->applyLoopRegionToAudition (id);
        }
        else
        {
            if (! RollHostRules::pathPlays (state, path) || ! juce::File (path).existsAsFile())
                return;
            editor->lastAuditionedId = -1;
            const MasterAudition::AuditionLoopRegion loop { safeRoll->getLoopStart(), safeRoll->getLoopEnd(),
                                                            safeRoll->isLoopActive() };
            player.auditionFile (path, &auditionChain, from, nullptr, loop.enabled ? &loop : nullptr, false, 0, -1.0, false, 0,
                                 nullptr);
            if (loop.enabled)
                player.setAuditionLoopRegion (loop.start, loop.end);
            else
                player.resetAuditionLoopRegion();
        }
        editor->refreshPreviewState();
        editor->updatePanelsPlaybackState();
    };
    // stepDetailRoll refuses to step while a fixed chain is set, so the callback is not offered
    // then either.
    if (! rollChain.has_value())
        roll.onNavigateFile = [live] (int delta) {
            if (auto* editor = live())
                editor->stepDetailRoll (delta);
        };

    // Providers: the drag render, the transform revision and the table's shift of a library id.
    roll.makeDragRenderSpec = [live] (juce::int64 id, juce::String filePath, int octaves, int semitones) {
        auto* editor = live();
        if (editor == nullptr)
            return MidiDragExport::DragRenderSpec {};
        // The fixed chain is passed as a pointer into the editor's own optional, or as null when
        // the roll follows the live transforms. closeDetailPianoRoll empties that optional, so the
        // pointer must not be kept beyond the life of the roll.
        return editor->renderTransformedCopy (id, filePath, octaves, semitones,
                                              editor->rollChain.has_value() ? &*editor->rollChain : nullptr);
    };
    roll.getPreviewRevision = [live] {
        auto* editor = live();
        return editor != nullptr ? editor->transformVersion : 0;
    };
    // The shift is looked up in the table at each call, so the roll sees changes made elsewhere in
    // the browser. An id of 0 or less, or a missing table, counts as no shift.
    roll.getLibraryTranspose = [live] (juce::int64 id) -> std::pair<int, int> {
        auto* editor = live();
        if (editor == nullptr || editor->fileTableModel == nullptr || id <= 0)
            return { 0, 0 };
        return { editor->fileTableModel->getOctaveShift (id), editor->fileTableModel->getSemitoneShift (id) };
    };
    // Assigning this callback also switches off the restart in onTransposeChanged. The step
    // applies to the file the roll shows at that moment, which may not be the one it was opened
    // with.
    if (libraryMode && ! rollChain.has_value())
        roll.onLibraryTranspose = [live, safeRoll] (int octaveDelta, int semitoneDelta) {
            auto* editor = live();
            if (editor != nullptr && safeRoll != nullptr)
                editor->stepPitchShift (safeRoll->libraryFileId, octaveDelta, semitoneDelta);
        };

    // The opening region: the selected file's stored one, else the opener's.
    RollHostRules::LoopRegion selectedRegion;
    // The store returns a plain start and end pair with no flag, so finding an entry is what makes
    // the region enabled. The lookup is by path and runs in both modes; initialLoopRegion then
    // chooses between this and the opener's region.
    if (auto stored = loopRegions->getRegion (path))
        selectedRegion = { stored->first, stored->second, true };
    std::optional<RollHostRules::LoopRegion> openerRegion;
    if (accessor.getLoopRegion != nullptr)
        openerRegion = accessor.getLoopRegion();
    const auto initial = RollHostRules::initialLoopRegion (libraryMode, selectedRegion, openerRegion, libraryMode);
    roll.setLoopRegion (initial.start, initial.end, initial.enabled);
    roll.resetTranspose (storedTranspositionInPattern);
    if (rollChain.has_value())
        roll.setTransposeControlsVisible (false);

    // The roll has to be a visible child before it can take the keyboard focus, so it is added and
    // given its bounds first and grabs the focus last.
    addAndMakeVisible (roll, -1);
    roll.setBounds (getLocalBounds());
    roll.toFront (true);
    roll.grabKeyboardFocus();
    // Set only for an outside file without a fixed chain while some transform is on.
    // refreshDetailRollPattern skips such rolls, so their notes are not redrawn when the
    // transforms change. The two zeros ask about the transforms alone, without any octave or
    // semitone shift.
    roll.setPictureAndSoundDiffer (! libraryMode && ! rollChain.has_value() && needsTransformedPreview (0, 0));
    // Needs the id, the outside flag and rollChain set above. For the selected library file it
    // replaces the opener's pattern with the notes as the live transforms give them.
    refreshDetailRollPattern();

    // The last argument is false because detailRoll owns the component: the modal manager must not
    // delete it too. The callback removes it through closeDetailPianoRoll, whichever way the modal
    // state ends.
    roll.enterModalState (true,
                          juce::ModalCallbackFunction::create ([live, libraryMode, path] (int) {
                              if (auto* editor = live())
                                  editor->closeDetailPianoRoll (libraryMode, path);
                          }),
                          false);
}

// Runs once the modal state has ended. The roll goes first, so the refreshes further down find no
// open roll. The path is the modal callback's own copy, not a reference into the roll, and stays
// valid after the reset.
void CorvaneBrowseEditor::closeDetailPianoRoll (bool libraryMode, const juce::String& path)
{
    detailRoll.reset();
    rollChain.reset();
    pendingRollStep = {};
    // A file from outside the library plays only while its roll is open; the
    // selected library file keeps playing in the browser.
    if (! libraryMode)
    {
        auto& player = processor->audition();
        // Stops the audition only when this very path is playing; a preview started from elsewhere
        // goes on.
        if (RollHostRules::pathPlays (playingNow (player), path))
        {
            lastAuditionedId = -1;
            player.stopPlayback();
            refreshPreviewState();
            updatePanelsPlaybackState();
        }
    }
    CorvaneActivity::record (CorvaneActivity::Category::Browse, "detailroll.close", "Closed detail piano roll");
}

// Passes a changed or cleared loop on to whoever keeps it. In library mode that is the editor's
// preview loop of the selected file. Otherwise it is the opener, through the accessor, and also
// the audition if the file is playing.
void CorvaneBrowseEditor::handOverRollLoop (bool libraryMode, const juce::String& path, const RollLoopAccessor& accessor,
                                            RollHostRules::LoopRegion region)
{
    auto& player = processor->audition();
    // Asked before the opener's callback runs, so the answer is not affected by anything that
    // callback does to the playback.
    const bool pathWasPlaying = RollHostRules::pathPlays (playingNow (player), path);
    if (libraryMode)
    {
        // The preview loop belongs to the selected file. If the roll shows file 7 while file 9 is
        // selected, the region must not be stored for file 9, so nothing is handed over.
        if (path.isEmpty() || detailRoll == nullptr || detailRoll->libraryFileId != selectedFileId || selectedFileId <= 0)
            return;
        // The selected file's region: the store, the table and, while this
        // window last started the file, the audition.
        if (region.enabled)
            setPreviewLoopRegion (region.start, region.end);
        else
            clearPreviewLoopRegion();
        return;
    }
    else
    {
        if (accessor.setLoopRegion != nullptr)
            accessor.setLoopRegion (region.start, region.end, region.enabled);
        // The opener has its region by now, playing or not. The audition is left alone unless it
        // plays this file, since its loop would otherwise change under another one.
        if (! pathWasPlaying)
            return;
    }
    if (region.enabled)
        player.setAuditionLoopRegion (region.start, region.end);
    else
        player.resetAuditionLoopRegion();
}

// Switches the key shift and brings each display that depends on it up to date. The order matters:
// the setting is written first, then the preview is reapplied, and only then are the values read
// again for the inspector, the pattern preview and the roll.
void CorvaneBrowseEditor::setKeyShiftEnabled (bool enabled)
{
    auto& transforms = processor->transforms();
    transforms.setKeyShiftSettings (RollHostRules::keyShiftToggled (transforms.getKeyShiftSettings(), enabled));
    if (detailRoll != nullptr)
    {
        // Read back rather than reused, because keyShiftToggled may change more than the switch
        // and the label also names the target.
        const auto now = transforms.getKeyShiftSettings();
        detailRoll->setKeyShiftLabel (now.enabled, describeKeyShiftTarget (now, false));
    }
    // Raises the transform version and hears the playing file with the switch;
    // the chip, the tab strip's card, the Pattern column and an open roll follow.
    reapplyKeyShiftToPreview();
    const auto values = transforms.getValues();
    inspector.setTransformStates (values.keyShift.enabled, values.chordFit.enabled, values.groove.enabled,
                                  values.drumMap.enabled);
    drawerTabs.repaint();
    refreshPatternPreview();
    refreshDetailRollPattern();
    // Switching on may have moved the target to the selected file's key.
    if (keyShiftPanel != nullptr)
        keyShiftPanel->refreshFromProcessor();
    CorvaneActivity::record (CorvaneActivity::Category::Transform, "transform.keyshift.enable",
                             enabled ? "Enabled key shift" : "Disabled key shift", { "enabled" }, { enabled ? "1" : "0" });
}

//==============================================================================
// The MidiStack set menu (the stack's grid opens it). Set files live in the data root's "sets" folder;
// the old "midi_stacks" folder is still offered for loading.

juce::File CorvaneBrowseEditor::currentStackSetFile() const
{
    // The path is built from the name alone, whether or not such a file exists. An unnamed set
    // gives just ".json", which is why the delete step also checks for an empty name.
    return getSetsFolder (getAppDataRoot()).getChildFile (processor->stack().getStackSetName() + ".json");
}

// Fills the menu and, in the same order, listedPaths. The item id of a listed set is
// firstListedSetItem plus its index: the third set gets firstListedSetItem + 2 and is found again
// as listedPaths[2].
juce::PopupMenu CorvaneBrowseEditor::buildStackSetMenu (juce::StringArray& listedPaths)
{
    const auto root = getAppDataRoot();
    const auto sets = StackSetTexts::listSets ({ getSetsFolder (root), root.getChildFile ("midi_stacks") });

    juce::PopupMenu menu;
    menu.addItem (saveSetItem, TRANS ("Save Set"));
    menu.addItem (saveSetAsItem, TRANS ("Save Set As..."));
    menu.addItem (exportSetItem, TRANS ("Export as MIDI..."));
    menu.addSeparator();
    menu.addItem (newSetItem, TRANS ("New Set"));
    menu.addItem (loadSetFileItem, TRANS ("Load Set..."));
    menu.addItem (deleteSetItem, TRANS ("Delete Set..."), currentStackSetFile().existsAsFile());
    menu.addItem (openSetsFolderItem, TRANS ("Open Sets Folder"));
    menu.addSeparator();
    // Must start empty, since its size serves as the index below. Leftover entries would shift
    // both the ids and the texts.
    listedPaths.clear();
    const auto texts = StackSetTexts::loadItemTexts (sets);
    for (const auto& [key, path] : sets)
    {
        // The size before the add is the index of this set, so the path has to be added after the
        // item.
        menu.addItem (firstListedSetItem + listedPaths.size(), texts[listedPaths.size()]);
        listedPaths.add (path);
    }
    return menu;
}

void CorvaneBrowseEditor::showStackSetMenu()
{
    // The menu is shown asynchronously and this list is gone by the time of the choice, so the
    // callback carries a copy. The choice therefore refers to the sets as they were listed, even
    // if the folder has changed since.
    juce::StringArray paths;
    auto menu = buildStackSetMenu (paths);
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (getScreenBounds()),
                        [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                         paths] (int item) {
                            // Item 0 is what JUCE reports when the menu is dismissed without a
                            // choice.
                            if (! flag->load() && safe != nullptr && item != 0)
                                safe->handleStackSetMenuResult (item, paths);
                        });
}

void CorvaneBrowseEditor::handleStackSetMenuResult (int item, const juce::StringArray& listedPaths)
{
    auto& stack = processor->stack();
    const auto setsFolder = getSetsFolder (getAppDataRoot());
    switch (item)
    {
        case saveSetItem:
            stack.saveStackSet();
            return;
        case saveSetAsItem:
        {
            // One text input at a time: while the slot is taken, the menu item does nothing.
            if (textInputOverlaySlot != nullptr)
                return;
            auto overlay = std::make_unique<FileTextInputOverlay> (
                TRANS ("Save Set As"), TRANS ("Enter a name for the set:"), stack.getStackSetName(), TRANS ("Save"),
                [] (const juce::String&) { return juce::String(); }, false, juce::String());
            overlay->onSubmit = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                                 self = juce::Component::SafePointer<juce::Component> (overlay.get())] (const juce::String& text) {
                // The overlay is dismissed first and the save is posted for later, because
                // saveStackSetWithName may open a confirmation of its own and should not do so
                // from inside this overlay's callback.
                if (self != nullptr)
                    self->exitModalState (1);
                if (flag->load() || safe == nullptr)
                    return;
                postToEditorIfAlive (*safe.getComponent(), flag,
                                     [text] (CorvaneBrowseEditor& editor) { editor.saveStackSetWithName (text); });
            };
            // Fetched before the overlay is moved into its slot. Only the ownership moves, so the
            // pointer stays valid, and the focus can be taken once the overlay is on screen.
            auto* field = &overlay->getTextField();
            showOverlayInSlot (&CorvaneBrowseEditor::textInputOverlaySlot, std::move (overlay));
            field->grabKeyboardFocus();
            field->selectAll();
            return;
        }
        case newSetItem:
            stack.newEmptyStackSet();
            stackSetReplaced();
            return;
        case exportSetItem:
            stack.exportStackToMidi();
            return;
        case deleteSetItem:
        {
            // Fixed when the question is asked and captured by the answer, so the file deleted is
            // the one the question named, even if the current set has changed its name by then.
            const auto file = currentStackSetFile();
            if (stack.getStackSetName().isEmpty() || ! file.existsAsFile())
                return;
            showConfirmOverlay (TRANS ("Delete Set"), StackSetTexts::deleteSetQuestion (file), TRANS ("Delete"),
                                [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag, file] {
                                    if (flag->load() || safe == nullptr)
                                        return;
                                    // Removed by other means meanwhile: only the file step is skipped.
                                    if (file.existsAsFile())
                                        file.deleteFile();
                                    safe->processor->stack().newEmptyStackSet();
                                    safe->stackSetReplaced();
                                });
            return;
        }
        // Opening the folder, loading a file and the listed sets, whose ids are open-ended, are
        // handled after the switch.
        default:
            break;
    }
    if (item == openSetsFolderItem)
    {
        // Creates the folder if no set has been saved yet, so there is something to reveal.
        setsFolder.createDirectory();
        revealPathInFileManager (setsFolder.getFullPathName());
        return;
    }
    if (item == loadSetFileItem)
    {
        // The chooser has to outlive this method while its dialog is open. The callback holds a
        // shared pointer to it, which keeps it alive until the result has been delivered.
        auto chooser = std::make_shared<juce::FileChooser> (TRANS ("Load MidiStack Set"), setsFolder, "*.json");
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                               chooser] (const juce::FileChooser& fc) {
                                  const auto file = fc.getResult();
                                  // An empty File is what the chooser returns when the dialog is
                                  // cancelled.
                                  if (flag->load() || safe == nullptr || file == juce::File())
                                      return;
                                  if (safe->processor->stack().loadStackSet (file))
                                      safe->stackSetReplaced();
                              });
        return;
    }
    // Turns the item id back into the index used by buildStackSetMenu. The range check rejects ids
    // that belong to no listed set, and a set that fails to load does not count as replaced.
    const int index = item - firstListedSetItem;
    if (index >= 0 && index < listedPaths.size() && stack.loadStackSet (juce::File (listedPaths[index])))
        stackSetReplaced();
}

void CorvaneBrowseEditor::saveStackSetWithName (const juce::String& typed)
{
    // The typed text is cleaned before it becomes part of a file name. If nothing is left, nothing
    // is saved and no message appears.
    const auto name = StackSetTexts::cleanUserGivenName (typed);
    if (name.isEmpty())
        return;
    auto& stack = processor->stack();
    const auto target = getSetsFolder (getAppDataRoot()).getChildFile (name + ".json");
    // Saving over the current set's own file needs no question. With "Groove" open, typing
    // "Groove" saves at once, while typing "Bass" when Bass.json exists asks first.
    if (! target.exists() || target == currentStackSetFile())
    {
        stack.saveStackSetAs (name);
        return;
    }
    showConfirmOverlay (TRANS ("Save Set As"), TRANS ("Overwrite existing set?"), TRANS ("Overwrite"),
                        [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag, name] {
                            if (! flag->load() && safe != nullptr)
                                safe->processor->stack().saveStackSetAs (name);
                        });
}

//==============================================================================
// The question of MIDI learn when a trigger is already taken.

void CorvaneBrowseEditor::confirmMappingConflict (const ControllerTexts::Trigger& trigger,
                                                  const juce::String& existingAction, std::function<void (bool)> reply)
{
    if (reply == nullptr)
        return;
    // Once the user has ticked the box and chosen Replace, later conflicts are answered with yes
    // immediately, without a window.
    if (dontAskMappingConflict)
    {
        reply (true);
        return;
    }
    // A second conflict while the question is open is refused at once. It gets its own reply and
    // leaves the open window alone.
    if (mappingConflictAlert != nullptr)
    {
        reply (false);
        return;
    }

    mappingConflictAlert = std::make_unique<juce::AlertWindow> (TRANS ("MIDI Mapping Conflict"),
                                                                ControllerTexts::conflictMessage (trigger, existingAction),
                                                                juce::MessageBoxIconType::QuestionIcon);
    mappingConflictToggle = std::make_unique<juce::ToggleButton> (TRANS ("Don't ask again this session"));
    mappingConflictToggle->setSize (260, 24);
    // AlertWindow does not take ownership of a custom component, so the toggle is kept in its own
    // member and must live as long as the window that shows it.
    mappingConflictAlert->addCustomComponent (mappingConflictToggle.get());
    mappingConflictAlert->addButton (TRANS ("Replace"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    mappingConflictAlert->addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    if (auto* top = getTopLevelComponent())
        mappingConflictAlert->setLookAndFeel (&top->getLookAndFeel());
    mappingConflictAlert->enterModalState (
        true,
        juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this),
                                              flag = destroyedFlag, reply] (int result) {
            // When the editor has gone, the reply is not called at all, neither with yes nor with
            // no.
            if (flag->load() || safe == nullptr)
                return;
            auto& editor = *safe.getComponent();
            // The tick counts only together with Replace, since the remembered answer is always
            // yes. Ticking it and choosing Cancel leaves the question on.
            if (result == 1 && editor.mappingConflictToggle != nullptr && editor.mappingConflictToggle->getToggleState())
                editor.dontAskMappingConflict = true;
            // The window goes before the toggle it displays, and both go before the reply. If the
            // reply leads to another conflict, the alert slot is free and the question can be
            // asked again.
            editor.mappingConflictAlert.reset();
            editor.mappingConflictToggle.reset();
            reply (result == 1);
        }),
        false);
}

//==============================================================================
// AutoSplit: the parts of one file into one stack column.

void CorvaneBrowseEditor::sendAutoSplitToStack (const std::vector<StackSetTexts::SplitPart>& parts,
                                                const std::vector<int>& rows, int tempo, const juce::String& key,
                                                double lengthBeats, bool keyShiftBaked)
{
    auto& stack = processor->stack();
    // Decides which of the chosen parts go to which stack row, using the current row labels. An
    // empty plan ends here without a notice.
    const auto plan = StackSetTexts::planAutoSplitSend (parts, rows, stack.getStackRowLabels());
    if (plan.records.empty())
        return;

    std::vector<AutoSplitPart> sends;
    for (const auto& record : plan.records)
        sends.push_back ({ record.path, record.row });
    const auto result = stack.autoSplitIntoStack (sends, tempo, key, lengthBeats, keyShiftBaked);
    CorvaneLog::log ("AutoSplit: send " + juce::String ((int) sends.size()) + " parts -> status="
                     + juce::String (result.status) + " column=" + juce::String (result.column));
    // Only status 0 redraws the grid. The notice below is shown for every status and is worded
    // from the status, the column and the plan.
    if (result.status == 0)
        refreshMidiStackGrid();
    showStatusNotice (StackSetTexts::autoSplitSendNotice (result.status, result.column, plan).text);
}

//==============================================================================
// The roll's notes: kept in step with the live transforms, and stepped to the
// previous or next file of the list.

TransformChain CorvaneBrowseEditor::rollPreviewChain()
{
    // The Drum Map tool's mapped version while it plays, else the selected file's full chain.
    TransformChain chain;
    buildPreviewChain (chain);
    return chain;
}

// Chooses what is heard from the roll. A fixed chain wins and ignores the roll's shifts. A library
// file gets the chain of the selected file plus the roll's shift, and an outside file gets the
// shift alone, without the browser's transforms.
TransformChain CorvaneBrowseEditor::rollAuditionChain (const DetailPianoRollOverlay& roll)
{
    if (rollChain.has_value())
        return *rollChain;
    const int octaves = roll.getOctaveShift();
    const int semitones = roll.getSemitoneShift();
    if (roll.libraryFileId > 0 && ! roll.fileOutsideLibrary)
    {
        TransformChain chain;
        buildSelectedFileChain (chain);
        // The roll's shift is added to what the chain already holds: one octave up and two
        // semitones down add 12 - 2 = 10. Octaves are limited to four either way, so 6 adds 48.
        // The outside branch below has no such limit and would give 72.
        chain.semitones += 12 * juce::jlimit (-4, 4, octaves) + semitones;
        return chain;
    }
    TransformChain chain;
    chain.semitones = 12 * octaves + semitones;
    return chain;
}

// Decides between the cached notes of a file and a render. The cached notes serve only when the
// drum map, chord fit, key shift and groove are all off and both shifts are 0; a shift of one
// semitone alone already calls for a render.
bool CorvaneBrowseEditor::needsTransformedPreview (int octaveShift, int semitoneShift) const
{
    auto& transforms = processor->transforms();
    if (transforms.getDrumMapSettings().enabled || transforms.getChordFitSettings().enabled
        || transforms.getKeyShiftSettings().enabled)
        return true;
    return transforms.getGrooveSettingsCopy().enabled || octaveShift != 0 || semitoneShift != 0;
}

// Counts the key shift, chord fit and drum map only. With groove alone switched on this is false,
// while needsTransformedPreview is true.
bool CorvaneBrowseEditor::anyTransformActive() const
{
    auto& transforms = processor->transforms();
    return transforms.getKeyShiftSettings().enabled || transforms.getChordFitSettings().enabled
        || transforms.getDrumMapSettings().enabled;
}

bool CorvaneBrowseEditor::selectListRow (int row)
{
    if (fileTableModel == nullptr || fileTableModel->getNumRows() <= 0)
        return false;
    // A row past either end becomes the nearest one: 120 in a list of 100 rows selects row 99. An
    // empty list was refused above, so the upper limit is never negative.
    row = juce::jlimit (0, fileTableModel->getNumRows() - 1, row);
    fileTable.selectRow (row, false, true);
    fileTable.scrollToEnsureRowIsOnscreen (row);
    return true;
}

// Called from a job of the preview pool, so it works only from its path and chain and touches no
// editor state. A file that yields no events or no tick resolution gives an empty pattern instead
// of an error.
NotePattern CorvaneBrowseEditor::renderPatternWithChain (const juce::String& path, const TransformChain& chain)
{
    NotePattern pattern;
    // The lowest note starts above the highest, which marks a range with no notes in it for the
    // early return below.
    pattern.lowestNote = 127;
    pattern.highestNote = 0;
    pattern.beatsPerBar = 4.0;

    MidiStack::Cell cell;
    cell.state = 1;
    cell.filePath = path;
    int tpq = 0;
    auto sequence = loadMergedSequence480 (cell, tpq);
    if (sequence.getNumEvents() == 0 || tpq <= 0)
        return pattern;
    applyTransformChain (sequence, chain, tpq);
    // Replaces the whole pattern, including the defaults set above, so the beats per bar have to
    // be filled in after it.
    pattern = buildNoteOverview (sequence, tpq);
    const auto signature = readFileTimeSignature (juce::File (path));
    // Counts a bar in quarter notes: 6/8 gives 6 * 4 / 8 = 3 and 7/8 gives 3.5. A denominator of 0
    // gives 0, which the next line turns into the default of 4.
    const double beatsPerBar = signature.denominator > 0 ? signature.numerator * 4.0 / signature.denominator : 0.0;
    pattern.beatsPerBar = std::isfinite (beatsPerBar) && beatsPerBar > 0.0 ? beatsPerBar : 4.0;
    return pattern;
}

void CorvaneBrowseEditor::refreshDetailRollPattern()
{
    if (detailRoll == nullptr || fileTableModel == nullptr || rollChain.has_value())
        return;
    auto& roll = *detailRoll;
    // The live transforms are built for the selected file, so a roll showing any other file, or
    // one from outside the library, keeps the notes it has.
    if (roll.fileOutsideLibrary || roll.libraryFileId <= 0 || roll.libraryFileId != selectedFileId)
        return;

    const auto id = roll.libraryFileId;
    if (! needsTransformedPreview (fileTableModel->getOctaveShift (id), fileTableModel->getSemitoneShift (id)))
        if (auto cached = noteCache.getReady (id))
        {
            // A copy is shown, so the roll can take the pattern over while the cache keeps its
            // own.
            roll.setPatternIfChanged (NotePattern (*cached), 0);
            return;
        }
    // Reached when a transform or shift applies, but also when the plain notes are not in the
    // cache yet; the render then reads them from the file.
    queueRollRender (roll.getSourcePath(), id, {}, false);
}

void CorvaneBrowseEditor::queueRollRender (const juce::String& path, juce::int64 id, const juce::String& name, bool step)
{
    // Only the newest render reaches the roll: each request raises the generation.
    const int generation = ++rollRenderGeneration;
    // Built here, on the message thread, because it depends on the editor's state. The job takes a
    // copy and does not see later changes, each of which needs a request of its own.
    auto chain = rollPreviewChain();
    juce::Component::SafePointer<CorvaneBrowseEditor> safeEditor (this);
    juce::Component::SafePointer<DetailPianoRollOverlay> safeRoll (detailRoll.get());
    getPool (Pool::previewBuild).addJob ([safeEditor, safeRoll, flag = destroyedFlag, generation, chain, path, id, name,
                                          step] {
        // Shared, so that the callback, which has to be copyable, can carry the notes back to the
        // message thread without copying them.
        auto pattern = std::make_shared<NotePattern> (renderPatternWithChain (path, chain));
        juce::MessageManager::callAsync ([safeEditor, safeRoll, flag, generation, pattern, path, id, name, step] {
            if (flag->load() || safeEditor == nullptr || safeRoll == nullptr)
                return;
            auto& editor = *safeEditor.getComponent();
            // If requests 4 and 5 overlap and 4 finishes last, it finds 5 here and is dropped. The
            // comparison of the rolls covers one that was closed and opened again during the
            // render.
            if (generation != editor.rollRenderGeneration || editor.detailRoll.get() != safeRoll.getComponent())
                return;
            if (step)
            {
                editor.showSteppedRollPattern (std::move (*pattern), path, name, id, true);
                return;
            }
            // A plain refresh is for the file the roll showed when it was asked, so it is dropped
            // if the roll has moved on. A step is handled before this check, because the roll
            // still has the old id until the step is shown.
            if (safeRoll->libraryFileId != id)
                return;
            safeRoll->setPatternIfChanged (std::move (*pattern), 0);
        });
    });
}

void CorvaneBrowseEditor::showSteppedRollPattern (NotePattern pattern, const juce::String& path,
                                                  const juce::String& name, juce::int64 id, bool transformed)
{
    if (detailRoll == nullptr)
        return;
    auto& roll = *detailRoll;
    roll.showPattern (std::move (pattern), path, name, id, transformed);
    roll.setTempoBpm (juce::jmax (0.0, processor->audition().getAuditionTempo()));
    // From here on play, seek, transpose and the next step all refer to the new file, as they read
    // this id from the roll.
    roll.libraryFileId = id;
    roll.fileOutsideLibrary = false;
    // The preview loop is that of the selected file, so callers select the new row before they
    // come here.
    roll.setLoopRegion (previewLoop.start, previewLoop.end, previewLoop.enabled);
    updatePanelsPlaybackState();
}

void CorvaneBrowseEditor::stepDetailRoll (int delta)
{
    if (detailRoll == nullptr || fileTableModel == nullptr || delta == 0 || rollChain.has_value())
        return;
    // The position is looked up by the roll's file, not by the table's selection. A file that is
    // no longer in the list has no neighbours, and the step does nothing.
    const auto rows = fileTableModel->findRowsForFile (detailRoll->libraryFileId);
    if (detailRoll->libraryFileId <= 0 || rows.empty())
        return;
    const int oldRow = rows.front();
    // Limited to the list: from row 99 of 100, a step of +1 stays at 99, which the next line
    // treats as no target. A row whose page is not loaded has no target either.
    const int newRow = juce::jlimit (0, fileTableModel->getNumRows() - 1, oldRow + delta);
    const auto* target = newRow != oldRow ? fileTableModel->getRow (newRow) : nullptr;
    if (target == nullptr)
        return;
    // Copied now, because selecting the row may change the model that the pointer leads into.
    const auto id = target->id;
    const auto path = target->filePath;
    const auto name = target->fileName;

    if (! needsTransformedPreview (fileTableModel->getOctaveShift (id), fileTableModel->getSemitoneShift (id)))
    {
        // Requested before the cache is asked, so that a file not yet there is on its way when the
        // step has to wait.
        noteCache.request (id, path, 0);
        auto cached = noteCache.getReady (id);
        if (cached == nullptr)
        {
            // The cache's answer completes the step.
            pendingRollStep = { id, newRow, detailRoll->libraryFileId };
            return;
        }
        pendingRollStep = {};
        selectListRow (newRow);
        showSteppedRollPattern (NotePattern (*cached), path, name, id, false);
        return;
    }
    // Selected before the render is queued, because rollPreviewChain builds its chain for the
    // selected file and would otherwise use the previous one's.
    selectListRow (newRow);
    pendingRollStep = {};
    queueRollRender (path, id, name, true);
}

// Finishes a step that stepDetailRoll left waiting for its notes. Until then neither the selection
// nor the roll has moved.
void CorvaneBrowseEditor::completePendingRollStep()
{
    if (pendingRollStep.id <= 0 || detailRoll == nullptr || fileTableModel == nullptr)
        return;
    // The roll moved on meanwhile (another step, or closed and reopened).
    if (detailRoll->libraryFileId != pendingRollStep.previousRollId)
    {
        pendingRollStep = {};
        return;
    }
    auto cached = noteCache.getReady (pendingRollStep.id);
    const auto* row = fileTableModel->getRow (pendingRollStep.row);
    // Checks the file at the remembered row as well as the notes: after a sort or refresh the same
    // row number may hold another file, which must not be selected in its place.
    if (cached == nullptr || row == nullptr || row->id != pendingRollStep.id)
        return;
    const auto step = pendingRollStep;
    // Cleared before the row is selected, so that a call arriving during the selection finds no
    // step left to complete a second time.
    pendingRollStep = {};
    selectListRow (step.row);
    showSteppedRollPattern (NotePattern (*cached), row->filePath, row->fileName, step.id, false);
}
