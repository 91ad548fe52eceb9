// The Drum Map panel's shell and table: the start from the processor, one-shot
// notes and the note-offs owed when it closes, the status dots and cells, the
// "Hide unused notes" rows, sorting, the saved header layout, the veil and the
// layout of a narrow panel.

#include "ui/harmony/drummap/DrumMapTestSupport.h"

#include "foundation/userdata/BrowseEditorSettings.h"
#include "support/HelpCardContent.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "ui/harmony/drummap/keyboard/PianoKeyboardSelectorPanel.h"
#include "ui/harmony/drummap/table/DrumMapTableRules.h"
#include "ui/help/HelpPages.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace DrumMapPanelTest
{
using namespace drum_map_test;

DrumMapProcessor::DrumMapData::Ptr mappingOf (const std::vector<DrumMapRow>& rows)
{
    return DrumMapProcessor::makeDrumMapData (rows);
}

// Keeps the order of the rows, so a comparison checks sorting as well as content.
std::vector<int> sourceNotes (const std::vector<DrumMapRow>& rows)
{
    std::vector<int> notes;
    for (const auto& r : rows)
        notes.push_back (r.sourceNote);
    return notes;
}

// Two starts are compared. In the first, the chosen name leads outside the mappings folder, so the
// processor's rows are used; in the second, a file of the folder wins over them. The callbacks put
// host, settings and folder into the state the panel starts from.
TEST (DrumMapPanel, StartsFromTheChosenFileElseFromTheProcessorAndNeverOutsideTheFolder)
{
    // The processor's rows are taken when no chosen file is found; an active
    // file from a crafted project ("../x") is never read.
    ShownPanel fromProcessor ([] (FakeDrumMapHost& host, CorvaneSettings& settings)
    {
        host.stored.enabled = true;
        host.stored.activeFile = "../outside.csv";
        // Given in the order 40, 36, so the sorted result below shows that the panel orders the
        // rows it takes over.
        host.stored.mapping = mappingOf ({ { 40, "Snare", 38, "Snare", "" }, { 36, "Kick", 35, "Kick", "" } });
        mappingsFolder().createDirectory();
        mappingsFolder().getChildFile ("b.csv").replaceWithText ("");
        mappingsFolder().getChildFile ("A.csv").replaceWithText ("");
        // The file exists and holds a valid row for note 60. If the panel read it by either route,
        // the processor's active file or the saved choice, 60 would show up among the source
        // notes.
        mappingsFolder().getSiblingFile ("outside.csv").replaceWithText ("60,C3,Piano,61,C#3,X,\n");
        BrowseSettings::setBrowseDrumMapSelectedMapping (settings, "../outside.csv");
    });
    auto& panel = *fromProcessor.panel;
    EXPECT_EQ (fromProcessor.host.seeds, 1) << "the factory presets are seeded by the constructor";
    EXPECT_TRUE (panel.isDrumMapEnabled());
    EXPECT_TRUE (panel.getEnableToggle().getToggleState());
    EXPECT_EQ (sourceNotes (panel.getRows()), (std::vector<int> { 36, 40 })) << "sorted by source note";
    EXPECT_EQ (panel.getMappingChooser().getNumItems(), 2);
    EXPECT_EQ (panel.getMappingChooser().getItemText (0), "A.csv");
    // A combo box reports id 0 when nothing is selected.
    EXPECT_EQ (panel.getMappingChooser().getSelectedId(), 0) << "no file of the list is active";

    ShownPanel fromFile ([] (FakeDrumMapHost& host, CorvaneSettings& settings)
    {
        // Note 40 is in the processor's mapping but not in the file, so its absence below shows
        // the file replaced these rows and was not merged with them.
        host.stored.mapping = mappingOf ({ { 40, "Snare", 38, "Snare", "" } });
        mappingsFolder().createDirectory();
        mappingsFolder().getChildFile ("Kit.csv").replaceWithText ("42,F#1,Hat,44,G#1,Pedal,\n36,C1,Kick,36,C1,Kick,\n");
        BrowseSettings::setBrowseDrumMapSelectedMapping (settings, "Kit.csv");
    });
    EXPECT_EQ (sourceNotes (fromFile.panel->getRows()), (std::vector<int> { 36, 42 }));
    EXPECT_EQ (fromFile.panel->getActiveMappingFileName(), "Kit.csv");
    EXPECT_EQ (fromFile.panel->getMappingChooser().getText(), "Kit.csv");
    EXPECT_FALSE (fromFile.panel->isDrumMapEnabled());
    EXPECT_EQ (fromFile.panel->getActiveMappingName(), "") << "empty while the transform is off";
    fromFile.panel->setDrumMapEnabled (true);
    // The name for display drops the extension, where the active file name keeps it.
    EXPECT_EQ (fromFile.panel->getActiveMappingName(), "Kit");
}

// Each note-on owes one note-off, sent by a delayed call or, if the panel closes first, by its
// destructor, but never by both. The recorder keeps the delayed calls in a list instead of
// waiting, so they can be run early, late or after the panel has gone.
TEST (DrumMapPanel, AOneShotNoteStopsAfterHalfASecondOrWhenThePanelCloses)
{
    corvane::test::ScopedLogCapture log;
    auto shown = std::make_unique<ShownPanel>();
    auto& host = shown->host;
    auto& recorder = shown->recorder;

    shown->panel->playOneShotNote (38);
    shown->panel->playOneShotNote (38);
    // 128 is above the highest MIDI note, 127, and must send nothing, reset nothing and leave no
    // delayed call behind.
    shown->panel->playOneShotNote (128);
    // 0x99 is a note-on on channel 10 and 0x89, further down, the matching note-off; the other two
    // bytes are pitch and velocity.
    EXPECT_EQ (host.notes, (std::vector<Note> { { 0x99, 38, 100 }, { 0x99, 38, 100 } }));
    EXPECT_EQ (host.schedulerResets, 2);
    EXPECT_EQ (log.count ("[DrumMapPreview] one-shot note=38 midiDeviceReady=0 builtInSynthAvailable=0"), 2);
    ASSERT_EQ (recorder.delayed.size(), 2u);
    EXPECT_EQ (recorder.delayed[0].first, 500);
    recorder.delayed[0].second();
    // Removed once run, as a timer that has fired would be. One note-off for 38 is still owed.
    recorder.delayed.erase (recorder.delayed.begin());
    EXPECT_EQ (host.notes.back(), (Note { 0x89, 38, 0 }));
    EXPECT_EQ (host.notes.size(), 3u);

    // Closed before the second note-off was due: the destructor sends it,
    // and the 500 ms call that comes later sends nothing more.
    shown->panel->playOneShotNote (42);
    auto* hostAfter = &host;
    // Taken out of the recorder so that the calls can be made by hand once the panel is gone. Only
    // the panel is reset: the host belongs to `shown` and stays valid.
    auto pending = std::move (recorder.delayed);
    shown->panel.reset();
    const std::vector<Note> closing { { 0x99, 38, 100 }, { 0x99, 38, 100 }, { 0x89, 38, 0 }, { 0x99, 42, 100 } };
    // Four messages were sent before closing, and the destructor adds the note-offs for 38 and 42,
    // which makes six.
    ASSERT_EQ (hostAfter->notes.size(), 6u);
    EXPECT_TRUE (std::equal (closing.begin(), closing.end(), hostAfter->notes.begin()));
    // A multiset, because the order in which the two owed note-offs go out does not matter.
    std::multiset<int> offs { hostAfter->notes[4][1], hostAfter->notes[5][1] };
    EXPECT_EQ (offs, (std::multiset<int> { 38, 42 }));
    EXPECT_EQ (hostAfter->notes[4][0], 0x89);
    EXPECT_EQ (hostAfter->notes[5][0], 0x89);
    // These calls outlive the panel they were made for, so they have to notice that it is gone and
    // do nothing.
    for (auto& [ms, call] : pending)
        call();
    EXPECT_EQ (hostAfter->notes.size(), 6u);
}

/** Clicks the key of a note on a row keyboard, as the mouse would. */
void clickKey (PianoKeyboardSelectorPanel& keyboard, int note)
{
    // Key bounds take no account of scrolling, so the scroll position comes off: a key centred at
    // 500 with the keyboard scrolled by 100 is clicked at 37 + 500 - 100 = 437.
    const float x = 37.0f + (float) PianoKeyboardSelectorPanel::keyBounds (note).getCentreX() - keyboard.getScrollX();
    widget_test::MouseGesture gesture { keyboard, { x, 240.0f } };
    gesture.press();
    // Released where it was pressed, so the gesture is a click and not a drag.
    gesture.releaseAt ({ x, 240.0f });
}

// Call-out boxes are counted among the desktop's top-level windows. That covers the whole process,
// so a box left open by another test would be counted too.
int openCallOutBoxes()
{
    int count = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        count += dynamic_cast<juce::CallOutBox*> (juce::Desktop::getInstance().getComponent (i)) != nullptr ? 1 : 0;
    return count;
}

// The keyboard is held by the test and not by a box, so it can outlive the panel. While the panel
// is there, a click changes the row, stores the mapping and sounds the key; afterwards it must
// reach neither the rows nor the host.
TEST (DrumMapPanel, ARowKeyboardWritesTheTargetSoundsTheKeyAndGoesQuietWithThePanel)
{
    ShownPanel shown;
    auto& host = shown.host;
    auto& recorder = shown.recorder;
    shown.panel->setRows ({ { 36, "Kick", 35, "Kick", "" }, { 38, "Snare", 40, "Rim", "" } });
    // Forgets what the setup sent, so the exact comparisons below see the clicks alone.
    host.notes.clear();
    recorder.delayed.clear();

    // Row index first, then which side the keyboard edits: true for the source note, false for the
    // target.
    auto keyboard = shown.panel->makeNoteKeyboard (1, false);
    ASSERT_NE (keyboard, nullptr);
    const int storesBefore = host.stores;
    clickKey (*keyboard, 43);
    EXPECT_EQ (shown.panel->getRows()[1].targetNote, 43);
    EXPECT_EQ (shown.panel->getRows()[1].sourceNote, 38) << "the target side only";
    EXPECT_GT (host.stores, storesBefore);
    ASSERT_NE (host.stored.mapping, nullptr);
    EXPECT_EQ (host.stored.mapping->rows[1].targetNote, 43) << "the processor has the new target";
    EXPECT_EQ (host.notes, (std::vector<Note> { { 0x99, 43, 100 } }));
    ASSERT_EQ (recorder.delayed.size(), 1u);
    EXPECT_EQ (recorder.delayed[0].first, 500);
    recorder.runDelayed();
    EXPECT_EQ (host.notes.back(), (Note { 0x89, 43, 0 }));

    // One box at a time: a second opens only once the first has gone.
    const auto area = shown.panel->getScreenBounds().withSize (40, 20);
    shown.panel->showNoteKeyboard (0, true, area);
    shown.panel->showNoteKeyboard (1, false, area);
    // Boxes open and close through the message loop, so the count is waited for and not read at
    // once.
    EXPECT_TRUE (widget_test::pumpUntil ([] { return openCallOutBoxes() == 1; }));

    // Once the panel is gone, neither its keyboards nor its delayed calls reach
    // the host.
    clickKey (*keyboard, 45);
    const auto notes = host.notes.size();
    const auto stores = host.stores;
    ASSERT_EQ (recorder.delayed.size(), 1u);
    shown.panel.reset();
    const auto afterClose = host.notes.size();   // the owed note-off of 45
    EXPECT_EQ (afterClose, notes + 1);
    // The keyboard is still there but its panel is not: the key may neither sound nor store
    // anything.
    clickKey (*keyboard, 47);
    keyboard.reset();
    // The delayed note-off for 45 comes due now, after the destructor has already sent it.
    recorder.runDelayed();
    EXPECT_TRUE (widget_test::pumpUntil ([] { return openCallOutBoxes() == 0; }));
    EXPECT_EQ (host.notes.size(), afterClose);
    EXPECT_EQ (host.stores, stores);
}

// Whether a name follows the note depends on the old name: one that equals the old note's General
// MIDI name, or is empty, is replaced, and any other is kept as typed. The new name comes from
// another row that names the note, else from General MIDI.
TEST (DrumMapPanel, ANoteChosenOnTheKeyboardKeepsATypedNameAndMovesOnlyTheOldSoundsName)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    panel.setRows ({ { 36, "My Kit Kick", 35, "Big Kick", "" },
                     { 38, "Acoustic Snare", 40, "Electric Snare", "" },
                     { 41, "", -1, "", "" } });
    // Returns a copy read afresh on every call, so a check after a click sees the row as it is
    // then.
    const auto row = [&panel] (size_t index) { return panel.getRows()[index]; };

    // A name the user typed stays whatever note the row takes.
    auto source = panel.makeNoteKeyboard (0, true);
    ASSERT_NE (source, nullptr);
    // Row 1 already has 38 as its source, named "Acoustic Snare", so there is a name that could
    // wrongly replace the typed one.
    clickKey (*source, 38);
    EXPECT_EQ (row (0).sourceNote, 38);
    EXPECT_EQ (row (0).sourceInst, "My Kit Kick") << "not the kit's or General MIDI's name of 38";
    source.reset();
    auto target = panel.makeNoteKeyboard (0, false);
    clickKey (*target, 47);
    EXPECT_EQ (row (0).targetInst, "Big Kick");
    target.reset();

    // The old note's General MIDI name follows the note: to the kit's word
    // for the new note, else its General MIDI name; so does an empty name.
    source = panel.makeNoteKeyboard (1, true);
    // "Acoustic Snare" is the General MIDI name of 38, so it moves with the note. The row stays at
    // index 1 although its source goes from 38 to 41: an edit does not sort the rows.
    clickKey (*source, 41);
    EXPECT_EQ (row (1).sourceInst, "Low Floor Tom") << "row 2 gives 41 no name";
    source.reset();
    target = panel.makeNoteKeyboard (1, false);
    clickKey (*target, 43);
    EXPECT_EQ (row (1).targetInst, "High Floor Tom");
    // The name set a moment ago is the General MIDI name of 43, so it gives way again. Row 0 was
    // moved from 35 to 47 above, so its "Big Kick" no longer speaks for 35.
    clickKey (*target, 35);
    EXPECT_EQ (row (1).targetInst, "Acoustic Bass Drum") << "row 0 no longer plays 35";
    target.reset();
    // Starts with no target and an empty name, so choosing a note fills in both.
    target = panel.makeNoteKeyboard (2, false);
    clickKey (*target, 45);
    EXPECT_EQ (row (2).targetInst, "Low Tom");
    ASSERT_NE (shown.host.stored.mapping, nullptr);
    EXPECT_EQ (shown.host.stored.mapping->rows[2].targetInst, "Low Tom") << "the processor has it too";
    EXPECT_EQ (shown.host.stored.mapping->rows[0].sourceInst, "My Kit Kick");
}

