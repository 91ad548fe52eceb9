/*
 * Checks the plain data side of the galaxy map: view arithmetic, key texts, filters, position
 * groups, hit tests, grid positions and the control layout. Points are the shared state:
 * buildPositionGroups gathers them by spot, recomputePointVisibility writes their hidden flags and
 * recounts the groups, and GalaxySpatialIndex answers pointer queries from points, groups and a
 * GalaxyView. A test that sets hidden flags by hand on grouped points must call
 * recountGroupVisibility before it queries the groups. Most tests run a table of cases and attach
 * the case to each failure. The group builder is also compared with a slow, simple reference on
 * random layouts.
 */
#include "ui/galaxy/renderer/GalaxyControlsLayout.h"
#include "ui/galaxy/renderer/GalaxyPointData.h"
#include "ui/galaxy/renderer/GalaxySpatialIndex.h"
#include "ui/galaxy/renderer/GalaxyView.h"
#include "ui/galaxy/renderer/GalaxyVisibility.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace galaxy_view_model_test
{
using P = juce::Point<float>;

// Takes the size of the whole view, not of the content area: the insets take 68 pixels off the
// width and 90 off the height. Zoom and pan are assigned directly, past the clamping of zoomAbout,
// so a test can start from values such as zoom 0 or -2.
GalaxyView viewOfSize (float w, float h, float zoom = 1.0f, float panX = 0.0f, float panY = 0.0f)
{
    GalaxyView view;
    view.setSize (w, h);
    view.zoom = zoom;
    view.panX = panX;
    view.panY = panY;
    return view;
}

// Copies the members into a std::vector, so that one comparison with a literal list covers both
// content and order.
std::vector<std::int32_t> membersOf (const GalaxyPositionGroup& group)
{
    return { group.members.begin(), group.members.end() };
}

// The tolerance is in the unit of the points compared: pixels for screen positions, fractions of
// the layout for world positions. The text names the case when either axis fails.
void expectNear (P actual, P expected, float tolerance, const std::string& what)
{
    EXPECT_NEAR (actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR (actual.y, expected.y, tolerance) << what;
}

//==============================================================================
TEST (GalaxyView, TheUnitSquareFillsTheContentAreaAndTheAxesScaleApart)
{
    // The content area keeps 20 pixels on the left, 44 at the top (below the
    // "Filters" button), 48 on the right (the zoom controls) and 46 at the
    // bottom (the strip with the file count): 468 x 240 leaves 400 x 150.
    struct Case { float w, h, zoom, panX, panY; P world, screen; };
    // Each expected value follows from inset + (world - pan) x zoom x content size. In the fourth
    // and fifth cases x gives 20 + (0.5 - 0.25) x 2 x 400 = 220 and y gives 44 + (1 - 0.5) x 2 x
    // 150 = 194. The last case leaves 72 x 950, so a pan of -1 at zoom 4 puts world x 0 at 20 + 1
    // x 4 x 72 = 308.
    const Case cases[] = {
        { 468, 240, 1, 0, 0, { 0, 0 }, { 20, 44 } },
        { 468, 240, 1, 0, 0, { 1, 1 }, { 420, 194 } },
        { 468, 240, 1, 0, 0, { 0.5f, 0.25f }, { 220, 81.5f } },
        { 468, 240, 2, 0.25f, 0.5f, { 0.25f, 0.5f }, { 20, 44 } },
        { 468, 240, 2, 0.25f, 0.5f, { 0.5f, 1 }, { 220, 194 } },
        { 140, 1040, 4, -1, 1, { 0, 1.25f }, { 308, 994 } },
    };
    for (const auto& c : cases)
    {
        const auto view = viewOfSize (c.w, c.h, c.zoom, c.panX, c.panY);
        const auto what = juce::String (c.w) + "x" + juce::String (c.h) + " zoom " + juce::String (c.zoom);
        expectNear (view.worldToScreen (c.world), c.screen, 1e-3f, what.toStdString());
        // The way back must undo the way out. The tolerance is smaller here because one world unit
        // spans hundreds of pixels.
        expectNear (view.screenToWorld (c.screen), c.world, 1e-5f, what.toStdString());
    }
}

// screenToWorld divides by content size times zoom, so a size or zoom of zero or less needs a
// defined answer. A width of 40 leaves 40 - 68 = -28 pixels and a height of 40 leaves 40 - 90 =
// -50; both read as (0, 0), whatever the pan.
TEST (GalaxyView, WithoutAContentAreaEveryScreenPointReadsAsTheOrigin)
{
    struct Case { float w, h, zoom; };
    for (const auto& c : { Case { 40, 300, 1 }, Case { 300, 40, 1 }, Case { 0, 0, 1 }, Case { 300, 300, 0 }, Case { 300, 300, -2 } })
    {
        auto view = viewOfSize (c.w, c.h, c.zoom, 0.3f, 0.7f);
        EXPECT_EQ (view.screenToWorld ({ 150, 120 }), P()) << c.w << "x" << c.h << " zoom " << c.zoom;
    }

    // Zooming then changes only the zoom: the anchor reads (0, 0) before and after.
    auto tiny = viewOfSize (30, 500, 1, 0.3f, 0.7f);
    // zoomAbout returns the zoom it has set. A width of 30 leaves no content area, yet the zoom
    // still goes from 1 to 1.5.
    EXPECT_FLOAT_EQ (tiny.zoomAbout (tiny.getCentre(), tiny.zoom * GalaxyView::zoomInFactor), 1.5f);
    EXPECT_EQ (P (tiny.panX, tiny.panY), P (0.3f, 0.7f));
}

TEST (GalaxyView, ScreenPositionsBecomeWholePixelsWithinAMillionEitherWay)
{
    // Far out at zoom 200 a position leaves int's range; truncation toward
    // zero is kept inside it.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { P screen; juce::Point<int> pixels; };
    // Truncation differs from floor below zero: -12.7 becomes -12, not -13. Infinities go to the
    // limit of their sign, and NaN, which no comparison could clamp, becomes 0. 999999.5 is just
    // under the limit and loses its fraction without being clamped.
    const Case cases[] = {
        { { 12.7f, -12.7f }, { 12, -12 } },
        { { 2.0e10f, -2.0e10f }, { 1000000, -1000000 } },
        { { inf, -inf }, { 1000000, -1000000 } },
        { { nan, 999999.5f }, { 0, 999999 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (GalaxyView::toPixels (c.screen), c.pixels) << c.screen.toString();
}

//==============================================================================
TEST (GalaxyView, ZoomStepsClampAndKeepTheirAnchorFixed)
{
    // The four ways to change the zoom. The argument is the wheel delta for a wheel step and the
    // wanted zoom for the slider; the two buttons ignore it and multiply by a fixed factor.
    enum class Step { wheel, zoomIn, zoomOut, slider };
    struct Case { const char* name; Step step; float startZoom, argument, expectedZoom; };
    // A wheel step multiplies the zoom by 1 + 0.3 x delta: 2 x 0.7 = 1.4, and 190 x 1.3 = 247 is
    // cut to 200. A delta of -4 gives the factor -0.2, so 50 would become -10 and ends at the
    // minimum of 0.5. A delta of -1 / 0.3 makes the factor about zero, with the same end. NaN must
    // also end at the minimum, since it would otherwise spread into the pan.
    const Case cases[] = {
        { "wheel up one unit", Step::wheel, 1, 1, 1.3f },
        { "wheel down one unit", Step::wheel, 2, -1, 1.4f },
        { "wheel up near the top", Step::wheel, 190, 1, 200 },
        { "wheel with a negative factor", Step::wheel, 50, -4, 0.5f },
        { "wheel with a zero factor", Step::wheel, 3, -1.0f / 0.3f, 0.5f },
        { "zoom in", Step::zoomIn, 1, 0, 1.5f },
        { "zoom in at 150", Step::zoomIn, 150, 0, 200 },
        { "zoom out", Step::zoomOut, 1, 0, 0.67f },
        { "zoom out at 0.6", Step::zoomOut, 0.6f, 0, 0.5f },
        { "slider above the range", Step::slider, 1, 250, 200 },
        { "slider below the range", Step::slider, 4, 0.1f, 0.5f },
        { "slider not a number", Step::slider, 4, std::numeric_limits<float>::quiet_NaN(), 0.5f },
    };

    // Kept well away from the centre (320, 240), so that a wheel step anchored at the centre by
    // mistake would fail.
    const P pointer { 137, 91 };
    for (const auto& c : cases)
    {
        auto view = viewOfSize (640, 480, c.startZoom, 0.125f, -0.25f);
        const P anchor = c.step == Step::wheel ? pointer : view.getCentre();
        // Has to be read before the step, because the step changes both zoom and pan.
        const auto worldBefore = view.screenToWorld (anchor);

        switch (c.step)
        {
            case Step::wheel:   view.zoomByWheel (pointer, c.argument); break;
            case Step::zoomIn:  view.zoomAbout (anchor, view.zoom * GalaxyView::zoomInFactor); break;
            case Step::zoomOut: view.zoomAbout (anchor, view.zoom * GalaxyView::zoomOutFactor); break;
            case Step::slider:  view.zoomAbout (anchor, c.argument); break;
        }

        EXPECT_NEAR (view.zoom, c.expectedZoom, 1e-4f) << c.name;
        EXPECT_GE (view.zoom, GalaxyView::minZoom) << c.name;
        EXPECT_LE (view.zoom, GalaxyView::maxZoom) << c.name;
        expectNear (view.screenToWorld (anchor), worldBefore, 1e-4f, c.name);
        // The looser bound allows for float rounding: at zoom 200 the 572 content pixels make one
        // world unit 114,400 pixels wide, so a tiny error in the pan shows as a fraction of a
        // pixel.
        expectNear (view.worldToScreen (worldBefore), anchor, 0.05f, c.name);
    }
}

TEST (GalaxyView, ResetFitsEveryPointOfTheLayoutIntoTheContentArea)
{
    // Both zoom and pan are moved first, so that a reset which forgot one of them would be
    // noticed.
    auto view = viewOfSize (500, 300);
    view.zoomByWheel ({ 400, 10 }, 3);
    view.beginPress ({ 100, 100 });
    view.dragTo ({ 300, 250 });
    // Three wheel units give 1 + 0.9 = 1.9. Without a changed zoom the checks after the reset
    // would prove nothing.
    ASSERT_NE (view.zoom, 1.0f);

    view.reset();
    EXPECT_EQ (view.zoom, 1.0f);
    EXPECT_EQ (P (view.panX, view.panY), P());
    for (const P world : { P (0, 0), P (1, 1), P (0, 1), P (1, 0), P (0.37f, 0.91f) })
    {
        // At zoom 1 and pan (0, 0) the corners of the layout land on the corners of the content
        // area: world (0, 0) at (20, 44) and world (1, 1) at (452, 254).
        const auto screen = view.worldToScreen (world);
        EXPECT_TRUE (juce::Rectangle<float> (20, 20, 460, 260).expanded (1e-3f).contains (screen))
            << world.x << "," << world.y << " -> " << screen.x << "," << screen.y;
    }
}

//==============================================================================
TEST (GalaxyView, ADragPansOnlyOnceItLeavesFivePixels)
{
    // The threshold is a straight-line distance and must be exceeded. A move of (3, 4) is exactly
    // 5 pixels long and does not pan; (4, 4) is about 5.66 and does, although neither axis reaches
    // 5.
    struct Case { P move; bool pans; };
    const Case cases[] = {
        { { 5, 0 }, false }, { { 0, -5 }, false }, { { 3, 4 }, false },
        { { 6, 0 }, true },  { { 0, -6 }, true },  { { 4, 4 }, true },  { { -120, 45 }, true },
    };
    for (const auto& c : cases)
    {
        auto view = viewOfSize (440, 340, 2, 0.1f, 0.2f);
        const P press { 200, 150 };
        // Taken before the drag as the reference: while panning, this world point has to stay
        // under the pointer. The first five pixels therefore count too; once the threshold is
        // passed the pan covers the whole move, not just the part beyond it.
        const auto worldAtPress = view.screenToWorld (press);
        view.beginPress (press);

        EXPECT_EQ (view.dragTo (press + c.move), c.pans) << c.move.x << "," << c.move.y;
        EXPECT_EQ (view.isPanning(), c.pans);
        if (c.pans)
            expectNear (view.screenToWorld (press + c.move), worldAtPress, 1e-5f, "the pressed world point follows the pointer");
        else
            EXPECT_EQ (P (view.panX, view.panY), P (0.1f, 0.2f));
        // endPress reports whether the press had become a pan, which tells a drag from a click.
        EXPECT_EQ (view.endPress(), c.pans);
    }
}

TEST (GalaxyView, APanKeepsFollowingBackInsideTheThresholdAndNeedsAContentArea)
{
    auto view = viewOfSize (468, 340);   // 400 content pixels wide
    view.beginPress ({ 100, 100 });
    // Twenty pixels start the pan. The next position is two pixels from the press, inside the
    // threshold, and must still be followed, or the map would stick as the pointer returns.
    ASSERT_TRUE (view.dragTo ({ 120, 100 }));
    ASSERT_TRUE (view.dragTo ({ 102, 100 }));
    // The pan is measured from the press, not added up step by step: two pixels to the right of it
    // at zoom 1 is -2 / 400 = -0.005.
    EXPECT_NEAR (view.panX, -2.0f / 400.0f, 1e-6f);
    EXPECT_FLOAT_EQ (view.panY, 0.0f);

    // The width is fine but a height of 40 leaves nothing below the insets. The move is far longer
    // than five pixels, yet dragTo refuses it and leaves both axes of the pan alone.
    auto flat = viewOfSize (440, 40, 1, 0.5f, 0.5f);
    flat.beginPress ({ 100, 10 });
    EXPECT_FALSE (flat.dragTo ({ 200, 30 }));
    EXPECT_EQ (P (flat.panX, flat.panY), P (0.5f, 0.5f));
}

//==============================================================================
TEST (GalaxyKeys, KeyTextsGiveTheKeyAndTheOneInParentheses)
{
    using K = std::vector<GalaxyKey>;
    // Keys are a root in semitones above C (0 to 11) and a mode. The key outside the parentheses
    // comes first, and either part may be missing or unreadable without spoiling the other: "x (G
    // major)" still gives G major. A bare note such as "D" has no mode, and a text without any key
    // gives an empty list rather than an error.
    struct Case { const char* text; K keys; };
    const Case cases[] = {
        { "A minor (C major)", { { 9, GalaxyKey::minor }, { 0, GalaxyKey::major } } },
        { "A major", { { 9, GalaxyKey::major } } },
        { "F# min", { { 6, GalaxyKey::minor } } },
        { "Eb maj", { { 3, GalaxyKey::major } } },
        { "D", { { 2, GalaxyKey::none } } },
        { "C#m", { { 1, GalaxyKey::minor } } },
        { "Bbm", { { 10, GalaxyKey::minor } } },
        { "C maj (A min)", { { 0, GalaxyKey::major }, { 9, GalaxyKey::minor } } },
        { "(A minor)", { { 9, GalaxyKey::minor } } },
        { "x (G major)", { { 7, GalaxyKey::major } } },
        { "", {} },
        { "   ", {} },
        { "-", {} },
        { "unreadable", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseKeyList (c.text), c.keys) << c.text;
}

//==============================================================================
// A small library: each point differs from the others in the field a filter reads.
std::vector<GalaxyPointData> filterFixture()
{
    // Ids run from 1 in list order, so file n is points[n - 1]. The coordinates grow with the id,
    // which puts each file on a spot of its own and so in a group of its own. The setter runs last
    // and can override the defaults, such as category 2.
    auto point = [] (std::int64_t id, std::function<void (GalaxyPointData&)> set)
    {
        GalaxyPointData p;
        p.fileId = id;
        p.x = p.y = 0.01f * (float) id;
        p.category = 2;
        set (p);
        return p;
    };
    // Returns a setter for point() to call. It captures by value because the parameters are gone
    // by the time the setter runs. The kind's colour is stored beside the colour in use, so that a
    // drum file can switch between the two.
    auto drum = [] (int kind, std::uint32_t kindColour)
    {
        return [=] (GalaxyPointData& p)
        {
            p.category = 0;
            p.drumKind = kind;
            p.colour = GalaxyPointData::drumColour;
            p.drumKindColour = kindColour;
        };
    };
    // Tempos sit on both sides of the band limits: 99 is Slow, 100 and 139 are Mid, 140 is Fast,
    // and 0 falls in no band. "Techno; house" and "Housework" tell a match on a whole genre from a
    // match on part of a word.
    return {
        point (1, [] (auto& p) { p.bpm = 139; p.keyText = "A minor (C major)"; p.rating = 3; }),
        point (2, [] (auto& p) { p.bpm = 140; p.keyText = "A major"; p.genres = "Techno; house"; }),
        point (3, [] (auto& p) { p.bpm = 0; p.keyText = ""; p.category = 1; }),
        point (4, [] (auto& p) { p.bpm = 99; p.keyText = "C minor"; p.category = 1; p.rating = 1; }),
        point (5, [] (auto& p) { p.bpm = 100; p.keyText = "unreadable"; p.genres = "Housework"; }),
        point (6, drum (1, 0xff112233)),
        point (7, drum (0, 0xff445566)),
        point (8, [] (auto& p) { p.bpm = 174; p.keyText = "A"; p.rating = 5; }),
    };
}

// Keeps the list order, so the expected ids in the cases must be ascending like the fixture's.
std::vector<std::int64_t> shownIds (const std::vector<GalaxyPointData>& points)
{
    std::vector<std::int64_t> ids;
    for (const auto& p : points)
        if (! p.hidden)
            ids.push_back (p.fileId);
    return ids;
}

TEST (GalaxyVisibility, EachFilterHidesExactlyWhatItExcludes)
{
    using Ids = std::vector<std::int64_t>;
    using Set = std::set<std::int64_t>;
    struct Case { const char* name; GalaxyFilters filters; GalaxyIdSets sets; Ids shown; };

    // Each helper starts from default filters or sets and changes just the named fields, so a case
    // shows what it depends on.
    auto filters = [] (std::function<void (GalaxyFilters&)> set) { GalaxyFilters f; set (f); return f; };
    auto sets = [] (std::function<void (GalaxyIdSets&)> set) { GalaxyIdSets s; set (s); return s; };

    // File 8 has the bare key "A": it passes "A any mode" but not "A minor". File 1 passes both A
    // minor and C major, through its two keys. Favourites are files with a rating, even of 1.
    // Scope id 99 names no file and adds nothing, while a scope that is on but empty hides
    // everything.
    const Case cases[] = {
        { "nothing filtered", {}, {}, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "tempo Mid", filters ([] (auto& f) { f.tempoBand = 1; }), {}, { 1, 5 } },
        { "tempo Slow", filters ([] (auto& f) { f.tempoBand = 0; }), {}, { 4 } },
        { "tempo Fast", filters ([] (auto& f) { f.tempoBand = 2; }), {}, { 2, 8 } },
        // Unreadable and empty key texts pass a key filter; so do the drum files, which have none.
        { "key A minor", filters ([] (auto& f) { f.keyRoot = 9; f.keyMode = GalaxyKey::minor; }), {}, { 1, 3, 5, 6, 7 } },
        { "key A any mode", filters ([] (auto& f) { f.keyRoot = 9; }), {}, { 1, 2, 3, 5, 6, 7, 8 } },
        { "key C major, the one in parentheses", filters ([] (auto& f) { f.keyRoot = 0; f.keyMode = GalaxyKey::major; }), {}, { 1, 3, 5, 6, 7 } },
        { "key C minor", filters ([] (auto& f) { f.keyRoot = 0; f.keyMode = GalaxyKey::minor; }), {}, { 3, 4, 5, 6, 7 } },
        { "category Bass", filters ([] (auto& f) { f.category = 1; }), {}, { 3, 4 } },
        { "category Drums", filters ([] (auto& f) { f.category = 0; }), {}, { 6, 7 } },
        { "category Drums, snare", filters ([] (auto& f) { f.category = 0; f.drumKind = 1; }), {}, { 6 } },
        { "a drum kind left set under another category", filters ([] (auto& f) { f.category = 1; f.drumKind = 1; }), {}, { 3, 4 } },
        { "a drum kind alone filters nothing", filters ([] (auto& f) { f.drumKind = 1; }), {}, { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "favourites", filters ([] (auto& f) { f.favouritesOnly = true; }), {}, { 1, 4, 8 } },
        { "genre, a whole item in any case", filters ([] (auto& f) { f.genre = "House"; }), {}, { 2 } },
        { "scope", {}, sets ([] (auto& s) { s.scopeOn = true; s.scopeIds = Set { 2, 3, 8, 99 }; }), { 2, 3, 8 } },
        { "empty scope", {}, sets ([] (auto& s) { s.scopeOn = true; }), {} },
        { "a scope set that is off", {}, sets ([] (auto& s) { s.scopeIds = Set { 2 }; }), { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "scope and id filter", {}, sets ([] (auto& s) { s.scopeOn = s.idFilterOn = true; s.scopeIds = Set { 2, 3, 8 }; s.filterIds = Set { 3, 8, 5 }; }), { 3, 8 } },
        { "scope, search and tempo together", filters ([] (auto& f) { f.tempoBand = 2; }),
          sets ([] (auto& s) { s.scopeOn = s.idFilterOn = true; s.scopeIds = Set { 1, 2, 8 }; s.filterIds = Set { 1, 8 }; }), { 8 } },
        { "similar highlight overrides every filter",
          filters ([] (auto& f) { f.category = 1; f.tempoBand = 0; f.favouritesOnly = true; f.genre = "Jazz"; }),
          sets ([] (auto& s) { s.scopeOn = s.idFilterOn = true; s.scopeIds = Set { 4 }; s.filterIds = Set { 4 };
                               // The centre is shown although it is not in similarIds: 2 joins 5
                               // and 7. File 4, the one file in both the scope and the search, is
                               // hidden because the highlight ignores them.
                               s.similarHighlightOn = true; s.similarCentreId = 2; s.similarIds = Set { 7, 5 }; }),
          { 2, 5, 7 } },
        { "similar highlight hides what every filter passes",
          {}, sets ([] (auto& s) { s.similarHighlightOn = true; s.similarCentreId = 4; }), { 4 } },
    };

    for (const auto& c : cases)
    {
        // A new fixture for each case, since the pass writes its results into the points.
        auto points = filterFixture();
        // Grouped while every file is still shown, so the counts are out of date for most cases
        // unless the pass recounts them.
        auto groups = buildPositionGroups (points).groups;
        bool keysParsed = false;
        const int visible = recomputePointVisibility (points, groups, c.filters, c.sets, keysParsed);

        EXPECT_EQ (shownIds (points), c.shown) << c.name;
        EXPECT_EQ (visible, (int) c.shown.size()) << c.name;
        int groupVisible = 0;
        for (const auto& g : groups)
            groupVisible += g.visibleCount;
        EXPECT_EQ (groupVisible, visible) << c.name << ": the groups are recounted";
    }
}

// The same points go through all the steps, so a colour left over from the step before would show.
// The category decides the colour: with Drums chosen the kick at points[6] gets its kind colour
// too, though the snare filter hides it. With Bass or no category both return to the common drum
// colour.
TEST (GalaxyVisibility, DrumFilesShowTheirKindColourOnlyWhileDrumsAreFiltered)
{
    auto points = filterFixture();
    // Left empty: the pass accepts points without groups, and colours do not depend on them.
    std::vector<GalaxyPositionGroup> groups;
    bool keysParsed = false;

    struct Step { int category; std::uint32_t snare, kick; };
    for (const auto& step : { Step { 0, 0xff112233, 0xff445566 }, Step { 1, GalaxyPointData::drumColour, GalaxyPointData::drumColour },
                              Step { 0, 0xff112233, 0xff445566 }, Step { -1, GalaxyPointData::drumColour, GalaxyPointData::drumColour } })
    {
        GalaxyFilters filters;
        filters.category = step.category;
        filters.drumKind = 1;
        recomputePointVisibility (points, groups, filters, {}, keysParsed);
        EXPECT_EQ (points[5].colour, step.snare) << step.category;
        EXPECT_EQ (points[6].colour, step.kick) << step.category;
        EXPECT_EQ (points[0].colour, 0xffffffffu) << "other files keep their colour";
    }
}

// The caller owns keysParsed and must keep it together with its points, as the pass reads key
// texts only while it is false. New points therefore need a new flag.
TEST (GalaxyVisibility, KeysAreReadOnceAndOnlyWhenAKeyFilterIsFirstUsed)
{
    auto points = filterFixture();
    std::vector<GalaxyPositionGroup> groups;
    bool keysParsed = false;

    GalaxyFilters tempo;
    tempo.tempoBand = 1;
    recomputePointVisibility (points, groups, tempo, {}, keysParsed);
    EXPECT_FALSE (keysParsed);
    EXPECT_TRUE (points[0].keys.empty());

    GalaxyFilters key;
    key.keyRoot = 9;
    key.keyMode = GalaxyKey::minor;
    recomputePointVisibility (points, groups, key, {}, keysParsed);
    EXPECT_TRUE (keysParsed);
    // "A minor (C major)" yields two keys, one for each way to find the file.
    EXPECT_EQ (points[0].keys.size(), 2u);

    // Once read, the keys are not read again: a point's key text changed
    // afterwards keeps the keys of the list it came with.
    points[1].keyText = "A minor";
    recomputePointVisibility (points, groups, key, {}, keysParsed);
    // File 2 was read as A major, so the A minor filter still hides it.
    EXPECT_TRUE (points[1].hidden);
}

TEST (GalaxyVisibility, OnlyAPassSlowerThanAHundredMillisecondsIsLogged)
{
    struct Case { double elapsedMs; int lines; const char* text; };
    // The limit is tested on the unrounded time and must be exceeded: 100.0 logs nothing, while
    // 100.4 logs a line that reads 100 ms. 2417.6 is rounded up to 2418.
    const Case cases[] = {
        { 100.0, 0, "" },
        { 100.4, 1, "Galaxy: recomputePointVisibility took 100 ms over 8 points" },
        { 2417.6, 1, "Galaxy: recomputePointVisibility took 2418 ms over 8 points" },
    };
    for (const auto& c : cases)
    {
        auto points = filterFixture();
        std::vector<GalaxyPositionGroup> groups;
        bool keysParsed = false;
        int reads = 0;
        // A clock that gives 5000 on its first read and 5000 plus the elapsed time on later ones,
        // so the test needs no real waiting. It captures reads by reference, so the count can be
        // checked after the pass.
        const GalaxyMillisecondClock clock = [&] { return 5000.0 + (reads++ == 0 ? 0.0 : c.elapsedMs); };

        // Has to exist before the pass runs, to catch the line it logs.
        corvane::test::ScopedLogCapture log;
        recomputePointVisibility (points, groups, {}, {}, keysParsed, clock);
        EXPECT_EQ (reads, 2) << "the clock is read before and after the pass";
        EXPECT_EQ (log.count ("recomputePointVisibility"), c.lines) << c.elapsedMs;
        if (c.lines > 0)
        {
            EXPECT_EQ (log.count (c.text), 1) << c.elapsedMs;
        }
    }
}

//==============================================================================
TEST (GalaxyGroups, FilesOnOneSpotShareAGroupWhoseRepresentativeIsTheFirstShown)
{
    // The ids are out of order on purpose: members are sorted by file id, so points 0, 1 and 2
    // with ids 30, 10 and 20 become { 1, 2, 0 }.
    std::vector<GalaxyPointData> points (5);
    const std::int64_t ids[] = { 30, 10, 20, 40, 50 };
    for (size_t i = 0; i < points.size(); ++i)
    {
        points[i].fileId = ids[i];
        points[i].x = 0.5f;
        points[i].y = 0.25f;
    }
    points[3].x = 0.75f;
    // A position that is not finite belongs to no group: the point gets -1 and no group is made
    // for it.
    points[4].x = std::numeric_limits<float>::quiet_NaN();

    auto built = buildPositionGroups (points);
    ASSERT_EQ (built.groups.size(), 2u);
    EXPECT_EQ (membersOf (built.groups[0]), (std::vector<std::int32_t> { 1, 2, 0 }));
    EXPECT_EQ (built.groupOfPoint, (std::vector<std::int32_t> { 0, 0, 0, 1, -1 }));

    // The hidden flags are indexed by point, not by place in the group. Hiding point 1 (file 10)
    // passes the representative on to point 2 (file 20), then to point 0 (file 30), and to -1 when
    // nobody is left.
    struct Case { std::vector<bool> hidden; int visibleCount, representative; };
    const Case cases[] = {
        { { false, false, false }, 3, 1 },
        { { false, true, false }, 2, 2 },
        { { false, true, true }, 1, 0 },
        { { true, true, true }, 0, -1 },
    };
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < 3; ++i)
            points[i].hidden = c.hidden[i];
        recountGroupVisibility (built.groups, points);
        EXPECT_EQ (built.groups[0].visibleCount, c.visibleCount);
        EXPECT_EQ (built.groups[0].representative, c.representative);
        // firstMember ignores visibility and stays at the lowest file id, unlike the
        // representative.
        EXPECT_EQ (built.groups[0].firstMember, 1);
    }

    // A member index that names no point is skipped, not read.
    built.groups[1].members.push_back (17);
    recountGroupVisibility (built.groups, points);
    EXPECT_EQ (built.groups[1].visibleCount, 1);
}

// buildPositionGroups must give the same groups, in the same order, as the simple form below,
// whatever method it uses for speed.
TEST (GalaxyGroups, GroupsAreThoseOfATreeOfExactPositionsOnMessyLayouts)
{
    // The plain form: a tree keyed by the exact position, groups numbered as
    // their first point comes, members by file id (equal ids in list order).
    const auto reference = [] (const std::vector<GalaxyPointData>& points) {
        GalaxyPositionGroups r;
        r.groupOfPoint.assign (points.size(), -1);
        // Float comparison treats 0.0 and -0.0 as equal, so both signs share a group. NaN has to
        // be skipped before the lookup, because it has no place in the map's ordering.
        std::map<std::pair<float, float>, std::int32_t> at;
        for (size_t i = 0; i < points.size(); ++i)
        {
            if (! std::isfinite (points[i].x) || ! std::isfinite (points[i].y))
                continue;
            // The new number is the count of groups so far, so groups are numbered by first
            // appearance, not by position. try_emplace leaves an existing entry as it is.
            auto [it, added] = at.try_emplace ({ points[i].x, points[i].y }, (std::int32_t) r.groups.size());
            if (added)
            {
                r.groups.emplace_back();
                r.groups.back().x = points[i].x;
                r.groups.back().y = points[i].y;
            }
            r.groups[(size_t) it->second].members.push_back ((std::int32_t) i);
            r.groupOfPoint[i] = it->second;
        }
        // The sort must be stable, since files with equal ids have to stay in list order.
        for (auto& g : r.groups)
            std::stable_sort (g.members.begin(), g.members.end(),
                              [&] (auto a, auto b) { return points[(size_t) a].fileId < points[(size_t) b].fileId; });
        return r;
    };

    const auto expectGroupsOfTheTree = [&reference] (const std::vector<GalaxyPointData>& points) {
        const auto built = buildPositionGroups (points);
        const auto expected = reference (points);
        EXPECT_EQ (built.groupOfPoint, expected.groupOfPoint);
        // An assertion, not an expectation: the loop below uses one index for both lists and would
        // run past the shorter one.
        ASSERT_EQ (built.groups.size(), expected.groups.size());
        for (size_t g = 0; g < built.groups.size(); ++g)
        {
            EXPECT_EQ (membersOf (built.groups[g]), membersOf (expected.groups[g])) << "group " << g;
            // 0.0 == -0.0 holds, so comparing the values cannot show which point gave the group
            // its position; the sign bit can.
            EXPECT_EQ (std::signbit (built.groups[g].x), std::signbit (expected.groups[g].x)) << "the first point's zero";
            EXPECT_EQ (std::signbit (built.groups[g].y), std::signbit (expected.groups[g].y));
            EXPECT_EQ (built.groups[g].x, expected.groups[g].x);
            EXPECT_EQ (built.groups[g].y, expected.groups[g].y);
            EXPECT_EQ (built.groups[g].firstMember, expected.groups[g].members.front());
            const auto& members = expected.groups[g].members;
            // Members are in file id order, so the first one not hidden is the representative.
            // This also checks that a fresh build already respects the hidden flags.
            const auto shown = std::find_if (members.begin(), members.end(), [&] (auto m) { return ! points[(size_t) m].hidden; });
            EXPECT_EQ (built.groups[g].representative, shown != members.end() ? *shown : -1);
            EXPECT_EQ (built.groups[g].visibleCount,
                       (int) std::count_if (members.begin(), members.end(), [&] (auto m) { return ! points[(size_t) m].hidden; }));
        }
    };

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Values that a fast grouping could confuse: two zeros, 0.25 and the float just above it, 0.25
    // plus 2^-14, a negative, two huge values, and three that are not finite and must stay without
    // a group.
    const float values[] = { 0.0f, -0.0f, 0.25f, 0.5f, 1.0f, 0.25000003f, 0.25006103515625f, -0.5f, -1e30f, 1e30f, nan, inf, -inf };
    // A fixed seed, so that a failing layout comes back on the next run.
    std::mt19937 random (20261228);
    for (const size_t n : { 0u, 1u, 7u, 300u, 5000u, 60000u })
    {
        std::vector<GalaxyPointData> points (n);
        // Forty ids for up to 60,000 points make equal ids on one spot common, which puts the
        // stable order to the test.
        std::uniform_int_distribution<int> pick (0, (int) std::size (values) - 1), id (1, 40), kind (0, 3);
        // Spots a real layout makes: coordinates whose bits differ anywhere,
        // several files on each.
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        // The extra one keeps the list from being empty when n is 0; otherwise size() - 1 below
        // would wrap around to a huge bound.
        std::vector<std::pair<float, float>> layoutSpots (1 + n / 8);
        for (auto& spot : layoutSpots)
            spot = { unit (random), unit (random) };
        std::uniform_int_distribution<size_t> pickSpot (0, layoutSpots.size() - 1);
        for (auto& p : points)
        {
            // Some points anywhere, some on a layout's spots, most on a few
            // spots of edge values.
            switch (kind (random))
            {
                case 0:  p.x = unit (random); p.y = values[pick (random)]; break;
                case 1:  std::tie (p.x, p.y) = layoutSpots[pickSpot (random)]; break;
                default: p.x = values[pick (random)]; p.y = values[pick (random)]; break;
            }
            p.fileId = id (random);
            // Hides about a quarter of the points, drawn separately from their positions.
            p.hidden = kind (random) == 1;
        }
        SCOPED_TRACE (n);
        expectGroupsOfTheTree (points);
    }

    // Layouts whose coordinates share their low bits (a row of spots, a
    // coarse grid), with the files of each spot apart in the list: the sort
    // passes over the digits every spot shares and must go on after them.
    for (const int grid : { 8, 1024 })
        for (const bool rowOfSpots : { true, false })
        {
            // With a grid of 8 the 600 points crowd onto at most 8 spots; with 1024 many spots
            // hold a single file. Multiples of 1/8 or 1/1024 are exact in a float and leave its
            // low bits zero, and the other axis is the same for all points.
            std::vector<GalaxyPointData> points (600);
            std::uniform_int_distribution<int> cell (0, grid - 1), id (1, 40);
            for (auto& p : points)
            {
                const auto along = (float) cell (random) / (float) grid;
                p.x = rowOfSpots ? along : 0.25f;
                p.y = rowOfSpots ? 0.5f : along;
                p.fileId = id (random);
            }
            SCOPED_TRACE (testing::Message() << "grid " << grid << (rowOfSpots ? ", a row" : ", a column"));
            expectGroupsOfTheTree (points);
        }
}

//==============================================================================
// At zoom 1 in a 400 px map an index cell is 4 px wide: a group 9 px from
// the pointer lies two cells away and must still be hit.
TEST (GalaxyHitTest, ALowZoomStillHitsAGroupAnywhereInsideTheRadius)
{
    // One group at the centre of the layout, probed along a single axis at a time, so each offset
    // is the distance itself: 9 and 9.5 are inside the ten-pixel radius, 10.5 is outside.
    std::vector<GalaxyPointData> points (1);
    points[0].fileId = 5;
    points[0].x = 0.5f;
    points[0].y = 0.5f;
    auto groups = buildPositionGroups (points).groups;
    GalaxySpatialIndex index;
    index.rebuild (GalaxyViewMode::galaxy, points, groups);
    const auto view = viewOfSize (440, 440, 1, 0.0f, 0.0f);
    const auto centre = view.worldToScreen ({ 0.5f, 0.5f });
    EXPECT_EQ (index.groupAt (centre + P (9.0f, 0.0f), view, groups), 0);
    EXPECT_EQ (index.groupAt (centre + P (0.0f, -9.5f), view, groups), 0);
    EXPECT_EQ (index.groupAt (centre + P (10.5f, 0.0f), view, groups), -1);
}

TEST (GalaxyHitTest, GalaxyViewHitsShownGroupsWithinTenPixels)
{
    std::vector<GalaxyPointData> points (4);
    const std::int64_t ids[] = { 7, 3, 9, 12 };
    for (size_t i = 0; i < points.size(); ++i)
    {
        points[i].fileId = ids[i];
        // 0.0025 x zoom 8 x 400 content pixels = 8 pixels, so the hit circles of the two groups
        // overlap and the nearer one has to win.
        points[i].x = i < 3 ? 0.5f : 0.5025f;  // 8 pixels apart in this view
        points[i].y = 0.5f;
    }
    auto groups = buildPositionGroups (points).groups;
    GalaxySpatialIndex index;
    // Built once while every file is shown. Later changes to the hidden flags need a recount of
    // the groups, not a rebuild of the index.
    index.rebuild (GalaxyViewMode::galaxy, points, groups);
    const auto view = viewOfSize (468, 490, 8, 0.4375f, 0.4375f);  // world (0.5, 0.5) exactly at (220, 244)

    struct Case { P pointer; std::vector<bool> hidden; int group; std::int64_t file; std::vector<std::int64_t> files; };
    // The radius is exclusive: 9.9 pixels away hits, exactly 10 does not. At (227, 244) the first
    // group is 7 pixels away and the second 1, so the second wins. fileAt names the group's
    // representative, which moves from file 3 to file 7 once file 3 is hidden.
    const Case cases[] = {
        { { 220, 244 }, { false, false, false, false }, 0, 3, { 3, 7, 9 } },
        { { 220, 253.9f }, { false, false, false, false }, 0, 3, { 3, 7, 9 } },
        { { 210, 244 }, { false, false, false, false }, -1, -1, {} },
        { { 220, 244 }, { false, true, false, false }, 0, 7, { 7, 9 } },
        { { 227, 244 }, { false, false, false, false }, 1, 12, { 12 } },
        // Every file of the nearer group hidden: the farther one is hit.
        { { 222, 244 }, { true, true, true, false }, 1, 12, { 12 } },
        { { 222, 244 }, { true, true, true, true }, -1, -1, {} },
    };
    for (const auto& c : cases)
    {
        for (size_t i = 0; i < points.size(); ++i)
            points[i].hidden = c.hidden[i];
        recountGroupVisibility (groups, points);

        const auto what = std::to_string (c.pointer.x) + "," + std::to_string (c.pointer.y);
        EXPECT_EQ (index.groupAt (c.pointer, view, groups), c.group) << what;
        EXPECT_EQ (index.fileAt (c.pointer, view, points, groups, 100), c.file) << what;
        const auto hit = index.filesAt (c.pointer, view, points, groups, 100);
        EXPECT_EQ (hit.groupIndex, c.group) << what;
        EXPECT_EQ (hit.fileIds, c.files) << what;
        if (c.group >= 0)
        {
            // The reported position is the group's own spot in whole pixels, not the pointer's.
            EXPECT_EQ (hit.position, view.worldToScreen ({ groups[(size_t) c.group].x, 0.5f }).roundToInt()) << what;
        }
    }
}

TEST (GalaxyHitTest, GridViewRadiusIsHalfACellButNeverAHundredPixels)
{
    // 600 content pixels, zoom 1, two cells a side: 300-pixel cells, radius 150.
    auto view = viewOfSize (668, 690);
    // The radius is half a cell's size on screen, but at least 10: a hundred cells across 600
    // pixels are 6 pixels each, and half of that would be hard to hit. No cells at all also gives
    // 10 instead of a division by zero. At zoom 4 the cells are 24 pixels, so the radius is 12.
    EXPECT_FLOAT_EQ (GalaxySpatialIndex::gridHitRadius (view, 2), 150.0f);
    EXPECT_FLOAT_EQ (GalaxySpatialIndex::gridHitRadius (view, 100), 10.0f);
    EXPECT_FLOAT_EQ (GalaxySpatialIndex::gridHitRadius (view, 0), 10.0f);
    view.zoom = 4;
    EXPECT_FLOAT_EQ (GalaxySpatialIndex::gridHitRadius (view, 100), 12.0f);

    // A 100-cell grid at zoom 50: 300-pixel cells, the size of the index's cells.
    view = viewOfSize (668, 690, 50, 0.5f, 0.5f);
    ASSERT_FLOAT_EQ (GalaxySpatialIndex::gridHitRadius (view, 100), 150.0f);

    std::vector<GalaxyPointData> points (3);
    // Screen x of file 5 is 20 + (0.505 - 0.5) x 50 x 600 = 170, and y is 44 + 150 = 194. The grid
    // view reads gridX and gridY; x and y are not set.
    points[0].fileId = 5;
    points[0].gridX = points[0].gridY = 0.505f;  // screen (170, 194)
    points[1].fileId = 6;
    points[1].gridX = 0.515f;
    points[1].gridY = 0.505f;                    // screen (470, 194)
    points[2].fileId = 8;
    points[2].gridX = points[2].gridY = 0.505f;  // on file 5's spot, found after it
    std::vector<GalaxyPositionGroup> noGroups;
    GalaxySpatialIndex index;
    index.rebuild (GalaxyViewMode::grid, points, noGroups);

    struct Case { P pointer; bool firstHidden; std::int64_t file; };
    // Files 5 and 8 are equally near at (170, 194): the first one found wins, and file 8 is
    // reached once file 5 is hidden.
    const Case cases[] = {
        { { 170, 194 }, false, 5 },
        { { 260, 194 }, false, 5 },   // 90 pixels
        { { 170, 314 }, false, -1 },  // 120 pixels: within the radius, past 100
        { { 170, 194 }, true, 8 },
        { { 460, 199 }, false, 6 },
    };
    for (const auto& c : cases)
    {
        points[0].hidden = c.firstHidden;
        EXPECT_EQ (index.fileAt (c.pointer, view, points, noGroups, 100), c.file) << c.pointer.x << "," << c.pointer.y;
        // The grid view has no groups, so a hit lists one file, even where another shares its
        // spot.
        const auto hit = index.filesAt (c.pointer, view, points, noGroups, 100);
        EXPECT_EQ (hit.groupIndex, -1);
        EXPECT_EQ (hit.fileIds, c.file < 0 ? std::vector<std::int64_t>() : std::vector<std::int64_t> { c.file });
    }
    // The pointer is a little off file 6's dot; the answer is the dot's position.
    EXPECT_EQ (index.filesAt ({ 472.4f, 193.6f }, view, points, noGroups, 100).position, juce::Point<int> (470, 194));
    EXPECT_EQ (index.groupAt ({ 170, 170 }, view, noGroups), -1) << "no groups in the grid view";

    // The query is given the filled point list, but the index was built from none, so there is
    // nothing to hit.
    GalaxySpatialIndex empty;
    empty.rebuild (GalaxyViewMode::grid, {}, noGroups);
    EXPECT_EQ (empty.fileAt ({ 170, 170 }, view, points, noGroups, 100), -1);
}

//==============================================================================
TEST (GalaxyGridPositions, OnlyNamedPointsMoveAndAnyNonZeroPositionCounts)
{
    std::vector<GalaxyPointData> points (3);
    for (size_t i = 0; i < points.size(); ++i)
        points[i].fileId = 10 * (std::int64_t) (i + 1);
    EXPECT_FALSE (hasGridPositions (points));

    // Unknown ids are skipped; a longer id list stops at the shorter position list.
    applyGridPositions (points, { 30, 99, 10, 20 }, { { 0.25f, 0.75f }, { 0.5f, 0.5f }, { 0, 0 } });
    EXPECT_EQ (P (points[0].gridX, points[0].gridY), P (0, 0));
    EXPECT_EQ (P (points[1].gridX, points[1].gridY), P (0, 0));
    EXPECT_EQ (P (points[2].gridX, points[2].gridY), P (0.25f, 0.75f));
    EXPECT_TRUE (hasGridPositions (points));

    // One coordinate other than zero is enough, on either axis and with either sign. NaN counts as
    // well, because it compares unequal to zero.
    struct Case { float gridX, gridY; bool has; };
    for (const auto& c : { Case { 0, 0, false }, Case { 0, 0.01f, true }, Case { -0.5f, 0, true },
                           Case { std::numeric_limits<float>::quiet_NaN(), 0, true } })
    {
        std::vector<GalaxyPointData> one (1);
        one[0].gridX = c.gridX;
        one[0].gridY = c.gridY;
        EXPECT_EQ (hasGridPositions (one), c.has) << c.gridX << "," << c.gridY;
    }
}

// Positions are measured from the right and bottom edges: 800 x 600 and 300 x 250 give the same
// column, shifted by (500, 350). All parts end 10 pixels from the right edge, so the wider view
// toggle reaches further left: 694 + 96 = 790 = 762 + 28.
TEST (GalaxyControlsLayout, TheControlColumnHugsTheBottomRightCorner)
{
    using R = juce::Rectangle<int>;
    struct Case { int w, h; GalaxyControlsLayout expected; };
    const Case cases[] = {
        { 800, 600, { R (762, 362, 28, 28), R (762, 394, 28, 100), R (762, 498, 28, 28), R (762, 536, 28, 28), R (694, 570, 96, 26) } },
        { 300, 250, { R (262, 12, 28, 28), R (262, 44, 28, 100), R (262, 148, 28, 28), R (262, 186, 28, 28), R (194, 220, 96, 26) } },
    };
    for (const auto& c : cases)
    {
        const auto layout = galaxyControlsLayout (c.w, c.h);
        EXPECT_EQ (layout.zoomIn, c.expected.zoomIn) << c.w << "x" << c.h;
        EXPECT_EQ (layout.zoomSlider, c.expected.zoomSlider) << c.w << "x" << c.h;
        EXPECT_EQ (layout.zoomOut, c.expected.zoomOut) << c.w << "x" << c.h;
        EXPECT_EQ (layout.reset, c.expected.reset) << c.w << "x" << c.h;
        EXPECT_EQ (layout.viewToggle, c.expected.viewToggle) << c.w << "x" << c.h;
        // Compares each control with the next one down the column; the smallest gap is 4 pixels.
        EXPECT_FALSE (layout.zoomIn.intersects (layout.zoomSlider) || layout.zoomSlider.intersects (layout.zoomOut)
                      || layout.zoomOut.intersects (layout.reset) || layout.reset.intersects (layout.viewToggle));
    }
}
} // namespace galaxy_view_model_test
