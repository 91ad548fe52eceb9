// The genre editor as the browser window opens it: the Collections header's
// "Genres" button, a genre row's double click and menu, the saved genres
// reaching the collections list, and the slot emptied when it closes.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/AppDataFolders.h"
#include "foundation/CorvaneLog.h"
#include "foundation/CorvaneSettings.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/library/MasterLibrary.h"
#include "ui/browser/sidebar/SectionHeader.h"
#include "ui/folders/collections/CollectionsListModel.h"
#include "ui/folders/scope/ActiveCollections.h"
#include "ui/genres/editor/GenreEditorPanel.h"
#include "ui/genres/wizard/GenreWizardPanel.h"

#include "support/LogCapture.h"
#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"

#include "ui/widgets/WidgetTestSupport.h"

#include "support/SettledProcessor.h"
#include "foundation/userdata/ActiveCollection.h"
#include "library/database/rules/FlexibleCollection.h"
#include "ui/browser/sidebar/collections/CollectionEditing.h"
#include "ui/browser/sidebar/collections/CollectionsSection.h"
#include "ui/browser/sidebar/folders/BrowseSidebar.h"
#include "ui/folders/collections/CollectionGroups.h"
#include "ui/inspector/output/OutputChoice.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using corvane::test::pumpUntil;

// Runs a browse editor on a settled processor inside a temporary home and drives its genre editor
// through the collections list model and the window's own openers. The panel is never held by the
// fixture: each test fetches it again from collectionEditing(), where null means that no genre
// editor is open. Closing goes through messages, so a test has to pump until the slot is null
// before it opens the panel again or expects it to be absent.
class BrowseEditorGenres : public ::testing::Test
{
protected:
    BrowseEditorGenres()
    {
        CorvaneLog::ensureLogger();
        // Stored before the window is built, so that the genre group starts expanded and genres
        // can be looked up as rows.
        BrowseSettings::setCollGenreExpanded (settings, true);
        processor = corvane::test::makeSettledWindowProcessor (startupLog);
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
    }

    ~BrowseEditorGenres() override
    {
        // The editor was built on a reference to the processor, so it has to go first. Messages
        // still queued are delivered last, while the home and the log capture exist, since members
        // outlive the destructor's body.
        editor.reset();
        processor.reset();
        corvane::test::deliverPendingMessages();
    }

    // Asks the model afresh on each call, so the answer follows the current rows. A negative
    // result means that the genre has no row.
    int genreRow (const juce::String& name) const
    {
        return editor->collections().getCollectionsListModel()->indexOfCollection ({ ActiveCollection::genre, name, 0 });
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

TEST_F (BrowseEditorGenres, GenresButtonOpensTheEditorOverTheWindowAndASaveReachesTheCollections)
{
    ASSERT_EQ (editor->collectionEditing().getGenreEditorPanel(), nullptr);
    editor->sidebar().getCollectionsHeader().actionButton.triggerClick();
    // triggerClick only posts the click, so the panel appears once messages have run. The
    // assertion also guards the pointer used below.
    ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getGenreEditorPanel() != nullptr; }, 10000));
    auto* panel = editor->collectionEditing().getGenreEditorPanel();
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (panel->isCurrentlyModal());
    EXPECT_EQ (panel->selectedIndex, 0);

    // A second opener while it is open changes nothing.
    editor->collectionEditing().openGenreWizard();
    // Comparing pointers also catches a second panel that replaced the first.
    EXPECT_EQ (editor->collectionEditing().getGenreEditorPanel(), panel);

    // It keeps covering the whole window when the window changes size.
    editor->setSize (editor->getWidth() + 120, editor->getHeight() + 60);
    // The window grows from 1200 by 800 to 1320 by 860, and the panel has to match without being
    // reopened.
    EXPECT_EQ (panel->getBounds(), editor->getLocalBounds());

    // Shows that the name is absent beforehand, so the row found after the save can only come from
    // that save.
    EXPECT_LT (genreRow ("Zorblax"), 0);
    panel->addGenre();
    panel->nameField.setText ("Zorblax", true);
    corvane::test::deliverPendingMessages();  // the field reports its change by message
    ASSERT_TRUE (panel->saveGenres());
    // A second delivery, this time for the saved genres on their way to the collections list.
    corvane::test::deliverPendingMessages();
    EXPECT_GE (genreRow ("Zorblax"), 0);

    // Saving clears the dirty mark but leaves the panel open and modal; it is
    // confirmDiscardChanges that closes it.
    EXPECT_FALSE (panel->dirty);
    EXPECT_TRUE (panel->isCurrentlyModal());
    panel->confirmDiscardChanges();
    ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getGenreEditorPanel() == nullptr; }, 10000));
}

