// Ratings, notes and types edited in one view of the browser window show at
// once in every other view that shows them, and no view keeps an old value
// to write back with its next edit: stars clicked in the table and in the
// inspector and a digit key on the list, a note typed in a row's Comments
// cell and one typed in the inspector, typing left in the folded inspector,
// and a Set Type on the selected file (the list, a page read before the
// write, the inspector and the Variations tool). Clicks and keys arrive through the
// window's peer, as a person's do.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "foundation/userdata/ActiveCollection.h"
#include "foundation/userdata/BrowseEditorSettings.h"
#include "foundation/CorvaneSettings.h"
#include "master/library/MasterLibrary.h"
#include "master/routing/RegistryHandle.h"
#include "registry/SessionRegistry.h"
#include "support/ListedFilesWindow.h"
#include "support/QuietWindowSeams.h"
#include "support/WindowPeerInput.h"
#include "ui/browser/audition/InspectorHost.h"
#include "ui/browser/cells/NotesCell.h"
#include "ui/browser/drawer/VariationTools.h"
#include "ui/browser/listarea/BrowseTableColumns.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/WindowOverlays.h"
#include "ui/browser/tabs/TabState.h"
#include "ui/inspector/actions/overlays/FileTypeOverlay.h"
#include "ui/variations/panel/VariationsPanel.h"

#include <gtest/gtest.h>

namespace file_edits_shown_window_test
{
using corvane::test::deliverPendingMessages;
using corvane::test::ListedFileFacts;
using corvane::test::pumpUntil;

constexpr int variationsTab = 1;

class FileEditsShown : public corvane::test::ListedFilesWindow
{
protected:
    FileEditsShown()
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0.0);
        track.addEvent (juce::MidiMessage::noteOff (10, 36), 240.0);
        track.updateMatchedPairs();
        addFile (folder.getChildFile ("Funk.mid"), track, ListedFileFacts ("drums"));
        addFile (folder.getChildFile ("Pad.mid"), track, ListedFileFacts ("pad"));
        CorvaneDatabase db;
        EXPECT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
        EXPECT_TRUE (db.setFileDescription (ids[0], "old note"));
        // A click on a row starts no audition.
        BrowseSettings::setAutoPlayEnabled (settings, false);
    }

    /** The window on screen, the Variations tool open and the Comments
        column beside the names, where a person sees it. */
    void openOnScreen()
    {
        openWindow (variationsTab);
        editor->addToDesktop (0);
        editor->setVisible (true);
        auto& header = editor->table().getFileTable().getHeader();
        header.moveColumn (BrowseTableColumns::comments, header.getIndexOfColumnId (BrowseTableColumns::name, true) + 1);
        deliverPendingMessages();
        ASSERT_TRUE (takeFocus()) << "the window never got the keyboard focus";
    }

    bool takeFocus() { return corvane::test::takeWindowFocus (*editor); }

    void closeWindow()
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    FileTableModel::NotesCell* notesCellOf (const juce::String& fileName)
    {
        return dynamic_cast<FileTableModel::NotesCell*> (
            editor->table().getFileTable().getCellComponent (BrowseTableColumns::comments, rowOf (fileName)));
    }

    /** A press and release of the left button at a point of the target. */
    void click (juce::Component& target, juce::Point<int> local) { corvane::test::clickThroughPeer (*editor, target, local); }

    void clickCentre (juce::Component& target) { click (target, target.getLocalBounds().getCentre()); }

    void press (const juce::KeyPress& key) { corvane::test::pressThroughPeer (*editor, key); }
    void type (const juce::String& text) { corvane::test::typeThroughPeer (*editor, text); }

    /** Clicks into a text field and puts the caret after its text, the
        window holding the focus first. */
    bool clickIntoField (juce::TextEditor& field)
    {
        if (! takeFocus())
            return false;
        clickCentre (field);
        if (! field.hasKeyboardFocus (false))
            return false;
        press (juce::KeyPress (juce::KeyPress::endKey));
        return true;
    }

    /** A click on the row's name: the list takes the keyboard focus. */
    void clickNameOf (const juce::String& fileName)
    {
        auto& table = editor->table().getFileTable();
        ASSERT_NE (table.getComponentForRowNumber (rowOf (fileName)), nullptr);
        click (table, table.getCellPosition (BrowseTableColumns::name, rowOf (fileName), true).getCentre());
    }

    /** A click on the k-th of the five stars of the file's Rating cell. */
    void clickTableStar (const juce::String& fileName, int k)
    {
        auto& table = editor->table().getFileTable();
        const auto cell = table.getCellPosition (BrowseTableColumns::rating, rowOf (fileName), true);
        const int starWidth = (cell.getWidth() - 16) / 5;
        ASSERT_GT (starWidth, 0);
        click (table, { cell.getX() + 8 + starWidth * (k - 1) + starWidth / 2, cell.getCentreY() });
    }

    /** A click on the k-th of the inspector's five stars. */
    void clickInspectorStar (int k)
    {
        const auto stars = inspector().computeLayout().stars;
        ASSERT_FALSE (stars.isEmpty());
        const int starWidth = (stars.getWidth() - 4) / 5;
        click (inspector(), { stars.getX() + 2 + starWidth * (k - 1) + starWidth / 2, stars.getCentreY() });
    }

    int rowRating (const juce::String& fileName) { return editor->fileList().getActiveModel()->getRow (rowOf (fileName))->rating; }
    int storedRating (juce::int64 id) { return processor->library().getFileRating (id); }

    juce::String storedNotes (juce::int64 id) { return processor->library().getLibraryFileById (id).description; }
    juce::String storedType (juce::int64 id) { return processor->library().getLibraryFileById (id).classification; }

    juce::String rowNotes (const juce::String& fileName)
    {
        return editor->fileList().getActiveModel()->getRow (rowOf (fileName))->description;
    }

    juce::String rowType (const juce::String& fileName)
    {
        return editor->fileList().getActiveModel()->getRow (rowOf (fileName))->classification;
    }

    InspectorPanel& inspector() { return editor->inspector().getInspector(); }

    corvane::test::QuietWindowSeams quiet;
    CorvaneSettings settings;
    juce::File folder = home.home().getChildFile ("Music").getChildFile ("Tunes");
};

