/*
 * Paints GalaxyHud into an offscreen image and then checks pixels, recorded rectangles, hover
 * answers and filter changes. Scene supplies the map's side of a frame, and the hud supplies state
 * that lasts from frame to frame: the open flag, the hover marks, the scope notice and the
 * rectangles of the last paint. Pointer tests therefore run in a fixed order: set up the hud,
 * paint, read a rectangle, then send the pointer there. Filters and points belong to the test and
 * are passed into each click, so their changes can be checked directly.
 */
#include "ui/galaxy/panel/GalaxyHud.h"
#include "ui/galaxy/panel/GalaxyPanelPainters.h"
#include "ui/galaxy/renderer/GalaxyPalette.h"

#include "ui/widgets/WidgetTestSupport.h"
#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

namespace galaxy_hud_test
{
// What the map would hand the panel; paint() renders one frame of it.
struct Scene
{
    // A default GalaxyFilters has every filter off: -1 for category, drum kind, key root and tempo
    // band, 0 for the mode, favourites off and an empty genre.
    GalaxyFilters filters;
    juce::StringArray genres;
    GalaxyGenreColours colours;
    // Sizes both the rendered image and the model, so expected positions can be worked out from
    // it: with height 500 the bottom strip begins at 500 - 36 = 464.
    int width = 800, height = 500;
    int total = 40, visible = 12;
    // Tests that look at the notice's glow set this themselves, relative to the time they passed
    // to showScopeNotice.
    double nowMs = 100000.0;

    // The scene stays const while the hud does not, because painting also refreshes the rectangles
    // that later clicks and hovers are tested against. After a change to filters, genres or size,
    // paint again before reading rectangles.
    juce::Image paint (GalaxyHud& hud) const
    {
        GalaxyHudModel model (filters, genres, colours);
        model.width = width;
        model.height = height;
        model.totalPoints = total;
        model.visibleCount = visible;
        model.nowMs = nowMs;
        return widget_test::render (width, height, [&] (juce::Graphics& g) { hud.paint (g, model); });
    }
};

// The hud comes back open but unpainted, so a caller has to paint a scene before it takes any
// rectangle from it.
GalaxyHud openHud()
{
    GalaxyHud hud;
    hud.setFilterPanelOpen (true);
    return hud;
}

// Flattens all seven filter fields into one string, so a single EXPECT_EQ compares them together
// and a failure prints the whole state. A field added to GalaxyFilters must be added here too, or
// a wrong value in it goes unnoticed.
juce::String describe (const GalaxyFilters& f)
{
    return "category " + juce::String (f.category) + ", drum kind " + juce::String (f.drumKind) + ", key "
           + juce::String (f.keyRoot) + "/" + juce::String (f.keyMode) + ", tempo " + juce::String (f.tempoBand)
           + ", favourites " + juce::String (f.favouritesOnly ? "on" : "off") + ", genre '" + f.genre + "'";
}

// Takes -1 for an index that is off and 0 for any key mode; 0 as category, drum kind, root or band
// is a real choice. For example (-1, -1, 9, 0, -1, false, "") filters by key root 9 alone, in
// either mode.
GalaxyFilters makeFilters (int category, int drumKind, int keyRoot, int keyMode, int tempoBand, bool favourites,
                           const char* genre)
{
    GalaxyFilters f;
    f.category = category;
    f.drumKind = drumKind;
    f.keyRoot = keyRoot;
    f.keyMode = keyMode;
    f.tempoBand = tempoBand;
    f.favouritesOnly = favourites;
    f.genre = genre;
    return f;
}

// The panel's background is 0xff1e1e1e at alpha 0.75; nothing else is drawn
// in the two leftmost pixel columns.
constexpr juce::uint8 panelAlpha = 191;

juce::uint8 alphaAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}

