// The settings overlay in the browser window on a real processor in a
// temporary home: how it opens (the gear, Ctrl+,), that it stays one modal
// overlay over the whole window, that opening changes nothing, and what the
// window puts into effect when it closes.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/FakeSynthOutput.h"
#include "master/LibraryTestSupport.h"
#include "master/MasterProcessorTestSupport.h"
#include "master/MasterUpdateCheck.h"
#include "master/audition/MasterAudition.h"
#include "master/library/MasterLibrary.h"
#include "support/LocalHttpServer.h"
#include "support/PumpUntil.h"
#include "support/QuietWindowSeams.h"
#include "support/TestEnvironment.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/folders/collections/CollectionsListBox.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "ui/settings/keys/SettingsKeys.h"
#include "ui/settings/tabs/general/SettingsGeneralTab.h"
#include "ui/settings/tabs/library/SettingsLibraryTab.h"
#include "foundation/CorvaneSettings.h"
#include "library/database/ScannedFileRecord.h"
#include "ui/browser/audition/AuditionControl.h"
#include "ui/browser/header/WindowHeader.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowPrompts.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/counts/SidebarCounts.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/folders/counts/CollectionCountCache.h"
#include "ui/settings/frame/SettingsOverlay.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorSettingsTest
{
using corvane::test::deliverPendingMessages;
using corvane::test::pumpUntil;

// Writes one track of 64 quarter notes, each sounding for half its beat. At 480 ticks per quarter,
// beat 3 starts at tick 1440 and ends at 1680, and the last note ends at tick 30480. The length
// leaves room for an audition to be checked several audio blocks after it began.
void writeMidi (const juce::File& file)
{
    // The output stream creates the file but not a missing folder above it, so the folder has to
    // exist first.
    file.getParentDirectory().createDirectory();
    juce::MidiMessageSequence track;
    for (int beat = 0; beat < 64; ++beat)
    {
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), beat * 480.0);
        track.addEvent (juce::MidiMessage::noteOff (1, 60), beat * 480.0 + 240.0);
    }
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    juce::FileOutputStream out (file);
    // JUCE opens an existing file for appending. Going back to the start and cutting the rest
    // means that writing the same path twice leaves one valid MIDI file, not two joined together.
    out.setPosition (0);
    out.truncate();
    midi.writeTo (out);
}

// The command modifier is Ctrl on Windows and Linux and Cmd on macOS, so the same constant serves
// on each platform.
const juce::KeyPress ctrlComma (',', juce::ModifierKeys::commandModifier, 0);

