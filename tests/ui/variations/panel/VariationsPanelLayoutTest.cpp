/*
 * Checks the panel's geometry without building a component: a VariationsLayoutInput goes in with
 * sizes, text widths and flags, and rectangles come out of computeVariationsLayout. The pill and
 * parameter part is also tested alone through layoutMethodArea. Several tests change one input
 * struct and lay it out again, so a field set early still holds further down. The numbers pin the
 * margin, the row heights and which area gives way when room runs out.
 */
#include "ui/variations/panel/VariationsPanelLayout.h"

#include <gtest/gtest.h>

TEST (VariationsPanelLayout, CompactSizesApplyUpToAHeightOf150)
{
    VariationsLayoutInput input;
    input.width = 500;
    input.pillIdealWidths = std::vector<int> (12, 100);

    input.height = 150;
    // Compact margins are 6, so the header starts at (6, 6). At 151 the margin becomes 10 and the
    // pills grow from 22 to 28, which makes 150 the last compact height.
    auto compact = computeVariationsLayout (input);
    EXPECT_TRUE (compact.compact);
    EXPECT_EQ (compact.sourceHeader, juce::Rectangle<int> (6, 6, 500 - 12 - 34, 26));
    EXPECT_EQ (compact.pills[0].getHeight(), 22);

    input.height = 151;
    auto normal = computeVariationsLayout (input);
    EXPECT_FALSE (normal.compact);
    EXPECT_EQ (normal.sourceHeader.getPosition(), juce::Point<int> (10, 10));
    EXPECT_EQ (normal.pills[0].getHeight(), 28);
}

TEST (VariationsPanelLayout, PillsWrapAndTheStripSitsBelowThem)
{
    std::vector<juce::Rectangle<int>> pills;
    juce::Rectangle<int> strip;
    // 100 + 6 + 100 = 206 fits in 210; the third pill starts a row; a pill
    // wider than the area is cut to it and still takes a row of its own.
    const int used = layoutMethodArea (210, false, { 100, 100, 100, 400 }, 2, &pills, &strip);
    ASSERT_EQ (pills.size(), 4u);
    // Pills are 28 high with 6 between neighbours and 5 between rows, so rows start at 0, 33 and
    // 66.
    EXPECT_EQ (pills[1], juce::Rectangle<int> (106, 0, 100, 28));
    EXPECT_EQ (pills[2], juce::Rectangle<int> (0, 33, 100, 28));
    EXPECT_EQ (pills[3], juce::Rectangle<int> (0, 66, 210, 28));
    // The last pill row ends at 66 + 28 = 94 and the strip starts 6 below it. Two parameter rows
    // of 22, one gap of 5 and 12 of padding make it 61 high, so the used height is 161.
    EXPECT_EQ (strip, juce::Rectangle<int> (0, 94 + 6, 210, 22 * 2 + 5 + 12));
    EXPECT_EQ (used, strip.getBottom());

    // With no parameter rows the strip comes back empty and adds no gap: one compact pill row
    // gives 22. A caller that needs just the height may pass null for the pills.
    EXPECT_EQ (layoutMethodArea (210, true, { 100 }, 0, nullptr, &strip), 22);
    EXPECT_TRUE (strip.isEmpty());
}

