#include "../GalaxyRendererTestSupport.h"

#include "support/LogCapture.h"
#include "ui/galaxy/renderer/layer/GalaxyPointLayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace galaxy_point_layer_test
{
using namespace galaxy_renderer_test;
using P = juce::Point<float>;

/** n points, each its own spot, 4 pixels apart on a 840 × 440 map at zoom 1. */
std::vector<GalaxyPointData> spacedPoints (const RendererFixture& f, int n, int perRow = 200)
{
    std::vector<GalaxyPointData> points;
    for (int i = 0; i < n; ++i)
        points.push_back (pointAt (i + 1, f.worldAt (20.5f + 4.0f * (float) (i % perRow), 20.5f + 4.0f * (float) (i / perRow))));
    return points;
}

juce::uint8 alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

//==============================================================================
TEST (GalaxyPointLayer, SparseDiscsShowTheirColourAtAlpha178OverTheWindowBackground)
{
    RendererFixture f;
    auto shown = pointAt (1, f.worldAt (220, 120), 1, bassColour);
    auto hidden = pointAt (2, f.worldAt (100, 60), 2, melodyColour);
    f.renderer.setPoints ({ shown, hidden });
    f.renderer.setFilterIds ({ 1 });

    const auto image = f.paint();
    EXPECT_EQ (widget_test::argb (image, 5, 5), testBackground);
    EXPECT_FALSE (f.renderer.isDenseLayer());

    const auto& layer = f.renderer.getPointLayer();
    EXPECT_EQ (rawPixel (layer, 220, 120), premultiplied (juce::Colour (bassColour).withAlpha ((juce::uint8) 178)));
    EXPECT_EQ (rawPixel (layer, 100, 60), premultiplied (juce::Colour (melodyColour).withAlpha ((juce::uint8) 20)));
    EXPECT_EQ (rawPixel (layer, 228, 120), 0u) << "a disc of diameter 6 at zoom 1";

    // Composed over the background, the disc is neither the background nor opaque blue.
    const auto composed = image.getPixelAt (220, 120);
    const auto expected = juce::Colour (testBackground).overlaidWith (juce::Colour (bassColour).withAlpha ((juce::uint8) 178));
    EXPECT_NEAR (composed.getRed(), expected.getRed(), 2);
    EXPECT_NEAR (composed.getGreen(), expected.getGreen(), 2);
    EXPECT_NEAR (composed.getBlue(), expected.getBlue(), 2);
}

TEST (GalaxyPointLayer, ManyCandidatesDrawTwoByTwoDotsWithHysteresis)
{
    RendererFixture f (840, 440);
    f.renderer.setPoints (spacedPoints (f, 6001));
    f.paint();
    ASSERT_TRUE (f.renderer.isDenseLayer());

    // The dot of the point at screen (20.5 + 4c, 20.5 + 4r) covers (19 + 4c .. 20 + 4c) × (19 + 4r .. 20 + 4r).
    const auto& layer = f.renderer.getPointLayer();
    const auto dot = premultiplied (juce::Colour (bassColour).withAlpha ((juce::uint8) 178));
    // File 2011 (column 10, row 10) is at (60.5, 60.5).
    for (const auto& px : { juce::Point<int> (59, 59), { 60, 59 }, { 59, 60 }, { 60, 60 } })
        EXPECT_EQ (rawPixel (layer, px.x, px.y), dot) << px.toString();
    for (const auto& px : { juce::Point<int> (61, 60), { 58, 60 }, { 60, 61 }, { 60, 58 } })
        EXPECT_EQ (rawPixel (layer, px.x, px.y), 0u) << px.toString();

    // Once dense, a layer stays dense down to 4,001 candidates and turns back at 4,000.
    struct Step { int count; bool dense; };
    for (const auto& step : { Step { 5000, true }, Step { 4001, true }, Step { 4000, false }, Step { 5000, false },
                              Step { 6000, false }, Step { 6001, true } })
    {
        f.renderer.setPoints (spacedPoints (f, step.count));
        f.paint();
        EXPECT_EQ (f.renderer.isDenseLayer(), step.dense) << step.count << " candidates";
    }
}

TEST (GalaxyPointLayer, AboveTheBudgetEachVisibleCellDrawsAtMostItsShareOfEachKind)
{
    // A 440 × 440 view at zoom 100 showing world 0.4045 .. 0.4155 on both
    // axes: exactly the cells 40 and 41 in each direction, four in all, so
    // each gets 18,000 / 4 = 4,500 groups of each kind.
    GalaxyView view;
    view.setSize (440, 440);
    view.zoom = 100.0f;
    view.panX = view.panY = 0.4050f;

    std::vector<GalaxyPointData> points;
    std::int64_t id = 1;
    auto fillCell = [&] (float x0, float y0, int count, const std::function<bool (int)>& shown)
    {
        for (int i = 0; i < count; ++i, ++id)
        {
            auto p = pointAt (id, { x0 + 0.00005f * (float) (i % 100), y0 + 0.00005f * (float) (i / 100) });
            p.hidden = ! shown (i);
            points.push_back (p);
        }
    };
    fillCell (0.4046f, 0.4046f, 10000, [] (int i) { return i % 2 == 0; });  // alternating: 4,500 of each
    fillCell (0.4101f, 0.4046f, 10000, [] (int i) { return i < 5000; });    // shown first: the cap ends the cell
    fillCell (0.4046f, 0.4101f, 10000, [] (int) { return false; });         // hidden only: 4,500
    fillCell (0.4101f, 0.4101f, 100, [] (int) { return true; });            // under the cap: all

    const auto groups = buildPositionGroups (points);
    GalaxySpatialIndex index;
    index.rebuild (GalaxyViewMode::galaxy, points, groups.groups);
    const GalaxyFileIndex noLookups;
    const GalaxyIdSets sets;
    const GalaxyPointLayerScene scene { points, groups.groups, index, noLookups, view, GalaxyViewMode::galaxy,
                                        100, -1, sets, false };

    juce::Image layer (juce::Image::ARGB, 440, 440, true, juce::SoftwareImageType());
    const auto outcome = drawGalaxyPointLayer (layer, scene);
    EXPECT_TRUE (outcome.capped);
    EXPECT_TRUE (outcome.dense);
    EXPECT_EQ (outcome.candidates, 18000);
    EXPECT_EQ (outcome.shownDrawn, 4500 + 4500 + 0 + 100);
    EXPECT_EQ (outcome.hiddenDrawn, 4500 + 0 + 4500 + 0);
}

TEST (GalaxyPointLayer, APointExactlyOnTheRightOrBottomEdgeIsDrawn)
{
    // 324 × 340 at zoom 1 (a content area of 256 × 250) panned to
    // (-0.9975, -0.994): both far edges are the float 0.19, which the cell
    // index files in cell 19 (the float product is 19) though the product
    // in double is 18.99999...
    GalaxyView view;
    view.setSize (324, 340);
    view.panX = -0.9975f;
    view.panY = -0.994f;
    const auto edge = view.screenToWorld ({ 324, 340 });
    ASSERT_EQ (edge.x, edge.y);
    ASSERT_EQ (GalaxySpatialIndex::cellOf (edge), juce::Point<int> (19, 19));
    ASSERT_EQ ((int) std::trunc ((double) edge.x * 100.0), 18) << "the fixture needs an edge the two products disagree on";

    // A disc of diameter 6 centred on the edge shows in the last pixel
    // column or row, level with the world's 0.1 on the other axis.
    const auto inside = view.worldToScreen ({ 0.1f, 0.1f }).toInt();
    struct Case { const char* what; P world; juce::Point<int> pixel; };
    for (const auto& c : { Case { "right edge", { edge.x, 0.1f }, { 323, inside.y } },
                           Case { "bottom edge", { 0.1f, edge.y }, { inside.x, 339 } } })
    {
        const std::vector<GalaxyPointData> points { pointAt (1, c.world) };
        const auto groups = buildPositionGroups (points);
        GalaxySpatialIndex index;
        index.rebuild (GalaxyViewMode::galaxy, points, groups.groups);
        const GalaxyFileIndex noLookups;
        const GalaxyIdSets sets;
        const GalaxyPointLayerScene scene { points, groups.groups, index, noLookups, view, GalaxyViewMode::galaxy,
                                            100, -1, sets, false };

        juce::Image layer (juce::Image::ARGB, 324, 340, true, juce::SoftwareImageType());
        EXPECT_EQ (drawGalaxyPointLayer (layer, scene).shownDrawn, 1) << c.what;
        EXPECT_NE (rawPixel (layer, c.pixel.x, c.pixel.y), 0u) << c.what;
    }
}

TEST (GalaxyPointLayer, GridHeatMapBinsMixTheShownCategoriesWithAOnePixelGap)
{
    // 468 × 290 at zoom 1 (a content area of 400 × 200) with 200 cells per
    // side: cells of 2 × 1 pixels, so the grid view draws 6-pixel bins whose
    // pixels start at -3 + 6k horizontally and 21 + 6k vertically (each
    // bin's first column and row stay empty).
    RendererFixture f (468, 290);
    std::vector<GalaxyPointData> points;
    for (std::int64_t id = 1; id <= 5; ++id)
        points.push_back (pointAt (id, { 0.5f, 0.5f }, id == 4 ? 2 : id == 5 ? 8 : 1, id == 4 ? melodyColour : bassColour));
    f.renderer.setPoints (points);
    f.renderer.setGridPositions ({ 1, 2, 3, 4, 5 },
                                 { { 0.1f, 0.1f },     // alone and hidden: pixels 57..61 × 63..67
                                   { 0.115f, 0.1f },   // the next bin to the right: 63..67 × 63..67
                                   { 0.1f, 0.16f },    // Bass, Melody and a hidden Other: 57..61 × 75..79
                                   { 0.1f, 0.16f },
                                   { 0.1f, 0.16f } },
                                 200);
    f.renderer.setViewMode (1);
    f.renderer.setFilterIds ({ 2, 3, 4 });
    f.paint();

    const auto& layer = f.renderer.getPointLayer();
    const auto faint = premultiplied (juce::Colour (0x14555555));
    const auto bass = premultiplied (juce::Colour (bassColour).withAlpha ((juce::uint8) 178));
    const auto mixed = premultiplied (juce::Colour ((juce::uint8) 49, (juce::uint8) 178, (juce::uint8) 166, (juce::uint8) 178));
    struct Probe { int x, y; juce::uint32 raw; const char* what; };
    const Probe probes[] = {
        { 57, 63, faint, "all hidden: faint grey" },
        { 61, 67, faint, "the bin's last pixel" },
        { 56, 64, 0, "the bin's first column is the gap" },
        { 59, 62, 0, "the bin's first row is the gap" },
        { 62, 64, 0, "the gap before the next bin" },
        { 63, 63, bass, "one shown Bass file" },
        { 67, 67, bass, "its last pixel" },
        { 59, 77, mixed, "Bass and Melody mixed half and half; the hidden file does not count" },
        { 59, 71, 0, "a bin without points stays transparent" },
    };
    for (const auto& p : probes)
        EXPECT_EQ (rawPixel (layer, p.x, p.y), p.raw) << p.what << " at " << p.x << "," << p.y;
}

TEST (GalaxyPointLayer, TheSelectedFileHasAWhiteRimUnlessASimilarHighlightHalosItsFiles)
{
    RendererFixture f;
    f.renderer.setPoints ({ pointAt (1, f.worldAt (220, 120)), pointAt (2, f.worldAt (100, 60), 2, melodyColour),
                            pointAt (3, f.worldAt (340, 180)) });
    f.paint();
    const auto plainRim = rawPixel (f.renderer.getPointLayer(), 225, 120);
    EXPECT_EQ (plainRim, 0u);

    f.renderer.selectFile (1);
    f.paint();
    {
        const auto& layer = f.renderer.getPointLayer();
        EXPECT_EQ (rawPixel (layer, 220, 120), premultiplied (juce::Colour (bassColour)));  // the dot, opaque
        EXPECT_EQ (rawPixel (layer, 225, 120), premultiplied (juce::Colours::white));      // the rim: 14 across
        EXPECT_EQ (rawPixel (layer, 229, 120), 0u);
    }

    // File 2 in the centre, file 1 beside it: halos of 18 (alpha 64) and 9
    // (alpha 242) around file 1 and the white rings around the centre;
    // file 3 is hidden and file 1 has no rim.
    f.renderer.setSimilarHighlight (2, { 1, 2 });
    f.paint();
    const auto& layer = f.renderer.getPointLayer();
    const auto outerHalo = premultiplied (juce::Colour (bassColour).withAlpha ((juce::uint8) 64));
    EXPECT_EQ (rawPixel (layer, 227, 120), outerHalo);
    EXPECT_EQ (rawPixel (layer, 225, 120), outerHalo) << "where the rim was";
    EXPECT_EQ (rawPixel (layer, 106, 60), premultiplied (juce::Colours::white));
    EXPECT_EQ (rawPixel (layer, 111, 60), premultiplied (juce::Colours::white.withAlpha ((juce::uint8) 102)));
    EXPECT_EQ (layer.getPixelAt (340, 180).getAlpha(), 20) << "outside the highlight: hidden";
}

TEST (GalaxyPointLayer, InTheGridViewTheSelectionAndTheHighlightStayInsideTheirCells)
{
    // A 468 × 290 map (a content area of 400 × 200) with 4 cells a side:
    // cells of 100 × 50 pixels, drawn as squares. The discs of the galaxy
    // view, grown around such cells, would cover the cells around them.
    RendererFixture f (468, 290);
    f.renderer.setPoints ({ pointAt (1, { 0.5f, 0.5f }), pointAt (2, { 0.6f, 0.5f }, 2, melodyColour),
                            pointAt (3, { 0.7f, 0.5f }) });
    // Cells (1, 1), (2, 1) and (3, 1): centres at (170, 119), (270, 119), (370, 119).
    f.renderer.setGridPositions ({ 1, 2, 3 }, { { 0.375f, 0.375f }, { 0.625f, 0.375f }, { 0.875f, 0.375f } }, 4);
    f.renderer.setViewMode (1);
    const auto cellOf = [] (int column) { return juce::Rectangle<int> (20 + 100 * column, 94, 100, 50); };
    // Pixels of the layer inside `area` that are not `expected`.
    const auto others = [&] (juce::Rectangle<int> area, juce::uint32 expected) {
        const auto& layer = f.renderer.getPointLayer();
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += rawPixel (layer, x, y) != expected ? 1 : 0;
        return n;
    };
    const auto plainCell = [&] (int column) {
        // A shown file's square: 88 × 44 centred, the cell's edge bare.
        const auto cell = cellOf (column);
        return others ({ cell.getX(), cell.getY(), 100, 2 }, 0u) + others ({ cell.getX(), cell.getY(), 5, 50 }, 0u);
    };

    f.renderer.selectFile (1);
    f.paint();
    {
        // The selected file: white over its whole cell, its colour within.
        EXPECT_EQ (others (cellOf (1).reduced (13, 7), premultiplied (juce::Colour (bassColour))), 0);
        EXPECT_EQ (rawPixel (f.renderer.getPointLayer(), 121, 95), premultiplied (juce::Colours::white));
        EXPECT_EQ (plainCell (2), 0) << "the cell beside it is untouched";
        EXPECT_EQ (others ({ 115, 94, 5, 50 }, 0u), 0) << "nothing reaches into the cell before it";
    }

    // File 2 in the centre, files 1 and 3 beside it.
    f.renderer.setSimilarHighlight (2, { 1, 2, 3 });
    f.paint();
    const auto& layer = f.renderer.getPointLayer();
    const auto outer = premultiplied (juce::Colour (bassColour).withAlpha ((juce::uint8) 64));
    for (const int column : { 1, 3 })
    {
        SCOPED_TRACE (column);
        // Its cell's edge in the outer colour, its square in the highlight,
        // and nothing past its cell.
        const auto cell = cellOf (column);
        EXPECT_EQ (rawPixel (layer, cell.getX() + 1, cell.getY() + 1), outer);
        // The highlight's square lies over the file's own: its colour, at
        // least as opaque as the highlight.
        const auto middle = layer.getPixelAt (cell.getCentreX(), cell.getCentreY());
        EXPECT_GE (middle.getAlpha(), 242);
        EXPECT_NEAR (middle.getRed(), juce::Colour (bassColour).getRed(), 2);
        EXPECT_NEAR (middle.getGreen(), juce::Colour (bassColour).getGreen(), 2);
        EXPECT_NEAR (middle.getBlue(), juce::Colour (bassColour).getBlue(), 2);
        EXPECT_EQ (others ({ cell.getX(), cell.getBottom(), 100, 20 }, 0u), 0);
        EXPECT_EQ (others ({ cell.getX(), cell.getY() - 20, 100, 20 }, 0u), 0);
    }
    const auto centre = cellOf (2);
    EXPECT_EQ (rawPixel (layer, centre.getX() + 1, centre.getY() + 1), premultiplied (juce::Colours::white.withAlpha ((juce::uint8) 102)));
    EXPECT_EQ (rawPixel (layer, centre.getX() + 8, centre.getY() + 4), premultiplied (juce::Colours::white));
    EXPECT_EQ (rawPixel (layer, centre.getCentreX(), centre.getCentreY()), premultiplied (juce::Colour (melodyColour)));
    EXPECT_EQ (others ({ centre.getX(), centre.getBottom(), 100, 20 }, 0u), 0);
}

TEST (GalaxyPointLayer, TheFittedViewDrawsNothingUnderTheControlsTheFiltersButtonOrTheBottomStrip)
{
    // Files at the corners of the layout and of the grid, each selected in
    // turn (the selection is the largest mark), at zoom 1 and pan (0, 0).
    struct Case { const char* what; int w, h; int mode; };
    const Case cases[] = {
        { "galaxy view", 440, 300, 0 },
        { "galaxy view, first-start size", 640, 420, 0 },
        { "grid view", 440, 300, 1 },
        { "grid view, large", 1100, 700, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RendererFixture f (c.w, c.h);
        const std::vector<P> corners { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
        std::vector<GalaxyPointData> points;
        std::vector<std::int64_t> ids;
        std::vector<P> cells;
        for (size_t i = 0; i < corners.size(); ++i)
        {
            points.push_back (pointAt ((std::int64_t) i + 1, corners[i]));
            ids.push_back ((std::int64_t) i + 1);
            // The corner cells of a 4-cell grid.
            cells.push_back ({ corners[i].x * 0.75f + 0.125f, corners[i].y * 0.75f + 0.125f });
        }
        f.renderer.setPoints (points);
        f.renderer.setGridPositions (ids, cells, 4);
        f.renderer.setViewMode (c.mode);
        f.renderer.showScopeNotice ("Showing", "a scope long enough to reach across the bottom strip", "4 files");

        juce::Rectangle<int> drawn;
        for (const auto id : ids)
        {
            f.renderer.selectFile (id);
            f.paint();
            const auto& layer = f.renderer.getPointLayer();
            for (int y = 0; y < layer.getHeight(); ++y)
                for (int x = 0; x < layer.getWidth(); ++x)
                    if (rawPixel (layer, x, y) != 0u)
                        drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                : drawn.getUnion ({ x, y, 1, 1 });
        }
        ASSERT_FALSE (drawn.isEmpty());

        // The bottom strip: the rows the map paints over at its left edge.
        const auto map = f.paint();
        int stripTop = c.h;
        while (stripTop > 0 && widget_test::argb (map, 2, stripTop - 1) != testBackground)
            --stripTop;
        ASSERT_LT (stripTop, c.h) << "the strip is painted";

        const auto& hud = f.renderer.getHud();
        std::vector<std::pair<const char*, juce::Rectangle<int>>> overlays {
            { "the Filters button", hud.getRects().filterButtonRect },
            { "the scope chip", hud.getNotice().noticeRect },
            { "the bottom strip", { 0, stripTop, c.w, c.h - stripTop } },
        };
        for (auto* child : f.renderer.getChildren())
            if (child->isVisible())
                overlays.push_back ({ child->getComponentID().toRawUTF8(), child->getBounds() });
        for (const auto& [name, area] : overlays)
        {
            ASSERT_FALSE (area.isEmpty()) << name;
            EXPECT_FALSE (drawn.intersects (area)) << name << ": " << area.toString() << " vs drawn " << drawn.toString();
        }
    }
}

TEST (GalaxyPointLayer, OnlyViewAndDataChangesRebuildTheLayer)
{
    RendererFixture f;
    f.renderer.setPoints ({ pointAt (1, f.worldAt (220, 120)), pointAt (2, f.worldAt (100, 60)) });
    f.paint();
    ASSERT_EQ (f.renderer.getLayerRebuildCount(), 1);

    // Hovering, the hover card's timer and a pulsing ring reuse the layer.
    f.renderer.setPlayingFile (1);
    moveTo (f.renderer, { 220, 120 });
    ticks (f.renderer, 5);
    ASSERT_TRUE (f.renderer.isHoverCardShown());
    f.paint();
    EXPECT_EQ (f.renderer.getLayerRebuildCount(), 1);

    // A pan by one pixel is a new view.
    const P down { 300, 200 };
    f.renderer.mouseDown (mouse (f.renderer, down, down));
    f.renderer.mouseDrag (mouse (f.renderer, { 310, 200 }, down));
    f.paint();
    EXPECT_EQ (f.renderer.getLayerRebuildCount(), 2);
    f.renderer.mouseDrag (mouse (f.renderer, { 311, 200 }, down));
    f.paint();
    EXPECT_EQ (f.renderer.getLayerRebuildCount(), 3);
    f.renderer.mouseUp (mouse (f.renderer, { 311, 200 }, down));

    f.renderer.setSelectedFile (2);
    f.paint();
    EXPECT_EQ (f.renderer.getLayerRebuildCount(), 4);
}

TEST (GalaxyPointLayer, ASlowRebuildIsLoggedWithZoomAndCandidates)
{
    corvane::test::ScopedLogCapture log;
    for (const double msPerRead : { 30.0, 51.0 })
    {
        double t = 0.0;
        RendererFixture f (440, 240, GalaxyRenderer::Options { [&t, msPerRead] { return t += msPerRead; } });
        f.renderer.setPoints ({ pointAt (1, f.worldAt (220, 120)), pointAt (2, f.worldAt (100, 60)) });
        f.paint();
    }
    EXPECT_EQ (log.count ("[Galaxy] rebuildPointLayer SLOW"), 1) << "30 ms is not slow";
    EXPECT_TRUE (log.contains ("[Galaxy] rebuildPointLayer SLOW: 51.0ms, zoom=1.0x, drawn~2"));
}
} // namespace galaxy_point_layer_test
