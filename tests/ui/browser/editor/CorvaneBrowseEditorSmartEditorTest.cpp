// The smart-collection editor as the browser window opens it: the
// Collections header's "+", a smart row's double click and "Edit...", which
// collection it shows, one editor at a time, and a save reaching the
// processor's store, the remembered id and the collections list.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/userdata/BrowseSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/FlexibleCollectionStore.h"
#include "master/library/MasterLibrary.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/collections/editor/SmartCollectionEditorModal.h"
#include "ui/folders/scope/ActiveCollections.h"

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include "ui/widgets/WidgetTestSupport.h"

#include "support/SettledProcessor.h"
#include "foundation/userdata/ActiveCollection.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/browser/sidebar/pins/PinnedChips.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::pumpUntil;

// The tests call the callbacks the widgets hold instead of sending mouse events, so an opening is
// complete when the call returns and the editor can be read on the next line. A closing ends
// later, through the message queue, and has to be waited for with closeEditor.
class BrowseEditorSmartEditor : public ::testing::Test
{
protected:
    BrowseEditorSmartEditor()
    {
        CorvaneLog::ensureLogger();
        BrowseSettings::setCollFlexibleExpanded (settings, true);
        processor = corvane::test::makeSettledWindowProcessor (startupLog);

        // The collection goes into the store before the window is built, so the first list the
        // window makes already holds its row and no refresh has to be waited for.
        FlexibleCollection jazz;
        jazz.id = "jazz_user_defined";
        jazz.name = "Jazz";
        jazz.icon = "J";
        jazz.search_terms = { "jazz" };
        FlexibleCollectionStore::upsert (processor->library().getFlexibleCollections(), jazz);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
    }

    ~BrowseEditorSmartEditor() override
    {
        // The editor was built on a reference to the processor, so it has to go first. The
        // messages both leave behind are delivered in this body because the temporary home, a
        // member, still exists here.
        editor.reset();
        processor.reset();
        corvane::test::deliverPendingMessages();
    }

    // The model finds a row by the whole collection value: the kind, the id and a third field that
    // is 0 for smart collections. The result refers to the row the model handed out, so use it at
    // once and do not keep it across a change of the list.
    const CollectionsListModel::Row& smartRow (const juce::String& id) const
    {
        auto* model = editor->collections().getCollectionsListModel();
        const auto* row = model->getRow (model->indexOfCollection ({ ActiveCollection::flexible, id, 0 }));
        EXPECT_NE (row, nullptr) << id;
        return *row;
    }

    // Reads the name field itself, so it tells what the user would see, whether or not it has been
    // saved. An editor must be open.
    juce::String shownName() const { return editor->collectionEditing().getSmartCollectionEditor()->nameEditor.getText(); }

    // The button only starts the closing; the pointer turns null once messages have run, for which
    // ten seconds are allowed. A second editor cannot be opened before that, because a request
    // made while one is open is ignored.
    void closeEditor()
    {
        editor->collectionEditing().getSmartCollectionEditor()->closeButton.onClick();
        ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getSmartCollectionEditor() == nullptr; }, 10000));
    }

    // Declared first, so the temporary home is in place before the settings and the processor are
    // made and is removed after them.
    corvane::test::ScopedTestHome home;
    CorvaneSettings settings;
    corvane::test::ScopedLogCapture startupLog;
    std::unique_ptr<CorvaneMasterProcessor> processor;
    std::unique_ptr<CorvaneBrowseEditor> editor;
};
} // namespace

