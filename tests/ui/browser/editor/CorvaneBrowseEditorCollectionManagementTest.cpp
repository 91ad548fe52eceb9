// Renaming and deleting genres and smart collections from the collections
// list and the "-" button, and what the window does after the smart
// collection editor stored a collection.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneActivity.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/FlexibleCollectionStore.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/inspector/actions/overlays/ConfirmOverlay.h"
#include "ui/inspector/actions/overlays/FileTextInputOverlay.h"

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include "support/SettledProcessor.h"
#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/FolderScope.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"
#include "ui/folders/collections/CollectionGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace
{
using corvane::test::pumpUntil;
using Action = CollectionsListModel::MenuAction;

// Records the collection events as lines of text, so that a test can compare everything that was
// reported since its last look in one step.
class CollectionEvents final : public CorvaneActivity::Sink
{
public:
    // The sink is registered by address for the object's whole life, so the destructor has to take
    // it out again before the address goes stale.
    CollectionEvents() { CorvaneActivity::addSink (this); }
    ~CollectionEvents() override { CorvaneActivity::removeSink (this); }

    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        // Selecting is left out because the tests select collections to set the scene, and those
        // events would clutter each comparison.
        if (event.category != CorvaneActivity::Category::Collection || event.name == "collection.select")
            return;
        std::lock_guard<std::mutex> guard (lock);
        // Joined as name, detail and then key=value pairs, for example "collection.delete|Deleted
        // genre collection|kind=genre|name=Rock". keys and values are read by the same index.
        juce::StringArray parts { event.name, event.detail };
        for (int i = 0; i < event.keys.size(); ++i)
            parts.add (event.keys[i] + "=" + event.values[i]);
        seen.add (parts.joinIntoString ("|"));
    }

    // Hands out the lines and empties the list, so each call covers just the time since the one
    // before. An empty result after an action means that it reported nothing.
    juce::StringArray take()
    {
        std::lock_guard<std::mutex> guard (lock);
        auto result = seen;
        seen.clear();
        return result;
    }

private:
    // Guards seen, so that an event may be reported on another thread while the test takes the
    // list.
    std::mutex lock;
    juce::StringArray seen;
};

class BrowseEditorCollectionManagement : public ::testing::Test
{
protected:
    BrowseEditorCollectionManagement()
    {
        CorvaneLog::ensureLogger();
        // Both groups are stored as open before the editor is made, so that it starts with their
        // rows in the list, where rowOf() looks for them.
        BrowseSettings::setCollGenreExpanded (settings, true);
        BrowseSettings::setCollFlexibleExpanded (settings, true);
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // Drops what starting up reported, so the first take() in a test begins with the test's
        // own actions.
        events.take();
    }

    // The editor was built on a reference to the processor and so goes first. The messages both
    // left behind run while the event sink, the settings and the test home still exist.
    ~BrowseEditorCollectionManagement() override
    {
        editor.reset();
        processor.reset();
        corvane::test::deliverPendingMessages();
    }

    CollectionsListModel& model() { return *editor->collections().getCollectionsListModel(); }

    // Negative when the list has no row for the collection, which is how the tests tell that a
    // deleted one has left it.
    int rowOf (const ActiveCollection& collection) { return model().indexOfCollection (collection); }

    // Runs a menu action the way the list would: finds the row, checks that its menu offers the
    // item, then calls the model's callback. A failed ASSERT leaves this helper but not the test,
    // so callers go on to check that the dialog or question is there.
    void runMenu (const ActiveCollection& collection, Action action)
    {
        const auto row = rowOf (collection);
        ASSERT_GE (row, 0) << collection.param;
        // The window offers the item it is about to run.
        const auto items = model().menuItemsFor (row);
        // Any action other than rename is looked up as "Delete", so a further action would need
        // its own text here.
        const juce::String text = action == Action::rename ? "Rename..." : "Delete";
        ASSERT_TRUE (std::any_of (items.begin(), items.end(), [&] (const auto& i) { return i.second == text; }))
            << collection.param << " " << text;
        // Calling an empty std::function would throw, so a callback nobody has set fails the test
        // here instead.
        ASSERT_TRUE (model().onMenuAction);
        model().onMenuAction (*model().getRow (row), action);
    }

