#include "ui/galaxy/renderer/GalaxyLabels.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace galaxy_labels_test
{
// A 440 × 440 map: at zoom 1 and pan (0, 0) the unit square fills its content area.
GalaxyView mapView (float zoom = 1.0f, float panX = 0.0f, float panY = 0.0f)
{
    GalaxyView view;
    view.setSize (440.0f, 440.0f);
    view.zoom = zoom;
    view.panX = panX;
    view.panY = panY;
    return view;
}

GalaxyPointData pointOf (int category, int drumKind, float x, float y, bool hidden = false)
{
    GalaxyPointData p;
    p.category = category;
    p.drumKind = drumKind;
    p.x = x;
    p.y = y;
    p.hidden = hidden;
    return p;
}

/** n points of one group in a small square cluster around (cx, cy). */
void addCluster (std::vector<GalaxyPointData>& points, int category, int drumKind, int n, float cx, float cy)
{
    for (int i = 0; i < n; ++i)
        points.push_back (pointOf (category, drumKind, cx + 0.002f * (float) (i % 4), cy + 0.002f * (float) (i / 4)));
}

std::map<juce::String, int> countsByText (const std::vector<ClusterLabel>& labels)
{
    std::map<juce::String, int> counts;
    for (const auto& l : labels)
        counts[l.text] += l.count;
    return counts;
}

//==============================================================================
TEST (GalaxyLabels, GroupKeysNameCategoriesAndDrumKinds)
{
    struct Case { int key; const char* text; std::uint32_t colour; };
    const Case named[] = {
        { 0, "Drums", 0xffe74c3c }, { 1, "Bass", 0xff3498db }, { 8, "Other", 0xff7e96aa },
        { 100, "Kick", 0xffcc2222 }, { 102, "HiHat", 0xfff1c40f }, { 105, "Drum Loop", 0xffb8956a },
    };
    for (const auto& c : named)
    {
        const auto name = labelNameAndColour (c.key);
        ASSERT_TRUE (name.has_value()) << c.key;
        EXPECT_EQ (name->text, c.text);
        EXPECT_EQ (name->colour, c.colour) << c.key;
    }
    for (const int key : { -1, 9, 99, 106 })
        EXPECT_FALSE (labelNameAndColour (key).has_value()) << key;
}

TEST (GalaxyLabels, ZoomedOutOnlyTheTenLargestGroupsOfFiveOrMoreGetALabel)
{
    // Eight categories and four drum kinds, sizes 5..16, each its own cluster.
    std::vector<GalaxyPointData> points;
    for (int g = 0; g < 12; ++g)
    {
        const int category = g < 8 ? g + 1 : 0;
        const int kind = g < 8 ? -1 : g - 8;
        addCluster (points, category, kind, 5 + g, 0.05f + 0.07f * (float) g, 0.1f + 0.06f * (float) g);
    }
    // What never counts: too small, hidden, drums without a kind, category 9.
    addCluster (points, 0, 4, 4, 0.5f, 0.5f);
    for (int i = 0; i < 20; ++i)
    {
        points.push_back (pointOf (0, 5, 0.3f, 0.3f, true));
        points.push_back (pointOf (0, -1, 0.3f, 0.3f));
        points.push_back (pointOf (9, -1, 0.3f, 0.3f));
    }

    const auto labels = buildGalaxyLabels (points, mapView (1.0f), GalaxyViewMode::galaxy);
    ASSERT_EQ (labels.size(), 10u);
    // Largest first: the drum kinds (16..13), then Other (12) down to Chords
    // (7); Melody (6) and Bass (5) lose their places.
    const char* expected[] = { "Clap", "HiHat", "Snare", "Kick", "Other", "Song", "Plucks", "Arpeggios", "Pad", "Chords" };
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ (labels[i].text, expected[i]) << i;
        EXPECT_EQ (labels[i].count, 16 - (int) i) << i;
    }
    EXPECT_EQ (labels[0].colour, 0xffe91e90u);
}