// A dot's colour depends on the other rows as well as its own: yellow for a target that two rows
// share, red for no target, green for a target of its own. Deleting a row therefore has to update
// the dots of the rows that stay.
TEST (DrumMapPanel, StatusDotsPlayButtonsAndDeletingARowFollowTheWholeMapping)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    int changes = 0;
    // Set before the rows are handed over, yet the count is 1 after the first deletion, so setRows
    // does not report a change.
    panel.onMappingChanged = [&] { ++changes; };
    panel.setRows ({ { 36, "Kick", 38, "Snare", "" }, { 40, "Rim", 38, "Snare", "" }, { 42, "Hat", -1, "", "" } });

    // The table takes the column first and the row second, the reverse of this helper.
    auto cellOf = [&] (int row, int column) { return panel.getTable().getCellComponent (column, row); };
    auto dotColour = [&] (int row) { return dynamic_cast<StatusIndicatorComponent*> (cellOf (row, DrumMapColumns::status))->colour; };
    EXPECT_EQ (dotColour (0), 0xffffff00u);
    EXPECT_EQ (dotColour (1), 0xffffff00u);
    EXPECT_EQ (dotColour (2), 0xffff0000u);

    auto* unmappedPlay = dynamic_cast<DrumMapTargetPlayButton*> (cellOf (2, DrumMapColumns::targetPlay));
    ASSERT_NE (unmappedPlay, nullptr);
    EXPECT_FALSE (unmappedPlay->enabled);
    EXPECT_EQ (unmappedPlay->getTooltip(), "No target note");
    // Called directly on the button, so it is the button's own `enabled` flag that has to stop the
    // click.
    unmappedPlay->mouseDown (widget_test::mouseAt (*unmappedPlay, { 5.0f, 5.0f }));
    EXPECT_TRUE (shown.host.notes.empty()) << "a disabled play button ignores clicks";
    EXPECT_EQ (dynamic_cast<juce::TextButton*> (cellOf (2, DrumMapColumns::targetNote))->getButtonText(), "-");
    // The number and the note name, counted so that 60 is C3 and 36 is C1.
    EXPECT_EQ (dynamic_cast<juce::TextButton*> (cellOf (0, DrumMapColumns::sourceNote))->getButtonText(), "36 C1");

    auto* play = dynamic_cast<DrumMapTargetPlayButton*> (cellOf (0, DrumMapColumns::targetPlay));
    play->mouseDown (widget_test::mouseAt (*play, { 5.0f, 5.0f }));
    EXPECT_EQ (shown.host.notes, (std::vector<Note> { { 0x99, 38, 100 } })) << "the target note sounds";
    // The hat row has no target, but its source note can still be heard through the dot.
    auto* dot = dynamic_cast<StatusIndicatorComponent*> (cellOf (2, DrumMapColumns::status));
    dot->mouseDown (widget_test::mouseAt (*dot, { 5.0f, 5.0f }));
    EXPECT_EQ (shown.host.notes.back(), (Note { 0x99, 42, 100 })) << "the dot sounds the source note";

    // The painted table: the dots in their colours, the rows' stripes.
    const auto image = widget_test::renderComponent (panel.getTable());
    auto dotPixel = [&] (int row)
    {
        const auto cell = panel.getTable().getCellPosition (DrumMapColumns::status, row, true);
        return widget_test::argb (image, cell.getCentreX() - 6, cell.getCentreY());
    };
    EXPECT_EQ (dotPixel (0), 0xffffff00u);
    EXPECT_EQ (dotPixel (2), 0xffff5f5fu) << "red, lightened while it shows its press";
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return ! dot->pressed && ! play->pressed; }))
        << "the press look ends by itself";
    const auto lane = panel.getTable().getCellPosition (DrumMapColumns::sequencer, 1, true);
    // Sampled 1 px inside the lane's corner, to read the row's background.
    EXPECT_EQ (widget_test::argb (image, lane.getX() + 1, lane.getY() + 1), 0xff141414u) << "odd rows are darker";

    panel.cellClicked (1, DrumMapColumns::remove, widget_test::mouseAt (panel, {}));
    EXPECT_EQ (sourceNotes (panel.getRows()), (std::vector<int> { 36, 42 }));
    // With the row for 40 gone, 36 alone plays 38, so its dot turns from yellow to green with no
    // further call.
    EXPECT_EQ (dotColour (0), 0xff008000u) << "the other row of target 38 is valid at once";
    EXPECT_EQ (changes, 1);
    ASSERT_NE (shown.host.stored.mapping, nullptr);
    EXPECT_EQ (shown.host.stored.mapping->rows.size(), 2u);
    EXPECT_TRUE (shown.host.stored.octaveEquivalence);
    EXPECT_EQ (panel.getStatusLabel().getText(), "Valid");

    // The new row goes to the end and counts as the second change after the deletion.
    panel.addRow();
    EXPECT_EQ (panel.getRows().back().sourceInst, "Bass Drum 1");
    EXPECT_EQ (panel.getRows().back().targetNote, 36);
    EXPECT_EQ (changes, 2);
}

