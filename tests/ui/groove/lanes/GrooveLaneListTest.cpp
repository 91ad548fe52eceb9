/*
 * Feeds a lane list with synthetic mouse events and checks the strengths, notices and selections
 * that come back. The list reads and writes strengths through callbacks into the helper's array,
 * and reports a change through a separate callback. Rows are 26 pixels high, and the helper's
 * click positions depend on that.
 */
#include "ui/groove/lanes/GrooveLaneList.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace GrooveLaneListTest
{
/** A list over 128 strengths, counting the change notices. */
struct Lanes
{
    GrooveLaneList list;
    std::array<int, 128> strength {};
    int changes = 0;
    std::vector<int> selected;

    explicit Lanes (std::vector<int> notes, int width = 300, int height = 400)
    {
        // 100 is the neutral value: the hint does not count it as a setting, so a fresh list has
        // none to report.
        strength.fill (100);
        // The callbacks capture this, so the object has to stay where it was constructed for as
        // long as the list is used.
        list.getStrength = [this] (int note) { return strength[(size_t) note]; };
        list.setStrength = [this] (int note, int value) { strength[(size_t) note] = value; };
        list.onStrengthsChanged = [this] { ++changes; };
        list.onLaneSelected = [this] (int note) { selected.push_back (note); };
        std::vector<GrooveLane> lanes;
        for (int n : notes)
            lanes.push_back ({ n, {}, juce::Colour (0xff40a0ff) });
        list.setSize (width, height);
        list.setLanes (std::move (lanes), false);
    }

    GrooveLaneList::RowCanvas& canvas() { return list.getCanvas(); }

    void doubleClickLabel (int row)
    {
        // x = 30 lies on the label, left of the track; row 1 gives y = 36, inside its band from 26
        // to 52.
        const juce::Point<float> p (30.0f, 26.0f * (float) row + 10.0f);
        canvas().mouseDoubleClick (widget_test::mouseAt (canvas(), p, juce::ModifierKeys::leftButtonModifier, 2));
    }

    void clickTrack (int row, float x)
    {
        widget_test::MouseGesture g { canvas(), { x, 26.0f * (float) row + 12.0f } };
        g.press();
        g.releaseAt (g.down);
    }
};

// Of the 367 pixels, 11 * 26 = 286 go to the visible rows. The canvas keeps its full 312, which
// leaves 26 to scroll.
TEST (GrooveLaneList, TwelveLanesScrollInsideAListElevenRowsHigh)
{
    std::vector<int> notes;
    for (int i = 0; i < 12; ++i)
        notes.push_back (60 - i);
    Lanes l (notes, 300, 367);
    EXPECT_EQ (l.list.getPreferredHeight(), 367);
    EXPECT_EQ (l.list.getViewport().getHeight(), 11 * 26);
    EXPECT_EQ (l.canvas().getHeight(), 12 * 26) << "the twelfth row is reached by scrolling";

    l.list.collapsed = true;
    EXPECT_EQ (l.list.getPreferredHeight(), 29);
}

// From 60 the cycle goes to 100, to 0 and back to the remembered 60. The list itself holds that
// memory, so setLanes has to drop it: a lane at 0 then goes to 100 and not to the 60 of earlier
// lanes.
TEST (GrooveLaneList, DoubleClickCyclesOwnValueFullAndNone)
{
    Lanes l ({ 38, 36 });
    l.strength[38] = 60;
    const int expected[] = { 100, 0, 60, 0 };
    for (int step = 0; step < 3; ++step)
    {
        l.doubleClickLabel (0);
        EXPECT_EQ (l.strength[38], expected[step]) << step;
    }
    EXPECT_EQ (l.changes, 3);

    // A lane at 0 % that never had an own value goes to 100 %.
    l.strength[36] = 0;
    l.doubleClickLabel (1);
    EXPECT_EQ (l.strength[36], 100);

    // New lanes forget the remembered values.
    l.strength[38] = 60;
    l.doubleClickLabel (0);
    l.doubleClickLabel (0);
    l.list.setLanes ({ { 38, {}, {} } }, false);
    l.doubleClickLabel (0);
    EXPECT_EQ (l.strength[38], 100);
}

// The press reports the lane and the release reports -1, so a click on the track leaves a pair in
// selected.
TEST (GrooveLaneList, AClickOnTheTrackSetsTheValueAtTheReleaseAndLabelPressesChangeNothing)
{
    Lanes l ({ 42 });
    const auto track = l.canvas().trackBounds (0);

    l.clickTrack (0, (float) track.getX());
    EXPECT_EQ (l.strength[42], 0);
    // The right edge itself is outside a juce::Rectangle, so the point lies 0.6 pixels inside; the
    // result must still come to 100.
    l.clickTrack (0, (float) track.getRight() - 0.6f);
    EXPECT_EQ (l.strength[42], 100);
    l.clickTrack (0, (float) track.getX() + (float) track.getWidth() / 4.0f);
    EXPECT_EQ (l.strength[42], 25);
    EXPECT_EQ (l.changes, 3);
    EXPECT_EQ (l.selected, std::vector<int> ({ 42, -1, 42, -1, 42, -1 }));

    // Pressed on the label, dragged across the track: nothing, but a release notice.
    l.selected.clear();
    widget_test::MouseGesture g { l.canvas(), { 30.0f, 12.0f } };
    g.press();
    g.dragTo ({ (float) track.getX() + 5.0f, 12.0f });
    g.releaseAt ({ (float) track.getX() + 5.0f, 12.0f });
    EXPECT_EQ (l.strength[42], 25);
    EXPECT_EQ (l.changes, 3);
    EXPECT_EQ (l.selected, std::vector<int> ({ -1 }));
}

// The press fixes the lane. Looking the row up again during the drag would change note 38 once the
// pointer is in the second row.
TEST (GrooveLaneList, ADragKeepsEditingTheLaneItStartedOn)
{
    Lanes l ({ 42, 38 });
    const auto track = l.canvas().trackBounds (0);
    widget_test::MouseGesture g { l.canvas(), { (float) track.getCentreX(), 12.0f } };
    g.press();
    g.dragTo ({ (float) track.getX() + 1.0f, 26.0f + 12.0f });   // down into the second row
    g.releaseAt ({ (float) track.getX() + 1.0f, 26.0f + 12.0f });
    EXPECT_LE (l.strength[42], 1);
    EXPECT_EQ (l.strength[38], 100);
}

// A track of zero width has no position to turn into a percentage, so the click must leave the 100
// alone and send no notice.
TEST (GrooveLaneList, ACanvasNarrowerThanFortyPixelsTakesNoValueFromTheMouse)
{
    Lanes l ({ 42 }, 39);
    EXPECT_EQ (l.canvas().trackBounds (0).getWidth(), 0);
    l.clickTrack (0, 10.0f);
    EXPECT_EQ (l.strength[42], 100);
    EXPECT_EQ (l.changes, 0);
}

// A strength counts when it differs from 100 and its note has no lane. The wording switches
// between singular and plural, and active transforms replace the count with another text.
TEST (GrooveLaneList, TheHintCountsStrengthsNoLanePlays)
{
    Lanes l ({ 42, 36 });
    EXPECT_TRUE (l.list.hintText().startsWith ("All the way left"));

    l.strength[38] = 40;
    EXPECT_EQ (l.list.hintText(), "One strength setting matches no note in this file and does nothing here.");
    l.strength[37] = 0;
    l.strength[42] = 10;   // played: not counted
    EXPECT_EQ (l.list.hintText(), "2 strength settings match no note in this file and do nothing here.");

    l.list.setTransformsActive (true);
    EXPECT_TRUE (l.list.hintText().startsWith ("Lane controls use source notes"));

    l.list.getStrength = nullptr;
    EXPECT_EQ (l.list.countUnmatchedStrengths(), 0);
}

// All and None each write two strengths but give one notice, hence 2 changes after two clicks.
// They act while the list is expanded; once collapsed, a click at the same spot toggles the header
// instead.
TEST (GrooveLaneList, AllAndNoneSetEveryLaneAndTheHeaderCollapsesWhereverItIsClicked)
{
    Lanes l ({ 42, 36 });
    const auto none = l.list.getNoneButtonBounds().getCentre().toFloat();
    const auto all = l.list.getAllButtonBounds().getCentre().toFloat();
    l.list.mouseUp (widget_test::mouseAt (l.list, none));
    EXPECT_EQ (l.strength[42] + l.strength[36], 0);
    l.list.mouseUp (widget_test::mouseAt (l.list, all));
    EXPECT_EQ (l.strength[42] + l.strength[36], 200);
    EXPECT_EQ (l.changes, 2);
    EXPECT_FALSE (l.list.collapsed);

    bool collapsedNotice = false;
    l.list.onCollapsedChanged = [&] (bool c) { collapsedNotice = c; };
    l.list.mouseUp (widget_test::mouseAt (l.list, { 60.0f, 14.0f }));
    EXPECT_TRUE (l.list.collapsed);
    EXPECT_TRUE (collapsedNotice);
    EXPECT_FALSE (l.list.getViewport().isVisible());

    // Collapsed, a click where "All" would be expands the list instead.
    l.list.mouseUp (widget_test::mouseAt (l.list, all));
    EXPECT_FALSE (l.list.collapsed);
    EXPECT_EQ (l.changes, 2);

    // Without lanes the buttons still report a change.
    Lanes empty ({});
    empty.list.mouseUp (widget_test::mouseAt (empty.list, empty.list.getAllButtonBounds().getCentre().toFloat()));
    EXPECT_EQ (empty.changes, 1);
}

TEST (GrooveLaneList, RowsPaintTheStrengthBarInTheLaneColour)
{
    Lanes l ({ 42, 36 });
    l.strength[36] = 0;
    l.canvas().setSize (300, 52);
    const auto image = widget_test::renderComponent (l.canvas());
    const auto track = l.canvas().trackBounds (0);
    // Both samples are taken 9 pixels below the top of their track, the second one row height of
    // 26 further down.
    const int y0 = track.getY() + 9, y1 = 26 + track.getY() + 9;
    EXPECT_EQ (widget_test::argb (image, track.getCentreX(), y0), 0xff40a0ffu);
    EXPECT_EQ (widget_test::argb (image, track.getCentreX(), y1), 0xff141414u) << "a lane at 0 % shows an empty track";
}
} // namespace GrooveLaneListTest
