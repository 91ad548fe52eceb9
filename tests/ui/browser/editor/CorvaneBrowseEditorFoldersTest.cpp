// The sidebar shell of the browser window on a real processor in a temporary
// home: adding watched folders (chooser texts, window drops, a batch the
// library stops), the tab an add opens, the folder buttons and the layout
// of the two sidebar sections.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseSettings.h"
#include "library/database/rules/FlexibleCollection.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterUpdateCheck.h"
#include "ui/browser/sidebar/FolderAddText.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/folders/probes/ChildFolderLister.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/StatementTrace.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/status/WindowStatusBar.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"

#include <gtest/gtest.h>

namespace browse_editor_folders_test
{
// Fixed tables for the two text functions; no window is needed. Codes 4 and 5 share one text, and
// codes outside the list, such as 6 and -1, give an empty text, so nothing is announced for them.
TEST (FolderAddText, EveryStatusAndBatchHasItsText)
{
    const std::pair<int, const char*> statuses[] = {
        { 0, "Folder added." },
        { 1, "This folder is already watched." },
        { 2, "This folder is already inside a watched folder." },
        { 3, "This folder contains an existing watched folder." },
        { 4, "The folder could not be added." },
        { 5, "The folder could not be added." },
        { 6, "" },
        { -1, "" },
    };
    for (const auto& [status, text] : statuses)
        EXPECT_EQ (folderAddResultText (status), text) << status;

    // The second value is the full path of the folder that failed, or empty. The notice shows only
    // its last part: 2 added with "/m/Drum Loops" failing ends in "could not add Drum Loops". When
    // nothing went in, the plain failure text is used without a name.
    const struct
    {
        int added;
        const char* failed;
        const char* text;
    } batches[] = {
        { 0, "", "" },
        { 1, "", "Folder added." },
        { 3, "", "Folders added: 3" },
        { 0, "/m/b", "The folder could not be added." },
        { 2, "/m/Drum Loops", "Folders added: 2; could not add Drum Loops" },
    };
    for (const auto& b : batches)
        EXPECT_EQ (foldersAddedNotice (b.added, b.failed), b.text) << b.added << " " << b.failed;
}

// The folders a to d lie side by side, so none of them contains another and each can be watched.
// Tests that replace the folder lister or the add function change the seams before they call
// open().
class BrowseEditorFolders : public ::testing::Test
{
protected:
    BrowseEditorFolders()
    {
        // The lambda holds a pointer to this fixture, so it must not outlive it. That is why the
        // destructor closes the window and then clears the static seams.
        seams.clockMs = [this] { return clock; };
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        for (auto* name : { "a", "b", "c", "d" })
            music.getChildFile (name).createDirectory();
        // An empty plain file beside the folders, for drops that mix files and folders.
        music.getChildFile ("song.mid").create();
    }

    ~BrowseEditorFolders() override
    {
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    // Installs the seams once more, because a test may have changed them since the constructor did
    // so.
    void open()
    {
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    }

    // Reads the text that the status bar shows to the user, which is where the result of an add or
    // a drop is reported.
    juce::String notice() const { return editor->statusBar().getStatusPanel().getNoticeText(); }

    juce::String path (const char* name) const { return music.getChildFile (name).getFullPathName(); }

    corvane::test::ScopedTestHome home;
    juce::File music = home.home().getChildFile ("Music");
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    // What the window reads through clockMs stands still at this value, since no test here
    // advances it.
    double clock = 1000.0;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseEditorFolders, AnEmptyLibraryIsWelcomedInTheListViewUntilAFolderIsWatched)
{
    open();
    editor->setSize (1280, 800);
    auto& welcome = editor->fileList().getWelcomeMessage();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return welcome.isVisible(); }, 30000));
    EXPECT_EQ (welcome.getBounds(), editor->table().getFileTable().getBounds());
    // Both flags start as true, so a false afterwards can only come from the call that fills them
    // in.
    bool clicks = true, childClicks = true;
    welcome.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "clicks reach the table below";

    // View 1 is the map and view 0 the list. The welcome has to follow the switch at once, in both
    // directions, without a call to updateEmptyState.
    editor->galaxy().setCenterView (1);
    EXPECT_FALSE (welcome.isVisible()) << "the map has its own empty state";
    editor->galaxy().setCenterView (0);
    EXPECT_TRUE (welcome.isVisible());

    editor->overlays().showMessageOverlay ("Note", "Over the window");
    // The overlay is shown and removed directly by the test, which then asks for the empty state
    // to be worked out again each time.
    editor->fileList().updateEmptyState();
    EXPECT_FALSE (welcome.isVisible()) << "an overlay covers the window";
    editor->overlays().messageOverlaySlot.reset();
    editor->fileList().updateEmptyState();
    EXPECT_TRUE (welcome.isVisible());

    editor->sidebar().addFolder (music.getChildFile ("a"));
    EXPECT_FALSE (welcome.isVisible()) << "a watched folder, even an empty one, ends the welcome";
    // Folder "a" holds no files, so the list is still empty when the scan ends. The second check
    // makes sure that this end does not bring the welcome back.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! processor->library().isLibraryScanning(); }, 30000));
    corvane::test::deliverPendingMessages();
    EXPECT_FALSE (welcome.isVisible());
}