//==============================================================================
TEST (GalaxyHud, ThePanelIsSeventyFivePixelsHighAndGrowsBy26PerGenreRow)
{
    Scene scene;
    GalaxyHud hud;

    // Even with the panel closed a strip 36 pixels high is drawn at the bottom: row 464 is its
    // first, and row 463 is still transparent.
    auto image = scene.paint (hud);
    EXPECT_EQ (alphaAt (image, 2, 20), 0) << "closed: no panel";
    EXPECT_EQ (alphaAt (image, 2, scene.height - 36), panelAlpha) << "the bottom strip";
    EXPECT_EQ (alphaAt (image, 2, scene.height - 37), 0);

    // Rows 0 to 74 make up the 75 pixels, so row 75 has to be transparent. Without genres there
    // are no chips and no extra height.
    hud.setFilterPanelOpen (true);
    image = scene.paint (hud);
    EXPECT_EQ (alphaAt (image, 2, 74), panelAlpha);
    EXPECT_EQ (alphaAt (image, 2, 75), 0);
    EXPECT_TRUE (hud.getRects().genreChipRects.empty());

    // The names differ only in their two digits, 10 to 23, which keeps the chips close to one
    // width and the number of rows predictable.
    for (int i = 0; i < 14; ++i)
        scene.genres.add ("Genre No " + juce::String (i + 10));
    image = scene.paint (hud);

    // The set folds chips of one row into a single top edge, so its size is the number of rows.
    // Two rows from 75 end at 75 + 2 * 26 = 127, which makes 126 the last covered pixel row.
    std::set<int> rowTops;
    for (const auto& chip : hud.getRects().genreChipRects)
        rowTops.insert (chip.getY());
    ASSERT_EQ (rowTops, (std::set<int> { 75, 101 })) << "the fixture must fill exactly two rows";
    EXPECT_EQ (hud.getRects().genreChipNames, scene.genres);
    EXPECT_EQ (alphaAt (image, 2, 126), panelAlpha);
    EXPECT_EQ (alphaAt (image, 2, 127), 0);
    for (const auto& chip : hud.getRects().genreChipRects)
        EXPECT_LE (chip.getRight(), scene.width - 10) << "rows stay within width - 20, centred";
}

TEST (GalaxyHud, TheClosedButtonCarriesABadgeWithTheActiveFilterCount)
{
    Scene scene;
    GalaxyHud hud;
    scene.paint (hud);
    // Taken with no filter active, so it is the button's width without a badge, the base for the
    // sums below.
    const int plainWidth = hud.getRects().filterButtonRect.getWidth();

    // Root, mode and tempo band count separately, which gives 3. The count is asserted first
    // because the badge width below is measured from the text "3".
    scene.filters = makeFilters (-1, -1, 4, GalaxyKey::minor, 1, false, "");
    ASSERT_EQ (GalaxyHud::activeFilterCount (scene.filters), 3);
    const auto image = scene.paint (hud);
    const int badgeWidth = textWidthCeil (makeUiFont (11.0f, juce::Font::bold), "3") + 12;
    // The button grows by a gap of 4 and by the pill, which is its text plus 12 pixels.
    EXPECT_EQ (hud.getRects().filterButtonRect.getWidth(), plainWidth + 4 + badgeWidth);
    // The badge's pill starts at the label's width + 62, which is the plain width + 4.
    EXPECT_EQ (image.getPixelAt (plainWidth + 4 + 2, 21), juce::Colour (GalaxyHud::accentColour));

    // Every filter counts, the mode even without a root; the open panel shows no badge.
    EXPECT_EQ (GalaxyHud::activeFilterCount (makeFilters (0, 2, 4, 1, 1, true, "House")), 7);
    // A mode without a root still counts as one active filter, so the badge can read 1 with no key
    // marked.
    EXPECT_EQ (GalaxyHud::activeFilterCount (makeFilters (-1, -1, -1, GalaxyKey::major, -1, false, "")), 1);
    hud.setFilterPanelOpen (true);
    scene.paint (hud);
    EXPECT_EQ (hud.getRects().filterButtonRect.getWidth(), plainWidth);
}

