// The status banner: the counts text, its ideal width and the buttons of the
// similar and random-set lists.

#include "ui/inspector/strips/StatusBanner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace status_banner_test
{
// Checks the banner through its texts, its widths, its button areas and the pixels it paints.
// Events go straight to the mouse handlers, and painting goes into an image in memory, so no
// window is needed. One banner can change between the counts, similar and random-set forms, and
// the tests make sure that nothing of the earlier form stays behind. The button tests paint after
// changing the form and before asking for button bounds, an order to keep in new tests.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p.toFloat(),
                             now, 1, false);
}

// The image is thrown away; the call is made for the state the banner has once it has painted.
void paintOnce (StatusBanner& banner)
{
    juce::Image image (juce::Image::ARGB, banner.getWidth(), banner.getHeight(), true);
    juce::Graphics g (image);
    banner.paintEntireComponent (g, false);
}

// Goes through fromUTF8 because juce::String's plain char constructor expects ASCII.
const juce::String dot = juce::String::fromUTF8 ("\xc2\xb7");

TEST (StatusBanner, TheCountsTextNamesTheScopeTheSearchAndTheCount)
{
    struct Case
    {
        juce::int64 total;
        bool counting;
        const char* scope;
        // An empty search gives the "files in" wording with the scope in quotes; any text here
        // gives "results for" with the scope behind it.
        const char* search;
        // Shows as "(global)" just together with a search: the second case is global too, but its
        // text does not say so.
        bool global;
        // Counted from two upwards. With 0 or 1 both texts are the same, with 2 the longer one
        // ends in "2 selected".
        int selected;
        juce::String plain, withSelection;
    };
    const Case cases[] {
        { 1234, false, "All Files", "", true, 0, "1,234 files in \"All Files\"", "1,234 files in \"All Files\"" },
        { 501, true, "All Files", "", true, 1, "501 files in \"All Files\" (counting...)", "501 files in \"All Files\" (counting...)" },
        { 12, false, "Drums", "kick", false, 2, "12 results for \"kick\" " + dot + " in Drums",
          "12 results for \"kick\" " + dot + " in Drums " + dot + " 2 selected" },
        { 1000000, true, "All Files", "bass", true, 1500, "1,000,000 results for \"bass\" " + dot + " in All Files (global) (counting...)",
          "1,000,000 results for \"bass\" " + dot + " in All Files (global) (counting...) " + dot + " 1,500 selected" },
    };
    for (const auto& c : cases)
    {
        // A new banner for each case, never given a size: the text must not depend on the layout.
        StatusBanner banner;
        banner.setCounts (c.total, c.counting, c.scope, c.search, c.global, c.selected);
        EXPECT_EQ (banner.getCountsText (false), c.plain);
        EXPECT_EQ (banner.getCountsText (true), c.withSelection);
    }
}

TEST (StatusBanner, OnlyTheCountsFormHasAnIdealWidth)
{
    StatusBanner banner;
    banner.setCounts (12, false, "All Files", "", true, 1);
    // One selected row adds no text, so this is the width of the counts alone and the base for the
    // comparison with two.
    const int one = banner.getIdealWidth();
    banner.setCounts (12, false, "All Files", "", true, 2);
    EXPECT_GT (banner.getIdealWidth(), one) << "the selection part counts";
    EXPECT_GT (one, 24);
    banner.setSimilarTo ("kick.mid", 40, false);
    // -1 stands for having no ideal width, so a caller has to test for it before using the value
    // as a size.
    EXPECT_EQ (banner.getIdealWidth(), -1);
    banner.setRandomSet ("kick.mid", 5, { { "REF", 1, juce::Colour (0xff8b6914) } }, "Am");
    EXPECT_EQ (banner.getIdealWidth(), -1);
}

TEST (StatusBanner, ButtonsActInTheirListsOnlyAndNeverAfterTheCountsReturn)
{
    StatusBanner banner;
    banner.setSize (700, 26);
    int clears = 0, rerolls = 0;
    banner.onClear = [&] { ++clears; };
    banner.onReroll = [&] { ++rerolls; };

    banner.setSimilarTo ("kick.mid", 40, true);
    paintOnce (banner);
    // An assertion that stops the test, because the centre of an empty area would be a meaningless
    // place to press.
    ASSERT_FALSE (banner.getClearBounds().isEmpty());
    EXPECT_TRUE (banner.getRerollBounds().isEmpty()) << "a similar list has no Re-roll";
    banner.mouseDown (pressAt (banner, banner.getClearBounds().getCentre()));
    EXPECT_EQ (clears, 1);

    banner.setRandomSet ("kick.mid", 5, { { "REF", 1, juce::Colour (0xff8b6914) }, { "DRUMS", 2, juce::Colours::red } }, "Am");
    paintOnce (banner);
    // Kept as copies, since the last part of the test presses these places after the buttons have
    // gone.
    const auto reroll = banner.getRerollBounds(), clear = banner.getClearBounds();
    ASSERT_FALSE (reroll.isEmpty());
    EXPECT_LT (reroll.getRight(), clear.getX()) << "Re-roll left of Clear";
    banner.mouseMove (pressAt (banner, reroll.getCentre()));
    // 2 is the Re-roll button; moving over it is enough, without a press.
    EXPECT_EQ (banner.getHoverTarget(), 2);
    banner.mouseDown (pressAt (banner, reroll.getCentre()));
    banner.mouseDown (pressAt (banner, clear.getCentre()));
    EXPECT_EQ (rerolls, 1);
    // The second one: the press in the similar list above was the first.
    EXPECT_EQ (clears, 2);

    banner.setCounts (40, false, "All Files", "", true, 0);
    // Pressed before any repaint, when a leftover button area would still answer. The press after
    // paintOnce checks the same once the counts have been drawn.
    banner.mouseDown (pressAt (banner, clear.getCentre()));
    banner.mouseDown (pressAt (banner, reroll.getCentre()));
    paintOnce (banner);
    banner.mouseDown (pressAt (banner, clear.getCentre()));
    EXPECT_EQ (clears, 2);
    EXPECT_EQ (rerolls, 1);
    EXPECT_TRUE (banner.getClearBounds().isEmpty());
}

