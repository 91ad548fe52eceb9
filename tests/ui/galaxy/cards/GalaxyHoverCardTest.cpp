/*
 * Checks the galaxy hover card from its model to its pixels. The early tests compare computed
 * widths, bounds and text lines with exact values; the later ones paint the card over black and
 * probe single pixels or count inked ones at offsets from those same bounds. Layout and painting
 * are thereby held to each other: a change to line heights or insets has to be made in both.
 * Widths depend on the font and the current translation, so they are measured at run time and not
 * written down as numbers.
 */
#include "ui/galaxy/cards/GalaxyHoverCard.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace galaxy_hover_card_test
{
std::shared_ptr<const NotePattern> oneNotePattern()
{
    auto p = std::make_shared<NotePattern>();
    p->notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    p->lowestNote = p->highestNote = 60;
    p->lengthBeats = 1.0;
    p->contentEndBeats = 4.0;
    return p;
}

// A minimal model: a name and an anchor in a map of the given size, with no pattern, group or deep
// zoom set here.
GalaxyHoverCardModel cardAt (juce::Point<int> anchor, int w = 800, int h = 600)
{
    GalaxyHoverCardModel model;
    model.componentWidth = w;
    model.componentHeight = h;
    model.anchor = anchor;
    model.data.name = "kick_01.mid";
    return model;
}

//==============================================================================
TEST (GalaxyHoverCard, OpensBesideThePointAndStaysTenPixelsInsideTheEdges)
{
    // W: the card's width, as wide as its hint needs (see TheHintIsReadWholeWithinTheMap).
    const int W = galaxyHoverCardWidth (cardAt ({ 0, 0 }));
    // Measured separately, so the table does not rely on a deep zoom card being as wide as a plain
    // one.
    const int deepW = [] {
        auto model = cardAt ({ 0, 0 });
        model.deepZoom = true;
        return galaxyHoverCardWidth (model);
    }();
    struct Case
    {
        const char* what;
        juce::Point<int> anchor;
        int w, h;
        bool pattern, deepZoom;
        int members;
        juce::Rectangle<int> expected;
    };
    // The card starts 15 pixels right of the anchor and is centred on it vertically: 100 + 15 =
    // 115 and 300 - 70 / 2 = 265. It flips once its right edge would pass 790, ten short of 800.
    // An anchor at 775 - W ends exactly there and stays; 776 - W would end at 791, so the left
    // edge becomes 776 - W - 15 - W = 761 - 2W. Vertically, an anchor at 590 would give a top of
    // 555, which is pushed up to 600 - 10 - 70 = 520.
    const Case cases[] = {
        { "right of the point, centred", { 100, 300 }, 800, 600, false, false, 0, { 115, 265, W, 70 } },
        { "100 px from the right edge flips left", { 700, 300 }, 800, 600, false, false, 0, { 685 - W, 265, W, 70 } },
        { "ending exactly 10 px short of the edge stays right", { 775 - W, 300 }, 800, 600, false, false, 0, { 790 - W, 265, W, 70 } },
        { "one pixel further flips", { 776 - W, 300 }, 800, 600, false, false, 0, { 761 - 2 * W, 265, W, 70 } },
        { "near the bottom: pushed up", { 100, 590 }, 800, 600, false, false, 0, { 115, 520, W, 70 } },
        { "near the top: clamped to 10", { 100, 5 }, 800, 600, false, false, 0, { 115, 10, W, 70 } },
        { "a view lower than the card starts at 10", { 100, 20 }, 800, 50, false, false, 0, { 115, 10, W, 70 } },
        { "a pattern makes it 110 high", { 100, 300 }, 800, 600, true, false, 0, { 115, 245, W, 110 } },
        { "deep zoom adds 16", { 100, 300 }, 800, 600, false, true, 0, { 115, 257, deepW, 86 } },
        { "a group of two or more adds 15", { 100, 300 }, 800, 600, false, false, 3, { 115, 258, W, 85 } },
        { "a group of one adds nothing", { 100, 300 }, 800, 600, false, false, 1, { 115, 265, W, 70 } },
        { "all three, odd height halved down", { 100, 300 }, 800, 600, true, true, 2, { 115, 230, deepW, 141 } },
        { "an unknown point sits at the origin", { 0, 0 }, 800, 600, false, false, 0, { 15, 10, W, 70 } },
        { "no room on either side: inside the map, over the point", { 160, 300 }, 400, 600, false, false, 0, { 10, 265, W, 70 } },
        { "no room on either side, near the left edge", { 20, 300 }, 250, 600, false, false, 0, { 10, 265, W, 70 } },
    };
    for (const auto& c : cases)
    {
        auto model = cardAt (c.anchor, c.w, c.h);
        if (c.pattern)
            model.pattern = oneNotePattern();
        // Heights add up from 70: a pattern brings 40, deep zoom 16 and a group of two or more 15.
        // All three make 141, whose half is cut to 70, so the top is 300 - 70 = 230.
        model.deepZoom = c.deepZoom;
        model.groupMembers = c.members;
        model.groupVisible = c.members;
        EXPECT_EQ (galaxyHoverCardBounds (model), c.expected) << c.what;
    }
}

TEST (GalaxyHoverCard, TheHintIsReadWholeWithinTheMap)
{
    // The card is 220 wide unless its hint needs more, and then as wide as
    // the hint and the text's insets, up to the map's width less 10 pixels
    // on either side.
    const auto needed = [] {
        // Rounded up so that a fraction of a pixel cannot cut the last letter, with the inset
        // counted once for each side. As a lambda it measures again after the language changes
        // below.
        return (int) std::ceil (galaxyHoverHintFont().getStringWidthFloat (galaxyHoverHintText()))
               + 2 * GalaxyHoverCard::textInset;
    };
    const int english = galaxyHoverCardWidth (cardAt ({ 100, 100 }));
    EXPECT_GE (english, GalaxyHoverCard::width);
    EXPECT_GE (english, needed());

    // The mappings are global to the process and JUCE takes ownership of the object passed in, so
    // it must not be deleted here. The translated hint is longer than the English one, which
    // forces a wider card.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"Drag selected to DAW | Right-click for actions\" = "
        "\"Die ausgewählten Dateien in die DAW ziehen | Rechtsklick für alle Aktionen\"\n",
        false));
    const int translated = galaxyHoverCardWidth (cardAt ({ 100, 100 }));
    EXPECT_GT (translated, english);
    EXPECT_GE (translated, needed());
    // A narrow map keeps the card inside it.
    EXPECT_EQ (galaxyHoverCardWidth (cardAt ({ 100, 100 }, 300, 600)), 280);
    // The minimum width outranks the map's limit: 200 less 20 would be 180, but the card stays at
    // 220. At 300 the limit is 280, above the minimum, so there the limit decides.
    EXPECT_EQ (galaxyHoverCardWidth (cardAt ({ 100, 100 }, 200, 600)), GalaxyHoverCard::width);
    // Frees the test mappings and returns to untranslated text; left in place, they would change
    // the widths measured by later tests in the same process.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}

