#include "GalaxyRendererTestSupport.h"

#include <gtest/gtest.h>

namespace galaxy_renderer_owner_test
{
using namespace galaxy_renderer_test;
using P = juce::Point<float>;

/** Five files on a 440 × 240 map: 1, 2 and 3 in a row, 4 a drum file, 5 elsewhere. */
std::vector<GalaxyPointData> fivePoints (const RendererFixture& f)
{
    auto drum = pointAt (4, f.worldAt (300, 60), 0, GalaxyPointData::drumColour);
    drum.drumKind = 1;
    drum.drumKindColour = 0xffe67e22;
    auto rated = pointAt (5, f.worldAt (100, 180));
    rated.rating = 3;
    rated.genres = "House; Techno";
    auto p1 = pointAt (1, f.worldAt (220, 120));
    p1.genres = "techno;House;;";
    return { p1, pointAt (2, f.worldAt (240, 120)), pointAt (3, f.worldAt (260, 120)), drum, rated };
}

int hiddenCount (const GalaxyRenderer& r)
{
    int n = 0;
    for (const auto& p : r.getPoints())
        n += p.hidden ? 1 : 0;
    return n;
}

//==============================================================================
TEST (GalaxyRendererOwner, ANewPointListResetsSelectionFiltersAndStackButKeepsTheHighlight)
{
    RendererFixture f;
    int interactions = 0;
    f.renderer.onInteraction = [&] { ++interactions; };
    const auto points = fivePoints (f);
    f.renderer.setPoints (points);
    EXPECT_EQ (f.renderer.getGenreNames(), juce::StringArray ({ "House", "Techno", "techno" }));

    f.renderer.selectFile (1);
    ASSERT_FALSE (f.renderer.getNeighbourStackIds().empty());
    f.renderer.setScopeIds ({ 1, 2, 3 });
    f.renderer.setFilterIds ({ 1, 2 });
    f.renderer.setSimilarHighlight (1, { 2 });
    f.renderer.setEmptyText ("nothing");
    moveTo (f.renderer, { 240, 120 });
    ticks (f.renderer, 4);
    ASSERT_TRUE (f.renderer.isHoverCardShown());

    interactions = 0;
    f.renderer.setPoints (points);
    EXPECT_EQ (interactions, 1);
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());
    EXPECT_FALSE (f.renderer.isHoverCardShown());
    EXPECT_EQ (f.renderer.getHoveredFile(), -1);
    EXPECT_FALSE (f.renderer.getIdSets().scopeOn);
    EXPECT_FALSE (f.renderer.getIdSets().idFilterOn);
    EXPECT_TRUE (f.renderer.getIdSets().filterIds.empty());
    EXPECT_TRUE (f.renderer.isSimilarHighlightOn());
    EXPECT_EQ (f.renderer.getIdSets().similarCentreId, 1);
    EXPECT_EQ (hiddenCount (f.renderer), 0) << "a new list starts shown, before any pass";
    EXPECT_EQ (f.renderer.getVisibleCount(), 5);
}

TEST (GalaxyRendererOwner, TheSimilarHighlightTogglesAndEndsOnAClickElsewhere)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));

    f.renderer.setSimilarHighlight (2, { 1, 3 });
    EXPECT_EQ (f.renderer.getSelectedFile(), 2);
    EXPECT_EQ (hiddenCount (f.renderer), 2);
    f.renderer.setSimilarHighlight (2, { 1, 3 });
    EXPECT_FALSE (f.renderer.isSimilarHighlightOn());
    EXPECT_EQ (hiddenCount (f.renderer), 0);

    // Selecting the centre keeps the highlight; another file ends it.
    f.renderer.setSimilarHighlight (2, { 1, 3 });
    f.renderer.selectFile (2);
    EXPECT_TRUE (f.renderer.isSimilarHighlightOn());
    f.renderer.selectFile (3);
    EXPECT_FALSE (f.renderer.isSimilarHighlightOn());
    EXPECT_EQ (f.renderer.getSelectedFile(), 3);
}

TEST (GalaxyRendererOwner, ResetScopeShowsEverythingButTheIdFilterStillApplies)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));
    f.renderer.setScopeIds ({ 1, 4 });
    EXPECT_EQ (f.renderer.getVisibleCount(), 2);

    f.renderer.resetScope();
    EXPECT_EQ (f.renderer.getVisibleCount(), 5);

    f.renderer.setFilterIds ({ 2, 3 });
    f.renderer.setScopeIds ({ 2 });
    EXPECT_EQ (f.renderer.getVisibleCount(), 1);
    f.renderer.resetScope();
    EXPECT_EQ (f.renderer.getVisibleCount(), 2) << "the id filter is applied again";
    EXPECT_TRUE (f.renderer.findPoint (1)->hidden);
    f.renderer.clearFilterIds();
    EXPECT_EQ (f.renderer.getVisibleCount(), 5);
}

TEST (GalaxyRendererOwner, SelectionAcceptsAnyIdButReportsOnlyPoints)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));
    f.renderer.setSelectedFile (42);
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);
    f.renderer.setSelectedFile (3);
    EXPECT_EQ (f.renderer.getSelectedFile(), 3);
    EXPECT_TRUE (f.renderer.findPoint (3)->selected);
    f.renderer.clearSelection();
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);
    EXPECT_FALSE (f.renderer.findPoint (3)->selected);

}

