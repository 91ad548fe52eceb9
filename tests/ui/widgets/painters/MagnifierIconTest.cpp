#include "ui/widgets/painters/MagnifierIcon.h"

#include <gtest/gtest.h>

namespace magnifier_icon_test
{
juce::Image drawn (juce::Rectangle<float> area, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, 48, 48, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    drawMagnifierIcon (g, area, juce::Colours::white, background);
    return image;
}

int inkedPixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
    return n;
}

TEST (MagnifierIcon, OnlyAVisibleBackgroundDrawsADiscInsideTheRing)
{
    // A 48 px square: u = 2, the ring's centre at (21, 21), radius 12.
    const juce::Rectangle<float> area (0.0f, 0.0f, 48.0f, 48.0f);
    const juce::Point<int> insideRing (14, 16);   // between the ring and the plus
    EXPECT_EQ (drawn (area, juce::Colours::transparentBlack).getPixelAt (insideRing.x, insideRing.y).getAlpha(), 0);
    EXPECT_EQ (drawn (area, juce::Colours::red.withAlpha ((juce::uint8) 0)).getPixelAt (insideRing.x, insideRing.y).getAlpha(), 0);

    const auto withDisc = drawn (area, juce::Colours::red.withAlpha ((juce::uint8) 1));
    EXPECT_EQ (withDisc.getPixelAt (insideRing.x, insideRing.y).getAlpha(), 1);
    // The ring and the plus stay on top of the disc.
    EXPECT_EQ (withDisc.getPixelAt (21, 21), juce::Colours::white);
}

TEST (MagnifierIcon, TheGridIsCentredAndAnEmptyAreaDrawsNothing)
{
    // 19.2 x 40: u = 0.8, the 19.2 px grid 10.4 px down; the handle ends at 18 u.
    const auto tall = drawn ({ 0.0f, 0.0f, 19.2f, 40.0f }, juce::Colours::transparentBlack);
    int top = 48, bottom = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (tall.getPixelAt (x, y).getAlpha() != 0)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    EXPECT_EQ (top, 13);      // 10.4 + (4.5 - 0.8) u, the ring's outer edge
    EXPECT_EQ (bottom, 25);   // 10.4 + (18 + 1.1) u, the handle's rounded end

    EXPECT_EQ (inkedPixels (drawn ({ 5.0f, 5.0f, 0.0f, 30.0f }, juce::Colours::red)), 0);
    EXPECT_EQ (inkedPixels (drawn ({}, juce::Colours::red)), 0);
}
} // namespace magnifier_icon_test
