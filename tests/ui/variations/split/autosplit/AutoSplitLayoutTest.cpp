// Where the AutoSplit card, its rows and their row buttons go, the row
// colours and the title's coloured file name.

#include "ui/variations/split/autosplit/AutoSplitLayout.h"

#include "ui/widgets/painters/PanelPainters.h"

#include <gtest/gtest.h>

namespace AutoSplitLayoutTest
{
using namespace AutoSplitLayout;

TEST (AutoSplitLayout, TheCardIsAtMost720WideAndItsRowsGrowTallBelow660)
{
    // The card takes the overlay's width less 24, capped at 720: 600 gives 576, while 800 would
    // give 776 and is cut to 720. The row height follows the card's width, not the overlay's, so
    // it changes between overlays of 683 and 684.
    const struct { int width; int cardWidth; int rowHeight; } cases[] {
        { 600, 576, 70 },   // compact rows
        { 800, 720, 44 },
        { 684, 660, 44 },   // 660 is wide
        { 683, 659, 70 },
        { 25, 1, 70 },
        { 24, 0, 70 },      // no card below 25
    };
    for (const auto& c : cases)
    {
        // The arguments are overlay width, overlay height, subtitle height and number of rows. A
        // height of 2000 keeps vertical room from mattering here.
        const auto card = computeCard (c.width, 2000, 30, 3);
        EXPECT_EQ (card.card.getWidth(), c.cardWidth) << c.width;
        EXPECT_EQ (card.rowHeight, c.rowHeight) << c.width;
        // Below the cap the side margin stays at 12; at 800 it is (800 - 720) / 2 = 40.
        EXPECT_EQ (card.card.getX(), (c.width - c.cardWidth) / 2) << c.width;
    }
}

TEST (AutoSplitLayout, TheCardHoldsHeaderRowsAndFooterUpToThirtyPixelsShortOfTheOverlay)
{
    // Header = subtitle height + 56; footer 58.
    const auto roomy = computeCard (800, 1000, 30, 3);
    EXPECT_EQ (roomy.headerHeight, 86);
    // 86 + 132 + 58 = 276, so in an overlay 1000 high the card starts at y 362 and its rows at
    // 448.
    EXPECT_EQ (roomy.card.getHeight(), 86 + 3 * 44 + 58);
    EXPECT_EQ (roomy.card.getY(), (1000 - roomy.card.getHeight()) / 2);
    EXPECT_EQ (roomy.viewport, juce::Rectangle<int> (40, roomy.card.getY() + 86, 720, 3 * 44));
    // Texts are inset by 18 on both sides: x 40 + 18 = 58 and width 720 - 36 = 684.
    EXPECT_EQ (roomy.title, juce::Rectangle<int> (58, roomy.card.getY() + 18, 684, 26));
    EXPECT_EQ (roomy.subtitle, juce::Rectangle<int> (58, roomy.card.getY() + 57, 684, 11));
    EXPECT_EQ (roomy.counter, juce::Rectangle<int> (58, roomy.card.getBottom() - 18 - 41, 684, 41));
    // Send at the right edge less 18, Cancel 8 to its left, both 80 x 32, 13 below the footer's top.
    EXPECT_EQ (roomy.footerTop, roomy.card.getBottom() - 58);
    // The card's right edge is 40 + 720 = 760, which puts Send at x 662 and Cancel at 574.
    EXPECT_EQ (roomy.sendButton, juce::Rectangle<int> (760 - 18 - 80, roomy.footerTop + 13, 80, 32));
    EXPECT_EQ (roomy.cancelButton, juce::Rectangle<int> (760 - 18 - 80 - 8 - 80, roomy.footerTop + 13, 80, 32));

    // Short of room, the rows' viewport gives way.
    const auto tight = computeCard (800, 300, 30, 10);
    // Ten rows would want 86 + 440 + 58 = 584, but the overlay allows 300 - 30 = 270. Header and
    // footer keep their heights, leaving 126 for the rows, which then have to scroll.
    EXPECT_EQ (tight.card.getHeight(), 270);
    EXPECT_EQ (tight.card.getY(), 15);
    EXPECT_EQ (tight.viewport.getHeight(), 270 - 86 - 58);

    // 20 - 30 is negative; the height stops at 0.
    EXPECT_EQ (computeCard (800, 20, 30, 3).card.getHeight(), 0);
}

TEST (AutoSplitLayout, TheSubtitleWrapsAt684OnWideOverlaysElseSixtyShortOfTheOverlay)
{
    // The wrap width is the overlay's less 60, held between 100 and 684: 743 gives 683, while 159
    // would give 99 and is raised to 100.
    const struct { int width; int wrap; } cases[] { { 744, 684 }, { 2000, 684 }, { 743, 683 }, { 600, 540 }, { 159, 100 }, { 20, 100 } };
    for (const auto& c : cases)
        EXPECT_EQ (subtitleWrapWidth (c.width), c.wrap) << c.width;

    const juce::String text ("Pick a row for each part. Each row plays through its own track and takes one part.");
    // Pixel heights depend on the font, so the narrow wrap is compared with the height at a very
    // generous width instead of a fixed number.
    const int oneLine = subtitleHeight (text, 2000);
    EXPECT_GT (oneLine, 0);
    EXPECT_GE (subtitleHeight (text, 100), 3 * oneLine);
}

TEST (AutoSplitLayout, WideRowsPutTheRowButtonsAtTheRightAndCompactRowsUnderTheTexts)
{
    const auto wide = computeRow (720, 44);
    EXPECT_FALSE (wide.compact);
    for (int r = 0; r < numStackRows; ++r)
        EXPECT_EQ (wide.rowButtons[(size_t) r], juce::Rectangle<int> (720 - 320 + 78 * r, 11, 72, 22)) << r;
    EXPECT_EQ (wide.play, juce::Rectangle<int> (13, 11, 22, 22));
    EXPECT_EQ (wide.thumbnail.getWidth(), 140);
    EXPECT_EQ (wide.thumbnail.getHeight(), 27);
    EXPECT_LE (wide.thumbnail.getRight(), 720 - 318);
    EXPECT_EQ (wide.name.getY(), 7);
    EXPECT_EQ (wide.name.getHeight(), 17);
    EXPECT_EQ (wide.info.getY(), 24);
    EXPECT_LE (wide.name.getRight(), wide.thumbnail.getX());

    // Compact: w = max(48, (width - 42) / 4 - 5), 5 apart from x 12, 27 above the bottom.
    const struct { int width; int buttonWidth; } cases[] { { 576, 128 }, { 300, 59 }, { 200, 48 } };
    for (const auto& c : cases)
    {
        const auto row = computeRow (c.width, 70);
        EXPECT_TRUE (row.compact);
        for (int r = 0; r < numStackRows; ++r)
            EXPECT_EQ (row.rowButtons[(size_t) r], juce::Rectangle<int> (12 + r * (c.buttonWidth + 5), 43, c.buttonWidth, 22))
                << c.width << " row " << r;
        EXPECT_EQ (row.name.getY(), 4);
        EXPECT_LE (row.thumbnail.getBottom(), row.rowButtons[0].getY());
    }
    // Half of what is right of the play button, at most 140.
    EXPECT_EQ (computeRow (576, 70).thumbnail.getWidth(), 140);
    // 245 / 2 = 122 in whole pixels. At 576 the same sum gives 260, which the cap cuts to 140.
    EXPECT_EQ (computeRow (300, 70).thumbnail.getWidth(), (300 - 24 - 25 - 6) / 2);
}

TEST (AutoSplitLayout, ARowButtonIsFoundOnlyInsideIt)
{
    const auto row = computeRow (720, 44);
    EXPECT_EQ (rowButtonAt (row, { 720 - 320 + 1, 12 }), 0);
    // The last pixel of button 3 on both axes: it covers x 634 to 705 and y 11 to 32.
    EXPECT_EQ (rowButtonAt (row, { 720 - 320 + 78 * 3 + 71, 32 }), 3);
    EXPECT_EQ (rowButtonAt (row, { 720 - 320 + 73, 20 }), -1);   // the gap between 0 and 1
    EXPECT_EQ (rowButtonAt (row, { 720 - 320 + 10, 5 }), -1);    // above
    EXPECT_EQ (rowButtonAt (row, { 100, 20 }), -1);
}

TEST (AutoSplitLayout, RowsHaveTheirColoursAndPartsWithoutARowAreGrey)
{
    // Row -1, a part left out, has lighter notes than its button grey. Any other number without a
    // colour, here 7, gets the same grey from both functions.
    const struct { int row; juce::uint32 button; juce::uint32 notes; } cases[] {
        { 0, 0xffe84040, 0xffe84040 }, { 1, 0xff4080e8, 0xff4080e8 }, { 2, 0xff9050d8, 0xff9050d8 },
        { 3, 0xff40c880, 0xff40c880 }, { -1, 0xff888888, 0xff999999 }, { 7, 0xff888888, 0xff888888 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (rowColour (c.row).getARGB(), c.button) << c.row;
        EXPECT_EQ (thumbnailColour (c.row).getARGB(), c.notes) << c.row;
    }
}

TEST (AutoSplitLayout, TheFileNameIsSetApartOnlyWhenTheTitleFitsOnOneLine)
{
    const auto font = makeUiFont (15.0f, juce::Font::plain);
    const juce::String title ("Split song.mid and send it to the MidiStack");
    // Rounded up, this is the smallest whole width that holds the title, so the first call tests
    // the exact fit and needed - 2 is surely too narrow. Measuring and splitting must use the same
    // font.
    const int needed = (int) std::ceil (font.getStringWidthFloat (title));

    const auto fits = splitTitle (title, "song.mid", font, needed);
    EXPECT_TRUE (fits.highlighted);
    EXPECT_EQ (fits.before, "Split ");
    EXPECT_EQ (fits.name, "song.mid");
    EXPECT_EQ (fits.after, " and send it to the MidiStack");

    // Three ways to lose the highlight: too little width, a name the title does not contain, and
    // no name at all. In each the whole title lands in the first run, so drawing the runs still
    // shows all of it.
    for (const auto& titleRuns : { splitTitle (title, "song.mid", font, needed - 2), splitTitle (title, "other.mid", font, 2000),
                                splitTitle (title, {}, font, 2000) })
    {
        EXPECT_FALSE (titleRuns.highlighted);
        EXPECT_EQ (titleRuns.before, title);
        EXPECT_TRUE (titleRuns.name.isEmpty());
    }
}
} // namespace AutoSplitLayoutTest
