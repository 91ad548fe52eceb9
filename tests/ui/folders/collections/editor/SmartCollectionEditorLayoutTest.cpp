// Where the smart-collection editor's parts go for a few window sizes and how
// term cards wrap.

#include "ui/folders/collections/editor/SmartCollectionEditorLayout.h"

#include <gtest/gtest.h>

TEST (SmartCollectionEditorLayout, FullSizeWindowPlacesTheColumnsSectionsAndFooter)
{
    // The card is 760 x 600 and centred, so x = (1280 - 760) / 2 = 260 and y = (800 - 600) / 2 =
    // 100. The rectangles below are absolute window positions, not offsets inside the card.
    const auto l = SmartCollectionEditorLayout::compute (1280, 800, 12, 7, 24);
    EXPECT_EQ (l.card, juce::Rectangle<int> (260, 100, 760, 600));
    // Left column max(240, 0.4 x 740) = 296 wide; buttons split its top 40.
    EXPECT_EQ (l.addButton, juce::Rectangle<int> (272, 112, 144, 36));
    EXPECT_EQ (l.deleteButton, juce::Rectangle<int> (420, 112, 144, 36));
    EXPECT_EQ (l.list, juce::Rectangle<int> (270, 160, 296, 530));
    EXPECT_EQ (l.enabledToggle, juce::Rectangle<int> (622, 113, 42, 24));
    // Sections stack 8 px apart: 148 + 86 = 234, then 242; 242 + 158 = 400, then 408; 408 + 246 =
    // 654, where the footer starts. Changing one height moves everything under it.
    EXPECT_EQ (l.identity, juce::Rectangle<int> (576, 148, 434, 86));
    EXPECT_EQ (l.content, juce::Rectangle<int> (576, 242, 434, 158));
    EXPECT_EQ (l.keywordRules, juce::Rectangle<int> (576, 408, 434, 246));
    EXPECT_EQ (l.aiTypes.getHeight(), 56);
    EXPECT_EQ (l.iconEditor, juce::Rectangle<int> (952, 176, 46, 26));
    EXPECT_EQ (l.nameEditor, juce::Rectangle<int> (588, 176, 358, 26));
    ASSERT_EQ (l.swatches.size(), 12u);
    // The palette row gets the 20 px left of the section, not 22.
    EXPECT_EQ (l.swatches[0], juce::Rectangle<int> (590, 207, 18, 18));
    EXPECT_EQ (l.swatches[1].getX() - l.swatches[0].getX(), 25);
    // The button is 28 px wider than the last argument: 24 gives 52 here, 40 gives 68 at the end.
    EXPECT_EQ (l.addTermButton.getWidth(), 52);
    EXPECT_EQ (l.inFilePath, juce::Rectangle<int> (720, 478, 120, 26));
    // The footer is packed from the right edge at 1010: 922 + 88 = 1010, then gaps of 6 px between
    // the buttons, and the result takes what is left.
    EXPECT_EQ (l.saveButton, juce::Rectangle<int> (922, 654, 88, 36));
    EXPECT_EQ (l.closeButton, juce::Rectangle<int> (826, 654, 90, 36));
    EXPECT_EQ (l.testButton, juce::Rectangle<int> (742, 654, 78, 36));
    EXPECT_EQ (l.testResult, juce::Rectangle<int> (576, 654, 158, 36));
    EXPECT_EQ (SmartCollectionEditorLayout::compute (1280, 800, 12, 7, 40).addTermButton.getWidth(), 68);
}

TEST (SmartCollectionEditorLayout, SmallWindowsShrinkTheCardAndNothingLeavesIt)
{
    // The cards become 476 x 276, 36 x 16 and, as 20 - 24 is negative, 0 x 0.
    for (const auto size : { juce::Point<int> (500, 300), juce::Point<int> (60, 40), juce::Point<int> (20, 20) })
    {
        const auto l = SmartCollectionEditorLayout::compute (size.x, size.y, 12, 7, 24);
        SCOPED_TRACE (size.toString());
        EXPECT_EQ (l.card.getWidth(), juce::jmax (0, juce::jmin (760, size.x - 24)));
        EXPECT_EQ (l.card.getHeight(), juce::jmax (0, juce::jmin (600, size.y - 24)));
        for (const auto& r : { l.addButton, l.list, l.identity, l.content, l.keywordRules, l.testResult, l.saveButton,
                               l.termCardsViewport, l.termInput, l.aiTypes })
        {
            EXPECT_GE (r.getWidth(), 0);
            EXPECT_GE (r.getHeight(), 0);
            // A part that got no room may end up empty, and its position then does not matter.
            if (! r.isEmpty())
            {
                EXPECT_TRUE (l.card.contains (r)) << r.toString();
            }
        }
    }
}

TEST (SmartCollectionEditorLayout, TermCardsWrapIntoRows36Apart)
{
    int contentHeight = 0;
    const auto cards = flowTermCards ({ 100, 100, 100, 500 }, 300, 50, contentHeight);
    ASSERT_EQ (cards.size(), 4u);
    EXPECT_EQ (cards[0], juce::Rectangle<int> (4, 4, 100, 30));
    EXPECT_EQ (cards[1], juce::Rectangle<int> (110, 4, 100, 30));
    EXPECT_EQ (cards[2], juce::Rectangle<int> (4, 40, 100, 30)); // 216 + 100 > 296
    EXPECT_EQ (cards[3], juce::Rectangle<int> (4, 76, 292, 30)); // capped at width - 8
    // The last row ends at 76 + 30 = 106, plus a 4 px margin.
    EXPECT_EQ (contentHeight, 110);

    // Without cards the height falls back to the third argument.
    flowTermCards ({}, 300, 50, contentHeight);
    EXPECT_EQ (contentHeight, 50);
}
