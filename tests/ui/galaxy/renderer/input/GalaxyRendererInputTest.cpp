/*
 * Drives a GalaxyRenderer with synthetic mouse, wheel and key events and checks what it reports
 * and how its view, selection and neighbour stack change. A test builds a RendererFixture, usually
 * hooks a Calls recorder to the renderer's callbacks, places files at chosen screen pixels and
 * then compares counters and getters after each event. State carries over from one step to the
 * next inside a test, so most expectations depend on the steps above them. Events are delivered by
 * direct calls, which lets the results be read on the following line.
 */
#include "../GalaxyRendererTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace galaxy_renderer_input_test
{
using namespace galaxy_renderer_test;
using P = juce::Point<float>;

/** Records every callback the renderer fires. */
struct Calls
{
    // The lambdas capture this, so the recorder must stay at its address for as long as the
    // renderer receives events; a copy would leave the callbacks writing to the first object.
    // Hooking replaces any callbacks set before.
    explicit Calls (GalaxyRenderer& r)
    {
        r.onFileSelected = [this] (std::int64_t id) { selected.push_back (id); };
        r.onFileContextMenu = [this] (std::int64_t id, juce::Point<int>) { contextMenus.push_back (id); };
        r.onDragFile = [this] (std::int64_t id) { drags.push_back (id); };
        // Ids and position are pushed together, so groups[i] and groupPositions[i] describe the
        // same callback.
        r.onGroupClicked = [this] (std::vector<std::int64_t> ids, juce::Point<int> at) {
            groups.push_back (std::move (ids));
            groupPositions.push_back (at);
        };
        r.onViewChanged = [this] { ++viewChanges; };
        r.onInteraction = [this] { ++interactions; };
        r.onGridRequested = [this] { ++gridRequests; };
    }

    std::vector<std::int64_t> selected, contextMenus, drags;
    std::vector<std::vector<std::int64_t>> groups;
    std::vector<juce::Point<int>> groupPositions;
    int viewChanges = 0, interactions = 0, gridRequests = 0;
};

/** A lone file 1 at (100, 60) and files 30, 10, 20 sharing (220, 120). */
void loneAndShared (RendererFixture& f)
{
    // The shared ids are given as 30, 10, 20 on purpose: a group reported in insertion order would
    // then fail the check for ascending ids.
    f.renderer.setPoints ({ pointAt (1, f.worldAt (100, 60)), pointAt (30, f.worldAt (220, 120)),
                            pointAt (10, f.worldAt (220, 120)), pointAt (20, f.worldAt (220, 120)) });
}

juce::Component& child (GalaxyRenderer& r, const char* id)
{
    // The id must belong to a direct child. A missing one is named through EXPECT because the
    // ASSERT form cannot be used in a function that returns a value.
    auto* c = r.findChildWithID (id);
    EXPECT_NE (c, nullptr) << id;
    return *c;
}

//==============================================================================
TEST (GalaxyRendererInput, ADragPansOnlyPastFivePixelsAndReportsTheViewOnce)
{
    RendererFixture f;
    Calls calls (f.renderer);
    loneAndShared (f);
    const P down { 300, 200 };

    drag (f.renderer, down, { { 303, 204 } });  // exactly 5 pixels
    EXPECT_EQ (f.renderer.getPan(), P());
    EXPECT_EQ (calls.viewChanges, 0);

    drag (f.renderer, down, { { 306, 200 }, { 302, 200 } });  // past 6, then back inside: it pans on
    // The pan counts from the press, not from where the threshold was crossed: 302 - 300 = 2
    // pixels to the right, divided by the content width to get world units, and negative because
    // the view moves against the drag.
    EXPECT_NEAR (f.renderer.getPan().x, -2.0f / (440.0f - GalaxyView::leftInset - GalaxyView::rightInset), 1e-6f);
    EXPECT_EQ (calls.viewChanges, 1);
    EXPECT_TRUE (calls.selected.empty()) << "a pan selects nothing";
}

TEST (GalaxyRendererInput, ClicksSelectAFileOfferASharedSpotOrClearOnEmptySpace)
{
    RendererFixture f;
    Calls calls (f.renderer);
    loneAndShared (f);

    // One pixel off the file in both directions: a click has to land near a file, not exactly on
    // it.
    click (f.renderer, { 101, 61 });
    EXPECT_EQ (calls.selected, (std::vector<std::int64_t> { 1 }));
    EXPECT_EQ (f.renderer.getSelectedFile(), 1);
    EXPECT_FALSE (f.renderer.getNeighbourStackIds().empty());

    // Three shown files at one spot: the group, ascending, never one of them.
    click (f.renderer, { 222, 119 });
    ASSERT_EQ (calls.groups.size(), 1u);
    EXPECT_EQ (calls.groups[0], (std::vector<std::int64_t> { 10, 20, 30 }));
    // The reported position is that of the spot, (220, 120), not that of the click at (222, 119).
    EXPECT_EQ (calls.groupPositions[0], juce::Point<int> (220, 120));
    EXPECT_EQ (calls.selected.size(), 1u);
    // Selecting file 1 had opened its neighbour stack; offering the group closes it.
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());

    // The right button on the spot asks for the group too; on a lone file for its menu.
    click (f.renderer, { 220, 120 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (calls.groups.size(), 2u);
    EXPECT_TRUE (calls.contextMenus.empty());
    click (f.renderer, { 100, 60 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (calls.contextMenus, (std::vector<std::int64_t> { 1 }));
    EXPECT_EQ (calls.selected.size(), 1u) << "a right click selects nothing";

    // With one of the three still shown, a click selects it.
    f.renderer.setFilterIds ({ 1, 20 });
    // Files 10 and 30 are now hidden and no longer count as sharing the spot, so 20 is alone there
    // and no group is offered.
    click (f.renderer, { 220, 120 });
    EXPECT_EQ (calls.selected.back(), 20);

    // Empty space ends a similar highlight and clears the selection.
    f.renderer.setSimilarHighlight (1, { 20 });
    click (f.renderer, { 380, 200 });
    EXPECT_FALSE (f.renderer.isSimilarHighlightOn());
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);

    // So does a spot whose files are all hidden.
    f.renderer.setSelectedFile (1);
    f.renderer.setFilterIds ({ 1 });
    click (f.renderer, { 220, 120 });
    EXPECT_EQ (f.renderer.getSelectedFile(), -1);
}

TEST (GalaxyRendererInput, DraggingTheSelectedFileOutNeedsItAloneAtItsSpot)
{
    // `selected` is the file selected beforehand and `at` is where the button goes down; the two
    // differ in the last case, where the press lands on files other than the selected one.
    struct Case { const char* what; std::int64_t selected; P at; std::vector<std::int64_t> shown; bool dragsOut; };
    const Case cases[] = {
        { "a lone selected file", 1, { 100, 60 }, { 1, 10, 20, 30 }, true },
        { "a selected file sharing its spot", 20, { 220, 120 }, { 1, 10, 20, 30 }, false },
        { "sharing with hidden files only", 20, { 220, 120 }, { 1, 20 }, true },
        { "a file that is not selected", 1, { 220, 120 }, { 1, 10, 20, 30 }, false },
    };
    for (const auto& c : cases)
    {
        RendererFixture f;
        Calls calls (f.renderer);
        loneAndShared (f);
        f.renderer.setFilterIds ({ c.shown.begin(), c.shown.end() });
        f.renderer.setSelectedFile (c.selected);

        const auto pan0 = f.renderer.getPan();
        f.renderer.mouseDown (mouse (f.renderer, c.at, c.at));
        // 20 pixels is well past the 5 pixel threshold, so this single event must either drag the
        // file out or pan.
        f.renderer.mouseDrag (mouse (f.renderer, c.at + P (20, 0), c.at));
        EXPECT_EQ (calls.drags.size(), c.dragsOut ? 1u : 0u) << c.what;
        EXPECT_EQ (f.renderer.getPan() == pan0, c.dragsOut) << c.what << ": the drag out does not pan";

        // Later events of the same press pan.
        f.renderer.mouseDrag (mouse (f.renderer, c.at + P (30, 0), c.at));
        f.renderer.mouseUp (mouse (f.renderer, c.at + P (30, 0), c.at));
        EXPECT_NE (f.renderer.getPan(), pan0) << c.what;
        // The drag out fires at most once per press, even though the pointer keeps moving.
        EXPECT_LE (calls.drags.size(), 1u) << c.what;
    }
}

TEST (GalaxyRendererInput, TheWheelZoomsAboutThePointer)
{
    RendererFixture f;
    Calls calls (f.renderer);
    loneAndShared (f);
    // Away from the centre on purpose. A zoom about the centre (220, 120) would push this point
    // from 100 to 130 pixels left of it, to x = 90, and fail the check below.
    const P at { 120, 80 };
    const auto world = f.renderer.screenToWorld (at);
    // Only interactions is cleared, so the view change count of 1 further down also shows that
    // setting the points reported none.
    calls.interactions = 0;

    wheel (f.renderer, at, 1.0f);
    EXPECT_FLOAT_EQ (f.renderer.getZoom(), 1.3f);
    EXPECT_NEAR (f.renderer.worldToScreen (world).x, at.x, 1e-3f);
    EXPECT_NEAR (f.renderer.worldToScreen (world).y, at.y, 1e-3f);
    EXPECT_EQ (calls.viewChanges, 1);
    EXPECT_EQ (calls.interactions, 1);
    auto& slider = dynamic_cast<juce::Slider&> (child (f.renderer, "galaxyZoomSlider"));
    EXPECT_NEAR (slider.getValue(), 1.3, 1e-6) << "the slider follows";
}

TEST (GalaxyRendererInput, TheControlsZoomAboutTheCentreAndSwitchTheView)
{
    RendererFixture f;
    Calls calls (f.renderer);
    loneAndShared (f);
    auto& zoomIn = dynamic_cast<juce::Button&> (child (f.renderer, "galaxyZoomIn"));
    auto& zoomOut = dynamic_cast<juce::Button&> (child (f.renderer, "galaxyZoomOut"));
    auto& reset = dynamic_cast<juce::Button&> (child (f.renderer, "galaxyResetView"));
    auto& toggle = dynamic_cast<juce::Button&> (child (f.renderer, "galaxyViewToggle"));
    auto& slider = dynamic_cast<juce::Slider&> (child (f.renderer, "galaxyZoomSlider"));
    const P centre { 220, 120 };

    // Each press reports one interaction and one view change: the slider
    // follows without its listener reporting the change a second time.
    struct Case { float from; juce::Button& button; float to; };
    // The first two cases run into the zoom limits: 150 × 1.5 = 225 is held at 200, and 0.6 × 0.67
    // = 0.402 is raised to 0.5. The next two show the plain factors, 2 × 1.5 = 3 and 2 × 0.67 =
    // 1.34. Reset stays last because the pan check after the loop reads the view it leaves behind.
    for (const auto& c : { Case { 150, zoomIn, 200 }, Case { 0.6f, zoomOut, 0.5f }, Case { 2, zoomIn, 3 },
                           Case { 2, zoomOut, 1.34f }, Case { 3, reset, 1 } })
    {
        // Zooming about an off-centre point leaves a pan behind, which gives reset something to
        // undo. The counters are cleared afterwards so that this setup is not counted.
        f.renderer.zoomAbout ({ 50, 50 }, c.from);
        const auto world = f.renderer.screenToWorld (centre);
        calls.interactions = calls.viewChanges = 0;
        // Calling onClick directly runs the handler at once; triggerClick would post a message and
        // need a running message loop.
        c.button.onClick();
        EXPECT_FLOAT_EQ (f.renderer.getZoom(), c.to) << c.from;
        EXPECT_NEAR (slider.getValue(), c.to, 1e-4) << c.from;
        EXPECT_EQ (calls.interactions, 1) << c.from;
        EXPECT_EQ (calls.viewChanges, 1) << c.from;
        // Reset returns to pan (0, 0) and so need not keep the world point that was at the centre.
        if (&c.button != &reset)
        {
            EXPECT_NEAR (f.renderer.worldToScreen (world).x, centre.x, 1e-2f) << c.from;
        }
    }
    EXPECT_EQ (f.renderer.getPan(), P()) << "reset";

    // The slider: 1 at the middle of its track; a double-click returns to 1 and the map follows.
    EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), 1.0, 1e-9);
    // The synchronous notification runs the slider's listeners before setValue returns, so the
    // zoom can be read straight away.
    slider.setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.renderer.getZoom(), 40.0f);
    slider.mouseDoubleClick (widget_test::mouseAt (slider, { 10, 50 }));
    EXPECT_FLOAT_EQ (f.renderer.getZoom(), 1.0f);

    // No grid yet: the toggle asks for one and stays in the galaxy view.
    const int changes = calls.viewChanges;
    toggle.onClick();
    EXPECT_EQ (calls.gridRequests, 1);
    EXPECT_EQ (f.renderer.getViewMode(), 0);
    f.renderer.setViewMode (0);
    EXPECT_EQ (calls.viewChanges, changes) << "the same mode changes nothing";

    f.renderer.setGridPositions ({ 1, 10 }, { { 0.25f, 0.25f }, { 0.75f, 0.75f } }, 2);
    toggle.onClick();
    EXPECT_EQ (f.renderer.getViewMode(), 1);
    // The text names the view that the next press leads to, not the current one.
    EXPECT_EQ (toggle.getButtonText(), "Show Galaxy");
    EXPECT_EQ (calls.viewChanges, changes + 1);
    toggle.onClick();
    EXPECT_EQ (f.renderer.getViewMode(), 0);
    EXPECT_EQ (toggle.getButtonText(), "Show Grid");
}

