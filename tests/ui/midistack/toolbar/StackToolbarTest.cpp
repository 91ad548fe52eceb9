/*
 * Drives the stack toolbar by calling its buttons' onClick directly and comparing what the buttons
 * show with a fake host's state. The host is the source of truth: the toolbar reads it on a click
 * or a sync call and does not rely on what its buttons last showed. Size and visibility changes of
 * the grid are passed on by hand through gridResized and gridVisibilityChanged.
 */
#include "ui/midistack/toolbar/StackToolbar.h"

#include "support/HelpCardContent.h"
#include "ui/help/HelpPages.h"

#include <gtest/gtest.h>

namespace stack_toolbar_test
{
// chordFitWrites counts the calls, so a test can tell one write from two even when the value ends
// up the same.
struct FakeTransforms : StackToolbarHost
{
    bool chordFit = false;
    int chordFitWrites = 0;
    KeyShiftSettings keyShift;

    bool isStackChordFitEnabled() override { return chordFit; }
    void setStackChordFitEnabled (bool enabled) override
    {
        ++chordFitWrites;
        chordFit = enabled;
    }
    KeyShiftSettings getKeyShiftSettings() override { return keyShift; }
};

// Host and grid are declared before the toolbar that is given both, so the toolbar is destroyed
// first.
struct Fixture
{
    FakeTransforms host;
    juce::Component grid;
    std::unique_ptr<StackToolbar> toolbar;

