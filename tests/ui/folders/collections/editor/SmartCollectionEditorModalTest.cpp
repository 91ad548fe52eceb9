// The smart-collection editor built headless over a small working list:
// what the form shows for a collection, how the widgets' events reach the
// stored list, and the test result's text as the footer draws it.

#include "ui/folders/collections/editor/SmartCollectionEditorModal.h"

#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

namespace
{
// The one-character icon and the default term satisfy the save checks, so a test that changes
// neither can save at once.
FlexibleCollection collection (const juce::String& id, const juce::String& name, juce::StringArray terms = { "piano" })
{
    FlexibleCollection c;
    c.id = id;
    c.name = name;
    c.icon = "1";
    c.search_terms = terms;
    return c;
}

// Shared by the tests: opens an editor whose writes land in this fixture, and drives its widgets
// directly.
struct SmartCollectionEditor : ::testing::Test
{
    // Components and posted messages need JUCE's message manager, so it has to exist before a
    // modal is opened and outlive it. Modals are locals of the test bodies and are gone before the
    // fixture is destroyed.
    juce::ScopedJuceInitialiser_GUI gui;
    // Holds the list of the latest write; an earlier one is overwritten, so the counter below
    // tells how many there were.
    std::vector<FlexibleCollection> written;
    int writes = 0;

    // Passing an id as lastId opens the editor on that collection. The size is the one the layout
    // test uses, so pixel positions worked out there hold here too.
    std::unique_ptr<SmartCollectionEditorModal> open (std::vector<FlexibleCollection> list, const juce::String& lastId = {})
    {
        auto modal = std::make_unique<SmartCollectionEditorModal> (std::move (list), lastId, false);
        // Replaces the model's storing step, so a save or delete can be checked in memory. The
        // closure captures the fixture, which must therefore outlive the modal.
        modal->getModel().persist = [this] (const std::vector<FlexibleCollection>& l) {
            written = l;
            ++writes;
        };
        modal->setSize (1280, 800);
        return modal;
    }

    // A text field reports its change through a posted message, as typing does.
    static void type (juce::TextEditor& field, const juce::String& text)
    {
        // Replaces the whole text instead of appending. The second argument requests the change
        // notification, without which the modal would not learn of the edit.
        field.setText (text, true);
        widget_test::pumpMessages (20);
    }

    // Calls the handler directly with a position inside the component. JUCE's own mouse dispatch
    // is skipped, so whether a press is refused depends on the widget's handler alone.
    static void press (juce::Component& c, int x, int y)
    {
        c.mouseDown (widget_test::mouseAt (c, { (float) x, (float) y }));
    }
};
} // namespace

TEST_F (SmartCollectionEditor, ShowsTheRememberedCollectionAndLocksBuiltInTypes)
{
    // The id has no "_user_defined" ending, which is what sets a built-in collection apart from
    // the user's own one below.
    auto drums = collection ("drums", "Drums");
    drums.ai_classification_types = { "drums" };
    auto jazz = collection ("jazz_user_defined", "Jazz", { "jazz", "swing" });
    jazz.search_terms_use_and = true;
    jazz.color = 0xff42a5f5;
    auto modal = open ({ drums, jazz }, "jazz_user_defined");

    EXPECT_EQ (modal->collectionList.getSelectedRow(), 1);
    EXPECT_EQ (modal->nameEditor.getText(), "Jazz");
    EXPECT_TRUE (modal->termMatching->useAnd);
    EXPECT_EQ (modal->termCards.size(), 2u);
    EXPECT_EQ (modal->searchTermsLabel.getText(), "Search terms (n=2): ");
    EXPECT_TRUE (modal->deleteButton.isEnabled());
    // A selected swatch adds 1 if its colour is right and 100 if not. The sum is 1 just when one
    // swatch is marked and it is the right one; a second, wrong mark would give 101.
    int marked = 0;
    for (auto* s : modal->colourSwatches)
        marked += s->isSelected() ? (s->getColour() == 0xff42a5f5 ? 1 : 100) : 0;
    EXPECT_EQ (marked, 1);

    // Nothing was edited, so the form switches rows at once without a question.
    modal->loadIntoForm (0);
    EXPECT_EQ (modal->nameEditor.getText(), "Drums");
    EXPECT_FALSE (modal->deleteButton.isEnabled());
    EXPECT_TRUE (modal->aiModeSegment->locked);
    EXPECT_TRUE (modal->aiModeSegment->matchTypes);
    // The hook is swapped for a counter, so a press that got past the lock would show up as 1.
    int toggled = 0;
    modal->aiTypesContainer->onToggle = [&toggled] (int) { ++toggled; };
    press (*modal->aiTypesContainer, 10, 10);
    EXPECT_EQ (toggled, 0);
}

