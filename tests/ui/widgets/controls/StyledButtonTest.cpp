/*
 * Tests the styled button and the buttons built on it. Small probe types open protected handlers,
 * so flashes and fades can be stepped tick by tick; one test instead uses posted clicks and the
 * real timer. Looks are mostly compared as whole pictures, often with an empty label so that only
 * the face counts. Mouse gestures go straight to the handlers, and drags are caught by replaceable
 * callbacks and an activity sink that has to be removed again.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "foundation/CorvaneActivity.h"
#include "ui/widgets/controls/DragSelectedButton.h"
#include "ui/widgets/controls/PlayStyledButton.h"
#include "ui/widgets/controls/SendToStackButton.h"
#include "ui/widgets/controls/SpeedCycleChip.h"
#include "ui/widgets/controls/StyledButton.h"
#include "ui/widgets/painters/TextFitting.h"

#include <gtest/gtest.h>

namespace styled_button_test
{
using namespace widget_test;

// Reaches the protected handlers the toolkit would call.
struct ProbeButton : StyledButton
{
    using StyledButton::StyledButton;
    using StyledButton::clicked;
    // One call is one step of the flash, whatever the clock says.
    void tick() { timerCallback(); }
    bool timerRuns() const { return isAnimating(); }
};

// A button counts as disabled when any of its parents is, so both painting and flashing have to
// ask for the effective state.
TEST (StyledButton, DisabledPaintsFlatGreyAndDoesNotFlash)
{
    juce::Component panel;
    ProbeButton button ({}, StyledButton::primary);
    panel.addAndMakeVisible (button);
    panel.setBounds (0, 0, 120, 40);
    button.setBounds (0, 0, 120, 40);

    panel.setEnabled (false);  // the button itself stays enabled; its parent is not
    // Called directly, this reaches the handler even while disabled, so the handler itself has to
    // hold back the flash.
    button.clicked();
    EXPECT_EQ (button.getFlashLevel(), 0.0f);
    EXPECT_FALSE (button.timerRuns());

    const auto image = renderComponent (button);
    // The empty label leaves the centre free of text. The same grey in the middle and near the
    // edge shows a flat face.
    EXPECT_EQ (argb (image, 60, 20), 0xff222222u);
    EXPECT_EQ (argb (image, 10, 20), 0xff222222u);

    panel.setEnabled (true);
    // Enabled again, the same pixel differs, so the grey belongs to the disabled look.
    EXPECT_NE (argb (renderComponent (button), 60, 20), 0xff222222u);
}

// Counts the fade in timer calls: 24 take the level from 1 to exactly 0, and the last one stops
// the timer.
TEST (StyledButton, FlashLastsTwentyFourTicksFromTheLastClick)
{
    ProbeButton button ("Go", StyledButton::secondary);
    button.clicked();
    EXPECT_EQ (button.getFlashLevel(), 1.0f);
    EXPECT_TRUE (button.timerRuns());
    for (int i = 0; i < 10; ++i)
        button.tick();

    button.clicked();  // a second click restarts the level, not a second timer
    EXPECT_EQ (button.getFlashLevel(), 1.0f);
    // Had the 10 earlier ticks still counted, only 14 would be left and the flash would end inside
    // this loop.
    for (int i = 0; i < 23; ++i)
        button.tick();
    EXPECT_TRUE (button.timerRuns());
    EXPECT_GT (button.getFlashLevel(), 0.0f);
    button.tick();
    EXPECT_EQ (button.getFlashLevel(), 0.0f);
    EXPECT_FALSE (button.timerRuns());
}

// The same restart as in the test before, here through posted clicks and the running timer, so
// only rough times can be checked.
TEST (StyledButton, RealClicksWithinAFlashShareOneTimer)
{
    juce::Component window;
    window.setBounds (0, 0, 200, 60);
    ProbeButton button ("Go", StyledButton::primary);
    window.addAndMakeVisible (button);
    button.setBounds (0, 0, 120, 40);

    button.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return button.timerRuns(); }));
    // A flash takes about 24 x 16 = 384 ms, so after 100 ms it is normally still fading when the
    // second click comes.
    pumpMessages (100);
    const float afterFirst = button.getFlashLevel();
    EXPECT_LT (afterFirst, 1.0f);
    button.triggerClick();
    // Between clicks the level only falls, so a rise shows that the second click has arrived.
    ASSERT_TRUE (pumpUntil ([&] { return button.getFlashLevel() > afterFirst; }));
    // 24 ticks of 16 ms from the second click; allow a slow machine.
    EXPECT_TRUE (pumpUntil ([&] { return ! button.timerRuns(); }, 3000));
    EXPECT_EQ (button.getFlashLevel(), 0.0f);
}

TEST (StyledButton, AccentPaintsNonPrimaryLooksAsPrimary)
{
    // With no label the pictures hold the face alone, and a single differing pixel would show.
    const auto faceOf = [] (int style, bool accent) {
        StyledButton button ({}, style);
        button.setBounds (0, 0, 120, 40);
        button.setAccent (accent);
        return renderComponent (button);
    };
    const auto primary = faceOf (StyledButton::primary, false);
    EXPECT_TRUE (samePixels (faceOf (StyledButton::secondary, true), primary));
    EXPECT_TRUE (samePixels (faceOf (StyledButton::danger, true), primary));
    // Without the accent both looks differ from primary, so the equalities above are the accent's
    // doing.
    EXPECT_FALSE (samePixels (faceOf (StyledButton::danger, false), primary));
    EXPECT_FALSE (samePixels (faceOf (StyledButton::secondary, false), primary));
}

TEST (StyledButton, LastIconSetDecidesItsSide)
{
    StyledButton button ("Export", StyledButton::secondary);
    EXPECT_FALSE (button.hasIcon());
    button.setBounds (0, 0, 140, 32);
    // Fills the whole rectangle it is given, so a probe inside the slot is sure to hit the icon.
    button.setIconPathFactory ([] (juce::Rectangle<float> r) {
        juce::Path p;
        p.addRectangle (r);
        return p;
    });
    EXPECT_TRUE (button.hasIcon());
    const auto withPath = renderComponent (button);

    juce::Image icon (juce::Image::ARGB, 16, 16, true);
    // The temporary Graphics is gone by the end of this statement, so the image is painted before
    // the button gets it.
    juce::Graphics (icon).fillAll (juce::Colours::red);
    button.setIconImage (icon);
    const auto withImage = renderComponent (button);

    // Text area x 13..127 (pad 10): the path icon fills the left slot, the image the right one.
    EXPECT_EQ (argb (withPath, 20, 16), 0xffe8e8e8u);
    // Setting the image has replaced the path icon, so the left slot no longer shows its colour.
    EXPECT_NE (argb (withImage, 20, 16), 0xffe8e8e8u);
    EXPECT_EQ (withImage.getPixelAt (118, 16).getRed(), 255);
    EXPECT_NE (withPath.getPixelAt (118, 16).getRed(), 255);
}

// Expected widths are measured with the same font rather than written down, so the test does not
// depend on which typeface the machine supplies.
TEST (FitTextWithEllipsis, ShortensToTheLongestFittingPrefix)
{
    const auto font = juce::Font (13.0f);
    const juce::String text ("Send to MidiStack");
    const int full = textWidthCeil (font, text);
    const int dots = textWidthCeil (font, "...");

    EXPECT_EQ (fitTextWithEllipsis (text, font, full), text);
    // A width of 0 returns the text unchanged instead of cutting it to nothing.
    EXPECT_EQ (fitTextWithEllipsis (text, font, 0), text);
    EXPECT_EQ (fitTextWithEllipsis ({}, font, 5), juce::String());
    EXPECT_EQ (fitTextWithEllipsis ("Go", font, 2), "Go");       // two characters stay
    // Three characters are enough to be shortened. The dots come back even though 2 px cannot hold
    // them, so a result may be wider than asked.
    EXPECT_EQ (fitTextWithEllipsis ("A B", font, 2), "...");
    // Room for the dots alone leaves an empty prefix.
    EXPECT_EQ (fitTextWithEllipsis (text, font, dots), "...");

    // Starts just above the dots' width and stops short of the full width, so each result has to
    // be shortened.
    for (int width = dots + 1; width < full; width += 3)
    {
        const auto fitted = fitTextWithEllipsis (text, font, width);
        ASSERT_TRUE (fitted.endsWith ("...")) << width;
        const auto prefix = fitted.dropLastCharacters (3);
        EXPECT_TRUE (text.startsWith (prefix));
        // Prefix and dots are measured apart and each rounded up, so the sum may exceed the width
        // of the joined text by a little.
        EXPECT_LE (textWidthCeil (font, prefix) + dots, width);
        // One more character would not fit.
        EXPECT_GT (textWidthCeil (font, text.substring (0, prefix.length() + 1)) + dots, width) << width;
    }
}

// The accent follows the playing state in both directions; callers need not set it themselves.
TEST (PlayStyledButton, PlayingSwitchesTheAccentLook)
{
    PlayStyledButton button;
    button.setBounds (0, 0, 32, 32);
    EXPECT_FALSE (button.isAccent());
    button.setPlaying (true);
    EXPECT_TRUE (button.isAccent());
    EXPECT_TRUE (button.isPlaying());
    button.setPlaying (false);
    EXPECT_FALSE (button.isAccent());
}

// Lets a test step the hold and the fade by hand.
struct ProbeSendButton : SendToStackButton
{
    void tick() { timerCallback(); }
};

// After a send the pulse stays full for 27 ticks, then fades: it is still visible after 19 more
// and gone after 21. The message stands in for the tooltip until the pulse has ended.
TEST (SendToStackButton, HoldsTwentySevenTicksThenFadesAndRestoresItsTooltip)
{
    ProbeSendButton button;
    EXPECT_EQ (button.getName(), "SendToStack");
    // Read before the first send, which replaces it.
    const auto idleTooltip = button.getTooltip();

    button.flashSent ("3 files sent");
    for (int i = 0; i < 5; ++i)
        button.tick();
    button.flashSent ("4 files sent");  // a second send restarts the hold
    // The 5 ticks already spent are given back, so the hold is whole again.
    EXPECT_EQ (button.getHoldTicks(), 27);
    for (int i = 0; i < 27; ++i)
        button.tick();
    EXPECT_EQ (button.getPulseLevel(), 1.0f);
    EXPECT_EQ (button.getTooltip(), "4 files sent");

    for (int i = 0; i < 19; ++i)
        button.tick();
    EXPECT_GT (button.getPulseLevel(), 0.0f);
    for (int i = 0; i < 2; ++i)
        button.tick();
    EXPECT_EQ (button.getPulseLevel(), 0.0f);
    // The second send came while the first message was showing. What returns is the idle tooltip,
    // not "3 files sent".
    EXPECT_EQ (button.getTooltip(), idleTooltip);
}
} // namespace styled_button_test

namespace styled_button_subclass_test
{
using namespace widget_test;

// Copies the events, so they can be checked once the sink has been removed.
struct DragEvents : CorvaneActivity::Sink
{
    std::vector<CorvaneActivity::Event> events;
    void onEvent (const CorvaneActivity::Event& e, juce::int64) override { events.push_back (e); }
};

TEST (DragSelectedButton, DragsOnceAfterFivePixelsAndLogsTheSurface)
{
    struct Case { float distance; bool enabled; bool drags; };
    // 5 px are still a click's wobble and 5.6 px are a drag. The disabled button gets 20 px, so
    // distance cannot be what holds it back.
    const Case cases[] { { 5.0f, true, false }, { 5.6f, true, true }, { 20.0f, false, false } };
    for (const auto& c : cases)
    {
        DragSelectedButton button ("Drag", StyledButton::secondary, "split");
        button.setBounds (0, 0, 100, 30);
        // The gesture bypasses the toolkit's own check for disabled components, so the button's
        // handlers have to make it.
        button.setEnabled (c.enabled);
        button.getFilesToDrag = [] { return juce::StringArray { "/tmp/a.mid", "/tmp/b.mid" }; };
        std::vector<juce::StringArray> drags;
        // Stands in for the system's drag, recording the files and reporting success; the paths
        // need not exist.
        button.startExternalDrag = [&] (const juce::StringArray& files) { drags.push_back (files); return true; };
        int clicks = 0;
        button.onClick = [&] { ++clicks; };

        DragEvents sink;
        CorvaneActivity::addSink (&sink);
        MouseGesture gesture { button, { 10.0f, 10.0f } };
        gesture.press();
        gesture.dragTo ({ 10.0f + c.distance, 10.0f });
        gesture.dragTo ({ 10.0f + c.distance, 10.5f });  // a second move starts no second drag
        gesture.releaseAt ({ 10.0f + c.distance, 10.5f });
        // Removed before the checks, since the sink ends with this round of the loop and a failed
        // ASSERT would leave the test early.
        CorvaneActivity::removeSink (&sink);

        if (! c.drags)
        {
            EXPECT_TRUE (drags.empty()) << c.distance;
            continue;
        }
        ASSERT_EQ (drags.size(), 1u);
        EXPECT_EQ (drags[0].size(), 2);
        ASSERT_EQ (sink.events.size(), 1u);
        // The surface is the name given to the constructor, and the count is the number of files,
        // as text.
        EXPECT_EQ (sink.events[0].values, (juce::StringArray { "split", "2" }));
        // The release after a drag must not also count as a click.
        EXPECT_EQ (clicks, 0);
    }
}

TEST (SpeedCycleChip, RightClickCallsItsOwnCallbackInsteadOfTheClick)
{
    SpeedCycleChip chip ("1x", StyledButton::subtle);
    chip.setBounds (0, 0, 40, 24);
    int clicks = 0, rightClicks = 0;
    chip.onClick = [&] { ++clicks; };
    chip.onRightClick = [&] { ++rightClicks; };

    MouseGesture right { chip, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier };
    right.press();
    // Built by hand because releaseAt strips the mouse buttons, and the chip could then not tell a
    // right click by its release.
    chip.mouseUp (mouseAt (chip, { 10.0f, 10.0f }, { 10.0f, 10.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    // The button must not be left looking pressed after a click it handled differently.
    EXPECT_EQ (chip.getState(), juce::Button::buttonNormal);
}
} // namespace styled_button_subclass_test

namespace styled_button_focus_test
{
using namespace widget_test;

// Hands over the cause of a focus change without a window that could hold real focus.
struct FocusProbe : StyledButton
{
    using StyledButton::StyledButton;
    void focusBy (FocusChangeType cause) { focusGained (cause); }
};

// The ring depends on how focus came, not merely on having it: a mouse click leaves the picture
// unchanged, the tab key does not.
TEST (StyledButton, FocusRingOnlyWhenReachedByKeyboard)
{
    FocusProbe button ("Save", StyledButton::secondary);
    button.setBounds (0, 0, 120, 40);
    const auto plain = renderComponent (button);
    button.focusBy (juce::Component::focusChangedByMouseClick);
    EXPECT_TRUE (samePixels (renderComponent (button), plain));
    button.focusBy (juce::Component::focusChangedByTabKey);
    EXPECT_FALSE (samePixels (renderComponent (button), plain));
}
} // namespace styled_button_focus_test

namespace styled_button_width_test
{
using namespace widget_test;

/** The columns in which the label's pixels lie: where the button with its text differs from
    the same button without one. */