TEST (GalaxyRendererInput, WithTheNeighbourCardOpenTheZoomControlsKeepItsFileAndTheCardInPlace)
{
    // File 1 well left of the centre (420, 220): a zoom about the centre
    // would carry it, and the card beside it, hundreds of pixels away.
    RendererFixture f (840, 440);
    const auto world = f.worldAt (200, 200);
    // File 2 gives file 1 a neighbour 40 pixels to its right.
    f.renderer.setPoints ({ pointAt (1, world), pointAt (2, f.worldAt (240, 200)) });
    f.renderer.selectFile (1);
    f.paint();
    const auto card = f.renderer.getNeighbourCardBounds();
    ASSERT_FALSE (card.isEmpty());

    auto& slider = dynamic_cast<juce::Slider&> (child (f.renderer, "galaxyZoomSlider"));
    struct Case { const char* what; std::function<void()> act; float zoom; };
    // The zoom carries over from case to case: 1 × 1.5 = 1.5, × 1.5 = 2.25, × 0.67 = 1.5075. The
    // slider then sets 4 outright, whatever came before.
    const Case cases[] = {
        { "+", [&] { dynamic_cast<juce::Button&> (child (f.renderer, "galaxyZoomIn")).onClick(); }, 1.5f },
        { "+ again", [&] { dynamic_cast<juce::Button&> (child (f.renderer, "galaxyZoomIn")).onClick(); }, 2.25f },
        { "-", [&] { dynamic_cast<juce::Button&> (child (f.renderer, "galaxyZoomOut")).onClick(); }, 2.25f * 0.67f },
        { "the slider", [&] { slider.setValue (4.0, juce::sendNotificationSync); }, 4.0f },
    };
    for (const auto& c : cases)
    {
        c.act();
        f.paint();
        EXPECT_NEAR (f.renderer.getZoom(), c.zoom, 1e-4f) << c.what;
        // About the centre, the first step alone would move the file from 220 to 330 pixels left
        // of it, to x = 90.
        EXPECT_NEAR (f.renderer.worldToScreen (world).x, 200.0f, 1e-2f) << c.what;
        EXPECT_NEAR (f.renderer.worldToScreen (world).y, 200.0f, 1e-2f) << c.what;
        EXPECT_EQ (f.renderer.getNeighbourCardBounds(), card) << c.what;
    }

    // Its file out of view: the controls zoom about the centre again.
    f.renderer.zoomAbout ({ 800, 220 }, 20.0f);
    ASSERT_LT (f.renderer.worldToScreen (world).x, 0.0f);
    // The stack must still be open, or the step below would only show how the controls act without
    // a card.
    ASSERT_FALSE (f.renderer.getNeighbourStackIds().empty());
    const P centre { 420, 220 };
    const auto atCentre = f.renderer.screenToWorld (centre);
    dynamic_cast<juce::Button&> (child (f.renderer, "galaxyZoomIn")).onClick();
    EXPECT_NEAR (f.renderer.worldToScreen (atCentre).x, centre.x, 1e-2f);
    EXPECT_NEAR (f.renderer.worldToScreen (atCentre).y, centre.y, 1e-2f);
}