// Each test gets its own home, processor and window. A test either calls openWithFiles for a
// filled library or builds the editor itself after preparing folders on disk, then opens the
// settings, flips a toggle and closes them again. A toggle writes its key straight away, while the
// window acts on it only at the close, so the tests look at both moments separately.
class BrowseSettingsOverlay : public ::testing::Test
{
protected:
    BrowseSettingsOverlay()
    {
        // Set before a test builds a window, so that an update check started by one already uses
        // this local address.
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseSettingsOverlay() override
    {
        // The window holds on to the processor it was built from, so it goes first, while the
        // processor, the seams, the settings and the temporary home are still alive.
        editor.reset();
    }

    /** A library of `count` files in one watched folder, shown in a window. */
    void openWithFiles (int count)
    {
        {
            // The inner block closes this connection before the window is built and reads the same
            // database file.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto folder = db.addWatchedFolder (loops().getFullPathName(), "Loops");
            for (int i = 0; i < count; ++i)
            {
                ScannedFileRecord file;
                // With a count of 3 the files are f0.mid to f2.mid, shown as "f0" to "f2". The ids
                // are collected in the same order, so ids.front() belongs to f0.
                file.filePath = loops().getChildFile ("f" + juce::String (i) + ".mid").getFullPathName();
                file.fileName = "f" + juce::String (i);
                file.watchedFolderId = folder;
                // The file has to be real and not only a database row, because an audition plays
                // its notes.
                writeMidi (juce::File (file.filePath));
                const auto id = db.upsertMidiFile (file);
                ASSERT_GT (id, 0);
                ids.push_back (id);
            }
        }
        corvane::test::master::installSilentSynth (*processor);
        processor->audition().setAuditionOutputTarget (2, false);
        processor->prepareToPlay (44100.0, 512);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // The list is read asynchronously, so the helper returns only when the rows have arrived.
        // A test may then select row 0 or use the ids at once.
        ASSERT_TRUE (pumpUntil ([&] { return rowsShown() == count; }, 10000));
    }

    /** Until no pass of the list runs and none waits to start. A pass takes
        the file selected when it starts: one that starts after a test
        chose a file outside the list would deselect it. */
    bool listSettled()
    {
        // One look is not enough: a pass that is about to start may still be a queued message.
        // When no tab is reading, the queue is delivered and the tabs are asked again, and only
        // two quiet answers in a row count as settled. The result is false if that does not happen
        // in time.
        return pumpUntil ([&] {
            if (editor->fileList().isAnyTabReading())
                return false;
            deliverPendingMessages();
            return ! editor->fileList().isAnyTabReading();
        });
    }

    juce::File loops() const { return home.home().getChildFile ("Loops"); }
    // The value -1 means there is no active list yet, which keeps that state apart from a list
    // that is there but has 0 rows.
    int rowsShown() { return editor->fileList().getActiveModel() != nullptr ? editor->fileList().getActiveModel()->getNumRows() : -1; }

    // Runs an audio block before it reads the state, so a start or stop just asked for by the
    // window has had a block to take effect in. It returns the database id of the playing file, or
    // -1 for silence, which cannot be mistaken for a file because stored ids are above 0.
    juce::int64 soundingFile()
    {
        corvane::test::master::runBlock (*processor);
        const auto state = processor->audition().getPlaybackState();
        return state.active ? state.dbId : -1;
    }

    /** Closes the open overlay with its "Close" button, as a user would. */
    void closeSettings()
    {
        auto* overlay = editor->prompts().getSettingsOverlay();
        ASSERT_NE (overlay, nullptr);
        // triggerClick only posts the click, so the overlay is still there when this line returns
        // and the messages have to be pumped until it has gone. References to its tabs or toggles
        // taken earlier must not be used after that.
        overlay->getBody().getCloseButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return editor->prompts().getSettingsOverlay() == nullptr; }, 5000));
    }

    // Gives the tab at an index as its concrete type. The settings must be open, and the index
    // must belong to the type asked for, as settingsTabLibrary does to SettingsLibraryTab. The
    // check is an EXPECT because a gtest ASSERT can only be used in a function that returns void.
    template <typename Tab>
    Tab& tab (int index)
    {
        auto* shown = dynamic_cast<Tab*> (editor->prompts().getSettingsOverlay()->getBody().getTab (index));
        EXPECT_NE (shown, nullptr);
        return *shown;
    }

    // Members are built from top to bottom and destroyed in reverse. The home comes first so that
    // the settings, the processor and the window find the temporary folder, and it is removed only
    // after they have gone.
    corvane::test::ScopedTestHome home;
    // A second view of the settings the window uses: the tests read here what a toggle stored, and
    // set keys here before they build a window.
    CorvaneSettings settings;
    // The settings overlay itself is what these tests open, and the count
    // pass it restarts is paced by the window's clock, so both stay real.
    corvane::test::QuietWindowSeams quiet { [] (CorvaneBrowseEditor::Seams& seams) {
        seams.prompts.openSettings = nullptr;
        seams.clockMs = nullptr;
    } };
    // Declared after the seams and before the window, so the seams are in place when a test builds
    // the editor and the processor outlives it.
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::vector<juce::int64> ids;
};

