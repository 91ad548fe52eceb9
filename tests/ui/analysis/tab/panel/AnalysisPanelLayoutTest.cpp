#include "ui/analysis/tab/panel/AnalysisPanelLayout.h"

#include <gtest/gtest.h>

namespace corvane_analysis_panel_layout_test
{
TEST (AnalysisPanelLayout, ChipsCentreInTheTitleRowOrTakeARowUnderItRatherThanBeCut)
{
    const std::array<int, 3> chips { 70, 66, 100 };
    const auto wide = computeAnalysisPanelLayout (800, 600, chips, 60);
    EXPECT_EQ (wide.titleRow, juce::Rectangle<int> (10, 10, 746, 28));
    EXPECT_EQ (wide.helpButton, juce::Rectangle<int> (772, 6, 22, 22));
    EXPECT_EQ (wide.toggles[0].getX(), 10 + (746 - 248) / 2);
    EXPECT_EQ (wide.toggles[2].getWidth(), 100);
    EXPECT_FALSE (wide.togglesOnOwnRow);

    // Title end 78; the title row ends at 10 + 280 - 34 = 256: 178 px, too
    // few for 248, while the inner width of 280 holds them: under the title,
    // whole, and the picture follows them down.
    const auto narrow = computeAnalysisPanelLayout (300, 600, chips, 60);
    EXPECT_TRUE (narrow.togglesOnOwnRow);
    EXPECT_EQ (narrow.toggles[0], juce::Rectangle<int> (10, 40, 70, 20));
    EXPECT_EQ (narrow.toggles[1], juce::Rectangle<int> (86, 40, 66, 20));
    EXPECT_EQ (narrow.toggles[2], juce::Rectangle<int> (158, 40, 100, 20));
    EXPECT_EQ (narrow.thumbnail.getY(), 10 + 28 + 24 + 8);

    // Narrower than the chips: squeezed from the title's end as before, the
    // third taking what remains.
    const auto slim = computeAnalysisPanelLayout (250, 600, chips, 60);
    EXPECT_FALSE (slim.togglesOnOwnRow);
    EXPECT_EQ (slim.toggles[0], juce::Rectangle<int> (78, 14, 68, 20));
    EXPECT_EQ (slim.toggles[2].getRight(), 10 + 230 - 34);

    const auto tiny = computeAnalysisPanelLayout (120, 600, chips, 60);
    for (const auto& t : tiny.toggles)
        EXPECT_TRUE (t.isEmpty()) << "no room after the title: no chip at all";
}

TEST (AnalysisPanelLayout, PictureTabsAndContentStackWithGapsCutToTheHeight)
{
    const auto lay = computeAnalysisPanelLayout (640, 620, { 60, 60, 80 }, 60);
    EXPECT_EQ (lay.thumbnail, juce::Rectangle<int> (10, 46, 620, 186));
    EXPECT_EQ (lay.subtabRow, juce::Rectangle<int> (10, 240, 620, 30));
    EXPECT_EQ (lay.subtabs[2], juce::Rectangle<int> (422, 240, 208, 30));
    EXPECT_EQ (lay.content, juce::Rectangle<int> (10, 278, 620, 332));
    EXPECT_EQ (lay.grooveStrip.getHeight(), 96);

    const auto low = computeAnalysisPanelLayout (640, 60, { 60, 60, 80 }, 60);
    EXPECT_EQ (low.thumbnail.getHeight(), 4);
    EXPECT_TRUE (low.content.isEmpty());
}
} // namespace corvane_analysis_panel_layout_test
