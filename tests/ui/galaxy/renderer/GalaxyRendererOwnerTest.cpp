/*
 * Drives a renderer through its public calls, simulated mouse input and timer ticks called by
 * hand, then reads back its state, the hidden flags of its points, its repaint requests or the
 * painted pixels. Moving the mouse sets the hovered file, and the ticks that follow open its card
 * or mark the labels for a rebuild. Time is counted in ticks, so no test waits for a real clock.
 * The filter panel's rectangles come from painting, so a test paints before it clicks on the
 * panel.
 */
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
    // Repeats House, differs from the other file's Techno in case alone and ends in empty entries.
    // The genre list expected from the two files is House, Techno, techno: trimmed, without
    // duplicates or empties, and case-sensitive.
    p1.genres = "techno;House;;";
    return { p1, pointAt (2, f.worldAt (240, 120)), pointAt (3, f.worldAt (260, 120)), drum, rated };
}

// Reads the flag on the points themselves, which lets a test check them separately from
// getVisibleCount().
int hiddenCount (const GalaxyRenderer& r)
{
    int n = 0;
    for (const auto& p : r.getPoints())
        n += p.hidden ? 1 : 0;
    return n;
}

/** Records the areas the renderer asks to repaint (it must be visible). */
struct RepaintRecorder final : public juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    // JUCE passes a repaint request on to the parent or window only if this returns true; false
    // ends it here, once recorded.
    bool invalidateAll() override
    {
        wholeComponent = true;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}

    void clear()
    {
        wholeComponent = false;
        areas.clear();
    }

    // Kept apart from areas because JUCE reports a repaint of the full component through
    // invalidateAll(), without a rectangle.
    bool wholeComponent = false;
    std::vector<juce::Rectangle<int>> areas;
};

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
    // File 2 lies at this spot, and four ticks of rest open its card, so the new list below has an
    // open card to close.
    moveTo (f.renderer, { 240, 120 });
    ticks (f.renderer, 4);
    ASSERT_TRUE (f.renderer.isHoverCardShown());

    // The setup steps may have reported interactions too; from zero, the count shows that
    // setPoints() reports exactly one.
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
    // The highlight is the one id set that outlives the list, yet it hides nothing at first: all
    // five points count as visible until a filter pass runs.
    EXPECT_TRUE (f.renderer.isSimilarHighlightOn());
    EXPECT_EQ (f.renderer.getIdSets().similarCentreId, 1);
    EXPECT_EQ (hiddenCount (f.renderer), 0) << "a new list starts shown, before any pass";
    EXPECT_EQ (f.renderer.getVisibleCount(), 5);
}

TEST (GalaxyRendererOwner, TheSimilarHighlightTogglesAndEndsOnAClickElsewhere)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));

    // The centre becomes the selected file, and the points outside the centre and its similar
    // files are hidden: here 4 and 5, hence two. The same call again switches the highlight off.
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

    // Scope and id filter combine as an intersection: { 2, 3 } with { 2 } leaves one file.
    // Dropping the scope brings back 3, while 1, 4 and 5 stay hidden by the filter.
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
    // No point has id 42, so the getter answers -1, the same as for no selection.
    f.renderer.setSelectedFile (42);
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);
    f.renderer.setSelectedFile (3);
    EXPECT_EQ (f.renderer.getSelectedFile(), 3);
    EXPECT_TRUE (f.renderer.findPoint (3)->selected);
    f.renderer.clearSelection();
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);
    EXPECT_FALSE (f.renderer.findPoint (3)->selected);

}

