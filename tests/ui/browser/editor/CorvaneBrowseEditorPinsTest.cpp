// Pinned folders and collections in the browser window on a real processor
// in a temporary home: pinning from the menus, the chips and their height in
// the sidebar, opening and unpinning a chip, a subfolder that went missing,
// a watched folder moved under its pins and the pins coming back after a
// restart.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "master/MasterUpdateCheck.h"
#include "ui/folders/collections/CollectionGroups.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/pins/MenuActions.h"
#include "ui/folders/tree/FolderTreeNode.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/search/SearchBar.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/folders/FolderOperations.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "ui/folders/pins/PinnedBrowseChipsBar.h"
#include "ui/folders/pins/PinnedItems.h"
#include "ui/inspector/output/OutputChoice.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace browse_editor_pins_test
{
using Chip = PinnedBrowseChipsBar::Chip;

// Drives pinned folders and collections through a real editor and processor, then checks the
// chips, the stored settings and the file list that result. The fixture prepares the processor and
// a small music folder; a test registers its folders and collections with the library first and
// then calls open(), since the constructor leaves the editor unbuilt. Pins go in through menu
// actions or direct pin calls and come out in three places: chips in the bar, items in memory and
// entries read back through BrowseSettings. Teardown runs in a fixed order, with the editor going
// before the processor it was built on.
class BrowseEditorPins : public ::testing::Test
{
protected:
    BrowseEditorPins()
    {
        // Both prompt checks answer no, so opening the window does not depend on what is installed
        // on the machine running the test. They take effect in open(), which hands the seams over.
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Points the update check at a closed local port before an editor exists, so a check
        // started during a test cannot reach a real server.
        processor->updateCheck().setUpdateVersionFileUrl (corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
        // createDirectory also creates missing parents, so this one call makes Music, Loops and
        // Bass.
        music.getChildFile ("Loops/Bass").createDirectory();
        music.getChildFile ("Keys").createDirectory();
    }

    ~BrowseEditorPins() override
    {
        // The editor holds a reference to the processor, so it has to go first, while the
        // processor and the temporary home are still alive.
        editor.reset();
        // The seams are static and would carry over into the next test's editor; an empty set puts
        // the defaults back.
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        // Messages queued while the editor closed are delivered here, because the members they may
        // touch are destroyed as soon as this body ends.
        corvane::test::deliverPendingMessages();
    }

    // Builds the window, a second time in the restart test. Reset an existing editor first:
    // make_unique finishes the new window before the assignment destroys the old one, so two would
    // be alive together.
    void open()
    {
        // Has to come before the construction below, because the new editor takes its seams from
        // this static setting.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
    }

    // Registers a subfolder of Music and returns its library id. A failed registration is reported
    // with EXPECT, because ASSERT needs a function that returns void; the caller then carries on
    // with an id of zero or less.
    juce::int64 watch (const char* name)
    {
        const auto result = processor->library().addWatchedFolder (music.getChildFile (name));
        EXPECT_GT (result.folderId, 0) << result.message;
        return result.folderId;
    }

    // Returns the labels in the order the bar shows them, so comparing the vectors checks the
    // order of the pins as well as their names.
    std::vector<juce::String> pinnedLabels()
    {
        std::vector<juce::String> labels;
        for (const auto& chip : editor->pins().getPinnedChipsBar().getPinnedChips())
            labels.push_back (chip.label);
        return labels;
    }

    juce::String path (const char* name) const { return music.getChildFile (name).getFullPathName(); }

    // Declared first on purpose: members are built in this order, so the temporary home is in
    // place before the processor's initialiser runs and is still there when the processor is
    // destroyed.
    corvane::test::ScopedTestHome home;
    juce::File music = home.home().getChildFile ("Music");
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    CorvaneBrowseEditor::Seams seams;
    // Null until open() runs, so library content can be prepared before the window reads it.
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

TEST_F (BrowseEditorPins, PinsFromTheMenusAreKeptOnceAndComeBackAfterARestart)
{
    const auto loops = watch ("Loops");
    FlexibleCollection drums;
    drums.id = "drums";
    drums.name = "Drum Loops";
    drums.ai_classification_types.add ("drums");
    // The map key has to equal the collection's id. The collection is added before open() so that
    // the window finds it when it builds its lists.
    processor->library().getFlexibleCollections()[drums.id] = drums;
    open();
    EXPECT_TRUE (editor->pins().getPinnedItems().empty());
    // With nothing pinned the bar still holds its three fixed chips, which are counted apart from
    // the pinned ones.
    ASSERT_EQ (editor->pins().getPinnedChipsBar().getFixedChips().size(), 3u);

    // The pin menu's "current folder" and the tree's "Pin to top" on the
    // same root leave one pin.
    FolderScope root;
    root.addFolderId (loops);
    editor->sidebar().applyFolderSelection (root, false);
    // The entries are built from the current selection, so the folder has to be selected first;
    // its entry is expected at the front.
    const auto entries = editor->pins().currentPinMenuEntries();
    ASSERT_FALSE (entries.empty());
    ASSERT_EQ (entries.front().target, PinnedItems::MenuEntry::Target::currentFolder);
    editor->pins().runPinMenuEntry (entries.front());
    auto* tree = editor->sidebar().getFolderTree();
    ASSERT_NE (tree, nullptr);
    auto* node = findFolderNodeByPath (tree->getRootItem(), path ("Loops"));
    ASSERT_NE (node, nullptr);
    const auto menu = node->buildContextMenu();
    // Zero means "not found" here, which works because a JUCE menu reserves 0 for being dismissed
    // and no item may use it.
    int pinItem = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "Pin to top")
            pinItem = it.getItem().itemID;
    ASSERT_NE (pinItem, 0);
    // Feeds the id back as if the user had picked it, so the menu never has to be shown.
    node->handleMenuResult (pinItem);
    ASSERT_EQ (editor->pins().getPinnedItems().size(), 1u);
    // A watched root is keyed by its library id, not its path: id 1 gives "folderRoot:1". The
    // equal key is what makes the second pin a duplicate.
    EXPECT_EQ (pinnedItemKey (editor->pins().getPinnedItems()[0]), "folderRoot:" + juce::String (loops));

    // "Pin to top" in the collections list pins Favorites.
    auto* model = editor->collections().getCollectionsListModel();
    ASSERT_NE (model, nullptr);
    const CollectionsListModel::Row* favorites = nullptr;
    // The search stops at the first match, since the loop condition also tests the pointer.
    for (int i = 0; i < model->getNumRows() && favorites == nullptr; ++i)
        if (const auto* row = model->getRow (i); row != nullptr && row->type == CollectionsListModel::RowType::fixed
                                                && row->collection.kind == ActiveCollection::favorites)
            favorites = row;
    ASSERT_NE (favorites, nullptr);
    ASSERT_TRUE (model->isMenuActionAvailable (CollectionsListModel::MenuAction::pin));
    model->onMenuAction (*favorites, CollectionsListModel::MenuAction::pin);
    // The repeated pin is deliberate: it must not add a second Favorites, which the expected list
    // below would show.
    model->onMenuAction (*favorites, CollectionsListModel::MenuAction::pin);
    // A subfolder is pinned with true, an id of 0 and its path, because it has no library id of
    // its own; a watched root is pinned with false and its id.
    editor->pins().pinFolder (true, 0, path ("Loops/Bass"));

    // The smart collection's row pins it by its id.
    model->setGroupExpanded (CollectionGroups::flexible, true);
    const CollectionsListModel::Row* smart = nullptr;
    for (int i = 0; i < model->getNumRows() && smart == nullptr; ++i)
        if (const auto* row = model->getRow (i); row != nullptr && row->type == CollectionsListModel::RowType::item
                                                && row->collection.kind == ActiveCollection::flexible
                                                && row->collection.param == drums.id)
            smart = row;
    ASSERT_NE (smart, nullptr);
    model->onMenuAction (*smart, CollectionsListModel::MenuAction::pin);

    // The labels follow the order of pinning, and a subfolder shows the last part of its path, so
    // Loops/Bass reads "Bass".
    const std::vector<juce::String> expected { "Loops", "Favorites", "Bass", "Drum Loops" };
    EXPECT_EQ (pinnedLabels(), expected);
    // A fresh settings object is read, so this counts what was saved and not what the window
    // remembers. Six pin actions leave four entries, because Loops and Favorites were each pinned
    // twice.
    ASSERT_EQ (BrowseSettings::getBrowsePinnedItems (CorvaneSettings()).size(), 4u);

    // Destroying the window and opening another on the same processor stands for the restart; the
    // pins can then come from nowhere but the settings.
    editor.reset();
    open();
    EXPECT_EQ (pinnedLabels(), expected);
    const auto chips = editor->pins().getPinnedChipsBar().getPinnedChips();
    ASSERT_EQ (chips.size(), 4u);
    // The key joins the sort of pin, the collection's kind and its id, so it survives the restart
    // although no row pointer or position does.
    EXPECT_EQ (chips[3].key, "collection:flexible:drums");
    EXPECT_FALSE (chips[3].missing);
    EXPECT_EQ (chips[3].kind, 2);
}

TEST_F (BrowseEditorPins, ChipsOpenTheirTargetAndShowTheChoice)
{
    const auto keys = watch ("Keys");
    open();
    ActiveCollection favorites;
    favorites.kind = ActiveCollection::favorites;
    editor->pins().pinCollection (favorites);
    editor->pins().pinFolder (false, keys, path ("Keys"));
    // This is a copy in pinning order, Favorites at 0 and Keys at 1. Its keys stay usable, but its
    // active flags are frozen, so the checks below fetch the chips again.
    const auto chips = editor->pins().getPinnedChipsBar().getPinnedChips();
    ASSERT_EQ (chips.size(), 2u);

    editor->pins().openPinnedItem (chips[1]);
    // Opening a folder chip replaces the scope with that one id and clears the collections; the
    // Favorites chip further down does the reverse.
    EXPECT_EQ (editor->fileList().getFolderScope().folderIds, (std::vector<juce::int64> { keys }));
    EXPECT_TRUE (editor->fileList().getActiveCollections().empty());
    EXPECT_EQ (editor->pins().getActivePinnedKey(), chips[1].key);
    EXPECT_TRUE (editor->pins().getPinnedChipsBar().getPinnedChips()[1].active);

    editor->pins().openPinnedItem (chips[0]);
    ASSERT_EQ (editor->fileList().getActiveCollections().size(), 1u);
    EXPECT_EQ (editor->fileList().getActiveCollections()[0].kind, ActiveCollection::favorites);
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
    EXPECT_TRUE (editor->pins().getPinnedChipsBar().getPinnedChips()[0].active);
    EXPECT_FALSE (editor->pins().getPinnedChipsBar().getPinnedChips()[1].active);

    // The fixed Favorites chip shares the key.
    const auto fixed = editor->pins().getPinnedChipsBar().getFixedChips();
    // Index 1 of the fixed chips is Favorites. The active mark follows the key, so the fixed chip
    // and the pinned one light up together.
    EXPECT_TRUE (fixed[1].active);

    // Unpinning the active chip ends the active mark; the other stays pinned.
    editor->pins().unpinItem (chips[0]);
    EXPECT_TRUE (editor->pins().getActivePinnedKey().isEmpty());
    EXPECT_EQ (pinnedLabels(), (std::vector<juce::String> { "Keys" }));
    // The removal is saved at once: two stored entries become one without closing the window.
    EXPECT_EQ (BrowseSettings::getBrowsePinnedItems (CorvaneSettings()).size(), 1u);
}

TEST_F (BrowseEditorPins, EmptyingTheFolderSelectionEndsTheActiveChip)
{
    const auto keys = watch ("Keys");
    FlexibleCollection fresh;
    fresh.id = "fresh";
    fresh.name = "Fresh";
    // Registered under the id that the second action below saves, so that save finds an existing
    // collection.
    processor->library().getFlexibleCollections()[fresh.id] = fresh;
    open();
    editor->pins().pinFolder (false, keys, path ("Keys"));
    // at() throws when the pin was not added, where operator[] would read past the end. The chip
    // is copied so both passes can open it again.
    const auto chip = editor->pins().getPinnedChipsBar().getPinnedChips().at (0);

    // Each entry pairs a name for failure messages with an action that must leave no folder
    // selected. A further way of emptying the selection can be tested by adding a line.
    const std::vector<std::pair<const char*, std::function<void()>>> emptyings {
        { "search all files", [&] { editor->search().searchAllFiles(); } },
        { "a new smart collection saved", [&] { editor->collectionEditing().saveSmartCollection ({}, "fresh", true); } },
    };
    for (const auto& [what, emptySelection] : emptyings)
    {
        SCOPED_TRACE (what);
        // Reopened in each pass, because the action before it has already ended the active state;
        // without this the second pass would prove nothing.
        editor->pins().openPinnedItem (chip);
        ASSERT_TRUE (editor->pins().getPinnedChipsBar().getPinnedChips()[0].active);
        emptySelection();
        EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
        EXPECT_TRUE (editor->pins().getActivePinnedKey().isEmpty());
        EXPECT_FALSE (editor->pins().getPinnedChipsBar().getPinnedChips()[0].active);
    }
}

TEST_F (BrowseEditorPins, AMovedWatchedFolderKeepsItsPinnedSubfolder)
{
    const auto loops = watch ("Loops");
    open();
    editor->pins().pinFolder (true, 0, path ("Loops/Bass"));
    ASSERT_EQ (pinnedLabels(), (std::vector<juce::String> { "Bass" }));

    // Both paths are taken as strings before the move, since the relocation needs the old root
    // after it has gone from the disk.
    const auto oldRoot = path ("Loops");
    const auto newRoot = path ("Moved");
    // The folder is moved on disk first and takes Bass with it, so the new root really holds the
    // pinned subfolder when the library is told.
    ASSERT_TRUE (music.getChildFile ("Loops").moveFileTo (music.getChildFile ("Moved")));
    // The real move, watched until the window has had its answer.
    bool answered = false, moved = false;
    // Wraps the real relocation instead of faking it. The callback is captured by copy, because
    // the outer call has returned by the time the answer arrives.
    editor->folderOps().relocationSeams.relocateFolders = [&] (std::vector<MasterLibrary::RelocateItem> items,
                                                   std::function<void (const MasterLibrary::RelocateResult&)> done) {
        processor->library().relocateFoldersAsync (std::move (items), [&, done] (const MasterLibrary::RelocateResult& r) {
            // The window gets its answer before the flag is set, so once the pump sees answered,
            // the pins have already been updated.
            done (r);
            moved = r.ok;
            answered = true;
        });
    };
    editor->folderOps().startRelocate (loops, oldRoot, newRoot, {});
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return answered; }));
    ASSERT_TRUE (moved);

    EXPECT_EQ (pinnedLabels(), (std::vector<juce::String> { "Bass" }));
    ASSERT_EQ (editor->pins().getPinnedItems().size(), 1u);
    // Just the root part of the path changes, from Loops/Bass to Moved/Bass. The last part stays,
    // which is why the label above is still "Bass".
    EXPECT_EQ (editor->pins().getPinnedItems()[0].path, newRoot + "/Bass");

    // The next pin saves the moved path, not the old one.
    ActiveCollection favorites;
    favorites.kind = ActiveCollection::favorites;
    // Pinning something unrelated saves the list again, so a stale path kept in memory would show
    // up in stored[0].
    editor->pins().pinCollection (favorites);
    const auto stored = BrowseSettings::getBrowsePinnedItems (CorvaneSettings());
    ASSERT_EQ (stored.size(), 2u);
    EXPECT_EQ (stored[0].path, newRoot + "/Bass");
}