//==============================================================================
TEST (GalaxyHud, PanelClicksToggleTheirFilters)
{
    using Locate = std::function<juce::Point<int> (const GalaxyHudRects&)>;
    // Aims three pixels above the key's lower edge rather than at its centre, since a black key
    // wins wherever it lies over its white neighbours. The pitch class is captured by value
    // because the inner lambda outlives this call.
    const auto keyBottom = [] (int pitchClass) -> Locate {
        return [pitchClass] (const GalaxyHudRects& r) {
            const auto key = r.keyRects[(size_t) pitchClass];
            return juce::Point<int> (key.getCentreX(), key.getBottom() - 3);
        };
    };
    // Wraps a choice of rectangle instead of a point: the case table is built before any hud has
    // been painted, so the centre can be worked out only later.
    const auto centre = [] (std::function<juce::Rectangle<int> (const GalaxyHudRects&)> pick) -> Locate {
        return [pick] (const GalaxyHudRects& r) { return pick (r).getCentre(); };
    };

    // One click: the filters before it, where it lands once the panel is painted, and the filters
    // expected after it.
    struct Case
    {
        const char* name;
        GalaxyFilters before;
        Locate where;
        GalaxyFilters after;
    };
    const GalaxyFilters none;
    // Most controls come in pairs, one case that selects and one that clicks the same control
    // again to switch it off. Mode chip 0 stands for mode 1 and chip 1 for mode 2, so a click on
    // chip 1 while the mode is 2 returns it to 0, any mode.
    const Case cases[] = {
        { "Clear keeps the Drums tab and its snare kind", makeFilters (0, 1, 5, 1, 2, true, "House"),
          centre ([] (auto& r) { return r.clearRect; }), makeFilters (0, 1, -1, 0, -1, false, "") },
        { "a key root resets the mode to any", makeFilters (-1, -1, -1, 2, -1, false, ""), keyBottom (9),
          makeFilters (-1, -1, 9, 0, -1, false, "") },
        { "the same root again turns the key filter off", makeFilters (-1, -1, 9, 1, -1, false, ""), keyBottom (9), none },
        { "a black key is hit over the white keys beside it", none,
          centre ([] (auto& r) { return r.keyRects[1]; }), makeFilters (-1, -1, 1, 0, -1, false, "") },
        { "min then restricts the mode", makeFilters (-1, -1, 9, 0, -1, false, ""),
          centre ([] (auto& r) { return r.modeChipRects[0]; }), makeFilters (-1, -1, 9, 1, -1, false, "") },
        { "maj again is any mode", makeFilters (-1, -1, 9, 2, -1, false, ""),
          centre ([] (auto& r) { return r.modeChipRects[1]; }), makeFilters (-1, -1, 9, 0, -1, false, "") },
        { "a tempo band", none, centre ([] (auto& r) { return r.tempoChipRects[2]; }), makeFilters (-1, -1, -1, 0, 2, false, "") },
        { "the same band again", makeFilters (-1, -1, -1, 0, 2, false, ""),
          centre ([] (auto& r) { return r.tempoChipRects[2]; }), none },
        { "a genre chip", none, centre ([] (auto& r) { return r.genreChipRects[1]; }), makeFilters (-1, -1, -1, 0, -1, false, "Techno") },
        { "the selected genre again", makeFilters (-1, -1, -1, 0, -1, false, "Techno"),
          centre ([] (auto& r) { return r.genreChipRects[1]; }), none },
        { "favourites", none, centre ([] (auto& r) { return r.favRect; }), makeFilters (-1, -1, -1, 0, -1, true, "") },
        { "a drum kind under Drums", makeFilters (0, -1, -1, 0, -1, false, ""),
          centre ([] (auto& r) { return r.drumKindRects[2]; }), makeFilters (0, 2, -1, 0, -1, false, "") },
        { "the same drum kind again", makeFilters (0, 2, -1, 0, -1, false, ""),
          centre ([] (auto& r) { return r.drumKindRects[2]; }), makeFilters (0, -1, -1, 0, -1, false, "") },
    };

    // Each case gets its own scene and hud, so no hover mark or rectangle carries over from the
    // case before.
    for (const auto& c : cases)
    {
        Scene scene;
        scene.filters = c.before;
        // The genre cases need chips to click; chip 1 is "Techno" because chips follow the order
        // of this list.
        scene.genres = { "House", "Techno" };
        auto hud = openHud();
        // Painted with the case's starting filters, since the drum-kind cases need category 0 for
        // their list to be laid out.
        scene.paint (hud);

        std::vector<GalaxyPointData> points;
        const auto where = c.where (hud.getRects());
        EXPECT_EQ (hud.pointerReleased (where, scene.filters, points), GalaxyHud::Click::filterApplied) << c.name;
        EXPECT_EQ (describe (scene.filters), describe (c.after)) << c.name;
    }

    // Empty panel space and a closed panel leave the click to the points.
    Scene scene;
    auto hud = openHud();
    scene.paint (hud);
    std::vector<GalaxyPointData> points;
    // The point (5, 50) lies within the panel's 75 pixels but on no control, and the answer is the
    // same as for a click on the map.
    EXPECT_EQ (hud.pointerReleased ({ 5, 50 }, scene.filters, points), GalaxyHud::Click::none);
    // Read before closing, because closing the panel empties its rectangles. The same point must
    // then answer none.
    const auto tempo = hud.getRects().tempoChipRects[0].getCentre();
    hud.setFilterPanelOpen (false);
    EXPECT_EQ (hud.pointerReleased (tempo, scene.filters, points), GalaxyHud::Click::none);
    EXPECT_EQ (describe (scene.filters), describe (GalaxyFilters()));
}

