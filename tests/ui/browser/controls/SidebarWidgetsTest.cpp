/*
 * Checks the animated chevron and the two collapse buttons by driving them with a hand-moved clock
 * and reading back their state or their pixels. Time moves only when a test adds to the fake
 * clock's milliseconds, and a step happens only when the test calls the tick or timer callback
 * itself, so the expected values are exact. Drawing goes into software images, so colours can be
 * compared pixel by pixel without a window. The chevron tests also watch whether the timer is
 * running, since a control at rest should not keep one alive.
 */
#include "ui/widgets/controls/AnimatedChevron.h"
#include "ui/widgets/controls/ChevronToggleButton.h"
#include "ui/browser/controls/SidebarToggleButton.h"

#include <gtest/gtest.h>

#include <functional>

namespace sidebar_widgets_test
{
struct FakeClock
{
    double ms = 1000.0;
    // The returned function captures this clock by pointer and reads ms at each call, so a later
    // change to ms is seen at once. The clock must stay at its address and outlive the control
    // that was given the function.
    AnimatedChevron::Clock fn()
    {
        return [this] { return ms; };
    }
};

struct ChevronFixture : ::testing::Test
{
    // Member order matters: the chevron uses both the clock and the host, so it is declared last,
    // which means it is built last and destroyed first.
    FakeClock clock;
    juce::Component host;
    AnimatedChevron chevron { host, clock.fn() };
};

TEST_F (ChevronFixture, TurnOvershootsThenSettlesAndStopsItsDriver)
{
    chevron.setOpen (true, true);
    EXPECT_TRUE (chevron.isAnimating());
    EXPECT_TRUE (chevron.isDrivenByTimer()) << "a host without a window animates on the 16 ms timer";
    EXPECT_FALSE (chevron.isDrivenByVBlank());

    clock.ms += 220.0; // halfway: the overshooting ease passes the target
    chevron.tick();
    EXPECT_GT (chevron.getValue(), 1.0f);
    // The ease is 1 + 2.70158 * (t - 1)^3 + 1.70158 * (t - 1)^2. At t = 0.5 the powers are -0.125
    // and 0.25, which gives about 1.088.
    EXPECT_NEAR (chevron.getValue(), 1.0f + 2.70158f * -0.125f + 1.70158f * 0.25f, 1e-4);

    // This makes 440 ms in total, the end of the turn. The value must then be exactly 1, not
    // merely near it, and the same step must stop the timer.
    clock.ms += 220.0;
    chevron.tick();
    EXPECT_EQ (chevron.getValue(), 1.0f);
    EXPECT_FALSE (chevron.isAnimating());
    EXPECT_FALSE (chevron.isDrivenByTimer());

    chevron.setOpen (true, true); // already open and settled: no second turn
    EXPECT_FALSE (chevron.isAnimating());
    EXPECT_FALSE (chevron.isDrivenByTimer());
}

TEST_F (ChevronFixture, ClosingWithoutAnimationDuringATurnJumpsAndStops)
{
    chevron.setOpen (true, true);
    clock.ms += 100.0;
    chevron.tick();
    // Without animation the value jumps to 0 in the call itself. No tick is needed to finish the
    // turn or to stop the timer.
    chevron.setOpen (false, false);
    EXPECT_EQ (chevron.getValue(), 0.0f);
    EXPECT_FALSE (chevron.isAnimating());
    EXPECT_FALSE (chevron.isDrivenByTimer());

    // The jump in setOpen may stop the driver only when nothing else needs it. Here hover easing
    // has begun but has had no step, so the timer must survive the jump.
    chevron.setHovered (true);
    chevron.setOpen (true, false);
    EXPECT_TRUE (chevron.isDrivenByTimer()) << "hover easing still needs steps";
}

TEST_F (ChevronFixture, HoverEasesOverTwoHundredMillisecondsAndPulseEndsAfterItsTime)
{
    chevron.setHovered (true);
    chevron.tick(); // the first step assumes one 60 Hz frame
    // No time has passed on the clock, so the step cannot be measured. It counts as 16.67 ms of
    // the 200 ms, about 0.083.
    EXPECT_NEAR (chevron.getHoverAmount(), (1000.0f / 60.0f) / 200.0f, 1e-4);
    // The limit of 40 rounds keeps an easing that never arrives from hanging the test; the check
    // after the loop then fails instead.
    for (int i = 0; i < 40 && chevron.getHoverAmount() < 1.0f; ++i)
    {
        clock.ms += 50.0;
        chevron.tick();
    }
    EXPECT_EQ (chevron.getHoverAmount(), 1.0f);
    EXPECT_FALSE (chevron.isDrivenByTimer());

    chevron.startPulse();
    EXPECT_TRUE (chevron.isDrivenByTimer());
    // The pulse lasts 3750 ms and the end is inclusive: at 3749 it still runs, and one millisecond
    // later the tick ends it and stops the timer.
    clock.ms += 3749.0;
    chevron.tick();
    EXPECT_TRUE (chevron.isPulsing());
    clock.ms += 1.0;
    chevron.tick();
    EXPECT_FALSE (chevron.isPulsing());
    EXPECT_FALSE (chevron.isDrivenByTimer());
}

TEST_F (ChevronFixture, DirectionTurnsThePicture)
{
    auto paint = [&] (int direction)
    {
        chevron.direction = direction;
        juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        chevron.draw (g, { 0.0f, 0.0f, 40.0f, 40.0f }, juce::Colours::white);
        return image;
    };
    // The tip sits 0.29 of the size from the centre; the open ends lie far
    // above and below the centre line on the other side.
    auto lit = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
    const auto right = paint (0);
    const auto left = paint (2);
    const auto down = paint (1);
    // With a 40 px square the tip lies 0.29 * 40 = 11.6 px from the centre at 20, so it covers
    // column 31 when pointing right and column 8 when pointing left. Each direction is also
    // checked at a spot that must stay dark.
    EXPECT_TRUE (lit (right, 31, 20));
    EXPECT_FALSE (lit (right, 8, 20));
    EXPECT_TRUE (lit (left, 8, 20));
    EXPECT_FALSE (lit (left, 31, 20));
    EXPECT_TRUE (lit (down, 20, 31));
    EXPECT_FALSE (lit (down, 31, 20));
    // A direction outside the known values must draw like direction 0, compared at one pixel close
    // to the tip.
    const auto outOfRange = paint (7);
    EXPECT_EQ (outOfRange.getPixelAt (30, 20), right.getPixelAt (30, 20));

    // Bounds with no width must leave the cleared image untouched, so its centre stays fully
    // transparent.
    juce::Image empty (juce::Image::ARGB, 10, 10, true, juce::SoftwareImageType());
    juce::Graphics g (empty);
    chevron.draw (g, { 0.0f, 0.0f, 0.0f, 10.0f }, juce::Colours::white);
    EXPECT_EQ (empty.getPixelAt (5, 5).getAlpha(), 0);
}

// Calls paintButton directly with the wanted hover and press flags, so no mouse or window is
// involved. The image takes the button's size, so the button must be sized first.
template <typename ButtonType>
juce::Image paintButtonState (ButtonType& button, bool over, bool down)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    button.paintButton (g, over, down);
    return image;
}

