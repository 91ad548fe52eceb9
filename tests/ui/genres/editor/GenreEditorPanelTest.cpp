// The genre editor over a real processor: what it shows when it opens, the
// working copy, and what Save, Discard and Cancel leave behind.

#include "ui/genres/editor/GenreEditorFixture.h"

#include "foundation/CorvaneActivity.h"
#include "ui/widgets/overlays/CorvaneMessageDialog.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <algorithm>

TEST (GenreColorPalette, HoldsTheTwelveColoursInTheirOrder)
{
    const auto& palette = genreColorPalette();
    ASSERT_EQ (palette.size(), 12u);
    // Colours are ARGB values with full alpha, the form in which a genre stores its colour.
    EXPECT_EQ (palette[3], 0xffef5350u);
    EXPECT_EQ (palette.front(), 0xffe91e63u);
    EXPECT_EQ (palette.back(), 0xffffa726u);
}

using GenreEditorPanelOpen = GenreEditorFixture;

// Opening must fill two lists, the working copy and the saved one, select row 0 and load that
// genre into the form, all without counting as an edit.
TEST_F (GenreEditorPanelOpen, ListsTheCatalogueSelectsTheFirstGenreAndFillsTheForm)
{
    openPanel();
    const auto catalogue = processor->library().getGenreManager().getGenres();
    // front() is read below, which an empty catalogue would not allow.
    ASSERT_FALSE (catalogue.empty());
    ASSERT_EQ (panel->genres.size(), catalogue.size());
    EXPECT_EQ (panel->savedGenres.size(), catalogue.size());
    EXPECT_EQ (panel->genreList.getModel()->getNumRows(), (int) catalogue.size());
    EXPECT_EQ (panel->selectedIndex, 0);
    EXPECT_EQ (panel->genreList.getSelectedRow(), 0);
    EXPECT_EQ (panel->nameField.getText(), catalogue.front().name);
    EXPECT_EQ (panel->enabledToggle.getToggleState(), catalogue.front().enabled);
    EXPECT_EQ ((int) panel->keywordChips.size(), catalogue.front().keywords.size());
    // Looks for an entry, not a value: a genre without files still needs its count in the map.
    for (const auto& g : catalogue)
        EXPECT_EQ (panel->genreFileCounts.count (g.name), 1u) << g.name;

    EXPECT_EQ (panel->colourSwatches.size(), 12u);

    // Filling the form sets the same fields a user edits, so this guards against loading being
    // taken for a change.
    EXPECT_FALSE (panel->dirty);
    EXPECT_FALSE (panel->saveButton.isEnabled());
    EXPECT_EQ (panel->saveButton.getButtonText(), "Save");

    // Stacking: the list buttons lowest, Save, Test and Close on top.
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->addButton), 0);
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->deleteButton), 1);
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->genreList), 2);
    // A child's index rises from back to front, so the last child is drawn on top and is the first
    // to get clicks.
    EXPECT_EQ (panel->getIndexOfChildComponent (&panel->closeButton), panel->getNumChildComponents() - 1);
    EXPECT_LT (panel->getIndexOfChildComponent (&panel->helpButton), panel->getIndexOfChildComponent (&panel->saveButton));
}

TEST_F (GenreEditorPanelOpen, TheSwatchOfTheSelectedGenresColourIsTheOneMarked)
{
    openPanel();
    const auto& palette = genreColorPalette();
    // Gives palette.size() for a colour outside the palette, which is why the result is asserted
    // before it is used as an index.
    const auto indexOf = [&] (juce::uint32 colour) {
        return (size_t) (std::find (palette.begin(), palette.end(), colour) - palette.begin());
    };
    // Checks each swatch against the colour and then the total, so neither a missing mark nor a
    // leftover one from the previous selection passes.
    const auto expectMarked = [&] (juce::uint32 colour) {
        int marked = 0;
        for (auto& swatch : panel->colourSwatches)
        {
            EXPECT_EQ (swatch->selected, swatch->colour == colour) << juce::String::toHexString ((int) swatch->colour);
            marked += swatch->selected ? 1 : 0;
        }
        EXPECT_EQ (marked, 1);
    };

    // An added genre takes a palette colour; a chosen swatch becomes the
    // genre's colour; both stay marked when the genre is selected again.
    panel->addGenre();
    const auto row = panel->selectedIndex;
    const auto added = panel->genres[(size_t) row].color;
    ASSERT_LT (indexOf (added), palette.size());
    expectMarked (added);

    // Five places on, wrapping at the end, is never the added colour itself in a palette of
    // twelve. An added colour at index 9 gives (9 + 5) % 12 = 2.
    const auto chosen = palette[(indexOf (added) + 5) % palette.size()];
    // Relies on the swatches standing in palette order, so that one index serves both.
    auto& swatch = *panel->colourSwatches[indexOf (chosen)];
    swatch.mouseDown (widget_test::mouseAt (swatch, { 5.0f, 5.0f }));
    EXPECT_EQ (panel->genres[(size_t) row].color, chosen);
    expectMarked (chosen);
    // Leaving the row and coming back makes the form load again from the genre, which shows that
    // the colour was stored and not just marked on screen.
    panel->genreList.selectRow (0);
    panel->genreList.selectRow (row);
    expectMarked (chosen);
}