TEST (GalaxyHoverCard, TheDetailLineJoinsWhatIsPresentAndDropsATrailingSeparator)
{
    struct Case
    {
        const char* key;
        int bpm;
        double bars;
        int notes;
        const char* expected;
    };
    // Bars are cut to whole numbers, so 8.7 reads as 8. Zero and negative values leave their part
    // out, and so do infinity and NaN, which have no integer value to convert to. Separators stand
    // only between parts that are present.
    const Case cases[] = {
        { "C major", 0, 8.7, 120, "C major | 8 bars | 120 notes" },
        { "C major", 0, 0.0, 0, "C major" },
        { "", 128, 4.0, 0, "128 BPM | 4 bars" },
        { "A minor", 90, 0.0, 16, "A minor | 90 BPM | 16 notes" },
        { "", 0, 0.0, 0, "" },
        { "", -5, -2.0, -1, "" },
        { "", 0, std::numeric_limits<double>::infinity(), 5, "5 notes" },
        { "D", 0, std::numeric_limits<double>::quiet_NaN(), 0, "D" },
    };
    for (const auto& c : cases)
    {
        GalaxyTooltipData data;
        data.key = c.key;
        data.bpm = c.bpm;
        data.bars = c.bars;
        data.notes = c.notes;
        EXPECT_EQ (galaxyHoverDetailLine (data), juce::String (c.expected)) << c.key << " " << c.bars;
    }
}

TEST (GalaxyHoverCard, TheGroupLineCountsShownFilesOnlyWhileAFilterIsActive)
{
    EXPECT_EQ (galaxyHoverGroupLine (3, 1, true), "1/3 files here");
    EXPECT_EQ (galaxyHoverGroupLine (3, 1, false), "3 files here");
    EXPECT_EQ (galaxyHoverGroupLine (3, 3, false), "3 files here");
    // Fewer than two members give no line, even with a filter active. This matches the bounds,
    // where a group of one adds no height.
    EXPECT_EQ (galaxyHoverGroupLine (1, 1, true), "");
    EXPECT_EQ (galaxyHoverGroupLine (0, 0, false), "");
}

//==============================================================================
// Rendered over opaque black: the box's 0xee333333 blends to about 0x2f2f2f.
bool isBoxColour (juce::Colour c)
{
    const auto expected = juce::Colour (0xff000000).overlaidWith (juce::Colour (0xee333333));
    // One step of tolerance per channel absorbs rounding in the blend: 0x33 at alpha 0xee over
    // black is 51 * 238 / 255 = 47.6, which may come out as 47 or 48.
    return std::abs (c.getRed() - expected.getRed()) <= 1 && std::abs (c.getGreen() - expected.getGreen()) <= 1
           && std::abs (c.getBlue() - expected.getBlue()) <= 1;
}