TEST_F (BrowseEditorGenres, AGenreRowsDoubleClickAndEditOpenTheEditorOnThatGenre)
{
    auto* model = editor->collections().getCollectionsListModel();
    ASSERT_NE (model, nullptr);
    const auto genres = processor->library().getGenreManager().getEnabledGenres();
    // The second genre is used because the Genres button opens on index 0, so an editor that
    // ignored the requested genre would be noticed.
    ASSERT_GE (genres.size(), 2u);
    const auto name = genres[1].name;
    const auto row = genreRow (name);
    ASSERT_GE (row, 0);

    model->listBoxItemDoubleClicked (row, widget_test::mouseAt (*editor, { 10.0f, 10.0f }));
    auto* panel = editor->collectionEditing().getGenreEditorPanel();
    ASSERT_NE (panel, nullptr);
    // Checked before the cast below, where a negative index would turn into a huge size_t.
    ASSERT_GE (panel->selectedIndex, 0);
    EXPECT_EQ (panel->genres[(size_t) panel->selectedIndex].name, name);
    // The panel must be gone before Edit is tried, because an opener leaves an open panel as it is
    // and the old one would pass the check.
    panel->confirmDiscardChanges();
    ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getGenreEditorPanel() == nullptr; }, 10000));

    // A genre row offers Edit...; the window's menus still leave it out of smart collection rows.
    const auto items = model->menuItemsFor (row);
    EXPECT_TRUE (std::any_of (items.begin(), items.end(), [] (const auto& i) { return i.second == "Edit..."; }));
    ASSERT_TRUE (model->onMenuAction);
    // Hands the action straight to the hook, as a chosen menu item would, without showing a menu.
    model->onMenuAction (*model->getRow (row), CollectionsListModel::MenuAction::edit);
    panel = editor->collectionEditing().getGenreEditorPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->nameField.getText(), name);
}