TEST (GalaxyRendererOwner, ANewPointListTurnsThePanelsFiltersOffAndForgetsItsHoverMarksAndRectangles)
{
    // Files in the lower half of an 840 × 440 map, clear of the open panel.
    RendererFixture f (840, 440);
    // The key text and the rating are what the key and favourites filters below tell these files
    // apart by.
    auto keyed = [&] (std::int64_t id, float sx, const char* key, int rating) {
        auto p = pointAt (id, f.worldAt (sx, 380));
        p.keyText = key;
        p.rating = rating;
        return p;
    };
    f.renderer.setPoints ({ keyed (1, 100, "C major", 2), keyed (2, 200, "A minor", 0) });
    f.renderer.setFilterPanelOpen (true);
    f.paint();
    const auto& hud = f.renderer.getHud();
    // The centres are copied out because the new list empties the rectangles; hud is a reference
    // and shows the state after each later step.
    const auto keyC = hud.getRects().keyRects[0].getCentre();
    const auto bass = hud.getRects().categoryTabRects[1].getCentre();
    const auto melody = hud.getRects().categoryTabRects[2].getCentre();
    const auto favourites = hud.getRects().favRect.getCentre();

    // Three filters are now on, and file 1 alone passes them: it is in C and has a rating, while
    // file 2 is in A and has none.
    click (f.renderer, keyC.toFloat());
    click (f.renderer, favourites.toFloat());
    click (f.renderer, bass.toFloat());
    ASSERT_EQ (GalaxyHud::activeFilterCount (f.renderer.getFilters()), 3);
    ASSERT_EQ (f.renderer.getVisibleCount(), 1);
    f.paint();
    // Leaves a hover mark on a tab, so that the comparison with an empty GalaxyHudHover further
    // down has something to prove.
    moveTo (f.renderer, melody.toFloat());
    ASSERT_EQ (hud.getHover().hoveredCategoryTab, 2);

    // The new list's keys are read again when a key filter next needs them.
    f.renderer.setPoints ({ keyed (7, 100, "A minor", 0), keyed (8, 200, "C major", 0), keyed (9, 300, "C minor", 0) });
    EXPECT_EQ (GalaxyHud::activeFilterCount (f.renderer.getFilters()), 0);
    EXPECT_EQ (f.renderer.getVisibleCount(), 3);
    EXPECT_EQ (hud.getHover(), GalaxyHudHover {});
    for (const auto& at : { keyC, bass, melody })
    {
        EXPECT_EQ (hud.keyAt (at), -1) << at.toString() << ": nothing is hit before the next paint";
        EXPECT_EQ (hud.categoryTabAt (at), -1) << at.toString();
    }
    EXPECT_TRUE (hud.getRects().favRect.isEmpty());
    EXPECT_TRUE (f.renderer.isFilterPanelOpen()) << "the panel stays open";

    f.paint();
    // The click sets only the root, so both C major and C minor pass and the A minor file is
    // hidden. Keys left over from the old list would give another result, since it had one C file
    // in two.
    click (f.renderer, keyC.toFloat());
    ASSERT_EQ (f.renderer.getFilters().keyRoot, 0);
    EXPECT_EQ (f.renderer.getVisibleCount(), 2) << "C major and C minor of the new list";
    EXPECT_TRUE (f.renderer.findPoint (7)->hidden);
}

//==============================================================================
TEST (GalaxyRendererOwner, AnEmptyMapKeepsOneMessageUntilTheNextPointList)
{
    // No points are set, so painting picks a message. The index is -1 before that, then 0 to 9,
    // and further paints must keep it or the text would change with every repaint.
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

    // An empty list counts as a new list too: it drops the chosen message, and the next paint that
    // needs one may choose afresh.
    f.renderer.setPoints ({});
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), -1);

    // The status text replaces the message (and shows in the strip as well).
    f.renderer.setStatusText (true, "Loading the map");
    const auto status = f.paint();
    EXPECT_EQ (f.renderer.getEmptyMessageIndex(), -1);
    EXPECT_NE (status.getPixelAt (20, 210), juce::Colour (testBackground)) << "the strip";
    f.renderer.setStatusText (false, {});
    // With a text of its own to show, the map chooses no message, so the index stays -1 even after
    // a paint.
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
    // Leaves the rating unset on purpose, so the 2 expected on the card can only come from the
    // point. The ids are recorded to show how often the provider is asked.
    f.renderer.tooltipProvider = [&] (std::int64_t id) {
        asked.push_back (id);
        GalaxyTooltipData d;
        d.name = "file " + juce::String (id);
        d.path = "/music/" + juce::String (id) + ".mid";
        d.modifiedMs = 1234;
        return d;
    };
    auto points = fivePoints (f);
    // Index 1 is file 2, the one hovered below.
    points[1].rating = 2;
    f.renderer.setPoints (points);

    moveTo (f.renderer, { 240, 120 });
    ASSERT_EQ (f.renderer.getHoveredFile(), 2);
    // A tick stands for 50 ms, so three make 150 ms and the fourth reaches the 200 ms at which the
    // card opens.
    ticks (f.renderer, 3);
    EXPECT_FALSE (f.renderer.isHoverCardShown()) << "150 ms";
    f.renderer.timerCallback();
    ASSERT_TRUE (f.renderer.isHoverCardShown()) << "200 ms";
    EXPECT_EQ (f.renderer.getHoverCardFileId(), 2);
    EXPECT_EQ (f.renderer.getHoverCardData().rating, 2) << "the point's rating when the library gives none";
    EXPECT_EQ (asked, (std::vector<std::int64_t> { 2 }));
    ASSERT_EQ (patterns.requests.size(), 1u);
    // Path and modification time come from the tooltip data, so the provider has to be asked
    // before the pattern is requested.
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
    // The first case meets both conditions, and each of the others breaks one: 150 is the limit
    // itself and doesn't count as above it, and 16 isn't a multiple of 5.
    for (const auto& c : { Case { 160, 15, true }, Case { 150, 15, false }, Case { 160, 16, false } })
    {
        RendererFixture f;
        f.renderer.setPoints ({ pointAt (c.id, { 0.5f, 0.5f }) });
        const auto at = f.renderer.worldToScreen ({ 0.5f, 0.5f });
        // Zooming about the point's own position keeps it under the pointer, so the hover below
        // finds it at either zoom.
        f.renderer.zoomAbout (at, c.zoom);
        moveTo (f.renderer, at);
        ticks (f.renderer, 4);
        ASSERT_TRUE (f.renderer.isHoverCardShown());
        EXPECT_EQ (f.renderer.isHoverCardDeepZoom(), c.deep) << "zoom " << c.zoom << ", id " << c.id;
    }
}

