/*
 * Checks the pure functions behind the toolbar: the words on its buttons and the rectangles they
 * are placed in. Both take plain values and need no component, so limits can be probed one pixel
 * at a time. Label widths are passed to the layout as numbers, which makes the expected positions
 * independent of fonts.
 */
#include "ui/midistack/toolbar/ToolbarLayout.h"
#include "ui/midistack/toolbar/ToolbarTexts.h"

#include <gtest/gtest.h>

namespace toolbar_texts_test
{
KeyShiftSettings keyShift (bool enabled, int root, const char* scale)
{
    KeyShiftSettings s;
    s.enabled = enabled;
    s.targetRoot = root;
    s.scaleType = scale;
    return s;
}

TEST (ToolbarTexts, KeyNamesRolesAndChordFitTargets)
{
    EXPECT_EQ (formatKeyName (keyShift (true, 2, "dorian")), "D dorian");
    EXPECT_EQ (formatKeyName (keyShift (true, 9, "minor")), "A min");
    EXPECT_EQ (formatKeyName (keyShift (true, 1, "major")), "C# maj");
    // Roots outside 0..11 are clamped, not wrapped: 13 gives B (11), where wrapping would give C#,
    // and -4 gives C.
    EXPECT_EQ (formatKeyName (keyShift (true, 13, "major")), "B maj");
    EXPECT_EQ (formatKeyName (keyShift (true, -4, "minor")), "C min");
    EXPECT_EQ (keyShiftButtonText (keyShift (true, 7, "major")), "Key Shift: G maj");
    EXPECT_EQ (keyShiftButtonText (keyShift (false, 7, "major")), "Key Shift");

    EXPECT_EQ (rowRoleName (0), "Drums");
    EXPECT_EQ (rowRoleName (3), "Melody");
    EXPECT_EQ (rowRoleName (4), "");
    // The anchor row supplies the chords and is not fitted itself, so Bass as anchor leaves Melody
    // and the reverse. Any other anchor leaves both.
    EXPECT_EQ (chordFitTargetRowsText (1), "Melody");
    EXPECT_EQ (chordFitTargetRowsText (3), "Bass");
    EXPECT_EQ (chordFitTargetRowsText (2), "Bass + Melody");
    EXPECT_EQ (chordFitTargetRowsText (-1), "Bass + Melody");

    // 72 is the minimum width. A longer text gets its measured width, rounded up, plus 28.
    EXPECT_EQ (toolButtonWidth ("?"), 72);
    const juce::String wide ("A rather long tool button text");
    EXPECT_EQ (toolButtonWidth (wide), (int) std::ceil (juce::Font (13.0f).getStringWidthFloat (wide)) + 28);
}

// The fixed widths are 90 for Set Menu, 110 for the controller button and 80 for Key Shift.
ToolbarLayout layoutAt (int width, int height = 600, bool setMenuShown = true)
{
    return computeToolbarLayout ({ width, height, 90, 110, 80, setMenuShown });
}

// Buttons are packed from the right: help at 772, the controller ending 14 px before it at 758,
// then Chord Fit ending at 640 and Key Shift at 536, each 8 px before its neighbour.
TEST (ToolbarLayout, WideGridPlacesAllFive)
{
    const auto l = layoutAt (800);
    EXPECT_EQ (l.toolbarHeight, 34);
    EXPECT_EQ (l.setMenu, juce::Rectangle<int> (18, 6, 90, 30));
    EXPECT_EQ (l.help, juce::Rectangle<int> (772, 6, 22, 22));
    EXPECT_EQ (l.midiController, juce::Rectangle<int> (648, 6, 110, 30));
    EXPECT_TRUE (l.chordFitVisible);
    EXPECT_EQ (l.chordFit, juce::Rectangle<int> (544, 9, 96, 24));
    EXPECT_TRUE (l.keyShiftVisible);
    EXPECT_EQ (l.keyShift, juce::Rectangle<int> (456, 9, 80, 24));
    EXPECT_EQ (l.gridArea, juce::Rectangle<int> (8, 38, 784, 558));
}

// Set Menu ends at 18 + 90 = 108, and a button needs its left edge at 116 or more, 8 px further.
// Key Shift starts at width - 344, which is 116 at 460; Chord Fit starts at width - 256, which is
// 116 at 372.
TEST (ToolbarLayout, NarrowingHidesKeyShiftThenChordFit)
{
    EXPECT_TRUE (layoutAt (460).keyShiftVisible);
    EXPECT_FALSE (layoutAt (459).keyShiftVisible);
    EXPECT_TRUE (layoutAt (459).chordFitVisible);
    EXPECT_TRUE (layoutAt (372).chordFitVisible);
    EXPECT_FALSE (layoutAt (371).chordFitVisible);
    EXPECT_FALSE (layoutAt (371).keyShiftVisible);
    EXPECT_TRUE (layoutAt (371).setMenuVisible);
    EXPECT_EQ (layoutAt (371).help.getX(), 343);

    // Less room than the controller needs: centred on its slot (halving toward zero).
    const auto narrow = computeToolbarLayout ({ 200, 600, 90, 111, 80, true });
    EXPECT_EQ (narrow.midiController, juce::Rectangle<int> (82, 6, 111, 30));
}

TEST (ToolbarLayout, LowGridAndLearnMode)
{
    const auto low = layoutAt (800, 20);
    EXPECT_EQ (low.toolbarHeight, 12);
    EXPECT_EQ (low.setMenu.getY(), 6 - 11);
    EXPECT_EQ (low.midiController.getY(), (12 - 30) / 2 + 4);
    // The area's height stops at 0 instead of going negative when the toolbar and margins need
    // more than the grid's 20 px.
    EXPECT_EQ (low.gridArea, juce::Rectangle<int> (8, 16, 784, 0));
    EXPECT_FALSE (layoutAt (800, 600, false).setMenuVisible);
    EXPECT_EQ (layoutAt (0, 0).gridArea, juce::Rectangle<int> (8, 4, 0, 0));
}
} // namespace toolbar_texts_test
