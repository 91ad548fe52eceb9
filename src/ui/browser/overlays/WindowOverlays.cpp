// WindowOverlays: the overlays and dialogs of the file actions and the batch
// rename dialog. Each overlay kind has one slot; an overlay covers the whole
// window, is modal, and its slot owns it until its modal state ends. The text
// dialogs share a slot, so at most one is open; a request for an occupied
// slot is dropped, except a notice, which replaces the one shown.
//
// Every closure handed to an overlay or to the processor holds the
// destroyed flag and a weak reference to the window and tests both first.
// Message thread only.

#include "ui/browser/overlays/WindowOverlays.h"

#include "analysis/harmony/KeyNames.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/overlays/ProcessorBatchRenameHost.h"
#include "ui/browser/editor/WindowContext.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/folders/ops/FolderOpsTexts.h"
#include "ui/inspector/actions/overlays/FileActionTexts.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"

namespace
{
// Keeps the entries' order and any duplicates, so the ids line up with the path list that
// confirmDeleteFiles builds from the same entries.
std::vector<juce::int64> idsOf (const std::vector<FileActionEntry>& entries)
{
    std::vector<juce::int64> ids;
    ids.reserve (entries.size());
    for (const auto& entry : entries)
        ids.push_back (entry.libraryId);
    return ids;
}
} // namespace

//==============================================================================
// Text dialogs: the submit closure ends the dialog's modal state (which
// deletes it through its slot) before it acts, and captures all it needs.

namespace
{
// Wraps a dialog's action for its onSubmit. The action is handed the window context found through
// the weak reference at submit time, so it need not capture a window reference of its own. The
// toggle value is false for dialogs built without a toggle.
template <typename Action>
std::function<void (const juce::String&)> makeSubmit (WindowContext& editor, FileTextInputOverlay& overlay,
                                                      Action action)
{
    return [safe = WindowRef (editor), flag = editor.destroyedFlag,
            self = juce::Component::SafePointer<FileTextInputOverlay> (&overlay),
            action = std::move (action)] (const juce::String& text) mutable {
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        // The toggle is read before the overlay goes.
        const bool toggleOn = self->hasToggleSwitch() && self->getToggle().getToggleState();
        self->exitModalState (1);
        action (*safe.getComponent(), text, toggleOn);
    };
}
} // namespace

WindowOverlays::WindowOverlays (WindowContext& context) : ctx (context) {}

WindowOverlays::~WindowOverlays() = default;

