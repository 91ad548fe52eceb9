/*
 * Checks the message dialog's layout, and how its answers reach the caller. The layout tests build
 * the dialog directly and compare the card with sizes worked out by hand. The others open it
 * through the show...Dialog functions, mostly from a panel nested in a desktop window, then answer
 * by key, by button or by destroying the window. Answers may arrive through the message queue, so
 * these tests pump messages until the callback has run before they look at its result.
 */
#include "ui/widgets/WidgetTestSupport.h"

#include "ui/widgets/overlays/CorvaneMessageDialog.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvane_message_dialog_test
{
using namespace widget_test;

// The expected heights follow 130 + 20 per row, with 45 characters to a row at width 400: (400 -
// 40) / 8. For 100 characters that is 3 rows, so 190. An empty message still counts as one row,
// giving 150, and "\n\n" counts as three.
TEST (CorvaneMessageDialog, CardGrowsWithRowsButtonsAndOptions)
{
    struct Case
    {
        const char* name;
        juce::String message;
        bool textInput, checkBox;
        int width, height;
    };
    // The two-byte cases show that characters are counted, not bytes: 45 of them take 90 bytes yet
    // stay on one row. 25 lines would need 630, but the height stops at 520. The check box adds
    // its 28 on top of that limit, and the text field adds 40.
    const Case cases[] {
        { "empty", {}, false, false, 400, 150 },
        { "100 characters", juce::String::repeatedString ("x", 100), false, false, 400, 190 },
        { "two short lines", "Saved.\nDone.", false, false, 400, 170 },
        { "two empty lines", "\n\n", false, false, 400, 190 },
        { "45 two-byte characters fit one row", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 45), false, false, 400, 150 },
        { "46 two-byte characters", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 46), false, false, 400, 170 },
        { "25 lines", juce::String::repeatedString ("a\n", 24) + "a", false, false, 400, 520 },
        { "25 lines with check box", juce::String::repeatedString ("a\n", 24) + "a", false, true, 400, 548 },
        { "text field", "Name?", true, false, 400, 190 },
    };
    for (const auto& c : cases)
    {
        CorvaneMessageDialog dialog ("Title", c.message, false, "OK", {}, c.textInput, {}, c.checkBox, "Don't ask", false, {});
        EXPECT_EQ (dialog.getCardWidth(), c.width) << c.name;
        EXPECT_EQ (dialog.getCardHeight(), c.height) << c.name;
    }
}

// Two long buttons need more room than the usual 400, so the card widens and its message rows get
// longer with it.
TEST (CorvaneMessageDialog, WideButtonsWidenTheCardAndItsLines)
{
    const auto longText = juce::String::repeatedString ("Save everything ", 4);
    const int buttonWidth = CorvaneMessageDialog::buttonWidthFor (longText);
    // Makes sure the case is a real one: two buttons over 200 wide plus the gap exceed the 360
    // usable in a 400 card.
    ASSERT_GT (buttonWidth, 200);
    EXPECT_EQ (CorvaneMessageDialog::buttonWidthFor ("OK"), 106);

    const auto message = juce::String::repeatedString ("x", 60);
    CorvaneMessageDialog dialog ("Title", message, true, longText, longText, false, {}, false, {}, false, {});
    // Two buttons, the 8 between them and 20 of padding on each side.
    const int width = 2 * buttonWidth + 8 + 40;
    EXPECT_EQ (dialog.getCardWidth(), width);
    const int perLine = (width - 40) / 8;
    // The division rounds up, so a partly filled last row counts as a whole one.
    EXPECT_EQ (dialog.getCardHeight(), 20 * ((60 + perLine - 1) / perLine) + 130);

    dialog.setSize (1000, 700);
    const auto card = dialog.getCardBounds();
    // The card is centred in the 1000 wide dialog, so its left edge lies half its width left of
    // 500.
    EXPECT_EQ (card.getX(), 500 - width / 2);
    // The primary button is the leftmost, the row centred in the card.
    const auto first = dialog.getFirstButton().getBounds();
    const auto second = dialog.getSecondButton()->getBounds();
    EXPECT_EQ (first.getRight() + 8, second.getX());
    EXPECT_EQ (first.getX() - card.getX(), card.getRight() - second.getRight());
    // The buttons sit in a strip 55 high at the foot of the card, 11 below the strip's top.
    EXPECT_EQ (first.getY(), card.getBottom() - 55 + 11);
}

// A desktop window for the dialog to cover, with a nested panel as the caller.
struct Window
{
    // Held by pointer so that a test can destroy the window while this struct, and the panel in
    // it, live on.
    std::unique_ptr<juce::Component> top = std::make_unique<juce::Component>();
    juce::Component panel;

