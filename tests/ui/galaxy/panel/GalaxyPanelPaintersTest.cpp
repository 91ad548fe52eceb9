/*
 * Checks the panel's layout and drawing helpers directly, without a pointer or a painted
 * GalaxyHud. The legend and the group badge are rendered into small images whose pixels and
 * rectangles are compared with sums worked out here, while the badge's count and the shortening of
 * long text are tested as plain functions. Where a result depends on font metrics, the tests
 * measure the text themselves and check both that the result fits and that the next larger one
 * would not.
 */
#include "ui/galaxy/panel/GalaxyHud.h"
#include "ui/galaxy/panel/GalaxyPanelPainters.h"

#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace galaxy_panel_painters_test
{
// The legend's fit rule, measured independently of the layout: the sum of
// (label width + 23), less 10.
int legendRowWidth (float fontSize)
{
    const auto font = makeUiFont (fontSize, juce::Font::plain);
    int sum = 0;
    for (const auto& entry : galaxyCategoryPalette)
        sum += textWidthCeil (font, entry.label) + 23;
    // The 23 pixels per entry include a gap of 10 to the next one, which the last entry doesn't
    // need.
    return sum - 10;
}

TEST (GalaxyCategoryLegend, TheFontShrinksInHalfStepsToTenAndTheRowNeverStartsLeftOf120)
{
    std::set<float> sizesSeen;
    for (const int mapWidth : { 1400, 660, 640, 625, 610, 595, 585, 575, 500, 160 })
    {
        // The legend gets the map's width less 130, so a map of 640 offers it 510 pixels.
        const int available = mapWidth - 130;
        const auto layout = layoutCategoryLegend (available, mapWidth + 110);
        sizesSeen.insert (layout.fontSize);

        // Doubling a size in half steps gives a whole number: 11.5 becomes 23, with no remainder.
        EXPECT_EQ (std::fmod (layout.fontSize * 2.0f, 1.0f), 0.0f) << mapWidth;
        EXPECT_GE (layout.fontSize, 10.0f) << mapWidth;
        EXPECT_LE (layout.fontSize, 13.0f) << mapWidth;
        // At 10 the font shrinks no further, so there the row may be wider than the space and the
        // check is left out.
        if (layout.fontSize > 10.0f)
        {
            EXPECT_LE (legendRowWidth (layout.fontSize), available) << mapWidth << ": too wide for its size";
        }
        // Half a step larger must not fit, which proves that the layout took the largest possible
        // size. At 13 there is no larger one to try.
        if (layout.fontSize < 13.0f)
        {
            EXPECT_GT (legendRowWidth (layout.fontSize + 0.5f), available) << mapWidth << ": shrunk too far";
        }
        EXPECT_GE (layout.startX, 120) << mapWidth;
    }
    EXPECT_TRUE (sizesSeen.count (13.0f) && sizesSeen.count (10.0f)) << "the widths must reach both ends";
    EXPECT_GE (sizesSeen.size(), 4u) << "and some sizes between them";

    // Painted in a narrow map: nine entries side by side from x = 118 (the
    // first dot at 120), each hit rectangle ending where the next begins.
    std::vector<juce::Rectangle<int>> rects;
    const auto image = widget_test::render (300, 40, [&] (juce::Graphics& g) {
        paintCategoryLegend (g, 300 - 130, 300 + 110, -1, -1, rects);
    });
    ASSERT_EQ (rects.size(), (size_t) numGalaxyCategories);
    EXPECT_EQ (rects.front().getX(), 118);
    for (size_t i = 1; i < rects.size(); ++i)
        EXPECT_EQ (rects[i].getX(), rects[i - 1].getRight()) << i;
    EXPECT_EQ (image.getPixelAt (125, 18), juce::Colour (galaxyCategoryPalette[0].colour)) << "the Drums dot";
}

TEST (GalaxyCategoryLegend, AnActiveEntryDimsTheOthersAndAPaletteReplacesTheColours)
{
    GalaxyCategoryColours grey;
    // One grey for every category, so any colour left over from the built-in palette stands out.
    grey.fill (juce::Colour (0xff808080));
    std::vector<juce::Rectangle<int>> rects;
    const auto image = widget_test::render (800, 40, [&] (juce::Graphics& g) {
        paintCategoryLegend (g, 800 - 130, 800 + 110, 2, -1, rects, &grey);
    });
    ASSERT_EQ (rects.size(), (size_t) numGalaxyCategories);
    // The dot's centre lies 7 pixels right of the entry's rectangle, as with 118 and 125 in the
    // test above.
    const auto dotCentre = [&] (int i) { return image.getPixelAt (rects[(size_t) i].getX() + 7, 18); };
    EXPECT_EQ (dotCentre (2), juce::Colour (0xff808080));
    const auto dimmed = dotCentre (0);
    // 255 * 0.3 = 76.5, hence 77 with a tolerance of 1. The channels get 3, since rounding weighs
    // more at low alpha.
    EXPECT_NEAR (dimmed.getAlpha(), 77, 1) << "0.3 of full";
    EXPECT_NEAR (dimmed.getRed(), dimmed.getGreen(), 3) << "grey from the palette, not the Drums red";
}

//==============================================================================
TEST (GalaxyGroupBadge, CountsShownMembersOnlyWhileSomethingNarrowsTheMap)
{
    // Three members with one shown, so the two possible answers, 3 and 1, can't be confused.
    GalaxyPositionGroup group;
    group.members = { 0, 1, 2 };
    group.visibleCount = 1;

    struct Case
    {
        const char* name;
        std::function<void (GalaxyFilters&, GalaxyIdSets&)> set;
        int expected;
    };
    // Each case switches on one thing alone, because any of them has to be enough. Tempo band 0 is
    // a real band, not an unset value.
    const Case cases[] = {
        { "nothing on", [] (auto&, auto&) {}, 3 },
        { "a filter", [] (GalaxyFilters& f, auto&) { f.tempoBand = 0; }, 1 },
        { "the scope", [] (auto&, GalaxyIdSets& s) { s.scopeOn = true; }, 1 },
        { "the id filter", [] (auto&, GalaxyIdSets& s) { s.idFilterOn = true; }, 1 },
        { "the similar highlight", [] (auto&, GalaxyIdSets& s) { s.similarHighlightOn = true; }, 1 },
    };
    for (const auto& c : cases)
    {
        GalaxyFilters filters;
        GalaxyIdSets sets;
        c.set (filters, sets);
        EXPECT_EQ (GalaxyHud::groupBadgeCount (group, filters, sets), c.expected) << c.name;
    }
}

TEST (GalaxyGroupBadge, APillUpAndRightOfTheGroupAndNothingBelowTwo)
{
    const auto badge = [] (int count) {
        return widget_test::render (200, 200, [count] (juce::Graphics& g) { paintGroupBadge (g, { 100.0f, 100.0f }, count); });
    };
    const auto three = badge (3);
    // The pill is (104, 82) with height 15: its left cap holds (106, 89).
    EXPECT_EQ (three.getPixelAt (106, 89).getAlpha(), 0xdd);
    // Two pixels left of the pill's edge at 104; the row at 98 is just below its end at 82 + 15 =
    // 97.
    EXPECT_EQ (three.getPixelAt (102, 89).getAlpha(), 0);
    EXPECT_EQ (three.getPixelAt (106, 98).getAlpha(), 0) << "nothing below the pill";

    // A single point needs no badge, so for counts under 2 all 40000 pixels stay transparent.
    for (const int count : { 1, 0, -2 })
        EXPECT_EQ (widget_test::countPixels (badge (count), juce::Colours::transparentBlack), 200 * 200) << count;
}

//==============================================================================
TEST (GalaxyNoticeText, ShortensInTheMiddleAndStopsAtTheDots)
{
    const auto font = makeUiFont (13.0f, juce::Font::plain);
    const juce::String text ("Collections/Drum Breaks/Vintage Funk 1972");
    const int dotsWidth = textWidthCeil (font, "...");

    // Runs from a width that holds the whole text to widths around that of the dots, where nothing
    // else fits, and on to zero and below.
    for (const int maxWidth : { 10000, 200, 120, 60, dotsWidth + 4, dotsWidth, dotsWidth - 1, 1, 0, -5 })
    {
        const auto result = shortenInMiddle (text, font, maxWidth);
        if (textWidthCeil (font, text) <= maxWidth)
        {
            EXPECT_EQ (result, text) << maxWidth;
            continue;
        }

        // Equal head and tail around the dots, the longest that fits, or the
        // dots alone when nothing does.
        ASSERT_TRUE (result.contains ("...")) << maxWidth;
        // The text has no dots of its own, so their position is the length of the head. With 5 the
        // result would be "Colle... 1972".
        const int side = result.indexOf ("...");
        EXPECT_EQ (result, text.substring (0, side) + "..." + text.substring (text.length() - side)) << maxWidth;
        if (side > 0)
        {
            EXPECT_LE (textWidthCeil (font, result), maxWidth) << maxWidth;
        }
        // At half the length, 20 of 41 characters, there is no longer head and tail to try.
        if (side < text.length() / 2)
        {
            const auto longer = text.substring (0, side + 1) + "..." + text.substring (text.length() - side - 1);
            EXPECT_GT (textWidthCeil (font, longer), maxWidth) << maxWidth << ": shortened too far";
        }
        if (maxWidth < dotsWidth)
        {
            EXPECT_EQ (result, "...") << maxWidth;
        }
    }
    // Empty text fits a width of 0 and comes back empty, not as dots.
    EXPECT_EQ (shortenInMiddle ({}, font, 0), juce::String());
}
} // namespace galaxy_panel_painters_test