//==============================================================================
TEST (GalaxyRendererOwner, AnEmptyMapKeepsOneMessageUntilTheNextPointList)
{
    RendererFixture f;
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), -1) << "drawn on first need";
    const auto first = f.paint();
    const int index = f.renderer.getEmptyMessageIndex();
    ASSERT_GE (index, 0);
    ASSERT_LT (index, 10);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (widget_test::samePixels (f.paint(), first));
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), index);
    EXPECT_NE (widget_test::countPixels (first, juce::Colour (testBackground)), first.getWidth() * first.getHeight())
        << "the message is drawn";

    f.renderer.setPoints ({});
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), -1);

    // The status text replaces the message (and shows in the strip as well).
    f.renderer.setStatusText (true, "Loading the map");
    const auto status = f.paint();
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), -1);
    EXPECT_NE (status.getPixelAt (20, 210), juce::Colour (testBackground)) << "the strip";
    f.renderer.setStatusText (false, {});
    f.renderer.setEmptyText ("No files in this folder");
    f.paint();
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), -1);
}

//==============================================================================
TEST (GalaxyRendererTimer, TheHoverCardOpensOnTheFourthTickOfRest)
{
    RendererFixture f;
    FakePatternSource patterns;
    f.renderer.setPatternSource (&patterns);
    std::vector<std::int64_t> asked;
    f.renderer.tooltipProvider = [&] (std::int64_t id) {
        asked.push_back (id);
        GalaxyTooltipData d;
        d.name = "file " + juce::String (id);
        d.path = "/music/" + juce::String (id) + ".mid";
        d.modifiedMs = 1234;
        return d;
    };
    auto points = fivePoints (f);
    points[1].rating = 2;
    f.renderer.setPoints (points);

    moveTo (f.renderer, { 240, 120 });
    ASSERT_EQ (f.renderer.getHoveredFile(), 2);
    ticks (f.renderer, 3);
    EXPECT_FALSE (f.renderer.isHoverCardShown()) << "150 ms";
    f.renderer.timerCallback();
    ASSERT_TRUE (f.renderer.isHoverCardShown()) << "200 ms";
    EXPECT_EQ (f.renderer.getHoverCardFileId(), 2);
    EXPECT_EQ (f.renderer.getHoverCardData().rating, 2) << "the point's rating when the library gives none";
    EXPECT_EQ (asked, (std::vector<std::int64_t> { 2 }));
    ASSERT_EQ (patterns.requests.size(), 1u);
    EXPECT_EQ (patterns.requests[0].path, "/music/2.mid");
    EXPECT_EQ (patterns.requests[0].stamp, 1234);
    ticks (f.renderer, 10);
    EXPECT_EQ (asked.size(), 1u) << "fetched once, when it opens";

    // Moving on hides it and starts counting again.
    moveTo (f.renderer, { 260, 120 });
    EXPECT_FALSE (f.renderer.isHoverCardShown());
    ticks (f.renderer, 3);
    EXPECT_FALSE (f.renderer.isHoverCardShown());

    // The stack's current file never gets a card.
    f.renderer.selectFile (3);
    ticks (f.renderer, 10);
    EXPECT_FALSE (f.renderer.isHoverCardShown());
}

TEST (GalaxyRendererTimer, TheDeepZoomCardNeedsZoomAbove150AndAnIdThatIsAMultipleOf5)
{
    struct Case { float zoom; std::int64_t id; bool deep; };
    for (const auto& c : { Case { 160, 15, true }, Case { 150, 15, false }, Case { 160, 16, false } })
    {
        RendererFixture f;
        f.renderer.setPoints ({ pointAt (c.id, { 0.5f, 0.5f }) });
        f.renderer.zoomAbout ({ 220, 120 }, c.zoom);
        moveTo (f.renderer, { 220, 120 });
        ticks (f.renderer, 4);
        ASSERT_TRUE (f.renderer.isHoverCardShown());
        EXPECT_EQ (f.renderer.isHoverCardDeepZoom(), c.deep) << "zoom " << c.zoom << ", id " << c.id;
    }
}

TEST (GalaxyRendererTimer, LabelsAreRebuiltTenTicksAfterTheViewStopsMoving)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));
    f.paint();
    ASSERT_FALSE (f.renderer.areLabelsDirty());

    // While the view keeps moving nothing is rebuilt.
    for (int i = 0; i < 20; ++i)
    {
        wheel (f.renderer, { 200, 100 }, 0.1f);
        f.renderer.timerCallback();
        EXPECT_FALSE (f.renderer.areLabelsDirty()) << "tick " << i;
    }
    ticks (f.renderer, 8);
    EXPECT_FALSE (f.renderer.areLabelsDirty());
    f.renderer.timerCallback();
    EXPECT_TRUE (f.renderer.areLabelsDirty()) << "the tenth tick after the last change";
}

TEST (GalaxyRendererTimer, RunsOnlyWhileVisibleAndHidingClosesTheStack)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));
    f.renderer.setVisible (true);
    EXPECT_TRUE (f.renderer.isTimerRunning());
    f.renderer.selectFile (1);
    moveTo (f.renderer, { 240, 120 });
    ASSERT_FALSE (f.renderer.getNeighbourStackIds().empty());

    f.renderer.setVisible (false);
    EXPECT_FALSE (f.renderer.isTimerRunning());
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());
    EXPECT_EQ (f.renderer.getHoveredFile(), -1);
    f.renderer.setVisible (true);
    EXPECT_TRUE (f.renderer.isTimerRunning());
}
} // namespace galaxy_renderer_owner_test