TEST_F (BrowseEditorSmartEditor, PlusOpensOneEditorForANewCollectionAndASaveReachesStoreSettingsAndList)
{
    ASSERT_EQ (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
    editor->sidebar().getNewSmartCollectionButton().onClick();
    auto* modal = editor->collectionEditing().getSmartCollectionEditor();
    ASSERT_NE (modal, nullptr);
    EXPECT_EQ (modal->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (modal->isCurrentlyModal());
    EXPECT_EQ (shownName(), "New Collection");

    editor->collectionEditing().openSmartCollectionEditor ("jazz_user_defined");
    EXPECT_EQ (editor->collectionEditing().getSmartCollectionEditor(), modal) << "a second request is ignored";
    EXPECT_EQ (shownName(), "New Collection");

    // The second argument sends the change notification, as typing would. The messages are pumped
    // before the term is added, so the editor has seen both texts by then.
    modal->nameEditor.setText ("Bossa", true);
    modal->termInput.setText ("bossa", true);
    widget_test::pumpMessages (20);
    modal->addSearchTermFromInput();
    modal->saveButton.onClick();

    auto& library = processor->library();
    // The id comes from the name: "Bossa" gives "bossa_user_defined". That is why the test can ask
    // for an id it never set.
    ASSERT_NE (library.getFlexibleCollection ("bossa_user_defined"), nullptr);
    EXPECT_EQ (library.getFlexibleCollection ("bossa_user_defined")->search_terms, juce::StringArray ({ "bossa" }));
    EXPECT_EQ (BrowseSettings::getLastSmartCollectionId (settings), "bossa_user_defined");
    // Reading the file's text shows that the id was written to disk and is not merely held by the
    // settings object.
    EXPECT_TRUE (settings.getSettingsFile().loadFileAsString().contains ("bossa_user_defined"));
    // The new collection is the one shown, and the list has its row.
    ASSERT_FALSE (editor->fileList().getActiveCollections().empty());
    EXPECT_EQ (editor->fileList().getActiveCollections().front(), (ActiveCollection { ActiveCollection::flexible, "bossa_user_defined", 0 }));
    EXPECT_EQ (smartRow ("bossa_user_defined").label.contains ("Bossa"), true);

    // Saving leaves the editor open. Without this close the request below would be ignored and the
    // old editor would still show "Bossa".
    closeEditor();
    // The next opening starts with the remembered collection, then the
    // requested one is selected.
    editor->collectionEditing().openSmartCollectionEditor ("jazz_user_defined");
    ASSERT_NE (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
    EXPECT_EQ (shownName(), "Jazz");
}

TEST_F (BrowseEditorSmartEditor, AnEmptyIdTakesTheActiveSmartCollectionAndAMissingIdOpensANewOne)
{
    // This is the callback the list uses when a row is chosen, so the collection becomes the
    // active one just as with a click. The empty id below has nothing else to go by.
    editor->collections().getCollectionsListModel()->onCollectionChosen ({ ActiveCollection::flexible, "jazz_user_defined", 0 });
    ASSERT_EQ (editor->fileList().getActiveCollections().front().param, "jazz_user_defined");

    editor->collectionEditing().openSmartCollectionEditor ({});
    ASSERT_NE (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
    EXPECT_EQ (shownName(), "Jazz");
    closeEditor();

    // No stored collection has this id. The name shown must be the one for a new collection,
    // although Jazz is still the active one.
    editor->collectionEditing().openSmartCollectionEditor ("gone_user_defined");
    ASSERT_NE (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
    EXPECT_EQ (shownName(), "New Collection");
}

TEST_F (BrowseEditorSmartEditor, SmartRowsOpenTheEditorByDoubleClickAndEditExceptBuiltInsEdit)
{
    auto* model = editor->collections().getCollectionsListModel();
    using Action = CollectionsListModel::MenuAction;
    EXPECT_TRUE (model->isRowMenuActionAvailable (smartRow ("jazz_user_defined"), Action::edit));
    EXPECT_FALSE (model->isRowMenuActionAvailable (smartRow ("drums"), Action::edit));

    // A built-in collection can be looked at but not removed: the double click opens it although
    // its menu offers no "Edit...", and the delete button is disabled.
    model->onRowDoubleClicked (smartRow ("drums"));
    ASSERT_NE (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
    EXPECT_EQ (shownName(), processor->library().getFlexibleCollection ("drums")->name);
    EXPECT_FALSE (editor->collectionEditing().getSmartCollectionEditor()->deleteButton.isEnabled());
    closeEditor();

    model->onMenuAction (smartRow ("jazz_user_defined"), Action::edit);
    ASSERT_NE (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
    EXPECT_EQ (shownName(), "Jazz");
}

TEST_F (BrowseEditorSmartEditor, ARenameInTheEditorKeepsThePin)
{
    auto* model = editor->collections().getCollectionsListModel();
    model->onMenuAction (smartRow ("jazz_user_defined"), CollectionsListModel::MenuAction::pin);
    ASSERT_EQ (editor->pins().getPinnedItems().size(), 1u);
    // The key is kept from before the rename. An equal key afterwards shows that the pin is tied
    // to something other than the name.
    const auto key = pinnedItemKey (editor->pins().getPinnedItems()[0]);

    editor->collectionEditing().openSmartCollectionEditor ("jazz_user_defined");
    auto* modal = editor->collectionEditing().getSmartCollectionEditor();
    ASSERT_NE (modal, nullptr);
    modal->nameEditor.setText ("Smooth Jazz", true);
    widget_test::pumpMessages (20);
    modal->saveButton.onClick();
    closeEditor();
    // The chips follow the saved name through the message queue, so the labels are read after it
    // has been emptied.
    corvane::test::deliverPendingMessages();

    ASSERT_EQ (editor->pins().getPinnedItems().size(), 1u);
    EXPECT_EQ (pinnedItemKey (editor->pins().getPinnedItems()[0]), key);
    std::vector<juce::String> labels;
    for (const auto& chip : editor->pins().getPinnedChipsBar().getPinnedChips())
        labels.push_back (chip.label);
    // The whole list is compared, so a leftover "Jazz" chip beside the new one would fail as well.
    EXPECT_EQ (labels, (std::vector<juce::String> { "Smooth Jazz" }));
}
