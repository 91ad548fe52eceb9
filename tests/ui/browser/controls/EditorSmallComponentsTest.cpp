#include "ui/browser/formatting/EditorFormatting.h"
#include "ui/browser/controls/EkgStopButton.h"
#include "ui/browser/controls/RescanComboBox.h"
#include "ui/browser/controls/TooltipWindowHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace editor_small_components_test
{
TEST (EditorFormatting, ThousandsSeparatorsGroupFromTheRight)
{
    const std::pair<juce::int64, const char*> cases[] = {
        { 0, "0" },       { 999, "999" },         { 1000, "1,000" },   { -1000, "-1,000" },
        { -1234, "-1,234" }, { 1234567, "1,234,567" }, { 100000, "100,000" },
        { std::numeric_limits<juce::int64>::min(), "-9,223,372,036,854,775,808" },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ (formatWithThousandsSeparators (value), expected) << value;
}

TEST (EditorFormatting, CountBadgesAreCompact)
{
    struct Case
    {
        juce::int64 count;
        bool more;
        const char* expected;
    };
    const Case cases[] = {
        { 999, true, "999+" },     { 999, false, "999" },        { 1000, false, "1 K" },
        { 1234567, false, "1,23 M" }, { -5, false, "0" },          { -5, true, "0+" },
        { 1250, false, "1,25 K" }, { 12345, false, "12,3 K" },   { 2000000, true, "2 M+" },
        { 10500, false, "10,5 K" }, { 1005, false, "1 K" },   { 999999, false, "1000 K" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatCountBadge (c.count, c.more), c.expected) << c.count << (c.more ? " more" : "");
}

TEST (EditorFormatting, ButtonWidthAndSpeedLabels)
{
    EXPECT_EQ (getTextButtonWidth ({}, juce::Font::plain), 28);
    EXPECT_GT (getTextButtonWidth ("Stop All", juce::Font::bold), getTextButtonWidth ("Stop", juce::Font::bold));
    const auto& labels = getAuditionSpeedLabels();
    ASSERT_EQ (labels.size(), 5);
    EXPECT_EQ (labels[0], juce::String::fromUTF8 ("\xc2\xbc"));
    EXPECT_EQ (labels[2], juce::String::fromUTF8 ("1\xc3\x97"));
    EXPECT_EQ (&labels, &getAuditionSpeedLabels());
}

juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, 1,
                             false);
}

TEST (EkgStopButton, ClicksOnlyOnALeftPressReleasedInside)
{
    EkgStopButton button;
    button.setSize (90, 30);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    button.mouseDown (mouseEventAt (button, { 10, 10 }, left));
    EXPECT_TRUE (button.isPressed());
    button.mouseUp (mouseEventAt (button, { 200, 10 }, {}));
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (clicks, 0);

    button.mouseDown (mouseEventAt (button, { 10, 10 }, right));
    EXPECT_FALSE (button.isPressed());
    button.mouseUp (mouseEventAt (button, { 10, 10 }, {}));
    EXPECT_EQ (clicks, 0);

    button.mouseDown (mouseEventAt (button, { 10, 10 }, left));
    button.mouseUp (mouseEventAt (button, { 20, 12 }, {}));
    EXPECT_EQ (clicks, 1);

    button.mouseDown (mouseEventAt (button, { 10, 10 }, left));
    button.setEnabled (false);
    EXPECT_FALSE (button.isPressed());
    button.mouseUp (mouseEventAt (button, { 10, 10 }, {}));
    EXPECT_EQ (clicks, 1);
}

TEST (EkgStopButton, WobblesWhileHoveredAndSettlesOnExit)
{
    EkgStopButton button;
    button.setSize (90, 30);
    button.mouseEnter (mouseEventAt (button, { 5, 5 }, {}));
    EXPECT_TRUE (button.isWobbling());
    button.timerCallback();
    EXPECT_NEAR (button.getWobble(), 0.7f * std::sin (0.35f), 1e-6);
    button.timerCallback();
    EXPECT_NEAR (button.getWobble(), 0.7f * std::sin (0.70f), 1e-6);
    button.mouseExit (mouseEventAt (button, { 100, 5 }, {}));
    EXPECT_FALSE (button.isWobbling());
    EXPECT_EQ (button.getWobble(), 0.0f);
}

TEST (EkgStopButton, StopBlockTurnsFullRedWhenPressed)
{
    EkgStopButton button;
    button.setSize (30, 30); // no label: the icon is centred, cx = 15, u = 1, y0 = 17
    auto paintOnce = [&]
    {
        juce::Image image (juce::Image::ARGB, 30, 30, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        button.paint (g);
        return image.getPixelAt (22, 17).getARGB(); // inside the block (19..25, 13..21)
    };
    const auto idle = paintOnce();
    button.mouseDown (mouseEventAt (button, { 10, 10 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    const auto pressed = paintOnce();
    EXPECT_EQ (pressed, 0xffff0000u);
    EXPECT_NE (idle, pressed) << "the idle block is red at alpha 0.85 over the dark fill";
}

TEST (TooltipWindowHolder, KeepsOneWindowOnlyWhileEnabled)
{
    juce::Component owner;
    owner.setSize (100, 100);
    TooltipWindowHolder holder;
    EXPECT_EQ (holder.getTooltipWindow(), nullptr);
    holder.setOwner (&owner);
    auto* first = holder.getTooltipWindow();
    ASSERT_NE (first, nullptr);

    holder.setEnabled (true);
    EXPECT_EQ (holder.getTooltipWindow(), first) << "the same value must not make a second window";
    holder.setEnabled (false);
    EXPECT_EQ (holder.getTooltipWindow(), nullptr);
    EXPECT_EQ (owner.getNumChildComponents(), 0);
    holder.setEnabled (true);
    EXPECT_NE (holder.getTooltipWindow(), nullptr);
    holder.setOwner (nullptr);
    EXPECT_EQ (holder.getTooltipWindow(), nullptr);
}

TEST (RescanComboBox, RefreshesItemsBeforeTheListOpens)
{
    RescanComboBox box;
    int refreshes = 0;
    box.onBeforePopup = [&]
    {
        ++refreshes;
        box.clear (juce::dontSendNotification);
        box.addItem ("Fresh map", 1);
    };
    box.showPopup();
    EXPECT_EQ (refreshes, 1);
    EXPECT_EQ (box.getNumItems(), 1);
    EXPECT_EQ (box.getItemText (0), "Fresh map");
    box.hidePopup();
}
} // namespace editor_small_components_test
