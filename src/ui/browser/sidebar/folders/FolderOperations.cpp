// FolderOperations: files dropped on a folder of the tree, exporting a
// folder with the current transforms, removing watched folders.
// Everything runs on the message thread; the export runs in short slices
// with a pause between them, so that the window answers while it copies.

#include "ui/browser/sidebar/folders/FolderOperations.h"

#include "foundation/CorvaneLog.h"
#include "library/database/rules/PathKeys.h"
#include "master/transforms/MasterTransformSettings.h"
#include "platform/files/PathPrefix.h"
#include "ui/folders/ops/FolderOpsTexts.h"
#include "ui/inspector/actions/TransformedFileName.h"
#include "ui/inspector/actions/overlays/FileActionEntry.h"
#include "ui/pianoroll/folderexport/FolderExportOverlay.h"
#include "ui/widgets/helpers/ExportEvents.h"
#include "ui/widgets/helpers/RevealPath.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/status/WindowStatusBar.h"

#include <map>

// State of one running folder export. The slices hand it to each other through a shared_ptr, and
// bulkExportJob points to the same object, so a cancel from the card reaches the slice that runs
// next. It needs no lock, because slices and card callbacks both run on the message thread.
struct FolderOperations::BulkExportJob
{
    // A copy of the list taken at the start, so the indices stay valid between slices.
    std::vector<CorvaneDatabase::FolderFileItem> files;
    juce::String sourceFolder, targetFolder;
    // Moves on as a file is taken, before it is copied. Between two files it therefore equals
    // exported + failed.
    size_t nextIndex = 0;
    int exported = 0, failed = 0;
    bool cancelled = false;
    // Turns null when the card is deleted. The export does not stop then; it only has no card left
    // to update.
    juce::Component::SafePointer<FolderExportOverlay> overlay;
};

namespace
{
// Exports run for at most this long before the window gets a turn.
constexpr double exportSliceMs = 30.0;
// The wait matters less than the return to the message loop, which can handle input and painting
// before the next slice.
constexpr int pauseBetweenSlicesMs = 1;
} // namespace

FolderOperations::FolderOperations (WindowContext& context) : ctx (context) {}

FolderOperations::~FolderOperations() = default;

//==============================================================================
// Files dropped on a folder.

