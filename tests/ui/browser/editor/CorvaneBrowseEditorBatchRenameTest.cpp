// The batch rename dialog in the browser window on a real processor with
// library files on disk: the folder tree's "Rename files in folder..." and
// the file menu's "Rename with rules..." open it with the processor's rows,
// a second request while it is open or a run goes on opens nothing, closing
// stores its state for the next dialog, and a confirmed run renames the file
// on disk and in the library, says so in the banner and takes the file's loop
// region along, also in a window opened during the run. Late deliveries reach
// neither a closed dialog's successor nor a closed window, and keys the
// dialog leaves unused do not reach the window below it. Folders the user
// adds bring the offer to rename their generically named files once their
// scans have ended.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/browser/filelist/LoopRegionStore.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "ui/inspector/actions/FileContextMenu.h"
#include "ui/rename/view/BatchRenameDialog.h"

#include "support/ListedFilesWindow.h"
#include "support/QuietWindowSeams.h"
#include "analysis/plans/RenameInputs.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "master/library/BatchRenameRunner.h"
#include "master/library/MasterLibrary.h"
#include "services/LegacyMigration.h"
#include "ui/browser/listarea/FileActions.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/inspector/output/OutputChoice.h"
#include "ui/rename/model/BatchRenameModel.h"
#include "analysis/plans/RenameOptionsJson.h"
#include "support/MidiTestFiles.h"

#include <gtest/gtest.h>

namespace browse_editor_batch_rename_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

/** A runner that is always in the middle of a run. */
struct RunningRunner final : BatchRenameRunner
{
    // Refuses the run and calls neither callback. What a caller sees is isBusy() being true, with
    // no run to wait for and none to end.
    bool start (std::vector<Item>, Progress, Completion, std::shared_ptr<std::atomic<bool>>) override { return false; }
    bool isBusy() const override { return true; }
    void requestStop() override {}
};

/** A run that goes on until the test ends it, which ends as a real run
    does: the processor's finish notice, then the run's own completion. It
    touches neither disk nor library. */
struct HeldRunner final : BatchRenameRunner
{
    // setBatchRenameRunner hands the runner to this same library, so the reference points back at
    // its owner. finish() needs it to send the library's notice.
    explicit HeldRunner (MasterLibrary& owner) : library (owner) {}

    // Keeps the items and the completion for finish() and drops the progress callback and the stop
    // flag. Returning true with running set makes isBusy() hold until the test calls finish().
    bool start (std::vector<Item> toRename, Progress, Completion done, std::shared_ptr<std::atomic<bool>>) override
    {
        items = std::move (toRename);
        completion = std::move (done);
        running = true;
        return true;
    }
    bool isBusy() const override { return running; }
    void requestStop() override {}

    // Ends the run synchronously on the calling thread, so a test can check what the notice
    // changed on the next line without pumping messages. The pair from/to is reported as given and
    // is not checked against the items, so the test must pass the path of the file it started the
    // run with.
    void finish (const juce::String& from, const juce::String& to)
    {
        Result result;
        // One entry per item, so that result.items has the same length and order as the items
        // start() received.
        result.items.assign (items.size(), ItemResult { 0, {} });
        result.renamed.push_back ({ from, to });
        // Cleared before the notice and the completion, so that whatever they call sees isBusy()
        // as false and takes the run as over.
        running = false;
        library.onBatchRenameFinished (result, items);
        // Empty when start() was given no completion or did not run at all; the library's notice
        // goes out in either case.
        if (completion != nullptr)
            completion (result);
    }

    MasterLibrary& library;
    std::vector<Item> items;
    Completion completion;
    // Tests read this after startRename() to be sure that the dialog really reached the runner,
    // before they call finish().
    bool running = false;
};

