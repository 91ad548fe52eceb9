/*
 * Tests the toggle in its switch, labelled and chip looks, through its state, its reported knob
 * and glow levels and its pixels. The knob follows elapsed time while the glow falls with each
 * timer call, so tests of the animation sleep, then call the timer by hand. Clicks are posted and
 * need messages pumped before their effect shows. Pictures are taken after setOn without animation
 * wherever a stable look matters.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/controls/PillToggle.h"

#include <gtest/gtest.h>

namespace pill_toggle_test
{
using namespace widget_test;

// Opens the protected timer callback, so a test can step the animation without a running message
// loop.
struct ProbeToggle : PillToggle
{
    using PillToggle::PillToggle;
    void tick() { timerCallback(); }
    bool timerRuns() const { return isAnimating(); }
};

// The knob's left edge in a 42 x 24 switch: the middle of the light
// (0xe8e8e8) columns across its centre row, less its radius of 6.
int knobLeft (const juce::Image& image)
{
    // Smoothing at the edges costs both sides alike, so the middle stays put. Light columns 6 to
    // 17 give (6 + 17 + 1) / 2 - 6 = 6, and 24 to 35 give 24. Without a light column the result is
    // -1.
    int first = -1, last = -1;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto c = image.getPixelAt (x, 12);
        if (c.getRed() > 0xc0 && c.getGreen() > 0xc0 && c.getBlue() > 0xc0)
        {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return first < 0 ? -1 : (first + last + 1) / 2 - 6;
}

TEST (PillToggle, SetOnWithoutAnimationJumpsSilently)
{
    ProbeToggle toggle ("Enable", PillToggle::switchStyle);
    EXPECT_EQ (toggle.getWidth(), 42);
    EXPECT_EQ (toggle.getHeight(), 24);
    int calls = 0;
    toggle.onToggle = [&] (bool) { ++calls; };

    // Off is 6 and on is 24, so the knob travels 18 px.
    EXPECT_EQ (knobLeft (renderComponent (toggle)), 6);
    toggle.setOn (true, false);
    EXPECT_TRUE (toggle.getToggleState());
    EXPECT_EQ (toggle.getKnobPosition(), 1.0f);
    EXPECT_EQ (toggle.getGlowLevel(), 0.0f);
    EXPECT_EQ (knobLeft (renderComponent (toggle)), 24);
    // A change by code does not call onToggle; only clicks do.
    EXPECT_EQ (calls, 0);
}

TEST (PillToggle, AnimatedSwitchEasesOverOneHundredEightyMilliseconds)
{
    ProbeToggle toggle ("Enable", PillToggle::switchStyle);
    toggle.setOn (true, true);
    // The state flips at once but the picture starts from the old side: knob still at 0, glow
    // already full.
    EXPECT_EQ (toggle.getKnobPosition(), 0.0f);
    EXPECT_EQ (toggle.getGlowLevel(), 1.0f);
    EXPECT_TRUE (toggle.timerRuns());

    // 60 ms is a third of the 180 ms. The sleep moves the clock, and the tick makes the toggle
    // look at it.
    juce::Thread::sleep (60);
    toggle.tick();
    const float early = toggle.getKnobPosition();
    // Ease-out: a third of the time covers more than a third of the way.
    EXPECT_GT (early, 0.4f);
    EXPECT_LT (early, 1.0f);

    // At least 200 ms have now passed, more than the whole travel, so one tick brings the knob
    // exactly to its end.
    juce::Thread::sleep (140);
    toggle.tick();
    EXPECT_EQ (toggle.getKnobPosition(), 1.0f);
    EXPECT_TRUE (toggle.timerRuns());  // the glow still fades
    // The limit of 30 ends the loop even if the timer were never to stop.
    for (int i = 0; i < 30 && toggle.timerRuns(); ++i)
        toggle.tick();
    EXPECT_EQ (toggle.getGlowLevel(), 0.0f);
    EXPECT_FALSE (toggle.timerRuns());
}

TEST (PillToggle, SameValueWithAnimationOnlyFlashes)
{
    ProbeToggle toggle ("Enable", PillToggle::labelledSwitch);
    toggle.setOn (true, false);
    // The value is already on, so the knob has nowhere to go and only the glow starts.
    toggle.setOn (true, true);
    EXPECT_EQ (toggle.getGlowLevel(), 1.0f);
    EXPECT_EQ (toggle.getKnobPosition(), 1.0f);
    EXPECT_TRUE (toggle.getToggleState());
    // The glow outlasts 26 ticks and is over after 28, and the timer stops with it.
    for (int i = 0; i < 26; ++i)
        toggle.tick();
    EXPECT_TRUE (toggle.timerRuns());
    toggle.tick();
    toggle.tick();
    EXPECT_FALSE (toggle.timerRuns());
}

TEST (PillToggle, ChipClickFlipsAtOnceAndNotifies)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 40);
    ProbeToggle chip ("Loop", PillToggle::chip);
    window.addAndMakeVisible (chip);
    chip.setBounds (0, 0, 80, 24);
    std::vector<bool> states;
    chip.onToggle = [&] (bool on) { states.push_back (on); };

    const auto offLook = renderComponent (chip);
    chip.triggerClick();
    // triggerClick posts the click, so nothing has changed until messages are delivered.
    ASSERT_TRUE (pumpUntil ([&] { return ! states.empty(); }));
    EXPECT_EQ (states, std::vector<bool> { true });
    // A chip has no travelling knob: the position jumps to its end and no timer is started.
    EXPECT_EQ (chip.getKnobPosition(), 1.0f);
    EXPECT_FALSE (chip.timerRuns());
    EXPECT_EQ (argb (renderComponent (chip), 6, 12), 0xffff8c00u);
    // The look before the click is compared too, to show that the orange belongs to the on state.
    EXPECT_NE (argb (offLook, 6, 12), 0xffff8c00u);

    chip.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return states.size() == 2; }));
    EXPECT_EQ (states[1], false);
}

TEST (PillToggle, ChipIdealWidthCountsLabelIconAndBadge)
{
    PillToggle chip ({}, PillToggle::chip);
    // With neither label nor icon 24 px remain, and an icon adds 18.
    EXPECT_EQ (chip.getIdealWidth(), 24);
    // The path is empty, yet the space is reserved: what counts is that a factory is set, not what
    // it draws.
    chip.setIconPathFactory ([] (juce::Rectangle<float>) { return juce::Path(); });
    EXPECT_EQ (chip.getIdealWidth(), 42);
    chip.setLabel ("Swing");
    const int withLabel = chip.getIdealWidth();
    EXPECT_GT (withLabel, 42);
    chip.showAiBadge();
    EXPECT_GT (chip.getIdealWidth(), 30);
    EXPECT_NE (chip.getIdealWidth(), withLabel);
}

TEST (PillToggle, TooSmallSwitchDrawsNothing)
{
    // Each size is too small in one direction only, so either limit alone has to stop the drawing.
    for (const auto& [w, h] : { std::pair { 8, 24 }, std::pair { 42, 8 } })
    {
        PillToggle toggle ({}, PillToggle::switchStyle);
        toggle.setSize (w, h);
        toggle.setOn (true, false);
        EXPECT_EQ (countPixels (renderComponent (toggle), juce::Colours::transparentBlack), w * h) << w << "x" << h;
    }
}
} // namespace pill_toggle_test

namespace pill_toggle_layout_test
{
using namespace widget_test;

// At 20 px the labelled picture equals the unlabelled one. The 120 px pair shows that the label is
// drawn when it has room, without which the first check would prove nothing.
TEST (PillToggle, NarrowLabelledSwitchLeavesNoRoomForItsLabel)
{
    const auto picture = [] (const juce::String& label, int width) {
        PillToggle toggle (label, PillToggle::labelledSwitch);
        toggle.setSize (width, 24);
        toggle.setOn (true, false);
        return renderComponent (toggle);
    };
    EXPECT_TRUE (samePixels (picture ("Humanize", 20), picture ({}, 20)));
    EXPECT_FALSE (samePixels (picture ("Humanize", 120), picture ({}, 120)));
}
} // namespace pill_toggle_layout_test
