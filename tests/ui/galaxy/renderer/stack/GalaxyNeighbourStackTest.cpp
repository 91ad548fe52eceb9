/*
 * Drives a real renderer through selection, stepping, mouse events and repaints, and checks the
 * stack of neighbours that opens around a file together with the card drawn beside it. Selecting a
 * file builds the stack, stepping moves the current position within it, and hiding a member,
 * selecting another file from outside or switching the view mode closes it. The ids, position and
 * window are read straight after a call, while the card's bounds are read after a paint, so the
 * tests repaint before they measure the card or aim at it.
 */
#include "../GalaxyRendererTestSupport.h"

#include "support/LogCapture.h"
#include "ui/widgets/overlays/NeighbourCard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace galaxy_neighbour_stack_test
{
using namespace galaxy_renderer_test;
using P = juce::Point<float>;
using Ids = std::vector<std::int64_t>;

/** An 840 × 440 map: file 1 at (200, 200) with neighbours 2..6 to its right,
    20 pixels apart, and the drum file 9 next to it. */
void row (RendererFixture& f)
{
    std::vector<GalaxyPointData> points { pointAt (1, f.worldAt (200, 200)) };
    for (int i = 2; i <= 6; ++i)
        points.push_back (pointAt (i, f.worldAt (200.0f + 20.0f * (float) (i - 1), 200)));
    // At 5 pixels from file 1 this is closer than file 2 at 20, so a stack that leaves it out was
    // chosen by class and not by distance alone.
    points.push_back (pointAt (9, f.worldAt (195, 200), 0, GalaxyPointData::drumColour));
    f.renderer.setPoints (points);
}

// A screen position given as an offset from the card's top left corner. It relies on the bounds of
// the last paint, so paint after anything that moves the card.
juce::Point<float> cardPoint (const GalaxyRenderer& r, int dx, int dy)
{
    const auto card = r.getNeighbourCardBounds();
    return { (float) (card.getX() + dx), (float) (card.getY() + dy) };
}

//==============================================================================
TEST (GalaxyNeighbourStack, AClickLinesUpTheNearestShownFilesOfTheSameClass)
{
    RendererFixture f (840, 440);
    row (f);
    // Has to exist before the first selection, because the log lines checked below are written
    // while the stack is built.
    corvane::test::ScopedLogCapture log;

    f.renderer.selectFile (1);
    EXPECT_EQ (f.renderer.getNeighbourStackIds(), (Ids { 1, 2, 3, 4, 5, 6 })) << "never the drum file";
    EXPECT_TRUE (log.contains ("[Galaxy] Neighbour stack: 5 neighbours for fileId 1"));

    // A drum file alone in its class: a stack of one, and a card with the current row only.
    f.renderer.selectFile (9);
    EXPECT_EQ (f.renderer.getNeighbourStackIds(), (Ids { 9 }));
    EXPECT_TRUE (log.contains ("[Galaxy] Neighbour stack: 0 neighbours for fileId 9"));
    f.paint();
    EXPECT_FALSE (f.renderer.getNeighbourCardBounds().isEmpty());
    // Each window entry is a file id and its offset from the current row; 0 is the current row
    // itself.
    EXPECT_EQ (f.renderer.getNeighbourWindow(), (std::vector<GalaxyNeighbourWindowEntry> { { 9, 0 } }));

    // Two neighbours at one spot: the one first in (distance, id) order.
    f.renderer.setPoints ({ pointAt (1, f.worldAt (200, 200)), pointAt (7, f.worldAt (260, 200)),
                            pointAt (3, f.worldAt (260, 200)), pointAt (8, f.worldAt (300, 200)) });
    f.renderer.selectFile (1);
    // Files 3 and 7 tie at 60 pixels and the lower id wins, although 7 comes first in the list.
    // File 8, at 100 pixels, follows.
    EXPECT_EQ (f.renderer.getNeighbourStackIds(), (Ids { 1, 3, 8 }));

    // A file without a layout position is nobody's neighbour.
    f.renderer.setPoints ({ pointAt (1, f.worldAt (200, 200)), pointAt (2, { std::nanf (""), 0.5f }),
                            pointAt (3, f.worldAt (300, 200)) });
    // A NaN coordinate gives a NaN distance, which compares false with every number and so has no
    // place in an order by distance.
    f.renderer.selectFile (1);
    EXPECT_EQ (f.renderer.getNeighbourStackIds(), (Ids { 1, 3 }));
}

TEST (GalaxyNeighbourStack, TheWindowHoldsTwoEitherSideInsideTheStack)
{
    RendererFixture f (840, 440);
    row (f);
    f.renderer.selectFile (1);
    using W = std::vector<GalaxyNeighbourWindowEntry>;
    EXPECT_EQ (f.renderer.getNeighbourWindow(), (W { { 1, 0 }, { 2, 1 }, { 3, 2 } }));
    f.renderer.stepNeighbourStack (2);
    // Position 2 is the first with two files on both sides, so the window reaches its full five
    // rows, offsets -2 to 2.
    EXPECT_EQ (f.renderer.getNeighbourWindow(), (W { { 1, -2 }, { 2, -1 }, { 3, 0 }, { 4, 1 }, { 5, 2 } }));
    f.renderer.stepNeighbourStack (2);
    f.renderer.stepNeighbourStack (1);
    // The steps 2, 2 and 1 add up to position 5, the last of six files, so nothing is left to show
    // below the current row.
    EXPECT_EQ (f.renderer.getNeighbourWindow(), (W { { 4, -2 }, { 5, -1 }, { 6, 0 } }));
    f.renderer.stepNeighbourStack (1);
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 5) << "no step past the end";
}

