// The pinned chips bar: its rows and chip widths, its clicks (open, unpin, a
// missing chip unpins anywhere, the pin button) and its drawing headless.

#include "ui/folders/pins/PinnedBrowseChipsBar.h"

#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace PinnedBrowseChipsBarTest
{
using Chip = PinnedBrowseChipsBar::Chip;

// The key identifies a chip across calls of setItems and in the click callbacks; tests that need
// neither leave it empty.
Chip chip (const juce::String& label, bool closable = false, const juce::String& key = {})
{
    Chip c;
    c.label = label;
    c.closable = closable;
    c.key = key;
    return c;
}

using widget_test::mouseAtPixel;

// The image takes the size of the bar, so setSize has to come first. The tests that read
// getHitAreas() paint before they do so.
void paintHeadless (PinnedBrowseChipsBar& bar)
{
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    bar.paint (g);
}

TEST (PinnedBrowseChipsBar, chipWidthsStayWithin34And190)
{
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (chip ("A")), 34);
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (chip (juce::String::repeatedString ("Long name ", 12))), 190);
    // The label has to give a width between the two limits, or clamping would swallow the
    // additions. The folder kind adds 17 px and the "x" another 14, together 31.
    auto folder = chip ("Bass Loops");
    const int plain = PinnedBrowseChipsBar::chipWidth (folder);
    folder.kind = 1;
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (folder), plain + 17);
    folder.closable = true;
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (folder), plain + 31);
    // A missing chip is as wide as its "Missing", whatever its label.
    auto missing = chip (juce::String::repeatedString ("x", 60), true);
    missing.missing = true;
    EXPECT_EQ (PinnedBrowseChipsBar::chipWidth (missing), PinnedBrowseChipsBar::chipWidth (chip ("Missing", true)));
}

TEST (PinnedBrowseChipsBar, heightGrowsBy27PerRow)
{
    // Three 34 px chips and the 22 px pin button.
    const std::vector<Chip> fixed { chip ("A"), chip ("B"), chip ("C") };
    // One row is 8 + 22 + 8 = 38 px high, each further one adds 22 + 5 = 27. At width 100, A and B
    // take x 8 to 42 and 47 to 81; C would end at 120 and wraps, with the pin button beside it:
    // 65. At 80, B wraps as well: 92. At 10 the four items take four rows: 38 + 3 * 27 = 119.
    struct Case
    {
        int width, height;
    };
    for (const auto c : { Case { 184, 38 }, Case { 100, 65 }, Case { 80, 92 }, Case { 10, 119 } })
        EXPECT_EQ (PinnedBrowseChipsBar::layoutChips (fixed, {}, c.width).height, c.height) << c.width;

    // One chip per row: each starts at x = 8, even one wider than the row.
    const auto narrow = PinnedBrowseChipsBar::layoutChips (fixed, {}, 10);
    for (const auto& area : narrow.areas)
        EXPECT_EQ (area.bounds.getX(), 8);

    // The bar was never given a size: the required height depends only on the items and the width
    // asked about, so a parent can ask before it lays the bar out.
    PinnedBrowseChipsBar bar;
    bar.setItems (fixed, {});
    EXPECT_EQ (bar.getRequiredHeight (100), 65);
}

TEST (PinnedBrowseChipsBar, separatorOnlyWithPinnedChipsThenThePinButton)
{
    const std::vector<Chip> fixed { chip ("A") };
    // Without pinned chips there are just two areas, the chip and the pin button, 5 px apart.
    const auto alone = PinnedBrowseChipsBar::layoutChips (fixed, {}, 300);
    ASSERT_EQ (alone.areas.size(), 2u);
    EXPECT_TRUE (alone.areas[1].isPinButton);
    EXPECT_EQ (alone.areas[1].bounds, juce::Rectangle<int> (8 + 34 + 5, 8, 22, 22));

    const auto withPins = PinnedBrowseChipsBar::layoutChips (fixed, { chip ("P", true) }, 300);
    ASSERT_EQ (withPins.areas.size(), 4u);
    // The separator is an area of its own between fixed and pinned chips. It stands 3 px after the
    // gap, at x = 50, and its 16 px are centred in the 22 px row, hence y = 11. The first pinned
    // chip follows 8 px after it, at 59.
    EXPECT_EQ (withPins.areas[1].bounds, juce::Rectangle<int> (47 + 3, 11, 1, 16));
    const int w = PinnedBrowseChipsBar::chipWidth (chip ("P", true));
    EXPECT_EQ (withPins.areas[2].bounds, juce::Rectangle<int> (59, 8, w, 22));
    // The close area is the last 14 px of the chip and lies inside its bounds, so a click there
    // hits both rectangles and the close area has to win.
    EXPECT_EQ (withPins.areas[2].closeBounds, juce::Rectangle<int> (59 + w - 14, 8, 14, 22));
    EXPECT_EQ (withPins.areas[3].bounds, juce::Rectangle<int> (59 + w + 5, 8, 22, 22));
    EXPECT_TRUE (withPins.areas[3].isPinButton);
}

