// The result tabs' strip: its layout from the owner's titles and badges, and
// the gestures it reports (add, close, select on release, drag to reorder).

#include "ui/inspector/strips/BrowseTabStrip.h"

#include <gtest/gtest.h>

namespace browse_tab_strip_test
{
// Drives the strip with no window or message loop, by calling its mouse handlers directly with
// events that carry both the current point and the point of the press. The Strip fixture plays the
// owner: it answers the strip's questions from its own fields and writes what the strip reports as
// text into events, so a test compares plain strings. Points to press are taken from the strip's
// own layout, which has to be asked for after the titles, badge and size are set.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p, juce::Point<int> down)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                             down.toFloat(), now, 1, false);
}

/** A strip over a list of titles, recording what it reports. */
struct Strip
{
    // The callbacks capture this, so a Strip has to stay where it was built: a copied or moved one
    // would still read and write the fields of the old object.
    explicit Strip (juce::StringArray t, int width = 800) : titles (std::move (t))
    {
        strip.getNumTabs = [this] { return titles.size(); };
        strip.getActiveTab = [this] { return active; };
        strip.getTabTitle = [this] (int i) { return titles[i]; };
        // Just the active tab gets a badge, so changing active or badge changes the widths the
        // strip should answer.
        strip.getTabBadge = [this] (int i) { return i == active ? badge : juce::String(); };
        strip.onTabClicked = [this] (int i) { events.add ("click " + juce::String (i)); };
        strip.onTabClosed = [this] (int i) { events.add ("close " + juce::String (i)); };
        strip.onAddTab = [this] { events.add ("add"); };
        strip.onTabMoved = [this] (int from, int to) { events.add ("move " + juce::String (from) + " " + juce::String (to)); };
        strip.setSize (width, 26);
    }

    // Not the true centre: 12 px in from the left edge at mid height, which keeps the press away
    // from the cross at the tab's right end.
    juce::Point<int> centreOf (int tab) { return strip.getTabBounds()[(size_t) tab].getCentre().withX (strip.getTabBounds()[(size_t) tab].getX() + 12); }

    /** Press at one point, drag through the others, release at the last. */
    void gesture (std::initializer_list<juce::Point<int>> points)
    {
        const auto down = *points.begin();
        strip.mouseDown (mouseAt (strip, down, down));
        // The press point is dragged to as well, so a one-point gesture is a press, a drag of no
        // distance and a release, and still has to count as a click.
        for (auto p : points)
            strip.mouseDrag (mouseAt (strip, p, down));
        strip.mouseUp (mouseAt (strip, *(points.end() - 1), down));
    }

    juce::StringArray titles;
    int active = 0;
    juce::String badge;
    juce::StringArray events;
    // Declared last so that it is destroyed first, while the fields its callbacks read still
    // exist.
    BrowseTabStrip strip;
};

TEST (BrowseTabStrip, ASingleTabHasNoCloseAreaAndIsNarrowerByTheCross)
{
    const juce::String title ("A fairly long folder name");
    Strip one (juce::StringArray { title });
    Strip two (juce::StringArray { title, title });
    EXPECT_TRUE (one.strip.getCloseArea (0).isEmpty());
    EXPECT_FALSE (two.strip.getCloseArea (1).isEmpty());
    // The cross itself is 14 px wide, so the 17 px difference holds 3 px more than the area that
    // takes the press.
    EXPECT_EQ (two.strip.getTabBounds()[0].getWidth() - one.strip.getTabBounds()[0].getWidth(), 17);
    EXPECT_EQ (two.strip.getCloseArea (0).getWidth(), 14);
    EXPECT_EQ (two.strip.getCloseArea (0).getRight(), two.strip.getTabBounds()[0].getRight() - 10);

    // A badge widens the active tab only, up to 230 px against 170 for the others.
    two.badge = "1,2 K";
    // Nothing tells the strip that the badge changed; asking for the bounds again has to be enough
    // to bring the new width.
    const int withBadge = two.strip.getTabBounds()[0].getWidth();
    EXPECT_GT (withBadge, two.strip.getTabBounds()[1].getWidth()) << "the layout follows a new badge";
    // Sixty wide letters exceed both limits, so the widths met here are the caps themselves. Tab 0
    // is active and gets the larger one even without a badge.
    Strip longTitles (juce::StringArray { juce::String::repeatedString ("W", 60), juce::String::repeatedString ("W", 60) });
    EXPECT_EQ (longTitles.strip.getTabBounds()[0].getWidth(), 230);
    EXPECT_EQ (longTitles.strip.getTabBounds()[1].getWidth(), 170);
}