TEST_F (BrowseSettingsOverlay, TheGearAndCtrlCommaOpenOneModalOverlayOverTheWholeWindow)
{
    openWithFiles (1);
    ASSERT_EQ (editor->prompts().getSettingsOverlay(), nullptr);

    // The gear sits at the right end of the header, the logo at its left.
    const auto gear = editor->header().getSettingsButton().getBounds();
    // For a logical width of 1200 the gear must end at 1190.
    EXPECT_EQ (gear.getRight(), editor->getLogicalWidth() - 8 - 2);
    EXPECT_EQ (editor->header().getLogoButton().getX(), 8);
    EXPECT_TRUE (editor->getHeaderArea().contains (gear));
    EXPECT_TRUE (editor->getHeaderArea().contains (editor->header().getHelpChipArea()));
    EXPECT_GT (editor->header().getHelpChipArea().getX(), editor->header().getLogoButton().getRight());

    editor->header().getSettingsButton().triggerClick();
    deliverPendingMessages();
    auto* overlay = editor->prompts().getSettingsOverlay();
    ASSERT_NE (overlay, nullptr);
    // With false, the overlay counts as modal anywhere in the stack of modal components and need
    // not be the foremost one.
    EXPECT_TRUE (overlay->isCurrentlyModal (false));
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());
    for (int index = 0; index < settingsTabCount; ++index)
        EXPECT_NE (overlay->getBody().getTab (index), nullptr) << "tab " << index;

    // A second request, by key or gear, keeps the overlay that is open.
    EXPECT_FALSE (editor->keyPressed (ctrlComma)) << "the overlay is modal: the window's keys wait";
    // Calls the opener directly, since the key press above never got as far as it. This shows that
    // the opener itself refuses a second overlay.
    editor->prompts().openSettings();
    EXPECT_EQ (editor->prompts().getSettingsOverlay(), overlay);
    // The pointer staying the same does not rule out a second overlay lying beside the first, so
    // the window's children are counted as well.
    int overlays = 0;
    for (auto* child : editor->getChildren())
        overlays += dynamic_cast<SettingsOverlay*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (overlays, 1);

    // The overlay was sized for 1200 by 800. It has to follow a resize while it is open, or part
    // of the window would be left uncovered.
    editor->setSize (1000, 700);
    EXPECT_EQ (overlay->getBounds(), editor->getLocalBounds());

    closeSettings();
    // With the overlay gone the window takes the key again. The overlay is there as soon as
    // keyPressed returns, with no messages pumped in between, and the next press is refused once
    // more.
    EXPECT_TRUE (editor->keyPressed (ctrlComma));
    EXPECT_NE (editor->prompts().getSettingsOverlay(), nullptr);
    EXPECT_FALSE (editor->keyPressed (ctrlComma));
    closeSettings();
}

TEST_F (BrowseSettingsOverlay, ATestSeamReplacesTheOverlay)
{
    int asked = 0;
    // The seam is changed before the window is built. The window then still reports the key as
    // handled, but calls the counter and makes no overlay.
    quiet.change ([&asked] (CorvaneBrowseEditor::Seams& seams) { seams.prompts.openSettings = [&asked] { ++asked; }; });
    openWithFiles (1);
    EXPECT_TRUE (editor->keyPressed (ctrlComma));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (editor->prompts().getSettingsOverlay(), nullptr);
}

TEST_F (BrowseSettingsOverlay, TooltipsSwitchedOffTakeEffectWhenTheSettingsClose)
{
    openWithFiles (1);
    // The test needs a window that starts with tooltips on, otherwise their absence at the end
    // would prove nothing.
    ASSERT_NE (editor->getTooltipWindow(), nullptr);
    editor->prompts().openSettings();
    auto& toggle = tab<SettingsGeneralTab> (settingsTabGeneral).getTooltipsToggle();
    ASSERT_TRUE (toggle.getToggleState());
    toggle.triggerClick();
    deliverPendingMessages();
    // The key is already off in the store while the tooltip window still exists: storing the
    // choice and applying it are two steps, and the second belongs to the close.
    ASSERT_FALSE (BrowseSettings::getTooltipsEnabled (settings));
    EXPECT_NE (editor->getTooltipWindow(), nullptr) << "nothing changes while the settings are open";

    closeSettings();
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
    // Open and close again with nothing changed: still none.
    editor->prompts().openSettings();
    closeSettings();
    EXPECT_EQ (editor->getTooltipWindow(), nullptr);
}

TEST_F (BrowseSettingsOverlay, CountsSwitchedOffStopWhenTheSettingsCloseAndStartAgainWhenSwitchedOn)
{
    openWithFiles (3);
    // The cache belongs to the window and not to the overlay, so this reference stays good while
    // the settings open and close.
    const auto& cache = editor->counts().getCollectionCountCache();
    // Waits for the first count to be complete, with the group valid and no pass still running.
    // Otherwise a late pass could fill the cache after the switch and blur what the close did.
    ASSERT_TRUE (pumpUntil ([&] {
        return cache.isValid (CollectionCountCache::Group::staticGroup) && ! editor->counts().isCountPassRunning();
    }, 60000));
    ASSERT_TRUE (editor->counts().isShowingCollectionCounts());

    editor->prompts().openSettings();
    auto& counts = tab<SettingsLibraryTab> (settingsTabLibrary).getFileCountsToggle();
    ASSERT_TRUE (counts.getToggleState());
    counts.triggerClick();
    deliverPendingMessages();
    EXPECT_TRUE (editor->counts().isShowingCollectionCounts()) << "opening and editing change nothing before the close";
    closeSettings();

    EXPECT_FALSE (editor->counts().isShowingCollectionCounts());
    EXPECT_FALSE (BrowseSettings::getBrowseShowCollectionCounts (settings));
    // Hiding the numbers is not enough: the cached group must be dropped too, so that the later
    // wait for a valid group can only be met by a new count.
    EXPECT_FALSE (cache.isValid (CollectionCountCache::Group::staticGroup)) << "the counts are gone from the list";

    editor->prompts().openSettings();
    // The toggle is fetched again because the earlier one went away with the overlay that was
    // closed.
    tab<SettingsLibraryTab> (settingsTabLibrary).getFileCountsToggle().triggerClick();
    deliverPendingMessages();
    closeSettings();
    EXPECT_TRUE (editor->counts().isShowingCollectionCounts());
    EXPECT_TRUE (pumpUntil ([&] {
        return cache.isValid (CollectionCountCache::Group::staticGroup) && ! editor->counts().isCountPassRunning();
    }, 60000)) << "switched on again, a pass counts the list";
}

