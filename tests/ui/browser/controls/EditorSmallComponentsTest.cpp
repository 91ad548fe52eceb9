/*
 * Checks how small editor controls react to the mouse, to being enabled or disabled, and to being
 * opened. Mouse events are built by hand and passed straight to the handlers, and animation ticks
 * are called directly, so no result depends on real time. The tooltip tests also check which
 * component the tooltip window belongs to, and they detach the holder before its owner is
 * destroyed.
 */
#include "ui/browser/controls/EkgStopButton.h"
#include "ui/widgets/controls/RescanComboBox.h"
#include "ui/browser/controls/TooltipWindowHolder.h"
#include "ui/browser/look/CorvaneLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editor_small_components_test
{
juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    // The one position serves as both the current and the press position, and the same time is
    // used for both. A release event therefore says nothing about where its press was; the button
    // has to remember that itself.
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
    // The release carries no button flags, so the click has to be decided from the remembered
    // press. At x 200 it lies outside the 90 px wide button.
    button.mouseUp (mouseEventAt (button, { 200, 10 }, {}));
    EXPECT_FALSE (button.isPressed());
    EXPECT_EQ (clicks, 0);

    // A right press is never taken as a press, so the release inside that follows has nothing to
    // complete.
    button.mouseDown (mouseEventAt (button, { 10, 10 }, right));
    EXPECT_FALSE (button.isPressed());
    button.mouseUp (mouseEventAt (button, { 10, 10 }, {}));
    EXPECT_EQ (clicks, 0);

    button.mouseDown (mouseEventAt (button, { 10, 10 }, left));
    // The pointer may move between press and release as long as it ends inside the button.
    button.mouseUp (mouseEventAt (button, { 20, 12 }, {}));
    EXPECT_EQ (clicks, 1);

    button.mouseDown (mouseEventAt (button, { 10, 10 }, left));
    // Disabling the button in the middle of a press cancels it, and the release inside no longer
    // counts.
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
    // Each tick advances the angle by 0.35 and the wobble is 0.7 times its sine: about 0.24 after
    // one tick and 0.45 after two.
    button.timerCallback();
    EXPECT_NEAR (button.getWobble(), 0.7f * std::sin (0.35f), 1e-6);
    button.timerCallback();
    EXPECT_NEAR (button.getWobble(), 0.7f * std::sin (0.70f), 1e-6);
    button.mouseExit (mouseEventAt (button, { 100, 5 }, {}));
    EXPECT_FALSE (button.isWobbling());
    // Leaving resets the offset to exactly zero, so the icon does not stay tilted where the last
    // tick left it.
    EXPECT_EQ (button.getWobble(), 0.0f);
}

TEST (EkgStopButton, StopBlockTurnsFullRedWhenPressed)
{
    EkgStopButton button;
    button.setSize (30, 30); // no label: the icon is centred, cx = 15, u = 1, y0 = 17
    auto paintOnce = [&]
    {
        // A software image keeps the pixels readable and independent of the platform's renderer.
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

// The tooltip's rounded frame over the window: its corners show the window
// below (here a flat blue), not dark squares.
TEST (TooltipWindowHolder, TheWindowShowsThroughTheTooltipsCorners)
{
    struct Blue : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::blue); }
    } owner;
    owner.setSize (300, 200);
    // Declared after the owner and so destroyed before it, which is why the owner has to let go of
    // it at the end of the test.
    CorvaneLookAndFeel look;
    owner.setLookAndFeel (&look);
    TooltipWindowHolder holder;
    holder.setOwner (&owner);
    auto* tip = holder.getTooltipWindow();
    ASSERT_NE (tip, nullptr);
    // displayTip expects a screen position, hence the conversion. Calling it directly also avoids
    // the delay before a hovered tooltip appears.
    tip->displayTip (owner.localPointToGlobal (juce::Point<int> (60, 60)), "Settings");
    ASSERT_TRUE (tip->isVisible());
    ASSERT_EQ (tip->getParentComponent(), &owner);

    // The tooltip is a child of the owner, so these bounds are also pixel positions in the owner's
    // snapshot.
    const auto area = tip->getBoundsInParent();
    const auto image = owner.createComponentSnapshot (owner.getLocalBounds(), true);
    // Right and bottom edges of a rectangle lie just outside it, so 1 is subtracted to reach the
    // last pixel inside.
    const juce::Point<int> corners[] = { area.getTopLeft(), area.getTopRight() - juce::Point<int> (1, 0),
                                         area.getBottomLeft() - juce::Point<int> (0, 1),
                                         area.getBottomRight() - juce::Point<int> (1, 1) };
    for (const auto p : corners)
        EXPECT_EQ (image.getPixelAt (p.x, p.y), juce::Colours::blue) << p.toString();
    // Without this sample the corner checks would also pass if no tooltip had been painted at all.
    const auto middle = image.getPixelAt (area.getCentreX(), area.getY() + 2);
    EXPECT_NE (middle, juce::Colours::blue) << "the tooltip itself is drawn";

    holder.setOwner (nullptr);
    owner.setLookAndFeel (nullptr);
}

TEST (TooltipWindowHolder, KeepsOneWindowOnlyWhileEnabled)
{
    juce::Component owner;
    owner.setSize (100, 100);
    TooltipWindowHolder holder;
    EXPECT_EQ (holder.getTooltipWindow(), nullptr);
    // Giving the holder an owner is enough to get a window, because it starts out enabled.
    holder.setOwner (&owner);
    auto* first = holder.getTooltipWindow();
    ASSERT_NE (first, nullptr);

    holder.setEnabled (true);
    EXPECT_EQ (holder.getTooltipWindow(), first) << "the same value must not make a second window";
    holder.setEnabled (false);
    EXPECT_EQ (holder.getTooltipWindow(), nullptr);
    // The window must also be gone from the owner, not just forgotten by the holder.
    EXPECT_EQ (owner.getNumChildComponents(), 0);
    // The owner is remembered while disabled, so the window returns without setting it again.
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
        // Rebuilding the list without a notification keeps it from looking like a choice made by
        // the user.
        box.clear (juce::dontSendNotification);
        box.addItem ("Fresh map", 1);
    };
    box.showPopup();
    EXPECT_EQ (refreshes, 1);
    EXPECT_EQ (box.getNumItems(), 1);
    EXPECT_EQ (box.getItemText (0), "Fresh map");
    // Closes the list again so that no menu outlives the box it belongs to.
    box.hidePopup();
}
} // namespace editor_small_components_test