juce::Range<int> inkColumns (const juce::String& label, int style, int width)
{
    // Both buttons share style and size, so their faces cancel out and only the text is left as a
    // difference.
    StyledButton withText (label, style), bare ({}, style);
    withText.setSize (width, 32);
    bare.setSize (width, 32);
    const auto a = renderComponent (withText), b = renderComponent (bare);
    int first = -1, last = -1;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 32; ++y)
            if (argb (a, x, y) != argb (b, x, y))
            {
                first = first < 0 ? x : first;
                last = x;
                // One differing pixel is enough for a column, so the search moves on to the next.
                break;
            }
    // The end is exclusive: ink in columns 12 to 30 gives 12..31, a length of 19.
    return { first, last + 1 };
}

TEST (StyledButton, AtItsWholeTextWidthTheLabelIsNotElided)
{
    // Covers each of the four styles, and labels that end in dots of their own, which must not be
    // taken for an ellipsis.
    const std::pair<const char*, int> cases[] = {
        { "OK", StyledButton::secondary },          { "Rename...", StyledButton::danger },
        { "Rename...", StyledButton::secondary },   { "Delete", StyledButton::danger },
        { "Umbenennen...", StyledButton::primary }, { "Save Copy with Transformations", StyledButton::subtle },
    };
    for (const auto& [label, style] : cases)
    {
        StyledButton button (label, style);
        const int whole = button.getWidthForWholeText();
        // 400 px is far more than these labels need, so this is the length of the untouched text.
        const auto roomy = inkColumns (label, style, 400);
        const auto fitted = inkColumns (label, style, whole);
        // Centred at a different sub-pixel offset, the same glyphs may light one column more or less.
        EXPECT_NEAR (fitted.getLength(), roomy.getLength(), 1) << label << " at " << whole << " px";
        // Not padded without need: a few pixels less and a long label loses a letter to the ellipsis.
        if (roomy.getLength() > 40)
        {
            // 6 px less has to cost more than 2 columns of ink. Labels of 40 px or less are not
            // held to this.
            EXPECT_LT (inkColumns (label, style, whole - 6).getLength(), roomy.getLength() - 2) << label;
        }
    }
}
} // namespace styled_button_width_test