juce::int64 FolderOperations::findWatchedFolderIdForPath (const juce::String& path)
{
    // Trailing separators are cut first, so "/Music/Loops/" is looked up as "/Music/Loops". File
    // counts are skipped because only the folders themselves matter here. An id of 0 means that no
    // watched folder matches.
    return watchedFolderIdForPath (ctx.processor.library().getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped),
                                   trimTrailingSeparators (path));
}
// Runs a library file through the current transforms, the drum-channel step and the loop trim, in
// that order. Returns the path of the resulting copy, or an empty string when the record is
// missing or no step made a new file; outName is written only in the first case. Callers then fall
// back to the original file and its own stem.
juce::String FolderOperations::renderChangedCopy (juce::int64 id, juce::String& outName)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto record = ctx.processor.library().getLibraryFileById (id);
    if (! record.found || record.filePath.isEmpty())
        return {};

    auto spec = ctx.fileActions().renderTransformedCopy (record, id, record.filePath, 0, 0);
    // A copy that stays (beside its file, in an export) is named after what
    // changed in it, and so is the track inside; drags keep the cache's
    // shorter names.
    spec.outputName = buildTransformedFileName (fileNameStem (record.filePath), spec.transforms,
                                                ctx.processor.transforms().getKeyShiftSettings().scaleType);
    // Also without transforms: the drum-channel step may still give the file
    // a channel-10 copy, as a drag out of the window does. Neither step reads
    // or writes anything when it has nothing to do.
    auto rendered = MidiDragExport::prepareDragFile (spec);
    // A failed render falls back to the original file, so the loop trim below still has something
    // to work on.
    if (rendered.isEmpty() || ! juce::File (rendered).existsAsFile())
        rendered = record.filePath;

    // The trim works on the rendered file but gets the id and path of the original too. If the
    // original path comes back, there is no separate copy to hand over.
    const auto trimmed = ctx.fileActions().dragPathWithLoopRegion (id, record.filePath, juce::File (rendered)).getFullPathName();
    if (trimmed == record.filePath)
        return {};

    // The result is a bare name, since the callers deal with the extension separately. "Bass.mid"
    // and "Bass.MID" both become "Bass", and an empty result is replaced by the stem of the
    // original file.
    auto name = spec.outputName.endsWithIgnoreCase (".mid") ? spec.outputName.dropLastCharacters (4) : spec.outputName;
    if (name.isEmpty())
        name = fileNameStem (record.filePath);
    // A path other than the rendered one means the trim wrote a file of its own, so "Bass" becomes
    // "Bass_loop".
    if (trimmed != rendered)
        name << "_loop";
    outName = name;
    return trimmed;
}
// Places files in a watched folder and then starts the rescans. ids runs parallel to paths: ids[v]
// belongs to paths[v]. It may be shorter, and a missing or non-positive id means the file is taken
// as it is, without transforms. Returns true as soon as one file was placed, even if others were
// skipped.
bool FolderOperations::importDroppedFiles (const juce::StringArray& paths, const std::vector<juce::int64>& ids,
                                              const juce::String& targetFolder, bool move)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const juce::File target (targetFolder);
    if (targetFolder.isEmpty() || ! target.isDirectory())
        return false;

    auto& library = ctx.processor.library();
    // Read once and used for the target, for the path of its watched folder and for the source
    // folders of moved files, so these lookups agree with each other.
    const auto watchedFolders = library.getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    const auto watched = watchedFolderIdForPath (watchedFolders, target.getFullPathName());
    if (watched == 0)
    {
        ctx.statusBar().showStatusNotice (TRANS ("Drop target is not watched"));
        return false;
    }
    // Looked up by id instead of being taken from the target, because relinkMovedFile wants the
    // path of the watched folder that belongs to the id.
    juce::String watchedPath;
    for (const auto& folder : watchedFolders)
        if (folder.id == watched)
            watchedPath = folder.folderPath;

    PlacedFilesTally tally;
    juce::StringArray movedFrom;
    for (int v = 0; v < paths.size(); ++v)
    {
        const auto& path = paths[v];
        juce::String changedName, changed;
        // The size check has to come before the index, as ids may be shorter than paths.
        if ((size_t) v < ids.size() && ids[(size_t) v] > 0)
            changed = renderChangedCopy (ids[(size_t) v], changedName);
        // When the copy is not there as a file, the original path is used and must then pass the
        // MIDI check itself.
        const bool isChangedCopy = changed.isNotEmpty() && juce::File (changed).existsAsFile();

        // Only MIDI files belong in the library; anything else is skipped.
        if (! isChangedCopy && (path.isEmpty() || ! isMidiFilePath (path)))
        {
            ++tally.skipped;
            continue;
        }
        const juce::File file (isChangedCopy ? changed : path);
        const auto base = isChangedCopy ? changedName : fileNameStem (path);
        // With move set, a file with changes is still only copied, while an unchanged file in the
        // same drop is moved.
        const bool moveThis = move && ! isChangedCopy;   // a transformed copy never replaces its source
        const auto result = placeFileInFolder (file, path, base, target, moveThis);
        if (result.outcome != PlacedFile::Outcome::placed)
        {
            ++tally.skipped;
            continue;
        }
        ++tally.placed;
        if (isChangedCopy)
            ++tally.changedCopies;
        if (moveThis)
        {
            ++tally.moved;
            // Collected without duplicates, so ten files moved out of one folder cause one rescan
            // of it, not ten.
            movedFrom.addIfNotAlreadyThere (file.getParentDirectory().getFullPathName());
            // The library row follows the file, so its rating, notes and
            // genres are still there after the rescans below.
            if (! library.relinkMovedFile (file.getFullPathName(), result.destination.getFullPathName(), watched,
                                           watchedPath))
                CorvaneLog::log ("[FolderDrop] the library row did not follow " + file.getFullPathName() + " to "
                                 + result.destination.getFullPathName());
        }
    }

    if (tally.placed > 0)
    {
        // Scans start only after the loop, when the rows of moved files have been relinked. Only
        // the target folder is passed, together with the id of its watched folder.
        library.startLibraryScan (target, watched);
        for (const auto& folder : movedFrom)
        {
            // Files moved within the target folder need no second scan, as it was just started
            // above.
            if (folder == target.getFullPathName())
                continue;
            // A file may come from a folder that is not watched. The id is then 0 and there is no
            // library folder to scan.
            if (const auto id = watchedFolderIdForPath (watchedFolders, folder); id != 0)
                library.startLibraryScan (juce::File (folder), id);
        }
    }
    CorvaneLog::log ("[FolderDrop] placed=" + juce::String (tally.placed) + " moved=" + juce::String (tally.moved)
                     + " skipped=" + juce::String (tally.skipped) + " target=" + target.getFullPathName());
    // Shown also when nothing was placed, so the user learns about skipped files. Two plain MIDI
    // files and one changed copy that all get placed give placed = 3 and changedCopies = 1.
    ctx.statusBar().showStatusNotice (placedFilesNotice (tally));
    return tally.placed > 0;
}

