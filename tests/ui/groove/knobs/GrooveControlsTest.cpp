/*
 * Pins the layout arithmetic of the groove controls in pixels, along with the small formatters for
 * seed and grid. Inputs go into plain structs, heights are computed from them, and the layout
 * functions return rectangles, so no component has to be created.
 */
#include "ui/groove/knobs/GrooveControls.h"

#include <gtest/gtest.h>

namespace GrooveControlsTest
{
// A knob needs 84 pixels and a gap 12, so two columns start at 180 and three at 276; width 0 still
// gives one column. Three knobs in rows of 76 with the same gap make 252, 164 or 76, and the seed
// line adds 20.
TEST (GrooveLayout, KnobColumnsAndAreaHeightFollowTheContentWidth)
{
    struct Case
    {
        int width, columns, plain, withSeed;
    };
    const Case cases[] = { { 0, 1, 252, 272 },   { 179, 1, 252, 272 }, { 180, 2, 164, 184 },
                           { 275, 2, 164, 184 }, { 276, 3, 76, 96 },   { 2000, 3, 76, 96 } };
    for (const auto& c : cases)
    {
        const int k = GrooveLayout::knobColumns (c.width);
        EXPECT_EQ (k, c.columns) << c.width;
        EXPECT_EQ (GrooveLayout::knobAreaHeight (k, false), c.plain) << c.width;
        EXPECT_EQ (GrooveLayout::knobAreaHeight (k, true), c.withSeed) << c.width;
    }
}

// Laid out at exactly the computed height, the library gets its 150 pixels in all 24 combinations.
// contentHeight and layOutContent must count the same parts, or this breaks.
TEST (GrooveLayout, ContentLeavesTheLibraryListAtLeast150Pixels)
{
    for (const bool collapsedPreview : { false, true })
        for (const bool humanize : { false, true })
            for (const int dropZone : { 40, 116 })
                for (const int width : { 150, 200, 400 })
                {
                    GrooveLayout::ContentInputs in;
                    in.width = width;
                    in.laneListHeight = GrooveLayout::laneListHeight (false, 3);
                    in.previewCollapsed = collapsedPreview;
                    in.humanizeOn = humanize;
                    in.dropZoneHeight = dropZone;
                    const int height = GrooveLayout::contentHeight (in);
                    const auto layout = GrooveLayout::layOutContent (in, height);
                    EXPECT_EQ (layout.libraryViewport.getHeight(), 150) << width << " " << humanize << " " << dropZone;
                    EXPECT_EQ (layout.libraryViewport.getBottom(), height);
                    EXPECT_EQ (layout.thumbnail.isEmpty(), collapsedPreview);
                    EXPECT_EQ (layout.seed.isEmpty(), ! humanize);
                }
}

TEST (GrooveLayout, KnobsFillTheGridInReadingOrderAndTheSeedSitsUnderHumanize)
{
    GrooveLayout::ContentInputs in;
    in.width = 200;   // two columns of 94
    in.laneListHeight = 29;
    in.humanizeOn = true;
    const auto layout = GrooveLayout::layOutContent (in, 2000);
    const int top = 29 + 8 + 22 + 88 + 8;
    EXPECT_EQ (layout.knobs[0], juce::Rectangle<int> (0, top, 94, 76));        // Swing
    EXPECT_EQ (layout.knobs[1], juce::Rectangle<int> (106, top, 94, 76));      // Humanize takes the rest of the row
    EXPECT_EQ (layout.knobs[2], juce::Rectangle<int> (0, top + 88, 94, 76));   // Quantize
    // The seed sits 6 pixels below the whole two-row grid, which is 164 high, in Humanize's
    // column. Those 6 plus its own 14 are the 20 that knobAreaHeight adds.
    EXPECT_EQ (layout.seed, juce::Rectangle<int> (106, top + 88 + 82, 94, 14));
    EXPECT_EQ (layout.presetsButton.getWidth(), 72);
    EXPECT_EQ (layout.presetsButton.getRight(), 200);
}

// Twelve lanes are given the height of eleven rows of 26: 81 + 286 = 367. The 40 pixel drop zone
// needs both arguments true.
TEST (GrooveLayout, LaneListAndDropZoneHeights)
{
    EXPECT_EQ (GrooveLayout::laneListHeight (true, 40), 29);
    EXPECT_EQ (GrooveLayout::laneListHeight (false, 0), 81);
    EXPECT_EQ (GrooveLayout::laneListHeight (false, 12), 367);
    EXPECT_EQ (GrooveLayout::dropZoneHeight (true, true), 40);
    EXPECT_EQ (GrooveLayout::dropZoneHeight (true, false), 116);
    EXPECT_EQ (GrooveLayout::dropZoneHeight (false, true), 116);
}

// Each wrap pushes the viewport down by 36, from 44 to 80 to 116. At a width of 300, 300 - 54
// leaves 246, less than the 280 that toggle and buttons need, so the buttons take a third row.
TEST (GrooveLayout, HeaderWrapsTheBaseRowAndThenTheButtons)
{
    GrooveLayout::HeaderInputs in;
    in.toggleWidth = 130;
    in.resetWidth = 70;
    in.rerollWidth = 80;
    in.height = 600;

    // One row: HW = W - 20 - 34 must hold 130 + 70 + 80 + 360.
    in.width = 694;
    auto one = GrooveLayout::layOutHeader (in);
    EXPECT_EQ (one.baseLabel, juce::Rectangle<int> (148, 8, 48, 28));
    EXPECT_EQ (one.segments[0].getX(), 196);
    EXPECT_EQ (one.segments[4].getRight() - one.segments[0].getX(), 280);
    EXPECT_EQ (one.reset.getRight(), 10 + 640);
    EXPECT_EQ (one.reroll.getRight(), one.reset.getX() - 8);
    EXPECT_EQ (one.viewport.getY(), 44);

    // One pixel less: the base row moves down, the buttons stay in the header.
    in.width = 693;
    auto two = GrooveLayout::layOutHeader (in);
    EXPECT_EQ (two.baseLabel, juce::Rectangle<int> (10, 44, 48, 28));
    EXPECT_EQ (two.reset.getY(), 8);
    EXPECT_EQ (two.viewport.getY(), 80);

    // Too narrow for the buttons beside the toggle: they get a row of their own.
    in.width = 300;
    auto three = GrooveLayout::layOutHeader (in);
    EXPECT_EQ (three.reset.getY(), 80);
    EXPECT_EQ (three.reset.getRight(), 290);
    EXPECT_EQ (three.viewport.getY(), 116);
    EXPECT_EQ (three.viewport.getBottom(), 590);
    EXPECT_EQ (three.helpButton, juce::Rectangle<int> (272, 6, 22, 22));
}

// The seed is cut to 16 bits and padded to four digits, so negative values work too. Grid 7 has no
// label, and its bar length falls back to 16.
TEST (GrooveControls, SeedShowsTheLowSixteenBitsAndGridLabels)
{
    EXPECT_EQ (grooveSeedDigits (0x1234ABCD), "ABCD");
    EXPECT_EQ (grooveSeedDigits (0xABCD), "ABCD");
    EXPECT_EQ (grooveSeedDigits (0), "0000");
    EXPECT_EQ (grooveSeedDigits (-1), "FFFF");
    EXPECT_EQ (grooveGridLabel (3), "1/32");
    EXPECT_EQ (grooveGridLabel (7), "");
    EXPECT_EQ (grooveStepsPerBar (7), 16);
}
} // namespace GrooveControlsTest
