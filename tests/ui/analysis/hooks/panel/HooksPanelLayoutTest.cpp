/*
 * Checks the rectangles that computeHooksPanelLayout returns for a given panel size and flags,
 * with no component created. Tests share no state, so they can run in any order. Most expected
 * values are literal pixels, so changing a margin, gap or row height in the layout means updating
 * them here.
 */
#include "ui/analysis/hooks/panel/HooksPanelLayout.h"

#include <gtest/gtest.h>

namespace hooks_panel_layout_test
{
using R = juce::Rectangle<int>;

TEST (HooksPanelLayout, ARoomyPanelStacksHeaderPictureKnobsAndCards)
{
    // The last two arguments are the collapsed flag and whether there is a loop suggestion.
    const auto l = computeHooksPanelLayout (600, 500, 44, false, true);
    EXPECT_EQ (l.helpButton, R (572, 6, 22, 22));
    EXPECT_EQ (l.chevron, R (66, 16, 16, 16));
    EXPECT_EQ (l.loopStrip, R (10, 46, 580, 16));
    EXPECT_EQ (l.sourceThumbnail, R (10, 62, 580, 150));
    // (580 - 36) / 4 = 136 wide, 12 apart.
    EXPECT_EQ (l.knobs[0], R (10, 220, 136, 76));
    EXPECT_EQ (l.knobs[3], R (454, 220, 136, 76));
    // Rows add up from the top: 220 + 76 + 8 = 304, and the height runs to the 10 px bottom
    // margin, 490 - 304 = 186.
    EXPECT_EQ (l.cards, R (10, 304, 580, 186));

    // Without a loop suggestion the picture moves up into the strip's place.
    const auto noLoop = computeHooksPanelLayout (600, 500, 44, false, false);
    EXPECT_TRUE (noLoop.loopStrip.isEmpty());
    EXPECT_EQ (noLoop.sourceThumbnail.getY(), 46);
    EXPECT_EQ (noLoop.cards.getY(), l.cards.getY() - 16);
}

TEST (HooksPanelLayout, CollapsingHidesThePictureAndTheStripAndRaisesTheKnobs)
{
    const auto open = computeHooksPanelLayout (600, 500, 44, false, true);
    const auto shut = computeHooksPanelLayout (600, 500, 44, true, true);
    // Collapsing wins over the loop flag, which is true here.
    EXPECT_TRUE (shut.loopStrip.isEmpty());
    EXPECT_TRUE (shut.sourceThumbnail.isEmpty());
    EXPECT_EQ (shut.knobs[0].getY(), 46);
    // The cards gain the strip (16), the picture (150) and the 8 px gap below it: 186 becomes 360.
    EXPECT_EQ (shut.cards.getHeight(), open.cards.getHeight() + 16 + 150 + 8);
}

TEST (HooksPanelLayout, NarrowPanelsKeepKnobsAt84PxFromTheLeftAndShrinkTheLast)
{
    // cw = 300: 84, 12, 84, 12, 84, 12, then 12 px left for the last one.
    const auto l = computeHooksPanelLayout (320, 400, 44, true, false);
    // An even split would give (300 - 36) / 4 = 66, so the 84 px minimum applies.
    EXPECT_EQ (l.knobs[0], R (10, 46, 84, 76));
    EXPECT_EQ (l.knobs[1], R (106, 46, 84, 76));
    EXPECT_EQ (l.knobs[2], R (202, 46, 84, 76));
    EXPECT_EQ (l.knobs[3], R (298, 46, 12, 76));
    // cw = 200: the third knob gets the last 8 px, the fourth nothing.
    const auto tighter = computeHooksPanelLayout (220, 400, 44, true, false);
    EXPECT_EQ (tighter.knobs[2].getWidth(), 8);
    EXPECT_EQ (tighter.knobs[3].getWidth(), 0);
}

TEST (HooksPanelLayout, TinyPanelsClampEverythingAtZero)
{
    // Sizes below 20 are smaller than the two 10 px margins, so plain subtraction would go
    // negative, e.g. 15 - 20 = -5.
    for (const auto size : { juce::Point<int> (0, 0), { 15, 300 }, { 300, 15 }, { 19, 19 }, { -5, -5 } })
    {
        const auto l = computeHooksPanelLayout (size.x, size.y, 44, false, true);
        EXPECT_GE (l.contentWidth, 0);
        for (const auto& r : { l.helpButton, l.header, l.chevron, l.loopStrip, l.sourceThumbnail, l.knobs[0], l.knobs[1],
                               l.knobs[2], l.knobs[3], l.cards })
        {
            EXPECT_GE (r.getWidth(), 0) << size.x << "x" << size.y;
            EXPECT_GE (r.getHeight(), 0) << size.x << "x" << size.y;
            EXPECT_GE (r.getX(), 0);
        }
        if (size.y < 20)
        {
            // Heights were checked as non-negative above, so a zero sum means each one is zero.
            EXPECT_EQ (l.cards.getHeight() + l.knobs[0].getHeight() + l.sourceThumbnail.getHeight(), 0);
        }
    }
}
} // namespace hooks_panel_layout_test