TEST (GalaxyLabels, ZoomedOutALabelSitsOverTheDensestPartOfItsGroup)
{
    std::vector<GalaxyPointData> points;
    // Bass: eight points packed near (0.8, 0.8) in cell (10, 10) of the 12 × 12
    // count over the box 0.1..0.9, one in the neighbouring cell (11, 9), one
    // three columns away in (7, 10) and three in the corners.
    addCluster (points, 1, -1, 8, 0.8f, 0.8f);
    for (const auto p : { juce::Point<float> (0.9f, 0.75f), { 0.6f, 0.8f }, { 0.1f, 0.1f }, { 0.1f, 0.9f }, { 0.9f, 0.1f } })
        points.push_back (pointOf (1, -1, p.x, p.y));
    // Melody: five points on a vertical line (and one without a position).
    for (int i = 0; i < 5; ++i)
        points.push_back (pointOf (2, -1, 0.3f, 0.1f + 0.2f * (float) i));
    points.push_back (pointOf (2, -1, std::numeric_limits<float>::quiet_NaN(), 0.5f));

    // The eight average (0.803, 0.801); with the neighbour the nine average
    // ((8 × 0.803 + 0.9) / 9, (8 × 0.801 + 0.75) / 9).
    for (const auto mode : { GalaxyViewMode::galaxy, GalaxyViewMode::grid })
    {
        auto placed = points;
        if (mode == GalaxyViewMode::grid)
            for (auto& p : placed)
                std::swap (p.x, p.gridX), std::swap (p.y, p.gridY);

        const auto labels = buildGalaxyLabels (placed, mapView (1.5f), mode);
        ASSERT_EQ (labels.size(), 2u);
        EXPECT_EQ (labels[0].text, "Bass");
        EXPECT_EQ (labels[0].count, 13);
        EXPECT_NEAR (labels[0].x, 0.813778f, 1e-5f);
        EXPECT_NEAR (labels[0].y, 0.795333f, 1e-5f);
        EXPECT_EQ (labels[1].text, "Melody");
        EXPECT_EQ (labels[1].count, 5);
        EXPECT_NEAR (labels[1].x, 0.3f, 1e-6f);
        EXPECT_NEAR (labels[1].y, 0.5f, 1e-6f);
    }
}

TEST (GalaxyLabels, ZoomedInEveryRunAlongXLargeEnoughGetsItsOwnLabel)
{
    // Zoom 4: minimum 6 points, a gap over 0.01 starts a new run. The view
    // shows world 0.3875..0.6625 (widened: 0.36..0.69).
    std::vector<GalaxyPointData> points;
    const auto addRun = [&] (int n, float x0) {
        for (int i = 0; i < n; ++i)
            points.push_back (pointOf (0, 0, x0 + 0.002f * (float) i, 0.5f + 0.001f * (float) i));
    };
    addRun (6, 0.45f);   // 0.450 .. 0.460
    addRun (7, 0.50f);   // 0.500 .. 0.512
    addRun (5, 0.58f);   // too short
    // Snare: a run of six whose points are 0.009 apart stays one run.
    for (int i = 0; i < 6; ++i)
        points.push_back (pointOf (0, 1, 0.40f + 0.009f * (float) i, 0.45f));

    const auto labels = buildGalaxyLabels (points, mapView (4.0f, 0.4f, 0.4f), GalaxyViewMode::galaxy);
    ASSERT_EQ (labels.size(), 3u);
    EXPECT_EQ (labels[0].text, "Kick");
    EXPECT_EQ (labels[0].count, 6);
    EXPECT_NEAR (labels[0].x, 0.455f, 1e-5f);
    EXPECT_NEAR (labels[0].y, 0.5025f, 1e-5f);
    EXPECT_EQ (labels[1].text, "Kick");
    EXPECT_EQ (labels[1].count, 7);
    EXPECT_NEAR (labels[1].x, 0.506f, 1e-5f);
    EXPECT_EQ (labels[2].text, "Snare");
    EXPECT_EQ (labels[2].count, 6);

    // At zoom 3 the minimum is 4 and the gap 0.0133: the run of five counts.
    const auto atThree = buildGalaxyLabels (points, mapView (3.0f, 0.4f, 0.4f), GalaxyViewMode::galaxy);
    EXPECT_EQ (countsByText (atThree)["Kick"], 18);
}

TEST (GalaxyLabels, FromZoomTwoOnlyPointsInTheWidenedViewCount)
{
    // Zoom 2.5 at pan (0, 0): the view shows world -0.02..0.42 on both axes,
    // widened by a tenth of that on each side: -0.064..0.464.
    std::vector<GalaxyPointData> points;
    addCluster (points, 1, -1, 5, 0.2f, 0.2f);    // Bass in view
    addCluster (points, 1, -1, 5, 0.7f, 0.2f);    // Bass outside
    addCluster (points, 2, -1, 5, 0.44f, 0.2f);   // Melody in the widened strip only
    addCluster (points, 4, -1, 4, 0.1f, 0.3f);    // Pad: four in view ...
    addCluster (points, 4, -1, 3, 0.1f, 0.9f);    // ... and three below it

    const auto culled = countsByText (buildGalaxyLabels (points, mapView (2.5f), GalaxyViewMode::galaxy));
    EXPECT_EQ (culled, (std::map<juce::String, int> { { "Bass", 5 }, { "Melody", 5 } }));

    // Below zoom 2 nothing is culled, and each group still gets one label.
    const auto whole = buildGalaxyLabels (points, mapView (1.9f), GalaxyViewMode::galaxy);
    EXPECT_EQ (countsByText (whole), (std::map<juce::String, int> { { "Bass", 10 }, { "Melody", 5 }, { "Pad", 7 } }));
    EXPECT_EQ (whole.size(), 3u);
}

