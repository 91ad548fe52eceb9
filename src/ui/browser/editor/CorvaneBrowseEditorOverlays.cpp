// CorvaneBrowseEditor: the overlays and dialogs of the file actions. Each
// overlay kind has one slot; an overlay covers the whole window, is modal,
// and its slot owns it until its modal state ends. The text dialogs share a
// slot, so at most one is open; a request for an occupied slot is dropped,
// except a notice, which replaces the one shown.
//
// Every closure handed to an overlay or to the processor holds the
// destroyed flag and a weak reference to the editor and tests both first.
// Message thread only.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/folders/ops/FolderOpsTexts.h"

#include "analysis/harmony/KeyNames.h"
#include "foundation/CorvaneLog.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/formatting/BrowserHeuristics.h"
#include "ui/inspector/actions/overlays/FileActionTexts.h"

namespace
{
// Keeps the order of the entries and any duplicates, one id per entry, so ids and a list built in
// the same loop order can be matched by index. confirmDeleteFiles relies on that when it passes
// ids beside paths.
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
void CorvaneBrowseEditor::showOverlayInSlot (OverlaySlot slot, std::unique_ptr<juce::Component> overlay)
{
    // The overlay has to be in its slot before it turns modal, because the callback passed below
    // decides by comparing against the slot. The slot is a pointer to a member, so one function
    // serves every overlay kind.
    JUCE_ASSERT_MESSAGE_THREAD
    (this->*slot) = std::move (overlay);
    // A replaced notice ends its modal state after the new one is in the
    // slot: only the overlay that still sits in the slot empties it.
    showModalOverWindow (*(this->*slot), [slot] (CorvaneBrowseEditor& editor, juce::Component& shown, int) {
        if ((editor.*slot).get() == &shown)
            (editor.*slot).reset();
    });
}

// Shows a component the caller owns, over the whole editor or over the given parent. The component
// must be kept alive by its owner while it is modal. The ended function gets the modal result, and
// runs only if both the editor and the component still exist.
void CorvaneBrowseEditor::showModalOverWindow (juce::Component& shown, ModalEnd ended, juce::Component* over)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& parent = over != nullptr ? *over : static_cast<juce::Component&> (*this);
    parent.addAndMakeVisible (shown, -1);
    shown.setBounds (parent.getLocalBounds());
    shown.toFront (true);
    // Focus can only be taken by a component that is on screen, so this follows adding, sizing and
    // raising it.
    shown.grabKeyboardFocus();
    // The last argument, false, stops JUCE from deleting the component when it is dismissed. The
    // owner does that, and true would delete it a second time.
    shown.enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
             self = juce::Component::SafePointer<juce::Component> (&shown), ended = std::move (ended)] (int result) {
                // JUCE also ends the modal state of a component that is deleted while modal, and
                // calls back later, so self can be null here. The weak reference to the editor is
                // cleared only in the Component base destructor and still resolves while the
                // editor's own members go, which is why the flag is tested beside it.
                if (flag->load() || safe == nullptr || self == nullptr)
                    return;
                ended (*safe, *self, result);
            }),
        false);
}

// Null when the slot is empty. The pointer does not own the overlay and is good only until the
// slot is emptied or refilled, so callers must not keep it.
MessageOverlay* CorvaneBrowseEditor::getMessageOverlay() const noexcept
{
    return dynamic_cast<MessageOverlay*> (messageOverlaySlot.get());
}

// Finds both the general confirmation and the delete confirmation, since they share this slot.
ConfirmOverlay* CorvaneBrowseEditor::getConfirmOverlay() const noexcept
{
    return dynamic_cast<ConfirmOverlay*> (confirmOverlaySlot.get());
}

// Returns whichever of the mapping name, rename, key or BPM dialogs is open; the type alone does
// not tell them apart.
FileTextInputOverlay* CorvaneBrowseEditor::getTextInputOverlay() const noexcept
{
    return dynamic_cast<FileTextInputOverlay*> (textInputOverlaySlot.get());
}