TEST_F (SmartCollectionEditor, EmptyListShowsTheDefaults)
{
    auto modal = open ({});
    EXPECT_EQ (modal->nameEditor.getText(), "");
    EXPECT_FALSE (modal->deleteButton.isEnabled());
    EXPECT_FALSE (modal->inFilePath->on);
    EXPECT_FALSE (modal->termMatching->useAnd);
    EXPECT_FALSE (modal->aiModeSegment->matchTypes);
    // The form stays usable without a row, because saving it then creates a collection.
    EXPECT_TRUE (modal->termInput.isEnabled());
    int marked = 0;
    for (auto* s : modal->colourSwatches)
        marked += s->isSelected() && s->getColour() == 0xff78909c ? 1 : 0;
    EXPECT_EQ (marked, 1);
}

TEST_F (SmartCollectionEditor, WidgetEventsReachTheSavedCollection)
{
    auto modal = open ({ collection ("jazz_user_defined", "Jazz") });
    juce::StringArray saved;
    // Packs the three arguments into one string, such as "a>b new", so a single comparison covers
    // the opened id, the saved id and the creation flag.
    modal->onSaved = [&saved] (const juce::String& opened, const juce::String& id, bool created) {
        saved.add (opened + ">" + id + (created ? " new" : ""));
    };

    type (modal->nameEditor, "Smooth Jazz");
    type (modal->termInput, "sax");
    // Takes the term from the field, adds a card for it and empties the field, as the two checks
    // after the presses show.
    modal->addSearchTermFromInput();
    press (*modal->inFilePath, 80, 10);
    // Five pixels in from the right edge falls on the right-hand choice, whatever the width of the
    // segment.
    press (*modal->aiModeSegment, modal->aiModeSegment->getWidth() - 5, 10);
    // The types sit 62 px apart, so x = 3 * 62 + 5 = 191 is 5 px into the fourth one.
    press (*modal->aiTypesContainer, 3 * 62 + 5, 5); // pad
    // The swatches are 18 px squares, so (9, 9) is the middle of the first one.
    modal->colourSwatches[0]->mouseDown (widget_test::mouseAt (*modal->colourSwatches[0], { 9.0f, 9.0f }));
    EXPECT_EQ (modal->termCards.size(), 2u);
    EXPECT_EQ (modal->termInput.getText(), "");

    // The remembered id plays no part in this test, so its hook does nothing.
    modal->getModel().rememberLastId = [] (const juce::String&) {};
    // The button's click: the same guarded closure a mouse click runs.
    modal->saveButton.onClick();
    // Stops the test here if nothing was written, since written[0] is read next.
    ASSERT_EQ (writes, 1);
    ASSERT_EQ (written.size(), 1u);
    const auto& c = written[0];
    EXPECT_EQ (c.id, "jazz_user_defined") << "a rename keeps the id";
    EXPECT_EQ (c.name, "Smooth Jazz");
    EXPECT_EQ (c.search_terms, juce::StringArray ({ "piano", "sax" }));
    EXPECT_TRUE (c.search_in_file_path);
    EXPECT_EQ (c.ai_classification_types, juce::StringArray ({ "pad" }));
    EXPECT_EQ (c.color, 0xffe91e63u);
    // Both ids are equal and " new" is absent: the entry was already stored, so this save is an
    // update.
    EXPECT_EQ (saved, juce::StringArray ({ "jazz_user_defined>jazz_user_defined" }));
}

