/*
 * Feeds hand-made mouse events and menu ids to a table header and checks whether they open a
 * filter, sort, auto-size or hide a column. HeaderFixture puts the header on the desktop and
 * records its three callbacks. A press in the funnel band reports the filter and consumes the
 * matching release; other left clicks reach the toolkit, which sorts when the button comes up.
 * That is why click() has to send both events, in this order.
 */
#include "ui/browser/filters/FilterableBrowseHeader.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace filterable_browse_header_test
{
juce::MouseEvent eventAt (juce::Component& c, int x, int y, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> p ((float) x, (float) y);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, 1,
                             false);
}

const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// Name (id 2) 300 px wide, then a 52 px Key column (id 4) from x = 300.
struct HeaderFixture
{
    // Declared before the header, whose callbacks write to these members, so they are built
    // earlier and destroyed later than it. The callbacks capture this, so a fixture must not be
    // copied or moved.
    std::vector<std::pair<int, juce::Rectangle<int>>> filterClicks;
    std::vector<int> autoSized;
    int autoSizeAll = 0;
    juce::Component parent;
    FilterableBrowseHeader header {
        [this] (int id, juce::Rectangle<int> area) { filterClicks.emplace_back (id, area); },
        [this] (int id) { autoSized.push_back (id); },
        [this] { ++autoSizeAll; }
    };

    HeaderFixture()
    {
        using Flags = juce::TableHeaderComponent::ColumnPropertyFlags;
        const int flags = Flags::visible | Flags::resizable | Flags::sortable;
        header.addColumn ("Name", 2, 300, 30, 1000, flags);
        header.addColumn ("Key", 4, 52, 30, 1000, flags);
        parent.setSize (600, 22);
        parent.addAndMakeVisible (header);
        header.setBounds (0, 0, 600, 22);
        // The toolkit sorts on release only over a header that is on screen.
        parent.setVisible (true);
        parent.addToDesktop (0);
    }

    void click (int x, juce::ModifierKeys mods = leftButton)
    {
        header.mouseDown (eventAt (header, x, 10, mods));
        header.mouseUp (eventAt (header, x, 10, {}));
    }
};

TEST (FilterableBrowseHeader, OnlyTheFunnelBandOfAFilterableColumnOpensItsFilter)
{
    struct Case { int x; bool opensFilter; int sortedColumn; };
    // Key spans x = 300 to 352, so its band runs from 352 - 18 = 334 to 352 - 6 = 346, both ends
    // included. Name ends at 300, which puts 290 in the matching place. A sorted column of 0 means
    // that no sorting took place.
    const Case cases[] = {
        { 333, false, 4 }, // left of the band: sorts on release
        { 334, true, 0 },  // right - 18
        { 346, true, 0 },  // right - 6
        { 347, false, 4 },
        { 290, false, 2 }, // the same band of Name, which has no filter
    };
    for (const auto& c : cases)
    {
        HeaderFixture f;
        f.click (c.x);
        SCOPED_TRACE (c.x);
        ASSERT_EQ (f.filterClicks.size(), c.opensFilter ? 1u : 0u);
        EXPECT_EQ (f.header.getSortColumnId(), c.sortedColumn);
        if (c.opensFilter)
        {
            EXPECT_EQ (f.filterClicks[0].first, 4);
            EXPECT_EQ (f.filterClicks[0].second.getWidth(), 20);
            // The reported area is in screen coordinates and wider than the band: 20 px up to the
            // column's right edge, so it starts at 352 - 20 = 332.
            EXPECT_EQ (f.filterClicks[0].second.getX(), f.header.localPointToGlobal (juce::Point<int> (332, 0)).x);
        }
    }
}

TEST (FilterableBrowseHeader, FilterPressSwallowsItsReleaseOnlyAndRightPressIsNoFilter)
{
    HeaderFixture f;
    f.click (340);
    EXPECT_EQ (f.filterClicks.size(), 1u);
    EXPECT_EQ (f.header.getSortColumnId(), 0);
    f.click (310); // the next click on the caption sorts as usual
    EXPECT_EQ (f.header.getSortColumnId(), 4);

    HeaderFixture r;
    // x is inside the band, but y = 30 lies below the 22 px high header.
    EXPECT_FALSE (r.header.isFilterPress (340, 30));
    r.header.mouseDown (eventAt (r.header, 340, 10, rightButton));
    EXPECT_TRUE (r.filterClicks.empty());
    // The toolkit opened its column menu instead; close it so no later test types into it.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    corvane::test::deliverPendingMessages();
}

TEST (FilterableBrowseHeader, AutoSizeMenuItemsReachTheirCallbacks)
{
    HeaderFixture f;
    juce::PopupMenu menu;
    f.header.addMenuItems (menu, 0);
    // Both start at the opposite of the expected value, so an item absent from the menu fails the
    // test.
    bool thisColumnEnabled = true, allEnabled = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().itemID == FilterableBrowseHeader::autoSizeColumnItemId)
            thisColumnEnabled = it.getItem().isEnabled;
        if (it.getItem().itemID == FilterableBrowseHeader::autoSizeAllItemId)
            allEnabled = it.getItem().isEnabled;
    }
    EXPECT_FALSE (thisColumnEnabled); // opened right of the last column
    EXPECT_TRUE (allEnabled);

    f.header.reactToMenuItem (260269891, 4);
    f.header.reactToMenuItem (260269892, 0);
    EXPECT_EQ (f.autoSized, std::vector<int> { 4 });
    EXPECT_EQ (f.autoSizeAll, 1);
    // An id that matches neither auto-size item is passed on, and the toolkit reads it as a column
    // id.
    f.header.reactToMenuItem (2, 0); // the toolkit's visibility toggle of Name
    EXPECT_FALSE (f.header.isColumnVisible (2));
}
} // namespace filterable_browse_header_test
