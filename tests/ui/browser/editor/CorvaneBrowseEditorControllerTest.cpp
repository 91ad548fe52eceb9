// The MIDI controller in the browser window, on a real processor in a
// temporary home: the browser actions a controller fires, Escape leaving
// learn, the learn pills over the list and when they hide, the question a
// learn asks when its trigger is taken, and what closing the window leaves
// on the adapter.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "controller/adapter/MidiInputAdapter.h"
#include "library/database/CorvaneDatabase.h"
#include "master/CorvaneMasterProcessor.h"
#include "master/MasterContext.h"
#include "master/MasterUpdateCheck.h"
#include "master/library/MasterLibrary.h"
#include "master/stack/MasterStack.h"
#include "ui/browser/filelist/FileTableModel.h"
#include "ui/controller/popup/MidiControllerPopup.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/MidiTestFiles.h"
#include "support/PumpUntil.h"
#include "support/TestEnvironment.h"
#include "controller/presets/ControllerMapping.h"
#include "library/database/ScannedFileRecord.h"
#include "ui/browser/drawer/StackHost.h"
#include "ui/browser/editor/WindowNotifications.h"
#include "ui/browser/galaxy/GalaxyHost.h"
#include "ui/browser/listarea/FileListArea.h"
#include "ui/browser/listarea/FileTableHost.h"
#include "ui/browser/overlays/ControllerHost.h"

#include <gtest/gtest.h>

namespace CorvaneBrowseEditorControllerTest
{
using corvane::controller::Mapping;
using corvane::controller::MappingKey;

// Unlike a fixture that opens its window at once, this one leaves that to the test, so anything
// that goes through the editor needs openWithFiles or a window made by hand first. The window is
// declared after the processor because it refers to it.
class BrowseController : public ::testing::Test
{
protected:
    BrowseController()
    {
        seams.prompts.checkLowDiskSpace = [] {};
        seams.prompts.legacyConnectorInstalled = [] { return false; };
        seams.prompts.legacyImportCandidate = [] { return false; };
        // Has to precede every window a test opens, since the seams apply to editors built later.
        CorvaneBrowseEditor::setSeamsForNewEditors (seams);
        processor->updateCheck().setUpdateVersionFileUrl (
            corvane::test::LocalHttpServer::closedPortUrl ("/downloads/version.json"));
    }

    ~BrowseController() override
    {
        // Learn mode is on the processor's adapter and not in the window, so a test that left it
        // on has it switched off here. The window then goes before the processor, and queued
        // messages are delivered while the processor and the home still exist.
        adapter().setLearnMode (false);
        editor.reset();
        CorvaneBrowseEditor::setSeamsForNewEditors ({});
        corvane::test::deliverPendingMessages();
    }