TEST (GalaxyHud, DrumFilesShowTheirKindColourExactlyWhileDrumsIsSelected)
{
    constexpr juce::uint32 snareColour = 0xffe67e22, bassColour = 0xff3498db;
    // The first point is a drum file of kind 1 that starts in the common drum colour; the second
    // belongs to category 1 and has to keep its own colour throughout.
    std::vector<GalaxyPointData> points (2);
    points[0].category = 0;
    points[0].drumKind = 1;
    points[0].drumKindColour = snareColour;
    points[0].colour = GalaxyPointData::drumColour;
    points[1].category = 1;
    points[1].colour = bassColour;

    Scene scene;
    auto hud = openHud();
    // Paints before every click so that the tab rectangles match the current filters, then clicks
    // the tab's centre. The points go along because choosing a tab may recolour them.
    const auto clickTab = [&] (int tab) {
        scene.paint (hud);
        return hud.pointerReleased (hud.getRects().categoryTabRects[(size_t) tab].getCentre(), scene.filters, points);
    };

    EXPECT_EQ (clickTab (0), GalaxyHud::Click::filterApplied);
    EXPECT_EQ (scene.filters.category, 0);
    EXPECT_EQ (points[0].colour, snareColour);
    EXPECT_EQ (points[1].colour, bassColour);

    // A drum kind has no meaning outside Drums, so moving to tab 1 must reset it to -1 as well as
    // give the drum point its common colour back.
    scene.filters.drumKind = 1;
    clickTab (1);
    EXPECT_EQ (describe (scene.filters), describe (makeFilters (1, -1, -1, 0, -1, false, "")));
    EXPECT_EQ (points[0].colour, GalaxyPointData::drumColour);

    // Selects Drums, sets a kind directly, then clicks Drums again. The second click must clear
    // both the category and the kind, or a kind would stay set with no category.
    clickTab (0);
    scene.filters.drumKind = 3;
    clickTab (0);
    EXPECT_EQ (describe (scene.filters), describe (GalaxyFilters())) << "Drums again turns both filters off";
    EXPECT_EQ (points[0].colour, GalaxyPointData::drumColour);
    EXPECT_EQ (points[1].colour, bassColour);

    // Indices just past either end, one above the last tab and one below the first kind, are
    // refused with false and leave the filters as they were.
    EXPECT_FALSE (GalaxyHud::selectCategoryTab (numGalaxyCategories, scene.filters, points));
    EXPECT_FALSE (GalaxyHud::toggleDrumKind (-1, scene.filters));
    EXPECT_EQ (describe (scene.filters), describe (GalaxyFilters()));
}