//==============================================================================
// The folder menu's actions on a folder's files.

void FolderOperations::actOnFolderFiles (const juce::String& folderPath, const juce::String& folderName,
                                         const FolderFilesAction& action)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    // Transpose works on ids alone and goes through confirmTransposeFolder, so it leaves before
    // the file list and the question below are made.
    if (action.kind == FolderFilesAction::Kind::transpose)
    {
        // No ids without an open library; the transpose then does nothing.
        ctx.fileActions().confirmTransposeFolder (library.getFileIdsUnderPath (folderPath), action.transposeType,
                                                  folderName);
        return;
    }

    const auto items = library.getFileItemsUnderPath (folderPath);
    if (items.empty())
    {
        CorvaneLog::log ("Folder action skipped: no files under " + folderPath);
        return;
    }

    // The files as they were listed: a question answered later acts on them.
    const auto act = [items, action] (WindowContext& window) {
        // The window comes in as a parameter and the captures are copies, so this can run long
        // after actOnFolderFiles has returned without holding a reference to ctx.
        std::vector<juce::int64> ids;
        for (const auto& item : items)
            ids.push_back (item.id);
        auto& edits = window.processor.library().edits();
        switch (action.kind)
        {
            case FolderFilesAction::Kind::setType:
            {
                std::vector<FileActionEntry> entries;
                for (const auto& item : items)
                    entries.push_back ({ item.id, item.filePath, item.fileName, item.classification, item.genre, item.tempo });
                // Changes no file by itself: it hands the entries to the overlay, where the type
                // is picked.
                window.overlays().showFileTypeOverlay (std::move (entries), false);
                break;
            }
            case FolderFilesAction::Kind::clearGenre:
                edits.clearFilesGenre (ids, window.overlays().makeFailureNotice (TRANS ("Genre Failed")));
                break;
            case FolderFilesAction::Kind::setGenre:
                edits.setFilesGenre (ids, action.genre, window.overlays().makeFailureNotice (TRANS ("Genre Failed")));
                break;
            // Not reached, since transpose returned above; the case keeps the switch complete for
            // the kinds handled here.
            case FolderFilesAction::Kind::transpose: break;
        }
    };

    // An action without a question runs at once. With one, act waits for the confirmation.
    const auto question = folderFilesQuestion (action, (int) items.size(), folderName);
    if (! question.has_value())
    {
        act (ctx);
        return;
    }
    // The answer may come when the window is already gone, so the flag and the window reference
    // are both checked before act touches it.
    ctx.overlays().showConfirmOverlay (question->title, question->message, TRANS ("Confirm"),
                                       [safe = WindowRef (ctx), flag = ctx.destroyedFlag, act] {
                                           if (! flag->load() && safe != nullptr)
                                               act (*safe.getComponent());
                                       });
}

//==============================================================================
// Transformed copies of chosen files.

