#include "ui/analysis/tab/panel/AnalysisPanelLayout.h"

#include <gtest/gtest.h>

namespace corvane_analysis_panel_layout_test
{
TEST (AnalysisPanelLayout, ChipsCentreInTheTitleRowButSqueezeRatherThanCoverTheTitle)
{
    const std::array<int, 3> chips { 70, 66, 100 };
    const auto wide = computeAnalysisPanelLayout (800, 600, chips, 60);
    EXPECT_EQ (wide.titleRow, juce::Rectangle<int> (10, 10, 746, 28));
    EXPECT_EQ (wide.helpButton, juce::Rectangle<int> (772, 6, 22, 22));
    EXPECT_EQ (wide.toggles[0].getX(), 10 + (746 - 248) / 2);
    EXPECT_EQ (wide.toggles[2].getWidth(), 100);

    // Title end 78; the title row ends at 10 + 280 - 34 = 256: 178 px for the chips.
    const auto narrow = computeAnalysisPanelLayout (300, 600, chips, 60);
    EXPECT_EQ (narrow.toggles[0], juce::Rectangle<int> (78, 14, 70, 20));
    EXPECT_EQ (narrow.toggles[1].getX(), 154);
    EXPECT_EQ (narrow.toggles[1].getWidth(), 66);
    EXPECT_EQ (narrow.toggles[2].getX(), 226);
    EXPECT_EQ (narrow.toggles[2].getRight(), 256) << "the third takes what remains";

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
