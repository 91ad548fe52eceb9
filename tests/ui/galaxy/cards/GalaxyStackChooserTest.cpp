/*
 * Drives the stack chooser without a window: the tests fill it through setItems and call the
 * methods that a list box, the keyboard or the mouse would otherwise reach. Row components come
 * from refreshComponentForRow, and what happens on them is read back through the chooser's
 * callbacks. The items have to be set before a row is asked for, because a row outside them gets
 * no component. Layout, colour and drag distance are compared with exact numbers, so changing one
 * of those constants means changing the expectations here too.
 */
#include "ui/galaxy/cards/GalaxyStackChooser.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace galaxy_stack_chooser_test
{
// Item i gets file id 100 + i, so an id cannot pass for a row number: row 2 has to answer 102. The
// i % 6 keeps that value within 0 to 5 for any count, and n = 0 gives an empty list.
std::vector<GalaxyStackChooser::Item> itemsOf (int n)
{
    std::vector<GalaxyStackChooser::Item> items;
    for (int i = 0; i < n; ++i)
        items.push_back ({ 100 + i, "file " + juce::String (i) + ".mid", "C major | 4 bars", i % 6, "/music/file.mid" });
    return items;
}

// Built from code points, so the expected text does not depend on the encoding the compiler
// assumes for this source.
const juce::String filled = juce::String::charToString ((juce::juce_wchar) 0x2605);
const juce::String empty = juce::String::charToString ((juce::juce_wchar) 0x2606);

//==============================================================================
TEST (GalaxyStackChooser, SizesItselfToItsItemsKeepingItsTopLeftCorner)
{
    // The heights follow 32 + 34 per row, counting at least one row and at most nine: 3 items give
    // 134, 0 and 1 both give 66, 9 and 12 both give 338. At 338 the list itself is 310 px high, so
    // nine rows (306 px) fit and twelve (408 px) scroll.
    struct Case { int items; int height; bool scrolls; };
    for (const auto& c : { Case { 3, 134, false }, Case { 1, 66, false }, Case { 0, 66, false }, Case { 9, 338, false },
                           Case { 12, 338, true } })
    {
        GalaxyStackChooser chooser;
        // Placed before the items arrive, so the bounds below show that setItems changes the size
        // and leaves the corner alone.
        chooser.setTopLeftPosition (30, 40);
        chooser.setItems (itemsOf (c.items));
        EXPECT_EQ (chooser.getBounds(), juce::Rectangle<int> (30, 40, 264, c.height)) << c.items;
        EXPECT_EQ (chooser.preferredHeight(), c.height) << c.items;
        EXPECT_EQ (chooser.getNumRows(), c.items);
        EXPECT_EQ (chooser.getList().getViewport()->canScrollVertically(), c.scrolls) << c.items;
    }
}

TEST (GalaxyStackChooser, ItemAtAnswersOnlyForRowsThatExist)
{
    GalaxyStackChooser chooser;
    chooser.setItems (itemsOf (3));
    // ASSERT ends the test on null, because the next line follows the pointer.
    ASSERT_NE (chooser.itemAt (2), nullptr);
    EXPECT_EQ (chooser.itemAt (2)->fileId, 102);
    // Three items make rows 0 to 2, so 3 is the first row past the end.
    EXPECT_EQ (chooser.itemAt (3), nullptr);
    EXPECT_EQ (chooser.itemAt (-1), nullptr);
}

// A count above five is cut to five filled stars, while zero or less gives no text instead of five
// hollow stars.
TEST (GalaxyStackChooser, StarTextHasFivePlacesOrNone)
{
    EXPECT_EQ (GalaxyStackChooser::starText (3), filled + filled + filled + empty + empty);
    EXPECT_EQ (GalaxyStackChooser::starText (1), filled + empty + empty + empty + empty);
    EXPECT_EQ (GalaxyStackChooser::starText (7), filled + filled + filled + filled + filled);
    EXPECT_EQ (GalaxyStackChooser::starText (0), "");
    EXPECT_EQ (GalaxyStackChooser::starText (-2), "");
}

TEST (GalaxyStackChooser, OnlyAPlainEscapeDismisses)
{
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;
    // The flag is what keyPressed has to return. JUCE offers a key to the parent component when
    // the answer is false, so a modified Escape stays available to others.
    struct Case { K key; bool used; };
    const Case cases[] = {
        { K (K::escapeKey), true },
        { K (K::escapeKey, M (M::shiftModifier), 0), false },
        { K (K::escapeKey, M (M::ctrlModifier), 0), false },
        { K (K::escapeKey, M (M::altModifier), 0), false },
        { K ('a'), false },
        { K (K::returnKey), false },
    };
    for (const auto& c : cases)
    {
        // A new chooser for each key keeps one case's callback and count out of the next.
        GalaxyStackChooser chooser;
        int dismissed = 0;
        chooser.onDismiss = [&] { ++dismissed; };
        EXPECT_EQ (chooser.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (dismissed, c.used ? 1 : 0) << c.key.getTextDescription();
    }

    GalaxyStackChooser unset;   // no callback: the key is still used
    EXPECT_TRUE (unset.keyPressed (K (K::escapeKey)));
}

TEST (GalaxyStackChooser, TheListSitsBelowTheHeaderAndNeverGetsANegativeSize)
{
    // The list keeps 4 px at each side, 26 px above and 2 px below: 264 x 134 leaves 256 x 106.
    // When the height is too small the top edge moves up to h - 2, so h = 20 gives y = 18 and
    // height 0. A width of 5 is less than both side margins together and gives 0, not -3.
    struct Case { int w, h; juce::Rectangle<int> list; };
    for (const auto& c : { Case { 264, 134, { 4, 26, 256, 106 } }, Case { 264, 28, { 4, 26, 256, 0 } },
                           Case { 264, 20, { 4, 18, 256, 0 } }, Case { 264, 4, { 4, 2, 256, 0 } },
                           Case { 5, 66, { 4, 26, 0, 38 } } })
    {
        GalaxyStackChooser chooser;
        chooser.setSize (c.w, c.h);
        EXPECT_EQ (chooser.getList().getBounds(), c.list) << c.w << " x " << c.h;
    }
}

TEST (GalaxyStackChooser, RowComponentsAreReusedAndRowsOutsideTheItemsGetNone)
{
    GalaxyStackChooser chooser;
    chooser.setItems (itemsOf (2));

    // A null existing component asks for a new one. Passing that component back in below must
    // return the same pointer, now set to the other row.
    auto* row = chooser.refreshComponentForRow (1, false, nullptr);
    auto* asRow = dynamic_cast<GalaxyStackChooser::RowComponent*> (row);
    ASSERT_NE (asRow, nullptr);
    EXPECT_EQ (asRow->getRow(), 1);
    EXPECT_EQ (chooser.refreshComponentForRow (0, false, row), row);
    EXPECT_EQ (asRow->getRow(), 0);

    // A SafePointer turns null when its component is deleted, which is how the test sees that the
    // chooser took ownership of a component of the wrong type and destroyed it.
    juce::Component::SafePointer<juce::Component> foreign (new juce::Component());
    auto* replaced = chooser.refreshComponentForRow (1, false, foreign.getComponent());
    EXPECT_EQ (foreign.getComponent(), nullptr);
    ASSERT_NE (dynamic_cast<GalaxyStackChooser::RowComponent*> (replaced), nullptr);

    juce::Component::SafePointer<juce::Component> stale (replaced);
    // Two items make rows 0 and 1. For row 2 the chooser must delete the component it was handed
    // as well as return null, or the list would lose track of it.
    EXPECT_EQ (chooser.refreshComponentForRow (2, false, replaced), nullptr);
    EXPECT_EQ (stale.getComponent(), nullptr);
    // No list box took this row over, so the test has to delete it.
    delete row;
}

//==============================================================================
struct RowEvents
{
    // File ids in the order the callbacks came. Each entry of menus belongs to the entry of
    // menuPositions with the same index.
    std::vector<std::int64_t> chosen, dragged, menus;
    std::vector<juce::Point<int>> menuPositions;
};

TEST (GalaxyStackChooser, ARowChoosesOnAClickDragsOutOncePerPressAndAsksForItsMenuOnARightPress)
{
    GalaxyStackChooser chooser;
    chooser.setItems (itemsOf (3));
    RowEvents events;
    chooser.onFileChosen = [&] (std::int64_t id) { events.chosen.push_back (id); };
    chooser.onDragFile = [&] (std::int64_t id) { events.dragged.push_back (id); };
    chooser.onFileContextMenu = [&] (std::int64_t id, juce::Point<int> screen) {
        events.menus.push_back (id);
        events.menuPositions.push_back (screen);
    };

    // The row inside a parent placed at (100, 200), as the list places rows.
    juce::Component parent;
    parent.setBounds (100, 200, 264, 200);
    // Declared after the chooser and the parent, so the row is destroyed first and takes itself
    // out of the parent's children.
    std::unique_ptr<juce::Component> row (chooser.refreshComponentForRow (1, false, nullptr));
    parent.addAndMakeVisible (*row);
    row->setBounds (4, 26, 256, 34);

    using M = juce::ModifierKeys;
    const juce::Point<float> press (20.0f, 10.0f);

    // Right press: the menu with the press in screen coordinates; its release chooses nothing.
    widget_test::MouseGesture right { *row, press, M (M::rightButtonModifier) };
    right.press();
    right.releaseAt (press);
    ASSERT_EQ (events.menus, (std::vector<std::int64_t> { 101 }));
    // Parent, row and press offsets add up: 100 + 4 + 20 = 124 and 200 + 26 + 10 = 236.
    EXPECT_EQ (events.menuPositions[0], juce::Point<int> (124, 236));
    EXPECT_TRUE (events.chosen.empty());

    // A right press that drags asks for the menu again but does not drag the file out.
    right.press();
    right.dragTo (press + juce::Point<float> (30.0f, 0.0f));
    right.releaseAt (press + juce::Point<float> (30.0f, 0.0f));
    EXPECT_EQ (events.menus.size(), 2u);
    EXPECT_TRUE (events.dragged.empty());
    EXPECT_TRUE (events.chosen.empty());

    // Left drag: 5 px (3, 4) is not enough, 5.7 px (4, 4) is; later drags and the release do nothing more.
    widget_test::MouseGesture left { *row, press };
    left.press();
    left.dragTo (press + juce::Point<float> (3.0f, 4.0f));
    EXPECT_TRUE (events.dragged.empty());
    left.dragTo (press + juce::Point<float> (4.0f, 4.0f));
    // Still the same press, so this longer drag must not report the file a second time.
    left.dragTo (press + juce::Point<float> (40.0f, 4.0f));
    left.releaseAt (press + juce::Point<float> (40.0f, 4.0f));
    EXPECT_EQ (events.dragged, (std::vector<std::int64_t> { 101 }));
    EXPECT_TRUE (events.chosen.empty());

    // A plain click chooses; a small wobble within 5 px still counts as a click.
    left.press();
    left.dragTo (press + juce::Point<float> (2.0f, 1.0f));
    left.releaseAt (press + juce::Point<float> (2.0f, 1.0f));
    EXPECT_EQ (events.chosen, (std::vector<std::int64_t> { 101 }));

    // The next press may drag out again.
    left.press();
    // Six pixels straight down pass the threshold as well, so the distance counts in either
    // direction. The new press has cleared what the last drag left behind.
    left.dragTo (press + juce::Point<float> (0.0f, 6.0f));
    left.releaseAt (press + juce::Point<float> (0.0f, 6.0f));
    EXPECT_EQ (events.dragged, (std::vector<std::int64_t> { 101, 101 }));
    EXPECT_EQ (events.menus.size(), 2u);

    // A row whose item is gone does nothing.
    chooser.setItems (itemsOf (1));
    // The component still stands for row 1, but only row 0 has an item now. The totals below must
    // stay at 1 choice, 2 menus and 2 drags.
    left.press();
    left.releaseAt (press);
    right.press();
    left.press();
    left.dragTo (press + juce::Point<float> (20.0f, 0.0f));
    EXPECT_EQ (events.chosen.size(), 1u);
    EXPECT_EQ (events.menus.size(), 2u);
    EXPECT_EQ (events.dragged.size(), 2u);
}

TEST (GalaxyStackChooser, AHoveredRowLightensItsBackground)
{
    GalaxyStackChooser chooser;
    chooser.setItems (itemsOf (1));
    std::unique_ptr<juce::Component> row (chooser.refreshComponentForRow (0, false, nullptr));
    row->setSize (256, 34);

    // Paints the row over black and reads one pixel near the top right corner. It renders anew on
    // each call, so it shows the hover state of that moment.
    const auto at = [&] { return widget_test::render (256, 34, [&] (juce::Graphics& g) { row->paint (g); }, juce::Colours::black)
                              .getPixelAt (250, 2); };
    EXPECT_EQ (at(), juce::Colours::black);
    row->mouseEnter (widget_test::mouseAt (*row, { 10.0f, 10.0f }, juce::ModifierKeys()));
    // White at alpha 0x0f over black raises each channel to 15 of 255. The handlers are called
    // directly, so no real pointer is involved.
    EXPECT_EQ (at(), juce::Colours::black.overlaidWith (juce::Colours::white.withAlpha ((juce::uint8) 0x0f)));
    row->mouseExit (widget_test::mouseAt (*row, { 300.0f, 10.0f }, juce::ModifierKeys()));
    EXPECT_EQ (at(), juce::Colours::black);
}
} // namespace galaxy_stack_chooser_test