    Fixture()
    {
        // Sized before the toolbar exists, because the width test expects a finished layout for
        // 800 px without calling gridResized.
        grid.setSize (800, 300);
        toolbar = std::make_unique<StackToolbar> (grid, host);
    }
};

TEST (StackToolbar, ChordFitClickTogglesFromTheProcessorAndShowsItsState)
{
    Fixture f;
    auto& button = f.toolbar->getChordFitButton();
    EXPECT_FALSE (f.toolbar->getChordFitLook().active);

    button.onClick();
    EXPECT_TRUE (f.host.chordFit);
    EXPECT_TRUE (f.toolbar->getChordFitLook().active);
    EXPECT_TRUE (button.getToggleState());

    // The button still shows "on". Toggling from it would write false, while reading the host's
    // false writes true.
    f.host.chordFit = false;  // switched off elsewhere, not yet shown
    button.onClick();         // toggles from the value read, not from the button
    EXPECT_TRUE (f.host.chordFit);
    EXPECT_EQ (f.host.chordFitWrites, 2);

    f.host.chordFit = false;
    f.toolbar->syncChordFitButton();  // the processor's change notice
    EXPECT_FALSE (button.getToggleState());
    EXPECT_FALSE (f.toolbar->getChordFitLook().active);
}

TEST (StackToolbar, KeyShiftClickAsksTheWindowThenResynchronises)
{
    Fixture f;
    int transformChecks = 0;
    // Counts one call for each click on Key Shift, with or without a handler installed for the
    // toggle.
    f.toolbar->onTransformsMaybeChanged = [&] { ++transformChecks; };

    // Nothing installed: no change, but the button follows the processor.
    f.host.keyShift.enabled = true;
    f.host.keyShift.targetRoot = 2;
    f.host.keyShift.scaleType = "dorian";
    f.toolbar->getKeyShiftButton().onClick();
    EXPECT_TRUE (f.toolbar->getKeyShiftLook().active);
    EXPECT_EQ (f.toolbar->getKeyShiftLabel(), "Key Shift: D dorian");
    EXPECT_EQ (transformChecks, 1);

    std::vector<bool> asked;
    // The handler is given the wanted state, the opposite of the host's current one: enabled is
    // true, so it is asked for false.
    f.toolbar->onKeyShiftToggled = [&] (bool enable)
    {
        asked.push_back (enable);
        f.host.keyShift.enabled = enable;  // the window changes the processor
    };
    f.toolbar->getKeyShiftButton().onClick();
    EXPECT_EQ (asked, std::vector<bool> { false });
    // Look and label are read from the host after the handler has run. Updating them earlier would
    // leave the old key on the button.
    EXPECT_FALSE (f.toolbar->getKeyShiftLook().active);
    EXPECT_EQ (f.toolbar->getKeyShiftLabel(), "Key Shift");
    EXPECT_EQ (transformChecks, 2);
    EXPECT_FALSE (f.host.keyShift.enabled);
}

TEST (StackToolbar, ControllerButtonNeedsAnInputAndLearnModeHidesSetMenu)
{
    Fixture f;
    int requested = 0;
    f.toolbar->onMidiControllerRequested = [&] { ++requested; };
    EXPECT_FALSE (f.toolbar->getMidiControllerButton().isEnabled());
    EXPECT_TRUE (f.toolbar->getSetMenuButton().isVisible());

    // The first argument says whether an input exists, the second whether learn mode is on. Learn
    // mode counts only together with an input, so Set Menu stays visible here.
    f.toolbar->setLearnState (false, true);  // no input: learn mode cannot be on
    EXPECT_TRUE (f.toolbar->getSetMenuButton().isVisible());
    EXPECT_FALSE (f.toolbar->getMidiControllerButton().isEnabled());

    f.toolbar->setLearnState (true, true);
    EXPECT_TRUE (f.toolbar->getMidiControllerButton().isEnabled());
    EXPECT_FALSE (f.toolbar->getSetMenuButton().isVisible());
    f.toolbar->setLearnState (true, false);
    EXPECT_TRUE (f.toolbar->getSetMenuButton().isVisible());

    f.toolbar->getMidiControllerButton().onClick();
    EXPECT_EQ (requested, 1);
}

TEST (StackToolbar, ButtonsFollowTheGridsWidth)
{
    Fixture f;
    EXPECT_TRUE (f.toolbar->getKeyShiftButton().isVisible());
    EXPECT_EQ (f.toolbar->getHelpButton().getBounds(), juce::Rectangle<int> (772, 6, 22, 22));
    EXPECT_EQ (f.toolbar->getChordFitButton().getBounds(), f.toolbar->getLayout().chordFit);

    f.grid.setSize (300, 300);
    f.toolbar->gridResized();
    EXPECT_FALSE (f.toolbar->getKeyShiftButton().isVisible());
    EXPECT_FALSE (f.toolbar->getChordFitButton().isVisible());
    EXPECT_TRUE (f.toolbar->getSetMenuButton().isVisible());
    // The help button keeps its left edge 28 px from the right side: 800 gives 772 and 300 gives
    // 272.
    EXPECT_EQ (f.toolbar->getHelpButton().getX(), 272);
    // The grid area leaves 8 px on the left and right, 38 above and 4 below: 300 - 16 = 284 and
    // 300 - 42 = 258.
    EXPECT_EQ (f.toolbar->getGridArea(), juce::Rectangle<int> (8, 38, 284, 258));
}

TEST (StackToolbar, HelpCardCoversTheGridUntilItIsHidden)
{
    Fixture f;
    EXPECT_EQ (f.toolbar->getHelpButton().getTitle(), "MidiStack Help") << "screen readers name the page it opens";
    f.toolbar->getHelpButton().onClick();
    auto& card = f.toolbar->getHelpOverlay();
    EXPECT_TRUE (corvane::test::showsHelpPage (card, HelpPages::buildMidiStackHelpPage()));
    EXPECT_EQ (card.getBounds(), f.grid.getLocalBounds());

    // The card is open while the grid changes size, and it has to follow to go on covering it.
    f.grid.setSize (500, 260);
    f.toolbar->gridResized();
    EXPECT_EQ (card.getBounds(), f.grid.getLocalBounds());

    // While the grid shows, a visibility change elsewhere keeps the card up.
    bool shown = true;
    // Captured by reference, so the later change of shown reaches the toolbar without installing
    // the function again.
    f.toolbar->isGridShowing = [&shown] { return shown; };
    f.toolbar->gridVisibilityChanged();
    EXPECT_TRUE (card.isVisible());

    shown = false;
    f.toolbar->gridVisibilityChanged();
    EXPECT_FALSE (card.isVisible());
}
} // namespace stack_toolbar_test
