/*
 * Pins down the pixel arithmetic of layoutSplitResultCards, which turns a viewport size and a card
 * count into rectangles for a grid or a list. The tests build their input with cardsIn and compare
 * the result with numbers worked out by hand, so no component or window is involved. In these
 * numbers the scroll bar's thickness comes off the width only when the rows are taller than the
 * viewport.
 */
#include "ui/variations/split/cards/SplitCardLayout.h"

#include <gtest/gtest.h>

namespace
{
SplitCardLayoutInput cardsIn (int width, int height, int count, bool list, bool compact = false, int scrollBar = 8)
{
    SplitCardLayoutInput input;
    input.viewportWidth = width;
    input.viewportHeight = height;
    input.numCards = count;
    input.listView = list;
    input.compactPanel = compact;
    input.scrollBarThickness = scrollBar;
    return input;
}
} // namespace

TEST (SplitCardLayout, GridColumnsCardWidthAndRowsFollowTheWidthLeftBesideTheScrollBar)
{
    const struct
    {
        const char* what;
        SplitCardLayoutInput input;
        // Two columns need 2 x 200 px plus an 8 px gap, hence the step at 408. A full-size row
        // takes 174 px, the 166 px card and its gap, and contentHeight does not drop below the
        // viewport: three rows need 522 px but report 600.
        int columns, cardWidth, rows, contentWidth, contentHeight;
        juce::Rectangle<int> last;
    } cases[] {
        { "five cards, room for all rows", cardsIn (500, 600, 5, false), 2, 246, 3, 500, 600, { 0, 348, 246, 166 } },
        { "407 px is one column", cardsIn (407, 2000, 3, false), 1, 407, 3, 407, 2000, { 0, 348, 407, 166 } },
        { "408 px is two", cardsIn (408, 2000, 3, false), 2, 200, 2, 408, 2000, { 0, 174, 200, 166 } },
        // 522 px of rows in 300: the scroll bar's 8 px leave 492.
        { "taller than the viewport", cardsIn (500, 300, 5, false), 2, 242, 3, 492, 522, { 0, 348, 242, 166 } },
        // Without the bar's 20 px the width falls below 408: one column.
        { "the bar costs a column", cardsIn (420, 300, 4, false, false, 20), 1, 400, 4, 400, 696, { 0, 522, 400, 166 } },
        { "compact cards", cardsIn (500, 600, 3, false, true), 2, 246, 2, 500, 600, { 0, 152, 246, 144 } },
    };
    for (const auto& c : cases)
    {
        const auto layout = layoutSplitResultCards (c.input);
        SCOPED_TRACE (c.what);
        EXPECT_EQ (layout.columns, c.columns);
        EXPECT_EQ (layout.cardWidth, c.cardWidth);
        EXPECT_EQ (layout.rows, c.rows);
        EXPECT_EQ (layout.contentWidth, c.contentWidth);
        EXPECT_EQ (layout.contentHeight, c.contentHeight);
        // Calling back() on an empty vector is undefined, so a wrong count has to end the test
        // here.
        ASSERT_EQ ((int) layout.cards.size(), c.input.numCards);
        EXPECT_EQ (layout.cards.back(), c.last);
        EXPECT_FALSE (layout.isAnomalous());
    }

    // The second column starts one gap after the first card.
    const auto five = layoutSplitResultCards (cardsIn (500, 600, 5, false));
    EXPECT_EQ (five.cards[1], juce::Rectangle<int> (254, 0, 246, 166));
    EXPECT_EQ (five.cards[3], juce::Rectangle<int> (254, 174, 246, 166));
}

TEST (SplitCardLayout, ListRowsSitUnderTheHeaderAndGiveWayToTheScrollBarOnlyWhenTheyOverflow)
{
    // Three rows need 3 x 50 + 20 = 170 px.
    const auto fits = layoutSplitResultCards (cardsIn (300, 170, 3, true));
    ASSERT_EQ (fits.cards.size(), 3u);
    EXPECT_EQ (fits.cards[0], juce::Rectangle<int> (0, 20, 300, 42));
    EXPECT_EQ (fits.cards[2], juce::Rectangle<int> (0, 120, 300, 42));
    EXPECT_EQ (fits.contentHeight, 170);

    // One pixel short of 170 brings the bar in: 300 - 8 = 292 px of width, with the second row at
    // 20 + 50 = 70.
    const auto overflows = layoutSplitResultCards (cardsIn (300, 169, 3, true));
    EXPECT_EQ (overflows.cards[1], juce::Rectangle<int> (0, 70, 292, 42));
    EXPECT_EQ (overflows.contentWidth, 292);
    EXPECT_EQ (overflows.contentHeight, 170);
}

TEST (SplitCardLayout, CardsWithoutRoomAreAnAnomalyButNoCardsAreNot)
{
    EXPECT_TRUE (layoutSplitResultCards (cardsIn (0, 400, 2, false)).isAnomalous());
    EXPECT_TRUE (layoutSplitResultCards (cardsIn (6, 100, 2, true, false, 8)).isAnomalous()); // the bar takes it all
    EXPECT_FALSE (layoutSplitResultCards (cardsIn (0, 400, 0, false)).isAnomalous());
    // Without cards the content is simply as tall as the viewport.
    EXPECT_EQ (layoutSplitResultCards (cardsIn (0, 400, 0, false)).contentHeight, 400);
}
