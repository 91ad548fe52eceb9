/*
 * Checks the column of round markers beside a thumbnail: where they are placed, how presses and
 * drags on them behave, when the animation runs and what is painted. Layout comes from the size of
 * the gutter together with its entries, and the mouse and paint tests read the resulting bounds
 * back instead of repeating the numbers. The mouse tests use a fixture that counts the callbacks
 * the gutter fires, with the drag marker told apart from the others by its id.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/thumbnails/ThumbnailGutter.h"

#include <gtest/gtest.h>

namespace thumbnail_gutter_test
{
using namespace widget_test;
using Marker = ThumbnailGutter::Marker;

Marker marker (const juce::String& id, bool prominent = false)
{
    Marker m;
    m.id = id;
    m.prominent = prominent;
    return m;
}

std::vector<juce::Rectangle<int>> boundsOf (const ThumbnailGutter& gutter)
{
    std::vector<juce::Rectangle<int>> out;
    for (const auto& m : gutter.getEntries())
        out.push_back (m.bounds);
    return out;
}

TEST (ThumbnailGutterLayout, ProminentAndPlainStacksAreSizedCentredAndHitTested)
{
    ThumbnailGutter gutter;
    gutter.setSize (40, 200);

    // One large disc and two small markers: 36, 28, 28 centred in the 36 px inner width,
    // the stack (92 + 20 gaps) centred in the 192 px inner height.
    gutter.setEntries ({ marker ("play", true), marker ("expand"), marker ("drag") });
    // The stack is 36 + 28 + 28 + 20 = 112 px high, so it starts at 4 + (192 - 112) / 2 = 44, and
    // 10 px gaps put the others at 90 and 128. The small ones sit at x 2 + (36 - 28) / 2 = 6.
    EXPECT_EQ (boundsOf (gutter), (std::vector<juce::Rectangle<int>> { { 2, 44, 36, 36 }, { 6, 90, 28, 28 }, { 6, 128, 28, 28 } }));

    // Without a prominent marker: equal squares of min(W, (H - gaps) / n) from y 4.
    gutter.setEntries ({ marker ("play"), marker ("drag"), marker ("unknown") });
    // (192 - 8) / 3 is about 61, so the width of 36 decides, and 4 px gaps give y 4, 44 and 84. An
    // id the gutter does not know still takes its place.
    EXPECT_EQ (boundsOf (gutter), (std::vector<juce::Rectangle<int>> { { 2, 4, 36, 36 }, { 2, 44, 36, 36 }, { 2, 84, 36, 36 } }));

    // A short gutter: the squares shrink to the height.
    gutter.setSize (40, 60);
    // Now (60 - 8 - 8) / 3 is about 14.7, cut to 14, and the squares are centred at x 2 + (36 -
    // 14) / 2 = 13.
    EXPECT_EQ (boundsOf (gutter), (std::vector<juce::Rectangle<int>> { { 13, 4, 14, 14 }, { 13, 22, 14, 14 }, { 13, 40, 14, 14 } }));

    // Left and top edges belong to a marker, right and bottom do not.
    struct Case { juce::Point<int> p; int index; };
    // The first marker covers x 13 to 26 and y 4 to 17. The point (13, 18) falls into the gap
    // before the second one at y 22, and (20, 59) lies below the last, which ends at y 53.
    for (const auto& c : std::vector<Case> { { { 13, 4 }, 0 }, { { 26, 17 }, 0 }, { { 27, 10 }, -1 }, { { 13, 18 }, -1 },
                                             { { 13, 22 }, 1 }, { { 20, 59 }, -1 }, { { 20, 50 }, 2 } })
        EXPECT_EQ (gutter.markerIndexAt (c.p), c.index) << c.p.toString();
}

// Owns a gutter and counts its callbacks. The callbacks capture this, so the object must not move
// once it is built.
struct Gutter
{
    ThumbnailGutter gutter;
    int clicks = 0, drags = 0;

    explicit Gutter (std::vector<Marker> markers)
    {
        for (auto& m : markers)
        {
            if (m.id != "drag")
                m.onClick = [this] { ++clicks; };
            else
            {
                // The drag marker gets a click callback as well, so that a count of 0 shows it is
                // not called, not that it is absent.
                m.onClick = [this] { ++clicks; };
                m.onDrag = [this] { ++drags; };
            }
        }
        gutter.setSize (40, 200);
        gutter.setEntries (std::move (markers));
    }
    // Bounds exist only after the size and the entries are set, which the constructor does before
    // any test asks for a centre.
    juce::Point<float> centreOf (int i) const { return gutter.getEntries()[(size_t) i].bounds.getCentre().toFloat(); }
};

TEST (ThumbnailGutterMouse, ClickFiresOnPressAndNeverOnDisabledOrReleasedMarkers)
{
    auto disabled = marker ("expand");
    disabled.enabled = false;
    disabled.tooltip = "hidden";
    auto play = marker ("play");
    play.tooltip = "Play";
    Gutter g ({ play, disabled });

    MouseGesture press { g.gutter, g.centreOf (0) };
    press.press();
    EXPECT_EQ (g.clicks, 1);
    // The pressed state lasts until the mouse is released, even when that happens far outside the
    // marker.
    EXPECT_TRUE (g.gutter.getEntries()[0].pressed);
    press.releaseAt ({ 500.0f, 500.0f });   // released elsewhere: the click stands, nothing more
    EXPECT_EQ (g.clicks, 1);
    EXPECT_FALSE (g.gutter.getEntries()[0].pressed);

    EXPECT_EQ (g.gutter.tooltipAt (g.centreOf (0).roundToInt()), "Play");
    EXPECT_EQ (g.gutter.tooltipAt (g.centreOf (1).roundToInt()), "");   // disabled: no tooltip

    MouseGesture onDisabled { g.gutter, g.centreOf (1) };
    // A disabled marker still takes up room and can be hit, but a press on it neither fires nor
    // shows as pressed.
    onDisabled.press();
    onDisabled.releaseAt (g.centreOf (1));
    EXPECT_EQ (g.clicks, 1);
    EXPECT_FALSE (g.gutter.getEntries()[1].pressed);
}

TEST (ThumbnailGutterMouse, DragMarkerStartsOncePastFivePixelsAndNeverClicks)
{
    Gutter g ({ marker ("drag") });
    const auto start = g.centreOf (0);
    MouseGesture gesture { g.gutter, start };
    gesture.press();
    gesture.dragTo (start + juce::Point<float> (5.0f, 0.0f));
    // (3, 4) is exactly 5 px from the press by straight line, and so is the step before it.
    // Neither is past the limit, so no drag has started yet.
    gesture.dragTo (start + juce::Point<float> (3.0f, 4.0f));
    EXPECT_EQ (g.drags, 0);
    gesture.dragTo (start + juce::Point<float> (6.0f, 0.0f));
    // Further movement in the same gesture must not start a second drag.
    gesture.dragTo (start + juce::Point<float> (20.0f, 0.0f));
    EXPECT_EQ (g.drags, 1);
    gesture.releaseAt (start);
    EXPECT_EQ (g.clicks, 0);

    gesture.press();   // a new press may drag again
    gesture.dragTo (start + juce::Point<float> (0.0f, 7.0f));
    EXPECT_EQ (g.drags, 2);
}

TEST (ThumbnailGutterState, PlayStopSwapsOnlyTheFirstAndTheTimerRunsOnlyWhilePlayingOrArmed)
{
    ThumbnailGutter gutter;
    gutter.setEntries ({ marker ("drag"), marker ("play"), marker ("play") });
    // Looks for the first entry with the id play, skipping the drag marker at index 0. The second
    // play marker keeps its id.
    gutter.setPlayStopMarker (true);
    EXPECT_EQ (gutter.getEntries()[1].id, "stop");
    EXPECT_EQ (gutter.getEntries()[2].id, "play");
    gutter.setPlayStopMarker (false);
    EXPECT_EQ (gutter.getEntries()[1].id, "play");

    EXPECT_FALSE (gutter.isAnimating());
    gutter.setPlaying (true);
    EXPECT_TRUE (gutter.isAnimating());
    gutter.setArmed (true);
    gutter.setPlaying (false);
    EXPECT_TRUE (gutter.isAnimating());   // still waiting to start

    // The phase is moved on by a timer, so the message loop has to run until it has changed.
    // Without this wait, the reset to 0 below would prove nothing.
    ASSERT_TRUE (pumpUntil ([&] { return gutter.getPhase() > 0.0f; }));
    gutter.setArmed (false);
    // Playing is already off, so dropping the armed state ends the last reason to animate. The
    // timer stops and the phase returns to 0.
    EXPECT_FALSE (gutter.isAnimating());
    EXPECT_EQ (gutter.getPhase(), 0.0f);
}

TEST (ThumbnailGutterPaint, PlayDiscFillsOrangeAndShowsItsIcon)
{
    const auto draw = [] (bool stop, bool enabled, bool armed)
    {
        return render (60, 60, [&] (juce::Graphics& g)
                       { ThumbnailGutter::paintPlayDisc (g, { 10.0f, 10.0f, 40.0f, 40.0f }, stop, enabled, false, false, false, armed, 0.0f); });
    };
    // A band around the disc's orange 0xffff8c00, whose red 0xff, green 0x8c and blue 0x00 fall
    // within it, so slightly different shades pass as well.
    const auto isOrange = [] (juce::Colour c) { return c.getRed() > 0xe0 && c.getGreen() > 0x70 && c.getGreen() < 0xb0 && c.getBlue() < 0x40; };

    const auto play = draw (false, true, false);
    EXPECT_TRUE (isOrange (play.getPixelAt (30, 14)));        // the disc's fill
    EXPECT_EQ (play.getPixelAt (32, 30), juce::Colour (0xff1a1a1a));   // inside the triangle
    EXPECT_TRUE (isOrange (play.getPixelAt (24, 20)));        // left of the triangle, above its slope
    const auto stop = draw (true, true, false);
    EXPECT_EQ (stop.getPixelAt (35, 25), juce::Colour (0xff1a1a1a));   // the square's corner, off the triangle
    // An armed stop still shows the triangle (waiting to start), not the square.
    EXPECT_TRUE (isOrange (draw (true, true, true).getPixelAt (35, 25)));
    // A disabled disc turns dark with a grey icon, so it differs from an enabled one in both fill
    // and icon.
    const auto off = draw (false, false, false);
    EXPECT_EQ (off.getPixelAt (30, 14), juce::Colour (0xff141414));
    EXPECT_EQ (off.getPixelAt (32, 30), juce::Colour (0xff8a8a8a));
}

TEST (ThumbnailGutterPaint, MarkersDrawByTheirIdAndUnknownIdsDrawNothing)
{
    ThumbnailGutter gutter;
    gutter.setSize (40, 120);
    gutter.setEntries ({ marker ("unknown"), marker ("drag"), marker ("stop") });
    const auto image = render (40, 120, [&] (juce::Graphics& g) { gutter.paintEntireComponent (g, true); });
    // Counts exact matches only, so softened edge pixels are left out. The limits below are
    // therefore lower bounds, not full areas.
    const auto count = [&] (int i, juce::Colour c)
    {
        int n = 0;
        const auto b = gutter.getEntries()[(size_t) i].bounds;
        for (int y = b.getY(); y < b.getBottom(); ++y)
            for (int x = b.getX(); x < b.getRight(); ++x)
                n += image.getPixelAt (x, y) == c ? 1 : 0;
        return n;
    };
    int painted = 0;
    const auto b0 = gutter.getEntries()[0].bounds;
    for (int y = b0.getY(); y < b0.getBottom(); ++y)
        for (int x = b0.getX(); x < b0.getRight(); ++x)
            painted += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
    // Transparent all over: the unknown id draws nothing, and the gutter puts no background of its
    // own behind its markers.
    EXPECT_EQ (painted, 0);
    EXPECT_GT (count (1, juce::Colour (0xffd3d3d3)), 20);   // six grip dots
    EXPECT_GT (count (2, juce::Colour (0xff141414)), 100);  // the small disc
    EXPECT_GT (count (2, juce::Colour (0xffff8c00)), 20);   // its orange square
}
} // namespace thumbnail_gutter_test