TEST (BrowseTabStrip, TabsThatDoNotFitShareTheWidthAndThePlusStaysInside)
{
    juce::StringArray many;
    for (int i = 0; i < 12; ++i)
        many.add ("Collection " + juce::String (i));
    Strip s (many, 500);
    const auto& tabs = s.strip.getTabBounds();
    ASSERT_EQ (tabs.size(), 12u);
    // 500 less the 26 px plus button and 4 px leaves 470. Twelve tabs at the minimum of 64 px
    // would need 768, so some of them cannot be shown.
    const int usable = 500 - 26 - 4;
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        // A tab that is cut off keeps its place in the list with empty bounds, so an index into
        // the list is still the tab's number.
        if (tabs[i].isEmpty())
            continue;
        EXPECT_LE (tabs[i].getRight(), usable + 2) << i;
        // A tab that reaches the limit at 472 may have been clipped, so the exact width is checked
        // just for those that end before it.
        if (tabs[i].getRight() < usable + 2)
        {
            EXPECT_EQ (tabs[i].getWidth(), 64) << "equal width, never below 64: " << i;
        }
    }
    EXPECT_TRUE (tabs.back().isEmpty()) << "the tabs past the edge are cut off";
    const auto add = s.strip.getAddButtonBounds();
    EXPECT_EQ (add.getWidth(), 26);
    EXPECT_LE (add.getRight(), 500);
}

TEST (BrowseTabStrip, PressesAddCloseOrSelectOnRelease)
{
    Strip s (juce::StringArray { "All Files", "Drums", "Bass" });
    const auto add = s.strip.getAddButtonBounds().getCentre();
    const auto cross = s.strip.getCloseArea (1).getCentre();

    // The plus acts on the press alone; no release is sent before the check.
    s.strip.mouseDown (mouseAt (s.strip, add, add));
    EXPECT_EQ (s.events, juce::StringArray ("add"));

    s.events.clear();
    s.gesture ({ cross });
    EXPECT_EQ (s.events, juce::StringArray ("close 1")) << "a press on the cross closes without selecting";

    s.events.clear();
    const auto tab = s.centreOf (2);
    s.strip.mouseDown (mouseAt (s.strip, tab, tab));
    EXPECT_TRUE (s.events.isEmpty()) << "nothing happens on press";
    s.strip.mouseUp (mouseAt (s.strip, tab, tab));
    EXPECT_EQ (s.events, juce::StringArray ("click 2"));
}