TEST_F (BrowseEditorFolders, ThreeFoldersDroppedOnTheWindowAreAddedInOneTab)
{
    open();
    // Starts with a collapsed sidebar, so that its opening after the drop is a visible effect.
    editor->sidebar().setLeftCollapsed (true);
    const int tabsBefore = editor->fileList().getNumTabs();
    corvane::test::ScopedLogCapture log;

    // Three folders with one file among them. The file must be left out while the folders keep the
    // order of the drag, which the log line further down spells out.
    const juce::StringArray dragged { path ("a"), path ("song.mid"), path ("b"), path ("c") };
    ASSERT_TRUE (editor->sidebar().isInterestedInFileDrag (dragged));
    EXPECT_FALSE (editor->sidebar().isInterestedInFileDrag ({ "song.mid" })) << "a drag without a usable path is not the window's";
    editor->sidebar().fileDragEnter (dragged, 10, 10);
    EXPECT_TRUE (editor->sidebar().getFolderDropOverlay().isVisible());
    editor->sidebar().filesDropped (dragged, 10, 10);
    EXPECT_FALSE (editor->sidebar().getFolderDropOverlay().isVisible());
    const auto dropped = [&log] { return log.count ("[WindowDrop] dropped accepted="); };
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return dropped() == 1; })) << "the folders are tested off the message thread";

    EXPECT_EQ (log.count ("[WindowDrop] dropped accepted=3 folders=" + path ("a") + " | " + path ("b") + " | " + path ("c")), 1);
    EXPECT_FALSE (editor->sidebar().isLeftCollapsed()) << "the sidebar opens to show the new folders";
    EXPECT_EQ (notice(), "Folders added: 3");
    ASSERT_EQ (editor->fileList().getNumTabs(), tabsBefore + 1);
    // Tab indices start at zero, so the old number of tabs is the index of the tab that was just
    // added.
    EXPECT_EQ (editor->fileList().getActiveTabIndex(), tabsBefore);
    const auto watched = processor->library().getWatchedFolders();
    ASSERT_EQ (watched.size(), 3u);
    // The scope of the new tab must hold all three ids in the order in which the library lists its
    // folders.
    std::vector<juce::int64> ids;
    for (const auto& w : watched)
        ids.push_back (w.id);
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, ids);
    // Each added folder waits for its scan's end, which the rename offer needs.
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return editor->sidebar().getPendingImportFolders().empty(); }));

    // A later drop of a watched folder's child and a new folder adds the new
    // one; the earlier add's tab, left untouched, gives way to the new tab.
    editor->sidebar().filesDropped ({ path ("a"), path ("d") }, 0, 0);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return dropped() == 2; }));
    // "a" is already watched and does not count, so the text is the one for a single folder. The
    // scope shrinks to one id for the same reason.
    EXPECT_EQ (notice(), "Folder added.");
    EXPECT_EQ (editor->fileList().getNumTabs(), tabsBefore + 1);
    ASSERT_NE (editor->fileList().getTab (editor->fileList().getActiveTabIndex()), nullptr);
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds.size(), 1u);

    // The log is read without pumping: a drop that holds nothing but a watched folder is answered
    // within the call, with no test of the disk to wait for.
    editor->sidebar().filesDropped ({ path ("a") }, 0, 0);
    EXPECT_EQ (log.count ("[WindowDrop] dropped accepted=0 folders="), 1);
    EXPECT_EQ (editor->fileList().getNumTabs(), tabsBefore + 1) << "nothing new, no tab";
}