TEST_F (SmartCollectionEditor, AddedCollectionSavesAsNewWithItsNameAsId)
{
    auto modal = open ({ collection ("jazz_user_defined", "Jazz") });
    juce::StringArray saved;
    modal->onSaved = [&saved] (const juce::String& opened, const juce::String& id, bool created) {
        saved.add (opened + ">" + id + (created ? " new" : ""));
    };
    // Adding selects the new row and fills the form, but the entry is not written until a save or
    // another write of the list.
    modal->addButton.onClick();
    EXPECT_EQ (modal->collectionList.getSelectedRow(), 1);
    EXPECT_EQ (modal->nameEditor.getText(), "New Collection");
    // One user-defined collection was in the list at opening, so the added one gets number 2.
    EXPECT_EQ (modal->iconEditor.getText(), "2");
    type (modal->nameEditor, "Bossa");
    // A save needs at least one active matcher, and this term provides it.
    type (modal->termInput, "bossa");
    modal->addSearchTermFromInput();
    modal->saveButton.onClick();
    ASSERT_EQ (written.size(), 2u);
    EXPECT_EQ (written[1].id, "bossa_user_defined");
    // The opened id is empty because the entry had not been stored before; the saved id is built
    // from the name typed above.
    EXPECT_EQ (saved, juce::StringArray ({ ">bossa_user_defined new" }));
}

TEST_F (SmartCollectionEditor, TermFieldDropsForbiddenCharactersAndTwentyTermsDisableIt)
{
    // Terms t0 to t18 are 19, one below the limit, so the next one added fills the list.
    juce::StringArray terms;
    for (int i = 0; i < 19; ++i)
        terms.add ("t" + juce::String (i));
    auto modal = open ({ collection ("a_user_defined", "A", terms) });
    // The colon is removed as soon as the change arrives, before the term is added.
    type (modal->termInput, "ab:c");
    EXPECT_EQ (modal->termInput.getText(), "abc");
    EXPECT_TRUE (modal->termInput.isEnabled());
    modal->addSearchTermFromInput();
    EXPECT_EQ (modal->termCards.size(), 20u);
    // With 20 cards there is no room for another term, so the field is switched off.
    EXPECT_FALSE (modal->termInput.isEnabled());

    // Runs the toggle's callback as a click would. The terms are kept while their controls are
    // disabled and the label turns grey.
    modal->useSearchTermsToggle.onToggle (false);
    EXPECT_FALSE (modal->termMatching->isEnabled());
    EXPECT_FALSE (modal->termCardsContent.isEnabled());
    EXPECT_EQ (modal->searchTermsLabel.findColour (juce::Label::textColourId), juce::Colour (0xff8a8a8a));

    // Index 25 lies past the 20 cards and must be ignored.
    modal->removeSearchTerm (25);
    EXPECT_EQ (modal->termCards.size(), 20u);
    // Removing the first term moves the rest up, so t1 becomes card 0. The cards must be rebuilt
    // or shifted with the term list.
    modal->removeSearchTerm (0);
    EXPECT_EQ (modal->termCards.size(), 19u);
    EXPECT_EQ (modal->termCards[0]->getLabel().getText(), "t1");
}