//==============================================================================
ClusterLabel labelAtScreen (float sx, float sy, int count = 100, const char* text = "Bass")
{
    // What the 440 × 440 map shows there at zoom 1.
    const auto world = mapView().screenToWorld ({ sx, sy });
    return { text, world.x, world.y, count, 0xff3498db };
}

// Eight pixels a character: boxes of a known size.
float eightPerCharacter (const juce::String& text, float) { return 8.0f * (float) text.length(); }

void expectApartAndInside (const std::vector<GalaxyLabelPlacement>& placed, const GalaxyView& view)
{
    const auto area = view.getContentArea();
    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_TRUE (area.contains (placed[i].box)) << i << " leaves the free area";
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE (placed[i].box.intersects (placed[j].box)) << i << " and " << j << " overlap";
    }
}

TEST (GalaxyLabels, PlacementKeepsEveryLabelApartAndInsideTheAreaTheControlsLeaveFree)
{
    // The 440 × 440 map's free area is x 20..392 (the zoom column lies to its
    // right), y 44..394 (the "Filters" button above, the bottom strip below).
    // Font 12: boxes 16 high, 8 × characters + 4 wide.
    const std::vector<ClusterLabel> labels = {
        labelAtScreen (200, 200, 0, "Melody"),   // 176..228 × 194..210
        labelAtScreen (215, 204, 0, "Other"),    // would overlap Melody: one box down, y 216
        labelAtScreen (200, 200, 0, "Bass"),     // below is taken by Other: one box up, y 176
        labelAtScreen (420, 300, 0, "Other"),    // under the zoom column: moved left to end at 392
        labelAtScreen (60, 30, 0, "Chords"),     // under the "Filters" button: moved down to 44
        labelAtScreen (300, 420, 0, "Pad"),      // over the bottom strip: moved up to end at 394
        labelAtScreen (-49.5f, 300, 0, "Song"),  // inside the 50 px slack: kept, at the left edge
        labelAtScreen (-50.5f, 300),               // beyond the slack: left out
        labelAtScreen (300, 461),                  // below the bottom slack: left out
    };
    const auto view = mapView();
    const auto placed = placeGalaxyLabels (labels, view, eightPerCharacter);

    struct Expected { int index; float x, y; };
    const Expected expected[] = {
        { 0, 176, 194 }, { 1, 195, 216 }, { 2, 184, 176 }, { 3, 348, 294 }, { 4, 36, 44 }, { 5, 288, 378 }, { 6, 20, 294 },
    };
    ASSERT_EQ (placed.size(), std::size (expected));
    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_EQ (placed[i].index, expected[i].index);
        EXPECT_NEAR (placed[i].box.getX(), expected[i].x, 1e-3f) << i;
        EXPECT_NEAR (placed[i].box.getY(), expected[i].y, 1e-3f) << i;
        EXPECT_NEAR (placed[i].box.getHeight(), 16.0f, 1e-3f) << i;
    }
    expectApartAndInside (placed, view);
}

TEST (GalaxyLabels, PlacementFollowsTheOpenPanelAndLeavesOutALabelWithNoRoomLeft)
{
    // Labels of real widths on one crowded spot, first with the panel closed,
    // then with the free area starting below an open panel.
    std::vector<ClusterLabel> crowd;
    for (const char* text : { "Bass", "Melody", "Other", "Chords", "Drum Loop" })
        crowd.push_back (labelAtScreen (230, 60, 3000, text));
    for (const float top : { GalaxyView::defaultTopInset, 85.0f })
    {
        auto view = mapView();
        view.setTopInset (top);
        const auto placed = placeGalaxyLabels (crowd, view);
        EXPECT_EQ (placed.size(), crowd.size()) << top;
        expectApartAndInside (placed, view);
        for (const auto& p : placed)
            EXPECT_GE (p.box.getY(), top) << top;
    }

    // A free area one box high holds one of two labels on the same spot.
    GalaxyView flat;
    flat.setSize (440.0f, GalaxyView::defaultTopInset + 16.0f + GalaxyView::bottomInset);
    const auto spot = flat.screenToWorld ({ 200.0f, 50.0f });
    const std::vector<ClusterLabel> two = { { "Bass", spot.x, spot.y, 0, 0 }, { "Pad", spot.x, spot.y, 0, 0 } };
    const auto placed = placeGalaxyLabels (two, flat, eightPerCharacter);
    ASSERT_EQ (placed.size(), 1u);
    EXPECT_EQ (placed[0].index, 0);
}