// Puts two listed files into the Songs folder but opens no window. Each test calls openWindow()
// itself, since some must first install a runner or write settings that the window or its dialog
// is to find.
class BatchRenameWindow : public corvane::test::ListedFilesWindow
{
protected:
    BatchRenameWindow()
    {
        for (const auto* name : { "Take 1.mid", "Take 2.mid" })
        {
            juce::MidiMessageSequence track;
            track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0.0);
            track.addEvent (juce::MidiMessage::noteOff (1, 60), 1800.0);
            // Links the note-off at 1800 to the note-on at 0; adding events to a sequence does not
            // pair them by itself.
            track.updateMatchedPairs();
            // The order of the calls fixes the indices the tests use: ids[0] and paths[0] are
            // "Take 1.mid", ids[1] and paths[1] are "Take 2.mid".
            addFile (songs.getChildFile (name), track, corvane::test::ListedFileFacts ("bass", "F min"));
        }
    }

    // The window goes first, then the messages it left behind are delivered while the base class
    // still holds the processor and the test home. A test that has already closed the window loses
    // nothing, as resetting an empty pointer does nothing.
    ~BatchRenameWindow() override
    {
        editor.reset();
        deliverPendingMessages();
    }

    // Waits until the open dialog holds exactly this many rows and returns it. After 30 seconds
    // without them it records a failure and returns null, so callers assert on the result before
    // they use it. A dialog with more rows than asked for counts as not arrived.
    BatchRenameDialog* waitForRows (size_t count)
    {
        const bool arrived = pumpUntil ([&] {
            // Asked for again in each round, because the dialog may open, close or be replaced
            // while messages are pumped.
            auto* dialog = editor->overlays().getBatchRenameDialog();
            return dialog != nullptr && dialog->getModel().getInputs().rows.size() == count;
        }, 30000);
        EXPECT_TRUE (arrived);
        return arrived ? editor->overlays().getBatchRenameDialog() : nullptr;
    }

    // Menu entries for files by their index, in the order given: { 0, 1 } stands for "Take 1.mid"
    // and "Take 2.mid". The indices are not checked, so each must belong to a file added before.
    // The fields after the file name are the same for both files.
    std::vector<FileMenuEntry> entriesOf (std::initializer_list<int> indices) const
    {
        std::vector<FileMenuEntry> entries;
        for (int i : indices)
            entries.push_back ({ ids[(size_t) i], paths[i], juce::File (paths[i]).getFileName(), "bass", "", 120 });
        return entries;
    }

    corvane::test::QuietWindowSeams quiet;
    // Initialised from the base class's home, which exists by then, and needed by the constructor
    // body that writes the files into it.
    juce::File songs = home.home().getChildFile ("Music").getChildFile ("Songs");
};

TEST_F (BatchRenameWindow, TheFolderMenuOpensTheDialogForThatFolderOnceAndItFollowsTheWindow)
{
    openWindow (0);
    FolderTreeNode* node = nullptr;
    // The tree and the folder's node turn up some time after the window opens, so both may still
    // be null in the early rounds.
    ASSERT_TRUE (pumpUntil ([&] {
        auto* tree = editor->sidebar().getFolderTree();
        node = tree != nullptr ? findFolderNodeByPath (tree->getRootItem(), songs.getFullPathName()) : nullptr;
        return node != nullptr;
    }, 30000));

    int renameItem = 0;
    for (juce::PopupMenu::MenuItemIterator it (node->buildContextMenu()); it.next();)
        if (it.getItem().text == "Rename files in folder...")
            renameItem = it.getItem().itemID;
    // renameItem starts at 0, so a menu without the item fails here instead of sending a
    // meaningless result to the node.
    ASSERT_EQ (renameItem, 301);
    node->handleMenuResult (renameItem);

    auto* dialog = editor->overlays().getBatchRenameDialog();
    ASSERT_NE (dialog, nullptr);
    // No message has been pumped since the menu result, so this sees the dialog before its rows
    // can be delivered.
    EXPECT_EQ (dialog->getModel().getPhase(), BatchRenameModel::Phase::loading);
    EXPECT_EQ (dialog->getTitleText(), "Rename Files") << "a folder shows no count while it loads";
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (dialog->isCurrentlyModal());

    // Comparing the pointer shows that the rows went into the dialog that was already open, not
    // into a new one.
    ASSERT_EQ (waitForRows (2), dialog);
    EXPECT_EQ (dialog->getModel().getPhase(), BatchRenameModel::Phase::preview);
    EXPECT_EQ (dialog->getModel().getInputs().rows[0].path, paths[0]);
    EXPECT_EQ (dialog->getPreviewList().getRows().size(), 2u);

    // A second request while it is open does nothing, and says nothing.
    node->handleMenuResult (renameItem);
    // The second request comes by the other way in and for one file instead of two. Had it been
    // taken, the row count below would no longer be 2.
    editor->overlays().renameSelectedFiles (entriesOf ({ 0 }));
    // Gives a dialog, rows or a message that either request might have posted the chance to appear
    // before the checks.
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getBatchRenameDialog(), dialog);
    EXPECT_EQ (dialog->getModel().getInputs().rows.size(), 2u);
    EXPECT_EQ (editor->overlays().getMessageOverlay(), nullptr);

    editor->setSize (1400, 900);
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());
    // At this size the panel leaves 40 of the window's width free: 1400 - 40 = 1360.
    EXPECT_EQ (dialog->getLayout().panel.getWidth(), 1400 - 40);
}