void FolderOperations::saveChangedCopies (const std::vector<juce::int64>& ids)
{
    JUCE_ASSERT_MESSAGE_THREAD
    // Grouped by folder, in the folders' order; inside a group the files
    // keep the order they were chosen in.
    std::map<juce::String, std::pair<juce::StringArray, std::vector<juce::int64>>> groups;
    for (auto id : ids)
    {
        // An invalid id gets an empty record, which the next check drops in the same way as an id
        // the library does not know.
        const auto record = id > 0 ? ctx.processor.library().getLibraryFileById (id) : CorvaneDatabase::FileRecord {};
        if (! record.found || record.filePath.isEmpty())
            continue;
        // Path and id are added together, which keeps the two lists parallel as importDroppedFiles
        // needs them. With ids 5, 8 and 9, where 5 and 9 lie in /A and 8 in /B, this gives /A {5,
        // 9} and /B {8}.
        auto& group = groups[juce::File (record.filePath).getParentDirectory().getFullPathName()];
        group.first.add (record.filePath);
        group.second.push_back (id);
    }
    // Each group goes back into its own folder. move is false, so the chosen files stay where they
    // are.
    for (const auto& [folder, files] : groups)
        importDroppedFiles (files.first, files.second, folder, false);
    if (! groups.empty())
        recordBulkExportEvent ("selection", (int) ids.size());
}

//==============================================================================
// Removing watched folders.