TEST (GalaxyHud, TheDrumKindListWinsOverTheKeyboardItHangsOver)
{
    Scene scene;
    // The drum-kind list is laid out only under category 0, so this has to be set before the
    // paint.
    scene.filters.category = 0;
    auto hud = openHud();
    scene.paint (hud);

    const auto& r = hud.getRects();
    // Stops the test here if the list is incomplete, since the loop below indexes it up to
    // numGalaxyDrumKinds.
    ASSERT_EQ (r.drumKindRects.size(), (size_t) numGalaxyDrumKinds);
    int kind = -1;
    juce::Point<int> overlap;
    // Searches for the first list entry that covers part of the keyboard instead of fixing a
    // point, so the test doesn't depend on exact positions.
    for (int k = 0; k < numGalaxyDrumKinds && kind < 0; ++k)
    {
        const auto both = r.drumKindRects[(size_t) k].getIntersection (r.keyboardRect);
        if (! both.isEmpty())
        {
            kind = k;
            overlap = both.getCentre();
        }
    }
    ASSERT_GE (kind, 0) << "at 800 pixels the list must cover part of the keyboard";
    // The keyboard must have a key at this point too; otherwise the list would win without any
    // contest and the checks below would prove nothing.
    ASSERT_GE (hud.keyAt (overlap), 0);

    // Only one of the two may be marked: the list entry takes the hover, and the key under it
    // stays at -1. The click below follows the same priority.
    const auto answer = hud.pointerMoved (overlap, scene.filters);
    EXPECT_EQ (answer.target, GalaxyHud::Target::panelElement);
    EXPECT_EQ (hud.getHover().hoveredDrumKind, kind);
    EXPECT_EQ (hud.getHover().hoveredKeyRoot, -1);

    std::vector<GalaxyPointData> points;
    hud.pointerReleased (overlap, scene.filters, points);
    EXPECT_EQ (scene.filters.drumKind, kind);
    EXPECT_EQ (scene.filters.keyRoot, -1);

    // Once another category is on, the list's last rectangles no longer count.
    scene.filters = makeFilters (2, -1, -1, 0, -1, false, "");
    // There is deliberately no repaint in between, so the list's rectangles are still those of the
    // Drums frame. The hit test has to look at the current category, not just at whether a
    // rectangle contains the point.
    hud.pointerMoved (overlap, scene.filters);
    EXPECT_EQ (hud.getHover().hoveredDrumKind, -1);
    EXPECT_EQ (hud.getHover().hoveredKeyRoot, hud.keyAt (overlap));
    hud.pointerReleased (overlap, scene.filters, points);
    EXPECT_EQ (scene.filters.keyRoot, hud.keyAt (overlap));
}