namespace
{
// The editor's dialogs are direct children of the panel, so a search one level deep finds them.
// Null means that none is open, and the tests wait for that after a button click.
CorvaneMessageDialog* openDialog (juce::Component& panel)
{
    for (auto* child : panel.getChildren())
        if (auto* dialog = dynamic_cast<CorvaneMessageDialog*> (child))
            return dialog;
    return nullptr;
}

// Collects the activity events whose names start with "genre." for as long as it lives. It
// registers itself by address, so it must leave the sink list in its destructor.
struct RecordedEvents final : CorvaneActivity::Sink
{
    RecordedEvents() { CorvaneActivity::addSink (this); }
    ~RecordedEvents() override { CorvaneActivity::removeSink (this); }
    void onEvent (const CorvaneActivity::Event& event, juce::int64) override
    {
        if (event.name.startsWith ("genre."))
            events.push_back (event);
    }
    std::vector<CorvaneActivity::Event> events;
};

// Reads the names from the file on disk, not from the editor or the manager. A missing file,
// unreadable JSON or a "genres" value that is no array gives an empty list.
juce::StringArray storedGenreNames (const juce::File& settingsFile)
{
    juce::StringArray names;
    const auto stored = juce::JSON::parse (settingsFile)["genres"];
    if (auto* list = stored.getArray())
        for (const auto& g : *list)
            names.add (g["name"].toString());
    return names;
}
} // namespace

using GenreEditorPanelSave = GenreEditorFixture;

TEST_F (GenreEditorPanelSave, SaveWritesTheGenresLogsAndRecordsTheCreatedOnes)
{
    openPanel();
    // Recorder and log capture start after the panel has opened, so the counts below cover only
    // the edits and the save.
    RecordedEvents recorded;
    corvane::test::ScopedLogCapture log;
    const auto before = panel->genres.size();
    panel->addGenre();
    panel->nameField.setText ("Zorblax", true);
    panel->keywordField.setText ("zorblax", false);
    // Takes the text from the keyword field set just above, so the order of the two calls matters.
    panel->addKeywordFromField();
    EXPECT_TRUE (panel->dirty);
    EXPECT_TRUE (panel->saveButton.isEnabled());
    // Up to here the edits exist only in the panel; the settings file must not know the new name
    // yet.
    EXPECT_FALSE (storedGenreNames (settings.getSettingsFile()).contains ("Zorblax"));

    // Saving also commits the form: the typed name was never moved to the list by a selection
    // change, yet it is the one that gets stored.
    ASSERT_TRUE (panel->saveGenres());
    EXPECT_FALSE (panel->dirty);
    EXPECT_TRUE (panel->savedOnce);
    EXPECT_EQ (panel->saveButton.getButtonText(), "Saved");
    EXPECT_FALSE (panel->saveButton.isEnabled());
    // The saved list has to follow the working copy, as it is what later changes are compared
    // with.
    EXPECT_EQ (panel->savedGenres.size(), before + 1);
    EXPECT_TRUE (storedGenreNames (settings.getSettingsFile()).contains ("Zorblax"));
    EXPECT_EQ (log.count ("Genre definitions saved: " + juce::String ((int) before + 1) + " genres"), 1);

    ASSERT_EQ (recorded.events.size(), 2u);
    EXPECT_EQ (recorded.events[0].name, "genre.save");
    // The first value is the number of genres after the save. With the five seed genres the joined
    // text is "6,0,1".
    EXPECT_EQ (recorded.events[0].values.joinIntoString (","), juce::String ((int) before + 1) + ",0,1");
    EXPECT_EQ (recorded.events[1].name, "genre.create");
    // The created event comes after the save event and carries the typed name, not the default one
    // addGenre gave.
    EXPECT_EQ (recorded.events[1].values, juce::StringArray ("Zorblax"));

    // An edit during the "Saved" label leaves the button off until it returns.
    panel->markDirty();
    EXPECT_FALSE (panel->saveButton.isEnabled());
    // The label goes back by itself while messages run. The edit made in the meantime must still
    // count, so the button comes back enabled.
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return panel->saveButton.getButtonText() == "Save"; }, 10000));
    EXPECT_TRUE (panel->saveButton.isEnabled());
}