TEST_F (SmartCollectionEditor, TestResultTurnsOutdatedAfterAnEditAndBackWhenUndone)
{
    auto modal = open ({ collection ("jazz_user_defined", "Jazz") });
    // Keeps the rules of each request and the callback that ends it, so the test decides when the
    // count finishes.
    juce::Array<FlexibleCollection> asked;
    SmartCollectionEditorModal::CountDone pending;
    // Stands in for the real count, which would run on its own and finish at an unknown moment. It
    // returns without answering, which leaves the test "running".
    modal->countTest = [&] (const FlexibleCollection& rules, SmartCollectionEditorModal::CountDone done) {
        asked.add (rules);
        pending = std::move (done);
    };
    modal->testButton.onClick();
    ASSERT_EQ (asked.size(), 1);
    // Disabled while a count is under way, so a second one can't be started from the button.
    EXPECT_FALSE (modal->testButton.isEnabled());
    EXPECT_EQ (modal->getTestResultText(), "");

    // One match in three files gives 100 / 3 = 33.3%. The counted rules are handed back so the
    // form can be compared with them later.
    pending (1, 3, asked[0]);
    EXPECT_TRUE (modal->testButton.isEnabled());
    EXPECT_EQ (modal->getTestResultText(), "1 / 3 (33.3%)");
    // The timer is what notices later edits; without it the text would stay as it is.
    EXPECT_TRUE (modal->isTimerRunning());

    type (modal->nameEditor, "Jazzy");
    // Called by hand so the check does not have to wait for the timer's interval.
    modal->timerCallback();
    EXPECT_EQ (modal->getTestResultText(), "1  (outdated - re-test)");
    // The form is compared with the counted rules, so typing the old name back makes the result
    // current again. A flag set by the first edit could not do that.
    type (modal->nameEditor, "Jazz");
    modal->timerCallback();
    EXPECT_EQ (modal->getTestResultText(), "1 / 3 (33.3%)");

    // The result is drawn in orange right-aligned in the footer, grey once outdated.
    const auto current = widget_test::renderComponent (*modal);
    type (modal->nameEditor, "Jazzy");
    modal->timerCallback();
    const auto outdated = widget_test::renderComponent (*modal);
    // The result's rectangle at 1280 x 800, equal to testResult in the layout test. It has to
    // follow if the footer moves.
    const juce::Rectangle<int> footer (576, 654, 158, 36);
    int orangeNow = 0, orangeLater = 0;
    for (int y = footer.getY(); y < footer.getBottom(); ++y)
        for (int x = footer.getX(); x < footer.getRight(); ++x)
        {
            // Counts exact matches. Smoothed glyph edges mix with the background and are missed,
            // so the check asks for more than zero and not for a fixed number.
            orangeNow += current.getPixelAt (x, y) == juce::Colour (0xffff8c00) ? 1 : 0;
            orangeLater += outdated.getPixelAt (x, y) == juce::Colour (0xffff8c00) ? 1 : 0;
        }
    EXPECT_GT (orangeNow, 0);
    EXPECT_EQ (orangeLater, 0);

    // A save keeps the result shown, and the next edit still turns it
    // outdated without anyone driving the watch by hand.
    type (modal->nameEditor, "Jazz");
    modal->timerCallback();
    modal->saveButton.onClick();
    EXPECT_EQ (modal->getTestResultText(), "1 / 3 (33.3%)");
    EXPECT_TRUE (modal->isTimerRunning());
    type (modal->nameEditor, "Jazzy");
    // Here the modal's own timer has to fire, which needs the message loop to run.
    EXPECT_TRUE (widget_test::pumpUntil ([&] { return modal->getTestResultText() == "1  (outdated - re-test)"; }));

    // Leaving the (again unchanged) collection clears the result.
    type (modal->nameEditor, "Jazz");
    // Row -1 means no collection. The typed name equals the stored one again, so no question holds
    // the change back.
    modal->loadIntoForm (-1);
    EXPECT_EQ (modal->getTestResultText(), "");
}

TEST_F (SmartCollectionEditor, BuiltInRowKeepsItsGreySuffixWhenTheNameIsCut)
{
    // The name is 10 x 10 = 100 characters, far too long for a row of 200 px, which forces the
    // cut. The id "drums" makes it a built-in row.
    auto modal = open ({ collection ("drums", juce::String::repeatedString ("Long name ", 10)) });
    // The image starts out transparent, so a pixel with alpha above zero was painted by the row.
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    {
        juce::Graphics g (image);
        modal->paintListBoxItem (0, g, 200, 30, false);
    }
    int grey = 0;
    // Looks at the right-hand part from x = 120 on, where the suffix has to stay visible beside
    // the shortened name.
    for (int y = 0; y < 30; ++y)
        for (int x = 120; x < 200; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Red equal to green and between 0x30 and 0xa0 picks mid-grey pixels and leaves out
            // near-white and near-black ones.
            grey += p.getAlpha() > 0 && p.getRed() == p.getGreen() && p.getRed() < 0xa0 && p.getRed() > 0x30 ? 1 : 0;
        }
    EXPECT_GT (grey, 0);
}

namespace
{
// Dialogs are direct children of the modal, so the first child of that type is the open one. The
// result is null without a dialog, and the pointer must not be used after the dialog has closed.
CorvaneMessageDialog* openDialog (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            return dialog;
    return nullptr;
}

// Answers the open dialog with its button 1, 2 or 3 and waits until it is gone.
void answerDialog (juce::Component& parent, int button)
{
    auto* dialog = openDialog (parent);
    // A failing ASSERT returns from this helper and not from the test that called it, which
    // carries on with its next line.
    ASSERT_NE (dialog, nullptr);
    // The second and third buttons are pointers and can be null, so asking for a button the dialog
    // lacks fails at the next check.
    auto* chosen = button == 1 ? &dialog->getFirstButton() : button == 2 ? dialog->getSecondButton() : dialog->getThirdButton();
    ASSERT_NE (chosen, nullptr);
    // Becomes null when the dialog is deleted, which a plain pointer would not show.
    juce::Component::SafePointer<juce::Component> shown (dialog);
    chosen->onClick();
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return shown == nullptr; }));
    // Lets messages posted during the closing run, so the caller sees their effects.
    widget_test::pumpMessages (20);
}