//==============================================================================
TEST (GalaxyHud, HoverReportsTheButtonTheCloseBoxAndPanelElements)
{
    using T = GalaxyHud::Target;
    using C = GalaxyHud::Cursor;
    Scene scene;
    GalaxyHud hud;
    // Without a notice there is no close box to hover, so it is shown before the first paint.
    hud.showScopeNotice ("Folder: ", "Drums", " (12)", 1000.0);
    scene.paint (hud);
    const auto button = hud.getRects().filterButtonRect.getCentre();
    const auto closeBox = hud.getNotice().noticeCloseRect;
    // The middle of the 800 by 500 map, clear of the button, the panel and the bottom strip.
    const juce::Point<int> map (400, 250);

    auto a = hud.pointerMoved (button, scene.filters);
    EXPECT_EQ (a.target, T::filterButton);
    EXPECT_EQ (a.cursor, C::pointingHand);
    EXPECT_TRUE (a.repaintAll);
    EXPECT_TRUE (hud.isFilterButtonHovered());
    // One pixel further inside the same button nothing has changed, so the answer asks for neither
    // a new cursor nor a repaint. Without this each small pointer move would redraw the whole map.
    a = hud.pointerMoved (button + juce::Point<int> (1, 0), scene.filters);
    EXPECT_EQ (a.target, T::filterButton);
    EXPECT_EQ (a.cursor, C::unchanged);
    EXPECT_FALSE (a.repaintAll);
    // Leaving also needs a full repaint, because the button has to be drawn without its hover
    // mark.
    a = hud.pointerMoved (map, scene.filters);
    EXPECT_EQ (a.target, T::none);
    EXPECT_EQ (a.cursor, C::normal);
    EXPECT_TRUE (a.repaintAll);

    // The close box asks only for its own area, grown by 4 pixels on each side, instead of the
    // whole map. Leaving it returns the same area, so the mark is erased where it was drawn.
    a = hud.pointerMoved (closeBox.getCentre(), scene.filters);
    EXPECT_EQ (a.target, T::noticeClose);
    EXPECT_EQ (a.cursor, C::pointingHand);
    EXPECT_FALSE (a.repaintAll);
    EXPECT_EQ (a.repaintArea, closeBox.expanded (4));
    EXPECT_TRUE (hud.getNotice().noticeCloseHovered);
    a = hud.pointerMoved (map, scene.filters);
    EXPECT_EQ (a.target, T::none);
    EXPECT_EQ (a.repaintArea, closeBox.expanded (4));
    EXPECT_FALSE (hud.getNotice().noticeCloseHovered);

    // The panel's controls have no rectangles until a frame has been painted with it open.
    hud.setFilterPanelOpen (true);
    scene.paint (hud);
    a = hud.pointerMoved (hud.getRects().tempoChipRects[2].getCentre(), scene.filters);
    EXPECT_EQ (a.target, T::panelElement);
    EXPECT_EQ (a.cursor, C::pointingHand);
    EXPECT_TRUE (a.repaintAll);
    EXPECT_EQ (hud.getHover().hoveredTempoChip, 2);
    a = hud.pointerMoved ({ 5, 50 }, scene.filters);  // inside the panel, on no element
    EXPECT_EQ (a.target, T::none);
    EXPECT_TRUE (a.repaintAll);
    EXPECT_EQ (hud.getHover(), GalaxyHudHover());

    hud.pointerMoved (hud.getRects().favRect.getCentre(), scene.filters);
    EXPECT_TRUE (hud.getHover().favHovered);
    // The button is tested first and returns before the panel's hover is updated, so the earlier
    // mark on favourites stays. Only resetPointerState clears both.
    hud.pointerMoved (button, scene.filters);
    EXPECT_TRUE (hud.getHover().favHovered) << "the button answers before the panel is asked";
    hud.resetPointerState();
    EXPECT_FALSE (hud.isFilterButtonHovered());
    EXPECT_EQ (hud.getHover(), GalaxyHudHover());
    // Sets a mark again so that closing the panel has something to clear.
    hud.pointerMoved (hud.getRects().favRect.getCentre(), scene.filters);
    // The return value tells whether the state changed: true for the close, false when it was
    // closed already.
    EXPECT_TRUE (hud.setFilterPanelOpen (false));
    EXPECT_FALSE (hud.setFilterPanelOpen (false));
    EXPECT_EQ (hud.getHover(), GalaxyHudHover()) << "closing clears the marks";
    EXPECT_TRUE (hud.getRects().favRect.isEmpty());
}

TEST (GalaxyHud, ClicksOnTheButtonAndTheCloseBoxComeBeforeThePanel)
{
    Scene scene;
    GalaxyHud hud;
    hud.showScopeNotice ("", "Drums", "", 1000.0);
    scene.paint (hud);
    std::vector<GalaxyPointData> points;

    EXPECT_EQ (hud.pointerReleased (hud.getRects().filterButtonRect.getCentre(), scene.filters, points),
               GalaxyHud::Click::panelToggled);
    EXPECT_TRUE (hud.isFilterPanelOpen());
    // The click above has just opened the panel, and the close box still gets its own answer.
    EXPECT_EQ (hud.pointerReleased (hud.getNotice().noticeCloseRect.getCentre(), scene.filters, points),
               GalaxyHud::Click::noticeClosed);
    // With the notice cleared, a click in the middle of the bottom strip, 18 pixels above the
    // lower edge, belongs to nothing in the hud.
    hud.clearScopeNotice();
    EXPECT_EQ (hud.pointerReleased ({ 400, scene.height - 18 }, scene.filters, points), GalaxyHud::Click::none);
}

