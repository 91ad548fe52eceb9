#include "ui/widgets/WidgetTestSupport.h"

#include "ui/pianoroll/keypicker/OctaveKeyPicker.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace octave_key_picker_test
{
using namespace widget_test;

TEST (OctaveKeyPicker, LaysOutSevenWhiteAndFiveBlackKeys)
{
    const auto keys = computeOctaveKeyRects ({ 10, 5, 140, 38 });
    EXPECT_EQ (keys.bounds, juce::Rectangle<int> (10, 5, 140, 38));
    EXPECT_EQ (keys.keys[0], juce::Rectangle<int> (10, 5, 20, 38));
    EXPECT_EQ (keys.keys[11], juce::Rectangle<int> (130, 5, 20, 38));
    EXPECT_EQ (keys.keys[1], juce::Rectangle<int> (23, 5, 14, 24)); // C# spans x + 13 .. x + 27
    EXPECT_EQ (keys.keys[10], juce::Rectangle<int> (123, 5, 14, 24));

    // Three spare pixels are left out: the same keys, bounds 140 wide.
    const auto wider = computeOctaveKeyRects ({ 10, 5, 143, 38 });
    EXPECT_EQ (wider.keys, keys.keys);
    EXPECT_EQ (wider.bounds.getWidth(), 140);
}

TEST (OctaveKeyPicker, HitTestPrefersTheBlackKeysOnTop)
{
    const auto keys = computeOctaveKeyRects ({ 10, 5, 143, 38 });
    const struct { int x, y, expected; } cases[] = {
        { 10, 5, 0 },     // top-left corner is inside C
        { 22, 5, 0 },     // just left of C#
        { 23, 5, 1 },     // C#'s left edge
        { 36, 28, 1 },    // C#'s bottom-right pixel
        { 37, 10, 2 },    // just right of C#: D
        { 30, 28, 1 },    // C#'s last row, over D
        { 30, 29, 2 },    // one row lower: D
        { 50, 42, 4 },    // below the black keys on the D/E boundary: E
        { 149, 20, 11 },  // last pixel of B
        { 150, 20, -1 },  // bounds' right edge is outside
        { 151, 20, -1 },  // x + 141 hits nothing even inside the area
        { 50, 43, -1 },   // bottom edge is outside
        { 9, 20, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hitTestOctaveKey (keys, { c.x, c.y }), c.expected) << c.x << "," << c.y;

    const auto narrow = computeOctaveKeyRects ({ 0, 0, 6, 38 });
    EXPECT_EQ (narrow.bounds.getWidth(), 0);
    for (int x = -1; x < 8; ++x)
        EXPECT_EQ (hitTestOctaveKey (narrow, { x, 10 }), -1) << x;
}

struct KeyProbe
{
    OctaveKeyRects keys = computeOctaveKeyRects ({ 0, 0, 140, 38 });

    juce::Image paint (int selected, int secondary, bool dimmed, bool glossy = false) const
    {
        return render (140, 38, [&] (juce::Graphics& g) {
            paintOctaveKeys (g, keys, selected, secondary, juce::Colour (0xffff8c00), dimmed, 11.0f, glossy);
        });
    }

};

TEST (OctaveKeyPicker, SelectedAndSecondaryKeysHaveTheirOwnFills)
{
    const KeyProbe probe;
    // Probe pixels above the label rows: white keys at y 4, black keys at y 20.
    const auto fill = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); };

    const auto image = probe.paint (0, 4, false);
    EXPECT_EQ (fill (image, 4, 4), 0xffff8c00u);   // C selected
    EXPECT_EQ (fill (image, 55, 4), 0xff5a5a6au);  // E secondary
    EXPECT_EQ (fill (image, 135, 4), 0xff505050u); // B plain
    EXPECT_EQ (fill (image, 19, 30), 0xff2a2a2au); // C's right outline, below C#
    EXPECT_EQ (fill (image, 15, 20), 0xff1a1a1au); // C# plain, flat

    const auto blackSelected = probe.paint (1, 6, false);
    EXPECT_EQ (fill (blackSelected, 15, 20), 0xffff8c00u);
    EXPECT_EQ (fill (blackSelected, 75, 20), 0xff4a4a5au);

    // The secondary key equal to the selected one shows as selected.
    EXPECT_EQ (fill (probe.paint (4, 4, false), 55, 4), 0xffff8c00u);
    // -1 marks nothing.
    EXPECT_EQ (fill (probe.paint (-1, -1, false), 4, 4), 0xff505050u);
}

TEST (OctaveKeyPicker, GlossyBlackKeysHaveABlackBandAndAGradient)
{
    const KeyProbe probe;
    const auto image = probe.paint (-1, -1, false, true);
    EXPECT_EQ (image.getPixelAt (15, 2).getARGB(), 0xff000000u); // band: 38 * 24 / 38 = 24 high, 24 * 3 / 16 = 4 px
    const auto upper = image.getPixelAt (15, 6), lower = image.getPixelAt (15, 22);
    EXPECT_GT (upper.getBrightness(), lower.getBrightness());
    EXPECT_GT (upper.getRed(), 0x40);
}

TEST (OctaveKeyPicker, DimmingBlendsEveryColourIncludingTheSelection)
{
    const KeyProbe probe;
    const auto dimmed = probe.paint (0, 4, true);
    EXPECT_EQ (dimmed.getPixelAt (4, 4), dimKeyColour (juce::Colour (0xffff8c00), true));
    EXPECT_EQ (dimmed.getPixelAt (55, 4), dimKeyColour (juce::Colour (0xff5a5a6a), true));
    EXPECT_EQ (dimmed.getPixelAt (15, 20), dimKeyColour (juce::Colour (0xff1a1a1a), true));
    // 55 % of the way to 0xff242424, worked out by hand (one step of rounding allowed).
    const auto near = [] (juce::Colour actual, juce::uint32 expected)
    {
        const juce::Colour e (expected);
        return actual.getAlpha() == e.getAlpha() && std::abs (actual.getRed() - e.getRed()) <= 1
            && std::abs (actual.getGreen() - e.getGreen()) <= 1 && std::abs (actual.getBlue() - e.getBlue()) <= 1;
    };
    EXPECT_TRUE (near (dimKeyColour (juce::Colour (0xffff8c00), true), 0xff875314u));
    EXPECT_TRUE (near (dimKeyColour (juce::Colour (0xff505050), true), 0xff383838u));
    EXPECT_EQ (dimKeyColour (juce::Colour (0xffff8c00), false), juce::Colour (0xffff8c00));

    // The selected key's white label is dimmed too: no pure white pixel is left.
    EXPECT_GT (countPixels (probe.paint (0, -1, false), juce::Colours::white), 0);
    EXPECT_EQ (countPixels (dimmed, juce::Colours::white), 0);
}
} // namespace octave_key_picker_test