    // Puts the collection into the store directly, without the smart collection editor. The list
    // has to be rebuilt by hand afterwards, or rowOf() would not find the new row.
    void storeSmart (const juce::String& id, const juce::String& name)
    {
        FlexibleCollection c;
        c.id = id;
        c.name = name;
        c.search_terms.add ("bossa");
        ASSERT_TRUE (FlexibleCollectionStore::upsert (processor->library().getFlexibleCollections(), c));
        editor->collections().rebuildCollectionsModel();
    }

    /** Types the name into the open rename dialog and submits it; true when the dialog closed. */
    bool submitRename (const juce::String& text)
    {
        // False means either that no dialog was open or that it stayed open because the name was
        // refused. Tests that expect a refusal therefore check that the dialog is there first.
        auto* dialog = editor->overlays().getTextInputOverlay();
        if (dialog == nullptr)
            return false;
        dialog->getTextField().setText (text, false);
        dialog->submit();
        // The dialog closes by way of messages, so asking for it straight after submit() could
        // still find it.
        corvane::test::deliverPendingMessages();
        return editor->overlays().getTextInputOverlay() == nullptr;
    }

    // Answers the open question with yes and returns when it has gone. triggerClick() posts the
    // click instead of running it, so nothing is deleted until messages are pumped.
    void confirm()
    {
        auto* question = editor->overlays().getConfirmOverlay();
        ASSERT_NE (question, nullptr);
        question->getConfirmButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getConfirmOverlay() == nullptr; }, 10000));
        corvane::test::deliverPendingMessages();
    }

    std::vector<ActiveCollection> active() const { return editor->fileList().getActiveCollections(); }

    // The first member, so it is made before the settings and the processor and outlives them all.
    // The editor comes last because it needs the processor.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    CollectionEvents events;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};

// Names a genre that the tests expect in the fresh library; the rename test asserts so before it
// starts.
const ActiveCollection rock { ActiveCollection::genre, "Rock", 0 };
} // namespace

TEST_F (BrowseEditorCollectionManagement, GenreRenameChecksTheNameAndTheActiveGenreFollows)
{
    auto& genres = processor->library().getGenreManager();
    ASSERT_TRUE (genres.hasGenre ("Rock"));
    ASSERT_TRUE (genres.hasGenre ("Pop"));
    // With false the selection replaces the active collections; with true it is added to them.
    editor->collections().selectCollection (rock, false);

    runMenu (rock, Action::rename);
    auto* dialog = editor->overlays().getTextInputOverlay();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextField().getText(), "Rock");
    EXPECT_EQ (dialog->getBounds(), editor->getLocalBounds());

    // Refused names keep the dialog open with the reason.
    for (const auto& [text, error] : { std::pair<const char*, const char*> { "Rock;Metal", "Genre names cannot contain ';'." },
                                       { "pop", "Genre already exists." } })
    {
        // "pop" is refused because "Pop" exists: names are compared ignoring letter case. The
        // dialog stays open after the first refusal, so the second name goes into the same one.
        ASSERT_FALSE (submitRename (text)) << text;
        EXPECT_EQ (editor->overlays().getTextInputOverlay()->getErrorText(), error) << text;
    }

    // Blanks around the old name change nothing.
    EXPECT_TRUE (submitRename ("  Rock  "));
    EXPECT_TRUE (genres.hasGenre ("Rock"));
    // "  Rock  " becomes "Rock" without its blanks, which is the old name. The dialog closes as if
    // all went well, but no rename is reported.
    EXPECT_TRUE (events.take().isEmpty());

    // The genre's own name in other letters is a rename.
    editor->pins().pinCollection (rock);
    runMenu (rock, Action::rename);
    // Without its blanks this is "ROCK", which matches "Rock" when case is ignored. The check for
    // existing names must leave out the genre being renamed, or it would refuse this.
    EXPECT_TRUE (submitRename (" ROCK "));
    EXPECT_TRUE (genres.hasGenre ("ROCK"));
    EXPECT_FALSE (genres.hasGenre ("Rock"));
    ASSERT_EQ (active().size(), 1u);
    EXPECT_EQ (active()[0].param, "ROCK");
    // Rows of genres are found ignoring letter case: the row's own name tells.
    const auto renamedRow = rowOf ({ ActiveCollection::genre, "ROCK", 0 });
    ASSERT_GE (renamedRow, 0);
    EXPECT_EQ (model().getRow (renamedRow)->label, "ROCK");
    EXPECT_EQ (model().getRow (renamedRow)->collection.param, "ROCK");
    ActiveCollection remembered;
    // The collection remembered in the settings must follow too, or it would still name a genre
    // that is gone.
    ASSERT_TRUE (BrowseSettings::getLastBrowseCollection (settings, remembered));
    EXPECT_EQ (remembered.param, "ROCK");
    // The pinned genre follows the rename instead of turning "Missing".
    ASSERT_EQ (editor->pins().getPinnedItems().size(), 1u);
    EXPECT_EQ (editor->pins().getPinnedItems()[0].id, "genre:ROCK");
    // Checked in the window and again in the settings, since a pin changed just in memory would
    // come back under the old name.
    ASSERT_EQ (BrowseSettings::getBrowsePinnedItems (settings).size(), 1u);
    EXPECT_EQ (BrowseSettings::getBrowsePinnedItems (settings)[0].id, "genre:ROCK");
    // Exactly one line, for the rename that took effect; selecting is filtered out and pinning
    // adds none.
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.rename|Renamed genre collection|kind=genre|name=ROCK" }));
}