    /** A library of `count` files in one folder, shown in a window. */
    void openWithFiles (int count)
    {
        {
            // The inner block ends the database object's life before the window is built, so the
            // window opens on a library that is already filled.
            CorvaneDatabase db;
            ASSERT_TRUE (db.open (processor->library().getLibraryDatabaseFile().getFullPathName()));
            const auto folder = db.addWatchedFolder (home.home().getChildFile ("Loops").getFullPathName(), "Loops");
            for (int i = 0; i < count; ++i)
            {
                // Only library records are made; no .mid file is written to disk. Tests that need
                // a playable file have to write one themselves.
                ScannedFileRecord file;
                file.filePath = home.home().getChildFile ("Loops/f" + juce::String (i) + ".mid").getFullPathName();
                file.fileName = "f" + juce::String (i);
                file.watchedFolderId = folder;
                ids.push_back (db.upsertMidiFile (file));
            }
        }
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        // The rows are waited for by pumping messages instead of being read straight after
        // construction. The count must match exactly, so a partly filled list does not end the
        // wait.
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == count; }, 10000));
    }

    // Returns -1 while there is no model, which keeps a wait for 0 rows from succeeding before the
    // list exists.
    int rowsShown() { return editor->fileList().getActiveModel() != nullptr ? editor->fileList().getActiveModel()->getNumRows() : -1; }
    // Dereferences the processor's pointer, so it relies on the processor having an adapter. The
    // reference stays usable after the window is closed, which the closing tests depend on.
    corvane::controller::MidiInputAdapter& adapter() { return *processor->getMidiInputAdapter(); }
    juce::TableListBox& table() { return editor->table().getFileTable(); }

    // Starts from a cleared table, then adds each row without deselecting the others, so several
    // can be selected at once. The selection is read straight after the action without pumping, so
    // the action has to take effect synchronously.
    juce::SparseSet<int> selectAfter (int action, std::initializer_list<int> selected)
    {
        table().deselectAllRows();
        for (int row : selected)
            table().selectRow (row, true, false);
        editor->controller().handleControllerAction (action);
        return table().getSelectedRows();
    }

    /** The grid's MIDI-Controller button, and the popup in the box it opens. */
    MidiControllerPopup* openPopupFromTheGrid()
    {
        if (editor->stack().getMidiStackGrid() == nullptr)
            return nullptr;
        // triggerClick only posts the click, so the box cannot exist yet on return; the wait below
        // lets it arrive.
        editor->stack().getMidiStackGrid()->getToolbar().getMidiControllerButton().triggerClick();
        if (! corvane::test::pumpUntil ([&] { return editor->controller().getControllerPopupBox() != nullptr; }, 5000))
            return nullptr;
        // The popup is a child of the box and is found by its type. A null result covers a missing
        // grid, a box that never opened and a box without the popup, so callers check it before
        // use.
        for (auto* child : editor->controller().getControllerPopupBox()->getChildren())
            if (auto* popup = dynamic_cast<MidiControllerPopup*> (child))
                return popup;
        return nullptr;
    }

    // Reads the value from the list's model, as the rows show it. The row must exist, because the
    // result of getRow is not checked.
    int shownSemitone (int row) { return editor->fileList().getActiveModel()->getRow (row)->semitoneOffset; }
    int shownOctave (int row) { return editor->fileList().getActiveModel()->getRow (row)->octaveOffset; }

    corvane::test::ScopedTestHome home;
    CorvaneBrowseEditor::Seams seams;
    std::unique_ptr<CorvaneMasterProcessor> processor = std::make_unique<CorvaneMasterProcessor>();
    std::unique_ptr<CorvaneBrowseEditor> editor;
    std::vector<juce::int64> ids;
};

// A JUCE range excludes its end, so only (2) adds 2 to 3 and holds row 2 alone.
juce::SparseSet<int> only (int row)
{
    juce::SparseSet<int> set;
    set.addRange ({ row, row + 1 });
    return set;
}