juce::Image renderCard (const GalaxyHoverCardModel& model)
{
    // The image is as large as the map, so card bounds can be used directly as pixel coordinates.
    return widget_test::render (model.componentWidth, model.componentHeight,
                                [&] (juce::Graphics& g) { paintGalaxyHoverCard (g, model); }, juce::Colours::black);
}

TEST (GalaxyHoverCard, PaintsItsBoxWhereItsBoundsSayOnTheSideTheFlipChose)
{
    for (const auto anchor : { juce::Point<int> (100, 300), juce::Point<int> (700, 300) })
    {
        const auto model = cardAt (anchor);
        const auto box = galaxyHoverCardBounds (model);
        const auto image = renderCard (model);
        // The column right of every text line, inside the box.
        EXPECT_TRUE (isBoxColour (image.getPixelAt (box.getX() + 215, box.getCentreY()))) << anchor.x;
        // These probes stand two or three pixels outside the left, right and top edges, so a box
        // painted on the wrong side or too large would cover at least one of them.
        EXPECT_EQ (image.getPixelAt (box.getX() - 3, box.getCentreY()), juce::Colours::black) << anchor.x;
        EXPECT_EQ (image.getPixelAt (box.getRight() + 2, box.getCentreY()), juce::Colours::black) << anchor.x;
        EXPECT_EQ (image.getPixelAt (box.getX() + 110, box.getY() - 2), juce::Colours::black) << anchor.x;
    }
}

TEST (GalaxyHoverCard, TheThumbnailTakesTheNextLineBelowTheDetailsAndTheStars)
{
    // Without stars the thumbnail starts right under the detail line (y + 38),
    // with them one line lower (y + 53); its background is 0xff141414.
    const juce::Colour thumbnailBackground (0xff141414);
    for (const int rating : { 0, 3 })
    {
        auto model = cardAt ({ 100, 300 });
        model.data.rating = rating;
        const int thumbnailTop = rating > 0 ? 53 : 38;

        if (rating == 0)
        {
            // Without a pattern there is no thumbnail (the hint starts lower).
            const auto plainBox = galaxyHoverCardBounds (model);
            EXPECT_TRUE (isBoxColour (renderCard (model).getPixelAt (plainBox.getX() + 200, plainBox.getY() + thumbnailTop + 3)));
        }

        model.pattern = oneNotePattern();
        const auto withPattern = renderCard (model);
        // The bounds are taken again because the pattern makes the card taller and moves its top:
        // without stars, from 265 up to 245.
        const auto box = galaxyHoverCardBounds (model);
        EXPECT_EQ (withPattern.getPixelAt (box.getX() + 200, box.getY() + thumbnailTop + 3), thumbnailBackground) << rating;
        // Two pixels above the thumbnail and 31 below its top the box must show again, which pins
        // down where it starts and limits its height. With stars the upper probe falls at 51, in
        // the star line, so the stars must not reach column 200.
        EXPECT_TRUE (isBoxColour (withPattern.getPixelAt (box.getX() + 200, box.getY() + thumbnailTop - 2))) << rating;
        EXPECT_TRUE (isBoxColour (withPattern.getPixelAt (box.getX() + 200, box.getY() + thumbnailTop + 31))) << rating;
    }
}

// Counts the pixels that differ from the box colour. The area has to lie inside the card, since
// the black map around it would count as ink too.
int inkedPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += isBoxColour (image.getPixelAt (x, y)) ? 0 : 1;
    return n;
}

TEST (GalaxyHoverCard, OnlyADeepZoomCardWritesTheLineAboveTheHint)
{
    for (const bool deep : { false, true })
    {
        auto model = cardAt ({ 100, 300 });
        model.deepZoom = deep;
        const auto box = galaxyHoverCardBounds (model);
        const auto image = renderCard (model);
        // Both strips are measured from the bottom edge, so they fit the 70 and the 86 pixel card
        // alike. This one covers 32 to 18 pixels above the bottom and the hint's covers 16 to 2,
        // so the hint cannot be counted here. The threshold of 20 only asks for some text, because
        // exact counts vary with the font.
        const int inked = inkedPixelsIn (image, { box.getX() + 8, box.getBottom() - 32, 204, 14 });
        if (deep)
            EXPECT_GT (inked, 20);
        else
            EXPECT_EQ (inked, 0);
        // The hint is always there.
        EXPECT_GT (inkedPixelsIn (image, { box.getX() + 8, box.getBottom() - 16, 204, 14 }), 20) << deep;
    }
}
} // namespace galaxy_hover_card_test