// Stands in for the disk: says which paths are folders, counts the questions
// and where they were asked.
struct CountingLister final : ChildFolderLister
{
    // Reports no children for any path, so the tree can list the made-up roots without a disk.
    std::vector<ChildFolder> listChildFolders (const juce::String& path, bool) override
    {
        note ("list " + path);
        return {};
    }
    bool hasChildFolders (const juce::String& path) override
    {
        note ("children " + path);
        return false;
    }
    // Only the paths put into the folders list count as directories, and the comparison is exact.
    // Any other path, such as song.mid, is answered as not a folder.
    bool isExistingDirectory (const juce::String& path) override
    {
        note ("directory " + path);
        return folders.contains (path);
    }
    // Questions may come from several threads, so the list is changed under the lock. The thread
    // flag only ever goes from false to true: a single question on the message thread is
    // remembered to the end.
    void note (const juce::String& question)
    {
        const juce::ScopedLock sl (lock);
        asked.add (question);
        onMessageThread = onMessageThread || juce::MessageManager::getInstance()->isThisTheMessageThread();
    }
    // Returns a copy made under the lock, so the test can compare it at leisure while other
    // questions still come in.
    juce::StringArray askedSoFar() const
    {
        const juce::ScopedLock sl (lock);
        return asked;
    }

    // Filled before the window opens and only read after that, which is why it is used without the
    // lock.
    juce::StringArray folders;
    juce::CriticalSection lock;
    juce::StringArray asked;
    // Atomic because the test reads it without taking the lock.
    std::atomic<bool> onMessageThread { false };
};

TEST_F (BrowseEditorFolders, AHoverAsksNoDiskAndTheDropAsksOnceOffTheMessageThread)
{
    // Paths on a mount the test machine does not have: only the stand-in
    // lister knows that two of them are folders.
    auto lister = std::make_shared<CountingLister>();
    lister->folders = { "/dead-mount/a", "/dead-mount/b" };
    // The lister is shared: the window asks it, and the test keeps its own pointer to look at the
    // questions afterwards.
    seams.folderLister = lister;
    std::vector<juce::String> added;
    // Takes the place of the library's add, which could not work with folders that do not exist.
    // It reports success and numbers the folders 1, 2 in the order they arrive.
    seams.sidebar.addWatchedFolder = [&] (const juce::File& f) -> std::pair<int, juce::int64> {
        added.push_back (f.getFullPathName());
        return { 0, (juce::int64) added.size() };
    };
    open();
    corvane::test::ScopedLogCapture log;
    // Opening the window may ask questions of its own. They are noted here so that the hover can
    // be compared with them and the drop's questions can be cut out later.
    const auto askedBefore = lister->askedSoFar();

    const juce::StringArray dragged { "/dead-mount/a", "/dead-mount/song.mid", "/dead-mount/b" };
    ASSERT_TRUE (editor->sidebar().isInterestedInFileDrag (dragged));
    editor->sidebar().fileDragEnter (dragged, 10, 10);
    editor->sidebar().fileDragMove (dragged, 20, 20);
    // The text says 3 although only two are folders. Finding that out would mean asking the disk
    // during the hover, so song.mid is counted until the drop.
    EXPECT_EQ (editor->sidebar().getFolderDropOverlay().getText(), "Drop 3 folders");
    EXPECT_EQ (lister->askedSoFar(), askedBefore) << "the hover asked the disk";

    editor->sidebar().filesDropped (dragged, 20, 20);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return log.count ("[WindowDrop] dropped accepted=") == 1; }));
    auto asked = lister->askedSoFar();
    // First the questions from before the drag are cut off the front, then everything after the
    // third is cut off the back. What remains is one question for each dropped path, in the order
    // of the drag.
    asked.removeRange (0, askedBefore.size());
    asked.removeRange (3, asked.size());   // the tree lists the new roots afterwards
    EXPECT_EQ (asked, (juce::StringArray { "directory /dead-mount/a", "directory /dead-mount/song.mid", "directory /dead-mount/b" }));
    EXPECT_FALSE (lister->onMessageThread.load());
    EXPECT_EQ (added, (std::vector<juce::String> { "/dead-mount/a", "/dead-mount/b" })) << "the plain file is skipped";
    EXPECT_EQ (notice(), "Folders added: 2");
}