void FolderOperations::removeFolders (const std::vector<juce::int64>& ids)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& library = ctx.processor.library();
    // No removal is offered while a scan or another removal runs.
    if (library.isLibraryScanning() || library.isRemovingFolders())
        return;

    const auto watched = library.getWatchedFolders (CorvaneDatabase::FolderFileCounts::skipped);
    // Keeps the order of ids but drops invalid, repeated, unknown and disabled ones. The ids {4,
    // 4, 0, 7}, with 7 disabled, leave only folder 4.
    std::vector<CorvaneDatabase::WatchedFolder> folders;
    for (auto id : ids)
    {
        if (id <= 0)
            continue;
        const bool taken = std::any_of (folders.begin(), folders.end(), [id] (const auto& f) { return f.id == id; });
        if (taken)
            continue;
        for (const auto& folder : watched)
            if (folder.enabled && folder.id == id)
            {
                folders.push_back (folder);
                break;
            }
    }
    if (folders.empty())
        return;

    const auto question = removeFoldersQuestion (folders);
    // The callback keeps copies of the folder entries, not just ids, because their names and paths
    // are still needed once the library has dropped them.
    ctx.overlays().showConfirmOverlay (question.title, question.message, TRANS ("Remove"),
                        [safe = WindowRef (ctx), flag = ctx.destroyedFlag, folders] {
                            if (! flag->load() && safe != nullptr)
                                safe->folderOps().removeFoldersConfirmed (folders, true);
                        });
}
// Starts the removal, whose result arrives later in foldersRemoved. The destroyed flag is checked
// again here, so the method does not depend on its caller for that.
void FolderOperations::removeFoldersConfirmed (std::vector<CorvaneDatabase::WatchedFolder> folders, bool confirmed)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! confirmed || ctx.destroyedFlag->load())
        return;

    std::vector<juce::int64> ids;
    for (const auto& folder : folders)
        ids.push_back (folder.id);
    // The callback captures its own copy of folders, which is why the vector can be moved into
    // foldersBeingRemoved below.
    const bool started = ctx.processor.library().removeWatchedFolders (
        std::move (ids), [safe = WindowRef (ctx), flag = ctx.destroyedFlag, folders] (const std::vector<juce::int64>& removedIds) {
            if (! flag->load() && safe != nullptr)
                safe->folderOps().foldersRemoved (folders, removedIds);
        });
    // The return value only says whether the removal began. If it did not, foldersBeingRemoved
    // stays as it was and the notice reports 0 removed folders.
    if (started)
        foldersBeingRemoved = std::move (folders);
    else
        ctx.statusBar().showStatusNotice (removedFoldersNotice (0, (int) folders.size(), {}));
    ctx.statusBar().updateStatusBar();
    ctx.sidebar().updateFolderButtons();
}
// Takes the removed folders out of the current selection, saves it if it changed, and refreshes
// the views. folders is what was asked for and removedIds what is really gone, which may be less:
// asked for {3, 5} with removedIds {5}, a selection of {3, 5} keeps 3.
void FolderOperations::foldersRemoved (const std::vector<CorvaneDatabase::WatchedFolder>& folders,
                                       const std::vector<juce::int64>& removedIds)
{
    JUCE_ASSERT_MESSAGE_THREAD
    foldersBeingRemoved.clear();

    // The selection as it is now: the user may have chosen other folders
    // while the removal ran.
    const bool hadSelection = ! ctx.fileList().getFolderScope().isEmpty();
    // A copy, not a reference, since the loop below edits the live scope and the two are compared
    // afterwards.
    const auto before = ctx.fileList().getFolderScope();
    int removed = 0;
    juce::String lastName;
    for (const auto& folder : folders)
    {
        if (std::find (removedIds.begin(), removedIds.end(), folder.id) == removedIds.end())
            continue;
        ++removed;
        lastName = folderDisplayName (folder);
        auto& scopeIds = ctx.fileList().folderScope.folderIds;
        scopeIds.erase (std::remove (scopeIds.begin(), scopeIds.end(), folder.id), scopeIds.end());
        auto& prefixes = ctx.fileList().folderScope.pathPrefixes;
        // Selected subfolders go with their watched folder. When /Music/Loops is removed, the
        // prefix /Music/Loops/Drums is dropped, while /Music stays.
        prefixes.erase (std::remove_if (prefixes.begin(), prefixes.end(),
                                        [&folder] (const juce::String& p) {
                                            return corvane::platform::isSameOrUnderPath (p, folder.folderPath);
                                        }),
                        prefixes.end());
    }

    if (removed > 0)
    {
        // Only a selection that this removal emptied is reset. If nothing was selected before, the
        // selected file and the tree are left alone.
        if (hadSelection && ctx.fileList().folderScope.isEmpty())
        {
            ctx.fileList().selectedFileId = 0;
            ctx.sidebar().clearFolderTreeSelection();
            // With neither folders nor collections active the list would have no scope, so the
            // primary collection is shown, provided its list model exists.
            if (ctx.fileList().getActiveCollections().empty() && ctx.collections().collectionsListModel != nullptr)
                ctx.collections().getCollectionsListModel()->showPrimaryActiveCollection();
        }
        if (before.folderIds != ctx.fileList().getFolderScope().folderIds || before.pathPrefixes != ctx.fileList().getFolderScope().pathPrefixes)
            ctx.collections().persistFolderAndCollectionSelection();
        ctx.statusBar().showStatusNotice (removedFoldersNotice (removed, (int) folders.size(), lastName));
        // The views are rebuilt after the scope was trimmed, so that they no longer ask for the
        // removed folders.
        ctx.sidebar().refreshFolders (false);
        ctx.collections().rebuildCollectionsModel();
        ctx.fileList().refreshFiles();
    }
    else
        ctx.statusBar().showStatusNotice (removedFoldersNotice (0, (int) folders.size(), {}));
    // Reached on success and failure alike, because the removal has ended either way.
    ctx.statusBar().updateStatusBar();
    ctx.sidebar().updateFolderButtons();
}

//==============================================================================
// Exporting a folder with the current transforms.