TEST_F (BrowseSettingsOverlay, EmptyFoldersSwitchedOffLeaveTheTreeWhenTheSettingsClose)
{
    const auto music = home.home().getChildFile ("Music");
    // Two subfolders under the watched root: "empty" with nothing in it and "full" with one MIDI
    // file. Only the first may leave the tree.
    music.getChildFile ("a/empty").createDirectory();
    writeMidi (music.getChildFile ("a/full/one.mid"));
    ASSERT_EQ (processor->library().addWatchedFolder (music.getChildFile ("a")).status, 0);
    editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    editor->setSize (1200, 800);

    // The subfolders listed under the root, once its listing has arrived.
    const auto listed = [&] {
        juce::StringArray names;
        auto* root = findFolderNodeByPath (editor->sidebar().getFolderTree()->getRootItem(), music.getChildFile ("a").getFullPathName());
        if (root == nullptr)
            return names;
        root->setOpen (true);
        if (! pumpUntil ([root] { return root->areChildrenBuilt(); }, 10000))
            return names;
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FolderTreeNode*> (root->getSubItem (i)))
                names.add (juce::File (child->path).getFileName());
        return names;
    };
    ASSERT_TRUE (listed().contains ("empty"));

    editor->prompts().openSettings();
    tab<SettingsLibraryTab> (settingsTabLibrary).getEmptyFoldersToggle().triggerClick();
    deliverPendingMessages();
    ASSERT_FALSE (BrowseSettings::getShowEmptyFolders (settings));
    EXPECT_TRUE (listed().contains ("empty")) << "the tree changes only when the settings close";

    closeSettings();
    EXPECT_FALSE (listed().contains ("empty"));
}

// The settings write the key at once; a folder listing that arrives while
// they are open still lists with the choice in force when they opened.
TEST_F (BrowseSettingsOverlay, AListingThatArrivesWhileTheSettingsAreOpenKeepsEmptyFoldersUntilTheyClose)
{
    const auto music = home.home().getChildFile ("Music");
    music.getChildFile ("a/empty").createDirectory();
    writeMidi (music.getChildFile ("a/full/one.mid"));
    ASSERT_EQ (processor->library().addWatchedFolder (music.getChildFile ("a")).status, 0);
    // Stored explicitly before the window is built, so the choice in force at the start is to show
    // empty folders whatever the default is.
    SettingsKeys::setShowEmptyFolders (settings, true);
    editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    editor->setSize (1200, 800);

    const auto rootPath = music.getChildFile ("a").getFullPathName();
    // Takes the node as an argument and neither opens it nor waits, so the caller decides when the
    // listing is asked for. That moment is what this test is about.
    const auto childNames = [] (FolderTreeNode& node) {
        juce::StringArray names;
        for (int i = 0; i < node.getNumSubItems(); ++i)
            if (auto* child = dynamic_cast<FolderTreeNode*> (node.getSubItem (i)))
                names.add (juce::File (child->path).getFileName());
        return names;
    };

    editor->prompts().openSettings();
    tab<SettingsLibraryTab> (settingsTabLibrary).getEmptyFoldersToggle().triggerClick();
    deliverPendingMessages();
    ASSERT_FALSE (BrowseSettings::getShowEmptyFolders (settings));

    // The root's first listing, asked for and delivered with the settings open.
    auto* root = findFolderNodeByPath (editor->sidebar().getFolderTree()->getRootItem(), rootPath);
    ASSERT_NE (root, nullptr);
    ASSERT_FALSE (root->areChildrenBuilt()) << "the root must not be listed before the settings opened";
    // Opening the node asks for its listing. The toggle has already stored "off" by now, so a
    // listing that read the key afresh would leave "empty" out.
    root->setOpen (true);
    ASSERT_TRUE (pumpUntil ([root] { return root->areChildrenBuilt(); }, 10000));
    EXPECT_TRUE (childNames (*root).contains ("empty")) << "listed with the stored key, not the choice in force";
    EXPECT_TRUE (childNames (*root).contains ("full"));

    closeSettings();
    // The node is looked up and opened again on each turn, because closing the settings may
    // replace the nodes of the tree. A node whose children are not built yet has no names at all,
    // so areChildrenBuilt is tested too; without it that state would pass for "empty" having gone.
    ASSERT_TRUE (pumpUntil ([&] {
        auto* node = findFolderNodeByPath (editor->sidebar().getFolderTree()->getRootItem(), rootPath);
        if (node == nullptr)
            return false;
        node->setOpen (true);
        return node->areChildrenBuilt() && ! childNames (*node).contains ("empty");
    }, 10000)) << "closing the settings puts the switch into effect";
}

