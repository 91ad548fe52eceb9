#include "ui/widgets/WidgetTestSupport.h"

#include "ui/inspector/strips/DrawerTabStrip.h"
#include "ui/inspector/strips/DrawerTools.h"

#include "support/DrawnText.h"

#include <gtest/gtest.h>

namespace drawer_tab_strip_test
{
using namespace widget_test;
using Layout = DrawerTabStrip::Layout;

TEST (DrawerTabStripLayout, HeightPicksRowGridOrRailAndPlacesEveryPosition)
{
    EXPECT_EQ (DrawerTabStrip::layoutFor (false, 69), Layout::row);
    EXPECT_EQ (DrawerTabStrip::layoutFor (false, 70), Layout::grid);
    EXPECT_EQ (DrawerTabStrip::layoutFor (false, 0), Layout::grid);
    EXPECT_EQ (DrawerTabStrip::layoutFor (true, 69), Layout::rail);

    struct Case { bool collapsed; int w, h, p; juce::Rectangle<int> expected; };
    const std::vector<Case> cases {
        // Row: 266 px content after the 18 px lead, steps of 24; the last tab takes the rest.
        { false, 300, 69, 0, { 28, 2, 20, 65 } },
        { false, 300, 69, 9, { 244, 2, 28, 65 } },
        { false, 30, 69, 0, {} },                   // no room for a step
        // Grid: two rows of five, the last column takes the rest.
        { false, 300, 70, 0, { 10, 4, 49, 27 } },
        { false, 300, 70, 5, { 10, 39, 49, 27 } },
        { false, 300, 70, 9, { 222, 39, 50, 27 } },
        // Rail: rows of (height - 22) / 10 from y 24; below 5 px no row exists.
        { true, 18, 272, 3, { 2, 99, 14, 21 } },
        { true, 18, 71, 0, {} },
        { true, 18, 72, 0, { 2, 24, 14, 1 } },
        { true, 4, 272, 0, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DrawerTabStrip::positionBounds (c.collapsed, c.w, c.h, c.p), c.expected)
            << c.collapsed << " " << c.w << "x" << c.h << " p" << c.p;
}

struct Strip
{
    DrawerTabStrip strip;
    std::vector<int> clicked;
    std::vector<std::pair<int, int>> moved;
    int toggles = 0;
    std::array<int, 10> order { 0, 1, 9, 2, 8, 7, 3, 4, 6, 5 };

    Strip (int w, int h, bool collapsed = false)
    {
        strip.getTabOrder = [this] { return order; };
        strip.onToolClicked = [this] (int id) { clicked.push_back (id); };
        strip.onToolMoved = [this] (int from, int to) { moved.emplace_back (from, to); };
        strip.onToggleCollapsed = [this] { ++toggles; strip.setCollapsed (! strip.isCollapsed()); };
        strip.setCollapsed (collapsed);
        strip.setSize (w, h);
    }
    juce::Point<float> centreOf (int p) const { return strip.positionBounds (p).getCentre().toFloat(); }
};

TEST (DrawerTabStripMouse, RowAndRailPressesOpenTheToolAndOnlyTheRailExpands)
{
    Strip row (300, 30);
    MouseGesture onRow { row.strip, row.centreOf (2) };
    onRow.press();
    EXPECT_EQ (row.clicked, std::vector<int> { 9 });   // the tool shown at position 2
    EXPECT_EQ (row.toggles, 0);

    Strip rail (18, 272, true);
    MouseGesture onRail { rail.strip, rail.centreOf (1) };
    onRail.press();
    EXPECT_EQ (rail.clicked, std::vector<int> { 1 });
    EXPECT_EQ (rail.toggles, 1);
    EXPECT_FALSE (rail.strip.isCollapsed());

    // An owner that expands the drawer itself when a tool opens: the rail's
    // press must not collapse it again.
    Strip expanding (18, 272, true);
    expanding.strip.onToolClicked = [&] (int) { expanding.strip.setCollapsed (false); };
    MouseGesture onExpanding { expanding.strip, expanding.centreOf (0) };
    onExpanding.press();
    EXPECT_EQ (expanding.toggles, 0);
    EXPECT_FALSE (expanding.strip.isCollapsed());

    // A rail too short for rows answers no press.
    Strip tiny (18, 60, true);
    MouseGesture onTiny { tiny.strip, { 9.0f, 30.0f } };
    onTiny.press();
    EXPECT_TRUE (tiny.clicked.empty());
    EXPECT_EQ (tiny.toggles, 0);
}

TEST (DrawerTabStripMouse, GridCardsClickUnderFivePixelsAndMoveOnceDragged)
{
    Strip grid (300, 186);
    MouseGesture click { grid.strip, grid.centreOf (3) };
    click.press();
    EXPECT_TRUE (grid.clicked.empty());   // a press only arms the card
    click.dragTo (grid.centreOf (3) + juce::Point<float> (3.0f, 3.0f));
    EXPECT_FALSE (grid.strip.isDragging());
    click.releaseAt (grid.centreOf (3) + juce::Point<float> (3.0f, 3.0f));
    EXPECT_EQ (grid.clicked, std::vector<int> { 2 });
    EXPECT_TRUE (grid.moved.empty());

    MouseGesture drag { grid.strip, grid.centreOf (0) };
    drag.press();
    drag.dragTo (grid.centreOf (9));
    EXPECT_TRUE (grid.strip.isDragging());
    drag.releaseAt (grid.centreOf (9));
    EXPECT_EQ (grid.moved, (std::vector<std::pair<int, int>> { { 0, 9 } }));
    EXPECT_EQ (grid.clicked.size(), 1u);   // a drag never clicks

    // Dropped below the grid: the nearest centre, the lower position on a tie.
    Strip even (284, 186);   // columns of 50 px: centres at x 33, 83, ...
    const auto c5 = even.strip.positionBounds (5).getCentre();
    const auto c6 = even.strip.positionBounds (6).getCentre();
    ASSERT_EQ (c6.x - c5.x, 50);
    EXPECT_EQ (even.strip.dropIndexAt ({ c6.x + 1, 400 }), 6);
    EXPECT_EQ (even.strip.dropIndexAt ({ c5.x + 25, 400 }), 5);
    EXPECT_EQ (even.strip.dropIndexAt ({ c5.x + 26, 400 }), 6);
    EXPECT_EQ (even.strip.dropIndexAt ({ -50, -50 }), 0);
}

TEST (DrawerTabStripState, OrderActiveToolAndTransformStatusFollowTheOwner)
{
    DrawerTabStrip strip;
    EXPECT_EQ (strip.toolIdAt (2), 9);                         // the default order
    strip.getTabOrder = [] { return std::array<int, 10> { 12, -4, 2, 3, 4, 5, 6, 7, 8, 9 }; };
    EXPECT_EQ (strip.toolIdAt (0), 9);
    EXPECT_EQ (strip.toolIdAt (1), 0);
    EXPECT_EQ (strip.toolIdAt (40), 9);
    EXPECT_EQ (strip.activeTool(), 0);
    strip.getActiveTool = [] { return -3; };
    EXPECT_EQ (strip.activeTool(), 0);
    strip.getActiveTool = [] { return 15; };
    EXPECT_EQ (strip.activeTool(), 9);

    bool keyShiftOn = false;
    juce::String keyShiftStatus = "D Dor";
    strip.isKeyShiftOn = [&] { return keyShiftOn; };
    strip.getKeyShiftStatus = [&] { return keyShiftStatus; };
    strip.getGrooveStatus = [] { return juce::String ("Swing 60%"); };
    EXPECT_EQ (strip.toolStatusText (3), "Off");
    keyShiftOn = true;
    EXPECT_EQ (strip.toolStatusText (3), "-> D Dor");
    keyShiftStatus = {};
    EXPECT_EQ (strip.toolStatusText (3), "");
    EXPECT_EQ (strip.toolStatusText (6), "Swing 60%");        // no on callback: on
    EXPECT_EQ (strip.toolStatusText (1), "");
    EXPECT_TRUE (strip.isToolOn (7));
}

TEST (DrawerTabStripState, TooltipCarriesTheStatusOnlyInTheCardGrid)
{
    DrawerTabStrip strip;
    strip.isGrooveOn = [] { return true; };
    strip.getGrooveStatus = [] { return juce::String ("1/16"); };
    const int groovePosition = 8;   // in the default order

    strip.setSize (300, 186);
    EXPECT_EQ (strip.tooltipAt (strip.positionBounds (groovePosition).getCentre()),
               "Groove - 1/16\nChanges playback\nReshapes timing and dynamics: swing, humanize and quantize (snapping notes to the grid).");
    strip.setSize (300, 30);
    EXPECT_TRUE (strip.tooltipAt (strip.positionBounds (groovePosition).getCentre()).startsWith ("Groove\nChanges playback\n"));
    strip.setCollapsed (true);
    strip.setSize (18, 272);
    EXPECT_TRUE (strip.tooltipAt (strip.positionBounds (groovePosition).getCentre()).startsWith ("Groove\nChanges playback\n"));
    EXPECT_EQ (strip.tooltipAt ({ 9, 5 }), "");   // the rail's head holds no tool
}

TEST (DrawerTabStripPaint, ActiveCardIsOrangeAndAnOffTransformIsDimmed)
{
    DrawerTabStrip strip;
    strip.setSize (300, 186);
    bool grooveOn = true;
    strip.isGrooveOn = [&] { return grooveOn; };
    strip.getActiveTool = [] { return 1; };   // Variations, position 1
    const auto image = [&] { return renderComponent (strip); };
    const auto pixelIn = [&] (const juce::Image& im, int p) { auto r = strip.positionBounds (p); return im.getPixelAt (r.getX() + 2, r.getBottom() - 3); };

    const auto on = image();
    const auto activeFill = pixelIn (on, 1);
    EXPECT_GT (activeFill.getRed(), activeFill.getBlue() + 10);   // orange tint over the dark panel
    const int groovePos = 8;
    const auto grooveOnFill = pixelIn (on, groovePos);
    grooveOn = false;
    const auto grooveOffFill = pixelIn (image(), groovePos);
    EXPECT_GT (grooveOnFill.getBlue(), grooveOffFill.getBlue());   // the blue card tint fades
}

TEST (DrawerTabStripPaint, EveryToolNameIsDrawnWholeInsideItsCardFromTheFirstWindowSizeUp)
{
    // 296 is the drawer of a window at its first size (880 wide, the sidebar
    // 184 and the browser 400); 260 the narrowest drawer a layout gives.
    for (const int width : { 260, 296, 420, 700 })
    {
        for (const int active : { 0, 1, 9 })   // the active card's name is bold, so wider
        {
            SCOPED_TRACE ("width " + std::to_string (width) + ", active " + std::to_string (active));
            DrawerTabStrip strip;
            strip.setSize (width, 186);
            strip.getActiveTool = [active] { return active; };
            // Where the drawer puts its tool header chevron.
            const juce::Rectangle<int> chevron (8, 6, 18, 18);
            strip.setCoveredArea (chevron);
            DrawnText drawn (width, 186);
            drawn.paint (strip);
            for (int p = 0; p < 10; ++p)
            {
                const int id = strip.toolIdAt (p);
                const auto name = DrawerTools::getName (id);
                const auto card = strip.positionBounds (p).toFloat();
                // Whole: on one line, or each word of a two-word name whole on its own.
                auto parts = juce::StringArray::fromTokens (name, " ", "");
                std::vector<std::optional<DrawnText::Run>> runs;
                if (const auto one = drawn.find (name))
                    runs.push_back (one);
                else
                    for (const auto& part : parts)
                        runs.push_back (drawn.find (part));
                for (const auto& run : runs)
                {
                    ASSERT_TRUE (run.has_value()) << name << " is cut";
                    EXPECT_TRUE (card.expanded (0.5f).contains (run->bounds)) << name << " runs out of its card";
                    EXPECT_FALSE (run->bounds.reduced (0.5f).intersects (chevron.toFloat())) << name << " lies under the chevron";
                    EXPECT_GE (run->font.getHeight(), 10.5f) << name;
                    EXPECT_GE (run->font.getHorizontalScale(), 0.74f) << name;
                    // A wide drawer shows the names at their full size.
                    if (width >= 700)
                    {
                        EXPECT_EQ (run->font.getHeight(), 13.0f) << name;
                    }
                }
            }
        }
    }
}
} // namespace drawer_tab_strip_test