TEST_F (GenreEditorPanelSave, ANameDifferingOnlyInCaseIsRefusedAndNothingIsWritten)
{
    openPanel();
    // Taken after opening and before the edit, so that any write by the refused save shows up as a
    // difference.
    const auto bytes = settings.getSettingsFile().loadFileAsString();
    panel->addGenre();
    // The added genre is the selected one, so this text goes to it and clashes with the first
    // genre when case is ignored.
    panel->nameField.setText (panel->genres.front().name.toLowerCase(), true);
    EXPECT_FALSE (panel->saveGenres());
    auto* dialog = openDialog (*panel);
    ASSERT_NE (dialog, nullptr);
    // The message quotes the later of the two names, spelled as it was typed.
    EXPECT_EQ (dialog->getMessageLabel().getText(), "Duplicate genre name: " + panel->genres.front().name.toLowerCase());
    // A refused save keeps the edits pending, so they can be corrected and saved again.
    EXPECT_TRUE (panel->dirty);
    EXPECT_EQ (settings.getSettingsFile().loadFileAsString(), bytes);
}

// Runs the same question twice on one panel. Cancel must come first, since it leaves the panel and
// its edits in place for the second round, while Discard asks the owner to close.
TEST_F (GenreEditorPanelSave, CancelKeepsThePanelAndDiscardClosesWithoutWriting)
{
    openPanel();
    const auto file = settings.getSettingsFile();
    // Existence is kept apart from the content, because a missing file and an empty one both load
    // as no bytes.
    const auto existed = file.existsAsFile();
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    int closed = 0;
    panel->onClose = [&] { ++closed; };

    panel->nameField.setText ("Renamed", true);
    panel->addGenre();
    // Each pair holds the button to press and the total of closes expected after it: the third
    // button leaves the count at 0, the second brings it to 1.
    for (auto [button, expectClosed] : { std::pair { 3, 0 }, std::pair { 2, 1 } })
    {
        panel->confirmDiscardChanges();
        auto* dialog = openDialog (*panel);
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getMessageLabel().getText(), "You have unsaved changes. Save before closing?");
        (button == 3 ? dialog->getThirdButton() : dialog->getSecondButton())->triggerClick();
        // The click takes effect through the message queue. Once the dialog has gone, the
        // remaining messages are delivered so that a late close is counted too.
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return openDialog (*panel) == nullptr; }, 10000));
        corvane::test::deliverPendingMessages();
        EXPECT_EQ (closed, expectClosed);
    }
    EXPECT_EQ (file.existsAsFile(), existed);
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (after, bytes);
    // The panel holds one genre more than it saved, so equal sizes show that the added genre never
    // reached the manager.
    EXPECT_EQ (processor->library().getGenreManager().getGenres().size(), panel->savedGenres.size());
}

TEST_F (GenreEditorPanelSave, EscapeWithoutEditsClosesAtOnce)
{
    openPanel();
    int closed = 0;
    panel->onClose = [&] { ++closed; };
    // False hands the key back to the caller. Escape counts only without modifiers, so
    // Shift+Escape is passed on as well.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (closed, 0);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
    // With nothing changed there is nothing to ask, so the panel closes without the unsaved
    // changes dialog.
    EXPECT_EQ (openDialog (*panel), nullptr);
}

using GenreEditorPanelEdits = GenreEditorFixture;

