// The List/Galaxy switch: its widths and which presses it reports.

#include "ui/inspector/strips/CenterTabStrip.h"

#include <gtest/gtest.h>

namespace center_tab_strip_test
{
// Presses the two sides of a strip of exact width and checks that a side is reported only when the
// press lies in its band and its view is available.
juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {}, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p.toFloat(),
                             now, 1, false);
}

TEST (CenterTabStrip, PressesInsideASideSelectItAndGalaxyWaitsForItsView)
{
    CenterTabStrip strip;
    EXPECT_GT (CenterTabStrip::getTabWidth (1), CenterTabStrip::getTabWidth (0)) << "\"Galaxy\" is the longer label";
    // Eight pixels at each end and a gap of two between the sides, so the checks below can pin
    // both outer edges.
    strip.setSize (16 + CenterTabStrip::getTabWidth (0) + 2 + CenterTabStrip::getTabWidth (1), 26);
    std::vector<int> selected;
    strip.onTabSelected = [&] (int i) { selected.push_back (i); };

    const auto list = strip.getTabBounds (0), galaxy = strip.getTabBounds (1);
    EXPECT_EQ (list.getX(), 8);
    EXPECT_EQ (galaxy.getX(), list.getRight() + 2);
    EXPECT_EQ (galaxy.getRight(), strip.getWidth() - 8);

    strip.mouseDown (pressAt (strip, list.getCentre()));
    // Horizontally within List but 2 px from the top, so only the height can rule it out.
    strip.mouseDown (pressAt (strip, { list.getCentreX(), 2 }));
    strip.mouseDown (pressAt (strip, galaxy.getCentre()));
    // Three presses, one report: the first.
    EXPECT_EQ (selected, std::vector<int> { 0 }) << "the edge band and the unavailable Galaxy side answer nothing";

    // The same press as before now counts, so availability alone made the difference.
    strip.setGalaxyAvailable (true);
    strip.mouseDown (pressAt (strip, galaxy.getCentre()));
    EXPECT_EQ (selected, (std::vector<int> { 0, 1 }));
}
} // namespace center_tab_strip_test