TEST_F (BrowseEditorPins, WithNothingToPinTheMenuHoldsOneNumberedDisabledItem)
{
    // No folder is selected either, so neither a folder nor a smart collection is left to offer.
    processor->library().getFlexibleCollections().clear();
    open();
    MenuActions actions;
    const auto menu = editor->pins().buildPinMenu (actions);
    std::vector<juce::PopupMenu::Item> items;
    // Passing true makes the iterator walk into submenus, so an entry hidden in one would also
    // break the count of one.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items.push_back (it.getItem());
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].text, "Nothing to pin");
    // The placeholder needs a number other than 0, which a JUCE menu keeps for "dismissed".
    EXPECT_EQ (items[0].itemID, 1);
    EXPECT_FALSE (items[0].isEnabled);
    // No action is registered under the placeholder's number, so running it reports false and the
    // pins stay empty.
    EXPECT_FALSE (actions.runMenuAction (items[0].itemID));
    EXPECT_TRUE (editor->pins().getPinnedItems().empty());
}

TEST_F (BrowseEditorPins, ADeletedSubfolderShowsMissingAndAClickUnpinsIt)
{
    watch ("Loops");
    open();
    editor->pins().pinFolder (true, 0, path ("Loops/Bass"));
    ASSERT_EQ (pinnedLabels(), (std::vector<juce::String> { "Bass" }));

    ASSERT_TRUE (music.getChildFile ("Loops/Bass").deleteRecursively());
    // The rebuild asks the disk again but does not wait; the chip turns to missing when the answer
    // is delivered, hence the pump below.
    editor->pins().rebuildPinnedChips();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] {
        return editor->pins().getPinnedChipsBar().getPinnedChips().at (0).missing;
    })) << "the disk answer comes back from the probe pool";
    EXPECT_EQ (pinnedLabels(), (std::vector<juce::String> { "Missing" }));

    // Opening it only refreshes the chips.
    editor->pins().openPinnedItem (editor->pins().getPinnedChipsBar().getPinnedChips()[0]);
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());

    // A click anywhere on it unpins it.
    auto& bar = editor->pins().getPinnedChipsBar();
    // An image of width or height 0 is not valid, so each side is held to at least 1 pixel.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, bar.getWidth()), juce::jmax (1, bar.getHeight()), true);
    {
        juce::Graphics g (image);
        // Painting into the image replaces a visible window; the hit areas are read after it so
        // that they match what was drawn.
        bar.paint (g);
    }
    const PinnedBrowseChipsBar::HitArea* missing = nullptr;
    for (const auto& area : bar.getHitAreas())
        if (area.pinned)
            missing = &area;
    ASSERT_NE (missing, nullptr);
    // A spot 4 px right and 11 px down from the chip's corner: a chip at (10, 5) is clicked at
    // (14, 16).
    const auto at = (missing->bounds.getTopLeft() + juce::Point<int> (4, 11)).toFloat();
    const auto now = juce::Time::getCurrentTime();
    // The down and up positions and times are the same, with one click and no drag, so the bar
    // sees a plain click.
    bar.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &bar, &bar, now, at, now, 1, false));
    EXPECT_TRUE (editor->pins().getPinnedItems().empty());
    EXPECT_TRUE (BrowseSettings::getBrowsePinnedItems (CorvaneSettings()).empty());
}