TEST_F (BrowseEditorFolders, ABatchTheLibraryStopsSaysWhatWentInAndWhatDidNot)
{
    std::vector<juce::String> tried;
    // The ids show how far the batch came. "c" is the first try and is already watched, "a" is the
    // second and gets id 2, "b" is the third and is refused with status 5, and "d" is never tried.
    // The notice therefore counts one folder, and the new tab is scoped to id 2 alone.
    seams.sidebar.addWatchedFolder = [&] (const juce::File& f) -> std::pair<int, juce::int64> {
        tried.push_back (f.getFileName());
        if (f.getFileName() == "b")
            return { 5, 0 };
        if (f.getFileName() == "c")
            return { 1, 7 };   // already watched: skipped without a word
        return { 0, (juce::int64) tried.size() };
    };
    open();
    editor->sidebar().onFoldersAdded ({ path ("c"), path ("a"), path ("b"), path ("d") });
    EXPECT_EQ (tried, (std::vector<juce::String> { "c", "a", "b" })) << "the refusal stops the batch";
    EXPECT_EQ (notice(), "Folders added: 1; could not add b");
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, (std::vector<juce::int64> { 2 })) << "what went in still opens";

    // The same status that a batch passes over in silence is announced when the folder is added on
    // its own.
    editor->sidebar().addFolder (music.getChildFile ("c"));
    EXPECT_EQ (notice(), "This folder is already watched.");
}

TEST_F (BrowseEditorFolders, TheFolderMinusCountsSelectedRootsOnly)
{
    open();
    auto& minus = editor->sidebar().getRemoveFolderButton();
    EXPECT_TRUE (editor->sidebar().getAddFolderButton().isEnabled());
    EXPECT_FALSE (minus.isEnabled());

    // A subfolder has a path but no watched folder id. It scopes the list, yet there is no root in
    // it to remove, so the button stays disabled.
    FolderScope subfolderOnly;
    subfolderOnly.pathPrefixes = { path ("a") };
    editor->sidebar().applyFolderSelection (subfolderOnly, false);
    EXPECT_FALSE (minus.isEnabled());

    FolderScope two;
    // These ids belong to no watched folder, because nothing is watched in this test. They are
    // enough for the button, which goes by the number of ids in the scope, and the tooltip turns
    // plural for two.
    two.folderIds = { 1, 2 };
    two.pathPrefixes = { path ("a") };
    editor->sidebar().applyFolderSelection (two, false);
    // A running scan or backfill disables "-"; the start-up backfill ends first.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        return ! processor->library().isLibraryScanning() && ! processor->library().getBackfillState()->running.load();
    }));
    // The end of the backfill was only polled above, so the button state is worked out again
    // explicitly before it is checked.
    editor->sidebar().updateFolderButtons();
    EXPECT_TRUE (minus.isEnabled());
    EXPECT_EQ (minus.getTooltip(), "Remove the selected folders");
    EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (CorvaneSettings()), juce::StringArray { path ("a") })
        << "ids that name no watched folder save no path";

    // Another tab brings its own scope; the timer's slow tick catches up.
    editor->fileList().openFoldersInNewTab (subfolderOnly, "a");
    // The timer is driven by hand. Three ticks are run because the buttons are not refreshed on
    // each one. Afterwards no root is in the scope, and the tooltip is back to the singular.
    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    EXPECT_FALSE (minus.isEnabled());
    EXPECT_EQ (minus.getTooltip(), "Remove the selected folder");
}

TEST_F (BrowseEditorFolders, PlusTwiceOpensOneChooserAndDisablesItself)
{
    open();
    auto& plus = editor->sidebar().getAddFolderButton();
    ASSERT_TRUE (plus.isEnabled());
    auto& desktop = juce::Desktop::getInstance();
    // The chooser shows up as one more component on the desktop, so the tests below count desktop
    // components instead of looking into the chooser.
    const int windowsBefore = desktop.getNumComponents();
    plus.onClick();
    ASSERT_TRUE (editor->sidebar().isFolderChooserOpen());
    EXPECT_FALSE (plus.isEnabled()) << "one chooser at a time";
    const int windowsWithChooser = desktop.getNumComponents();
    EXPECT_EQ (windowsWithChooser, windowsBefore + 1);
    // A SafePointer becomes null when its component is deleted. It tells whether the same chooser
    // is still there, which the count alone would not show if one had been closed and another
    // opened.
    juce::Component::SafePointer<juce::Component> chooserWindow (desktop.getComponent (windowsWithChooser - 1));
    // Called directly because the button is disabled by now; the guard against a second chooser
    // must work inside the call as well.
    editor->sidebar().chooseFolderToAdd();
    EXPECT_EQ (desktop.getNumComponents(), windowsWithChooser);
    EXPECT_NE (chooserWindow.getComponent(), nullptr) << "the second press leaves the open chooser alone";
    editor.reset(); // the window closes with its chooser open
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore);
}