    Window()
    {
        top->setBounds (0, 0, 900, 700);
        top->addAndMakeVisible (panel);
        panel.setBounds (100, 100, 300, 200);
        top->addToDesktop (0);
        top->setVisible (true);
    }

    // Searches the top component's direct children only, so a dialog added to the panel would not
    // be found. Must not be called once top has been reset.
    CorvaneMessageDialog* dialog() const
    {
        for (auto* child : top->getChildren())
            if (auto* d = dynamic_cast<CorvaneMessageDialog*> (child))
                return d;
        return nullptr;
    }
};

// Plain Escape answers 0 and Return answers 1. Ctrl+Escape and an ordinary letter must be refused
// by keyPressed() and leave the dialog open without an answer.
TEST (CorvaneMessageDialog, CoversTheTopLevelWindowAndAnswersByKeys)
{
    struct Case { juce::KeyPress key; std::optional<int> result; };
    const Case cases[] {
        { juce::KeyPress (juce::KeyPress::escapeKey), 0 },
        { juce::KeyPress (juce::KeyPress::returnKey), 1 },
        { juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), std::nullopt },
        { juce::KeyPress ('a'), std::nullopt },
    };
    for (const auto& c : cases)
    {
        Window window;
        std::optional<int> result;
        showThreeButtonDialog (&window.panel, "Unsaved Changes", "Save first?", "Save", "Discard", "Cancel",
                               [&] (int r) { result = r; });
        auto* dialog = window.dialog();
        ASSERT_NE (dialog, nullptr);
        // The caller passed the nested panel, yet the dialog fills the whole window.
        EXPECT_EQ (dialog->getBounds(), window.top->getLocalBounds());
        EXPECT_TRUE (dialog->isCurrentlyModal());

        EXPECT_EQ (dialog->keyPressed (c.key), c.result.has_value());
        // Gives a queued answer time to arrive; without it, the cases expecting no answer would
        // pass too early.
        pumpMessages (30);
        EXPECT_EQ (result, c.result) << c.key.getTextDescription();
        if (! c.result)
        {
            // The key was ignored, so the dialog is still open. Its third button ends the case
            // with 3, which differs from Escape's 0 although the button reads "Cancel".
            dialog->getThirdButton()->triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return result.has_value(); }));
            EXPECT_EQ (*result, 3);
        }
        EXPECT_TRUE (pumpUntil ([&] { return window.dialog() == nullptr; }));
    }
}

TEST (CorvaneMessageDialog, CallbackRunsAfterTheModalStateAndBeforeDeletion)
{
    Window window;
    // Becomes null when the dialog is deleted, which lets the callback and the last check tell
    // whether it still exists.
    juce::Component::SafePointer<CorvaneMessageDialog> seen;
    // Both start at the value that fails the test, so a callback that never ran cannot pass.
    bool stillThere = false, stillModal = true;
    showConfirmDialog (&window.panel, "Delete?", "Delete 3 files?", "Delete", "Cancel", [&] (bool) {
        stillThere = seen != nullptr;
        stillModal = seen != nullptr && seen->isCurrentlyModal();
    });
    // Set only after the show call returns; the callback reads it later, once the button has been
    // clicked.
    seen = window.dialog();
    ASSERT_NE (seen, nullptr);
    seen->getFirstButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return stillThere; }));
    EXPECT_FALSE (stillModal);
    EXPECT_TRUE (pumpUntil ([&] { return seen == nullptr; }));
}

// Destroying the window under an open question counts as "no": the callback still runs, with
// false.
TEST (CorvaneMessageDialog, LosingTheWindowAnswersNoAndFreesTheDialog)
{
    Window window;
    std::optional<bool> answer;
    showConfirmDialog (&window.panel, "Replace cell?", "Replace it?", "Replace", "Cancel",
                       [&] (bool ok) { answer = ok; });
    juce::Component::SafePointer<CorvaneMessageDialog> dialog (window.dialog());
    ASSERT_NE (dialog, nullptr);

    // Freed with the window, before any message is delivered: a window that
    // goes because the program ends leaves nothing behind.
    window.top.reset();
    // Checked before any pumping, so the dialog's deletion cannot have depended on a message. The
    // answer may, hence the wait that follows.
    EXPECT_EQ (dialog, nullptr);
    ASSERT_TRUE (pumpUntil ([&] { return answer.has_value(); }));
    EXPECT_FALSE (*answer);
}

