// The sidebar's frame widgets through their clocks and synthetic mouse
// events: counting headers and labels, drag bars, the sliding selection bar
// and the scroll watcher.

#include "ui/browser/sidebar/CountUpLabel.h"
#include "ui/browser/sidebar/DragBar.h"
#include "ui/browser/sidebar/LeftScrollWatcher.h"
#include "ui/browser/sidebar/SectionHeader.h"
#include "ui/browser/sidebar/SlidingSelectionHighlight.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace sidebar_frame_widgets_test
{
using widget_test::mouseAt;

// Drives the sidebar's small widgets by hand, without waiting for real timers or a real mouse. The
// counting widgets read the time through a lambda over a local `ms`, so a test sets a target,
// advances `ms`, calls the step function that the timer would call, and then reads what is shown.
// The sliding bar moves by a fixed share per step and needs no clock. Mouse handlers are called
// directly with events from `mouseAt`, whose positions are relative to the component passed in.
TEST (SectionHeader, FirstCountShowsAtOnceLaterOnesCountFromWhatIsShown)
{
    // The lambda captures this by reference, so adding to it moves the header's clock.
    double ms = 1000.0;
    SectionHeader header ([&] { return ms; });
    header.setCount (-5, true);
    EXPECT_EQ (header.summary, "0") << "negative counts show 0, and the first shows at once";
    EXPECT_FALSE (header.isCounting());

    header.setCount (100, true);
    EXPECT_TRUE (header.isCounting());
    EXPECT_EQ (header.summary, "0");
    ms += 130.0; // half of 260 ms: the cubic ease-out is at 7/8
    header.countStep();
    // At half time the ease-out is 1 - 0.5^3 = 0.875, and 0.875 of 100 is 87.5, shown as 88.
    EXPECT_EQ (header.summary, "88");

    header.setCount (40, true); // a new target counts from the number shown now
    ms += 130.0;
    header.countStep();
    // The count goes from 88 towards 40, and 0.875 of -48 is -42, which leaves 46. Starting from
    // the old target 100 would give 47.5 instead.
    EXPECT_EQ (header.summary, juce::String (88 + juce::roundToInt ((40 - 88) * 0.875)));
    ms += 130.0;
    header.countStep();
    EXPECT_EQ (header.summary, "40");
    EXPECT_FALSE (header.isCounting()) << "the timer stops once the target is shown";

    header.setCount (7, false);
    EXPECT_EQ (header.summary, "7") << "without animation the count is set at once";
    EXPECT_FALSE (header.isCounting());
}

TEST (SectionHeader, APressOutsideTheVisibleActionButtonClicksTheHeader)
{
    SectionHeader header;
    header.actionButton.setButtonText ("Genres");
    header.actionButton.setVisible (true);
    header.setSize (184, 28);
    ASSERT_FALSE (header.actionButton.getBounds().isEmpty());
    int clicks = 0;
    header.onClick = [&] { ++clicks; };

    // The event is handed to the header itself with a position inside the button, so it is the
    // header's own check of the button's bounds that is tested.
    header.mouseDown (mouseAt (header, header.actionButton.getBounds().getCentre().toFloat()));
    EXPECT_EQ (clicks, 0);
    header.mouseDown (mouseAt (header, { 10.0f, 14.0f }));
    EXPECT_EQ (clicks, 1);

    header.actionButton.setVisible (false);
    header.mouseDown (mouseAt (header, { 170.0f, 14.0f }));
    EXPECT_EQ (clicks, 2) << "a hidden action button takes no presses";
}

TEST (SectionHeader, ANarrowHeaderGivesTheActionButtonNoRoom)
{
    SectionHeader header;
    header.actionButton.setButtonText ("Genres");
    header.actionButton.setVisible (true);
    header.rightReserve = 70;
    header.setSize (131, 28); // 131 - 70 = 61 px of room
    // The button is 58 px wide and starts at x 2, so it ends at 60 and wants 2 px more before the
    // reserved part. 62 px of room is therefore the least that shows it, and 61 gives it empty
    // bounds.
    EXPECT_TRUE (header.actionButton.getBounds().isEmpty());
    header.setSize (132, 28);
    EXPECT_EQ (header.actionButton.getBounds(), juce::Rectangle<int> (2, 3, 58, 22));
}

TEST (SectionHeader, TheTitleKeepsItsWidthInTheDefaultSidebarBeforeCountAndButton)
{
    SectionHeader header;
    header.title = "Collections";
    header.actionButton.setButtonText ("Genres");
    header.actionButton.setVisible (true);
    header.rightReserve = 70;
    header.setCount (12, false);
    // 184 - 70 leaves 114 px for title, count and button. The title is served first and the button
    // is the one that gives way.
    header.setSize (184, 28);
    // A title width of 0 would let the comparison below pass without testing anything.
    ASSERT_GT (header.titleWidth(), 0);
    EXPECT_GE (header.getTitleArea().getWidth(), header.titleWidth()) << header.titleWidth();
    EXPECT_TRUE (header.actionButton.getBounds().isEmpty()) << "no room is left for the button";

    // Wider, the count and then the button come back, right of the title.
    header.setSize (400, 28);
    EXPECT_GE (header.getTitleArea().getWidth(), header.titleWidth());
    EXPECT_FALSE (header.actionButton.getBounds().isEmpty());
    EXPECT_GE (header.actionButton.getX(), header.getTitleArea().getRight());
    EXPECT_LE (header.actionButton.getRight(), 400 - 70);
}

TEST (CountUpLabel, ShowsTheSuffixAndCountsOver300Ms)
{
    double ms = 0.0;
    CountUpLabel label ([&] { return ms; });
    label.setCount (1000, " files");
    EXPECT_EQ (label.getText(), "1000 files");
    label.setCount (2000, " files");
    ms += 150.0;
    label.countStep();
    // Half of 300 ms has gone by: 1000 + 0.875 * 1000 = 1875.
    EXPECT_EQ (label.getText(), "1875 files");
    ms += 150.0;
    label.countStep();
    EXPECT_EQ (label.getText(), "2000 files");
    EXPECT_FALSE (label.isCounting());
    label.setCount (2000, " MIDI files");
    EXPECT_EQ (label.getText(), "2000 files") << "the same count keeps its text; the suffix waits for a new count";
}

TEST (DragBar, TheDeltaIsMeasuredInTheWindowFromThePressAsTheBarMoves)
{
    juce::Component window;
    window.setSize (800, 600);
    VResizer bar;
    // The bar needs a parent, because the drag distance is taken in the parent's coordinates while
    // the events carry positions relative to the bar.
    window.addAndMakeVisible (bar);
    bar.setBounds (181, 50, 6, 500);
    std::vector<juce::String> events;
    bar.onDragStart = [&] { events.push_back ("start"); };
    bar.onDrag = [&] (int d) {
        events.push_back (juce::String (d));
        bar.setTopLeftPosition (181 + d, 50); // the layout moves the bar under the pointer
    };
    bar.onDragEnd = [&] { events.push_back ("end"); };

    // The press is at window x 181 + 3 = 184. The first drag is at 204, a delta of 20, and the
    // callback moves the bar to 201. The second is at 201 + 13 = 214, a delta of 30. Measured
    // inside the moved bar it would come out as 10.
    bar.mouseDown (mouseAt (bar, { 3.0f, 100.0f }));
    bar.mouseDrag (mouseAt (bar, { 23.0f, 100.0f }));   // window x 204
    bar.mouseDrag (mouseAt (bar, { 13.0f, 100.0f }));   // bar at 201 now: window x 214
    bar.mouseUp (mouseAt (bar, { 3.0f, 100.0f }));
    EXPECT_EQ (events, (std::vector<juce::String> { "start", "20", "30", "end" }));

    SectionResizer rows;
    window.addAndMakeVisible (rows);
    rows.setBounds (0, 300, 184, 6);
    int delta = 0;
    rows.onDrag = [&] (int d) { delta = d; };
    // From y 3 to y -37 makes -40. The pointer also moves 40 px sideways, which must not count.
    rows.mouseDown (mouseAt (rows, { 50.0f, 3.0f }));
    rows.mouseDrag (mouseAt (rows, { 90.0f, -37.0f }));
    EXPECT_EQ (delta, -40) << "the section bar follows the pointer's height only";
    rows.mouseUp (mouseAt (rows, { 90.0f, -37.0f })); // without callbacks set nothing happens
}

TEST (SlidingSelectionHighlight, PlacesFirstSlidesLaterAndHidesOnEmptyBounds)
{
    SlidingSelectionHighlight bar;
    bool clicks = true, childClicks = true;
    bar.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks) << "rows under the bar still take clicks";
    bar.moveTo ({ 0, 21, 184, 21 }, true);
    EXPECT_TRUE (bar.isVisible());
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 21, 184, 21)) << "the first move places the bar at once";
    EXPECT_FALSE (bar.isSliding());

    bar.moveTo ({ 0, 121, 184, 21 }, true);
    EXPECT_TRUE (bar.isSliding());
    bar.slideStep();
    // 21 + 0.16 * 100 = 37.
    EXPECT_EQ (bar.getY(), 37) << "16 % of the way per step";
    int steps = 1;
    // The limit keeps a bar that never arrives from hanging the test. `steps` starts at 1 for the
    // step already taken above.
    while (bar.isSliding() && steps < 100)
    {
        bar.slideStep();
        ++steps;
    }
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 121, 184, 21));
    // After 32 steps 0.38 px are left, after 33 steps 0.32. This works with fractions of a pixel:
    // a place rounded at every step would stick 3 px short, where a step is just 0.48 px.
    EXPECT_EQ (steps, 33) << "100 px x 0.84^33 < 0.35 px: the bar snaps there";

    // Empty bounds hide the bar and also end its claim to a former place, so the next move counts
    // as a first one, although animation is asked for.
    bar.moveTo ({}, true);
    EXPECT_FALSE (bar.isVisible());
    bar.moveTo ({ 0, 63, 184, 21 }, true);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 63, 184, 21)) << "after hiding, the bar is placed, not slid";
    EXPECT_FALSE (bar.isSliding());
}

TEST (LeftScrollWatcher, ScrollingAWatchedViewportReports)
{
    int reports = 0;
    LeftScrollWatcher watcher;
    watcher.onScrolled = [&] { ++reports; };
    juce::Viewport viewport;
    viewport.setSize (184, 100);
    // Passing true hands the new component to the viewport, which deletes it.
    viewport.setViewedComponent (new juce::Component(), true);
    // The content must be taller than the viewport's 100 px. Otherwise the view position would be
    // held at 0 and nothing would scroll.
    viewport.getViewedComponent()->setSize (184, 1000);
    watcher.watch (&viewport);
    EXPECT_EQ (reports, 0);
    viewport.setViewPosition (0, 200);
    // At least one, because one scroll may be reported more than once; callers of onScrolled have
    // to cope with repeats.
    EXPECT_GE (reports, 1);
}
} // namespace sidebar_frame_widgets_test