// An insertion index names a gap in the order before the move: 0 is in front of the first tab and
// 5 behind the last of five. For tab 2 both 2 and 3 are its own place, so "move 2 4" puts it
// between tabs 3 and 4.
TEST (BrowseTabStrip, ADragReportsTheInsertionIndexAndAShortOneSelects)
{
    const juce::StringArray titles { "All Files", "Drums", "Bass", "Keys", "Pads" };
    auto midpointOf = [] (BrowseTabStrip& strip, int i) { return strip.getTabBounds()[(size_t) i].getCentreX(); };

    struct Case
    {
        const char* name;
        // A function rather than fixed points, because the tabs' middles are known only once the
        // case's own strip has its titles and size.
        std::function<std::vector<juce::Point<int>> (BrowseTabStrip&)> path;
        const char* expected;
        // The insertion index after the last drag and before the release; -1 means that no drag
        // has begun.
        int lastDrop;
    };
    const Case cases[] {
        { "just right of itself: insertion 3 is no move",
          [&] (BrowseTabStrip& st) { return std::vector<juce::Point<int>> { { midpointOf (st, 2) - 20, 10 }, { midpointOf (st, 2) + 20, 10 } }; },
          "click 2", 3 },
        { "past the next tab's middle: insertion 4",
          [&] (BrowseTabStrip& st) { return std::vector<juce::Point<int>> { { midpointOf (st, 2), 10 }, { midpointOf (st, 3) + 4, 10 } }; },
          "move 2 4", 4 },
        { "to the front: insertion 0",
          [&] (BrowseTabStrip& st) { return std::vector<juce::Point<int>> { { midpointOf (st, 2), 10 }, { 3, 10 } }; },
          "move 2 0", 0 },
        { "four pixels is a click",
          [&] (BrowseTabStrip& st) { return std::vector<juce::Point<int>> { { midpointOf (st, 2), 10 }, { midpointOf (st, 2) - 4, 10 } }; },
          "click 2", -1 },
        { "away and back within 5 px keeps the last line",
          [&] (BrowseTabStrip& st) {
              // The drag first passes the middle of tab 0, giving insertion 0, then returns to 3
              // px from the press. The small distance neither cancels the drag nor updates the
              // index, so the release still moves the tab to 0.
              const juce::Point<int> press { midpointOf (st, 2), 10 };
              return std::vector<juce::Point<int>> { press, { midpointOf (st, 0) - 4, 10 }, press.translated (3, 0) };
          },
          "move 2 0", 0 },
    };
    for (const auto& c : cases)
    {
        Strip s (titles);
        const auto points = c.path (s.strip);
        const auto down = points.front();
        s.strip.mouseDown (mouseAt (s.strip, down, down));
        for (auto p : points)
            s.strip.mouseDrag (mouseAt (s.strip, p, down));
        // Read between the last drag and the release, since the release resets it to -1. That is
        // why this test sends the events itself instead of using gesture.
        EXPECT_EQ (s.strip.getDropIndex(), c.lastDrop) << c.name;
        s.strip.mouseUp (mouseAt (s.strip, points.back(), down));
        EXPECT_EQ (s.events.joinIntoString (","), c.expected) << c.name;
        EXPECT_EQ (s.strip.getDropIndex(), -1) << c.name;
        EXPECT_EQ (s.strip.getPressedIndex(), -1) << c.name;
    }
}

TEST (BrowseTabStrip, TheActiveTabIsMarkedAndTheDropLineDrawn)
{
    Strip s (juce::StringArray { "All Files", "Drums", "Bass" });
    s.active = 1;
    const auto tabs = s.strip.getTabBounds();
    const auto press = tabs[0].getCentre();
    s.strip.mouseDown (mouseAt (s.strip, press, press));
    // Two pixels inside the right edge is past the last tab's middle, so the index is 3, one more
    // than the last tab's number.
    s.strip.mouseDrag (mouseAt (s.strip, { tabs[2].getRight() - 2, 10 }, press));
    ASSERT_EQ (s.strip.getDropIndex(), 3);

    juce::Image image (juce::Image::ARGB, s.strip.getWidth(), s.strip.getHeight(), true);
    {
        // The inner block ends the Graphics before pixels are read, so the drawing is complete in
        // the image.
        juce::Graphics g (image);
        s.strip.paintEntireComponent (g, false);
    }
    // Ranges instead of one exact colour, so blending at an edge does not fail the test.
    auto isOrange = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() > 100 && c.getGreen() < 170 && c.getBlue() < 60; };
    EXPECT_TRUE (isOrange (image.getPixelAt (tabs[1].getCentreX(), tabs[1].getY()))) << "the active tab's top bar";
    EXPECT_FALSE (isOrange (image.getPixelAt (tabs[2].getCentreX(), tabs[2].getY()))) << "an inactive tab has none";
    EXPECT_TRUE (isOrange (image.getPixelAt (tabs[2].getRight(), 20))) << "the insertion line after the last tab";
    // Same height, at the left edge of the active tab: the line belongs to the one gap that would
    // take the drop.
    EXPECT_FALSE (isOrange (image.getPixelAt (tabs[1].getX(), 20)));
}
} // namespace browse_tab_strip_test