TEST (StatusBanner, TheSelectedCountGoesRightUnlessTheBannerSharesItsRow)
{
    // Painted alone, two selected rows show in orange at the right; inline,
    // the selection is part of the grey text on the left.
    auto orangeColumns = [] (bool isInline) {
        StatusBanner banner;
        banner.setSize (600, 26);
        banner.setCounts (1234, false, "All Files", "", true, 2);
        banner.setInlineLayout (isInline);
        juce::Image image (juce::Image::ARGB, 600, 26, true);
        {
            juce::Graphics g (image);
            banner.paintEntireComponent (g, false);
        }
        int count = 0;
        // Counts columns, not pixels: the break leaves a column at its first orange pixel, so the
        // result is at most 600.
        for (int x = 0; x < 600; ++x)
            for (int y = 0; y < 26; ++y)
                if (auto c = image.getPixelAt (x, y); c.getRed() > 150 && c.getBlue() < 60 && c.getAlpha() > 100)
                {
                    ++count;
                    break;
                }
        return count;
    };
    // Grey never passes the colour test, as its red and blue are equal: red above 150 means blue
    // above 150 too, not below 60.
    EXPECT_GT (orangeColumns (false), 0);
    EXPECT_EQ (orangeColumns (true), 0);
}
TEST (StatusBanner, TheSearchNoteFollowsTheCountsInTheAccentAndOnlyThere)
{
    // The columns where orange text is drawn, left to right.
    auto orangeColumns = [] (StatusBanner& banner)
    {
        juce::Image image (juce::Image::ARGB, banner.getWidth(), banner.getHeight(), true);
        {
            juce::Graphics g (image);
            banner.paintEntireComponent (g, false);
        }
        // Filled from x = 0 upwards, so front is the leftmost orange column and back the
        // rightmost.
        std::vector<int> columns;
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (auto c = image.getPixelAt (x, y); c.getRed() > 150 && c.getBlue() < 60 && c.getAlpha() > 100)
                {
                    columns.push_back (x);
                    break;
                }
        return columns;
    };

    StatusBanner banner;
    banner.setSize (900, 26);
    banner.setCounts (1234, false, "All Files", "bpm:100-130", true, 0);
    const int plainWidth = banner.getIdealWidth();
    // Nothing is orange yet, with no rows selected and no note, so the columns found later belong
    // to the note.
    EXPECT_TRUE (orangeColumns (banner).empty());

    const juce::String note = "Not understood: bpm:100-130 (use bpm:>=100 bpm:<=130)";
    banner.setSearchNote (note);
    EXPECT_EQ (banner.getSearchNote(), note);
    EXPECT_EQ (banner.getTooltip(), note) << "readable whole when the list is narrow";
    EXPECT_GT (banner.getIdealWidth(), plainWidth + 200) << "the note counts in the width the banner asks for";
    const auto noted = orangeColumns (banner);
    ASSERT_FALSE (noted.empty());
    // Measured with an 11 px font as an estimate of where the counts end. The check uses half of
    // it, which leaves room for small differences in drawing.
    const auto countsWidth = (int) std::ceil (juce::Font (11.0f).getStringWidthFloat (banner.getCountsText (false)));
    EXPECT_GT (noted.front(), countsWidth / 2) << "the note comes after the counts";
    EXPECT_GT (noted.back() - noted.front(), 200) << "the note is drawn whole, not squeezed into a corner";

    // In the right half, where the selected count goes, when nothing is
    // selected: a long note uses it.
    EXPECT_GT (noted.back(), 900 / 2);

    // The other lists show no search, and clear the note with it.
    banner.setSimilarTo ("kick.mid", 40, false);
    EXPECT_TRUE (banner.getSearchNote().isEmpty());
    EXPECT_TRUE (banner.getTooltip().isEmpty());
    // Given again so that the check on the random set does not rest on what the similar list
    // cleared.
    banner.setSearchNote (note);
    banner.setRandomSet ("kick.mid", 5, {}, "Am");
    EXPECT_TRUE (banner.getSearchNote().isEmpty());
}
} // namespace status_banner_test