//==============================================================================
TEST (GalaxyHud, TheNoticePulseRestartsForANewScopeButNotForANewCount)
{
    // One call to showScopeNotice and the pulse start expected after it. The steps share one hud,
    // so each depends on the one before.
    struct Step
    {
        const char* prefix;
        const char* description;
        const char* count;
        double nowMs;
        double expectedStart;
    };
    // The second step changes only the count, so at 5000 the start stays 1000. A new description
    // at 6000 and a new prefix at 6500 each restart it, while the count text is updated every
    // time.
    const Step steps[] = {
        { "Folder: ", "Drums", " (12)", 1000, 1000 },
        { "Folder: ", "Drums", " (13)", 5000, 1000 },
        { "Folder: ", "Bass", " (13)", 6000, 6000 },
        { "Search: ", "Bass", " (13)", 6500, 6500 },
    };
    GalaxyHud hud;
    for (const auto& s : steps)
    {
        hud.showScopeNotice (s.prefix, s.description, s.count, s.nowMs);
        EXPECT_EQ (hud.getNotice().noticeStartMs, s.expectedStart) << s.prefix << s.description << s.count;
        EXPECT_EQ (hud.getNotice().noticeCount, s.count);
    }
    // The key joins prefix and description with a bar and leaves the count out, which is why a new
    // count doesn't restart the pulse.
    EXPECT_EQ (hud.getNotice().noticeKey, "Search: |Bass");

    Scene scene;
    // Gives the notice a rectangle, so that the check for an empty one after clearing means
    // something.
    scene.paint (hud);
    hud.clearScopeNotice();
    EXPECT_FALSE (hud.getNotice().noticeShown);
    EXPECT_TRUE (hud.getNotice().noticeKey.isEmpty());
    EXPECT_TRUE (hud.getNotice().noticeRect.isEmpty());
    // The same text as in the last step. It restarts only because clearing emptied the key; with
    // the old key kept, the start would still be 6500.
    hud.showScopeNotice ("Search: ", "Bass", " (13)", 7000);
    EXPECT_EQ (hud.getNotice().noticeStartMs, 7000) << "a notice shown again starts over";
}

TEST (GalaxyHud, TheNoticePulsesForTwoSecondsAndRepeatsEveryTenUnlessTheCloseBoxIsHovered)
{
    Scene scene;
    GalaxyHud hud;
    hud.showScopeNotice ("Folder: ", "Drums", " (12)", 1000);
    EXPECT_TRUE (hud.noticeTimerTick (1100).isEmpty()) << "not painted yet";

    // At the swell's peak a glow lies around the box; 2.6 s on it is gone.
    const auto glowPixel = [&] (double now) {
        // Samples three pixels above the middle of the box, where only the glow can change the
        // colour. Painting at a chosen time leaves the pulse start alone, so the times may be
        // tried in any order.
        scene.nowMs = now;
        const auto image = scene.paint (hud);
        const auto box = hud.getNotice().noticeRect;
        return image.getPixelAt (box.getCentreX(), box.getY() - 3);
    };
    const auto quiet = glowPixel (1000 + 2600);
    EXPECT_NE (glowPixel (1000 + 1300), quiet);

    // The repaint area reaches 20 pixels beyond the box to take in the glow around it.
    const auto area = hud.getNotice().noticeRect.expanded (20);
    // With the start at 1000, 1100 is inside the pulse and asks for a repaint; 3600 is past it,
    // and 10999 is one millisecond short of the next.
    EXPECT_EQ (hud.noticeTimerTick (1100), area);
    EXPECT_TRUE (hud.noticeTimerTick (3600).isEmpty());
    EXPECT_TRUE (hud.noticeTimerTick (10999).isEmpty());

    hud.pointerMoved (hud.getNotice().noticeCloseRect.getCentre(), scene.filters);
    // Ten seconds have passed, but the hover holds the restart back and the start stays at 1000.
    EXPECT_TRUE (hud.noticeTimerTick (11000).isEmpty()) << "resting on the close box holds it";
    EXPECT_EQ (hud.getNotice().noticeStartMs, 1000);
    EXPECT_EQ (glowPixel (1000 + 1300), quiet) << "no glow while the close box is hovered";

    hud.pointerMoved ({ 400, 250 }, scene.filters);
    // The first tick after the pointer leaves restarts the pulse from its own time, 12000, not
    // from the missed 11000.
    EXPECT_EQ (hud.noticeTimerTick (12000), area);
    EXPECT_EQ (hud.getNotice().noticeStartMs, 12000);
    EXPECT_EQ (hud.noticeTimerTick (12100), area);
}