// False both without a dialog and with another message, so an error dialog is not mistaken for the
// question. Closing, Escape and "+ Add" use the same wording.
bool asksAboutUnsavedChanges (juce::Component& parent)
{
    auto* dialog = openDialog (parent);
    return dialog != nullptr && dialog->getMessageLabel().getText() == "You have unsaved changes. Save before closing?";
}
} // namespace

TEST_F (SmartCollectionEditor, SelectingAnotherRowWithUnsavedEditsAsksFirst)
{
    auto modal = open ({ collection ("a_user_defined", "A"), collection ("b_user_defined", "B") });
    type (modal->nameEditor, "A2");

    // A mouse click reports the row as selected and then as clicked: one question.
    modal->collectionList.selectRow (1);
    modal->listBoxItemClicked (1, widget_test::mouseAt (*modal, { 300.0f, 300.0f }));
    // Counts the dialogs, because openDialog would return the first and hide a second one.
    int dialogs = 0;
    for (auto* child : modal->getChildren())
        dialogs += dynamic_cast<CorvaneMessageDialog*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (dialogs, 1);
    auto* dialog = openDialog (*modal);
    ASSERT_NE (dialog, nullptr);
    // The form keeps the edit while the question is open; it is replaced after an answer that
    // allows it.
    EXPECT_EQ (modal->nameEditor.getText(), "A2");
    ASSERT_NE (dialog->getThirdButton(), nullptr);
    dialog->getThirdButton()->onClick(); // Cancel
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return openDialog (*modal) == nullptr; }));
    EXPECT_EQ (modal->nameEditor.getText(), "A2");
    // The click had already moved the list's highlight to row 1, so Cancel has to put it back to
    // the row the form shows.
    EXPECT_EQ (modal->collectionList.getSelectedRow(), 0);

    modal->collectionList.selectRow (1);
    dialog = openDialog (*modal);
    ASSERT_NE (dialog, nullptr);
    dialog->getSecondButton()->onClick(); // Discard
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return openDialog (*modal) == nullptr; }));
    EXPECT_EQ (modal->nameEditor.getText(), "B");
    EXPECT_EQ (modal->collectionList.getSelectedRow(), 1);
    // Discard drops the edit without storing anything.
    EXPECT_EQ (writes, 0);
}

TEST_F (SmartCollectionEditor, EscapeWithoutModifiersClosesAnUnchangedEditor)
{
    auto modal = open ({ collection ("a_user_defined", "A") });
    int closed = 0;
    modal->onClose = [&closed] { ++closed; };
    // With Shift held the key is not consumed, so false is returned and the editor stays open.
    EXPECT_FALSE (modal->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (modal->keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (closed, 0);
    EXPECT_TRUE (modal->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
}

TEST_F (SmartCollectionEditor, TestCountsOnItsOwnRunnerAndSaysWhenTheLibraryHasNoFile)
{
    auto modal = open ({ collection ("a_user_defined", "A") });
    // Picks a free file name without creating the file, so the count meets a library path where
    // nothing exists.
    modal->libraryDatabasePath = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                     .getNonexistentChildFile ("no-library", ".db")
                                     .getFullPathName();
    modal->testButton.onClick();
    EXPECT_FALSE (modal->testButton.isEnabled());
    // countTest is not replaced here, so the count runs for real; the button being enabled again
    // signals its end. The long limit leaves room for a slow machine.
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return modal->testButton.isEnabled(); }, 20000));
    auto* dialog = openDialog (*modal);
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->getMessageLabel().getText().startsWith ("No files were found in the library."));
    EXPECT_EQ (modal->getTestResultText(), "");
}