TEST (GalaxyRendererInput, GridViewHitsWithinHalfACellButNeverAt100PixelsOrMore)
{
    // 640 × 640 at zoom 1 with 2 cells per side: cells of 300 pixels, radius 150.
    RendererFixture f (640, 640);
    Calls calls (f.renderer);
    // The galaxy position differs from the grid position set next, so the hits below prove that
    // the grid layout is searched.
    f.renderer.setPoints ({ pointAt (7, { 0.5f, 0.5f }) });
    f.renderer.setGridPositions ({ 7 }, { { 0.25f, 0.25f } }, 2);
    f.renderer.setViewMode (1);

    EXPECT_EQ (f.renderer.fileAt ({ 170 + 90, 170 }), 7);
    // This probe is still within half a cell of the file, so it is the 100 pixel bound that makes
    // it a miss.
    EXPECT_EQ (f.renderer.fileAt ({ 170 + 120, 170 }), -1);
    click (f.renderer, { 170, 170 + 90 });
    EXPECT_EQ (calls.selected, (std::vector<std::int64_t> { 7 }));
}

//==============================================================================
TEST (GalaxyRendererInput, ArrowKeysStepOnlyAnOpenStackAndWithoutModifiers)
{
    RendererFixture f;
    loneAndShared (f);
    EXPECT_FALSE (press (f.renderer, juce::KeyPress::upKey)) << "no stack";
    EXPECT_FALSE (press (f.renderer, juce::KeyPress::downKey));

    // Each file now has its own spot, 20 and 60 pixels from file 1, so the stack order is
    // unambiguous: the selected file at position 0, then its neighbours by distance.
    f.renderer.setPoints ({ pointAt (1, f.worldAt (100, 60)), pointAt (2, f.worldAt (120, 60)),
                            pointAt (3, f.worldAt (160, 60)) });
    f.renderer.selectFile (1);
    ASSERT_EQ (f.renderer.getNeighbourStackIds(), (std::vector<std::int64_t> { 1, 2, 3 }));

    EXPECT_FALSE (press (f.renderer, juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press (f.renderer, juce::KeyPress::downKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 0);
    EXPECT_TRUE (press (f.renderer, juce::KeyPress::downKey));
    EXPECT_TRUE (press (f.renderer, juce::KeyPress::downKey));
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 2);
    EXPECT_EQ (f.renderer.getSelectedFile(), 3);
    EXPECT_TRUE (press (f.renderer, juce::KeyPress::downKey)) << "consumed at the end as well";
    EXPECT_EQ (f.renderer.getNeighbourStackPosition(), 2);
    EXPECT_TRUE (press (f.renderer, juce::KeyPress::upKey));
    EXPECT_EQ (f.renderer.getSelectedFile(), 2);
    EXPECT_TRUE (press (f.renderer, juce::KeyPress::escapeKey));
    EXPECT_TRUE (f.renderer.getNeighbourStackIds().empty());
    // With the stack closed Escape is not consumed, which in JUCE lets the key travel on to parent
    // components.
    EXPECT_FALSE (press (f.renderer, juce::KeyPress::escapeKey));
}

TEST (GalaxyRendererInput, TheFKeyTogglesTheFilterPanelInEitherCaseButNotWithModifiers)
{
    RendererFixture f;
    loneAndShared (f);
    // Shift with f is refused, while a capital F without modifiers is accepted below: the
    // modifiers decide, not the case of the letter.
    EXPECT_FALSE (press (f.renderer, 'f', juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (press (f.renderer, 'f', juce::ModifierKeys::ctrlModifier));
    EXPECT_FALSE (f.renderer.isFilterPanelOpen());
    EXPECT_TRUE (press (f.renderer, 'f'));
    EXPECT_TRUE (f.renderer.isFilterPanelOpen());
    EXPECT_TRUE (press (f.renderer, 'F')) << "caps lock";
    EXPECT_FALSE (f.renderer.isFilterPanelOpen());
}
} // namespace galaxy_renderer_input_test