// Opens a fresh dialog and returns the closure that later fills it with rows; the caller passes
// that closure to the load it starts next. The host is made at the first call and kept for later
// dialogs. The dialog is given a raw pointer to it, so the host must outlive the dialog.
MasterLibrary::RenameInputsCompletion WindowOverlays::startBatchRename (int fileCount, juce::var storedState)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (batchRenameHost == nullptr)
        batchRenameHost = std::make_unique<ProcessorBatchRenameHost> (ctx, ctx.processor.library(), ctx.destroyedFlag);

    // A dialog still in place is deleted without its state being stored; storing happens in
    // closeBatchRenameDialog.
    batchRenameDialog.reset();
    batchRenameDialog = std::make_unique<BatchRenameDialog> (fileCount, batchRenameHost.get());
    auto* dialog = batchRenameDialog.get();
    // A void state, which both rename entry points pass, means the settings stored when a dialog
    // last closed. Restoring comes before showing, so the dialog first appears with its choices in
    // place.
    if (storedState.isVoid())
        storedState = BrowseSettings::getBatchRenameSettings (ctx.settings);
    dialog->restoreState (storedState);

    // Only the dialog the window still holds is stored and deleted: a
    // replaced one ends its modal state after its successor arrived.
    showModalOverWindow (*dialog, [] (WindowContext& editor, juce::Component& shown, int result) {
        if (editor.overlays().getBatchRenameDialog() == &shown)
            editor.overlays().closeBatchRenameDialog (result);
    });

    // The weak reference is bound to the dialog built in this call, not to whichever one the
    // window holds later: rows loaded for a replaced dialog are dropped and do not land in its
    // successor.
    return [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
            target = juce::WeakReference<BatchRenameDialog> (dialog)] (RenameInputs inputs) {
        if (flag->load() || safe == nullptr || target == nullptr)
            return;
        target->setInputs (std::move (inputs));
    };
}
// The result is ignored, so the dialog's choices are stored however it was ended. saveState needs
// the live dialog and so has to come before the reset.
void WindowOverlays::closeBatchRenameDialog (int)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load() || batchRenameDialog == nullptr)
        return;
    BrowseSettings::setBatchRenameSettings (ctx.settings, batchRenameDialog->saveState());
    batchRenameDialog.reset();
}
void WindowOverlays::handleBatchRenameResult (const BatchRenameRunner::Result& result,
                                                   const BatchRenameRunner::Completion& showInDialog)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load())
        return;
    if (showInDialog != nullptr)
        showInDialog (result);
}
void WindowOverlays::batchRenameFinished (const std::vector<BatchRenameRunner::RenamedPath>& renamed)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.destroyedFlag->load() || renamed.empty())
        return;

    // The runner has rewritten loop_regions.json on disk, possibly after
    // this window read it; the store's own map would write the old paths
    // back at its next save.
    std::vector<std::pair<juce::String, juce::String>> moves;
    // The same pairs in two shapes: the region store gets the list in the runner's order, the
    // table models a map keyed by old path. If an old path came twice, the list would hold both
    // pairs and the map the later new path.
    std::map<juce::String, juce::String> newPathByOld;
    for (const auto& file : renamed)
    {
        moves.emplace_back (file.oldPath, file.newPath);
        newPathByOld[file.oldPath] = file.newPath;
    }
    ctx.fileList().getLoopRegions().moveRegions (moves);
    // The rows play, drag and look up loop regions by their paths: until
    // the library's refresh arrives they show the new ones.
    for (auto* model : ctx.table().allTableModels())
        model->moveFilePaths (newPathByOld);
    ctx.table().getFileTable().repaint();
}
// True means a new rename may start, and the callers go on only then. An open dialog gives false
// without a word; a run that goes on after its dialog closed gives false with a notice.
bool WindowOverlays::refuseWhileRenameRuns()
{
    if (batchRenameDialog != nullptr)
        return false;
    // A missing dialog does not prove that no run is active, because closeBatchRenameDialog itself
    // requests no stop, so the library is asked.
    if (ctx.processor.library().isBatchRenameRunning())
    {
        ctx.fileActions().showFileActionNotice (TRANS ("Rename Files"), TRANS ("A rename is still running. Try again when it is done."));
        return false;
    }
    return true;
}
void WindowOverlays::renameSelectedFiles (const std::vector<FileMenuEntry>& entries)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (entries.empty() || ! refuseWhileRenameRuns())
        return;
    std::vector<std::pair<juce::int64, juce::String>> files;
    files.reserve (entries.size());
    for (const auto& entry : entries)
        files.emplace_back (entry.libraryId, entry.path);
    // startBatchRename must run before the load: it creates batchRenameHost, which the next line
    // dereferences without a test, and it makes the closure that takes the rows. The count is
    // known here, so a selection of 12 files opens the dialog with 12.
    auto deliver = startBatchRename ((int) entries.size(), {});
    batchRenameHost->loadFiles (files, std::move (deliver));
}
void WindowOverlays::renameFolderFiles (const juce::String& folderPath)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (folderPath.isEmpty() || ! refuseWhileRenameRuns())
        return;
    // The number of files under the folder is not known before the load answers, so the dialog
    // starts with 0.
    auto deliver = startBatchRename (0, {});
    batchRenameHost->loadFolder (folderPath, std::move (deliver));
}
// Replaces whatever the slot holds without asking; dialogs that must not replace another one test
// their slot before they call this.
void WindowOverlays::showOverlayInSlot (std::unique_ptr<juce::Component>& slot, std::unique_ptr<juce::Component> overlay)
{
    JUCE_ASSERT_MESSAGE_THREAD
    slot = std::move (overlay);
    // A replaced notice ends its modal state after the new one is in the
    // slot: only the overlay that still sits in the slot empties it. The
    // slot belongs to a part, which lives as long as the window.
    showModalOverWindow (*slot, [&slot] (WindowContext&, juce::Component& shown, int) {
        if (slot.get() == &shown)
            slot.reset();
    });
}
// Shows a component over the window, or over another component if one is given. Ownership stays
// with the caller: ended is where the owner gets to let go of the component once its modal state
// is over.
void WindowOverlays::showModalOverWindow (juce::Component& shown, ModalEnd ended, juce::Component* over)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& parent = over != nullptr ? *over : ctx.window;
    parent.addAndMakeVisible (shown, -1);
    shown.setBounds (parent.getLocalBounds());
    shown.toFront (true);
    shown.grabKeyboardFocus();
    // The first true lets the modal state take the keyboard focus. The last argument is false so
    // that JUCE does not delete the component itself: its slot or batchRenameDialog owns it, and
    // it would be deleted twice.
    shown.enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
             self = juce::Component::SafePointer<juce::Component> (&shown), ended = std::move (ended)] (int result) {
                // If the owner deleted the component while it was modal, self is null and ended is
                // skipped, as there is nothing left to release.
                if (flag->load() || safe == nullptr || self == nullptr)
                    return;
                ended (*safe.getComponent(), *self, result);
            }),
        false);
}
// The slots hold plain juce::Component pointers, so these four getters cast back; an empty slot
// gives null, as does a component of another type.
MessageOverlay* WindowOverlays::getMessageOverlay() const noexcept
{
    return dynamic_cast<MessageOverlay*> (messageOverlaySlot.get());
}
ConfirmOverlay* WindowOverlays::getConfirmOverlay() const noexcept
{
    return dynamic_cast<ConfirmOverlay*> (confirmOverlaySlot.get());
}
FileTextInputOverlay* WindowOverlays::getTextInputOverlay() const noexcept
{
    return dynamic_cast<FileTextInputOverlay*> (textInputOverlaySlot.get());
}
FileTypeOverlay* WindowOverlays::getTypeOverlay() const noexcept
{
    return dynamic_cast<FileTypeOverlay*> (typeOverlaySlot.get());
}
void WindowOverlays::showMessageOverlay (juce::String title, juce::String body)
{
    // The old notice goes before the new one is built; its modal callback then finds a null self
    // and leaves the new notice alone.
    messageOverlaySlot.reset();
    showOverlayInSlot (messageOverlaySlot,
                       std::make_unique<MessageOverlay> (std::move (title), std::move (body)));
}
// Builds the completion for library edits. It shows the error under the given title; success, or a
// failure with empty text, shows nothing. The window is looked up when the answer comes, so the
// notice does not depend on the dialog that started the edit, which is usually gone by then.
std::function<void (bool, const juce::String&)> WindowOverlays::makeFailureNotice (juce::String title)
{
    return [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
            title = std::move (title)] (bool success, const juce::String& error) {
        if (success || error.isEmpty() || flag->load())
            return;
        if (auto* editor = safe.getComponent())
            editor->overlays().showMessageOverlay (title, error);
    };
}
// When a confirmation is already open the request is dropped without calling onConfirm, and
// cancelling does not report back either, so a caller must not wait for an answer.
void WindowOverlays::showConfirmOverlay (juce::String title, juce::String message, juce::String confirmLabel,
                                              std::function<void()> onConfirm, juce::String cancelLabel)
{
    if (confirmOverlaySlot != nullptr)
        return;
    auto overlay = std::make_unique<ConfirmOverlay> (std::move (title), std::move (message), std::move (confirmLabel),
                                                     std::move (cancelLabel));
    // Deferred once more: the action runs after the button's handler returned.
    overlay->onConfirm = [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                          onConfirm = std::move (onConfirm)] {
        if (flag->load() || safe == nullptr)
            return;
        // The posted closure holds its own copy of onConfirm, so the action survives the overlay
        // that held the original.
        postToWindowIfAlive (*safe.getComponent(), [onConfirm] (WindowContext&) {
            if (onConfirm != nullptr)
                onConfirm();
        });
    };
    showOverlayInSlot (confirmOverlaySlot, std::move (overlay));
}
void WindowOverlays::saveDrumMappingAs (juce::String initialName, std::function<void (juce::String)> onSave)
{
    if (textInputOverlaySlot != nullptr)
        return;
    auto overlay = std::make_unique<FileTextInputOverlay> (TRANS ("Save Mapping As"),
                                                           TRANS ("Enter a name for the drum mapping."),
                                                           std::move (initialName), TRANS ("Save"),
                                                           FileActionTexts::checkMappingNameText, false, juce::String());
    // The saver makes a file of this name: hand it the checked, trimmed name.
    overlay->onSubmit = makeSubmit (ctx, *overlay, [onSave = std::move (onSave)] (WindowContext&, const juce::String& text, bool) {
        if (onSave != nullptr)
            onSave (text.trim());
    });
    // The pointer stays valid after the move, which passes on ownership and leaves the overlay
    // where it is. The field takes the focus after showOverlayInSlot because showing gives it to
    // the overlay; in the other order the field would lose it again. The text dialogs below repeat
    // these steps.
    auto* field = &overlay->getTextField();
    showOverlayInSlot (textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}
void WindowOverlays::showRenameFileDialog (FileActionEntry entry)
{
    if (textInputOverlaySlot != nullptr || entry.libraryId < 1)
        return;
    // The library's rename replaces characters a file name cannot hold; the
    // dialog refuses what would be no name of its own or another folder.
    auto overlay = std::make_unique<FileTextInputOverlay> (
        "Rename File", "Renames the file on disk and in the Corvane library.",
        FileActionTexts::renameInitialText (entry.path), "Rename", FileActionTexts::checkRenameText, false,
        juce::String());
    // The entry is copied into the closure, so the rename uses the id and path from when the
    // dialog opened, whatever is selected by then.
    overlay->onSubmit = makeSubmit (ctx, *overlay, [entry] (WindowContext& editor, const juce::String& text, bool) {
        editor.processor.library().edits().renameFile (entry.libraryId, entry.path, text,
                                                         editor.overlays().makeFailureNotice (TRANS ("Rename Failed")));
    });
    auto* field = &overlay->getTextField();
    showOverlayInSlot (textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}
// Returns the normalised key name, or an empty string both for blank text and for text that is no
// key. checkKeyText tells the two apart; without that check a typing error would reach the library
// as a request to clear the key.
juce::String WindowOverlays::parseKeyInput (const juce::String& text)
{
    const auto typed = text.trim();
    if (typed.isEmpty())
        return {};
    const auto key = normalizeKeyName ({}, typed);
    if (key == "-" || ! parseKeyName (key).valid)
        return {};
    return key;
}
// An empty answer means the text is accepted. Three spaces trim to nothing and pass, which is how
// a key is cleared; other text that parseKeyInput turns into an empty string gets the message.
juce::String WindowOverlays::checkKeyText (const juce::String& text)
{
    if (text.trim().isEmpty() || parseKeyInput (text).isNotEmpty())
        return {};
    return TRANS ("Please enter a key like C, F# min or Bb maj, or leave the field empty.");
}
void WindowOverlays::showChangeKeyDialog (std::vector<FileActionEntry> entries)
{
    if (textInputOverlaySlot != nullptr || entries.empty())
        return;
    juce::String message, initial;
    // One file starts with the key the library holds at this moment, read by id. Several files
    // start with an empty field, so submitting it untouched sends all of them back to their
    // detected keys.
    if (entries.size() == 1)
    {
        initial = FileActionTexts::keyInitialText (ctx.processor.library().getLibraryFileById (entries.front().libraryId).key);
        const auto name = FileActionTexts::displayNameOf (entries.front());
        message = TRANS ("Enter a key like C, F# min or Bb maj, or pick one from the two lists below. Leave empty to go "
                         "back to the detected key. Only changes the Corvane library, not the MIDI file.");
        if (name.isNotEmpty())
            message = name + "\n\n" + message;
    }
    else
    {
        message = TRANS ("Set the key for %d files, either by typing or with the two lists below. Leave empty to go "
                         "back to the detected key. Only changes the Corvane library, not the MIDI files.")
                      .replace ("%d", juce::String ((int) entries.size()));
    }
    auto overlay = std::make_unique<FileTextInputOverlay> (TRANS ("Change Key"), message, initial, TRANS ("OK"),
                                                           checkKeyText, true, juce::String(), parseKeyInput);
    overlay->onSubmit = makeSubmit (ctx, *overlay, [ids = idsOf (entries)] (WindowContext& editor,
                                                                               const juce::String& text, bool) {
        // The submitted text is parsed again so that the library gets the normalised name and not
        // the typed spelling; blank text becomes the empty string that clears the key.
        editor.processor.library().edits().updateFileKeyBatch (ids, parseKeyInput (text),
                                                                editor.overlays().makeFailureNotice (TRANS ("Change Key Failed")));
    });
    auto* field = &overlay->getTextField();
    showOverlayInSlot (textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}
void WindowOverlays::showChangeBpmDialog (std::vector<FileActionEntry> entries)
{
    if (textInputOverlaySlot != nullptr || entries.empty())
        return;
    juce::String message, initial, toggleText;
    if (entries.size() == 1)
    {
        initial = FileActionTexts::tempoInitialText (entries.front().tempo);
        const auto name = FileActionTexts::displayNameOf (entries.front());
        message = TRANS ("Enter new BPM (20-1000).");
        if (name.isNotEmpty())
            message = name + "\n\n" + message;
        toggleText = TRANS ("Also change the tempo in the MIDI file");
    }
    else
    {
        message = TRANS ("Set BPM for %d files (20-1000).").replace ("%d", juce::String ((int) entries.size()));
        toggleText = TRANS ("Also change the tempo in the MIDI files");
    }
    auto overlay = std::make_unique<FileTextInputOverlay> (TRANS ("Change BPM"), message, initial, TRANS ("OK"),
                                                           FileActionTexts::checkTempoText, false, toggleText);
    overlay->getToggle().setOn (BrowseSettings::getChangeTempoInMidiFile (ctx.settings), false);
    overlay->onSubmit = makeSubmit (ctx, *overlay, [ids = idsOf (entries)] (WindowContext& editor,
                                                                               const juce::String& text, bool inFiles) {
        // getIntValue reads the leading digits of the trimmed text: "128 " gives 128, and "120.5"
        // would give 120. Text without a number would give 0, so nothing but a whole number should
        // get past checkTempoText.
        const int bpm = text.trim().getIntValue();
        // Stored on submit, so a cancelled dialog leaves the remembered toggle as it was.
        BrowseSettings::setChangeTempoInMidiFile (editor.settings, inFiles);
        auto& edits = editor.processor.library().edits();
        if (! inFiles)
        {
            edits.updateFileTempoBatch (ids, bpm, editor.overlays().makeFailureNotice (TRANS ("Change BPM Failed")));
            return;
        }
        // Rewriting files can succeed in part, so this completion takes counts and folders in
        // place of the single success flag that makeFailureNotice expects.
        edits.updateFileTempoInFiles (
            ids, bpm,
            [safe = WindowRef (editor), flag = editor.destroyedFlag] (
                int failed, int total, const juce::String& firstError, const juce::String& firstErrorPath,
                const juce::StringArray& rewrittenFolders) {
                if (flag->load() || safe == nullptr)
                    return;
                auto& library = safe->processor.library();
                // The rewritten files are analysed again, also when others failed.
                const auto watched = library.getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
                // A scan needs the id of the watched folder that the rewritten folder belongs to.
                // An id of 0 means none was found, and that folder is not scanned. The scan starts
                // at the rewritten folder, not at its watched root.
                for (const auto& folder : rewrittenFolders)
                    if (const auto rootId = watchedFolderIdForPath (watched, folder); rootId != 0)
                        library.startLibraryScan (juce::File (folder), rootId);
                // With 2 of 10 files failed, the log gets the first error and its path while the
                // notice is built from the two counts; full success shows nothing.
                if (failed > 0)
                {
                    CorvaneLog::log ("Change MIDI file tempo failed: " + firstErrorPath + " - " + firstError);
                    safe->overlays().showMessageOverlay (TRANS ("Change BPM Failed"),
                                              FileActionTexts::tempoFailureMessage (failed, total));
                }
            });
    });
    auto* field = &overlay->getTextField();
    showOverlayInSlot (textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}
void WindowOverlays::confirmDeleteFiles (std::vector<FileActionEntry> entries)
{
    if (confirmOverlaySlot != nullptr || entries.empty())
        return;
    // The message is built before entries is moved into the closure, because the vector's contents
    // are gone from here afterwards.
    auto overlay = std::make_unique<ConfirmOverlay> ("Delete File(s)?",
                                                     FileActionTexts::deleteConfirmMessage (entries), "Delete");
    overlay->onConfirm = [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                          entries = std::move (entries)] {
        if (flag->load() || safe == nullptr)
            return;
        // Paths and ids come from the same entries in the same order, so one index names the same
        // file in both lists.
        juce::StringArray paths;
        for (const auto& entry : entries)
            paths.add (entry.path);
        safe->processor.library().edits().deleteFiles (idsOf (entries), paths,
                                                         safe->overlays().makeFailureNotice (TRANS ("Delete Failed")));
    };
    showOverlayInSlot (confirmOverlaySlot, std::move (overlay));
}
void WindowOverlays::showFileTypeOverlay (std::vector<FileActionEntry> entries, bool inPlace)
{
    if (typeOverlaySlot != nullptr || entries.empty())
        return;
    FileTypeOverlay::FileTypes files;
    for (const auto& entry : entries)
        files.emplace_back (entry.libraryId, entry.typeText);
    auto overlay = std::make_unique<FileTypeOverlay> (std::move (files));
    overlay->onApply = [safe = WindowRef (ctx), flag = ctx.destroyedFlag,
                        self = juce::Component::SafePointer<FileTypeOverlay> (overlay.get()),
                        inPlace] (const FileTypeOverlay::FileTypes& changed) {
        if (flag->load() || safe == nullptr || self == nullptr || changed.empty())
            return;
        // Set before the update starts, so onFileTypesStored finds it when the library reports the
        // stored types. With inPlace false it also cancels an earlier expectation.
        safe->overlays().expectingFileTexts = inPlace;
        auto notice = safe->overlays().makeFailureNotice (TRANS ("Set Type Failed"));
        safe->processor.library().edits().updateFileTypes (
            changed, [safe, flag, inPlace, notice] (bool success, const juce::String& error) {
                if (flag->load() || safe == nullptr)
                    return;
                // Clears a flag that onFileTypesStored did not take, for example after a failed
                // write; left set, it would claim a later, unrelated store. Rows are therefore
                // updated in place only if the stored types are reported before this completion
                // runs.
                if (inPlace)
                    safe->overlays().expectingFileTexts = false;
                notice (success, error);
            });
    };
    showOverlayInSlot (typeOverlaySlot, std::move (overlay));
}
void WindowOverlays::onFileTypesStored (const std::vector<std::pair<juce::int64, juce::String>>& applied)
{
    // exchange reads and clears the flag in one step, so one in-place request accounts for one
    // report. Types stored without such a request leave the rows alone here.
    if (! std::exchange (expectingFileTexts, false))
        return;
    ctx.table().fileEdits().showStoredTypes (applied);
    fileTextsApplied = true;
    // Type counts come from the library, not the session registry, so its change counter does not move.
    ctx.counts().onFileEditStored();
}

//==============================================================================
void WindowOverlays::listenToBatchRenames (bool listen)
{
    // The defaulted destructor does not unregister, so a call with true has to be paired with one
    // with false while this object still lives.
    if (listen)
        ctx.processor.library().addBatchRenameListener (this);
    else
        ctx.processor.library().removeBatchRenameListener (this);
}

// Unlike closeBatchRenameDialog this stores no state and does not test the destroyed flag, so it
// still deletes the dialog once the window is closing.
void WindowOverlays::deleteBatchRenameDialog() { batchRenameDialog.reset(); }

void WindowOverlays::coverWindow()
{
    // Overlays get their bounds once, when they are shown, so this has to run after the window
    // changes size or they stop covering it. Empty slots are skipped.
    const auto bounds = ctx.window.getLocalBounds();
    for (auto* slot : { &messageOverlaySlot, &confirmOverlaySlot, &typeOverlaySlot, &textInputOverlaySlot })
        if (*slot != nullptr)
            (*slot)->setBounds (bounds);
    if (batchRenameDialog != nullptr)
        batchRenameDialog->setBounds (bounds);
}