// Chosen files are counted before their rows are loaded, so the title names 2 files at once,
// unlike that of a folder. The rows then keep the order of the entries, which the id of the second
// one shows.
TEST_F (BatchRenameWindow, RenameWithRulesOpensTheDialogForTheChosenFiles)
{
    openWindow (0);
    // Goes through the handler of the file menu, so that the menu id's way to the dialog is tested
    // and not just the dialog's own opening.
    editor->fileActions().handleFileMenuResult (FileMenuIds::renameWithRules, entriesOf ({ 0, 1 }), {});
    auto* dialog = editor->overlays().getBatchRenameDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getModel().getFileCount(), 2);
    EXPECT_EQ (dialog->getTitleText(), "Rename 2 files");
    ASSERT_EQ (waitForRows (2), dialog);
    EXPECT_EQ (dialog->getModel().getInputs().rows[1].id, ids[1]);
}

TEST_F (BatchRenameWindow, ClosingStoresTheStateAndTheNextDialogStartsFromIt)
{
    openWindow (0);
    editor->overlays().renameFolderFiles (songs.getFullPathName());
    auto* dialog = waitForRows (2);
    ASSERT_NE (dialog, nullptr);
    dialog->getDivider().onDragStart();
    dialog->getDivider().onDrag (100);
    // Read back from the model instead of worked out from the 100, so the test holds whatever
    // limits the divider puts on a drag.
    const int dragged = dialog->getModel().getLeftWidth();
    ASSERT_GT (dragged, 0);

    dialog->findButton ("cancel")->onClick();
    // The dialog closes by way of messages, not inside its own button's callback. From here on the
    // old pointer must not be used.
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getBatchRenameDialog() == nullptr; }));
    // A settings object made after the close, so what it returns has been stored and is not merely
    // held by the window.
    CorvaneSettings settings;
    const auto stored = BrowseSettings::getBatchRenameSettings (settings);
    ASSERT_TRUE (stored.isObject());
    EXPECT_EQ ((int) stored["leftWidth"], dragged);

    // Opened for chosen files although the state came from a folder's dialog: the stored width
    // belongs to the dialog as such. It is checked without waiting for rows, as it must be there
    // from the start.
    editor->overlays().renameSelectedFiles (entriesOf ({ 1 }));
    ASSERT_NE (editor->overlays().getBatchRenameDialog(), nullptr);
    EXPECT_EQ (editor->overlays().getBatchRenameDialog()->getModel().getLeftWidth(), dragged);
}

