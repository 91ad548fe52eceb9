/*
 * Paints tool buttons through the look into an image and reads single pixels back to check the
 * pill's colours, the label's position and a button too low for a pill. The look's public fields
 * are changed between paints, so one look is compared with itself in different states. The last
 * test checks that the two follow icons keep inside the square they are given.
 */
#include "ui/midistack/toolbar/StackToolButtonLAF.h"

#include <gtest/gtest.h>

namespace stack_tool_button_laf_test
{
// Calls the drawing methods directly, so the button needs neither a window nor this look
// installed. The background goes first because it would cover the label.
juce::Image paintButton (StackToolButtonLAF& look, juce::TextButton& button, bool highlighted)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    // Red is passed as the background colour, yet the idle body comes out grey: the look chooses
    // its own colours.
    look.drawButtonBackground (g, button, juce::Colours::red, highlighted, false);
    look.drawButtonText (g, button, highlighted, false);
    return image;
}

// The leftmost column holding a pixel of the label's colour (text is drawn in
// it at full strength somewhere in every glyph).
int leftmostTextColumn (const juce::Image& image, juce::Colour text)
{
    // Columns form the outer loop, so the first match is the leftmost. The result is -1 when no
    // pixel has exactly this colour.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) == text)
                return x;
    return -1;
}

TEST (StackToolButtonLAF, ActivePillIsOrangeAndHighlightBrightensOnlyTheBody)
{
    StackToolButtonLAF look;
    // An empty label keeps text away from the pixels that are probed.
    juce::TextButton button ("");
    button.setSize (96, 24);

    const auto idle = paintButton (look, button, false);
    const auto body = idle.getPixelAt (3, 16);
    EXPECT_LT (body.getRed(), 0x40);
    EXPECT_EQ (body.getRed(), body.getBlue());

    look.active = true;
    const auto on = paintButton (look, button, false);
    const auto orange = on.getPixelAt (3, 16);
    EXPECT_GT (orange.getRed(), 0xd0);
    EXPECT_GT (orange.getRed(), orange.getGreen());
    EXPECT_GT (orange.getGreen(), orange.getBlue());

    const auto lit = paintButton (look, button, true);
    EXPECT_GT (lit.getPixelAt (3, 16).getGreen(), orange.getGreen());
    EXPECT_EQ (lit.getPixelAt (48, 0), on.getPixelAt (48, 0));  // the border keeps its colour

    // Each colour channel rises from 0x34 to 0x46, while the alpha of 0x80 stays as it was.
    EXPECT_EQ (brightenTowardsWhite (juce::Colour (0x80343434), 0.1f), juce::Colour (0x80464646));
}

TEST (StackToolButtonLAF, IconAndGapShiftTheCentredLabel)
{
    StackToolButtonLAF look;
    look.labelProvider = [] { return juce::String ("Chord Fit"); };
    juce::TextButton button ("ignored");
    button.setSize (120, 24);
    const auto text = juce::Colour (StackToolButtonLAF::inactiveTextColour);

    const int alone = leftmostTextColumn (paintButton (look, button, false), text);
    // Also rules out -1, which would mean that no label was found.
    ASSERT_GT (alone, 4);

    // An icon of 20 px and a 4 px gap join the block: the label moves right
    // by half of them, even when the icon's path is empty.
    look.iconPathFactory = [] (juce::Rectangle<float>) { return juce::Path(); };
    // Icon and gap add 24 px to a centred block, so the label's left edge moves by 12. The
    // tolerance of 1 allows for pixel rounding.
    const int shifted = leftmostTextColumn (paintButton (look, button, false), text);
    EXPECT_NEAR (shifted - alone, 12, 1);

    // Without a provider the button's own text is used, and the same words land in the same column
    // as before.
    look.labelProvider = nullptr;
    look.iconPathFactory = nullptr;
    button.setButtonText ("Chord Fit");
    EXPECT_EQ (leftmostTextColumn (paintButton (look, button, false), text), alone);
}

TEST (StackToolButtonLAF, ButtonOnePixelHighDrawsNoPill)
{
    StackToolButtonLAF look;
    look.active = true;
    juce::TextButton button ("");
    button.setSize (40, 1);
    const auto image = paintButton (look, button, false);
    for (int x = 0; x < image.getWidth(); ++x)
        EXPECT_EQ (image.getPixelAt (x, 0).getAlpha(), 0) << x;
}

TEST (FollowIcons, GlyphsStayInsideTheirCentredSquare)
{
    for (auto* draw : { &drawRoundRobinIcon, &drawShuffleIcon })
    {
        juce::Image image (juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
        {
            // The inner scope ends the Graphics before any pixel is read.
            juce::Graphics g (image);
            draw (g, { 0.0f, 0.0f, 40.0f, 20.0f }, juce::Colours::white);  // a 20 x 20 square at x 10..30
        }
        int inked = 0, outside = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    (x >= 10 && x < 30 ? inked : outside) += 1;
        // Without a lower bound, an icon that draws nothing would pass the check for stray pixels.
        EXPECT_GT (inked, 40);
        EXPECT_EQ (outside, 0);
    }
}
} // namespace stack_tool_button_laf_test