TEST (GalaxyRendererTimer, LabelsAreRebuiltTenTicksAfterTheViewStopsMoving)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));
    // Painting builds the labels and clears the dirty flag, which the checks below need as their
    // starting state.
    f.paint();
    ASSERT_FALSE (f.renderer.areLabelsDirty());

    // While the view keeps moving nothing is rebuilt.
    for (int i = 0; i < 20; ++i)
    {
        // Each wheel step changes the view and restarts the count, so twenty ticks in this loop
        // never add up to ten at rest.
        wheel (f.renderer, { 200, 100 }, 0.1f);
        f.renderer.timerCallback();
        EXPECT_FALSE (f.renderer.areLabelsDirty()) << "tick " << i;
    }
    // The loop's last tick already counted as the first after the last change; eight more make
    // nine, and the single call below is the tenth.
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
    f.renderer.selectFile (1);
    moveTo (f.renderer, { 240, 120 });
    ASSERT_FALSE (f.renderer.getNeighbourStackIds().empty());

    // Hiding has to clear the stack and the hovered file as well as stop the timer, as no later
    // tick would do it while hidden.
    f.renderer.setVisible (false);
    EXPECT_FALSE (f.renderer.isTimerRunning());
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());
    EXPECT_EQ (f.renderer.getHoveredFile(), -1);
    f.renderer.setVisible (true);
    EXPECT_TRUE (f.renderer.isTimerRunning());
}

TEST (GalaxyRendererTimer, ThePlayingPulseRepaintsTheSquareAroundItsFileAndNothingWhenItIsFarOut)
{
    RendererFixture f;
    f.renderer.setPoints (fivePoints (f));
    f.renderer.setPlayingFile (1);  // at (220, 120)
    auto* repaints = new RepaintRecorder();
    f.renderer.setCachedComponentImage (repaints);  // owned by the renderer
    f.renderer.setVisible (true);

    // Installing the recorder and showing the component can ask for repaints of their own;
    // clearing leaves only what the tick asks for.
    repaints->clear();
    f.renderer.timerCallback();
    // The square is 30 pixels wide and centred on the file: 220 - 15 = 205 and 120 - 15 = 105.
    EXPECT_EQ (repaints->areas, (std::vector<juce::Rectangle<int>> { { 205, 105, 30, 30 } }));
    EXPECT_FALSE (repaints->wholeComponent);

    // Puts the playing file beyond 1e10 pixels, far more than the roughly 2.1e9 an int can hold,
    // so its square can't simply be converted to integer pixels. The tick must then ask for
    // nothing, not even a repaint of the whole map.
    panFarOutAtZoom200 (f.renderer, { 380, 200 }, 250000.0f);
    ASSERT_GT (f.renderer.screenPositionOf (*f.renderer.findPoint (1)).x, 1.0e10f);
    repaints->clear();
    f.renderer.timerCallback();
    EXPECT_TRUE (repaints->areas.empty()) << "the square lies far outside the map";
    EXPECT_FALSE (repaints->wholeComponent);
}
} // namespace galaxy_renderer_owner_test