// Records what the bar reports, by key and in order. The callbacks hold a pointer to this object,
// so it must neither move nor go away while the bar can still be clicked.
struct Clicks
{
    std::vector<juce::String> opened, unpinned;
    int pinButton = 0;

    void attach (PinnedBrowseChipsBar& bar)
    {
        bar.onChipClicked = [this] (Chip& c) { opened.push_back (c.key); };
        bar.onChipUnpin = [this] (Chip& c) { unpinned.push_back (c.key); };
        bar.onPinButtonClicked = [this] { ++pinButton; };
    }
};

TEST (PinnedBrowseChipsBar, clicksOpenUnpinOrAskForThePinMenu)
{
    // The bar is a JUCE component, which may be used only on the message thread or while holding
    // this lock.
    juce::MessageManagerLock lock;
    PinnedBrowseChipsBar bar;
    bar.setSize (400, 38);
    auto missing = chip ("Old", true, "subfolder:/gone");
    missing.missing = true;
    missing.enabled = false;
    bar.setItems ({ chip ("All", false, "collection:static:all") },
                  { chip ("Bossa", true, "collection:flexible:bossa"), missing });
    Clicks clicks;
    clicks.attach (bar);
    paintHeadless (bar);

    // The order is: fixed chip, separator, the two pinned chips, pin button.
    const auto& areas = bar.getHitAreas();
    ASSERT_EQ (areas.size(), 5u);
    bar.mouseUp (mouseAtPixel (bar, areas[0].bounds.getCentre()));                 // fixed chip body
    // The offset (4, 11) is near the left edge at half the row height, well clear of the 14 px
    // close area on the right.
    bar.mouseUp (mouseAtPixel (bar, areas[2].bounds.getTopLeft() + juce::Point<int> (4, 11)));   // pinned body
    bar.mouseUp (mouseAtPixel (bar, areas[2].closeBounds.getCentre()));            // its "x"
    // The same spot that opened the chip before now unpins: a missing folder cannot be opened. It
    // works although the chip is disabled.
    bar.mouseUp (mouseAtPixel (bar, areas[3].bounds.getTopLeft() + juce::Point<int> (4, 11)));   // missing: body unpins
    bar.mouseUp (mouseAtPixel (bar, areas[1].bounds.getCentre()));                 // separator: nothing
    bar.mouseUp (mouseAtPixel (bar, areas[4].bounds.getCentre()));
    bar.mouseUp (mouseAtPixel (bar, { 399, 30 }));                                 // empty space: nothing

    EXPECT_EQ (clicks.opened, (std::vector<juce::String> { "collection:static:all", "collection:flexible:bossa" }));
    EXPECT_EQ (clicks.unpinned, (std::vector<juce::String> { "collection:flexible:bossa", "subfolder:/gone" }));
    EXPECT_EQ (clicks.pinButton, 1);
}

// Draws one pinned chip without a pointer over it and also hands back its close area, so that two
// drawings can be compared there.
juce::Image paintPinned (const Chip& pinned, juce::Rectangle<int>& closeArea)
{
    PinnedBrowseChipsBar bar;
    bar.setSize (300, 38);
    // Without a key the chip does not pop in: drawn at its full size.
    auto still = pinned;
    still.key = {};
    bar.setItems ({}, { still });
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    {
        juce::Graphics g (image);
        bar.paint (g);
    }
    // With no fixed chips the separator still comes first, so the pinned chip is area 1. It is
    // read after painting.
    closeArea = bar.getHitAreas().at (1).closeBounds;
    return image;
}