TEST_F (SmartCollectionEditor, ClosingOrAddingWithUnsavedEditsAsksFirst)
{
    // After "+ Add": Cancel stays, a failing Save says why and stays, Discard
    // closes without writing.
    {
        auto modal = open ({ collection ("a_user_defined", "A") });
        int closed = 0;
        modal->onClose = [&closed] { ++closed; };
        modal->addButton.onClick();
        // An empty name makes the form invalid, which the Save answer further down relies on.
        type (modal->nameEditor, "");
        modal->closeButton.onClick();
        ASSERT_TRUE (asksAboutUnsavedChanges (*modal));
        answerDialog (*modal, 3);
        EXPECT_EQ (closed, 0);
        EXPECT_EQ (modal->collectionList.getSelectedRow(), 1);

        // Escape goes through the same question as Close. It returns true although the editor
        // stays open, since the key was used.
        EXPECT_TRUE (modal->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        ASSERT_TRUE (asksAboutUnsavedChanges (*modal));
        answerDialog (*modal, 1);
        // The failed save opens a second dialog with the reason, after the question has gone.
        auto* failed = openDialog (*modal);
        ASSERT_NE (failed, nullptr);
        EXPECT_TRUE (failed->getMessageLabel().getText().startsWith ("Display name cannot be empty"));
        answerDialog (*modal, 1);
        EXPECT_EQ (closed, 0);

        modal->closeButton.onClick();
        ASSERT_TRUE (asksAboutUnsavedChanges (*modal));
        answerDialog (*modal, 2);
        EXPECT_EQ (closed, 1);
        EXPECT_EQ (writes, 0);
    }
    // With no row (an empty list) a save would create the typed entry, so
    // "+ Add" and Close ask about it as well; clearing the form again does not.
    {
        auto modal = open ({});
        int closed = 0;
        modal->onClose = [&closed] { ++closed; };
        // There is no row to compare with, so typed text alone counts as an unsaved change.
        type (modal->nameEditor, "Bossa");
        modal->addButton.onClick();
        ASSERT_TRUE (asksAboutUnsavedChanges (*modal));
        answerDialog (*modal, 3);
        // Cancel stops the adding itself, so no row appears and the typed name survives.
        EXPECT_EQ (modal->getModel().getNumRows(), 0);
        EXPECT_EQ (modal->nameEditor.getText(), "Bossa");

        modal->closeButton.onClick();
        ASSERT_TRUE (asksAboutUnsavedChanges (*modal));
        answerDialog (*modal, 3);
        EXPECT_EQ (closed, 0);

        type (modal->nameEditor, "");
        modal->closeButton.onClick();
        EXPECT_EQ (closed, 1);
        EXPECT_EQ (openDialog (*modal), nullptr);
    }
}

TEST_F (SmartCollectionEditor, AnAddedEntryIsCreatedAtItsFirstSaveWhicheverWriteCameFirst)
{
    // The added entry is written before its own save, once by a delete and
    // once by saving another entry; both times its save is a creation.
    for (const bool deleteFirst : { true, false })
    {
        SCOPED_TRACE (deleteFirst ? "written by a delete" : "written by another save");
        // The counter belongs to the fixture and would carry over from the first pass.
        writes = 0;
        auto modal = open ({ collection ("a_user_defined", "A"), collection ("b_user_defined", "B") });
        juce::StringArray saved;
        modal->onSaved = [&saved] (const juce::String& opened, const juce::String& id, bool created) {
            saved.add (opened + ">" + id + (created ? " new" : ""));
        };
        modal->addButton.onClick();
        modal->loadIntoForm (0);
        // Discard drops the form's edits but leaves the added row in the list; it is loaded again
        // further down.
        answerDialog (*modal, 2);
        ASSERT_EQ (modal->collectionList.getSelectedRow(), 0);
        if (deleteFirst)
        {
            // Opens a confirmation, and the entry is deleted once its first button is pressed.
            modal->confirmDelete();
            answerDialog (*modal, 1);
        }
        else
        {
            type (modal->nameEditor, "A2");
            modal->saveButton.onClick();
            // Dismisses the message shown after the save, so it can't be taken for a later dialog.
            answerDialog (*modal, 1);
        }
        ASSERT_EQ (writes, 1);
        // Forgets what the other entry's save reported, so the last check sees one creation alone.
        saved.clear();

        // The added entry is the last row in both passes: row 1 after the delete, row 2 after the
        // save.
        modal->loadIntoForm (modal->getModel().getNumRows() - 1);
        ASSERT_EQ (modal->nameEditor.getText(), "New Collection");
        type (modal->nameEditor, "Bossa");
        type (modal->termInput, "bossa");
        modal->addSearchTermFromInput();
        modal->saveButton.onClick();
        // The id stays new_collection_user_defined although the name is now "Bossa", because it
        // was already written with the list. The opened id is still empty and the flag still set,
        // as this is the entry's own first save.
        EXPECT_EQ (saved, juce::StringArray ({ ">new_collection_user_defined new" }));
    }
}