// No runner is put in, so the library's own one renames a real file. The test then compares four
// places that must agree on the new path: the disk, the banner, the loop regions and the database.
TEST_F (BatchRenameWindow, ARunRenamesTheFileOnDiskAndTakesItsLoopRegionAlong)
{
    openWindow (0);
    const auto oldPath = paths[0];
    // Regions are looked up by path, so without the move to the new path the renamed file would
    // lose its region.
    editor->fileList().getLoopRegions().setRegion (oldPath, 0.25f, 0.5f);

    editor->overlays().renameSelectedFiles (entriesOf ({ 0 }));
    auto* dialog = waitForRows (1);
    ASSERT_NE (dialog, nullptr);
    ASSERT_TRUE (dialog->getModel().canStart());
    const auto newName = dialog->getModel().getRows()[0].newName;
    // If the rules proposed the old name, nothing would be renamed and the checks for the missing
    // old file would test the wrong thing.
    ASSERT_NE (newName, "Take 1.mid");

    dialog->startRename();
    ASSERT_TRUE (pumpUntil ([&] { return dialog->isShowingResult(); }, 30000));
    EXPECT_EQ (dialog->getResultBanner().getKind(), 0);
    EXPECT_EQ (dialog->getResultBanner().getTitle(), "1 of 1 files renamed.");

    const auto newPath = songs.getChildFile (newName).getFullPathName();
    EXPECT_FALSE (juce::File (oldPath).exists());
    EXPECT_TRUE (juce::File (newPath).existsAsFile());
    EXPECT_TRUE (juce::File (paths[1]).existsAsFile()) << "the file not chosen stays";
    EXPECT_FALSE (editor->fileList().getLoopRegions().getRegion (oldPath).has_value());
    EXPECT_EQ (editor->fileList().getLoopRegions().getRegion (newPath), std::make_optional (std::make_pair (0.25f, 0.5f)));

    // Opens the library's file on its own connection and looks the record up by id. The same id
    // with the new path means that the record was updated, not replaced by a new one.
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
    const auto record = db.getMidiFileById (ids[0]);
    ASSERT_TRUE (record.found);
    EXPECT_EQ (record.filePath, newPath);
}

// The held runner changes neither disk nor library, so a fresh query could not supply the new
// path. If the kept rows show it, it came from the finish notice.
TEST_F (BatchRenameWindow, TheRowsKeptThroughTheRefreshShowTheNewPath)
{
    openWindow (0);
    const auto oldPath = paths[0];
    const auto newPath = songs.getChildFile ("Bass Fmin 001.mid").getFullPathName();
    auto runner = std::make_unique<HeldRunner> (processor->library());
    // Taken before the pointer is moved into the library. It stays valid as long as the library
    // keeps this runner.
    auto& held = *runner;
    processor->library().setBatchRenameRunner (std::move (runner));

    editor->overlays().renameSelectedFiles (entriesOf ({ 0 }));
    auto* dialog = waitForRows (1);
    ASSERT_NE (dialog, nullptr);
    dialog->startRename();
    ASSERT_TRUE (held.running);
    // No message is pumped between this and the checks, so the refresh that the notice starts has
    // not been answered yet.
    held.finish (oldPath, newPath);

    ASSERT_TRUE (dialog->isShowingResult());
    EXPECT_EQ (dialog->getResultBanner().getTitle(), "1 of 1 files renamed.");
    // The finish notice refreshes the list; until the refresh answers, a
    // busy library shows the rows kept at its start again.
    auto* tab = editor->fileList().getTab (editor->fileList().getActiveTabIndex());
    ASSERT_NE (tab, nullptr);
    ASSERT_EQ (tab->rowsBeforeRefresh.size(), 2u);
    for (const auto& row : tab->rowsBeforeRefresh)
    {
        // Told by id, because the path is what changes and the order of the kept rows is not
        // assumed.
        const bool renamed = row.id == ids[0];
        EXPECT_EQ (row.filePath, renamed ? newPath : paths[1]);
        EXPECT_EQ (row.fileName, renamed ? juce::String ("Bass Fmin 001.mid") : juce::String ("Take 2.mid"));
    }
}

TEST_F (BatchRenameWindow, RowsLoadedForAClosedDialogDoNotReachItsSuccessor)
{
    openWindow (0);
    // Returns the function that delivers loaded rows to the dialog just opened. Holding it lets
    // the test choose the moment of delivery.
    auto forFirst = editor->overlays().startBatchRename (0, {});
    editor->overlays().closeBatchRenameDialog (0);
    ASSERT_EQ (editor->overlays().getBatchRenameDialog(), nullptr);
    editor->overlays().startBatchRename (0, {});
    auto* second = editor->overlays().getBatchRenameDialog();
    ASSERT_NE (second, nullptr);

    RenameInputs inputs;
    inputs.loaded = true;
    for (int i = 0; i < 2; ++i)
        inputs.rows.push_back ({ ids[(size_t) i], paths[i], {}, false, false, true, {} });
    // Delivered when the successor is already open and still loading. A check for just any open
    // dialog would let these rows in; the delivery has to know which dialog it was made for.
    forFirst (inputs);
    deliverPendingMessages();
    EXPECT_EQ (second->getModel().getPhase(), BatchRenameModel::Phase::loading);
    EXPECT_TRUE (second->getModel().getInputs().rows.empty());
}

