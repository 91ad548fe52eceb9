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

TEST (DetailButton, TogglesFillTheirIconOrangeOnlyWhenActive)
{
    for (const int kind : { snapIcon, zoomGroupIcon })
    {
        Painted<DetailButton> button ("toggle");
        button.setBounds (0, 0, 32, 28);
        button.setIconKind (kind);
        const auto countOrange = [&] { return countPixels (button.paintAs (false, false), juce::Colour (0xffff8c00)); };
        const int inactive = countOrange();
        button.setActive (true);
        const int active = countOrange();
        EXPECT_EQ (inactive, 0) << kind;
        EXPECT_GT (active, 20) << kind << ": the filled icon shows";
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

    chip.setState (false, "Key Shift");
    EXPECT_EQ (outlinePixels(), 0);
    chip.setState (true, "Key Shift");
    EXPECT_TRUE (chip.getIsOn());
    EXPECT_EQ (chip.getLabel(), "Key Shift");
    EXPECT_GT (outlinePixels(), 40) << "border and icon turn orange";
}
} // namespace detail_buttons_test