TEST_F (BrowseController, PrevAndNextStepOneRowAndStopAtTheEnds)
{
    openWithFiles (4);
    struct Case
    {
        const char* name;
        int action;
        std::initializer_list<int> selected;
        juce::SparseSet<int> after;
    };
    // With four files the rows are 0 to 3. Without a selection both directions land on row 0, and
    // at either end the selection stays put instead of wrapping. From rows 0 and 2, next counts
    // from 0 and leaves row 1 alone selected. Stop is there to show that an action for the stack
    // does not touch the list.
    const Case cases[] = {
        { "prev, none selected", Mapping::PrevFile, {}, only (0) },
        { "prev at the first row", Mapping::PrevFile, { 0 }, only (0) },
        { "prev", Mapping::PrevFile, { 2 }, only (1) },
        { "next, none selected", Mapping::NextFile, {}, only (0) },
        { "next", Mapping::NextFile, { 1 }, only (2) },
        { "next at the last row", Mapping::NextFile, { 3 }, only (3) },
        { "next from the first of two selected rows", Mapping::NextFile, { 0, 2 }, only (1) },
        { "a stack action", Mapping::Stop, { 2 }, only (2) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (selectAfter (c.action, c.selected), c.after) << c.name;
}

TEST_F (BrowseController, PlayStopTogglesTheStackWithOrWithoutRowsInTheList)
{
    const auto clip = home.home().getChildFile ("cell.mid");
    ASSERT_TRUE (corvane::test::writeBeatsFile (clip, 4, 10));   // a kit, for the drum row
    auto& stack = processor->stack();
    // The cell is loaded directly on the processor's stack, before any window exists, so both
    // passes of the loop play the same clip. A result of 0 means it was loaded.
    ASSERT_EQ (stack.loadPathIntoStackCell (0, 0, clip, 120, "C maj", 0.0, 4.0), 0);
    // A launch that is still pending counts as busy, so the check right after the action does not
    // depend on playback having really begun.
    auto stackBusy = [&] {
        auto& engine = stack.getStackEngine();
        return engine.isStackLive() || engine.hasPendingStackLaunch();
    };
    // The empty list has to come first: the files added for the second pass stay in the library.
    for (const int rows : { 0, 2 })
    {
        if (rows == 0)
        {
            // Opens the window without openWithFiles, so the library has no watched folder either.
            // Waiting for 0 rows also waits for the model, as rowsShown is -1 until then.
            editor = std::make_unique<CorvaneBrowseEditor> (*processor);
            ASSERT_TRUE (corvane::test::pumpUntil ([&] { return rowsShown() == 0; }, 10000));
        }
        else
            openWithFiles (rows);
        // On the second pass this also confirms that the previous window's stop took hold;
        // otherwise the first PlayStop would stop the stack and not start it.
        ASSERT_FALSE (stackBusy()) << rows << " rows";
        editor->controller().handleControllerAction (Mapping::PlayStop);
        EXPECT_TRUE (stackBusy()) << rows << " rows: plays";
        editor->controller().handleControllerAction (Mapping::PlayStop);
        EXPECT_FALSE (stackBusy()) << rows << " rows: stops";
    }
}

TEST_F (BrowseController, RandomNeverPicksTheSelectedRowAgain)
{
    // Two rows make a random pick predictable: if the current row is excluded, only the other one
    // is left. Each pick must therefore give 1 - before, 0 to 1 and 1 to 0, and twenty in a row
    // make a chance pass very unlikely.
    openWithFiles (2);
    table().selectRow (0);
    for (int i = 0; i < 20; ++i)
    {
        const int before = table().getSelectedRow (0);
        editor->controller().handleControllerAction (Mapping::RandomFile);
        EXPECT_EQ (table().getNumSelectedRows(), 1);
        EXPECT_EQ (table().getSelectedRow (0), 1 - before) << "pick " << i;
    }

    // The map in front: the controller still steps through the list.
    editor->galaxy().setCenterView (1);
    const int before = table().getSelectedRow (0);
    editor->controller().handleControllerAction (Mapping::RandomFile);
    EXPECT_EQ (table().getSelectedRow (0), 1 - before);
}

TEST_F (BrowseController, TransposeStepsTheLastClickedSelectedRowAndNeedsASelection)
{
    openWithFiles (3);
    editor->controller().handleControllerAction (Mapping::SemitoneUp);
    // All three rows are checked, so a fallback to the first row or to any other would be noticed.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ (shownSemitone (row), 0) << "nothing selected";

    table().selectRow (2);
    table().selectRow (0, true, false);   // clicked last, above the other selected row
    // The semitone and octave steps are kept apart: row 0 ends at +1 and -1, not at one combined
    // offset. Row 2 is selected as well but stays at 0, so a step changes one row and not the
    // whole selection.
    editor->controller().handleControllerAction (Mapping::SemitoneUp);
    editor->controller().handleControllerAction (Mapping::OctaveDown);
    EXPECT_EQ (shownSemitone (0), 1);
    EXPECT_EQ (shownOctave (0), -1);
    EXPECT_EQ (shownSemitone (2), 0);

    // Selecting without the extra arguments drops the earlier selection, so just rows 1 and 2 are
    // involved from here.
    table().selectRow (1);
    table().selectRow (2, true, false);
    table().deselectRow (2);   // the last clicked row is no longer selected: the first selected one is
    editor->controller().handleControllerAction (Mapping::SemitoneDown);
    EXPECT_EQ (shownSemitone (1), -1);
    EXPECT_EQ (shownSemitone (2), 0);
}

TEST_F (BrowseController, EscapeLeavesLearnModeAndIsUsedOnlyThen)
{
    openWithFiles (1);
    adapter().setLearnMode (true);
    // Shift+Escape is a different key press and must neither be consumed nor end learn mode.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (adapter().learnMode.load());

    table().grabKeyboardFocus();   // with the list focused, the window leaves learn before it asks the list's keys
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (adapter().learnMode.load());
    // Learn mode is off by now, so the same key is reported as unused and remains free for others.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (BrowseController, ThePillsCoverTheListInLearnModeAndHideForTheGalaxyAndThePopup)
{
    openWithFiles (1);
    // This pointer is used through the whole test, so the overlay has to be shown and hidden and
    // not rebuilt.
    auto* pills = editor->controller().getLearnPillsOverlay();
    ASSERT_NE (pills, nullptr);
    EXPECT_FALSE (pills->isVisible());

    adapter().setLearnMode (true);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return pills->isVisible(); }, 5000)) << "the overlay's own listener shows them";
    editor->resized();
    EXPECT_EQ (pills->getBounds(), table().getBounds());
    // Two empty rectangles would also compare equal, so this makes the bounds check above mean
    // something.
    EXPECT_FALSE (pills->getBounds().isEmpty());

    // Changing the centre view updates the pills within the call, so no pumping is needed here,
    // unlike after a change of learn mode.
    editor->galaxy().setCenterView (1);
    EXPECT_FALSE (pills->isVisible());
    editor->galaxy().setCenterView (0);
    EXPECT_TRUE (pills->isVisible());

    ASSERT_NE (openPopupFromTheGrid(), nullptr) << "the grid's MIDI-Controller button opens the popup";
    auto* box = editor->controller().getControllerPopupBox();
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (pills->isVisible());
    // The box goes away later, through the message loop. Once the wait below succeeds, the pointer
    // must not be used again.
    box->dismiss();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->controller().getControllerPopupBox() == nullptr; }, 5000));
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return pills->isVisible(); }, 5000));

    // Learn mode is switched off before the popup is opened again, so the later check can only
    // pass if the popup's own button turned it on.
    adapter().setLearnMode (false);
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return ! pills->isVisible(); }, 5000));

    // The popup's MIDI-Learn closes its box and the pills take over.
    auto* popup = openPopupFromTheGrid();
    ASSERT_NE (popup, nullptr);
    popup->getLearnButton().triggerClick();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->controller().getControllerPopupBox() == nullptr; }, 5000));
    EXPECT_TRUE (adapter().learnMode.load());
    EXPECT_TRUE (corvane::test::pumpUntil ([&] { return pills->isVisible(); }, 5000));
}

