#include "../GalaxyRendererTestSupport.h"

#include <gtest/gtest.h>

namespace galaxy_renderer_overlays_test
{
using namespace galaxy_renderer_test;
using P = juce::Point<float>;

/** What a colour painted over the test background looks like, within 2 per channel. */
void expectOver (juce::Colour actual, juce::uint32 painted, const char* what)
{
    const auto expected = juce::Colour (testBackground).overlaidWith (juce::Colour (painted));
    EXPECT_NEAR (actual.getRed(), expected.getRed(), 2) << what;
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), 2) << what;
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), 2) << what;
}

/** A Bass file at (400, 220), a drum file at (500, 220) and one under the "Filters" button. */
void threeFiles (RendererFixture& f)
{
    auto drum = pointAt (2, f.worldAt (500, 220), 0, GalaxyPointData::drumColour);
    drum.drumKind = 0;
    drum.drumKindColour = 0xffcc2222;
    f.renderer.setPoints ({ pointAt (1, f.worldAt (400, 220)), drum, pointAt (3, f.worldAt (30, 20)) });
}

//==============================================================================
TEST (GalaxyRendererOverlays, TheFKeyOpensTheFilterPanelOverTheMap)
{
    RendererFixture f (840, 440);
    threeFiles (f);
    const juce::Point<int> inPanel { 835, 72 };  // the panel's background, clear of its elements
    EXPECT_EQ (f.paint().getPixelAt (inPanel.x, inPanel.y), juce::Colour (testBackground));

    ASSERT_TRUE (press (f.renderer, 'f'));
    expectOver (f.paint().getPixelAt (inPanel.x, inPanel.y), 0xbf1e1e1e, "panel background, 0xff1e1e1e at 0.75");
    EXPECT_FALSE (f.renderer.getHud().getRects().categoryTabRects.empty());

    ASSERT_TRUE (press (f.renderer, 'F'));
    EXPECT_EQ (f.paint().getPixelAt (inPanel.x, inPanel.y), juce::Colour (testBackground));
}

TEST (GalaxyRendererOverlays, ClicksReachTheButtonAndThePanelBeforeTheDots)
{
    RendererFixture f (840, 440);
    threeFiles (f);
    std::vector<std::int64_t> selected;
    f.renderer.onFileSelected = [&] (std::int64_t id) { selected.push_back (id); };
    f.paint();

    // The file under the "Filters" button is neither hovered nor clicked.
    moveTo (f.renderer, { 30, 20 });
    EXPECT_EQ (f.renderer.getHoveredFile(), -1);
    ticks (f.renderer, 5);
    EXPECT_FALSE (f.renderer.isHoverCardShown());
    click (f.renderer, { 30, 20 });
    EXPECT_TRUE (f.renderer.isFilterPanelOpen());
    EXPECT_TRUE (selected.empty());

    // A category entry filters the map and recolours the drum file.
    f.paint();
    const auto drumsTab = f.renderer.getHud().getRects().categoryTabRects.at (0).getCentre().toFloat();
    click (f.renderer, drumsTab);
    EXPECT_EQ (f.renderer.getFilters().category, 0);
    EXPECT_EQ (f.renderer.getVisibleCount(), 1);
    EXPECT_EQ (f.renderer.findPoint (2)->colour, 0xffcc2222u);
    EXPECT_TRUE (f.renderer.findPoint (1)->hidden);
    EXPECT_TRUE (selected.empty());

    // Off the panel's elements a click goes on to the dots (the map lies below the open panel).
    click (f.renderer, f.renderer.screenPositionOf (*f.renderer.findPoint (2)));
    EXPECT_EQ (selected, (std::vector<std::int64_t> { 2 }));

    // Resetting the scope turns the category off and gives the drum file its drums colour again.
    f.renderer.resetScope();
    EXPECT_EQ (f.renderer.getFilters().category, -1);
    EXPECT_EQ (f.renderer.getVisibleCount(), 3);
    EXPECT_EQ (f.renderer.findPoint (2)->colour, GalaxyPointData::drumColour);
}

