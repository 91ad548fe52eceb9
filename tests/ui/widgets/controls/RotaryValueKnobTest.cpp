/*
 * Tests the knob's value rules, mouse handling, geometry and value arc. A fixture wraps each knob,
 * uses up the change its own setup causes and then records the callbacks. Drags go straight to the
 * handlers: value changes are reported as they happen, and the end of a drag only at a release
 * that follows a change. Range and default are plain fields, so they are set before setValue,
 * which clamps to them.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/controls/RotaryValueKnob.h"

#include <gtest/gtest.h>

namespace rotary_value_knob_test
{
using namespace widget_test;

// The callbacks capture this, so a fixture must stay where it was built and not be copied or
// moved.
struct Knob
{
    RotaryValueKnob knob;
    std::vector<int> changes;
    int dragEnds = 0;

    Knob (int minValue, int maxValue, int value)
    {
        knob.setSize (64, 80);
        // The range comes before the value, since setValue would clamp to the old ends.
        knob.minValue = minValue;
        knob.maxValue = maxValue;
        knob.defaultValue = value;
        knob.setValue (value);
        // The value set by code counts as a change at the next release: use it up.
        MouseGesture settle { knob, { 32.0f, 40.0f } };
        settle.press();
        settle.releaseAt ({ 32.0f, 40.0f });
        // Hooked up after the settling click, so neither list nor counter holds anything from the
        // setup.
        knob.onValueChange = [this] (int v) { changes.push_back (v); };
        knob.onDragEnd = [this] { ++dragEnds; };
    }

    // Positive pixels go up and raise the value, negative ones lower it.
    void dragUp (float pixels, float startY = 40.0f)
    {
        MouseGesture gesture { knob, { 32.0f, startY } };
        gesture.press();
        gesture.dragTo ({ 50.0f, startY - pixels });  // sideways movement does not count
        gesture.releaseAt ({ 50.0f, startY - pixels });
    }
};

TEST (RotaryValueKnob, OneHundredFiftyPixelsOfTravelCoverTheRange)
{
    struct Case { float pixels; int value; };
    // The range 2 to 6 has 4 steps, so one step takes 150 / 4 = 37.5 px. 75 px make 2 steps; 18 px
    // make 0.48 and round down, 19 px make 0.51 and round up; 200 px and -40 px run past the ends
    // and are clamped.
    const Case cases[] { { 75.0f, 4 }, { 200.0f, 6 }, { 18.0f, 2 }, { 19.0f, 3 }, { -40.0f, 2 } };
    for (const auto& c : cases)
    {
        Knob k (2, 6, 2);
        k.dragUp (c.pixels);
        EXPECT_EQ (k.knob.getValue(), c.value) << c.pixels;
        // The drag of 18 px and the one downwards end where they began, so they report no end.
        EXPECT_EQ (k.dragEnds, c.value != 2 ? 1 : 0) << c.pixels;
    }
}

TEST (RotaryValueKnob, DragEndPairsWithChangesSinceTheLastRelease)
{
    Knob k (0, 3, 1);
    MouseGesture still { k.knob, { 32.0f, 40.0f } };
    still.press();
    still.releaseAt ({ 32.0f, 40.0f });
    EXPECT_EQ (k.dragEnds, 0);

    k.knob.setValue (2);  // a change by code counts at the next release
    still.press();
    still.releaseAt ({ 32.0f, 40.0f });
    EXPECT_EQ (k.dragEnds, 1);
    // The release before used up the change, so this one adds nothing.
    still.press();
    still.releaseAt ({ 32.0f, 40.0f });
    EXPECT_EQ (k.dragEnds, 1);

    // A double click on the default changes nothing and calls nothing.
    k.knob.defaultValue = 2;
    // Drops the change that setValue (2) recorded above, so only the double clicks count.
    k.changes.clear();
    k.knob.mouseDoubleClick (mouseAt (k.knob, { 32.0f, 40.0f }, { 32.0f, 40.0f }));
    EXPECT_TRUE (k.changes.empty());
    k.knob.defaultValue = 0;
    k.knob.mouseDoubleClick (mouseAt (k.knob, { 32.0f, 40.0f }, { 32.0f, 40.0f }));
    EXPECT_EQ (k.changes, std::vector<int> { 0 });
}

TEST (RotaryValueKnob, NonInteractiveIgnoresTheMouse)
{
    Knob k (2, 6, 3);
    k.knob.interactive = false;
    // On an interactive knob 100 px would add 2.67 steps and reach 6.
    k.dragUp (100.0f);
    k.knob.mouseDoubleClick (mouseAt (k.knob, { 32.0f, 40.0f }, { 32.0f, 40.0f }));
    EXPECT_EQ (k.knob.getValue(), 3);
    EXPECT_TRUE (k.changes.empty());
    EXPECT_EQ (k.dragEnds, 0);
}

TEST (RotaryValueKnob, SetValueClampsAndReportsOnlyChanges)
{
    Knob k (2, 4, 3);
    k.knob.setValue (10);
    k.knob.setValue (4);
    k.knob.setValue (-5);
    // 10 is clamped and reported as 4, the 4 after it is no change, and -5 is reported as 2.
    EXPECT_EQ (k.changes, (std::vector<int> { 4, 2 }));
}

TEST (RotaryValueKnob, GeometryOfA64By80Knob)
{
    Knob k (0, 10, 0);
    const auto geo = k.knob.getGeometry();
    EXPECT_FLOAT_EQ (geo.diameter, 46.0f);
    EXPECT_FLOAT_EQ (geo.centreX(), 32.0f);
    EXPECT_FLOAT_EQ (geo.centreY(), 33.0f);
    EXPECT_FLOAT_EQ (geo.bodyRadius(), 15.5f);
    // From 1.25 pi at the minimum to 2.75 pi at the maximum the pointer sweeps 1.5 pi, or 270
    // degrees.
    EXPECT_FLOAT_EQ (k.knob.getPointerAngle(), juce::MathConstants<float>::pi * 1.25f);
    k.knob.setValue (10);
    EXPECT_FLOAT_EQ (k.knob.getPointerAngle(), juce::MathConstants<float>::pi * 2.75f);

    k.knob.subtitle = "motifs";  // a second label line takes 12 px more
    EXPECT_FLOAT_EQ (k.knob.getGeometry().diameter, 36.0f);

    // Equal ends draw the start angle.
    Knob flat (5, 5, 5);
    EXPECT_FLOAT_EQ (flat.knob.getPointerAngle(), juce::MathConstants<float>::pi * 1.25f);
}

TEST (RotaryValueKnob, ValueArcShowsOnlyAboveTheMinimum)
{
    Knob k (0, 10, 0);
    k.knob.accentColour = juce::Colour (0xff00ff00);
    // The limits leave some slack, so slightly blended edge pixels count as well.
    const auto isAccent = [] (juce::Colour c) { return c.getGreen() > 200 && c.getRed() < 60; };
    const auto countAccent = [&] (const juce::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += isAccent (image.getPixelAt (x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_EQ (countAccent (renderComponent (k.knob)), 0);
    k.knob.setValue (5);
    // Only a lower bound, since the exact count depends on how the arc's edges are smoothed.
    EXPECT_GT (countAccent (renderComponent (k.knob)), 20);
    // The value stays at 5, so an arc is still due; only its colour changes.
    k.knob.interactive = false;  // grey value arc
    EXPECT_EQ (countAccent (renderComponent (k.knob)), 0);
}
} // namespace rotary_value_knob_test