TEST_F (BrowseController, ClosingTheWindowWithThePopupOpenLeavesTheAdapterAsThePopupLeftIt)
{
    struct Case
    {
        const char* name;
        bool pressLearn;
    };
    // Both cases start with monitoring on and differ only in learn mode, which separates the state
    // that ends with the window from the state that outlives it.
    for (const auto& c : { Case { "monitoring", false }, Case { "learn pressed", true } })
    {
        editor = std::make_unique<CorvaneBrowseEditor> (*processor);
        editor->setSize (1200, 800);
        adapter().setLearnMode (false);
        auto* popup = openPopupFromTheGrid();
        ASSERT_NE (popup, nullptr) << c.name;
        popup->getMonitorButton().triggerClick();
        // The click is posted, so the monitor flag has to be waited for. Without it set, finding
        // it cleared after closing would prove nothing.
        ASSERT_TRUE (corvane::test::pumpUntil ([&] { return adapter().monitorEnabled.load(); }, 5000)) << c.name;
        if (c.pressLearn)
            popup->toggleLearn();   // the window closes before the box it dismisses goes

        // The window is destroyed while the popup box is still open; the messages delivered next
        // let the rest of the box's closing run before the adapter is inspected.
        editor.reset();
        corvane::test::deliverPendingMessages();
        // Learn mode stays as the popup set it, on only if it was pressed, while monitoring is off
        // in both cases.
        EXPECT_EQ (adapter().learnMode.load(), c.pressLearn) << c.name;
        EXPECT_FALSE (adapter().monitorEnabled.load()) << c.name;
    }
}

