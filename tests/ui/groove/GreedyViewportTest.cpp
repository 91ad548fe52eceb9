/*
 * Checks what a list viewport nested in a scrolling page does with wheel movement it cannot use. A
 * helper page builds the nesting for a chosen viewport type and sends wheel events to the inner
 * list. The tests then compare the scroll positions of list and page, with a plain JUCE viewport
 * as the contrast that lets the page move.
 */
#include "ui/groove/GreedyViewport.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace GreedyViewportTest
{
/** A scrolling page holding a list viewport of type V whose list is scrolled to its end. */
template <typename V>
struct Page
{
    juce::Viewport outer;
    juce::Component page;
    V list;
    juce::Component rows;

    explicit Page (int rowsHeight)
    {
        outer.setSize (200, 200);
        // The false leaves ownership with this struct: the page is a member, and the viewport must
        // not delete it.
        outer.setViewedComponent (&page, false);
        page.setSize (200, 1000);
        page.addAndMakeVisible (list);
        list.setBounds (0, 300, 200, 100);
        list.setViewedComponent (&rows, false);
        rows.setSize (200, rowsHeight);
        outer.setViewPosition (0, 300);
        // The viewport clamps this overshoot to its last valid position. Rows 50 high fit into the
        // 100 high list, so there it stays at 0.
        list.setViewPosition (0, rowsHeight);   // at the end
    }

    void wheelDown (juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = -0.5f;
        const auto e = widget_test::mouseAt (rows, { 10.0f, 10.0f }, mods);
        // The event starts on the rows and is converted to the list's coordinates, as for a wheel
        // movement that a child passes up.
        list.mouseWheelMove (e.getEventRelativeTo (&list), wheel);
    }
};

TEST (GreedyViewport, AWheelAtTheListsEndMovesNeitherTheListNorThePage)
{
    Page<GreedyViewport> greedy (400);
    const int listY = greedy.list.getViewPositionY();
    greedy.wheelDown();
    greedy.wheelDown (juce::ModifierKeys::ctrlModifier);   // a modifier the toolkit keeps from wheel scrolling
    EXPECT_EQ (greedy.outer.getViewPositionY(), 300);
    EXPECT_EQ (greedy.list.getViewPositionY(), listY);
}

TEST (GreedyViewport, AWheelOverAListThatFitsIsConsumed)
{
    Page<juce::Viewport> plain (50);
    plain.wheelDown();
    EXPECT_GT (plain.outer.getViewPositionY(), 300) << "a plain viewport hands the unused wheel to the page";

    Page<GreedyViewport> greedy (50);
    greedy.wheelDown();
    EXPECT_EQ (greedy.outer.getViewPositionY(), 300);
}

TEST (GreedyViewport, AWheelStillScrollsTheListWhenItCan)
{
    Page<GreedyViewport> greedy (400);
    greedy.list.setViewPosition (0, 0);
    greedy.wheelDown();
    EXPECT_GT (greedy.list.getViewPositionY(), 0);
    EXPECT_EQ (greedy.outer.getViewPositionY(), 300);
}
} // namespace GreedyViewportTest
