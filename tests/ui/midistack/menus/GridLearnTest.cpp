// MIDI learn in the grid on a fake controller adapter: in learn mode a press
// picks a learn target instead of acting on the stack, a right press offers
// the target's mapping menu, Escape steps out one level at a time.

#include "ui/midistack/grid/MidiStackGridComponent.h"
#include "ui/midistack/menus/LearnTargetMenu.h"
#include "ui/midistack/paint/RowHeaderPainter.h"
#include "ui/midistack/support/FakeGridHost.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace grid_learn_test
{
using namespace grid_fakes;
using Calls = std::vector<juce::String>;

// Fixture for a grid that is already in learn mode. Presses go straight to mouseDown, the adapter
// logs what the grid asks of it, and the host's command list shows whether a press leaked through
// to the stack.
struct GridLearn : ::testing::Test
{
    FakeGridHost host;
    FakePatternSource patterns;
    FakeLearnAdapter learn;
    // Declared after the host, the pattern source and the adapter, so it is destroyed before the
    // objects it works with.
    std::unique_ptr<MidiStackGridComponent> grid;
    juce::PopupMenu shownMenu;
    std::function<void (int)> menuChoice;
    int menusShown = 0;

    void SetUp() override
    {
        host.snapshot.cells[6] = loadedCell (12, "/music/Keys.mid");   // (1, 2)
        host.snapshot.hasLoadedCells = true;
        host.snapshot.rows[1].label = "Bass";
        host.learn = &learn;
        learn.state.learnMode = true;
        MidiStackGridComponent::Options options;
        options.showing = [] (const juce::Component&) { return false; };
        grid = std::make_unique<MidiStackGridComponent> (host, patterns, options);
        grid->setSize (800, 600);
        // Stands in for the popup: the menu is kept for inspection and the callback for later, so
        // a test chooses an item by calling menuChoice with its id, even after the grid has gone.
        grid->showLearnMenu = [this] (const juce::PopupMenu& menu, juce::Rectangle<int>, std::function<void (int)> chosen) {
            shownMenu = menu;
            menuChoice = std::move (chosen);
            ++menusShown;
        };
        // Drops whatever the grid sent while it was being set up, so that an empty list later
        // means the presses sent nothing.
        host.commands.clear();
    }

    void press (juce::Point<int> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        grid->mouseDown (widget_test::mouseAt (*grid, p.toFloat(), mods));
    }
    GridLayout layout() const { return grid->getLayout(); }
    // Recomputes the header from the layout and the snapshot's facts, so the press positions
    // follow the row's current state instead of fixed pixels.
    RowHeaderLayout header (int row) const
    {
        return computeRowHeaderLayout (layout().rowHeaderBounds (row), rowHeaderFacts (host.snapshot, row));
    }
};

TEST_F (GridLearn, EachZoneArmsItsTargetAndNoPressReachesTheStack)
{
    // The leading :: is required: the new variable's name is already in scope inside its own
    // initialiser and would hide the function.
    const auto cellControls = ::cellControls (layout().cellBounds (1, 2), false);
    struct Case
    {
        const char* what;
        juce::Point<int> at;
        const char* armed;
    };
    // The logged text is action, row and column, with -1 where a target has no row or no column. A
    // loaded cell's play button arms the cell as a whole, so it gives the same kind of target as
    // an empty cell.
    const Case cases[] = {
        { "STOP", layout().stopAllButtonBounds().getCentre(), "learn 5,-1,-1" },
        { "column C play zone", layout().columnHeaderBounds (2).getCentre(), "learn 1,-1,2" },
        { "column D fill zone", layout().columnFillButtonBounds (3).getCentre(), "learn 4,-1,3" },
        { "row 2 mute", header (2).mute.getCentre(), "learn 2,2,-1" },
        { "row 3 solo", header (3).solo.getCentre(), "learn 3,3,-1" },
        { "an empty cell", layout().cellBounds (3, 1).getCentre(), "learn 0,3,1" },
        { "a loaded cell's play button", cellControls.play.getCentre(), "learn 0,1,2" },
    };
    for (const auto& c : cases)
    {
        // Only the log is cleared; the target stays armed between cases. Neighbouring cases
        // therefore need different targets, as pressing the same one again would disarm it.
        learn.calls.clear();
        press (c.at);
        EXPECT_EQ (learn.calls, (Calls { c.armed })) << c.what;
    }
    learn.calls.clear();
    press (header (1).outputTarget.getCentre());
    press (header (1).instrumentDropdown.getCentre());
    EXPECT_TRUE (learn.calls.empty()) << "a row's target and instrument are no learn targets";
    EXPECT_TRUE (host.commands.empty());
    EXPECT_TRUE (grid->getViewState().selectedCells.empty());
}

TEST_F (GridLearn, ASecondPressOnTheArmedTargetDisarmsItAndAnotherTargetRearms)
{
    const auto cell = layout().cellBounds (1, 2).getCentre();
    press (cell);
    press (cell);
    press (cell);
    press (layout().cellBounds (0, 0).getCentre());
    // Moving to another target gives a single learn call with no cancel before it; cancel appears
    // only when the armed target itself is pressed.
    EXPECT_EQ (learn.calls, (Calls { "learn 0,1,2", "cancel", "learn 0,1,2", "learn 0,0,0" }));
}

TEST_F (GridLearn, EscapeCancelsTheArmedLearnThenLeavesLearnModeAndTheExitButtonLeavesAtOnce)
{
    press (layout().cellBounds (2, 2).getCentre());
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (grid->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The first Escape uses up the armed target and the second leaves learn mode, and both report
    // the key as handled.
    EXPECT_EQ (learn.calls, (Calls { "learn 0,2,2", "cancel", "mode off" }));
    EXPECT_TRUE (host.commands.empty()) << "Escape in learn mode neither stops nor silences";

    // The Escapes above ended learn mode, so the state is set directly: learn mode on and cell (2,
    // 2) armed.
    learn.state = { true, true, 0, 2, 2 };
    learn.calls.clear();
    // The pill is at least as wide as it is for an empty text.
    press (layout().exitLearnButtonBounds (0.0f).getCentre());
    // Leaving by the button is one call even with a target armed: no cancel is logged, yet nothing
    // stays armed.
    EXPECT_EQ (learn.calls, (Calls { "mode off" }));
    EXPECT_FALSE (learn.state.armed);
}

TEST_F (GridLearn, ARightPressOffersMapOrRemapAndRemovingSavesTheMappings)
{
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    press (header (1).mute.getCentre(), rightButton);
    ASSERT_EQ (menusShown, 1);
    EXPECT_TRUE (learn.calls.empty()) << "a right press never arms";
    // Writes the menu as one line, with "-" for a separator and "#" before a section header, so
    // the grouping is compared as well.
    auto items = [] (const juce::PopupMenu& menu) {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            lines.add (item.isSeparator       ? juce::String ("-")
                       : item.isSectionHeader ? "# " + item.text
                                              : item.text + (item.isEnabled ? "" : " (off)"));
        }
        return lines.joinIntoString ("|");
    };
    // Without a mapping there is no "Currently" line and removal is greyed. The title takes the
    // row's label from the snapshot.
    EXPECT_EQ (items (shownMenu), juce::String ("# Bass Mute|-|Map this...|Remove mapping (off)"));
    menuChoice (LearnMenuItem::map);
    EXPECT_EQ (learn.calls, (Calls { "learn 2,1,-1" }));

    // The entry is keyed by action, row and column; having a label is what turns "Map this..."
    // into "Remap..." and enables removal.
    learn.labels[{ GridLearnAction::cell, 1, 2 }] = "C3";
    learn.calls.clear();
    press (layout().cellBounds (1, 2).getCentre(), rightButton);
    EXPECT_EQ (items (shownMenu), juce::String ("# Cell Bass / C|Currently: C3 (off)|-|Remap...|Remove mapping"));
    menuChoice (LearnMenuItem::remove);
    // Saving comes after removal, so what is stored no longer holds the mapping.
    EXPECT_EQ (learn.calls, (Calls { "remove 0,1,2", "save" }));

    learn.calls.clear();
    press (layout().stopAllButtonBounds().getCentre(), rightButton);
    // The grid is destroyed while the fixture still holds the menu's callback, so the callback
    // must notice this before it uses the grid.
    grid.reset();
    menuChoice (LearnMenuItem::map);
    EXPECT_TRUE (learn.calls.empty()) << "a choice after the grid closed does nothing";
}

TEST (LearnTargetTitle, NamesEveryTargetAndMarksWhatIsOutsideTheGrid)
{
    const std::array<juce::String, 4> rows { "Drums", "Bass", "Keys", "Lead" };
    struct Case
    {
        int action, row, column;
        const char* title;
    };
    // Row and column are checked separately, so row 4 and column 7 each become "?". Actions 6, 9
    // and 13 need neither, and numbers on both sides of the known range, 14 and -1, give
    // "Unknown".
    const Case cases[] = {
        { 0, 3, 1, "Cell Lead / B" }, { 0, 4, 7, "Cell ? / ?" }, { 1, -1, 0, "Column A Play" },
        { 2, 0, -1, "Drums Mute" },   { 3, 2, -1, "Keys Solo" }, { 4, -1, 3, "Column D Fill" },
        { 5, -1, -1, "Grid Stop" },   { 6, -1, -1, "Prev File" }, { 9, -1, -1, "Play / Stop" },
        { 13, -1, -1, "Semitone Up" }, { 14, -1, -1, "Unknown" }, { -1, -1, -1, "Unknown" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (learnTargetTitle (c.action, c.row, c.column, rows), c.title) << c.action;
}
} // namespace grid_learn_test