// Switching empty folders off takes the folders the tree now hides out of the
// selection, and only those: a subfolder with something inside stays selected
// although its node is back only once its parent's listing arrives.
TEST_F (BrowseSettingsOverlay, EmptyFoldersSwitchedOffLeaveTheFolderSelection)
{
    // One round of the loop: the folders selected before the switch and those that must still be
    // selected after it, both as names under the root.
    struct Case
    {
        const char* name;
        juce::StringArray selected;
        juce::StringArray left;
    };
    // In the first case the selection goes from one folder to none, so the window has to fall back
    // to another list. In the second it goes from two to one, and the chosen file has to survive.
    const Case cases[] = {
        { "the empty folder alone", { "empty" }, {} },
        { "the empty folder and one that holds a folder", { "empty", "nested" }, { "nested" } },
    };
    const auto music = home.home().getChildFile ("Music");
    const auto root = music.getChildFile ("a");
    root.getChildFile ("empty").createDirectory();
    // No library file under it, but not empty: the tree shows it.
    root.getChildFile ("nested/inner").createDirectory();
    writeMidi (root.getChildFile ("full/one.mid"));
    const auto added = processor->library().addWatchedFolder (root);
    ASSERT_EQ (added.status, 0);
    juce::int64 fileId = 0;
    {
        // Puts the file's row in directly, so it has a known id without waiting for a scan. It
        // lies in "full", which neither case selects.
        CorvaneDatabase db;
        ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
        ScannedFileRecord file;
        file.filePath = root.getChildFile ("full/one.mid").getFullPathName();
        file.fileName = "one";
        file.watchedFolderId = added.folderId;
        fileId = db.upsertMidiFile (file);
        ASSERT_GT (fileId, 0);
    }
    corvane::test::master::installSilentSynth (*processor);
    processor->prepareToPlay (44100.0, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The previous round left the key off. Each round has to begin with the empty folder
        // visible, or it could not be selected.
        SettingsKeys::setShowEmptyFolders (settings, true);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        auto* rootNode = findFolderNodeByPath (editor->sidebar().getFolderTree()->getRootItem(), root.getFullPathName());
        ASSERT_NE (rootNode, nullptr);
        rootNode->setOpen (true);
        ASSERT_TRUE (pumpUntil ([rootNode] { return rootNode->areChildrenBuilt(); }, 10000));

        bool first = true;
        for (const auto& name : c.selected)
        {
            auto* node = findFolderNodeByPath (rootNode, root.getChildFile (name).getFullPathName());
            ASSERT_NE (node, nullptr) << name;
            // The second argument clears the other selected nodes first. It is true only for the
            // first name, so with "empty" and "nested" the second call adds to the selection and
            // does not replace it.
            node->setSelected (true, first);
            first = false;
        }
        deliverPendingMessages();
        // The list must have taken over the selection, with one path for each chosen folder,
        // before the switch is tested.
        ASSERT_EQ ((int) editor->fileList().getFolderScope().pathPrefixes.size(), c.selected.size());
        ASSERT_TRUE (editor->fileList().getActiveCollections().empty());
        // The chosen folders' list, asked for while the window's first one
        // may still be read, is read before the file is chosen.
        ASSERT_TRUE (listSettled());
        editor->fileList().onFileSelected (fileId);   // a file chosen on the map, say
        ASSERT_EQ (editor->fileList().getSelectedFileId(), fileId);

        editor->prompts().openSettings();
        tab<SettingsLibraryTab> (settingsTabLibrary).getEmptyFoldersToggle().triggerClick();
        deliverPendingMessages();
        closeSettings();
        // A reference to the window's own list of paths, not a copy, so the wait below sees it
        // shrink from 1 to 0 or from 2 to 1.
        const auto& kept = editor->fileList().getFolderScope().pathPrefixes;
        ASSERT_TRUE (pumpUntil ([&] { return (int) kept.size() < c.selected.size(); }, 10000));
        // The changed scope makes the list read again, and that pass can change the selected file,
        // so the checks wait for it to finish.
        ASSERT_TRUE (listSettled());

        juce::StringArray left;
        for (const auto& path : kept)
            left.add (juce::File (path).getFileName());
        EXPECT_EQ (left, c.left);
        juce::StringArray leftPaths;
        for (const auto& name : c.left)
            leftPaths.add (root.getChildFile (name).getFullPathName());
        // The stored paths must match too, otherwise the next window would start with a hidden
        // folder selected.
        EXPECT_EQ (BrowseSettings::getBrowseFolderSelectedPaths (settings), leftPaths) << "the stored selection follows";
        if (c.left.isEmpty())
        {
            // With no folder left the list falls back to row 0 of the collections, and the file
            // chosen from elsewhere is given up: its id becomes 0.
            EXPECT_EQ (editor->fileList().getSelectedFileId(), 0);
            EXPECT_EQ (editor->collections().getCollectionsListBox()->getSelectedRow(), 0) << "the list shows All Files";
        }
        else
        {
            EXPECT_EQ (editor->fileList().getSelectedFileId(), fileId) << "a folder is still chosen";
            EXPECT_NE (editor->collections().getCollectionsListBox()->getSelectedRow(), 0);
        }
        // The window is closed and its leftover messages are delivered here, so that none of them
        // arrives in the next case's window.
        editor.reset();
        deliverPendingMessages();
    }
}