TEST (GalaxyNeighbourStack, TheCardsButtonsActOnlyWhenPressedAndReleasedOnTheSameZone)
{
    RendererFixture f (840, 440);
    row (f);
    std::vector<std::int64_t> selected, menus;
    f.renderer.onFileSelected = [&] (std::int64_t id) { selected.push_back (id); };
    f.renderer.onFileContextMenu = [&] (std::int64_t id, juce::Point<int>) { menus.push_back (id); };
    f.renderer.selectFile (1);
    // Drops whatever the selection above reported, so the list holds only what the card's buttons
    // cause.
    selected.clear();
    f.paint();
    // The card starts 16 pixels right of the file at (200, 200) and is centred on its height: 200
    // - 166 / 2 = 117.
    ASSERT_EQ (f.renderer.getNeighbourCardBounds(), juce::Rectangle<int> (216, 117, 290, 166));


    // The card follows its file: every press is aimed at the card as last painted.
    auto on = [&] (int dx, int dy) {
        // Stepping makes another file current and so moves the card; without this paint the next
        // click would be aimed at its old place.
        f.paint();
        return cardPoint (f.renderer, dx, dy);
    };
    // Offsets from the card's corner, not map positions. The two rows are named by their distance
    // from the current row.
    const P previous { 18, 72 }, next { 18, 94 }, play { 45, 83 }, secondBelow { 150, 148 }, firstAbove { 150, 40 };
    auto clickOn = [&] (P at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) {
        click (f.renderer, on ((int) at.x, (int) at.y), mods);
    };

    const auto pressAt = on ((int) previous.x, (int) previous.y);
    f.renderer.mouseDown (mouse (f.renderer, pressAt, pressAt));
    f.renderer.mouseUp (mouse (f.renderer, cardPoint (f.renderer, (int) next.x, (int) next.y), pressAt));
    // If the release alone counted, the "next" button would have moved the stack to position 1.
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 0) << "pressed on one button, released on another";
    EXPECT_TRUE (selected.empty());

    clickOn (next);
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 1);
    clickOn (secondBelow);
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 3);
    clickOn (previous);
    clickOn (play);
    // Next goes to file 2, the second row below to file 4, previous back to file 3, and play
    // reports file 3 once more without stepping.
    EXPECT_EQ (selected, (Ids { 2, 4, 3, 3 }));
    EXPECT_EQ (f.renderer.getSelectedFile(), 3);
    EXPECT_EQ (f.renderer.getNeighbourStackIds().size(), 6u) << "stepping keeps the stack";

    // A drag that starts on the card never pans the map.
    const auto playAt = on ((int) play.x, (int) play.y);
    drag (f.renderer, playAt, { playAt + P (40, 0) });
    EXPECT_EQ (f.renderer.getPan(), P());

    // Right button: rows give their file's menu; an empty row slot gives nothing.
    f.renderer.stepNeighbourStack (-2);
    const auto right = juce::ModifierKeys::rightButtonModifier;
    // The stack is back at position 0, so there is no file above the current one and this click
    // must add no menu.
    clickOn (firstAbove, right);
    clickOn ({ 150, 80 }, right);   // the current row
    clickOn ({ 150, 120 }, right);  // the row below it
    EXPECT_EQ (menus, (Ids { 1, 2 }));
}

