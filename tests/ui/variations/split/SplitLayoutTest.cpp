/*
 * Checks the split panel's pure layout functions: part colours, size metrics, panel areas, tab
 * widths and list columns. They take plain numbers and modes, so no panel is built. The tables
 * hold values on both sides of each switch, such as heights 150 and 151 or tab rows 267 and 268,
 * and sizes too small for the content.
 */
#include "ui/variations/split/SplitLayout.h"

#include <gtest/gtest.h>

TEST (SplitLayout, PartColoursCycleThroughFiveAndEveryChannelGetsOne)
{
    // Channels are counted from 1 and wrap after five: 6 takes colour 1 again and 10 takes colour
    // 5. Values below 1 wrap backwards, so 0 gives the fifth colour and -1 the fourth, never an
    // index outside the colours.
    const struct { int channel; juce::uint32 argb; } cases[] {
        { 1, 0xffe06060 }, { 2, 0xff4caf50 }, { 3, 0xffab47bc }, { 4, 0xffff9800 }, { 5, 0xffe91e63 },
        { 6, 0xffe06060 }, { 10, 0xffe91e63 }, { 0, 0xffe91e63 }, { -1, 0xffff9800 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getSplitPartColour (c.channel).getARGB(), c.argb) << "channel " << c.channel;
}

TEST (SplitLayout, BelowOneHundredFiftyOnePixelsEverySizeIsCompact)
{
    const auto compact = getSplitLayoutMetrics (150);
    EXPECT_TRUE (compact.compact);
    EXPECT_EQ (compact.margin, 6);
    EXPECT_EQ (compact.tabRowHeight, 20);
    EXPECT_EQ (compact.toolbarHeight, 18);
    EXPECT_EQ (compact.selectionBarHeight, 22);

    const auto full = getSplitLayoutMetrics (151);
    EXPECT_FALSE (full.compact);
    EXPECT_EQ (full.margin, 10);
    EXPECT_EQ (full.toolbarHeight, 24);

    // At 150 px the top area takes its smallest height (58) and the results
    // end one margin above the bottom edge.
    const auto areas = computeSplitPanelAreas (500, 150, SplitMode::byChannels, false);
    // The 58 includes a margin of 6 above and below: 58 - 12 = 46. The results start at 58 + 6 =
    // 64 and end at 144.
    EXPECT_EQ (areas.top, juce::Rectangle<int> (6, 6, 488, 46));
    EXPECT_EQ (areas.results, juce::Rectangle<int> (6, 64, 488, 80));
}

TEST (SplitLayout, TopAreaGrowsWithTheOptionsBoxAndShrinksWhenTheSourceIsCollapsed)
{
    // Each sum is the source height, plus the options box and its gap of 6 where the mode has one,
    // less both margins, plus the top margin. By Voice gives 156 + 132 + 6 - 20 + 10 = 284.
    const struct { int height; SplitMode mode; bool collapsed; int topBottom; } cases[] {
        { 600, SplitMode::byChannels, false, 156 - 20 + 10 },
        { 600, SplitMode::byVoice, false, 156 + 132 + 6 - 20 + 10 },
        { 600, SplitMode::byDrums, true, 72 + 62 + 6 - 20 + 10 },
        { 140, SplitMode::byDrums, false, 58 - 12 + 6 },   // panel height - 120 < 58
    };
    for (const auto& c : cases)
        EXPECT_EQ (computeSplitPanelAreas (400, c.height, c.mode, c.collapsed).top.getBottom(), c.topBottom)
            << c.height << " " << (int) c.mode;
}

TEST (SplitLayout, NarrowTabRowsShareThirdsAndTheFirstTabTakesTheRemainder)
{
    // 200 / 3 is 66 with 2 left over, which go to the first tab so that the row is filled. At 268
    // the other two tabs are 86 wide and the first takes the remaining 96.
    EXPECT_EQ (computeModeTabWidths (200), (std::array<int, 3> { 68, 66, 66 }));
    EXPECT_EQ (computeModeTabWidths (267), (std::array<int, 3> { 89, 89, 89 }));
    EXPECT_EQ (computeModeTabWidths (268), (std::array<int, 3> { 96, 86, 86 }));
}

TEST (SplitLayout, ListColumnsTakeTheFixedColumnsFromTheRightAndShrinkWhenRoomRunsOut)
{
    const struct { int width; bool instrument; int preview, name, instrumentWidth, dragRight; } cases[] {
        { 600, false, 108, 274, 0, 594 },   // preview capped at 108
        { 400, false, 106, 76, 0, 394 },    // preview = room - 112
        { 400, true, 18, 0, 104, 394 },     // the instrument columns leave too little for the preview
        { 12, true, 0, 0, 0, 6 },           // narrower than the insets: nothing, never negative
    };
    for (const auto& c : cases)
    {
        const auto cols = computeSplitListColumns ({ 0, 0, c.width, 44 }, c.instrument);
        EXPECT_EQ (cols.preview.getWidth(), c.preview) << c.width;
        EXPECT_EQ (cols.name.getWidth(), c.name) << c.width;
        EXPECT_EQ (cols.instrument.getWidth(), c.instrumentWidth) << c.width;
        // The remap column needs both the instrument columns and a width above 300; the row of 12
        // gets none.
        EXPECT_EQ (cols.remap.getWidth(), c.instrument && c.width > 300 ? 56 : 0) << c.width;
        EXPECT_EQ (cols.drag.getRight(), c.dragRight) << c.width;
        EXPECT_EQ (cols.play.getX(), 6) << c.width;
        EXPECT_LE (cols.name.getRight(), cols.muteSolo.getX()) << c.width;
    }
}