TEST_F (BrowseEditorGenres, TheByGenreHeaderOpensTheWizardAndSmartCollectionsEditOutsideTheGenreEditor)
{
    auto* model = editor->collections().getCollectionsListModel();
    ASSERT_NE (model, nullptr);
    const auto& order = model->getGroupOrder();
    // headerRowOfGroupAt takes a place in the display order, not a group's id. If the genre group
    // stands third in the order, position is 2.
    const auto position = (int) (std::find (order.begin(), order.end(), (int) CollectionGroups::genre) - order.begin());
    const auto header = model->headerRowOfGroupAt (position);
    ASSERT_GE (header, 0);
    const auto hasItem = [&] (int row, const juce::String& text) {
        const auto items = model->menuItemsFor (row);
        return std::any_of (items.begin(), items.end(), [&] (const auto& i) { return i.second == text; });
    };
    EXPECT_TRUE (hasItem (header, "Open Genre Wizard..."));

    ASSERT_TRUE (model->onMenuAction);
    model->onMenuAction (*model->getRow (header), CollectionsListModel::MenuAction::openGenreWizard);
    auto* panel = editor->collectionEditing().getGenreEditorPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->wizardVisible);
    ASSERT_NE (panel->wizard, nullptr);
    EXPECT_TRUE (panel->wizard->isVisible());
    // The wizard takes over the panel, so the editor's own save button must be hidden meanwhile.
    EXPECT_FALSE (panel->saveButton.isVisible());
    panel->confirmDiscardChanges();
    ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getGenreEditorPanel() == nullptr; }, 10000));

    // A smart collection of the user's own: Edit... opens the smart-collection
    // editor, never the genre editor.
    model->getEnabledSmartCollections = [] {
        // This collection exists only in the model's replaced source. The row is looked up by the
        // id "mine", not by the name "Mine".
        FlexibleCollection mine;
        mine.id = "mine";
        mine.name = "Mine";
        return std::vector<FlexibleCollection> { mine };
    };
    model->setGroupExpanded (CollectionGroups::flexible, true);
    // The group is opened and the rows are rebuilt before the lookup, so that the list takes in
    // the replaced source.
    model->rebuildRows();
    const auto mine = model->indexOfCollection ({ ActiveCollection::flexible, "mine", 0 });
    ASSERT_GE (mine, 0);
    EXPECT_TRUE (hasItem (mine, "Open in new tab"));
    EXPECT_TRUE (hasItem (mine, "Edit..."));
    model->onMenuAction (*model->getRow (mine), CollectionsListModel::MenuAction::edit);
    // Null means something here because the wizard's panel was waited out above.
    EXPECT_EQ (editor->collectionEditing().getGenreEditorPanel(), nullptr);
    EXPECT_NE (editor->collectionEditing().getSmartCollectionEditor(), nullptr);
}

TEST_F (BrowseEditorGenres, EscapeInAFocusedFieldClosesTheEditorAndReturnStaysInTheField)
{
    // Key presses enter through the native peer, and a component can only take keyboard focus
    // while it is showing on the desktop.
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // Reports whether the field itself really got the focus; false leaves out focus held by a
    // child.
    const auto focus = [] (juce::TextEditor& field) {
        field.grabKeyboardFocus();
        return field.hasKeyboardFocus (false);
    };

    // The name, keyword and folder fields each hand Escape on to the editor.
    for (const auto field : { 0, 1, 2 })
    {
        editor->collectionEditing().editCollection ("");
        auto* panel = editor->collectionEditing().getGenreEditorPanel();
        ASSERT_NE (panel, nullptr);
        // The folder field needs tab 1, the other two tab 0. The tab is switched first because a
        // hidden field cannot take focus.
        panel->setActiveTab (field == 2 ? 1 : 0);
        auto& target = field == 0 ? panel->nameField : field == 1 ? panel->keywordField : panel->folderField;
        // Without focus the peer would not pass the key to this field, so the result would say
        // nothing about it.
        if (! focus (target))
            GTEST_SKIP() << "the X server gave no keyboard focus";
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpUntil ([&] { return editor->collectionEditing().getGenreEditorPanel() == nullptr; }, 10000)) << field;
    }

    // Return runs the keyword field's own action and the editor stays open.
    editor->collectionEditing().editCollection ("");
    auto* panel = editor->collectionEditing().getGenreEditorPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (focus (panel->keywordField));
    const auto chips = panel->keywordChips.size();
    // Set without a change message, so that Return alone accounts for the new chip.
    panel->keywordField.setText ("zorblax", false);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    corvane::test::deliverPendingMessages();  // the field reports Return by message
    EXPECT_EQ (panel->keywordChips.size(), chips + 1);
    EXPECT_TRUE (panel->keywordField.isEmpty());
    ASSERT_TRUE (focus (panel->nameField));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (editor->collectionEditing().getGenreEditorPanel(), panel);
    // Return in the name field must not add a chip: a count of 3 at the start is 4 after the
    // keyword and still 4 here.
    EXPECT_EQ (panel->keywordChips.size(), chips + 1);
    // Returning true marks the key as used, which stops JUCE from offering it to the parent
    // components.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::returnKey))) << "Return goes no further than the editor";
}
