// The pin-folder-to-genre question: its two answers with their modal
// results, the ways out that answer nothing, and its card and buttons.

#include "ui/inspector/actions/overlays/PinFolderToGenreOverlay.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace pin_folder_to_genre_overlay_test
{
struct PinFolderToGenreOverlayTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

/** The overlay shown modally in a window of 800 x 600, counting its answers. */
struct Shown
{
    // The callback given to enterModalState writes the modal result into this object. The last
    // argument tells JUCE not to delete the overlay when it is dismissed, since it is a member
    // here.
    Shown()
    {
        window.setSize (800, 600);
        window.addAndMakeVisible (overlay);
        overlay.setBounds (window.getLocalBounds());
        overlay.onApplyNow = [this] { answers.add ("now"); };
        overlay.onLater = [this] { answers.add ("later"); };
        overlay.enterModalState (false, juce::ModalCallbackFunction::create ([this] (int r) { result = r; }), false);
    }
    ~Shown()
    {
        // A test that leaves the overlay open ends it here, and the messages are delivered while
        // the object still exists. Otherwise the callback could run later and write through a
        // dangling pointer.
        if (overlay.isCurrentlyModal())
            overlay.exitModalState (-1);
        corvane::test::deliverPendingMessages();
    }
    // JUCE reports the end of a modal state through the message loop, so the result may be read
    // only after the pending messages are delivered.
    int ended()
    {
        corvane::test::deliverPendingMessages();
        return result;
    }

    // Declared before the overlay, so the overlay is destroyed first and leaves its parent while
    // that still exists.
    juce::Component window;
    PinFolderToGenreOverlay overlay { "Pin folder '/m/Loops' to genre 'House'?" };
    juce::StringArray answers;
    // Differs from 0, 1 and 2, the results the tests expect, so a callback that never ran is
    // noticed.
    int result = -1;
};

TEST_F (PinFolderToGenreOverlayTest, ApplyNowAndLaterAnswerAndEndWithOneAndTwo)
{
    {
        Shown shown;
        // triggerClick only posts the click. The answer and the modal result both arrive when
        // ended() delivers the messages.
        shown.overlay.getApplyNowButton().triggerClick();
        EXPECT_EQ (shown.ended(), 1);
        EXPECT_EQ (shown.answers, juce::StringArray ("now"));
    }
    {
        Shown shown;
        shown.overlay.getLaterButton().triggerClick();
        EXPECT_EQ (shown.ended(), 2);
        EXPECT_EQ (shown.answers, juce::StringArray ("later"));
    }
}

TEST_F (PinFolderToGenreOverlayTest, APlainEscapeOrAClickBesideTheButtonsEndsWithoutAnAnswer)
{
    {
        Shown shown;
        // Ctrl+Escape and Return must both be passed on, and the next check shows that neither
        // ended the question.
        EXPECT_FALSE (shown.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
        EXPECT_FALSE (shown.overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_TRUE (shown.overlay.isCurrentlyModal());
        EXPECT_TRUE (shown.overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        // Zero is the result for leaving without an answer, and neither callback has run.
        EXPECT_EQ (shown.ended(), 0);
        EXPECT_TRUE (shown.answers.isEmpty());
    }
    {
        Shown shown;
        // The point (5, 5) lies well outside the card, which starts at (175, 195) in this window.
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                      juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &shown.overlay, &shown.overlay, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        shown.overlay.mouseDown (click);
        EXPECT_EQ (shown.ended(), 0);
        EXPECT_TRUE (shown.answers.isEmpty());
    }
}

TEST_F (PinFolderToGenreOverlayTest, TheCardKeepsItsSizesAndLaterSitsRightOfApplyNowInsideIt)
{
    // The card is centred at 450 x 210, shrinks to keep 16 px on each side, and stops at 280 x
    // 170. In a window of 200 x 150 that least size sticks out, which gives the negative corner
    // (-40, -10).
    const struct { int w, h; juce::Rectangle<int> card; } cases[] = {
        { 800, 600, { 175, 195, 450, 210 } },
        { 400, 220, { 16, 16, 368, 188 } },
        { 200, 150, { -40, -10, 280, 170 } },
    };
    for (const auto& c : cases)
    {
        PinFolderToGenreOverlay overlay ("Question");
        overlay.setSize (c.w, c.h);
        EXPECT_EQ (overlay.cardBounds(), c.card) << c.w;
        // The buttons keep 22 px from the card's sides. At 800 x 600 Later ends at x 603 and
        // starts at y 351, which is 54 above the card's bottom.
        const auto inner = c.card.reduced (22);
        const auto later = overlay.getLaterButton().getBounds();
        const auto now = overlay.getApplyNowButton().getBounds();
        EXPECT_EQ (later.getRight(), inner.getRight()) << c.w;
        EXPECT_EQ (later.getY(), c.card.getBottom() - 54) << c.w;
        EXPECT_EQ (now.getRight() + 8, later.getX()) << c.w;
        EXPECT_GE (now.getX(), inner.getX()) << c.w;
        EXPECT_GE (later.getWidth(), 88) << c.w;
        EXPECT_GE (now.getWidth(), 96) << c.w;
    }
}
} // namespace pin_folder_to_genre_overlay_test
