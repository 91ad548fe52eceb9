// The folder tree's menu acting on a whole folder in the window, on a real
// processor in a temporary home: a genre or a type for every file below the
// folder (at once up to 50 files, after a question from 51 on), a
// transposition of the folder's files, a folder pinned to a genre after the
// "Apply Now" or "Later" question, and a folder without library files.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "library/database/CorvaneDatabase.h"
#include "library/database/ScannedFileRecord.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/MasterLibrary.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "ui/inspector/actions/overlays/ConfirmOverlay.h"
#include "ui/inspector/actions/overlays/FileTypeOverlay.h"
#include "ui/inspector/actions/overlays/PinFolderToGenreOverlay.h"

#include <gtest/gtest.h>

namespace browse_editor_folder_menu_test
{
using corvane::test::master::deliverPendingMessages;
using corvane::test::master::pumpUntil;
using corvane::test::master::scalarOnLibrary;

// Writes rows straight into the database of a temporary library, opens the editor on it and calls
// the folder node's menu handler with an item id, as the menu would. A test calls openWithFiles
// first, because the editor, the row ids and the genre names come from there, and then choose.
// Outcomes are read from the stored rows through filesWhere, from the overlays the editor holds,
// from the genre manager or from the log. Work that finishes through the message loop is awaited
// with pumpUntil before it is checked.
class BrowseFolderMenu : public ::testing::Test
{
protected:
    BrowseFolderMenu()
    {
        // The home member is declared first and so already exists when this body runs, which means
        // the processor starts inside the temporary home.
        processor = corvane::test::master::makeSettledLibraryProcessor();
        // A closed local port makes an update check fail on this machine, so no test depends on
        // the network.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseFolderMenu() override
    {
        // The editor was built on the processor, so it goes first. What its end leaves in the
        // message queue is then delivered while the processor and the home still exist.
        editor.reset();
        deliverPendingMessages();
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }
    juce::File other() const { return home.home().getChildFile ("Other"); }

    /** `count` library files in Loops (every third one in Loops/deep) and
        one in the watched folder Other, then the window with Loops' node. */
    void openWithFiles (int count)
    {
        // This creates Loops as well, being the parent. The .mid files named by the rows below are
        // never written, so these tests can look only at stored data.
        loops().getChildFile ("deep").createDirectory();
        other().createDirectory();
        {
            // The connection lives in this inner block and is destroyed before the window is built
            // and loads its tree.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            // Stores the full path but a name without extension: Loops/deep/f2.mid gets the name
            // "f2". The returned id is what the tests later use to pick out a single row.
            const auto add = [&db] (juce::int64 folder, const juce::File& file) {
                ScannedFileRecord record;
                record.filePath = file.getFullPathName();
                record.fileName = file.getFileNameWithoutExtension();
                record.watchedFolderId = folder;
                return db.upsertMidiFile (record);
            };
            const auto folder = db.addWatchedFolder (loops().getFullPathName(), "Loops");
            // Indices 2, 5, 8 and so on go to the subfolder. Of 50 files 16 lie in deep and 34
            // directly in Loops, so an action that ignored subfolders would stop at 34. With a
            // count of 2 deep stays empty.
            for (int i = 0; i < count; ++i)
                loopIds.push_back (add (folder, (i % 3 == 2 ? loops().getChildFile ("deep") : loops())
                                                    .getChildFile ("f" + juce::String (i) + ".mid")));
            // This row is the control: it belongs to the library but not to Loops, so a folder
            // action must leave it alone.
            otherId = add (db.addWatchedFolder (other().getFullPathName(), "Other"), other().getChildFile ("o.mid"));
        }
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1000, 700);
        // The tree fills through the message loop, so the node may not be there when the
        // constructor returns. choose uses the node without a null check and relies on this wait.
        ASSERT_TRUE (pumpUntil ([&] { return loopsNode() != nullptr; }));
        // The tests use the indices 0 and 1, hence at least two names. The same list is passed
        // with each menu answer, so firstGenreItem + 1 stands for genres[1].
        genres = editor->counts().enabledGenreNames();
        ASSERT_GE (genres.size(), 2);
    }