TEST_F (FileEditsShown, ANoteTypedInTheTableShowsInTheInspectorAndTheInspectorsNoteInTheTable)
{
    ASSERT_NO_FATAL_FAILURE (openOnScreen());
    select ("Funk.mid");
    ASSERT_EQ (inspector().getStoredNotes(), "old note");
    auto* cell = notesCellOf ("Funk.mid");
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (clickIntoField (cell->getEditor()));
    type (" edited");
    press (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_EQ (inspector().getNotesEditor().getText(), "old note edited");
    EXPECT_EQ (inspector().getStoredNotes(), "old note edited");
    ASSERT_TRUE (pumpUntil ([&] { return storedNotes (ids[0]) == "old note edited"; }, 10000));

    // The inspector's edit builds on the table's, and leaving it stores it.
    ASSERT_TRUE (inspector().getNotesEditor().isShowing());
    ASSERT_TRUE (clickIntoField (inspector().getNotesEditor()));
    type (" plus");
    clickNameOf ("Funk.mid");
    EXPECT_FALSE (inspector().getNotesEditor().hasKeyboardFocus (false));
    EXPECT_TRUE (pumpUntil ([&] { return storedNotes (ids[0]) == "old note edited plus"; }, 10000)) << storedNotes (ids[0]);

    // The row's Comments cell shows it without the list being read again.
    cell = notesCellOf ("Funk.mid");
    ASSERT_NE (cell, nullptr);
    EXPECT_EQ (cell->getEditor().getText(), "old note edited plus");
    EXPECT_EQ (cell->getCommittedNotes(), "old note edited plus");
    EXPECT_EQ (rowNotes ("Funk.mid"), "old note edited plus");
    EXPECT_EQ (rowNotes ("Pad.mid"), "");
    closeWindow();
}

TEST_F (FileEditsShown, ARatingGivenInAnyViewShowsInTheTableAndTheInspectorAndTheNextClickCountsFromIt)
{
    ASSERT_NO_FATAL_FAILURE (openOnScreen());
    // The stars next to the drag handle, clear of the drawer beside the list.
    auto& table = editor->table().getFileTable();
    table.getHeader().moveColumn (BrowseTableColumns::rating, 1);
    deliverPendingMessages();
    const auto cell = table.getCellPosition (BrowseTableColumns::rating, 0, true);
    auto* under = editor->getComponentAt (editor->getLocalPoint (&table, cell.getCentre()));
    ASSERT_TRUE (table.isParentOf (under)) << "the stars lie in the table's visible part";
    select ("Funk.mid");
    ASSERT_EQ (inspector().getRating(), 0);

    // Each step in another view than the one before; a click on the stars
    // a file already has clears them, so every click counts from what its
    // view shows.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "the table's third star", [&] { clickTableStar ("Funk.mid", 3); } },
        { "the inspector's third star", [&] { clickInspectorStar (3); } },
        { "the table's fourth star", [&] { clickTableStar ("Funk.mid", 4); } },
        { "the key 5 on the list", [&] { clickNameOf ("Funk.mid"); press (juce::KeyPress ('5')); } },
        { "the inspector's fifth star", [&] { clickInspectorStar (5); } },
        { "the table's second star", [&] { clickTableStar ("Funk.mid", 2); } },
    };
    const int expected[] = { 3, 0, 4, 5, 0, 2 };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        steps[i].second();
        EXPECT_EQ (rowRating ("Funk.mid"), expected[i]) << steps[i].first;
        EXPECT_EQ (inspector().getRating(), expected[i]) << steps[i].first;
        EXPECT_TRUE (pumpUntil ([&] {
            return storedRating (ids[0]) == expected[i] && editor->table().getPendingEditCount() == 0;
        }, 10000)) << steps[i].first << ": " << storedRating (ids[0]);
    }
    EXPECT_EQ (rowRating ("Pad.mid"), 0);
    EXPECT_EQ (storedRating (ids[1]), 0);
    closeWindow();
}