TEST_F (BrowseEditorPins, TheChipsRowTakesTheHeightItsChipsNeed)
{
    open();
    editor->layoutStatusAndToolbars();
    auto& bar = editor->pins().getPinnedChipsBar();
    // The starting height is measured, not assumed, because it depends on how the fixed chips wrap
    // at this width.
    const int before = bar.getHeight();
    EXPECT_EQ (before, bar.getRequiredHeight (bar.getWidth()));
    // The sections start 50 px below the top plus the bar's height, so a bar of 54 px puts the
    // header at 104.
    EXPECT_EQ (editor->sidebar().getFoldersHeader().getY(), 50 + before);

    // Enough pins for another row: the sections move down by 27 px per row.
    for (const auto* name : { "genre:Ambient House", "genre:Deep Minimal", "genre:Drum and Bass", "genre:Trip Hop" })
    {
        ActiveCollection genre;
        genre.kind = ActiveCollection::genre;
        // Takes what follows the colon and leaves the colon out: "genre:Trip Hop" gives "Trip
        // Hop".
        genre.param = juce::String (name).fromFirstOccurrenceOf (":", false, false);
        // No layout call follows the pins, so pinning itself has to make the sidebar lay out
        // again.
        editor->pins().pinCollection (genre);
    }
    const int after = bar.getHeight();
    EXPECT_GT (after, before);
    // Text widths decide how many rows are added, so any whole number passes: one more row gives
    // 27, two give 54.
    EXPECT_EQ ((after - before) % 27, 0);
    EXPECT_EQ (after, bar.getRequiredHeight (bar.getWidth()));
    EXPECT_EQ (editor->sidebar().getFoldersHeader().getY(), 50 + after);
}
} // namespace browse_editor_pins_test