TEST_F (BrowseEditorCollectionManagement, DeletingTheActiveGenreAsksThenLeavesTheListAndTheActiveCollections)
{
    auto& genres = processor->library().getGenreManager();
    editor->collections().selectCollection (rock, false);
    // Compared after the deletion, so that removing more than the one genre would be noticed.
    const auto before = genres.getGenres().size();

    runMenu (rock, Action::remove);
    auto* question = editor->overlays().getConfirmOverlay();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Delete Genre");
    EXPECT_EQ (question->getMessage(), "Delete the genre \"Rock\"? This will also remove the genre tag from all files.");
    EXPECT_TRUE (genres.hasGenre ("Rock"));   // nothing before the answer

    confirm();
    EXPECT_FALSE (genres.hasGenre ("Rock"));
    EXPECT_EQ (genres.getGenres().size(), before - 1);
    // The deleted genre was the one active collection, so nothing is active afterwards; no other
    // genre takes its place.
    EXPECT_TRUE (active().empty());
    EXPECT_LT (rowOf (rock), 0);
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.delete|Deleted genre collection|kind=genre|name=Rock" }));
}

TEST_F (BrowseEditorCollectionManagement, SmartRenameKeepsTheIdAndDeleteSparesBuiltIns)
{
    auto& store = processor->library().getFlexibleCollections();
    storeSmart ("bossa_user_defined", "Bossa");
    const ActiveCollection bossa { ActiveCollection::flexible, "bossa_user_defined", 0 };
    ASSERT_GE (rowOf (bossa), 0);

    runMenu (bossa, Action::rename);
    ASSERT_NE (editor->overlays().getTextInputOverlay(), nullptr);
    EXPECT_EQ (editor->overlays().getTextInputOverlay()->getTextField().getText(), "Bossa");
    EXPECT_TRUE (submitRename ("Bossa Nova"));
    // Looked up by the old id, which must still work: active entries and pins refer to a smart
    // collection by id, and just the name and the row's label change.
    ASSERT_NE (processor->library().getFlexibleCollection ("bossa_user_defined"), nullptr);
    EXPECT_EQ (processor->library().getFlexibleCollection ("bossa_user_defined")->name, "Bossa Nova");
    EXPECT_EQ (model().getRow (rowOf (bossa))->label, "Bossa Nova");
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.rename|Renamed smart collection|kind=smart|name=Bossa Nova" }));

    // The built-in "drums" survives every way of deleting it; unknown ids ask nothing.
    editor->collections().selectCollection ({ ActiveCollection::flexible, "drums", 0 }, false);
    EXPECT_FALSE (editor->sidebar().getDeleteSmartCollectionButton().isEnabled());
    editor->collectionEditing().deletePrimarySmartCollection();
    editor->collectionEditing().confirmDeleteSmartCollection ("Drums");
    editor->collectionEditing().confirmDeleteSmartCollection ("no_such_collection");
    EXPECT_EQ (editor->overlays().getConfirmOverlay(), nullptr);
    // Skips the question and deletes directly, so the built-in must be protected in this step as
    // well and not just by the disabled button.
    editor->collectionEditing().deleteSmartCollection ("drums");
    EXPECT_NE (processor->library().getFlexibleCollection ("drums"), nullptr);
    // "drums" is still the active collection, so the refused deletion did not clear the selection
    // either.
    EXPECT_EQ (active().size(), 1u);

    // The "-" button deletes the active user collection after asking.
    editor->collections().selectCollection (bossa, false);
    ASSERT_TRUE (editor->sidebar().getDeleteSmartCollectionButton().isEnabled());
    editor->sidebar().getDeleteSmartCollectionButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlays().getConfirmOverlay() != nullptr; }, 10000));
    EXPECT_EQ (editor->overlays().getConfirmOverlay()->getMessage(), "Delete the collection \"Bossa Nova\"?\n\nThis cannot be undone.");
    confirm();
    // Asks the store itself, as the missing row alone would not show that the collection is gone.
    EXPECT_EQ (store.count ("bossa_user_defined"), 0u);
    EXPECT_TRUE (active().empty());
    EXPECT_LT (rowOf (bossa), 0);
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.delete|Deleted smart collection|kind=smart|name=Bossa Nova" }));
}

