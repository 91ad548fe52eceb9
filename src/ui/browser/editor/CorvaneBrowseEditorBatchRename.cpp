// CorvaneBrowseEditor: the batch rename. "Rename with rules..." and the
// folder tree's "Rename files in folder..." open BatchRenameDialog over the
// whole window with the state the last one left in "settings.json"; the
// processor loads its rows on a thread of its own and runs the confirmed
// rename on the runner's worker (ProcessorBatchRenameHost). At most one
// dialog is open, and none opens while a run goes on. Message thread only.
//
// Every closure that can arrive later holds the destroyed flag and a weak
// reference to the window, and one to the dialog it was made for; a failed
// test drops it. The paths a run renamed reach every window through the
// processor's finish notice, not through the dialog that started the run: a
// window opened during a run moves them too.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/editor/ProcessorBatchRenameHost.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/rename/view/BatchRenameDialog.h"

MasterLibrary::RenameInputsCompletion CorvaneBrowseEditor::startBatchRename (int fileCount, juce::var storedState)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (batchRenameHost == nullptr)
        batchRenameHost = std::make_unique<ProcessorBatchRenameHost> (*this, processor->library(), destroyedFlag);

    batchRenameDialog.reset();
    batchRenameDialog = std::make_unique<BatchRenameDialog> (fileCount, batchRenameHost.get());
    auto* dialog = batchRenameDialog.get();
    if (storedState.isVoid())
        storedState = BrowseSettings::getBatchRenameSettings (settings);
    dialog->restoreState (storedState);

    // Only the dialog the window still holds is stored and deleted: a
    // replaced one ends its modal state after its successor arrived.
    showModalOverWindow (*dialog, [] (CorvaneBrowseEditor& editor, juce::Component& shown, int result) {
        if (editor.batchRenameDialog.get() == &shown)
            editor.closeBatchRenameDialog (result);
    });

    return [safe = juce::Component::SafePointer<CorvaneBrowseEditor> (this), flag = destroyedFlag,
            target = juce::WeakReference<BatchRenameDialog> (dialog)] (RenameInputs inputs) {
        if (flag->load() || safe == nullptr || target == nullptr)
            return;
        target->setInputs (std::move (inputs));
    };
}

void CorvaneBrowseEditor::closeBatchRenameDialog (int)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (destroyedFlag->load() || batchRenameDialog == nullptr)
        return;
    BrowseSettings::setBatchRenameSettings (settings, batchRenameDialog->saveState());
    batchRenameDialog.reset();
}

void CorvaneBrowseEditor::handleBatchRenameResult (const BatchRenameRunner::Result& result,
                                                   const BatchRenameRunner::Completion& showInDialog)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (destroyedFlag->load())
        return;
    if (showInDialog != nullptr)
        showInDialog (result);
}

void CorvaneBrowseEditor::batchRenameFinished (const std::vector<BatchRenameRunner::RenamedPath>& renamed)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (destroyedFlag->load() || renamed.empty())
        return;

    // The runner has rewritten loop_regions.json on disk, possibly after
    // this window read it; the store's own map would write the old paths
    // back at its next save.
    std::vector<std::pair<juce::String, juce::String>> moves;
    std::map<juce::String, juce::String> newPathByOld;
    for (const auto& file : renamed)
    {
        moves.emplace_back (file.oldPath, file.newPath);
        newPathByOld[file.oldPath] = file.newPath;
    }
    loopRegions->moveRegions (moves);
    // The rows play, drag and look up loop regions by their paths: until
    // the library's refresh arrives they show the new ones.
    for (auto* model : allTableModels())
        model->moveFilePaths (newPathByOld);
    fileTable.repaint();
}

bool CorvaneBrowseEditor::refuseWhileRenameRuns()
{
    if (batchRenameDialog != nullptr)
        return false;
    if (processor->library().isBatchRenameRunning())
    {
        showFileActionNotice (TRANS ("Rename Files"), TRANS ("A rename is still running. Try again when it is done."));
        return false;
    }
    return true;
}

void CorvaneBrowseEditor::renameSelectedFiles (const std::vector<FileMenuEntry>& entries)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (entries.empty() || ! refuseWhileRenameRuns())
        return;
    std::vector<std::pair<juce::int64, juce::String>> files;
    files.reserve (entries.size());
    for (const auto& entry : entries)
        files.emplace_back (entry.libraryId, entry.path);
    auto deliver = startBatchRename ((int) entries.size(), {});
    batchRenameHost->loadFiles (files, std::move (deliver));
}

void CorvaneBrowseEditor::renameFolderFiles (const juce::String& folderPath)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (folderPath.isEmpty() || ! refuseWhileRenameRuns())
        return;
    auto deliver = startBatchRename (0, {});
    batchRenameHost->loadFolder (folderPath, std::move (deliver));
}