FileTypeOverlay* CorvaneBrowseEditor::getTypeOverlay() const noexcept
{
    return dynamic_cast<FileTypeOverlay*> (typeOverlaySlot.get());
}

//==============================================================================
void CorvaneBrowseEditor::showMessageOverlay (juce::String title, juce::String body)
{
    // The old notice is deleted here while it may still be modal. Its modal callback then finds a
    // null weak reference and leaves the new notice in the slot alone.
    messageOverlaySlot.reset();
    showOverlayInSlot (&CorvaneBrowseEditor::messageOverlaySlot,
                       std::make_unique<MessageOverlay> (std::move (title), std::move (body)));
}

// Builds a completion callback for library edits that speaks up only on failure. It can outlive
// the editor, as an edit may finish after the window has closed.
std::function<void (bool, const juce::String&)> CorvaneBrowseEditor::makeFailureNotice (juce::String title)
{
    return [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
            title = std::move (title)] (bool success, const juce::String& error) {
        // A failure without a text shows nothing: (false, "") returns here, while (false, "File is
        // locked") opens a notice with that text as its body.
        if (success || error.isEmpty() || flag->load())
            return;
        if (auto* editor = safe.getComponent())
            editor->showMessageOverlay (title, error);
    };
}

// Asks a question and runs onConfirm if the user agrees. If a confirmation is already open, the
// new question is dropped and its onConfirm is never called.
void CorvaneBrowseEditor::showConfirmOverlay (juce::String title, juce::String message, juce::String confirmLabel,
                                              std::function<void()> onConfirm)
{
    if (confirmOverlaySlot != nullptr)
        return;
    auto overlay = std::make_unique<ConfirmOverlay> (std::move (title), std::move (message), std::move (confirmLabel));
    // Deferred once more: the action runs after the button's handler returned.
    overlay->onConfirm = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                          onConfirm = std::move (onConfirm)] {
        if (flag->load() || safe == nullptr)
            return;
        // The posted closure holds its own copy of onConfirm, because the overlay and the closure
        // stored in it can be gone by the time the message runs. The flag goes along so the editor
        // is tested again at that point.
        postToEditorIfAlive (*safe.getComponent(), flag, [onConfirm] (CorvaneBrowseEditor&) {
            if (onConfirm != nullptr)
                onConfirm();
        });
    };
    showOverlayInSlot (&CorvaneBrowseEditor::confirmOverlaySlot, std::move (overlay));
}

//==============================================================================
// Text dialogs: the submit closure ends the dialog's modal state (which
// deletes it through its slot) before it acts, and captures all it needs.

namespace
{
// Wraps what a text dialog does on submit, so the liveness tests and the closing are written once.
// The action receives the editor, the text as typed and the toggle state. It must be copyable,
// since the closure is stored in a std::function.
template <typename Action>
std::function<void (const juce::String&)> makeSubmit (CorvaneBrowseEditor& editor, FileTextInputOverlay& overlay,
                                                      Action action)
{
    return [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (&editor), flag = editor.getDestroyedFlag(),
            self = juce::Component::SafePointer<FileTextInputOverlay> (&overlay),
            action = std::move (action)] (const juce::String& text) mutable {
        // A null self means this dialog has already gone, so a late submit does nothing.
        if (flag->load() || safe == nullptr || self == nullptr)
            return;
        // The toggle is read before the overlay goes.
        const bool toggleOn = self->hasToggleSwitch() && self->getToggle().getToggleState();
        // The result value carries no meaning here: the slot's callback ignores it and empties the
        // slot for any result.
        self->exitModalState (1);
        action (*safe.getComponent(), text, toggleOn);
    };
}
} // namespace

