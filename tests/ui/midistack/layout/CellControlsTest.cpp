/*
 * Pins down where a cell's controls lie, pixel by pixel, and which one the pointer hits. The
 * cell's size decides its class and its button size, cellControls turns these into rectangles, and
 * cellPartAt searches those rectangles for a point. A control that does not fit the class comes
 * back as an empty rectangle. Positions include the cell's own offset, so a cell at (490, 200) has
 * its play button at (493, 203).
 */
#include "ui/midistack/layout/CellControls.h"

#include <gtest/gtest.h>

namespace cell_controls_test
{
using R = juce::Rectangle<int>;

TEST (CellControls, SizeClassesFollowWidthAndHeight)
{
    struct Case { int w, h; CellSizeClass expected; };
    // Both sides must reach a limit: 56 x 40 for compact and 80 x 56 for full. So 79 x 100 misses
    // full by its width and 100 x 55 by its height.
    const Case cases[] = {
        { 55, 100, CellSizeClass::tiny },    { 56, 39, CellSizeClass::tiny },
        { 56, 40, CellSizeClass::compact },  { 79, 100, CellSizeClass::compact },
        { 100, 55, CellSizeClass::compact }, { 80, 56, CellSizeClass::full },
    };
    for (const auto& c : cases)
        EXPECT_EQ (cellSizeClass ({ 0, 0, c.w, c.h }), c.expected) << c.w << "x" << c.h;
}

TEST (CellControls, ButtonSizeIsAQuarterOfTheSmallerSideWithin16And26)
{
    // The quarter is rounded down: 67 / 4 gives 16 and 103 / 4 gives 25. A side of 300 would give
    // 75 and is held at 26.
    EXPECT_EQ (cellButtonSize ({ 0, 0, 67, 200 }), 16);
    EXPECT_EQ (cellButtonSize ({ 0, 0, 200, 68 }), 17);
    EXPECT_EQ (cellButtonSize ({ 0, 0, 103, 103 }), 25);
    EXPECT_EQ (cellButtonSize ({ 0, 0, 104, 104 }), 26);
    EXPECT_EQ (cellButtonSize ({ 0, 0, 400, 300 }), 26);
}

TEST (CellControls, KeyShiftToggleWidthDependsOnTheCellWidth)
{
    struct Case { int w; int expectedWidth; };
    // The widths sit on either side of the two steps: no chip below 100, a narrow one up to 117
    // and a wide one from 118.
    for (const auto& c : { Case { 99, 0 }, Case { 100, 20 }, Case { 117, 20 }, Case { 118, 38 }, Case { 150, 38 } })
    {
        const auto controls = cellControls ({ 10, 20, c.w, 130 }, true);
        EXPECT_EQ (controls.keyShiftToggle.getWidth(), c.expectedWidth) << c.w;
        if (c.expectedWidth > 0)
        {
            EXPECT_EQ (controls.keyShiftToggle, R (10 + 56, 20 + 130 - 18 + 1, c.expectedWidth, 16));
        }
    }
    EXPECT_TRUE (cellControls ({ 0, 0, 150, 130 }, false).keyShiftToggle.isEmpty());
    // A compact cell has no control strip and so no toggle.
    EXPECT_TRUE (cellControls ({ 0, 0, 150, 50 }, true).keyShiftToggle.isEmpty());
}

TEST (CellControls, EachSizeClassPlacesItsOwnControls)
{
    // The margin is 3, so the right-hand buttons start 26 + 3 = 29 before the edge. The lower ones
    // also keep clear of the 18 px strip: 26 + 18 + 3 = 47 above the bottom.
    const auto full = cellControls ({ 490, 200, 150, 130 }, false); // s = 26
    EXPECT_EQ (full.play, R (493, 203, 26, 26));
    EXPECT_EQ (full.dragHandle, R (490 + 150 - 29, 203, 26, 26));
    EXPECT_EQ (full.clear, R (611, 200 + 130 - 26 - 21, 26, 26));
    EXPECT_EQ (full.detail, R (493, 283, 26, 26));
    EXPECT_EQ (full.controlStrip, R (490, 312, 150, 18));
    EXPECT_EQ (full.octaveDown, R (514, 313, 14, 16));
    EXPECT_EQ (full.octaveUp, R (528, 313, 14, 16));
    EXPECT_EQ (full.reroll, R (620, 314, 16, 14));
    EXPECT_EQ (full.suggestionNext, R (545, 245, 40, 40));
    EXPECT_EQ (full.suggestionReject, R (614, 292, 20, 20));

    const auto compact = cellControls ({ 0, 0, 70, 50 }, true); // s = 16, m = 3
    // With no strip to avoid, only button and margin are taken off: 70 - 16 - 3 = 51 and 50 - 16 -
    // 3 = 31.
    EXPECT_EQ (compact.clear, R (51, 31, 16, 16));
    EXPECT_EQ (compact.detail, R (3, 31, 16, 16));
    EXPECT_TRUE (compact.controlStrip.isEmpty());
    EXPECT_TRUE (compact.octaveUp.isEmpty());
    EXPECT_TRUE (compact.reroll.isEmpty());

    const auto tiny = cellControls ({ 0, 0, 50, 30 }, true);
    EXPECT_EQ (tiny.play, R (3, 3, 16, 16));
    EXPECT_EQ (tiny.detail, R (31, 11, 16, 16));
    EXPECT_TRUE (tiny.dragHandle.isEmpty());
    EXPECT_TRUE (tiny.clear.isEmpty());
    EXPECT_TRUE (tiny.suggestionReject.isEmpty());
    // The button is centred in the cell: (50 - 18) / 2 = 16 and (30 - 18) / 2 = 6.
    EXPECT_EQ (tiny.suggestionNext, R (16, 6, 18, 18));

    EXPECT_TRUE (cellControls ({ 0, 0, 12, 40 }, false).suggestionNext.isEmpty());
}

TEST (CellControls, ThePointerFindsTheControlUnderIt)
{
    const auto c = cellControls ({ 490, 200, 150, 130 }, true);
    struct Case { int x, y; bool suggestion; CellPart expected; };
    // While a suggestion is shown, its own buttons answer instead: reject reports clear, next
    // reports reroll, and the point on the play button finds nothing.
    const Case cases[] = {
        { 495, 205, false, CellPart::playStop },    { 630, 210, false, CellPart::dragHandle },
        { 620, 290, false, CellPart::clear },       { 500, 290, false, CellPart::detail },
        { 515, 320, false, CellPart::octaveDown },  { 530, 320, false, CellPart::octaveUp },
        { 560, 320, false, CellPart::keyShiftToggle }, { 625, 320, false, CellPart::reroll },
        { 560, 260, false, CellPart::none },
        { 620, 300, true, CellPart::clear },        { 560, 260, true, CellPart::reroll },
        { 495, 205, true, CellPart::none },
    };
    for (const auto& k : cases)
        EXPECT_EQ (cellPartAt (c, { k.x, k.y }, k.suggestion), k.expected) << k.x << "," << k.y << " " << k.suggestion;
}
} // namespace cell_controls_test
