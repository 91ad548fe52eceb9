#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/painters/TimelinePainters.h"

#include <gtest/gtest.h>

#include <limits>

namespace timeline_painters_test
{
TEST (BarLineStep, DoublesUntilBarsAreFarEnoughApartButNotPastTheVisibleBars)
{
    struct Case { double beats, beatsPerBar; int width; double minimum; int step; };
    const Case cases[] {
        { 16.0, 4.0, 400, 28.0, 1 },     // 100 px per bar
        { 64.0, 4.0, 400, 28.0, 2 },     // 25 px per bar -> 50
        { 256.0, 4.0, 400, 28.0, 8 },    // 6.25 px per bar -> 50
        { 512.0, 4.0, 10, 28.0, 128 },   // 0.08 px per bar: stops at the visible 128 bars
        { 12.0, 4.0, 30, 28.0, 4 },      // 3 bars, 10 px each: 2 is not enough, 4 >= 3 bars stops
        { 0.0, 4.0, 400, 28.0, 1 },
        { 16.0, 0.0, 400, 28.0, 1 },
        { 16.0, 4.0, 0, 28.0, 1 },
        { 16.0, 4.0, 400, 0.0, 1 },
        { std::numeric_limits<double>::infinity(), 4.0, 400, 28.0, 1 },  // would double for ever
        { 16.0, std::numeric_limits<double>::infinity(), 400, 28.0, 1 },
        { std::numeric_limits<double>::quiet_NaN(), 4.0, 400, 28.0, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (barLineStep (c.beats, c.beatsPerBar, c.width, c.minimum), c.step)
            << c.beats << " beats over " << c.width << " px";
}

TEST (DrawGlowLine, ThreeBandsAroundAFullLine)
{
    const juce::Colour colour (0xffffa040);
    const auto image = widget_test::render (30, 10, [&] (juce::Graphics& g) { drawGlowLine (g, colour, 15, 2, 8); },
                                            juce::Colours::black);
    EXPECT_EQ (widget_test::argb (image, 15, 5), colour.getARGB());
    // Brightness falls off with the distance from the line and ends past 5 px.
    const auto red = [&] (int x) { return image.getPixelAt (x, 5).getRed(); };
    EXPECT_GT (red (14), red (12));
    EXPECT_GT (red (12), red (10));
    EXPECT_GT (red (10), 0);
    EXPECT_EQ (red (9), 0);
    EXPECT_EQ (red (21), 0);
    EXPECT_EQ (red (20), red (10));
    // Only between top and bottom.
    EXPECT_EQ (widget_test::argb (image, 15, 1), 0xff000000u);
    EXPECT_EQ (widget_test::argb (image, 15, 8), 0xff000000u);

    const auto none = widget_test::render (30, 10, [&] (juce::Graphics& g) { drawGlowLine (g, colour, 15, 8, 8); },
                                           juce::Colours::black);
    EXPECT_EQ (widget_test::countPixels (none, juce::Colours::black), 300);
}
} // namespace timeline_painters_test