TEST (CollapseButtons, FrameColoursFollowStateAndActiveBorder)
{
    FakeClock clock;
    ChevronToggleButton chevronButton ("inspector", clock.fn());
    SidebarToggleButton sidebarButton ("sidebar", 0, clock.fn());
    // The painters hold the buttons by reference and read their size when called, which is why
    // setSize may come after them.
    const std::function<juce::Image (bool, bool)> painters[] = {
        [&] (bool over, bool down) { return paintButtonState (chevronButton, over, down); },
        [&] (bool over, bool down) { return paintButtonState (sidebarButton, over, down); },
    };
    chevronButton.setSize (24, 24);
    sidebarButton.setSize (24, 24);
    EXPECT_FALSE (chevronButton.getWantsKeyboardFocus());
    EXPECT_FALSE (sidebarButton.getWantsKeyboardFocus());
    for (int which = 0; which < 2; ++which)
    {
        struct Case
        {
            bool active, over, down;
            juce::uint32 border, fill;
        };
        // Being pressed gives the orange border even when the button is not active. Its fill is
        // the idle grey moved 18 percent towards orange: red, for example, goes from 46 to about
        // 46 + 0.18 * 209 = 84.
        const Case cases[] = {
            { false, false, false, 0xff3a3a3a, 0xff2e2e2e },
            { false, true, false, 0xff6d6d6d, 0xff444444 },
            { true, false, false, 0xffff8c00, 0xff2e2e2e },
            { false, false, true, 0xffff8c00, juce::Colour (0xff2e2e2e).interpolatedWith (juce::Colour (0xffff8c00), 0.18f).getARGB() },
        };
        for (const auto& c : cases)
        {
            chevronButton.active = sidebarButton.active = c.active;
            const auto image = painters[which] (c.over, c.down);
            // Row 12 is the middle of the 24 px height. Column 0 lies on the border and column 2
            // is already inside the fill.
            EXPECT_EQ (image.getPixelAt (0, 12).getARGB(), c.border) << "button " << which;
            EXPECT_EQ (image.getPixelAt (2, 12).getARGB(), c.fill) << "button " << which;
        }
    }
}

TEST (CollapseButtons, SidebarPulseFlashesAndEndsAfterItsTime)
{
    FakeClock clock;
    SidebarToggleButton button ("sidebar", 1, clock.fn());
    button.setSize (24, 24);
    const auto idle = paintButtonState (button, false, false).getPixelAt (0, 12);
    button.startPulse();
    EXPECT_TRUE (button.isPulsing());
    clock.ms += 375.0; // the peak of the first flash
    EXPECT_EQ (paintButtonState (button, false, false).getPixelAt (0, 12).getARGB(), 0xffff8c00u);
    // Together with the first 375 ms this reaches 3750 ms. The callback is called by hand because
    // no message loop runs here, and afterwards the border must match the idle one taken before
    // the pulse.
    clock.ms += 3375.0;
    button.timerCallback();
    EXPECT_FALSE (button.isPulsing());
    EXPECT_EQ (paintButtonState (button, false, false).getPixelAt (0, 12), idle);
}

TEST (CollapseButtons, SidebarIconFillsThePanelOnItsSide)
{
    // Counts bright pixels along the middle row, columns 8 to 19 against 20 to 31, twelve on each
    // side. A positive result means the filled panel is on the left, a negative one that it is on
    // the right.
    auto filledLeftMinusRight = [] (int side)
    {
        SidebarToggleButton button ("sidebar", side);
        button.setSize (40, 40);
        const auto image = paintButtonState (button, false, false);
        int left = 0, right = 0;
        for (int x = 8; x < 32; ++x)
        {
            const bool lit = image.getPixelAt (x, 20).getRed() > 0xc0;
            (x < 20 ? left : right) += lit ? 1 : 0;
        }
        return left - right;
    };
    EXPECT_GT (filledLeftMinusRight (0), 0);
    EXPECT_LT (filledLeftMinusRight (1), 0);
}
} // namespace sidebar_widgets_test