TEST_F (BatchRenameWindow, ARunOutlivesTheWindowThatStartedIt)
{
    openWindow (0);
    editor->overlays().renameSelectedFiles (entriesOf ({ 0 }));
    auto* dialog = waitForRows (1);
    ASSERT_NE (dialog, nullptr);
    // Worked out now, because the dialog and its preview rows go with the window.
    const auto newPath = songs.getChildFile (dialog->getModel().getRows()[0].newName).getFullPathName();
    ASSERT_NE (newPath, paths[0]);

    // The banner is gone with the window, so the log is where the run's result can still be read.
    // The capture must begin before the run does.
    corvane::test::ScopedLogCapture log;
    dialog->startRename();
    ASSERT_TRUE (processor->library().isBatchRenameRunning());
    // Its progress and result are posted; none is delivered before the window goes.
    editor.reset();
    // Pumping also delivers what the run posted for the closed window, so a delivery that still
    // reached for it would show up here.
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->library().isBatchRenameRunning(); }, 30000));

    EXPECT_FALSE (juce::File (paths[0]).exists());
    EXPECT_TRUE (juce::File (newPath).existsAsFile()) << "closing the window does not stop the run";
    EXPECT_EQ (log.count ("BatchRename: renamed 1, failed 0"), 1);
}

// The completion the runner holds came from the first window's dialog. The second window can learn
// of the rename through the library's finish notice, and has to move the region on that alone.
TEST_F (BatchRenameWindow, AWindowOpenedDuringARunTakesTheLoopRegionAlong)
{
    auto runner = std::make_unique<HeldRunner> (processor->library());
    auto& held = *runner;
    processor->library().setBatchRenameRunner (std::move (runner));
    openWindow (0);
    const auto oldPath = paths[0];
    const auto newPath = songs.getChildFile ("Bass Fmin 001.mid").getFullPathName();
    editor->fileList().getLoopRegions().setRegion (oldPath, 0.25f, 0.5f);
    editor->overlays().renameSelectedFiles (entriesOf ({ 0 }));
    auto* dialog = waitForRows (1);
    ASSERT_NE (dialog, nullptr);
    dialog->startRename();
    ASSERT_TRUE (held.running);

    // The window closes and another opens during the run; it reads the
    // loop regions the first one saved.
    editor.reset();
    openWindow (0);
    // Makes sure that the second window really read the saved region; otherwise its absence under
    // the old path after the run would prove nothing.
    ASSERT_TRUE (editor->fileList().getLoopRegions().getRegion (oldPath).has_value());

    held.finish (oldPath, newPath);
    EXPECT_FALSE (editor->fileList().getLoopRegions().getRegion (oldPath).has_value());
    EXPECT_EQ (editor->fileList().getLoopRegions().getRegion (newPath), std::make_optional (std::make_pair (0.25f, 0.5f)));
}

TEST_F (BatchRenameWindow, KeysTheDialogLeavesDoNotReachTheWindowBelow)
{
    openWindow (0);
    // Gives the editor a native peer. The keys below are sent through it, so they take the route
    // of real key input, from the focused component up through its parents.
    editor->addToDesktop (0);
    editor->setVisible (true);
    select ("Take 1.mid");
    // Remembered before the dialog opens, so that a Down key reaching the table would show as a
    // different row.
    const int selectedRow = editor->table().getFileTable().getSelectedRow();
    editor->overlays().renameSelectedFiles (entriesOf ({ 0, 1 }));
    ASSERT_NE (waitForRows (2), nullptr);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    // Unused means the window took none of them either: Space would toggle
    // the selected file's playback, Down move the list under the dialog.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::downKey), juce::KeyPress (juce::KeyPress::spaceKey, 0, ' ') })
        EXPECT_FALSE (peer->handleKeyPress (key)) << key.getTextDescription();
    // A reaction to the keys might be posted instead of done at once, so messages run before the
    // selection is compared.
    deliverPendingMessages();
    EXPECT_EQ (editor->table().getFileTable().getSelectedRow(), selectedRow);
    editor->removeFromDesktop();
}