    // The node is looked up again on each call instead of being stored, so a rebuilt tree leaves
    // no old pointer in the fixture. The answer is null while there is no tree.
    FolderTreeNode* loopsNode() const
    {
        auto* tree = editor->sidebar().getFolderTree();
        return tree != nullptr ? findFolderNodeByPath (tree->getRootItem(), loops().getFullPathName()) : nullptr;
    }

    /** The item's answer as the menu gives it, with the genres it offered. */
    void choose (int item) { loopsNode()->handleMenuResult (item, genres); }

    // Counts over the whole library, not just Loops, and inserts the condition as it stands, so
    // the caller supplies complete SQL with its quotes.
    static int filesWhere (const juce::String& condition)
    {
        return (int) scalarOnLibrary (("SELECT count(*) FROM midi_files WHERE " + condition).toRawUTF8());
    }
    juce::String genreIs (int index) const { return "genre = '" + genres[index] + "'"; }

    const GenreManager::Genre* genre (int index) const
    {
        return processor->library().getGenreManager().findGenre (genres[index]);
    }

    // Members are destroyed in reverse order, so the home declared here outlasts the processor and
    // the editor.
    corvane::test::ScopedTestHome home;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::vector<juce::int64> loopIds;
    juce::int64 otherId = 0;
    juce::StringArray genres;
    corvane::test::QuietWindowSeams quiet;   // last: its seams go before the window
};

// 50 is the highest count that goes through without a question. Taking the second genre also shows
// that the item's offset selects the name.
TEST_F (BrowseFolderMenu, UpToFiftyFilesAFoldersGenreAndTypeChangeAtOnceForEveryFileBelowIt)
{
    openWithFiles (50);
    choose (FolderTreeNode::firstGenreItem + 1);
    // Read without pumping: in the test with 51 files the question is already there when choose
    // returns, so here it would be too.
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return filesWhere (genreIs (1)) == 50; }));
    // COALESCE treats a NULL genre and an empty one alike, so zero means that the file in Other
    // has no genre in either form.
    EXPECT_EQ (filesWhere ("id = " + juce::String (otherId) + " AND COALESCE(genre, '') <> ''"), 0);

    choose (FolderTreeNode::clearGenreItem);
    // 51 is the 50 cleared files plus the one in Other, which never had a genre.
    ASSERT_TRUE (pumpUntil ([&] { return filesWhere ("COALESCE(genre, '') = ''") == 51; }));

    // Set Type lists the folder's files in the type overlay; OK stores them.
    choose (FolderTreeNode::setTypeItem);
    auto* types = editor->overlays().getTypeOverlay();
    ASSERT_NE (types, nullptr);
    EXPECT_EQ (types->titleText(), "Set Type for 50 Files");
    const auto& rows = types->getRows();
    // The row is found by its type id, so the test does not depend on the order of the list.
    // clickRow needs the position, which distance supplies.
    const auto bass = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.typeId == "bass"; });
    ASSERT_NE (bass, rows.end());
    types->clickRow ((int) std::distance (rows.begin(), bass));
    types->getOkButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return filesWhere ("midi_classification = 'bass'") == 50; }));
    EXPECT_EQ (filesWhere ("id = " + juce::String (otherId) + " AND midi_classification = 'bass'"), 0);
}

TEST_F (BrowseFolderMenu, FromFiftyOneFilesTheFolderIsAskedAboutFirstAndCancelChangesNothing)
{
    openWithFiles (51);
    choose (FolderTreeNode::firstGenreItem);
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Change Genre");
    EXPECT_EQ (question->getMessage(), "This will set genre to '" + genres[0] + "' for 51 files in 'Loops'. Continue?");
    EXPECT_EQ (question->getConfirmButton().getButtonText(), "Confirm");
    question->getCancelButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getConfirmOverlay() == nullptr; }));
    // Drains the queue once more, so a change wrongly posted by Cancel would have run before the
    // rows are counted.
    deliverPendingMessages();
    EXPECT_EQ (filesWhere (genreIs (0)), 0);

    choose (FolderTreeNode::firstGenreItem);
    // The overlay is fetched again because the first question has closed, and its pointer must not
    // be used any more.
    ASSERT_NE (editor->overlays().getConfirmOverlay(), nullptr);
    editor->overlays().getConfirmOverlay()->getConfirmButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return filesWhere (genreIs (0)) == 51; }));

    // Set Type asks the same way before its list opens.
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getConfirmOverlay() == nullptr; }));
    // The wait above lets the genre question close first, so the overlay read next can only be the
    // one for Set Type.
    choose (FolderTreeNode::setTypeItem);
    question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Set Type");
    EXPECT_EQ (editor->overlays().getTypeOverlay(), nullptr);
    question->getConfirmButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getTypeOverlay() != nullptr; }));
    EXPECT_EQ (editor->overlays().getTypeOverlay()->titleText(), "Set Type for 51 Files");
}