TEST (GalaxyNeighbourStack, TheCardStaysBesideItsFileInsideTheMap)
{
    struct Case { const char* what; P file; juce::Rectangle<int> card; };
    // On the right of x = 700 the card would end at 700 + 16 + 290 = 1006, past the 840 wide map,
    // so it goes left: 700 - 16 - 290 = 394. Centring on y = 30 would give -53 and is held at 40;
    // centring on y = 430 would give 347 and is held at 264, which leaves 10 pixels below the
    // card.
    const Case cases[] = {
        { "room on the right", { 200, 200 }, { 216, 117, 290, 166 } },
        { "near the right edge: on the left", { 700, 200 }, { 394, 117, 290, 166 } },
        { "near the top: below the \"Filters\" button (8 + 26) by 6", { 200, 30 }, { 216, 40, 290, 166 } },
        { "near the bottom: pushed up", { 200, 430 }, { 216, 264, 290, 166 } },
    };
    for (const auto& c : cases)
    {
        RendererFixture f (840, 440);
        f.renderer.setPoints ({ pointAt (1, f.worldAt (c.file.x, c.file.y)) });
        f.renderer.selectFile (1);
        f.paint();
        EXPECT_EQ (f.renderer.getNeighbourCardBounds(), c.card) << c.what;
    }

    // A file panned some 3e10 pixels out: the card keeps to the map's edge on
    // the file's side. Its selection disc, ring and playing ring are painted
    // too (off the map, and without leaving the pixels' int range).
    struct FarCase { const char* what; float contentWidths; juce::Rectangle<int> card; };
    for (const auto& c : { FarCase { "far out to the right", 187500, { 500, 137, 290, 166 } },
                           FarCase { "far out to the left", -187500, { 10, 137, 290, 166 } } })
    {
        // A new fixture for each direction, so that the second case doesn't start from the first
        // one's pan and zoom.
        RendererFixture f (840, 440);
        f.renderer.setPoints ({ pointAt (1, f.worldAt (200, 220)) });
        f.renderer.selectFile (1);
        f.renderer.setPlayingFile (1);
        panFarOutAtZoom200 (f.renderer, { 600, 400 }, c.contentWidths);
        // Makes sure the position really lies beyond the int range of about 2.1e9, where
        // converting a float to int is undefined.
        ASSERT_GT (std::abs (f.renderer.screenPositionOf (*f.renderer.findPoint (1)).x), 1.0e10f) << c.what;
        ASSERT_FALSE (f.renderer.getNeighbourStackIds().empty()) << c.what;
        f.paint();
        // The card's middle stays at 137 + 83 = 220, the height the file was placed at; only its x
        // is held at the map's edge.
        EXPECT_EQ (f.renderer.getNeighbourCardBounds(), c.card) << c.what;
    }

    // Below the open filter panel, above the scope caption.
    {
        RendererFixture f (840, 440);
        // One file near the top and one near the bottom, so that each pushes the card against one
        // of the two limits.
        f.renderer.setPoints ({ pointAt (1, f.worldAt (200, 30)), pointAt (2, f.worldAt (200, 430)) });
        f.renderer.setFilterPanelOpen (true);
        f.renderer.showScopeNotice ("In ", "Drums", " (2)");
        f.renderer.selectFile (1);
        f.paint();
        const int panelBottom = f.renderer.getHud().overlayBottom();
        // 34 is the bottom of the "Filters" button (8 + 26). The panel has to reach lower, or the
        // next check would only repeat the closed panel's case.
        ASSERT_GT (panelBottom, 34);
        EXPECT_EQ (f.renderer.getNeighbourCardBounds().getY(), panelBottom + 6);

        f.renderer.selectFile (2);
        f.paint();
        const auto caption = f.renderer.getHud().getNotice().noticeRect;
        ASSERT_FALSE (caption.isEmpty());
        EXPECT_EQ (f.renderer.getNeighbourCardBounds().getBottom(), caption.getY() - 6);
    }

    // Too small a map: no card, but the ring and lines still show.
    RendererFixture small (300, 440);
    // A 290 pixel card would leave just 10 of this map's 300. The second file lies down and to the
    // right, so the line to it stays away from the pixel checked above file 1.
    small.renderer.setPoints ({ pointAt (1, small.worldAt (100, 200)), pointAt (2, small.worldAt (150, 250)) });
    small.renderer.selectFile (1);
    const auto image = small.paint();
    EXPECT_TRUE (small.renderer.getNeighbourCardBounds().isEmpty());
    EXPECT_EQ (image.getPixelAt (100, 189), juce::Colour (0xffff8c00)) << "the ring around the current file";
}

