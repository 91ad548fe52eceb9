#pragma once

// WindowOverlays: the modal overlays and dialogs over the whole window. It
// owns one slot per overlay kind (a notice, a confirmation, the type list,
// a text dialog), the batch rename dialog with the host that reaches the
// program for it, and the flags of a type edit waiting for the processor's
// report. The file actions, the folders and collections and the stack's set
// menu open their questions here; the edits go to the processor's library.
// While it listens, every batch rename's end (also one another window
// started) moves this window's loop regions and rows to the new paths.
// Message thread only.

#include "ui/browser/editor/WindowContext.h"
#include "master/library/BatchRenameRunner.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/overlays/ProcessorBatchRenameHost.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/inspector/actions/overlays/ConfirmOverlay.h"
#include "ui/inspector/actions/overlays/FileActionEntry.h"
#include "ui/inspector/actions/overlays/FileTextInputOverlay.h"
#include "ui/inspector/actions/overlays/FileTypeOverlay.h"
#include "ui/inspector/actions/overlays/MessageOverlay.h"
#include "ui/rename/view/BatchRenameDialog.h"

class BatchRenameDialog;
class ProcessorBatchRenameHost;

#include <juce_gui_basics/juce_gui_basics.h>

class WindowOverlays : private MasterLibrary::BatchRenameListener
{
private:
    /** What runs once a modal overlay's state ends, with its modal result,
        while the window and the overlay still exist. */
    using ModalEnd = std::function<void (WindowContext& window, juce::Component& shown, int result)>;

public:
    explicit WindowOverlays (WindowContext& context);
    ~WindowOverlays() override;

    // Batch rename: the dialog over the whole window, its rows loaded by the
    // processor, its run and result.
    /** Opens the dialog for fileCount files (0 while a folder loads) with the
        stored state (void: "batchRename" of settings.json), modal, over the
        whole window; a dialog held before is deleted. The answer hands
        loaded rows to this dialog while it and the window exist. */
    MasterLibrary::RenameInputsCompletion startBatchRename (int fileCount, juce::var storedState);
    /** The dialog's modal end: its state is stored, then it is deleted. */
    void closeBatchRenameDialog (int result);
    /** A run's result, after every window has moved the loop regions and
        rows of its renamed files (batchRenameFinished): showInDialog (the
        dialog's own closure, which drops it once that dialog is gone) shows
        it. */
    void handleBatchRenameResult (const BatchRenameRunner::Result& result,
                                  const BatchRenameRunner::Completion& showInDialog);
    /** "Rename with rules...": the dialog for the chosen files. */
    void renameSelectedFiles (const std::vector<FileMenuEntry>& entries);
    /** "Rename files in folder...": the dialog for the library files below it. */
    void renameFolderFiles (const juce::String& folderPath);
    /** False while the dialog is open (nothing said) or a rename runs (a
        notice says so); true otherwise. */
    bool refuseWhileRenameRuns();
    /** Whichever window started a batch rename, this one's loop regions and
        rows follow the files it renamed while it listens. */
    void listenToBatchRenames (bool listen);
    /** Shutdown: a run the dialog started goes on; its progress and result are dropped. */
    void deleteBatchRenameDialog();

    // Overlays and dialogs of the file actions. Each covers the whole window,
    // is modal and lives in a slot of its kind until its modal state ends.
    /** A notice with one "OK"; a second notice replaces the first. */
    void showMessageOverlay (juce::String title, juce::String body);
    /** A confirmation; onConfirm runs posted after the button's handler.
        An empty cancelLabel reads "Cancel". */
    void showConfirmOverlay (juce::String title, juce::String message,
                             juce::String confirmLabel, std::function<void()> onConfirm,
                             juce::String cancelLabel = {});
    void showRenameFileDialog (FileActionEntry entry);
    void showChangeKeyDialog (std::vector<FileActionEntry> entries);
    void showChangeBpmDialog (std::vector<FileActionEntry> entries);
    /** The tri-state type list; inPlace when the context menu asks. */
    void showFileTypeOverlay (std::vector<FileActionEntry> entries, bool inPlace);
    void confirmDeleteFiles (std::vector<FileActionEntry> entries);
    /** The name dialog of the drum map's "save as"; onSave gets the trimmed name,
        which holds no "/", "\\" or "..". */
    void saveDrumMappingAs (juce::String initialName, std::function<void (juce::String)> onSave);
    /** A typed key in the library's short form ("F# min", "Bb"), or empty
        when the text names no key. */
    static juce::String parseKeyInput (const juce::String& text);
    /** The key field's check: empty, or a key parseKeyInput reads. */
    static juce::String checkKeyText (const juce::String& text);
    /** A library edit's completion that shows a failure with its error text
        under the title (already translated); a success or a failure without
        text shows nothing. */
    std::function<void (bool, const juce::String&)> makeFailureNotice (juce::String title);
    /** The processor's report of stored type texts: applied to the rows
        while a type edit of this window waits for it. */
    void onFileTypesStored (const std::vector<std::pair<juce::int64, juce::String>>& applied);

    // Showing an overlay over the window.
    /** Puts the overlay into its slot, over the whole window, modal; the
        slot is emptied when the modal state of that very overlay ends. */
    void showOverlayInSlot (std::unique_ptr<juce::Component>& slot, std::unique_ptr<juce::Component> overlay);
    /** Shows the child over the whole of `over` (the window when null), in
        front, with the keyboard focus, and modal. `ended` runs with the modal
        result once that state ends, while the window and the child still exist. */
    void showModalOverWindow (juce::Component& shown, ModalEnd ended, juce::Component* over = nullptr);
    /** The window's size changed: the overlays and the rename dialog cover it. */
    void coverWindow();

    BatchRenameDialog* getBatchRenameDialog() const noexcept { return batchRenameDialog.get(); }
    MessageOverlay* getMessageOverlay() const noexcept;
    ConfirmOverlay* getConfirmOverlay() const noexcept;
    FileTextInputOverlay* getTextInputOverlay() const noexcept;
    FileTypeOverlay* getTypeOverlay() const noexcept;
    /** A type or genre edit of this window waits for the processor's report
        of the stored texts, which then go straight into the rows. */
    bool isExpectingFileTexts() const noexcept { return expectingFileTexts; }
    void setExpectingFileTexts (bool expecting) noexcept { expectingFileTexts = expecting; }

    // The rename dialog, the overlays' slots and the type edit's flags. The
    // stack host and the collection editing put their questions and name
    // dialogs into the confirm and text slots (and leave them alone while
    // one is open); the table's library refresh takes fileTextsApplied.
    std::unique_ptr<BatchRenameDialog> batchRenameDialog;
    std::unique_ptr<juce::Component> messageOverlaySlot, confirmOverlaySlot, typeOverlaySlot, textInputOverlaySlot;
    bool expectingFileTexts = false;
    // The rows already carry the new texts: the next library reset skips
    // its list refresh once.
    bool fileTextsApplied = false;

private:
    WindowContext& ctx;
    /** Any run's end, also one a closed window started: the loop regions
        and the rows of every renamed file follow it to its new path. */
    void batchRenameFinished (const std::vector<BatchRenameRunner::RenamedPath>& renamed) override;

    // The host the dialog reaches the program through. Declared after the
    // dialog, it goes first; the window deletes the dialog before that
    // (deleteBatchRenameDialog), and the dialog's destructor does not use it.
    std::unique_ptr<ProcessorBatchRenameHost> batchRenameHost;

    JUCE_DECLARE_NON_COPYABLE (WindowOverlays)
};