// Pixels of the close area that differ between two drawings of a chip.
int differingCloseAreaPixels (const Chip& a, const Chip& b)
{
    juce::Rectangle<int> areaA, areaB;
    const auto imageA = paintPinned (a, areaA);
    const auto imageB = paintPinned (b, areaB);
    // If the areas differ, a pixel count would compare unrelated places. The -1 makes a check for
    // "more than 0" fail instead.
    if (areaA != areaB)
        return -1;
    int count = 0;
    for (int y = areaA.getY(); y < areaA.getBottom(); ++y)
        for (int x = areaA.getX(); x < areaA.getRight(); ++x)
            if (imageA.getPixelAt (x, y) != imageB.getPixelAt (x, y))
                ++count;
    return count;
}

TEST (PinnedBrowseChipsBar, missingChipReadsMissingAndShowsItsCrossUnhovered)
{
    juce::MessageManagerLock lock;
    auto missing = chip ("Old name", true, "subfolder:/gone");
    missing.missing = true;
    missing.enabled = false;
    PinnedBrowseChipsBar bar;
    bar.setSize (300, 38);
    bar.setItems ({}, { missing });
    paintHeadless (bar);
    ASSERT_EQ (bar.getHitAreas().size(), 3u);
    EXPECT_EQ (bar.getHitAreas()[1].bounds.getWidth(), PinnedBrowseChipsBar::chipWidth (chip ("Missing", true)));

    // The same dimmed chip with the same text, not missing, draws no "x"
    // until hovered: the close areas differ by the missing chip's "x".
    auto dimmed = missing;
    dimmed.missing = false;
    dimmed.label = "Missing";
    EXPECT_GT (differingCloseAreaPixels (missing, dimmed), 0);
}

TEST (PinnedBrowseChipsBar, onlyNewPinnedChipsPopIn)
{
    juce::MessageManagerLock lock;
    PinnedBrowseChipsBar bar;
    // A fixed chip does not animate, even when it is new and has a key.
    bar.setItems ({ chip ("All", false, "collection:static:all") }, {});
    EXPECT_FALSE (bar.isAnimating());
    bar.setItems ({}, { chip ("A", true, "a") });
    EXPECT_TRUE (bar.isAnimating());

    // Once the arrival is over the timer stops; the same chips again do not
    // pop in a second time, a new one does.
    juce::Thread::sleep (300);
    bar.timerCallback();
    EXPECT_FALSE (bar.isAnimating());
    bar.setItems ({}, { chip ("A", true, "a") });
    EXPECT_FALSE (bar.isAnimating());
    // "A" is known by its key and stays still; the animation comes from "B" alone.
    bar.setItems ({}, { chip ("A", true, "a"), chip ("B", true, "b") });
    EXPECT_TRUE (bar.isAnimating());
}

TEST (PinnedBrowseChipsBar, pinButtonTurnsUnderThePointerAndBack)
{
    juce::MessageManagerLock lock;
    PinnedBrowseChipsBar bar;
    bar.setSize (300, 38);
    bar.setItems ({ chip ("All") }, {});
    paintHeadless (bar);
    // The pin button is the last area, whatever chips come before it.
    const auto button = bar.getHitAreas().back();
    ASSERT_TRUE (button.isPinButton);
    bar.mouseMove (mouseAtPixel (bar, button.bounds.getCentre()));
    EXPECT_TRUE (bar.isAnimating());
    // Each callback moves the angle one step. The limit of 60 keeps a turn that never ends from
    // hanging the test; the angle check after the loop then fails.
    for (int i = 0; i < 60 && bar.isAnimating(); ++i)
        bar.timerCallback();
    // An eighth of a turn makes the plus look like a cross. The comparison allows only rounding
    // error, so the animation has to land on its end value and not just come near it.
    EXPECT_FLOAT_EQ (bar.getPlusAngle(), juce::MathConstants<float>::pi / 4.0f);
    // Leaving the bar sets the target back to zero, and the same stepping has to bring the angle
    // all the way back.
    bar.mouseExit (mouseAtPixel (bar, { 0, 0 }));
    for (int i = 0; i < 60 && bar.isAnimating(); ++i)
        bar.timerCallback();
    EXPECT_FLOAT_EQ (bar.getPlusAngle(), 0.0f);
}
} // namespace PinnedBrowseChipsBarTest
