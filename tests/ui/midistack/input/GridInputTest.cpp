// The grid's pointer, keyboard and drop handling on a fake host: the zone a
// press lands in runs its one command, with the log lines the support desk
// reads.

#include "support/LogCapture.h"
#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace grid_input_test
{
using namespace grid_fakes;
using Commands = std::vector<juce::String>;
using widget_test::mouseAt;

// Builds a grid of 800 x 600 over a fake host with two loaded cells. Tests change host.snapshot,
// press a zone and compare the commands the host recorded. The grid is declared last so that it is
// destroyed first, while the host and pattern source it was given still exist.
struct GridInput : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    corvane::test::ScopedLogCapture log;
    std::unique_ptr<MidiStackGridComponent> grid;

    void SetUp() override
    {
        // Cells are stored row by row, four to a row, so the index is row * 4 + column: 6 is 1 * 4
        // + 2, the cell (1, 2).
        host.snapshot.cells[0] = loadedCell (11, "/music/Drums.mid");    // (0, 0)
        host.snapshot.cells[6] = loadedCell (12, "/music/Keys.mid");     // (1, 2)
        host.snapshot.hasLoadedCells = true;
        host.snapshot.pluginBuild = true;
        MidiStackGridComponent::Options options;
        options.showing = [] (const juce::Component&) { return false; };
        grid = std::make_unique<MidiStackGridComponent> (host, patterns, options);
        grid->setSize (800, 600);
        // Anything recorded while the grid was built and sized is dropped, so each test starts
        // from an empty list.
        host.commands.clear();
    }

    // Sends the mouse-down alone, with no release, so every command a test sees after it was run
    // by the press itself.
    void press (juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        grid->mouseDown (mouseAt (*grid, p.toFloat(), mods));
    }
    void press (juce::Rectangle<int> zone) { press (zone.getCentre()); }
    bool key (const juce::KeyPress& k) { return grid->keyPressed (k); }

    juce::Rectangle<int> cell (int r, int c) const { return grid->getLayout().cellBounds (r, c); }
    // Lays the cell out without a key-shift chip, so keyShiftToggle is empty in the result; a test
    // that needs the chip calls cellControls with true itself.
    CellControls controls (int r, int c) const { return cellControls (cell (r, c), false); }
    // Computes the zones from the host's snapshot as it is now, not from what the grid last
    // refreshed. After a change to the snapshot that moves zones, call refreshFromProcessor before
    // pressing, or the two can disagree.
    RowHeaderLayout header (int row) const
    {
        return computeRowHeaderLayout (grid->getLayout().rowHeaderBounds (row), rowHeaderFacts (host.snapshot, row));
    }
    void drop (const juce::String& text, juce::Point<int> at)
    {
        grid->itemDropped ({ text, nullptr, at });
    }
};

TEST_F (GridInput, APlayButtonLaunchesTheCellAndStopsItOnceItPlays)
{
    press (controls (0, 0).play);
    EXPECT_EQ (host.commands, Commands { "play 0,0" });
    EXPECT_TRUE (log.contains ("Grid: cell-play row=0 col=0"));

    // There is no refresh after this change, so the press has to look at the host's current
    // playing state to choose stop over play.
    host.snapshot.rows[0].playingColumn = 0;   // the launch point has passed
    host.commands.clear();
    press (controls (0, 0).play);
    EXPECT_EQ (host.commands, Commands { "stop row 0" });
    EXPECT_TRUE (log.contains ("Grid: cell-stop row=0 col=0"));

    // Another cell of the playing row launches rather than stops.
    host.commands.clear();
    press (controls (1, 2).play);
    EXPECT_EQ (host.commands, Commands { "play 1,2" });
}

