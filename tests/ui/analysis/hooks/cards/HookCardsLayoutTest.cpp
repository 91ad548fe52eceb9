/*
 * Pins the exact rectangles that layoutHookCards returns for a given viewport, without creating a
 * component. Each test fills the input through everything(), changes what it needs and compares
 * positions, so a changed margin or height shows up as a wrong number. Sections stack as motifs,
 * gem and loop, each starting where the one before it ended.
 */
#include "ui/analysis/hooks/cards/HookCardsLayout.h"

#include <gtest/gtest.h>

namespace hook_cards_layout_test
{
using R = juce::Rectangle<int>;

HookCardsInput everything (int width, int height, int motifs = 3)
{
    HookCardsInput in;
    in.viewportWidth = width;
    in.viewportHeight = height;
    in.scrollBarThickness = 10;
    in.motifCards = motifs;
    in.gemCard = in.loopCard = true;
    in.gemButtonWidth = in.loopButtonWidth = 130;
    return in;
}

TEST (HookCardsLayout, TwoColumnsFrom358PxWithTheButtonsBesideTheirCards)
{
    // Two cards and an 8 px gap: (358 - 8) / 2 = 175, which puts the second column at 175 + 8 =
    // 183.
    const auto l = layoutHookCards (everything (358, 2000));
    EXPECT_EQ (l.columns, 2);
    EXPECT_EQ (l.cardWidth, 175);
    EXPECT_EQ (l.motifHeader, R (0, 0, 358, 18));
    EXPECT_EQ (l.motifCards[1], R (183, 18, 175, 128));
    EXPECT_EQ (l.motifCards[2], R (0, 154, 175, 128));
    // Three motifs take two rows: the gem section starts at 18 + 272.
    EXPECT_EQ (l.gemHeader, R (0, 290, 358, 18));
    EXPECT_EQ (l.gemCard, R (0, 308, 175, 128));
    EXPECT_EQ (l.gemButton, R (183, 308, 130, 28));
    // The gem section ends 8 px below its card: 308 + 128 + 8 = 444.
    EXPECT_EQ (l.loopHeader, R (0, 444, 358, 24));
    EXPECT_EQ (l.loopCard, R (0, 468, 175, 128));
    EXPECT_EQ (l.loopButton, R (183, 468, 130, 28));
    EXPECT_EQ (l.contentHeight, 2000);
}

TEST (HookCardsLayout, OneColumnBelow358PxWithTheButtonsUnderTheirCards)
{
    const auto l = layoutHookCards (everything (357, 2000));
    EXPECT_EQ (l.columns, 1);
    EXPECT_EQ (l.motifCards[1], R (0, 154, 357, 128));
    EXPECT_EQ (l.gemHeader.getY(), 18 + 3 * 136);
    EXPECT_EQ (l.gemButton, R (0, 426 + 154, 130, 28));
    // A button below its card adds a row: 18 + 128 + 8 + 28 + 8 = 190 for the gem section, and 196
    // for the loop section with its 24 px header.
    EXPECT_EQ (l.loopHeader.getY(), 426 + 190);
    EXPECT_EQ (l.loopButton, R (0, 616 + 160, 130, 28));
    EXPECT_EQ (l.contentHeight, 2000);

    // A short viewport scrolls: the content is as tall as the cards.
    EXPECT_EQ (layoutHookCards (everything (357, 100)).contentHeight, 616 + 196);
}

TEST (HookCardsLayout, AScrollBarNarrowsTheContentAndMayDropToOneColumn)
{
    const auto tall = layoutHookCards (everything (364, 2000));
    EXPECT_EQ (tall.contentWidth, 364);
    EXPECT_EQ (tall.columns, 2);
    // At 300 px the cards no longer fit, so the bar takes 10 px: 354 is under 358 and the columns
    // are decided again.
    const auto scrolled = layoutHookCards (everything (364, 300));
    EXPECT_EQ (scrolled.contentWidth, 354);
    EXPECT_EQ (scrolled.columns, 1);
    EXPECT_EQ (scrolled.cardWidth, 354);
}

TEST (HookCardsLayout, MissingSectionsTakeNoRoomAndKeepTheirHeadersHidden)
{
    auto in = everything (400, 2000, 0);
    in.loopCard = false;
    const auto gemOnly = layoutHookCards (in);
    EXPECT_TRUE (gemOnly.motifHeader.isEmpty());
    EXPECT_TRUE (gemOnly.loopHeader.isEmpty());
    EXPECT_EQ (gemOnly.gemHeader, R (0, 0, 400, 18));

    const auto nothing = layoutHookCards ({ 300, 200, 10, 0, false, false, 0, 0 });
    EXPECT_EQ (nothing.contentHeight, 200);
    EXPECT_TRUE (nothing.motifCards.empty());

    // A button never grows past its column.
    in.gemButtonWidth = 500;
    // The second column is what the card and the gap leave: 400 - 196 - 8 = 196, although the
    // button asks for 500.
    EXPECT_EQ (layoutHookCards (in).gemButton.getWidth(), 400 - 196 - 8);
    in.viewportWidth = 200;
    EXPECT_EQ (layoutHookCards (in).gemButton.getWidth(), 200);
}
} // namespace hook_cards_layout_test