TEST (VariationsPanelLayout, MethodAreaGivesWayToTheResultsAndBottomRow)
{
    VariationsLayoutInput input;
    input.width = 420;
    input.height = 600;
    // In a row of 392, two pills take 150 + 6 + 150 = 306 and a third would need 462. Twelve pills
    // therefore make six rows, 6 * 28 + 5 * 5 = 193 high before the three parameter rows are
    // added, more than this panel can show at once.
    input.pillIdealWidths = std::vector<int> (12, 150);
    input.parameterRows = 3;
    input.hasCards = true;
    input.cardsView = true;
    const auto layout = computeVariationsLayout (input);

    EXPECT_LT (layout.methodsViewport.getHeight(), layout.methodsContentHeight);
    EXPECT_EQ (layout.methodsContentWidth, 400 - 8) << "a scroll bar takes its width off the content";
    EXPECT_EQ (layout.resultsViewport.getHeight(), 158) << "room for a row of cards is kept";
    EXPECT_EQ (layout.dragSelectedButton.getRight(), 410);
    // With no button widths given, the 400 between the margins is split into four equal quarters.
    EXPECT_EQ (layout.selectAllButton.getWidth(), 100);
    EXPECT_EQ (layout.resultsViewport.getBottom() + 4, layout.selectAllButton.getY());
    EXPECT_FALSE (layout.methodsViewport.intersects (layout.generateButton));
}
TEST (VariationsPanelLayout, ResultsTextsTakeAnotherLineRatherThanBeCut)
{
    // The panel in the drawer of a window at its first size, with German texts.
    VariationsLayoutInput input;
    input.width = 296;
    input.height = 600;
    input.hasCards = true;
    // Between margins of 10 there are 276 pixels. Title, counts and both view buttons need 140 +
    // 110 + 70 + 54 = 374, so the counts move to a line below the title.
    input.resultsTitleWidth = 140;
    input.filesCreatedWidth = 110;
    input.cardsButtonWidth = 70;
    input.listButtonWidth = 54;
    // Quarters of 276 would be 69 wide, too narrow for these texts. In pairs they fit: 121 + 151 =
    // 272 and 115 + 140 = 255, hence two rows.
    input.bottomButtonWidths = { 121, 151, 115, 140 };
    const auto narrow = computeVariationsLayout (input);

    EXPECT_TRUE (narrow.resultsCountsOnOwnLine);
    EXPECT_EQ (narrow.filesCreatedLabel.getWidth(), 110);
    EXPECT_EQ (narrow.filesCreatedLabel.getY(), narrow.resultsTitle.getBottom());
    EXPECT_EQ (narrow.filesCreatedLabel.getRight(), 286);
    EXPECT_EQ (narrow.cardsButton.getWidth(), 70);
    EXPECT_GE (narrow.resultsViewport.getY(), narrow.filesCreatedLabel.getBottom());

    EXPECT_EQ (narrow.bottomRows, 2);
    const juce::Rectangle<int> buttons[] { narrow.selectAllButton, narrow.saveSelectedButton, narrow.saveAllButton,
                                           narrow.dragSelectedButton };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_GE (buttons[i].getWidth(), input.bottomButtonWidths[i]) << i;
        EXPECT_LE (buttons[i].getRight(), 286) << i;
        EXPECT_GE (buttons[i].getY(), narrow.resultsViewport.getBottom()) << i;
    }
    EXPECT_EQ (buttons[0].getY(), buttons[1].getY());
    EXPECT_EQ (buttons[1].getRight(), 286) << "a row's last button reaches the edge";
    EXPECT_GT (buttons[2].getY(), buttons[1].getBottom());
    EXPECT_EQ (buttons[3].getBottom(), 590);

    // In a drawer's short panel the extra rows come out of the source
    // picture, not out of the methods the user chooses from.
    input.height = 362;
    input.hasCards = false;
    input.pillIdealWidths = { 120, 120, 120 };
    const auto shortPanel = computeVariationsLayout (input);
    auto unwrapped = input;
    // The comparison layout has no text widths that could force a second line or row, so the
    // height differences below come from the wrapping alone.
    unwrapped.filesCreatedWidth = 0;
    unwrapped.bottomButtonWidths = {};
    const auto before = computeVariationsLayout (unwrapped);
    EXPECT_EQ (shortPanel.bottomRows, 2);
    EXPECT_EQ (shortPanel.methodsViewport.getHeight(), before.methodsViewport.getHeight());
    EXPECT_GT (before.methodsViewport.getHeight(), 0);
    EXPECT_LT (shortPanel.sourceThumbnail.getHeight(), before.sourceThumbnail.getHeight());
    EXPECT_GE (shortPanel.sourceThumbnail.getHeight(), 60);
    EXPECT_LE (shortPanel.filesCreatedLabel.getBottom(), shortPanel.selectAllButton.getY());

    // Wide, everything stays on one line: the counts beside the title, the
    // buttons in equal quarters.
    input.width = 700;
    const auto wide = computeVariationsLayout (input);
    EXPECT_FALSE (wide.resultsCountsOnOwnLine);
    EXPECT_EQ (wide.filesCreatedLabel.getY(), wide.resultsTitle.getY());
    EXPECT_EQ (wide.filesCreatedLabel.getRight(), wide.cardsButton.getX());
    EXPECT_EQ (wide.bottomRows, 1);
    // 700 less two margins is 680, and a quarter of that, 170, holds even the widest text of 151.
    EXPECT_EQ (wide.selectAllButton.getWidth(), 170);
    EXPECT_EQ (wide.dragSelectedButton.getY(), wide.selectAllButton.getY());
}