TEST (GalaxyLabels, FontSizeGrowsWithTheCountBetweenTwelveAndTwenty)
{
    struct Case { int count; float size; };
    for (const auto& c : { Case { 6000, 20.0f }, Case { 150, 12.5f }, Case { 0, 12.0f }, Case { 1500, 17.0f },
                           Case { 2400, 20.0f }, Case { 2399, 19.9966f } })
    {
        const auto placed = placeGalaxyLabels ({ labelAtScreen (200, 200, c.count) }, mapView());
        ASSERT_EQ (placed.size(), 1u);
        EXPECT_NEAR (placed[0].fontSize, c.size, 1e-3f) << c.count;
    }
}

//==============================================================================
TEST (GalaxyLabels, ANonEmptyRebuildStartsACrossFadeFromTheOldList)
{
    std::vector<ClusterLabel> labels, previous;
    float fade = 1.0f;
    installGalaxyLabels (labels, previous, fade, { labelAtScreen (1, 1, 5, "Bass") });
    EXPECT_EQ (fade, 1.0f);   // nothing to fade from
    EXPECT_TRUE (previous.empty());
    ASSERT_EQ (labels.size(), 1u);

    fade = 0.6f;
    installGalaxyLabels (labels, previous, fade, { labelAtScreen (1, 1, 7, "Pad") });
    EXPECT_EQ (fade, 0.0f);
    ASSERT_EQ (previous.size(), 1u);
    EXPECT_EQ (previous[0].text, "Bass");
    ASSERT_EQ (labels.size(), 1u);
    EXPECT_EQ (labels[0].text, "Pad");
}

// Inside a glyph's stroke the eight outline copies pile up to about 0x333333,
// and the text lies over them at 0.8 of its colour.
bool hasTextPixel (const juce::Image& image, juce::Rectangle<int> area, juce::Colour text)
{
    const auto expected = juce::Colour (0xff333333).overlaidWith (text.withAlpha ((juce::uint8) 204));
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (std::abs (c.getRed() - expected.getRed()) <= 6 && std::abs (c.getGreen() - expected.getGreen()) <= 6
                && std::abs (c.getBlue() - expected.getBlue()) <= 6)
                return true;
        }
    return false;
}

TEST (GalaxyLabels, CrossFadeDrawsTheOldListOnlyWhileTheFadeRuns)
{
    const std::vector<ClusterLabel> previous = { labelAtScreen (100, 100, 6000, "Bass") };
    const std::vector<ClusterLabel> current = { labelAtScreen (300, 300, 6000, "Pad") };
    const juce::Rectangle<int> oldArea (50, 85, 100, 30), newArea (250, 285, 100, 30);
    const juce::Colour colour (0xff3498db);
    const auto view = mapView();

    const auto paintAt = [&] (float fade) {
        return widget_test::render (440, 440, [&] (juce::Graphics& g) { paintGalaxyLabelsCrossFade (g, previous, current, fade, view); },
                                    juce::Colours::black);
    };

    const auto settled = paintAt (1.0f);
    EXPECT_TRUE (hasTextPixel (settled, newArea, colour));
    const auto blackIn = [] (const juce::Image& image, juce::Rectangle<int> area) {
        return widget_test::countPixels (image.getClippedImage (area), juce::Colours::black) == area.getWidth() * area.getHeight();
    };
    EXPECT_TRUE (blackIn (settled, oldArea));

    const auto starting = paintAt (0.0f);   // the new list at opacity 0 draws nothing
    EXPECT_TRUE (hasTextPixel (starting, oldArea, colour));
    EXPECT_TRUE (blackIn (starting, newArea));

    // Below an opacity of 0.01 nothing is drawn at all.
    const auto faint = widget_test::render (440, 440, [&] (juce::Graphics& g) { paintGalaxyLabels (g, current, view, 0.009f); },
                                            juce::Colours::black);
    EXPECT_EQ (widget_test::countPixels (faint, juce::Colours::black), 440 * 440);
}
} // namespace galaxy_labels_test