TEST_F (FileEditsShown, TypingLeftInTheFoldedInspectorIsStoredAndTheTablesLaterNoteWinsEverywhere)
{
    ASSERT_NO_FATAL_FAILURE (openOnScreen());
    select ("Funk.mid");
    ASSERT_TRUE (clickIntoField (inspector().getNotesEditor()));
    type (" typed");
    ASSERT_EQ (inspector().getNotesEditor().getText(), "old note typed");
    // Folding hides the editor without sending what it holds, also once the
    // editor has reported the focus it lost.
    editor->inspector().setInspectorCollapsed (true);
    deliverPendingMessages();
    EXPECT_EQ (inspector().getStoredNotes(), "old note");
    ASSERT_EQ (processor->library().getLibraryFileById (ids[0]).description, "old note");

    auto* cell = notesCellOf ("Funk.mid");
    ASSERT_NE (cell, nullptr);
    ASSERT_TRUE (clickIntoField (cell->getEditor()));
    press (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    type ("from the table");
    press (juce::KeyPress (juce::KeyPress::returnKey));

    // Every view shows the table's note, the last one made.
    EXPECT_EQ (inspector().getStoredNotes(), "from the table");
    EXPECT_EQ (inspector().getNotesEditor().getText(), "from the table");
    EXPECT_EQ (rowNotes ("Funk.mid"), "from the table");
    EXPECT_EQ (notesCellOf ("Funk.mid")->getEditor().getText(), "from the table");
    EXPECT_TRUE (pumpUntil ([&] {
        return storedNotes (ids[0]) == "from the table" && editor->table().getPendingEditCount() == 0;
    }, 10000)) << storedNotes (ids[0]);

    // Unfolding and moving on sends nothing old back.
    editor->inspector().setInspectorCollapsed (false);
    deliverPendingMessages();
    EXPECT_EQ (inspector().getNotesEditor().getText(), "from the table");
    select ("Pad.mid");
    EXPECT_TRUE (pumpUntil ([&] { return editor->table().getPendingEditCount() == 0; }, 10000));
    EXPECT_EQ (storedNotes (ids[0]), "from the table");
    EXPECT_EQ (storedNotes (ids[1]), "");
    closeWindow();
}

TEST_F (FileEditsShown, ASetTypeOfTheSelectedFileShowsInTheListItsLatePagesTheInspectorAndVariations)
{
    ASSERT_NO_FATAL_FAILURE (openOnScreen());
    select ("Funk.mid");
    auto* variations = editor->variationTools().getVariationsPanel();
    ASSERT_NE (variations, nullptr);
    ASSERT_EQ (variations->getSourceClassification(), "drums");
    ASSERT_TRUE (pumpUntil ([&] { return inspector().thumbnail.hasPattern(); }, 10000));

    // What the list's queries read before the edit, to arrive after it.
    auto& model = *editor->fileList().getActiveModel();
    std::vector<CorvaneDatabase::BrowseRow> readBefore;
    for (int row = 0; row < model.getNumRows(); ++row)
        readBefore.push_back (*model.getRow (row));

    editor->overlays().showFileTypeOverlay ({ { ids[0], paths[0], "Funk.mid", "drums", {}, 120 } }, true);
    auto* overlay = editor->overlays().getTypeOverlay();
    ASSERT_NE (overlay, nullptr);
    juce::Point<int> bassRow;
    for (int y = 0; y < overlay->getHeight() && bassRow.isOrigin(); ++y)
        if (overlay->rowAt (overlay->getWidth() / 2, y) == 1)
            bassRow = { overlay->getWidth() / 2, y + 4 };
    ASSERT_FALSE (bassRow.isOrigin());
    click (*overlay, bassRow);
    clickCentre (overlay->getOkButton());
    ASSERT_TRUE (pumpUntil ([&] { return storedType (ids[0]) == "drums;bass"; }, 10000));
    ASSERT_TRUE (pumpUntil ([&] { return ! editor->overlays().isExpectingFileTexts(); }, 10000));

    EXPECT_EQ (rowType ("Funk.mid"), "drums;bass");
    EXPECT_EQ (inspector().getFile().classification, "drums;bass");
    EXPECT_EQ (variations->getSourceClassification(), "drums;bass");
    EXPECT_TRUE (inspector().thumbnail.hasPattern()) << "the file's picture stays";

    // A page, a first page or a pass result read before the write: each
    // shows the stored type, the other file keeps its own.
    auto& list = editor->fileList();
    auto* tab = list.getTab (list.getActiveTabIndex());
    ASSERT_NE (tab, nullptr);
    const std::pair<const char*, std::function<void()>> deliveries[] = {
        { "page", [&] { editor->table().handlePageLoaded (*tab, 0, readBefore); } },
        { "first page", [&] { list.applyProvisionalPage (*tab, 0, (juce::int64) readBefore.size(), readBefore); } },
        { "pass result",
          [&] { list.applyQueryPassResult (*tab, 0, (juce::int64) readBefore.size(), 0, -1, ids[0], rowOf ("Funk.mid"), 0.0, readBefore); } },
    };
    for (const auto& [name, deliver] : deliveries)
    {
        deliver();
        EXPECT_EQ (rowType ("Funk.mid"), "drums;bass") << name;
        EXPECT_EQ (rowType ("Pad.mid"), "pad") << name;
    }
    EXPECT_EQ (variations->getSourceClassification(), "drums;bass");

    // Once the list is read again it shows what the library holds, also a
    // type written by another program since.
    CorvaneDatabase db;
    ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
    ASSERT_EQ (db.setFilesClassification ({ { ids[0], "melody" } }, nullptr, nullptr), 1);
    list.refreshFiles();
    ASSERT_TRUE (pumpUntil ([&] { return rowOf ("Funk.mid") >= 0 && rowType ("Funk.mid") == "melody"; }, 10000))
        << rowType ("Funk.mid");
    closeWindow();
}
TEST_F (FileEditsShown, ARatingDoesNotMakeThisWindowReadItsLibraryAgainButAnotherProcessSeesIt)
{
    // A background tab holding its rows: the re-read that another
    // program's change brings empties it.
    openWindow (variationsTab);
    auto& list = editor->fileList();
    list.openCollectionInNewTab (ActiveCollection {});
    ASSERT_TRUE (pumpUntil ([&] { return list.getActiveModel()->getNumRows() == paths.size(); }, 30000));
    list.switchToTab (0);
    auto* background = list.getTab (1);
    ASSERT_NE (background, nullptr);
    ASSERT_EQ (background->model->getNumRows(), paths.size());
    auto& library = processor->library();
    auto& registry = processor->registry().ensureSessionRegistry();
    const auto counter = registry.getLibraryChangeCounter();
    // Only the ticks below look at the library: a tick of the window's own
    // clock while the test waits would take the other process's change
    // before the test sees it.
    editor->stopTimer();

    // Stars from the table: stored, and told to the other processes.
    list.getActiveModel()->onRatingClicked (ids[0], 4, 0);
    ASSERT_TRUE (pumpUntil ([&] { return registry.getLibraryChangeCounter() == counter + 1; }, 10000));
    EXPECT_FALSE (library.hasLibraryChangeFromAnotherProcess());
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    EXPECT_EQ (background->model->getNumRows(), paths.size()) << "this window's own rating re-reads nothing";

    // Another process on the library (a second handle stands in): its
    // change is news here, as this window's rating is news there.
    SessionRegistry other (SessionRegistry::defaultRegistryFile(), {});
    EXPECT_EQ (other.getLibraryChangeCounter(), counter + 1);
    other.incrementLibraryChangeCounter();
    EXPECT_TRUE (library.hasLibraryChangeFromAnotherProcess());
    // A rating stored after it does not hide it.
    list.getActiveModel()->onRatingClicked (ids[0], 2, 0);
    ASSERT_TRUE (pumpUntil ([&] { return registry.getLibraryChangeCounter() == counter + 3; }, 10000));
    EXPECT_TRUE (library.hasLibraryChangeFromAnotherProcess());
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    EXPECT_EQ (background->model->getNumRows(), 0) << "another program's change drops what the tabs read";
    EXPECT_FALSE (library.hasLibraryChangeFromAnotherProcess());
}
} // namespace file_edits_shown_window_test