// Asks for a name and passes it to onSave. When another text dialog is open, or the user cancels,
// onSave is not called.
void CorvaneBrowseEditor::saveDrumMappingAs (juce::String initialName, std::function<void (juce::String)> onSave)
{
    if (textInputOverlaySlot != nullptr)
        return;
    auto overlay = std::make_unique<FileTextInputOverlay> (TRANS ("Save Mapping As"),
                                                           TRANS ("Enter a name for the drum mapping."),
                                                           std::move (initialName), TRANS ("Save"),
                                                           FileActionTexts::checkMappingNameText, false, juce::String());
    // The saver makes a file of this name: hand it the checked, trimmed name.
    overlay->onSubmit = makeSubmit (*this, *overlay, [onSave = std::move (onSave)] (CorvaneBrowseEditor&, const juce::String& text, bool) {
        if (onSave != nullptr)
            onSave (text.trim());
    });
    // Taken before the move, which leaves the local pointer null. The overlay itself stays at the
    // same address, so the field pointer remains good afterwards.
    auto* field = &overlay->getTextField();
    showOverlayInSlot (&CorvaneBrowseEditor::textInputOverlaySlot, std::move (overlay));
    // Showing the overlay gave the focus to the overlay as a whole, so the field asks for it only
    // after that. With the text selected, typing replaces the suggested name at once.
    field->grabKeyboardFocus();
    field->selectAll();
}