TEST_F (GridInput, ABodyClickSelectsAndTheDragHandleDoesNot)
{
    // A plain press on the body makes (1, 2) the only selected cell and also its active variation,
    // hence the one command.
    press (cell (1, 2).getCentre());
    EXPECT_EQ (host.commands, Commands { "variation 1,2" });
    EXPECT_TRUE (log.contains ("Grid click: cell-select row=1 col=2"));
    EXPECT_EQ (grid->getViewState().selectedCells, (std::set<std::pair<int, int>> { { 1, 2 } }));

    // Ctrl toggles without touching the active variation.
    host.commands.clear();
    press (cell (0, 0).getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_TRUE (host.commands.empty());
    EXPECT_EQ (grid->getViewState().selectedCells.size(), 2u);

    // The handle lies on a selected cell, yet pressing it must leave both marks alone so that a
    // drag can begin without disturbing the selection.
    press (controls (0, 0).dragHandle);
    EXPECT_TRUE (host.commands.empty());
    EXPECT_EQ (grid->getViewState().selectedCells.size(), 2u);

    // Empty space empties the selection; an empty cell counts as empty space.
    press (cell (3, 3).getCentre());
    EXPECT_TRUE (grid->getViewState().selectedCells.empty());
    EXPECT_TRUE (log.contains ("Grid click: empty/no-op at "));
}

TEST_F (GridInput, DestructivePressesBackUpFirstAndOnlyARowClearTouchesTheRowsJobsAndSelection)
{
    using Selection = std::set<std::pair<int, int>>;
    host.snapshot.keyShift.enabled = true;   // the key-shift chip shows on rows 1 to 3
    struct Case
    {
        // The zone is a function because it is worked out inside the loop, after the snapshot has
        // been set up for the case.
        const char* what;
        std::function<juce::Rectangle<int>()> zone;
        bool cellKeyShift;   // the key shift of cell (1, 2) before the press
        Commands expected;
        int clearedRow;      // -1: no row's jobs or marks are touched
        Selection selectedAfter;
    };
    const auto chip = [this] { return cellControls (cell (1, 2), true).keyShiftToggle; };
    // Only the row clear names a cleared row: it takes (1, 2) out of the selection and leaves (0,
    // 0). The cell commands keep both marks. Row 3 holds no cell, so its clear button is not there
    // to press and the press just empties the selection, without a backup.
    const Case cases[] = {
        { "row clear", [this] { return header (1).clearRow; }, true, { "backup", "clear row 1" }, 1, { { 0, 0 } } },
        { "row clear of an empty row", [this] { return header (3).clearRow; }, true, {}, -1, {} },   // a press on empty space
        { "cell clear", [this] { return controls (1, 2).clear; }, true, { "backup", "clear 1,2" }, -1, { { 0, 0 }, { 1, 2 } } },
        { "octave down", [this] { return controls (1, 2).octaveDown; }, true, { "backup", "octave 1,2 -1" }, -1, { { 0, 0 }, { 1, 2 } } },
        { "octave up", [this] { return controls (1, 2).octaveUp; }, true, { "backup", "octave 1,2 1" }, -1, { { 0, 0 }, { 1, 2 } } },
        { "key-shift chip off", chip, true, { "backup", "keyshift 1,2 0" }, -1, { { 0, 0 }, { 1, 2 } } },
        { "key-shift chip on", chip, false, { "backup", "keyshift 1,2 1" }, -1, { { 0, 0 }, { 1, 2 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only the key shift is set anew for each case. The table relies on the fake host
        // recording a clear without emptying the cell, so (1, 2) is still loaded for the next
        // case.
        host.snapshot.cells[6].keyShiftEnabled = c.cellKeyShift;
        grid->refreshFromProcessor();
        // The plain press replaces whatever the previous case left selected with (0, 0), and the
        // Ctrl press adds (1, 2), so every case starts from the same two marks.
        press (cell (0, 0).getCentre());
        press (cell (1, 2).getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
        // All sixteen suggestion marks are switched on so that the loop below can tell a row that
        // was reset from rows that were left alone.
        grid->updateViewState ([] (GridViewState& v) { v.fillSuggestionActive.fill (true); });
        // These are the flags that jobs already running would hold. They are fetched before the
        // press because a row clear puts a new flag in place of the old one.
        std::array<GridWorkers::Flag, 4> flags;
        for (int row = 0; row < 4; ++row)
            flags[(size_t) row] = grid->getRowCancelFlag (row);
        // Selecting (0, 0) has itself recorded a variation command, which must not count towards
        // the case.
        host.commands.clear();

        const auto zone = c.zone();
        // An empty zone still has a centre, so without this check the press would land somewhere
        // unrelated and the case could pass for the wrong reason.
        ASSERT_FALSE (zone.isEmpty());
        press (zone);

        EXPECT_EQ (host.commands, c.expected);
        EXPECT_EQ (grid->getViewState().selectedCells, c.selectedAfter);
        for (int row = 0; row < 4; ++row)
        {
            const auto& now = grid->getRowCancelFlag (row);
            const bool cleared = row == c.clearedRow;
            // A running job of the cleared row drops its result; the row's next job starts afresh.
            EXPECT_EQ (flags[(size_t) row]->load(), cleared) << "row " << row;
            // Compares which flag it is, not its value. For the row clear, row 1 must show a
            // different flag that is not set, while the old one is set; rows 0, 2 and 3 must keep
            // theirs.
            EXPECT_EQ (now != flags[(size_t) row], cleared) << "row " << row;
            EXPECT_FALSE (now->load()) << "row " << row;
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ (grid->getViewState().fillSuggestionActive[(size_t) (row * 4 + column)], ! cleared)
                    << "row " << row << " column " << column;
        }
    }
}

TEST_F (GridInput, AColumnHeaderLaunchesOrStopsItsColumnAndItsFillButtonDoesNeither)
{
    const auto layout = grid->getLayout();
    press (layout.columnHeaderBounds (2));
    EXPECT_EQ (host.commands, Commands { "column 2" });
    EXPECT_TRUE (log.contains ("Grid click: column-play col=2"));

    // One row playing column 2 is enough to turn the header from launch to stop.
    host.snapshot.rows[1].playingColumn = 2;
    grid->refreshFromProcessor();
    host.commands.clear();
    press (layout.columnHeaderBounds (2));
    EXPECT_EQ (host.commands, Commands { "stop column 2" });
    EXPECT_TRUE (log.contains ("Grid click: column-stop col=2"));

    host.commands.clear();
    press (layout.columnFillButtonBounds (1));
    // The fill sends the host nothing, so the log line is the only trace that the press reached
    // the button.
    EXPECT_TRUE (host.commands.empty());
    EXPECT_TRUE (log.contains ("Grid click: column-fill col=1")) << "the fill asks the library instead";
}

TEST_F (GridInput, ALaunchThatCouldNotSoundIsNotStartedAndTheGridSaysWhy)
{
    // No audio device runs the stack: launched rows would draw playheads
    // that never move.
    host.silent = { SoundBlock::Cause::noAudioDevice, true, "JACK: none" };
    // Collects the messages meant for the user. The callback refers to this local list, so the
    // grid must not call it once the test has ended.
    juce::StringArray said;
    grid->onLaunchWouldBeSilent = [&said] (const juce::String& message) { said.add (message); };
    const auto why = juce::String ("No sound: the audio server (JACK) is not running and no other audio device is open. "
                                   "Start the audio server, or pick a device in Settings > Audio.");

    // Both ways to launch are tried, a column header and a single cell, and each must report by
    // itself: two attempts give two messages, with no merging of repeats.
    press (grid->getLayout().columnHeaderBounds (2));
    grid->toggleCellPlayback (0, 0);
    EXPECT_TRUE (host.commands.empty()) << host.commands.size() << " commands";
    EXPECT_EQ (said, juce::StringArray (why, why));
    // The log keeps the device detail, JACK: none, whereas the user gets the fixed sentence above.
    EXPECT_TRUE (log.contains ("Grid: launch not started, nothing would sound (col=2): JACK: none"));

    host.silent = {};
    press (grid->getLayout().columnHeaderBounds (2));
    // The count of messages stays at two, so a launch that goes through says nothing.
    EXPECT_EQ (host.commands, Commands { "column 2" }) << "sound is back";
    EXPECT_EQ (said.size(), 2);
}

TEST_F (GridInput, EscapeFirstDropsTheSelectionThenStopsAndSilencesTheOutputWithNothingPlaying)
{
    press (cell (0, 0).getCentre());
    host.commands.clear();

    // The selection uses up the first Escape, so no stop is sent. The key still counts as handled,
    // which keeps it from travelling on to the window.
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (grid->getViewState().selectedCells.empty());
    EXPECT_TRUE (host.commands.empty());

    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Each further Escape sends stop and then panic, even though no row is playing, so hanging
    // notes can be silenced by pressing again.
    EXPECT_EQ (host.commands, (Commands { "stop", "panic", "stop", "panic" }));
}

TEST_F (GridInput, TheCornerStopsExceptOnItsButtonsAndClearAllIsAButtonOnlyWhileACellIsLoaded)
{
    const auto layout = grid->getLayout();
    // One backup precedes the clear, so a single undo step can cover the whole grid.
    press (layout.clearAllButtonBounds());
    EXPECT_EQ (host.commands, (Commands { "backup", "clear all" }));

    host.commands.clear();
    press (layout.stopAllButtonBounds());
    EXPECT_EQ (host.commands, (Commands { "stop", "panic" }));
    EXPECT_TRUE (log.contains ("Grid click: STOP"));

    // The flag and the cells are emptied together so that the snapshot does not contradict itself,
    // and the refresh passes both on to the grid.
    host.snapshot.hasLoadedCells = false;
    host.snapshot.cells = {};
    grid->refreshFromProcessor();
    host.commands.clear();
    // This is the same point as in the first press. With no button there any more, it belongs to
    // the corner, which stops and silences.
    press (layout.clearAllButtonBounds());
    EXPECT_EQ (host.commands, (Commands { "stop", "panic" }));
}

TEST_F (GridInput, CtrlZIsAlwaysTakenAndUndoesOnlyWhatCanBeUndone)
{
    // The command modifier is Ctrl on Windows and Linux and Cmd on macOS.
    const juce::KeyPress ctrlZ ('z', juce::ModifierKeys::commandModifier, 0);
    // The count of snapshots shows whether the grid refreshed, which the list of commands cannot
    // tell.
    const int snapshots = host.snapshotsTaken;
    EXPECT_TRUE (key (ctrlZ));
    EXPECT_TRUE (host.commands.empty());
    EXPECT_EQ (host.snapshotsTaken, snapshots);   // no refresh
    EXPECT_FALSE (grid->getRowCancelFlag (2)->load());

    host.canUndo = true;
    // Row 2 has no loaded cell, yet its flag must be replaced too: an undo retires the jobs of
    // rows whatever they hold. The old flag is kept here to see it set.
    const auto running = grid->getRowCancelFlag (2);
    EXPECT_TRUE (key (ctrlZ));
    EXPECT_EQ (host.commands, Commands { "undo" });
    EXPECT_TRUE (running->load());                        // running row jobs drop their results
    EXPECT_FALSE (grid->getRowCancelFlag (2)->load());   // later ones start afresh

    // With Shift added the key is not taken, so it stays free for whoever handles it next.
    EXPECT_FALSE (key (juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
}

TEST_F (GridInput, DeleteClearsTheSelectedCellsAndPassesOnWhenTheyAreEmpty)
{
    press (cell (0, 0).getCentre());
    press (cell (1, 2).getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    host.commands.clear();
    EXPECT_TRUE (key (juce::KeyPress (juce::KeyPress::deleteKey)));
    // Two cells are cleared under one backup, in order of row and then column.
    EXPECT_EQ (host.commands, (Commands { "backup", "clear 0,0", "clear 1,2" }));

    // A selected cell emptied elsewhere: the key reaches the window.
    press (cell (1, 2).getCentre());
    host.snapshot.cells[6] = {};
    grid->refreshFromProcessor();
    host.commands.clear();
    // Returning false lets JUCE offer the key to the parent components. No backup is taken either,
    // as nothing would change.
    EXPECT_FALSE (key (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_TRUE (host.commands.empty());
}

/** A window that can carry in-app drags and tells which ones started. */
struct DragWindow final : juce::Component, juce::DragAndDropContainer
{
    juce::StringArray started;
    // The description of an in-app drag is the cell text, so a list of these strings shows both
    // that a drag started and which cell it carried.
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        started.add (details.description.toString());
    }
};

TEST_F (GridInput, ADragPastFivePixelsCarriesTheCellAndFromTheHandleAsksForItsFile)
{
    // Real pointer events through a window on the desktop: an in-app drag
    // starts only while the pointer's button is really held.
    DragWindow window;
    // The window has the grid's size and the grid sits at its top left, so cell positions can be
    // sent to the window as they are.
    window.setSize (grid->getWidth(), grid->getHeight());
    window.addAndMakeVisible (*grid);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    auto time = juce::Time::getCurrentTime().toMilliseconds();
    const auto send = [&] (juce::Point<int> at, bool held)
    {
        time += 1000;   // never a double click
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };

    struct Case
    {
        const char* what;
        juce::Point<int> from;
        std::vector<juce::Point<int>> moves;   // offsets from the press, in order
        Commands expected;                     // after the press's own commands
        juce::StringArray started;
    };
    const auto body = cell (1, 2).getCentre();
    const auto handle = controls (1, 2).dragHandle.getCentre();
    // The distance is measured in a straight line from the press: (3, 4) and (-5, 0) are exactly 5
    // px away and start nothing, while (4, 4) is about 5.7. The handle asks for the file once
    // although both of its moves are past the limit, and with no file no in-app drag takes its
    // place.
    const Case cases[] = {
        { "within 5 px", body, { { 3, 4 }, { -5, 0 } }, {}, {} },
        { "just past 5 px", body, { { 4, 4 } }, {}, { "midistack_cell:1,2" } },
        { "from an empty cell", cell (3, 3).getCentre(), { { 20, 0 } }, {}, {} },
        { "from the handle with no file", handle, { { 0, 8 }, { 0, 20 } }, { "drag file 1,2" }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        window.started.clear();
        send (c.from, true);
        // The press on a body has selected the cell and recorded a command, so the list is emptied
        // between press and moves.
        host.commands.clear();
        for (const auto move : c.moves)
            send (c.from + move, true);
        EXPECT_EQ (host.commands, c.expected);
        EXPECT_EQ (window.started, c.started);
        // The button is let go where the last move ended. The drag must be over before the next
        // case, or its press would fall into the old one.
        send (c.from + c.moves.back(), false);
        // The drag's image goes with the container's next timer tick.
        ASSERT_TRUE (widget_test::pumpUntil ([&] { return ! window.isDragAndDropActive(); }));
    }
    // The grid belongs to the fixture and the window is a local, so the grid is taken out before
    // the window is destroyed.
    window.removeChildComponent (grid.get());
}

TEST_F (GridInput, ACellDroppedOnAnotherSwapsWithCtrlCopiesAndOutsideTheGridIsRefused)
{
    EXPECT_TRUE (grid->isInterestedInDragSource ({ makeCellDragText (0, 0), nullptr, {} }));
    EXPECT_FALSE (grid->isInterestedInDragSource ({ "some text", nullptr, {} }));

    drop ("midistack_cell:0,0", cell (1, 2).getCentre());
    EXPECT_EQ (host.commands, (Commands { "backup", "swap 0,0 1,2" }));
    EXPECT_TRUE (log.contains ("Grid itemDropped at "));

    host.commands.clear();
    // The details of a drop carry no modifier keys, so Ctrl is set in JUCE's global state. The
    // former value is put back at once, since later tests share it.
    const auto before = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    drop ("midistack_cell:0,0", cell (3, 1).getCentre());
    juce::ModifierKeys::currentModifiers = before;
    EXPECT_EQ (host.commands, (Commands { "backup", "copy 0,0 3,1" }));

    host.commands.clear();
    drop ("midistack_cell:9,2", cell (1, 2).getCentre());
    drop ("midistack_cell:0,0", cell (0, 0).getCentre());        // onto itself
    drop ("midistack_cell:0,0", grid->getLayout().columnHeaderBounds (0).getCentre());   // onto no cell
    EXPECT_TRUE (host.commands.empty());
    EXPECT_EQ (log.count ("refused cell source outside the grid (9,2)"), 1);
}

TEST_F (GridInput, RowHeaderPressesReachTheHost)
{
    press (header (1).mute);
    press (header (2).solo);
    // The test sets the mute itself, and the refresh hands it to the grid. The last number of the
    // command is the state asked for: 1 at first, then 0 as the row is already muted.
    host.snapshot.rows[1].muted = true;
    grid->refreshFromProcessor();
    press (header (1).mute);
    EXPECT_EQ (host.commands, (Commands { "mute 1 1", "solo 2 1", "mute 1 0" }));

    // With chord fit on: the drum row never anchors, the anchor row's pill clears it.
    host.snapshot.chordFitEnabled = true;
    host.snapshot.keyFitAnchorRow = 1;
    // Index 4 is 1 * 4 + 0, which gives the anchor row a cell in its first column.
    host.snapshot.cells[4] = loadedCell (13, "/music/Bass.mid");   // (1, 0)
    grid->refreshFromProcessor();
    host.commands.clear();
    press (header (0).chordFitPill);
    press (header (1).chordFitPill);
    // Only the second press shows up: row 0 sends nothing, and row 1, being the anchor already,
    // sends -1 to mean no anchor.
    EXPECT_EQ (host.commands, (Commands { "backup", "anchor -1" }));

    // The plug-in output segment routes the row to no Receiver.
    host.commands.clear();
    const auto segments = rowTargetSegments (host.snapshot, header (3), 3);
    ASSERT_EQ (segments.size(), 2u);
    press (segments[1].bounds);
    EXPECT_EQ (host.commands, (Commands { "receiver 3 " }));
}

TEST_F (GridInput, ATargetPressActsOnTheSegmentThatWasPainted)
{
    // Painted: Synth | Track. A Receiver comes up before the next refresh;
    // split again, the press point would lie in its segment.
    const auto painted = rowTargetSegments (host.snapshot, header (3), 3);
    ASSERT_EQ (painted.size(), 2u);
    const auto point = painted[1].bounds.getCentre();
    // The host changes but the grid is not refreshed, so what the user sees is still the split
    // into two.
    host.snapshot.liveReceivers = { { "{1a2b3c4d-0000-4000-8000-000000000001}", "Lead", 3 } };
    const auto live = rowTargetSegments (host.snapshot, header (3), 3);
    // These checks make sure that the test can fail: the pressed point really lies in the
    // Receiver's segment of the new split, so a grid that split again would choose the Receiver.
    ASSERT_EQ (live.size(), 3u);
    ASSERT_EQ (live[2].kind, OutputTargetKind::receiver);
    ASSERT_TRUE (live[2].bounds.contains (point));

    press (point);
    EXPECT_EQ (host.commands, (Commands { "receiver 3 " }));   // the plug-in output, as shown
}

TEST_F (GridInput, TheFollowButtonSwitchesOnOnlyAModeThatCanRun)
{
    const auto button = grid->getLayout().followButtonBounds();
    // Neither this change nor the later ones are followed by a refresh, so the press has to ask
    // the host for the follow state as it is now.
    host.snapshot.follow.blocked = true;
    press (button);
    EXPECT_TRUE (host.commands.empty());

    host.snapshot.follow.blocked = false;
    press (button);
    // The test switches the state on by hand, so that the next press asks for off.
    host.snapshot.follow.enabled = true;
    press (button);
    EXPECT_EQ (host.commands, (Commands { "follow 1", "follow 0" }));
}

TEST_F (GridInput, HoverFollowsTheZonesAndClearsOnExit)
{
    grid->mouseMove (mouseAt (*grid, controls (1, 2).clear.getCentre().toFloat()));
    EXPECT_EQ (grid->getViewState().hoverRow, 1);
    EXPECT_EQ (grid->getViewState().hoverColumn, 2);
    EXPECT_EQ (grid->getViewState().hoverPart, CellPart::clear);

    grid->mouseMove (mouseAt (*grid, grid->getLayout().autoAssignButtonBounds().getCentre().toFloat()));
    // Moving from a cell to a button has to take the cell's hover away as well as set the button's
    // own, or two zones would look hovered.
    EXPECT_EQ (grid->getViewState().hoverRow, -1);
    EXPECT_TRUE (grid->getViewState().autoAssignButtonHover);

    grid->mouseMove (mouseAt (*grid, cell (3, 3).getCentre().toFloat()));   // an empty cell is not hovered
    EXPECT_EQ (grid->getViewState().hoverRow, -1);
    EXPECT_FALSE (grid->getViewState().autoAssignButtonHover);

    grid->mouseMove (mouseAt (*grid, grid->getLayout().followMenuArrowBounds().getCentre().toFloat()));
    EXPECT_EQ (grid->getViewState().followButtonHover, 2);
    // The exit point lies outside the grid, and the hover goes back to 0, which stands for none.
    grid->mouseExit (mouseAt (*grid, juce::Point<float> (-5.0f, -5.0f)));
    EXPECT_EQ (grid->getViewState().followButtonHover, 0);
}

TEST_F (GridInput, ADoubleClickEditsTheRowLabelButNotOnMuteOrSolo)
{
    const auto doubleClick = [this] (juce::Point<int> p)
    {
        grid->mouseDoubleClick (mouseAt (*grid, p.toFloat(), juce::ModifierKeys::leftButtonModifier));
    };
    // Mute and solo lie in the same header as the label, so quick repeated clicks on them must not
    // open the editor.
    doubleClick (header (1).mute.getCentre());
    doubleClick (header (1).solo.getCentre());
    EXPECT_FALSE (grid->getRowLabelEditor().isOpen());

    doubleClick (header (1).title.getPosition().translated (4, header (1).title.getHeight() / 2));
    // The row number means something only while the editor is open, so the test ends here if it is
    // not.
    ASSERT_TRUE (grid->getRowLabelEditor().isOpen());
    EXPECT_EQ (grid->getRowLabelEditor().getEditingRow(), 1);
}
} // namespace grid_input_test
