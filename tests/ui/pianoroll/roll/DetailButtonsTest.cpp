#include "ui/widgets/WidgetTestSupport.h"

#include "ui/pianoroll/roll/DetailButtons.h"

#include <gtest/gtest.h>

namespace detail_buttons_test
{
using namespace widget_test;
using namespace DetailRoll;

// Paints a button as its base class would when hovered or held down.
template <typename Button>
struct Painted : Button
{
    using Button::Button;
    juce::Image paintAs (bool highlighted, bool down)
    {
        return render (this->getWidth(), this->getHeight(), [&] (juce::Graphics& g) { this->paintButton (g, highlighted, down); });
    }
};

bool isOrangeBody (juce::Colour c)
{
    // Any shade of the orange accent: strong red, some green, almost no blue.
    return c.getRed() > 100 && c.getGreen() > 30 && c.getBlue() < 20 && c.getRed() > c.getGreen() * 3 / 2;
}

TEST (DetailButton, HoverAccentTurnsOrangeOnlyWhileEnabled)
{
    Painted<DetailButton> button ("Play");
    button.setBounds (0, 0, 40, 28);
    button.setIconKind (playIcon);
    button.setHoverAccent (true);

    // The probe sits in the body, clear of the border and the icon.
    const auto body = [&] (const juce::Image& image) { return image.getPixelAt (4, 14); };
    EXPECT_EQ (body (button.paintAs (true, false)), juce::Colour (0xffff8c00).darker (0.5f));
    EXPECT_EQ (body (button.paintAs (false, true)), juce::Colour (0xffff8c00).darker (0.2f));
    EXPECT_FALSE (isOrangeBody (body (button.paintAs (false, false))));

    button.setEnabled (false);
    for (const bool down : { false, true })
    {
        const auto pixel = body (button.paintAs (true, down));
        EXPECT_FALSE (isOrangeBody (pixel)) << "down " << down;
        EXPECT_GT (pixel.getAlpha(), 200) << "the body is still painted";
    }
}

TEST (DetailButton, BodyColourFollowsStateAndHover)
{
    Painted<DetailButton> button ("A");
    button.setBounds (0, 0, 40, 28);
    button.setIconKind (stopIcon);
    const auto body = [&] (bool highlighted, bool down) { return button.paintAs (highlighted, down).getPixelAt (4, 14).getARGB(); };

    EXPECT_EQ (body (false, false), 0xff141414u);
    EXPECT_EQ (body (true, false), juce::Colour (0xff141414).brighter (0.06f).getARGB());
    EXPECT_EQ (body (false, true), juce::Colour (0xff141414).brighter (0.12f).getARGB());
    button.setActive (true);
    EXPECT_EQ (body (false, false), 0xffcd7000u);

    // The stop square fills the icon area: its centre is the light icon colour.
    EXPECT_EQ (button.paintAs (false, false).getPixelAt (20, 14).getARGB(), 0xffe8e8e8u);
    button.setEnabled (false);
    EXPECT_EQ (button.paintAs (false, false).getPixelAt (20, 14).getARGB(), 0xff8a8a8au);
}

TEST (DetailButton, TheLoopFitOutlineIsStrokedOnItsRectangle)
{
    // On a 40 x 28 button the outline's rectangle starts at x 12: a stroke
    // centred on it reaches into column 11 and stays out of column 13.
    Painted<DetailButton> button ("Loop fit");
    button.setBounds (0, 0, 40, 28);
    button.setIconKind (loopFitIcon);
    const auto image = button.paintAs (false, false);
    const auto body = image.getPixelAt (4, 14);
    EXPECT_NE (image.getPixelAt (11, 14), body);
    EXPECT_EQ (image.getPixelAt (13, 14), body);
}

TEST (DetailButton, TogglesFillTheirIconOrangeOnlyWhenActive)
{
    for (const int kind : { snapIcon, zoomGroupIcon })
    {
        Painted<DetailButton> button ("toggle");
        button.setBounds (0, 0, 32, 28);
        button.setIconKind (kind);
        // Inside the border only: the active border alone is orange too.
        const auto insideCount = [&] (juce::Colour colour)
        {
            const auto inner = button.getLocalBounds().reduced (2);
            return countPixels (button.paintAs (false, false).getClippedImage (inner), colour);
        };
        const juce::Colour orange (0xffff8c00), grey (0xff8a8a8a);
        EXPECT_EQ (insideCount (orange), 0) << kind;
        EXPECT_GT (insideCount (grey), 20) << kind << ": the icon is filled grey";
        button.setActive (true);
        EXPECT_GT (insideCount (orange), 20) << kind << ": the filled icon shows";
        EXPECT_EQ (insideCount (grey), 0) << kind;
    }
}

TEST (DragButton, StartsADragFromSixPixels)
{
    DragButton button;
    button.setBounds (0, 0, 40, 28);
    EXPECT_EQ (button.getIconKind(), gripIcon);
    int starts = 0;
    button.onDragStart = [&] { ++starts; };

    const juce::Point<float> down (10.0f, 10.0f);
    button.mouseDrag (mouseAt (button, { 15.0f, 10.0f }, down));
    button.mouseDrag (mouseAt (button, { 13.0f, 14.0f }, down)); // exactly 5 px
    EXPECT_EQ (starts, 0);
    button.mouseDrag (mouseAt (button, { 14.0f, 14.4f }, down)); // 5.95 px rounds to 6
    EXPECT_EQ (starts, 1);
    button.mouseDrag (mouseAt (button, { 10.0f, 16.0f }, down));
    EXPECT_EQ (starts, 2);
}

TEST (KeyShiftButton, OnLookIsOrangeOffLookIsGrey)
{
    Painted<KeyShiftButton> chip;
    chip.setBounds (0, 0, 90, 24);
    const auto outlinePixels = [&] { return countPixels (chip.paintAs (false, false), juce::Colour (0xffff8c00)); };
    // A pixel on the arrow's upright stroke (x 5 + 1.5, 1.2 px wide), clear of the border.
    const auto arrow = [&] { return chip.paintAs (false, false).getPixelAt (6, 12 + 2).getARGB(); };

    chip.setState (false, "Key Shift");
    EXPECT_EQ (outlinePixels(), 0);
    EXPECT_EQ (arrow(), 0xff8a8a8au);
    chip.setState (true, "Key Shift");
    EXPECT_TRUE (chip.getIsOn());
    EXPECT_EQ (chip.getLabel(), "Key Shift");
    EXPECT_GT (outlinePixels(), 40) << "the border turns orange";
    EXPECT_EQ (arrow(), 0xffff8c00u) << "and so does the icon";
}
} // namespace detail_buttons_test