TEST_F (BrowseSettingsOverlay, OpeningAndClosingLeaveAPlayingAuditionPlaying)
{
    openWithFiles (1);
    editor->fileList().selectRow (0);
    deliverPendingMessages();
    // Starts the first file. From here on the test never touches the audition again, so a stop
    // could only come from the settings opening or closing.
    editor->audition().toggleFilePreview (ids.front());
    ASSERT_EQ (soundingFile(), ids.front());

    editor->prompts().openSettings();
    deliverPendingMessages();
    EXPECT_EQ (soundingFile(), ids.front()) << "opening the settings (every tab made and refreshed)";
    closeSettings();
    EXPECT_EQ (soundingFile(), ids.front()) << "closing with nothing changed";
}

TEST_F (BrowseSettingsOverlay, AnOverlayEndArrivingAfterItsWindowIsGoneReachesNoOtherWindow)
{
    openWithFiles (1);
    editor->prompts().openSettings();
    // The tab's edit would stop the counts of whichever window took the end.
    tab<SettingsLibraryTab> (settingsTabLibrary).getFileCountsToggle().triggerClick();
    deliverPendingMessages();
    editor.reset();   // deleting the modal overlay posts its end

    // Put the stored values back so a new window starts with counts on.
    BrowseSettings::setShowSubfolderCounts (settings, true);
    // The toggle stored its choice before the first window went. Both count keys are set again
    // here, so counts found off later could not come from the store.
    BrowseSettings::setBrowseShowCollectionCounts (settings, true);
    // No messages are pumped between deleting the first window and opening the second one's
    // settings. The end of the first overlay is therefore still queued when the second overlay is
    // up, and the delivery below brings it at the moment it could do harm.
    editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    editor->setSize (1200, 800);
    editor->prompts().openSettings();
    auto* second = editor->prompts().getSettingsOverlay();
    deliverPendingMessages();
    EXPECT_EQ (editor->prompts().getSettingsOverlay(), second) << "the first window's end left this window's overlay open";
    EXPECT_TRUE (editor->counts().isShowingCollectionCounts());
    closeSettings();
    EXPECT_TRUE (editor->counts().isShowingCollectionCounts());
}
} // namespace CorvaneBrowseEditorSettingsTest