// With unused rows hidden, a row on screen and a row of the mapping have different numbers, and
// what the user clicks must be translated before it acts.
TEST (DrumMapPanel, HideUnusedShowsTheFilesRowsAndActsOnThem)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    // Deliberately out of order, with the kick at index 1, so that display row 0 and mapping row 0
    // are different rows.
    panel.setRows ({ { 38, "Snare", 40, "", "" }, { 36, "Kick", 35, "", "" }, { 42, "Hat", 44, "", "" } });
    panel.setHideUnused (true);
    EXPECT_EQ (panel.getNumRows(), 0) << "no file inspected, nothing used";
    EXPECT_TRUE (BrowseSettings::getDrumMapHideUnused (shown.settings));

    panel.setSelectedFile (ShownPanel::record (shown.writeDrumFile ("beat.mid", { { 36, 0, 100 }, { 42, 1, 90 } })));
    ASSERT_EQ (panel.getNumRows(), 2);
    // The file plays 36 and 42, so display rows 0 and 1 are mapping rows 1 and 2. There is no
    // display row 2, which gives -1.
    EXPECT_EQ (panel.rowIndexForDisplayRow (0), 1);
    EXPECT_EQ (panel.rowIndexForDisplayRow (2), -1);

    // Taken as a mapping index, 0 would delete the snare and leave 36 and 42.
    panel.cellClicked (0, DrumMapColumns::remove, widget_test::mouseAt (panel, {}));
    EXPECT_EQ (sourceNotes (panel.getRows()), (std::vector<int> { 38, 42 })) << "display row 0 was the kick";
    panel.setHideUnused (false);
    EXPECT_EQ (panel.getNumRows(), 2);
}