TEST (GalaxyHud, AVeryLongDescriptionInANarrowMapIsShortenedInsideItsBox)
{
    Scene scene;
    // The box keeps 12 pixels free on each side, so a width of 150 leaves 150 - 24 = 126, far too
    // little for a description of 350 characters.
    scene.width = 150;
    scene.height = 120;
    juce::String description;
    for (int i = 0; i < 40; ++i)
        description << "folder" << i << "/";

    GalaxyHud hud;
    const juce::String count (" (12)");
    hud.showScopeNotice ("", description, count, 1000);
    scene.nowMs = 1000 + 5000;  // no glow
    const auto image = scene.paint (hud);

    const auto box = hud.getNotice().noticeRect;
    EXPECT_EQ (box, juce::Rectangle<int> (12, scene.height - 29, 126, 22));
    // A corner pixel of the strip serves as the background colour that every pixel outside the box
    // is compared with.
    const auto strip = image.getPixelAt (0, scene.height - 1);
    // Counts strip pixels that differ from the background, leaving one pixel around the box for
    // its soft edge. Text that ran out of the box would show up here.
    const auto inkOutside = [&] {
        int n = 0;
        for (int y = scene.height - 36; y < scene.height; ++y)
            for (int x = 0; x < scene.width; ++x)
                n += ! box.expanded (1).contains (x, y) && image.getPixelAt (x, y) != strip ? 1 : 0;
        return n;
    };
    EXPECT_EQ (inkOutside(), 0);

    // The shortened description is drawn in the notice's blue inside the
    // box, and the count in grey right after it: unshortened, the count
    // would start past the box and be clipped away.
    const auto font = makeUiFont (13.0f, juce::Font::plain);
    // Repeats the notice's own sum: the description gets what is left of the box after the count
    // and 36 more pixels, and the count starts 8 pixels plus the shortened text's width from the
    // box's left edge.
    const int room = box.getWidth() - textWidthCeil (font, count) - 36;
    const int countX = box.getX() + 8 + textWidthCeil (font, shortenInMiddle (description, font, room));
    int bluePixels = 0, greyPixels = 0, bluePastCount = 0, greyBeforeCount = 0;
    const auto inside = box.reduced (3);
    // Stays 3 pixels inside the border and stops at the close box, so neither is taken for text.
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < hud.getNotice().noticeCloseRect.getX(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            const bool blue = c.getBlue() > c.getRed() + 60;
            // Near-equal red and blue make a pixel grey, and the lower limit of 0x60 keeps the
            // dark background out.
            const bool grey = std::abs (c.getRed() - c.getBlue()) < 8 && c.getRed() > 0x60;
            bluePixels += blue ? 1 : 0;
            greyPixels += grey ? 1 : 0;
            bluePastCount += blue && x > countX ? 1 : 0;
            greyBeforeCount += grey && x < countX ? 1 : 0;
        }
    // The two minimum counts show that both texts were really drawn; without them the zero checks
    // would also pass on an empty box.
    EXPECT_GT (bluePixels, 20);
    EXPECT_GT (greyPixels, 10) << "the count";
    EXPECT_EQ (bluePastCount, 0);
    EXPECT_EQ (greyBeforeCount, 0);
}

TEST (GalaxyHud, TheNeighbourCardStaysBelowTheLowestPanelRectangle)
{
    Scene scene;
    GalaxyHud hud;
    EXPECT_EQ (hud.overlayBottom(), 0) << "nothing painted yet";
    scene.paint (hud);
    // The bottom strip is painted as well but doesn't count here, or the result would be near 500.
    EXPECT_EQ (hud.overlayBottom(), 34) << "the button alone";

    hud.setFilterPanelOpen (true);
    scene.paint (hud);
    EXPECT_EQ (hud.overlayBottom(), hud.getRects().keyboardRect.getBottom());
    EXPECT_EQ (hud.overlayBottom(), 70);

    scene.filters.category = 0;
    scene.paint (hud);
    // The list reaches down to 158, below the panel's own 75, so the panel's height could not
    // stand in for this value.
    EXPECT_EQ (hud.overlayBottom(), hud.getRects().drumKindRects.back().getBottom()) << "the drum-kind list hangs lowest";
    EXPECT_EQ (hud.overlayBottom(), 32 + 6 + 120);
}
} // namespace galaxy_hud_test