FolderExportOverlay* FolderOperations::getFolderExportOverlay() const noexcept
{
    // The cast gives null for an empty slot as well, so callers need only one check.
    return dynamic_cast<FolderExportOverlay*> (folderExportSlot.get());
}
void FolderOperations::openFolderExportWithTransformations (const juce::String& folderPath)
{
    // One export at a time. The job is tested besides the slot because it can go on running after
    // its card was closed.
    JUCE_ASSERT_MESSAGE_THREAD
    if (folderExportSlot != nullptr || bulkExportJob != nullptr)
        return;

    // Read once and kept in exportFiles, so the number on the card is the number of files the
    // export will go through.
    auto files = ctx.processor.library().getFileItemsUnderPath (folderPath);
    if (files.empty())
    {
        ctx.statusBar().showStatusNotice (TRANS ("No MIDI files in this folder"));
        return;
    }

    auto& transforms = ctx.processor.transforms();
    // Names of the enabled transforms for the card. With Key Shift and Groove on, the untranslated
    // text is "Key Shift, Groove". It may be empty, and the export is offered all the same.
    juce::StringArray changes;
    if (transforms.getDrumMapSettings().enabled)
        changes.add (TRANS ("DrumMap"));
    if (transforms.getKeyShiftSettings().enabled)
        changes.add (TRANS ("Key Shift"));
    if (transforms.getChordFitSettings().enabled)
        changes.add (TRANS ("Chord Fit"));
    if (transforms.getGrooveSettingsCopy().enabled)
        changes.add (TRANS ("Groove"));

    auto overlay = std::make_unique<FolderExportOverlay> ((int) files.size(), changes.joinIntoString (", "));
    // The plain pointer is needed to set the callbacks; ownership moves into the slot at the end
    // of the method.
    auto* card = overlay.get();
    const WindowRef safe (ctx);
    const auto flag = ctx.destroyedFlag;
    // The callbacks go through this check and the window reference instead of capturing this, as
    // the card may call them late.
    const auto alive = [safe, flag] { return ! flag->load() && safe != nullptr; };

    card->onChooseFolder = [safe, alive] {
        if (alive())
            safe->folderOps().chooseFolderExportTarget();
    };
    card->onStartExport = [safe, alive] (const juce::String& target) {
        if (alive())
            safe->folderOps().startBulkExport (target);
    };
    // Only sets a flag. A slice reads it before taking the next file, so the file being copied is
    // finished and the export then ends in the normal way, with its counts.
    card->onCancelExport = [safe, alive] {
        if (alive() && safe->folderOps().bulkExportJob != nullptr)
            safe->folderOps().bulkExportJob->cancelled = true;
    };
    card->onShowTarget = [safe, alive] (const juce::String& folder) {
        if (alive())
            revealPathInFileManagerOrSay (folder, &safe->window);
    };
    // Stored before the card is shown, since its callbacks lead to methods that read both.
    exportSourceFolder = folderPath;
    exportFiles = std::move (files);
    ctx.overlays().showOverlayInSlot (folderExportSlot, std::move (overlay));
}
void FolderOperations::chooseFolderExportTarget()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (ctx.sidebar().activeFolderChooser != nullptr)
        return;
    // The sidebar owns the chooser, because it must stay alive while the dialog is open. A chooser
    // that is already there blocks a second one.
    ctx.sidebar().activeFolderChooser = std::make_unique<juce::FileChooser> (TRANS ("Choose a target folder..."), juce::File(), "");
    ctx.sidebar().activeFolderChooser->launchAsync (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
        [safe = WindowRef (ctx), flag = ctx.destroyedFlag] (const juce::FileChooser& chooser) {
            if (flag->load() || safe == nullptr)
                return;
            // The result is copied out first: the reset on the next line destroys the chooser that
            // the parameter refers to.
            const auto result = chooser.getResult();
            safe->sidebar().activeFolderChooser.reset();
            safe->folderOps().onFolderExportTargetChosen (result);
        });
}
void FolderOperations::onFolderExportTargetChosen (const juce::File& chosen)
{
    // The card may have been closed while the dialog was open, and an empty file means the dialog
    // was cancelled.
    auto* card = getFolderExportOverlay();
    if (card == nullptr || chosen == juce::File())
        return;
    // Checked here so that the user sees the problem right after choosing. startBulkExport checks
    // again, as it accepts whatever path it is given.
    const auto problem = folderExportTargetProblem (exportSourceFolder, chosen.getFullPathName());
    if (problem.isNotEmpty())
        card->showTargetError (problem);
    else
        card->setTargetFolder (chosen.getFullPathName());
    card->repaint();
}
void FolderOperations::startBulkExport (const juce::String& targetFolder)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* card = getFolderExportOverlay();
    if (card == nullptr || bulkExportJob != nullptr || ctx.destroyedFlag->load())
        return;
    const auto problem = folderExportTargetProblem (exportSourceFolder, targetFolder);
    if (targetFolder.isEmpty() || problem.isNotEmpty())
    {
        // An empty target may come without a problem text; the prompt to choose a folder is shown
        // then.
        card->showTargetError (problem.isNotEmpty() ? problem : TRANS ("Choose a target folder..."));
        return;
    }

    auto job = std::make_shared<BulkExportJob>();
    job->files = exportFiles;
    job->sourceFolder = exportSourceFolder;
    job->targetFolder = targetFolder;
    job->overlay = card;
    // Set before the first slice, as the cancel callback and the check against a second export
    // look here.
    bulkExportJob = job;
    card->startExport ((int) job->files.size());
    card->resized();
    card->repaint();
    // The first slice runs inside this call, so a small folder can be finished before the method
    // returns.
    runBulkExportSlice (std::move (job));
}
// Copies files until the time is up, then either schedules itself again or reports the result.
// Every slice works on the same job, which carries the position and the counts from one to the
// next.
void FolderOperations::runBulkExportSlice (std::shared_ptr<BulkExportJob> job)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto deadline = ctx.nowMs() + exportSliceMs;
    const juce::File sourceRoot (job->sourceFolder), targetRoot (job->targetFolder);
    // The time is checked between files, never inside one, so a slice can overrun. With files of
    // 12 ms each, they start at 0, 12 and 24 ms, and the slice ends at about 36 ms instead of 30.
    while (! job->cancelled && job->nextIndex < job->files.size() && ctx.nowMs() < deadline)
    {
        const auto& item = job->files[job->nextIndex++];
        juce::String changedName;
        const auto changed = renderChangedCopy (item.id, changedName);
        const bool isChangedCopy = changed.isNotEmpty() && ! juce::File (changed).isDirectory();
        const juce::File source (isChangedCopy ? changed : item.filePath);
        const auto base = isChangedCopy ? changedName : fileNameStem (item.filePath);

        // The file goes into the mirrored subfolder under a name nothing has,
        // claimed without replacing, so an export never overwrites a file in
        // the target.
        const auto mirrored = mirrorIntoFolder (sourceRoot, juce::File (item.filePath), targetRoot, base);
        const auto folder = mirrored.getParentDirectory();
        // The order matters: the folder is created only when the source exists and a mirrored path
        // was found, so a failed file leaves no empty folder. A folder that is already there
        // counts as success.
        bool ok = source.existsAsFile() && mirrored != juce::File() && folder.createDirectory().wasOk();
        // The extension comes from the original file, also for a changed copy. An empty result
        // means that the file could not be placed, and it counts as failed.
        if (ok)
            ok = placeUnderFreeName (source, folder, base, juce::File (item.filePath).getFileExtension(), false)
                 != juce::File();
        if (ok)
            ++job->exported;
        else
            ++job->failed;
    }

    // True only when the time ran out. A cancelled job, or one with no files left, goes on to the
    // final report.
    const bool more = ! job->cancelled && job->nextIndex < job->files.size();
    if (more)
    {
        if (auto* card = job->overlay.getComponent())
        {
            card->setProgress ((int) job->nextIndex, (int) job->files.size());
            card->repaint();
        }
        // The call holds the job alive during the pause. It uses this directly, so the flag has to
        // be checked before anything else.
        delayedCalls.callAfter (pauseBetweenSlicesMs, [this, flag = ctx.destroyedFlag, job] {
            if (! flag->load())
                runBulkExportSlice (job);
        });
        return;
    }

    if (auto* card = job->overlay.getComponent())
    {
        card->finishExport (job->exported, job->failed, job->cancelled, job->targetFolder);
        card->resized();
        card->repaint();
        card->grabKeyboardFocus();
    }
    // Recorded after a cancel too, with the number of files copied up to then.
    recordBulkExportEvent ("folder", job->exported);
    // Clears the member only if it still points to this job, which makes room for the next export.
    // The parameter keeps the job itself alive until the method returns.
    if (bulkExportJob == job)
        bulkExportJob.reset();
}