// Storing is tied to the request to sort and not to a change of order: both calls below have to
// reach the host, though the second leaves the rows where they are.
TEST (DrumMapPanel, SortingHandsTheMappingOverEvenWhenTheOrderStays)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    widget_test::pumpMessages (30);   // the header's echoes of its construction
    panel.setRows ({ { 38, "b", 40, "", "" }, { 36, "a", 44, "", "" } });
    const auto stores = shown.host.stores;

    // Descending by target puts 44 before 40, so source 36 comes before 38.
    panel.sortOrderChanged (DrumMapColumns::targetNote, false);
    EXPECT_EQ (sourceNotes (panel.getRows()), (std::vector<int> { 36, 38 }));
    panel.sortOrderChanged (DrumMapColumns::drag, true);
    EXPECT_EQ (sourceNotes (panel.getRows()), (std::vector<int> { 36, 38 }));
    EXPECT_EQ (shown.host.stores, stores + 2);

    panel.getTable().getHeader().setSortColumnId (DrumMapColumns::remove, true);
    panel.applyHeaderSort();
    EXPECT_EQ (panel.getTable().getHeader().getSortColumnId(), DrumMapColumns::sourceNote)
        << "an unsortable column falls back to the source note";
}

// A header change is saved only after a quiet spell, and each new change starts the wait again. A
// change still waiting when the panel closes has to be saved by the destructor.
TEST (DrumMapPanel, ABurstOfHeaderChangesIsSavedOnceAndClosingSavesAPendingOne)
{
    auto shown = std::make_unique<ShownPanel>();
    auto& header = shown->panel->getTable().getHeader();
    widget_test::pumpMessages (30);
    EXPECT_TRUE (BrowseSettings::getDrumMapTableLayout (shown->settings).isEmpty())
        << "building the header saves nothing";

    for (int i = 0; i < 5; ++i)
    {
        header.setColumnWidth (DrumMapColumns::sourceName, 160 + i);
        // Short enough to stay within the wait, so the five changes run together as one burst.
        widget_test::pumpMessages (20);
    }
    EXPECT_TRUE (BrowseSettings::getDrumMapTableLayout (shown->settings).isEmpty()) << "nothing during the burst";
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return BrowseSettings::getDrumMapTableLayout (shown->settings).isNotEmpty(); }));
    // The saved text equals the header's final state, so the last width, 164, is the one kept.
    EXPECT_EQ (BrowseSettings::getDrumMapTableLayout (shown->settings), header.toString());

    header.setColumnWidth (DrumMapColumns::comment, 333);
    widget_test::pumpMessages (20);
    // Read before the reset, since the header goes away with the panel.
    const auto expected = header.toString();
    shown->panel.reset();
    // Checked without pumping messages: the save has to be done by the time the destructor
    // returns.
    EXPECT_EQ (BrowseSettings::getDrumMapTableLayout (shown->settings), expected);

    // A new panel takes the saved layout back.
    shown->panel = std::make_unique<DrumMapPanel> (shown->host, shown->settings, shown->recorder.seams());
    EXPECT_EQ (shown->panel->getTable().getHeader().getColumnWidth (DrumMapColumns::comment), 333);
}