TEST_F (BrowseEditorCollectionManagement, AfterTheSmartEditorSavedTheActiveCollectionsFollowTheStore)
{
    auto& store = processor->library().getFlexibleCollections();
    const auto smart = [] (const juce::String& id) { return ActiveCollection { ActiveCollection::flexible, id, 0 }; };

    // A new collection becomes the only active one and the folder selection ends.
    BrowseSettings::setCollFlexibleExpanded (settings, false);
    // Closed in the settings and in the list, so that finding both open after the save is the work
    // of saveSmartCollection().
    editor->collections().getCollectionsListModel()->setGroupExpanded (CollectionGroups::flexible, false);
    editor->collections().selectCollection (rock, false);
    FolderScope folder;
    folder.addPathPrefix (home.home().getChildFile ("Music").getFullPathName());
    // A genre and a folder are both in force before the save, so that the checks can show each of
    // them giving way to the new collection.
    editor->sidebar().applyFolderSelection (folder, true);
    ASSERT_FALSE (editor->fileList().getFolderScope().isEmpty());
    storeSmart ("bossa_user_defined", "Bossa");
    // Takes the id before the edit, the id now stored, and whether the collection is new. A new
    // one has no earlier id, hence the empty first argument, and it is reported as created instead
    // of edited.
    editor->collectionEditing().saveSmartCollection ({}, "bossa_user_defined", true);
    EXPECT_EQ (active(), std::vector<ActiveCollection> { smart ("bossa_user_defined") });
    EXPECT_TRUE (editor->fileList().getFolderScope().isEmpty());
    EXPECT_TRUE (BrowseSettings::getCollFlexibleExpanded (settings));
    EXPECT_TRUE (editor->collections().getCollectionsListModel()->isGroupExpanded (CollectionGroups::flexible))
        << "the list shows the saved collection's group open";
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.create|Created smart collection|name=Bossa" }));

    // Stored under a new id: the active entry follows it.
    FlexibleCollectionStore::remove (store, "bossa_user_defined");
    storeSmart ("samba_user_defined", "Samba");
    editor->collectionEditing().saveSmartCollection ("bossa_user_defined", "samba_user_defined", false);
    EXPECT_EQ (active(), std::vector<ActiveCollection> { smart ("samba_user_defined") });
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.edit|Edited smart collection|name=Samba" }));

    // Gone without a saved id: the entry goes.
    FlexibleCollectionStore::remove (store, "samba_user_defined");
    // With an empty saved id there is no collection to look up, so the active entry is dropped and
    // the event carries no name.
    editor->collectionEditing().saveSmartCollection ("samba_user_defined", {}, false);
    EXPECT_TRUE (active().empty());
    EXPECT_EQ (events.take(), juce::StringArray ({ "collection.edit|Edited smart collection" }));

    // Another edit drops an active collection that no longer exists, and keeps the rest.
    storeSmart ("a_user_defined", "A");
    storeSmart ("b_user_defined", "B");
    editor->collections().selectCollection (rock, false);
    // Added to rock, so two collections are active. The edited one, "b_user_defined", is not among
    // them.
    editor->collections().selectCollection (smart ("a_user_defined"), true);
    FlexibleCollectionStore::remove (store, "a_user_defined");
    editor->collectionEditing().saveSmartCollection ("b_user_defined", "b_user_defined", false);
    // "a_user_defined" goes because the store no longer has it, although the edit was about
    // another collection. Rock stays, and editing "b_user_defined" does not make it active.
    EXPECT_EQ (active(), std::vector<ActiveCollection> { rock });
}