TEST_F (GenreEditorPanelEdits, AddingTakesThePaletteColourAndDeletingMovesTheSelection)
{
    openPanel();
    // At least three genres plus the one added next guarantee a fourth, which the deletion below
    // needs as the successor of the third.
    while (panel->genres.size() < 3)
        panel->addGenre();
    const auto n = panel->genres.size();
    panel->addGenre();
    // The colour is picked by the number of genres before the addition. Five genres give index 5,
    // and a thirteenth genre would start again at 0.
    EXPECT_EQ (panel->genres.back().color, genreColorPalette()[n % 12]);
    EXPECT_EQ (panel->selectedIndex, (int) n);
    EXPECT_EQ (panel->nameField.getText(), panel->genres.back().name);

    // A typed name reaches the list only when the form is committed.
    panel->nameField.setText ("Typed", true);
    EXPECT_NE (panel->genres.back().name, "Typed");
    // Moving to another row commits the form to the genre being left, not to the one being
    // selected.
    panel->genreList.selectRow (1);
    EXPECT_EQ (panel->genres.back().name, "Typed");

    // Both names are read before the deletion, as the indices shift afterwards.
    const auto third = panel->genres[2].name;
    const auto fourth = panel->genres[3].name;
    panel->genreList.selectRow (2);
    panel->confirmDeleteGenre();
    auto* dialog = openDialog (*panel);
    ASSERT_NE (dialog, nullptr);
    // The first button confirms. The genre is removed through the message queue, so the checks
    // wait for the dialog to go and then for what is still pending.
    dialog->getFirstButton().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return openDialog (*panel) == nullptr; }, 10000));
    corvane::test::deliverPendingMessages();
    EXPECT_EQ (panel->deletedGenreNames, std::vector<juce::String> { third });
    // The index stays at 2, but the row now holds the old fourth genre, so the form must be loaded
    // again even though the number did not change.
    EXPECT_EQ (panel->selectedIndex, 2);
    EXPECT_EQ (panel->nameField.getText(), fourth);
}

TEST_F (GenreEditorPanelEdits, DeletingTheOnlyGenreLeavesAnEmptyFormWithEnabledOn)
{
    openPanel();
    while (panel->genres.size() > 1)
    {
        // No row is chosen here: each deletion leaves a valid selection for the next round to
        // delete.
        panel->confirmDeleteGenre();
        openDialog (*panel)->getFirstButton().triggerClick();
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return openDialog (*panel) == nullptr; }, 10000));
        corvane::test::deliverPendingMessages();
    }
    // Switched off first, so that finding it on at the end proves the empty form was reset and did
    // not just keep the last genre's state.
    panel->enabledToggle.setOn (false, false);
    panel->confirmDeleteGenre();
    openDialog (*panel)->getFirstButton().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return panel->genres.empty(); }, 10000));
    corvane::test::deliverPendingMessages();
    // -1 stands for no selection, so nothing may use it as an index into the list.
    EXPECT_EQ (panel->selectedIndex, -1);
    EXPECT_TRUE (panel->nameField.getText().isEmpty());
    EXPECT_TRUE (panel->enabledToggle.getToggleState());
    EXPECT_TRUE (panel->keywordChips.empty());
}

TEST_F (GenreEditorPanelEdits, AKeywordChipsCrossRemovesItsKeywordOnceWithoutDeletingTheChipUnderTheClick)
{
    openPanel();
    panel->setVisible (true);
    // Two keywords are the minimum: the second is expected to move to the front when the first
    // goes.
    ASSERT_GE (panel->genres[0].keywords.size(), 2);
    const auto second = panel->genres[0].keywords[1];
    ASSERT_EQ (panel->keywordChips.size(), (size_t) panel->genres[0].keywords.size());

    // A real click on the cross: the chip must outlive its own mouseDown.
    auto& chip = *panel->keywordChips[0];
    // Four pixels from the right edge, well inside the area of the cross, at half the chip's
    // height.
    const juce::Point<float> cross ((float) chip.getWidth() - 4.0f, (float) chip.getHeight() / 2.0f);
    // Turns null when the component is deleted, so it can be checked after the click without
    // touching a chip that may be gone.
    const juce::Component::SafePointer<juce::Component> clicked (&chip);
    chip.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), cross, {}, 1.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &chip, &chip, juce::Time::getCurrentTime(), cross,
                                      juce::Time::getCurrentTime(), 1, false));
    EXPECT_NE (clicked, nullptr) << "removed only once the click has returned";
    // The first removal is still pending, so the chip is still there to be pressed. Both requests
    // come from the same chip and must take away one keyword between them.
    panel->keywordChips[0]->onRemove();   // a second press before the removal runs
    corvane::test::deliverPendingMessages();

    EXPECT_EQ (panel->genres[0].keywords[0], second) << "one keyword went, not two";
    EXPECT_TRUE (panel->dirty);
    // The chips are made again from the keywords, so the two counts must agree once the messages
    // have run.
    EXPECT_EQ (panel->keywordChips.size(), (size_t) panel->genres[0].keywords.size());
}
