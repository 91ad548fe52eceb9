// The notice and the text input overlay: geometry, keys, the validator's
// error line and the key lists.

#include "ui/inspector/actions/overlays/FileTextInputOverlay.h"
#include "ui/inspector/actions/overlays/MessageOverlay.h"

#include <gtest/gtest.h>

namespace text_overlays_test
{
// Keeps JUCE initialised for the length of each test, as the overlays are components.
struct GuiFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};

using MessageOverlayTest = GuiFixture;
using FileTextInputOverlayTest = GuiFixture;

TEST_F (MessageOverlayTest, TheCardKeepsItsLeastSizeAndOnlyPlainKeysClose)
{
    MessageOverlay overlay ("Title", "Body");
    overlay.setSize (200, 150);
    // The least card is 280 x 180 and stays centred even when it is larger than the window, hence
    // (200 - 280) / 2 = -40 and (150 - 180) / 2 = -15.
    EXPECT_EQ (overlay.cardBounds(), juce::Rectangle<int> (-40, -15, 280, 180));
    overlay.setSize (1000, 800);
    // In a large window the width stops growing at 460.
    EXPECT_EQ (overlay.cardBounds().getWidth(), 460);

    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (FileTextInputOverlayTest, ThePanelFollowsTheWindowAndTheConfiguration)
{
    struct Case
    {
        int w, h;
        bool keyMode;
        const char* toggle;
        juce::Rectangle<int> panel;
    };
    // The panel is 500 x 240 where there is room. The key lists add 60 px of height and the toggle
    // 30. A narrow window takes 32 px off the width, 400 giving 368, but never below 300 x 210, so
    // at 300 x 200 the panel starts at y -5.
    const Case cases[] {
        { 400, 300, false, "", { 16, 30, 368, 240 } },
        { 300, 200, false, "", { 0, -5, 300, 210 } },
        { 1200, 900, false, "", { 350, 330, 500, 240 } },
        { 1200, 900, true, "", { 350, 300, 500, 300 } },
        { 800, 600, false, "Also change", { 150, 165, 500, 270 } },
    };
    for (const auto& c : cases)
    {
        FileTextInputOverlay overlay ("T", "M", "", "OK", {}, c.keyMode, c.toggle);
        overlay.setSize (c.w, c.h);
        EXPECT_EQ (overlay.panelBounds(), c.panel) << c.w << "x" << c.h;
    }
}

// The validator answers with the error text, empty for accepted. It may trim for its own check,
// but the owner gets the text as typed, blanks included.
TEST_F (FileTextInputOverlayTest, ARefusedTextShowsTheErrorAndAnAcceptedOneReachesTheOwnerUnchanged)
{
    FileTextInputOverlay overlay ("T", "M", "19", "OK",
                                  [] (const juce::String& t) { return t.trim() == "120" ? juce::String() : juce::String ("bad"); },
                                  false, "");
    juce::StringArray submitted;
    overlay.onSubmit = [&] (const juce::String& t) { submitted.add (t); };

    // The refused "19" must set the error line and must not reach onSubmit.
    overlay.submit();
    EXPECT_EQ (overlay.getErrorText(), "bad");
    EXPECT_TRUE (submitted.isEmpty());

    overlay.getTextField().setText (" 120 ", false);
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (submitted, juce::StringArray (" 120 "));
    EXPECT_FALSE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
}

// When a menu closes, the window's focus may go back to the component that
// had it before (the table, behind the overlay); its keys then reach the
// overlay, which must hand them to the field instead of dropping them.
TEST_F (FileTextInputOverlayTest, TypingWhileTheFieldHasNoFocusStillWritesIntoIt)
{
    FileTextInputOverlay overlay ("T", "M", "old", "OK", {}, false, "");
    juce::StringArray submitted;
    overlay.onSubmit = [&] (const juce::String& t) { submitted.add (t); };
    // With the old text selected, the first typed character has to replace it and the next ones
    // have to follow, so the result is "New" and not "oldNew".
    overlay.getTextField().selectAll();
    // The test proves nothing if the field has the focus, so it stops here in that case.
    ASSERT_FALSE (overlay.getTextField().hasKeyboardFocus (false));

    for (const auto c : juce::String ("New"))
        EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (c, {}, c)));
    EXPECT_TRUE (overlay.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (submitted, juce::StringArray ("New"));
}

TEST_F (FileTextInputOverlayTest, TheKeyListsFollowTheTypedKeyAndWriteAPickedOne)
{
    // Stands in for the key reader: two texts are understood, and an empty result means the text
    // is no key.
    auto reader = [] (const juce::String& t) {
        return t == "bb min" ? juce::String ("Bb min") : (t == "g" ? juce::String ("G") : juce::String());
    };
    FileTextInputOverlay overlay ("T", "M", "bb min", "OK", {}, true, "", reader);
    // The lists are already set by the constructor, from the reader's "Bb min" rather than from
    // the raw text.
    EXPECT_EQ (overlay.getNoteList().getText(), "A#");   // a flat root selects its sharp twin
    EXPECT_EQ (overlay.getModeList().getSelectedId(), 2);

    // The field reports its changes later, through the message loop.
    auto type = [&] (const char* text) {
        overlay.getTextField().setText (text, false);
        overlay.syncKeyListsFromText();
    };
    // An unreadable text clears both lists, id 0 being no selection in a JUCE combo box, so the
    // earlier choice does not linger.
    type ("no key");
    EXPECT_EQ (overlay.getNoteList().getSelectedId(), 0);
    EXPECT_EQ (overlay.getModeList().getSelectedId(), 0);

    type ("g");
    EXPECT_EQ (overlay.getNoteList().getText(), "G");
    // The reader gives a root without a mode, so the mode list stays empty rather than guessing
    // major.
    EXPECT_EQ (overlay.getModeList().getSelectedId(), 0);

    type ("");
    // Set without a notification, so the field changes only through the call below and not through
    // a list callback.
    overlay.getNoteList().setSelectedId (8, juce::dontSendNotification);   // G
    overlay.applyKeyListsToText();
    // A note picked with no mode chosen becomes major, and the mode list is brought in line with
    // the text.
    EXPECT_EQ (overlay.getTextField().getText(), "G maj");
    EXPECT_EQ (overlay.getModeList().getSelectedId(), 1);
}
} // namespace text_overlays_test