TEST_F (BrowseFolderMenu, TransposeShiftsTheStoredPitchOfTheFilesBelowTheFolderOnly)
{
    // Four files put f2 in deep and f0, f1 and f3 in Loops itself, so both levels are covered.
    openWithFiles (4);
    choose (FolderTreeNode::firstTransposeItem);   // Octave Up
    ASSERT_TRUE (pumpUntil ([&] { return filesWhere ("octave_offset = 1") == 4; }));
    // Octaves and semitones have separate columns. After an octave up, one semitone down is stored
    // as -1 and not as a total of 11.
    choose (FolderTreeNode::firstTransposeItem + 3);   // Semitone Down
    ASSERT_TRUE (pumpUntil ([&] { return filesWhere ("semitone_offset = -1") == 4; }));
    EXPECT_EQ (filesWhere ("id = " + juce::String (otherId) + " AND (octave_offset <> 0 OR semitone_offset <> 0)"), 0);
}

TEST_F (BrowseFolderMenu, PinningAsksApplyNowOrLaterAndEscapePinsNothing)
{
    openWithFiles (2);
    corvane::test::ScopedLogCapture log;
    const auto path = loops().getFullPathName();
    const auto pinned = [&] (int index) { return genre (index) != nullptr && genre (index)->pinnedFolders.contains (path); };

    choose (FolderTreeNode::firstPinGenreItem);
    auto* question = editor->collectionEditing().getPinFolderToGenreOverlay();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (question->getMessage(), "Pin folder '" + path + "' to genre '" + genres[0]
                                           + "'?\n\nApply Now reclassifies matching files immediately. Later defers "
                                             "the change until the next scan or Genre save.");
    // A second question while one is open is dropped.
    choose (FolderTreeNode::firstPinGenreItem + 1);
    // The same pointer as before shows that the first question stayed open and was not replaced by
    // one for the second genre.
    EXPECT_EQ (editor->collectionEditing().getPinFolderToGenreOverlay(), question);

    // Calling keyPressed directly needs no keyboard focus. True means that the overlay consumed
    // the key.
    EXPECT_TRUE (question->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getPinFolderToGenreOverlay() == nullptr; }));
    deliverPendingMessages();
    EXPECT_FALSE (pinned (0));

    choose (FolderTreeNode::firstPinGenreItem);
    editor->collectionEditing().getPinFolderToGenreOverlay()->getLaterButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return pinned (0); }));
    EXPECT_TRUE (log.contains ("Pinned folder to " + genres[0] + ": " + path + " (later)"));
    EXPECT_FALSE (pinned (1));

    choose (FolderTreeNode::firstPinGenreItem + 1);
    editor->collectionEditing().getPinFolderToGenreOverlay()->getApplyNowButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return pinned (1); }));
    EXPECT_TRUE (log.contains ("Pinned folder to " + genres[1] + ": " + path + " (apply now)"));
}

TEST_F (BrowseFolderMenu, AFolderWithoutLibraryFilesOnlySaysSoInTheLog)
{
    // Loops is watched although it has no rows, so the tree still has a node whose menu can be
    // used.
    openWithFiles (0);
    corvane::test::ScopedLogCapture log;
    for (const int item : { (int) FolderTreeNode::setTypeItem, (int) FolderTreeNode::firstGenreItem,
                            (int) FolderTreeNode::clearGenreItem })
        choose (item);
    // Each of the three items logs the line once, and none of them gets as far as an overlay.
    EXPECT_EQ (log.count ("Folder action skipped: no files under " + loops().getFullPathName()), 3);
    EXPECT_EQ (editor->overlays().getTypeOverlay(), nullptr);
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
}
} // namespace browse_editor_folder_menu_test