TEST_F (BrowseEditorFolders, OnlyAUserSmartCollectionCanBeDeleted)
{
    FlexibleCollection mine, drums;
    mine.id = "mine";
    mine.name = "Mine";
    drums.id = "drums"; // a built-in type's collection stays
    drums.name = "Drums & Percussion";
    // The collections are put into the library's own map before the window opens, so it starts
    // with both of them.
    auto& stored = processor->library().getFlexibleCollections();
    stored[mine.id] = mine;
    stored[drums.id] = drums;
    open();
    auto& minus = editor->sidebar().getDeleteSmartCollectionButton();
    // Kind and id both matter. "mine" can be deleted only as a flexible collection, not as a genre
    // of the same name; "gone" is not stored at all, and "drums" is stored but built in.
    const struct
    {
        ActiveCollection collection;
        bool deletable;
    } cases[] = {
        { { ActiveCollection::all, {}, 0 }, false },
        { { ActiveCollection::genre, "mine", 0 }, false },
        { { ActiveCollection::flexible, "mine", 0 }, true },
        { { ActiveCollection::flexible, "gone", 0 }, false },
        { { ActiveCollection::flexible, "drums", 0 }, false },
    };
    for (const auto& c : cases)
    {
        editor->fileList().openCollectionInNewTab (c.collection);
        editor->sidebar().updateFolderButtons();
        EXPECT_EQ (minus.isEnabled(), c.deletable) << c.collection.kind << " " << c.collection.param;
    }
}

TEST_F (BrowseEditorFolders, ClicksAndTimersCountNoFolderFilesOnTheMessageThread)
{
    // Counting a folder's files reads its whole index: some 80 ms on the
    // message thread at a million files. Only the folder tree, which shows
    // the counts, asks for them; a click on a folder or a collection, the
    // pins, the captions and the timers do not.
    const auto added = processor->library().addWatchedFolder (music.getChildFile ("a"));
    ASSERT_EQ (added.status, 0) << added.message;
    open();
    // The folder's first scan ends with a library change, which the tree
    // shows with its counts.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return ! processor->library().isLibraryScanning(); }));
    corvane::test::deliverPendingMessages();

    // Attached only after the first scan and its library change are done, so the statements of the
    // opening are not counted. Each watch() gives a counter for statements that contain the text.
    corvane::test::StatementTrace trace;
    auto& folderCounts = trace.watch ("FROM midi_files mf WHERE mf.watched_folder_id");
    auto& folderListings = trace.watch ("FROM watched_folders wf");
    processor->library().database().withConnection ([&trace] (sqlite3* c) { trace.attach (c); });

    FolderScope folder;
    folder.folderIds = { added.folderId };
    editor->sidebar().applyFolderSelection (folder, false);
    editor->collections().selectCollection ({ ActiveCollection::favorites, {} }, false);
    corvane::test::deliverPendingMessages();
    // Several ticks, so that work which is not done on each tick gets its turn under the trace as
    // well.
    for (int i = 0; i < 3; ++i)
        editor->timerCallback();
    processor->library().checkGenerationsFolder();
    // A zero for the counts means something only if the trace really sees statements. The folder
    // listing, which is expected to run, proves that it does.
    EXPECT_GT (folderListings.starts, 0) << "the folders were read";
    EXPECT_EQ (folderCounts.starts, 0);

    editor->sidebar().refreshFolders (true);
    // The rebuild of the tree is the one step here that may count, and with a single root it does
    // so with a single statement.
    EXPECT_EQ (folderCounts.starts, 1) << "the tree shows the roots' counts";
    trace.detach();
}

TEST_F (BrowseEditorFolders, SelectionChangesPostedTogetherApplyOnceWithTheLast)
{
    open();
    FolderScope first, last;
    first.pathPrefixes = { path ("a") };
    last.pathPrefixes = { path ("b") };
    // Two different scopes are posted before any message is handled. The first, for "a", must
    // vanish without being applied, and the list ends up scoped to "b" only.
    editor->sidebar().postFolderSelectionChanged (first, false);
    editor->sidebar().postFolderSelectionChanged (last, true);
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty()) << "nothing applies before the message is handled";
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->fileList().getFolderScope().pathPrefixes, last.pathPrefixes);
}

// A bare component that takes the place of a real view, so the layout can be checked by its bounds
// alone.
struct Slot : juce::Component
{
};