TEST (GalaxyNeighbourStack, ClosesWhenAFileIsHiddenOrTheSelectionMovesOn)
{
    RendererFixture f (840, 440);
    row (f);
    f.renderer.selectFile (1);
    f.renderer.setFilterIds ({ 1, 2, 3, 4, 5, 6, 9 });
    EXPECT_EQ (f.renderer.getNeighbourStackIds().size(), 6u) << "all still shown";
    // Leaves out files 4 and 9. Only file 4 is in the stack, and hiding that one member closes all
    // of it rather than shortening it.
    f.renderer.setFilterIds ({ 1, 2, 3, 5, 6 });
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty()) << "file 4 was hidden";
    f.paint();
    EXPECT_TRUE (f.renderer.getNeighbourCardBounds().isEmpty());

    f.renderer.clearFilterIds();
    f.renderer.selectFile (1);
    f.renderer.setSelectedFile (1);
    EXPECT_FALSE (f.renderer.getNeighbourStackIds().empty()) << "its own file";
    // File 2 is a member of the open stack, yet selecting it this way closes the stack, whereas
    // stepping to it would keep it.
    f.renderer.setSelectedFile (2);
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());

    f.renderer.selectFile (1);
    f.renderer.setViewMode (1);
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());
}

TEST (GalaxyNeighbourStack, OnTheCardNoFileIsHoveredAndTheRowsShowTheirTexts)
{
    // File 1 at (400, 200) with its neighbours 2..6 to the left: its card,
    // at (416, 117), covers nothing else the map draws.
    RendererFixture f (840, 440);
    std::vector<GalaxyPointData> points { pointAt (1, f.worldAt (400, 200)) };
    for (int i = 2; i <= 6; ++i)
        points.push_back (pointAt (i, f.worldAt (400.0f - 20.0f * (float) (i - 1), 200)));
    f.renderer.setPoints (points);
    int rowQueries = 0;
    // Counts the calls, to show that texts are fetched for the rows of the window and not for the
    // whole stack of six.
    f.renderer.neighbourRowProvider = [&] (std::int64_t id) {
        ++rowQueries;
        return GalaxyNeighborRowInfo { "file " + juce::String (id), "detail " + juce::String (id) };
    };
    FakePatternSource patterns;
    f.renderer.setPatternSource (&patterns);
    f.renderer.tooltipProvider = [] (std::int64_t id) {
        GalaxyTooltipData d;
        d.path = "/m/" + juce::String (id) + ".mid";
        return d;
    };
    f.renderer.selectFile (1);
    EXPECT_EQ (rowQueries, 3) << "the window: files 1, 2 and 3";
    // One pattern is requested, for the current file alone, under the path that the tooltip
    // provider gives.
    ASSERT_EQ (patterns.requests.size(), 1u);
    EXPECT_EQ (patterns.requests[0].path, "/m/1.mid");

    // The card on the map is the card painted from each row's own texts.
    const auto map = f.paint();
    const auto card = f.renderer.getNeighbourCardBounds();
    ASSERT_EQ (card, juce::Rectangle<int> (416, 117, 290, 166));
    // Paints a reference card at the same bounds, where the row at each offset keeps its file id
    // but takes the texts of the id listed for it.
    const auto cardWith = [&] (std::vector<std::int64_t> textsOf) {
        std::vector<NeighbourCardEntry> rows;
        for (int offset = 0; offset < 3; ++offset)
        {
            NeighbourCardEntry e;
            e.fileId = offset + 1;
            e.offset = offset;
            e.title = "file " + juce::String (textsOf[(size_t) offset]);
            e.subtitle = "detail " + juce::String (textsOf[(size_t) offset]);
            e.colour = juce::Colour (bassColour);
            rows.push_back (e);
        }
        return widget_test::render (840, 440, [&] (juce::Graphics& g) {
            paintNeighbourCard (g, card, rows, NeighbourCardHover::none, 0, false, true, false);
        }, juce::Colour (testBackground)).getClippedImage (card);
    };
    EXPECT_TRUE (widget_test::samePixels (map.getClippedImage (card), cardWith ({ 1, 2, 3 })));
    // The counter-check: with the texts of files 2 and 3 swapped the images must differ, otherwise
    // the match above would prove nothing.
    EXPECT_FALSE (widget_test::samePixels (map.getClippedImage (card), cardWith ({ 1, 3, 2 }))) << "the texts tell rows apart";

    f.renderer.stepNeighbourStack (1);
    // The window now holds files 1 to 4, and the texts of the first three are kept from before.
    EXPECT_EQ (rowQueries, 4) << "only file 4 is new";

    // Moves the card beside file 2, where it starts at 380 + 16 = 396 and leaves the file itself
    // free to be hovered.
    f.paint();
    moveTo (f.renderer, { 380, 200 });  // file 2, now the current one, left of the card
    ASSERT_EQ (f.renderer.getHoveredFile(), 2);
    moveTo (f.renderer, cardPoint (f.renderer, 150, 80));
    EXPECT_EQ (f.renderer.getHoveredFile(), -1);
    // A hover card opens on the fourth tick over a file, so five ticks are enough to show that
    // none is coming.
    ticks (f.renderer, 5);
    EXPECT_FALSE (f.renderer.isHoverCardShown());
}
} // namespace galaxy_neighbour_stack_test