// Here no dialog is on screen to explain why nothing opens, so the request answers with a message,
// unlike a second request while the dialog is open.
TEST_F (BatchRenameWindow, WhileARunGoesOnARequestSaysSoAndOpensNothing)
{
    openWindow (0);
    processor->library().setBatchRenameRunner (std::make_unique<RunningRunner>());
    editor->overlays().renameFolderFiles (songs.getFullPathName());
    EXPECT_EQ (editor->overlays().getBatchRenameDialog(), nullptr);
    ASSERT_NE (editor->overlays().getMessageOverlay(), nullptr);
    EXPECT_EQ (editor->overlays().getMessageOverlay()->getTitle(), "Rename Files");
    EXPECT_EQ (editor->overlays().getMessageOverlay()->getMessage(), "A rename is still running. Try again when it is done.");
}
} // namespace browse_editor_batch_rename_test

namespace browse_editor_batch_rename_test
{
/** Folders of real MIDI files that the user adds to the library. */
class ImportRenameWindow : public BatchRenameWindow
{
protected:
    // Writes the files into a new folder beside Songs and returns it without adding it to the
    // library; the caller does that. Failures are recorded with EXPECT, as gtest's ASSERT cannot
    // be used in a function that returns a value.
    juce::File folderOf (const juce::String& name, const juce::StringArray& files)
    {
        const auto folder = home.home().getChildFile ("Music").getChildFile (name);
        EXPECT_TRUE (folder.createDirectory());
        for (const auto& file : files)
            EXPECT_TRUE (corvane::test::writeBeatsFile (folder.getChildFile (file), 4));
        return folder;
    }

    // Names numbered from 1: tracks (3) gives "Track 1.mid" to "Track 3.mid", and tracks (0) gives
    // none.
    static juce::StringArray tracks (int count)
    {
        juce::StringArray names;
        for (int i = 1; i <= count; ++i)
            names.add ("Track " + juce::String (i) + ".mid");
        return names;
    }

    // Returns null when no question appears within 30 seconds and records no failure itself, so
    // callers assert on the result.
    ConfirmOverlay* waitForOffer()
    {
        pumpUntil ([&] { return editor->overlays().getConfirmOverlay() != nullptr; }, 30000);
        return editor->overlays().getConfirmOverlay();
    }
};

TEST_F (ImportRenameWindow, FoldersAddedTogetherGetOneOfferForTheirGenericNamesAndLaterDropsIt)
{
    openWindow (0);
    auto names = tracks (6);
    // A seventh file that is not counted: the log below reports 6 generic names for this folder.
    names.add ("New MIDI File.mid");
    const auto imports = folderOf ("Imports", names);
    const auto more = folderOf ("More", tracks (5));
    const auto bass = folderOf ("Bass Loops", tracks (6));   // the folder says what they are
    corvane::test::ScopedLogCapture log;
    editor->sidebar().onFoldersAdded ({ imports.getFullPathName(), more.getFullPathName(), bass.getFullPathName() });
    // The folders stay pending from the moment they are added until their scans end, which is how
    // three folders end in one question.
    EXPECT_EQ (editor->sidebar().getPendingImportFolders().size(), 3u);

    auto* offer = waitForOffer();
    ASSERT_NE (offer, nullptr);
    EXPECT_TRUE (editor->sidebar().getPendingImportFolders().empty());
    EXPECT_EQ (log.count ("SmartImport: 6 generic names under " + imports.getFullPathName()), 1);
    EXPECT_EQ (log.count ("SmartImport: 5 generic names under " + more.getFullPathName()), 1);
    EXPECT_EQ (log.count ("SmartImport: 0 generic names under " + bass.getFullPathName()), 1);
    EXPECT_EQ (offer->getTitle(), "Rename Files");
    // The sum over the folders: 6 + 5 + 0 = 11.
    EXPECT_EQ (offer->getMessage(), "11 files have names that say nothing about their content. Rename them now?");
    EXPECT_EQ (offer->getConfirmButton().getButtonText(), "Rename...");
    EXPECT_EQ (offer->getCancelButton().getButtonText(), "Later");

    offer->getCancelButton().onClick();
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
    EXPECT_EQ (editor->overlays().getBatchRenameDialog(), nullptr);

    // A later scan of the same folders is no import: nothing is asked again.
    juce::int64 importsId = 0;
    for (const auto& folder : processor->library().getWatchedFolders())
        if (folder.folderPath == imports.getFullPathName())
            importsId = folder.id;
    // The folder is already watched, so the scan is started with its existing id and not through
    // the sidebar, which would make it an import.
    ASSERT_TRUE (processor->library().startLibraryScan (imports, importsId));
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->library().isLibraryScanning(); }, 30000));
    // Runs after the scan has ended, so that a question posted at its end would be visible to the
    // check.
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
}