TEST (GalaxyRendererOverlays, TheFittedMapLiesInTheRoomTheControlsAndTheOpenPanelLeave)
{
    // The layout's corners, with genres enough for one row of chips or for several.
    struct Case { const char* what; int genres; };
    for (const auto& c : { Case { "no genres", 0 }, Case { "three rows of genres", 30 } })
    {
        RendererFixture f (840, 440);
        std::vector<GalaxyPointData> corners;
        for (const auto& [id, x, y] : { std::tuple { 1, 0.0f, 0.0f }, std::tuple { 2, 1.0f, 0.0f },
                                        std::tuple { 3, 0.0f, 1.0f }, std::tuple { 4, 1.0f, 1.0f } })
            corners.push_back (pointAt (id, { x, y }));
        for (int g = 0; g < c.genres; ++g)
            corners[(size_t) g % corners.size()].genres += "Genre number " + juce::String (g) + ";";
        f.renderer.setPoints (corners);

        // Every dot (radius 3) keeps clear of every button and of the bottom strip, open or closed.
        const auto expectClear = [&] (const char* state) {
            f.paint();
            const int obstacleBottom = f.renderer.getHud().overlayBottom();
            for (const auto& p : f.renderer.getPoints())
            {
                const auto at = f.renderer.screenPositionOf (p);
                const auto dot = juce::Rectangle<float> (at.x - 3.0f, at.y - 3.0f, 6.0f, 6.0f);
                EXPECT_GT (dot.getY(), (float) obstacleBottom) << c.what << ", " << state << ", file " << p.fileId;
                EXPECT_LT (dot.getBottom(), (float) f.renderer.getHeight() - 36.0f) << c.what << ", " << state;
                for (auto* control : f.renderer.getChildren())
                    EXPECT_FALSE (dot.intersects (control->getBounds().toFloat()))
                        << c.what << ", " << state << ": file " << p.fileId << " under " << control->getComponentID();
            }
        };
        expectClear ("closed");
        ASSERT_TRUE (press (f.renderer, 'f'));
        expectClear ("open");
        const float panelBottom = (float) GalaxyHud::filterPanelHeight (840, f.renderer.getGenreNames());
        EXPECT_NEAR (f.renderer.screenPositionOf (*f.renderer.findPoint (1)).y, panelBottom + 10.0f, 1e-3f) << c.what;
        EXPECT_NEAR (f.renderer.screenPositionOf (*f.renderer.findPoint (4)).y, 440.0f - GalaxyView::bottomInset, 1e-3f);

        // Closed again, the fit is the closed map's.
        ASSERT_TRUE (press (f.renderer, 'f'));
        EXPECT_NEAR (f.renderer.screenPositionOf (*f.renderer.findPoint (1)).y, GalaxyView::defaultTopInset, 1e-3f);
        expectClear ("closed again");
    }
}

TEST (GalaxyRendererOverlays, TheCaptionsCloseBoxIsReportedToTheOwner)
{
    RendererFixture f (840, 440);
    threeFiles (f);
    int closed = 0;
    f.renderer.onNoticeClosed = [&] { ++closed; };
    f.renderer.showScopeNotice ("In ", "Drums", " (2 files)");
    f.paint();
    const auto closeBox = f.renderer.getHud().getNotice().noticeCloseRect;
    ASSERT_FALSE (closeBox.isEmpty());

    moveTo (f.renderer, closeBox.getCentre().toFloat());
    EXPECT_TRUE (f.renderer.getHud().getNotice().noticeCloseHovered);
    click (f.renderer, closeBox.getCentre().toFloat());
    EXPECT_EQ (closed, 1);
    EXPECT_TRUE (f.renderer.getHud().getNotice().noticeShown) << "the owner clears it";
}

TEST (GalaxyRendererOverlays, TheHoverCardIsDrawnBesideItsFileFromTheFourthTick)
{
    RendererFixture f (840, 440);
    threeFiles (f);
    f.renderer.tooltipProvider = [] (std::int64_t) {
        GalaxyTooltipData d;
        d.name = "kick.mid";
        return d;
    };
    f.paint();
    moveTo (f.renderer, { 400, 220 });

    // The card opens right of the file: (415, 185, 220, 70); its right margin is plain box.
    const juce::Point<int> inCard { 415 + 216, 185 + 30 };
    ticks (f.renderer, 3);
    EXPECT_EQ (f.paint().getPixelAt (inCard.x, inCard.y), juce::Colour (testBackground));
    f.renderer.timerCallback();
    expectOver (f.paint().getPixelAt (inCard.x, inCard.y), 0xee333333, "the card's box");
    EXPECT_EQ (f.renderer.getLayerRebuildCount(), 1) << "the card is drawn over the cached layer";
}
} // namespace galaxy_renderer_overlays_test