TEST_F (BrowseController, ALearntTriggerThatIsTakenAsksAndReplaceMovesIt)
{
    openWithFiles (1);
    // The existing entry has channel 0 in its key, whereas the note below arrives on channel 1.
    // The two keys are not equal, yet the trigger still counts as taken.
    const MappingKey taken { MappingKey::Note, 36, 0 };
    ASSERT_EQ (adapter().getMappings().count (taken), 1u) << "the generic table maps note 36";
    // A copy, so it can still be compared after the mapping table has changed.
    const auto holder = adapter().getMappings().at (taken);
    EXPECT_TRUE (editor->controller().describeMapping (holder).startsWith ("Stack cell ["));

    adapter().setLearnMode (true);
    adapter().startLearn (Mapping::NextFile, -1, -1);
    adapter().handleMessage (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100));
    // The message handler alone does not finish the learn here: the pending work is dispatched by
    // hand, and the alert is then waited for through the message loop.
    adapter().dispatchPendingActions();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->controller().getMappingConflictAlert() != nullptr; }, 5000));
    EXPECT_EQ (editor->controller().getMappingConflictAlert()->getName(), "MIDI Mapping Conflict");
    EXPECT_EQ (adapter().getMappings().at (taken), holder) << "nothing moves before the answer";

    // Ends the alert with result 1, which is the replace answer in this test. The alert is removed
    // later, so its disappearance is awaited before the table is read.
    editor->controller().getMappingConflictAlert()->exitModalState (1);
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return editor->controller().getMappingConflictAlert() == nullptr; }, 5000));
    // Taken after the answer, and it hides the fixture's table() for the rest of the test. The old
    // key with channel 0 is gone and a new one with channel 1 exists, so the trigger was moved
    // under a different key and not overwritten in place.
    const auto table = adapter().getMappings();
    EXPECT_EQ (table.count (taken), 0u) << "the cell gave its trigger up";
    const MappingKey learnt { MappingKey::Note, 36, 1 };   // the channel it came on
    ASSERT_EQ (table.count (learnt), 1u);
    EXPECT_EQ (table.at (learnt).action, Mapping::NextFile);
}

TEST_F (BrowseController, ClosingTheWindowDisarmsItsPillAndClearsItsCallbacks)
{
    openWithFiles (1);
    adapter().setLearnMode (true);
    auto* pills = editor->controller().getLearnPillsOverlay();
    ASSERT_TRUE (corvane::test::pumpUntil ([&] { return pills->isVisible(); }, 5000));
    // Pressing in the centre of a pill arms the adapter for that pill's action, which gives the
    // closing window something to disarm.
    pills->mouseDown (widget_test::mouseAt (*pills, pills->getPill (1).bounds.getCentre()));
    ASSERT_TRUE (adapter().learnArmed.load());
    // Checked while the window is open, so that finding the callback empty afterwards shows it was
    // cleared and not merely never set.
    ASSERT_TRUE (processor->notifications().onMidiControllerAction != nullptr);

    // The adapter and the notifications belong to the processor and live on, so a callback left
    // behind would point into a destroyed window. The pills pointer is dead from here on.
    editor.reset();
    EXPECT_FALSE (adapter().learnArmed.load());
    EXPECT_FALSE (adapter().getLearnState().armed);
    EXPECT_TRUE (adapter().learnMode.load()) << "learn mode outlives the window";
    EXPECT_TRUE (processor->notifications().onMidiControllerAction == nullptr);
    EXPECT_TRUE (processor->notifications().onMidiControllerColumnFill == nullptr);
    EXPECT_TRUE (processor->notifications().onMidiControllerStackTrigger == nullptr);
    EXPECT_TRUE (adapter().onLearnConflict == nullptr);
}
} // namespace CorvaneBrowseEditorControllerTest