TEST_F (ImportRenameWindow, RenameOpensTheDialogOnTheGenericFilesNamedByWhatTheyHold)
{
    CorvaneSettings settings;
    auto smart = std::make_unique<juce::DynamicObject>();
    // The stored state is chosen to conflict with what the offer needs: another card and the old
    // names kept. The width of 300 has no bearing on the offer and should survive.
    smart->setProperty ("keepOldName", true);
    auto stored = std::make_unique<juce::DynamicObject>();
    stored->setProperty ("card", "oneName");
    stored->setProperty ("leftWidth", 300);
    // A var takes a counted reference to the object, so release() hands over ownership and nothing
    // is left to delete by hand.
    stored->setProperty ("smart", juce::var (smart.release()));
    BrowseSettings::setBatchRenameSettings (settings, juce::var (stored.release()));
    openWindow (0);
    auto names = tracks (6);
    names.add ("New MIDI File.mid");
    const auto imports = folderOf ("Imports", names);
    editor->sidebar().addFolder (imports);

    auto* offer = waitForOffer();
    ASSERT_NE (offer, nullptr);
    EXPECT_EQ (offer->getMessage(), "6 files have names that say nothing about their content. Rename them now?");
    offer->getConfirmButton().onClick();
    // The folder holds 7 files but the dialog gets 6 rows: it opens on the files the offer
    // counted, not on the whole folder.
    auto* dialog = waitForRows (6);
    ASSERT_NE (dialog, nullptr);
    for (const auto& row : dialog->getModel().getInputs().rows)
        EXPECT_TRUE (juce::File (row.path).getFileName().startsWith ("Track ")) << row.path;
    const auto options = dialog->getCurrentOptions();
    EXPECT_EQ (options.card, CorvaneRename::Options::cardFileInfo);
    EXPECT_FALSE (options.keepOldName) << "the old names are what says nothing";
    EXPECT_EQ (dialog->getModel().getLeftWidth(), 300) << "the rest of the stored state holds";
}

TEST_F (ImportRenameWindow, AnImportWithoutGenericNamesOrWhileARenameRunsOpensNothing)
{
    openWindow (0);
    corvane::test::ScopedLogCapture log;
    const auto plain = folderOf ("Plain", { "Verse idea.mid", "Chorus lift.mid" });
    editor->sidebar().addFolder (plain);
    // With no question to wait for, the log line marks the end of the check on the names. Looking
    // for an overlay earlier could pass just because the scan was still going on.
    ASSERT_TRUE (pumpUntil ([&] { return log.count ("SmartImport: 0 generic names under") == 1; }, 30000));
    deliverPendingMessages();
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);

    processor->library().setBatchRenameRunner (std::make_unique<RunningRunner>());
    const auto imports = folderOf ("Imports", tracks (6));
    editor->sidebar().addFolder (imports);
    auto* offer = waitForOffer();
    ASSERT_NE (offer, nullptr);
    // The question itself still comes while a rename runs. The busy runner matters once it is
    // confirmed, and then a message appears in place of the dialog.
    offer->getConfirmButton().onClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getMessageOverlay() != nullptr; }));
    EXPECT_EQ (editor->overlays().getBatchRenameDialog(), nullptr);
}
} // namespace browse_editor_batch_rename_test