// Accepting hands over the text without the spaces and tab around it. Cancelling gives false and
// an empty string, even though the field holds text.
TEST (CorvaneMessageDialog, TextInputIsTrimmedAndCancelGivesNothing)
{
    // viaReturnKey selects the keyboard in general: Return when accept is set, Escape when it is
    // not. Otherwise the matching button is clicked.
    struct Case { bool accept; bool viaReturnKey; bool ok; juce::String text; };
    const Case cases[] {
        { true, false, true, "My Mapping" },
        { true, true, true, "My Mapping" },
        { false, false, false, {} },
        { false, true, false, {} },
    };
    for (const auto& c : cases)
    {
        Window window;
        std::optional<std::pair<bool, juce::String>> answer;
        showTextInputDialog (&window.panel, "Rename Mapping", "New name:", "old", "Rename", "Cancel",
                             [&] (bool ok, juce::String text) { answer = std::pair { ok, text }; });
        auto* dialog = window.dialog();
        ASSERT_NE (dialog, nullptr);
        auto* field = dialog->getTextField();
        ASSERT_NE (field, nullptr);
        // One message row gives 150, and the field adds 40.
        EXPECT_EQ (dialog->getCardHeight(), 190);
        field->setText ("  My Mapping \t");

        // The field's key handlers are called directly, so the test does not depend on the field
        // having keyboard focus.
        if (c.viaReturnKey)
            (c.accept ? field->onReturnKey : field->onEscapeKey)();
        else
            (c.accept ? dialog->getFirstButton() : *dialog->getSecondButton()).triggerClick();
        ASSERT_TRUE (pumpUntil ([&] { return answer.has_value(); }));
        EXPECT_EQ (answer->first, c.ok);
        EXPECT_EQ (answer->second, c.text);
    }
}

// The text function names the first button when the dialog opens and again at each tick or untick.
TEST (CorvaneMessageDialog, CheckBoxStateReachesTheCallerAndRenamesConfirm)
{
    Window window;
    std::optional<std::pair<bool, bool>> answer;
    showConfirmWithCheckBoxDialog (&window.panel, "Replace cell?", "The cell holds a file.", "Replace", "Cancel",
                                   "Don't ask again", true,
                                   [] (bool ticked) { return ticked ? juce::String ("Always replace") : juce::String ("Replace"); },
                                   [&] (bool ok, bool ticked) { answer = std::pair { ok, ticked }; });
    auto* dialog = window.dialog();
    ASSERT_NE (dialog, nullptr);
    auto* box = dialog->getCheckBox();
    EXPECT_TRUE (box->getToggleState());
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "Always replace");
    // The synchronous notification runs the listeners before this returns, so the new button text
    // can be read at once.
    box->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "Replace");

    dialog->getFirstButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return answer.has_value(); }));
    // The box is reported as it stood when the button was clicked, not as it was first set.
    EXPECT_EQ (*answer, (std::pair { true, false }));

    // Without a text function the button keeps its text; Escape still reports the box.
    std::optional<bool> ticked;
    showMessageWithCheckBoxDialog (&window.panel, "Several Masters are open.", "Only one plays.", "OK",
                                   "Got it - don't show this again", [&] (bool t) { ticked = t; });
    dialog = window.dialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getCheckBox()->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (dialog->getFirstButton().getButtonText(), "OK");
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ticked.has_value(); }));
    EXPECT_TRUE (*ticked);
}

TEST (CorvaneMessageDialog, MessageDialogCallsOnClosedOnce)
{
    Window window;
    int closed = 0;
    showMessageDialog (&window.panel, "Genre Failed", "The library is busy.", [&] { ++closed; });
    auto* dialog = window.dialog();
    ASSERT_NE (dialog, nullptr);
    // A plain message has one button, and getSecondButton() returns nullptr for the missing one.
    EXPECT_EQ (dialog->getSecondButton(), nullptr);
    dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return closed > 0; }));
    // Keeps pumping after the first call so that a second one would be counted.
    pumpMessages (30);
    EXPECT_EQ (closed, 1);
}
} // namespace corvane_message_dialog_test

namespace corvane_message_dialog_desktop_test
{
using namespace widget_test;

// With no window to cover, the dialog itself is a desktop component of just the card's size: 400
// by 150 for a one-row message.
TEST (CorvaneMessageDialog, WithoutAParentItIsACardOnTheDesktop)
{
    std::optional<bool> answer;
    showConfirmDialog (nullptr, "Quit?", "Stop the scan?", "Stop", "Keep", [&] (bool ok) { answer = ok; });
    // There is no parent to search, so the dialog is taken from the modal manager, where index 0
    // is the frontmost modal component. If there is none, the cast gives nullptr and the assertion
    // below fails.
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    juce::Component::SafePointer<CorvaneMessageDialog> dialog (dynamic_cast<CorvaneMessageDialog*> (modal));
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_EQ (dialog->getWidth(), 400);
    EXPECT_EQ (dialog->getHeight(), 150);

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (pumpUntil ([&] { return answer.has_value(); }));
    EXPECT_TRUE (*answer);
    // It must also be deleted after answering, though no parent window goes away here.
    EXPECT_TRUE (pumpUntil ([&] { return dialog == nullptr; }));
}
} // namespace corvane_message_dialog_desktop_test