TEST_F (BrowseEditorFolders, SidebarSectionsShareTheHeightAndTheRailStartsBelowItsToggle)
{
    open();
    Slot tree, list, rail;
    // The sidebar lays out whatever these pointers name, so the test puts its own components there
    // and runs the layout once more.
    editor->sidebar().folderTreeView = &tree;
    editor->sidebar().collectionsListView = &list;
    editor->sidebar().leftRailView = &rail;
    editor->layoutStatusAndToolbars();

    // The default 880 x 620: header 50, status 22, chips 65 (All, Favorites,
    // Recent and the pin button need two rows in 160 px) -> sections from y 115 to 598.
    const auto& folders = editor->sidebar().getFoldersHeader();
    const auto& collections = editor->sidebar().getCollectionsHeader();
    // From here down the pieces fill the 483 px without a gap: header 28, tree with count 239,
    // resizer 6, header 28 and list 182. The list simply takes what is left from y 416 to 598.
    EXPECT_EQ (folders.getBounds(), juce::Rectangle<int> (0, 115, 184, 28));
    // avail = 483 - 86 = 397; collections 40 % = 158; the tree 239 with the count over its bottom 24 px.
    EXPECT_EQ (tree.getBounds(), juce::Rectangle<int> (0, 143, 184, 215));
    EXPECT_EQ (editor->sidebar().getLibraryCountLabel().getBounds(), juce::Rectangle<int> (8, 358, 168, 24));
    EXPECT_EQ (editor->sidebar().getSectionResizer().getBounds(), juce::Rectangle<int> (0, 382, 184, 6));
    EXPECT_EQ (collections.getBounds(), juce::Rectangle<int> (0, 388, 184, 28));
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 416, 184, 182));
    EXPECT_EQ (editor->sidebar().getAddFolderButton().getBounds(), juce::Rectangle<int> (122, 118, 28, 22));
    EXPECT_EQ (editor->sidebar().getRemoveFolderButton().getBounds(), juce::Rectangle<int> (154, 118, 28, 22));
    // The grip is 6 px wide and straddles the sidebar's right edge at x 184, from 181 to 187. It
    // runs from below the header at y 50 to the status bar at 598.
    EXPECT_EQ (editor->sidebar().getLeftResizer().getBounds(), juce::Rectangle<int> (181, 50, 6, 548));
    EXPECT_FALSE (rail.isVisible());

    // True stands for the Collections section and false for Folders. With Collections shut, its
    // header takes the last 28 px, from 570 to 598, and the tree grows to 403 px: from 143 to 546,
    // with the 24 px count below it.
    editor->sidebar().toggleSectionCollapsed (true);
    EXPECT_FALSE (list.isVisible());
    EXPECT_FALSE (editor->sidebar().getSectionResizer().isVisible());
    EXPECT_EQ (collections.getBounds(), juce::Rectangle<int> (0, 570, 184, 28)) << "a shut Collections section sits at the bottom";
    EXPECT_EQ (tree.getBounds(), juce::Rectangle<int> (0, 143, 184, 403));
    EXPECT_TRUE (collections.chevron.isOpen()) << "the chevron turns to the collapsed state";

    editor->sidebar().toggleSectionCollapsed (false); // folders shut: collections reopen
    EXPECT_FALSE (tree.isVisible());
    EXPECT_FALSE (editor->sidebar().getLibraryCountLabel().isVisible());
    EXPECT_TRUE (list.isVisible());
    // The shut Folders section keeps only its header, from 115 to 143. The Collections header
    // follows directly, and the list gets the rest: 598 - 171 = 427.
    EXPECT_EQ (collections.getBounds(), juce::Rectangle<int> (0, 143, 184, 28));
    EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 171, 184, 427));
    EXPECT_FALSE (collections.chevron.isOpen());

    editor->sidebar().setLeftCollapsed (true);
    EXPECT_TRUE (rail.isVisible());
    EXPECT_EQ (rail.getBounds(), juce::Rectangle<int> (0, 50, 30, 548));
    EXPECT_FALSE (folders.isVisible());
    EXPECT_FALSE (editor->sidebar().getLeftResizer().isVisible());
    EXPECT_EQ (editor->sidebar().getLeftRailTopInset(), 24) << "6 px below the toggle, which lines up with the inspector chevron (y 50, centred in its slot)";
    // The three components live on this function's stack, but the window is closed later, in the
    // fixture's destructor. The pointers are cleared first so that the sidebar does not reach
    // components that are already gone.
    editor->sidebar().folderTreeView = editor->sidebar().collectionsListView = editor->sidebar().leftRailView = nullptr;
}
} // namespace browse_editor_folders_test