void CorvaneBrowseEditor::showRenameFileDialog (FileActionEntry entry)
{
    // An entry whose id is below 1 has no library row to rename, so no dialog opens for it.
    if (textInputOverlaySlot != nullptr || entry.libraryId < 1)
        return;
    // The library's rename replaces characters a file name cannot hold; the
    // dialog refuses what would be no name of its own or another folder.
    auto overlay = std::make_unique<FileTextInputOverlay> (
        "Rename File", "Renames the file on disk and in the Corvane library.",
        FileActionTexts::renameInitialText (entry.path), "Rename", FileActionTexts::checkRenameText, false,
        juce::String());
    // The entry is captured by value because the dialog stays open after this method returns. The
    // id goes to the library together with the path the file had when the dialog was opened.
    overlay->onSubmit = makeSubmit (*this, *overlay, [entry] (CorvaneBrowseEditor& editor, const juce::String& text, bool) {
        editor.processor->library().edits().renameFile (entry.libraryId, entry.path, text,
                                                         editor.makeFailureNotice (TRANS ("Rename Failed")));
    });
    auto* field = &overlay->getTextField();
    showOverlayInSlot (&CorvaneBrowseEditor::textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}

// Turns typed text into the normalized key name, or an empty string when it is blank or not a key.
// The two cases look the same to the caller, so whoever must tell them apart has to test for blank
// text first, as checkKeyText does.
juce::String CorvaneBrowseEditor::parseKeyInput (const juce::String& text)
{
    const auto typed = text.trim();
    if (typed.isEmpty())
        return {};
    const auto key = normalizeKeyName ({}, typed);
    // A dash from the normalizer is refused by its own test, in addition to names the parser
    // rejects.
    if (key == "-" || ! parseKeyName (key).valid)
        return {};
    return key;
}

// Returns the error to show, with an empty string meaning the text is accepted. Blank text is
// accepted on purpose, since it is how the user goes back to the detected key.
juce::String CorvaneBrowseEditor::checkKeyText (const juce::String& text)
{
    if (text.trim().isEmpty() || parseKeyInput (text).isNotEmpty())
        return {};
    return TRANS ("Please enter a key like C, F# min or Bb maj, or leave the field empty.");
}

void CorvaneBrowseEditor::showChangeKeyDialog (std::vector<FileActionEntry> entries)
{
    if (textInputOverlaySlot != nullptr || entries.empty())
        return;
    juce::String message, initial;
    // A single file starts with its current key and shows its name above the message. Several
    // files may have different keys, so the field starts empty and the message gives their number
    // instead.
    if (entries.size() == 1)
    {
        // Read from the library by id, so the field shows the key stored now, not one remembered
        // by the entry.
        initial = FileActionTexts::keyInitialText (processor->library().getLibraryFileById (entries.front().libraryId).key);
        const auto name = FileActionTexts::displayNameOf (entries.front());
        message = TRANS ("Enter a key like C, F# min or Bb maj, or pick one from the two lists below. Leave empty to go "
                         "back to the detected key. Only changes the Corvane library, not the MIDI file.");
        if (name.isNotEmpty())
            message = name + "\n\n" + message;
    }
    else
    {
        // The number is put in after the translation, so a translated text can place %d wherever
        // its grammar needs it. Three entries give "Set the key for 3 files".
        message = TRANS ("Set the key for %d files, either by typing or with the two lists below. Leave empty to go "
                         "back to the detected key. Only changes the Corvane library, not the MIDI files.")
                      .replace ("%d", juce::String ((int) entries.size()));
    }
    auto overlay = std::make_unique<FileTextInputOverlay> (TRANS ("Change Key"), message, initial, TRANS ("OK"),
                                                           checkKeyText, true, juce::String(), parseKeyInput);
    // Only the ids are captured; the submit needs nothing else from the entries.
    overlay->onSubmit = makeSubmit (*this, *overlay, [ids = idsOf (entries)] (CorvaneBrowseEditor& editor,
                                                                               const juce::String& text, bool) {
        // The dialog hands over the text as typed, so it is parsed again here. Blank text becomes
        // an empty key, which is sent for every id in the batch.
        editor.processor->library().edits().updateFileKeyBatch (ids, parseKeyInput (text),
                                                                editor.makeFailureNotice (TRANS ("Change Key Failed")));
    });
    auto* field = &overlay->getTextField();
    showOverlayInSlot (&CorvaneBrowseEditor::textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}

// Sets the tempo of one or more files, either in the library alone or in the MIDI files as well,
// depending on the toggle. The two ways report differently: the first through makeFailureNotice,
// the second with counts of failed files.
void CorvaneBrowseEditor::showChangeBpmDialog (std::vector<FileActionEntry> entries)
{
    if (textInputOverlaySlot != nullptr || entries.empty())
        return;
    juce::String message, initial, toggleText;
    if (entries.size() == 1)
    {
        // One file offers its own tempo, taken from the entry. For several files the field stays
        // empty, as no single value would stand for all of them.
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
    // The switch starts as it was last submitted. The setting is written only on submit, so
    // cancelling the dialog does not change it.
    overlay->getToggle().setOn (BrowseSettings::getChangeTempoInMidiFile (settings), false);
    overlay->onSubmit = makeSubmit (*this, *overlay, [ids = idsOf (entries)] (CorvaneBrowseEditor& editor,
                                                                               const juce::String& text, bool inFiles) {
        // Reads a whole number, so " 128 " gives 128. No range test is made at this point; the
        // text has to be checked by the dialog before it is submitted.
        const int bpm = text.trim().getIntValue();
        // Stored before the edit starts, so the choice is remembered even when the edit then
        // fails.
        BrowseSettings::setChangeTempoInMidiFile (editor.settings, inFiles);
        auto& edits = editor.processor->library().edits();
        if (! inFiles)
        {
            edits.updateFileTempoBatch (ids, bpm, editor.makeFailureNotice (TRANS ("Change BPM Failed")));
            return;
        }
        // This closure may run long after the dialog has gone, so it makes its own weak reference
        // and keeps the flag; the editor reference passed to the submit action must not be
        // captured.
        edits.updateFileTempoInFiles (
            ids, bpm,
            [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (&editor), flag = editor.destroyedFlag] (
                int failed, int total, const juce::String& firstError, const juce::String& firstErrorPath,
                const juce::StringArray& rewrittenFolders) {
                if (flag->load() || safe == nullptr)
                    return;
                auto& library = safe->processor->library();
                // The rewritten files are analysed again, also when others failed.
                const auto watched = library.getWatchedFolders();
                // Scans just the folders that hold rewritten files, not their whole roots. An id
                // of 0 means no watched folder contains the path, for example because it was
                // removed meanwhile, and such a folder is skipped.
                for (const auto& folder : rewrittenFolders)
                    if (const auto rootId = watchedFolderIdForPath (watched, folder); rootId != 0)
                        library.startLibraryScan (juce::File (folder), rootId);
                if (failed > 0)
                {
                    // The log keeps the path and text of the first error, while the user sees only
                    // the counts, such as 2 failed out of 5.
                    CorvaneLog::log ("Change MIDI file tempo failed: " + firstErrorPath + " - " + firstError);
                    safe->showMessageOverlay (TRANS ("Change BPM Failed"),
                                              FileActionTexts::tempoFailureMessage (failed, total));
                }
            });
    });
    auto* field = &overlay->getTextField();
    showOverlayInSlot (&CorvaneBrowseEditor::textInputOverlaySlot, std::move (overlay));
    field->grabKeyboardFocus();
    field->selectAll();
}

//==============================================================================
void CorvaneBrowseEditor::confirmDeleteFiles (std::vector<FileActionEntry> entries)
{
    if (confirmOverlaySlot != nullptr || entries.empty())
        return;
    // The message is built here, before the entries are moved into the closure below. In the
    // reverse order it would be built from an emptied list.
    auto overlay = std::make_unique<ConfirmOverlay> ("Delete File(s)?",
                                                     FileActionTexts::deleteConfirmMessage (entries), "Delete");
    overlay->onConfirm = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                          entries = std::move (entries)] {
        if (flag->load() || safe == nullptr)
            return;
        // Built in the same order as idsOf, so that the path at each index belongs to the id at
        // that index.
        juce::StringArray paths;
        for (const auto& entry : entries)
            paths.add (entry.path);
        safe->processor->library().edits().deleteFiles (idsOf (entries), paths,
                                                         safe->makeFailureNotice (TRANS ("Delete Failed")));
    };
    showOverlayInSlot (&CorvaneBrowseEditor::confirmOverlaySlot, std::move (overlay));
}

//==============================================================================
void CorvaneBrowseEditor::showFileTypeOverlay (std::vector<FileActionEntry> entries, bool inPlace)
{
    if (typeOverlaySlot != nullptr || entries.empty())
        return;
    FileTypeOverlay::FileTypes files;
    for (const auto& entry : entries)
        files.emplace_back (entry.libraryId, entry.typeText);
    auto overlay = std::make_unique<FileTypeOverlay> (std::move (files));
    // The weak reference to the overlay is taken while the local pointer still owns it; after the
    // move at the end there would be nothing to take it from.
    overlay->onApply = [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
                        self = juce::Component::SafePointer<FileTypeOverlay> (overlay.get()),
                        inPlace] (const FileTypeOverlay::FileTypes& changed) {
        // An apply that changed no type starts no edit and leaves the flag below as it was.
        if (flag->load() || safe == nullptr || self == nullptr || changed.empty())
            return;
        // Raised before the edit is started, so it is already set when onFileTypesStored tests it.
        // An edit that is not in place lowers it.
        safe->expectingFileTexts = inPlace;
        auto notice = safe->makeFailureNotice (TRANS ("Set Type Failed"));
        safe->processor->library().edits().updateFileTypes (
            changed, [safe, flag, inPlace, notice] (bool success, const juce::String& error) {
                if (flag->load() || safe == nullptr)
                    return;
                // Lowered on success and on failure alike. A failed edit would otherwise leave it
                // raised, and the next stored types would be taken for this request.
                if (inPlace)
                    safe->expectingFileTexts = false;
                notice (success, error);
            });
    };
    showOverlayInSlot (&CorvaneBrowseEditor::typeOverlaySlot, std::move (overlay));
}

void CorvaneBrowseEditor::onFileTypesStored (const std::vector<std::pair<juce::int64, juce::String>>& applied)
{
    // Reads and clears the flag in one step, so one request leads to at most one in-place update.
    // Types stored without such a request are not handled here.
    if (! std::exchange (expectingFileTexts, false))
        return;
    if (auto* model = getActiveModel())
    {
        // Keyed by id for the model's lookup, so an id that comes twice keeps a single type.
        std::map<juce::int64, juce::String> types (applied.begin(), applied.end());
        model->applyFileTypes (types);
        fileTable.repaint();
    }
    fileTextsApplied = true;
    // Type counts come from the library, not the session registry, so its change counter does not move.
    onFileEditStored();
}