// Covers three things: which parts the veil leaves uncovered while the transform is off, that help
// still opens then, and how the controls move when the panel is too narrow for one row.
TEST (DrumMapPanel, TheVeilCoversAllButThePillAndHelpAndANarrowPanelStillLaysOut)
{
    ShownPanel shown;
    auto& panel = *shown.panel;
    auto pillPoint = panel.getEnableToggle().getBounds().getCentre();
    // A point just inside the arrow area where nothing is painted, so what is found there is the
    // veil alone.
    const juce::Point<int> open { panel.getArrowArea().getX() + 1, panel.getArrowArea().getY() + 1 };

    panel.setDrumMapEnabled (true);
    const auto on = widget_test::renderComponent (panel);
    panel.setDrumMapEnabled (false);
    const auto off = widget_test::renderComponent (panel);
    EXPECT_EQ (on.getPixelAt (open.x, open.y).getAlpha(), 0);
    // An alpha of 0x8c is 140 of 255, a little over half opaque.
    EXPECT_EQ (off.getPixelAt (open.x, open.y).getAlpha(), 0x8c) << "the veil over the empty panel";
    EXPECT_EQ (on.getPixelAt (pillPoint.x, pillPoint.y), off.getPixelAt (pillPoint.x, pillPoint.y));

    panel.getHelpButton().triggerClick();
    // triggerClick() posts the click to the message loop, so the overlay appears only after
    // messages have been pumped.
    ASSERT_TRUE (widget_test::pumpUntil ([&] { return panel.getHelpOverlay().isVisible(); }));
    EXPECT_TRUE (panel.getHelpOverlay().getBounds() == panel.getLocalBounds());
    EXPECT_TRUE (corvane::test::showsHelpPage (panel.getHelpOverlay(), HelpPages::buildDrumMapHelpPage()));

    // 200 px wide: beside the three buttons the chooser would keep 120 px,
    // too few for its prompt, and the buttons 64 px, too few for their
    // texts. The chooser takes the row; the buttons follow under it, whole,
    // at the right, none over another.
    panel.setSize (200, 300);
    const auto chooser = panel.getMappingChooser().getBounds();
    // The panel keeps 8 px free on both sides, which leaves the chooser 184 of the 200.
    EXPECT_EQ (chooser.getWidth(), 200 - 16);
    for (auto* button : { &panel.getSaveButton(), &panel.getSaveAsButton(), &panel.getMoreButton() })
    {
        EXPECT_GE (button->getY(), chooser.getBottom());
        EXPECT_GE (button->getWidth(), button->getWidthForWholeText()) << button->getButtonText();
    }
    EXPECT_EQ (panel.getMoreButton().getRight(), chooser.getRight());
    // With the check after it, this fixes the order from left to right: Save, Save As, More.
    EXPECT_LE (panel.getSaveButton().getRight(), panel.getSaveAsButton().getX());
    EXPECT_LE (panel.getSaveAsButton().getRight(), panel.getMoreButton().getX());
    EXPECT_GE (panel.getSaveButton().getX(), chooser.getX());
    // The create button under the switch, the switch of the bottom row under
    // the add button: each whole, none over another.
    EXPECT_GE (panel.getCreateButton().getWidth(), panel.getCreateButton().getWidthForWholeText());
    EXPECT_FALSE (panel.getCreateButton().getBounds().intersects (panel.getEnableToggle().getBounds()));
    EXPECT_LE (panel.getCreateButton().getBottom(), chooser.getY());
    EXPECT_GE (panel.getAddRowButton().getWidth(), panel.getAddRowButton().getWidthForWholeText());
    EXPECT_GE (panel.getHideUnusedToggle().getWidth(), panel.getHideUnusedToggle().getIdealWidth());
    EXPECT_FALSE (panel.getAddRowButton().getBounds().intersects (panel.getHideUnusedToggle().getBounds()));
    EXPECT_LE (panel.getHideUnusedToggle().getBottom(), 300 - 8);

    // The rows moved under others take height from the table; at the height
    // the panel asks for (its owner scrolls it) the table keeps a few rows.
    EXPECT_GT (panel.getHeightForWholeContent(), 300);
    // The height is asked for again at this width, because it depends on how many rows the
    // controls take.
    panel.setSize (200, panel.getHeightForWholeContent());
    EXPECT_GE (panel.getTable().getHeight(), 96);
    EXPECT_EQ (panel.getHideUnusedToggle().getBottom(), panel.getHeight() - 8);
    panel.setSize (800, 362);
    EXPECT_LE (panel.getHeightForWholeContent(), 362) << "a wide panel in the drawer needs no scrolling";
}
// Draws single menu items onto an empty image, so an alpha of 0 means that nothing was painted
// there.
TEST (DrumMapPanel, TheChosenMappingSitsOnADarkBandInTheOpenList)
{
    DrumMapComboLookAndFeel look;
    auto item = [&] (bool ticked, bool highlighted)
    {
        return widget_test::render (200, 24, [&] (juce::Graphics& g)
        {
            // After the area come the separator, active, highlighted, ticked and submenu flags;
            // only highlighted and ticked vary here.
            look.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, highlighted, ticked, false, "Kit.csv", {}, nullptr, nullptr);
        });
    };
    const auto chosen = item (true, false);
    EXPECT_EQ (widget_test::argb (chosen, 2, 2), 0xff1a1a1au);
    EXPECT_EQ (widget_test::argb (chosen, 199, 12), 0u) << "inset by 1 px";
    // An item that is neither ticked nor highlighted paints no background, so the band marks the
    // chosen mapping alone.
    EXPECT_EQ (widget_test::argb (item (false, false), 2, 2), 0u);
    EXPECT_NE (widget_test::argb (item (true, true), 2, 2), 0xff1a1a1au) << "a highlighted item keeps the highlight";
}
} // namespace DrumMapPanelTest
