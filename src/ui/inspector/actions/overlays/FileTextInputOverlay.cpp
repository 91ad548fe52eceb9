/*
 * Runs a modal dialog around one text field, whose text is the only value submitted. Return, from
 * the field or the overlay, and the confirm button all go to submit, which shows the validator's
 * message or passes the text to onSubmit. In key mode two lists mirror the field: typing updates
 * the lists, and choosing from a list rewrites the text. Both directions write silently, which
 * keeps them from triggering each other.
 */
#include "ui/inspector/actions/overlays/FileTextInputOverlay.h"

#include "ui/inspector/actions/overlays/OverlayCard.h"
#include "analysis/harmony/KeyRootParsing.h"
#include "ui/inspector/actions/overlays/OverlayKeys.h"
#include "ui/widgets/painters/EditorFormatting.h"

namespace
{
// Indexed by pitch class from C; list ids are the index plus 1.
const char* const noteNames[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
}

FileTextInputOverlay::FileTextInputOverlay (juce::String titleText, juce::String messageText, juce::String initialText,
                                            juce::String confirmText, Validator validatorToUse, bool useKeyMode,
                                            juce::String toggleText, KeyReader keyReaderToUse)
    : title (std::move (titleText)), message (std::move (messageText)), validator (std::move (validatorToUse)),
      keyMode (useKeyMode), hasToggle (toggleText.isNotEmpty()), keyReader (std::move (keyReaderToUse)),
      toggle (toggleText, PillToggle::labelledSwitch), confirmButton (confirmText, StyledButton::primary),
      cancelButton (TRANS ("Cancel"), StyledButton::secondary)
{
    setWantsKeyboardFocus (true);

    textField.setMultiLine (false);
    // Set without a change message, as is every text this class writes itself.
    textField.setText (initialText, false);
    textField.setSelectAllWhenFocused (true);
    textField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1e1e1e));
    textField.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    textField.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff444444));
    textField.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff5a5a5a));
    // The field handles Return and Escape itself while it has the focus; keyPressed covers the
    // times when the overlay gets them.
    textField.onReturnKey = [this] { submit(); };
    textField.onEscapeKey = [this] { exitModalState (0); };

    errorLabel.setFont (juce::Font (11.0f));
    errorLabel.setColour (juce::Label::textColourId, juce::Colour (0xffff7777));
    errorLabel.setJustificationType (juce::Justification::centredLeft);

    confirmButton.onClick = [this] { submit(); };
    cancelButton.onClick = [this] { exitModalState (0); };

    addAndMakeVisible (textField);
    addAndMakeVisible (errorLabel);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    // Without a label the toggle never becomes a child, and resized gives it no room.
    if (hasToggle)
        addAndMakeVisible (toggle);

    if (keyMode)
    {
        for (auto* list : { &noteList, &modeList })
        {
            list->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141414));
            list->setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff3a3a3a));
        }
        // Ids start at 1 because a ComboBox uses 0 for "nothing selected".
        for (int i = 0; i < 12; ++i)
            noteList.addItem (noteNames[i], i + 1);
        modeList.addItem ("maj", 1);
        modeList.addItem ("min", 2);
        noteList.setTextWhenNothingSelected (TRANS ("Note"));
        modeList.setTextWhenNothingSelected (TRANS ("Major or minor"));
        textField.onTextChange = [this] { syncKeyListsFromText(); };
        noteList.onChange = [this] { applyKeyListsToText(); };
        modeList.onChange = [this] { applyKeyListsToText(); };
        addAndMakeVisible (noteList);
        addAndMakeVisible (modeList);
        // The initial text was set before the callback existed, so the lists have to be matched to
        // it once here.
        syncKeyListsFromText();
    }
}

// Used by paint and resized alike. Height follows the window between two limits: with neither key
// mode nor toggle, a 260 px high window gives 228, within 210 to 240. Key mode is fixed at 300.
// Width is the window's less 32, held to 300 to 500, so a narrower window cuts the panel at its
// sides.
juce::Rectangle<int> FileTextInputOverlay::panelBounds() const
{
    const int w = getWidth(), h = getHeight();
    const int width = w - 32 < 300 ? 300 : juce::jmin (w - 32, 500);
    const int low = keyMode ? 300 : (hasToggle ? 250 : 210);
    const int high = keyMode ? 300 : (hasToggle ? 270 : 240);
    const int height = juce::jmin (juce::jmax (h - 32, low), high);
    return { w / 2 - width / 2, h / 2 - height / 2, width, height };
}

void FileTextInputOverlay::paint (juce::Graphics& g)
{
    const auto panel = panelBounds();
    OverlayCard::paintBackdropAndCard (g, panel.toFloat());

    auto inner = panel.reduced (22);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    // Every slice here and in resized is capped by the height that is left.
    g.drawText (title, inner.removeFromTop (juce::jmin (inner.getHeight(), 28)), juce::Justification::centredLeft, true);
    inner.removeFromTop (juce::jmin (inner.getHeight(), 10));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (13.0f));
    // Title 28, gap 10 and message 58 or 76 end at 96 or 114, 4 px above the field that resized
    // places at 100 or 118. Changing one of these heights means changing the other method too.
    g.drawFittedText (message, inner.removeFromTop (juce::jmin (inner.getHeight(), keyMode ? 76 : 58)),
                      juce::Justification::topLeft, keyMode ? 4 : 3);
}

void FileTextInputOverlay::resized()
{
    const auto panel = panelBounds();
    const auto innerArea = panel.reduced (22);
    // A copy is cut from the top for the rows, while innerArea stays whole so that the buttons can
    // be placed from the bottom.
    auto inner = innerArea;
    inner.removeFromTop (juce::jmin (inner.getHeight(), keyMode ? 118 : 100));
    textField.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 30)));
    if (keyMode)
    {
        inner.removeFromTop (juce::jmin (inner.getHeight(), 6));
        auto row = inner.removeFromTop (juce::jmin (inner.getHeight(), 30));
        // Both lists get equal shares around the 8 px gap: a row of 456 gives 224 + 8 + 224.
        noteList.setBounds (row.removeFromLeft ((row.getWidth() - 8) / 2));
        row.removeFromLeft (juce::jmin (row.getWidth(), 8));
        modeList.setBounds (row);
    }
    if (hasToggle)
    {
        inner.removeFromTop (juce::jmin (inner.getHeight(), 6));
        toggle.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 24)));
    }
    inner.removeFromTop (juce::jmin (inner.getHeight(), 6));
    errorLabel.setBounds (inner.removeFromTop (juce::jmin (inner.getHeight(), 22)));

    auto buttons = innerArea.withTop (innerArea.getBottom() - juce::jmin (innerArea.getHeight(), 32));
    // At least 88 px, more for a longer label, but never more than the row has.
    const int cancelWidth = juce::jmin (juce::jmax (88, getTextButtonWidth (cancelButton.getButtonText(), juce::Font::plain)),
                                         buttons.getWidth());
    cancelButton.setBounds (buttons.removeFromRight (cancelWidth));
    buttons.removeFromRight (juce::jmin (buttons.getWidth(), 8));
    // Measured after Cancel and the gap are taken, so a long confirm label shrinks to the rest and
    // does not cover Cancel.
    const int confirmWidth = juce::jmin (juce::jmax (88, getTextButtonWidth (confirmButton.getButtonText(), juce::Font::bold)),
                                          buttons.getWidth());
    confirmButton.setBounds (buttons.removeFromRight (confirmWidth));
}

bool FileTextInputOverlay::keyPressed (const juce::KeyPress& key)
{
    // Tested before the forwarding below, so that Escape and Return close or submit even when the
    // field lacks the focus.
    if (OverlayKeys::isPlain (key, juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }
    if (OverlayKeys::isPlain (key, juce::KeyPress::returnKey))
    {
        submit();
        return true;
    }
    // Keys meant for the field can arrive here: when a menu that opened the
    // dialog closes, the window gives its focus back to what had it before
    // (behind this modal overlay), and the keys of a blocked component go to
    // the modal one. The field takes the focus and the key.
    if (! textField.hasKeyboardFocus (false) && textField.isEnabled())
    {
        // Focus can only be grabbed while the field is on screen; the key is passed on either way,
        // so the first typed character is not lost.
        if (textField.isShowing())
            textField.grabKeyboardFocus();
        return textField.keyPressed (key);
    }
    // Reached when the field has the focus and left the key unused, or when it is disabled.
    return false;
}

void FileTextInputOverlay::submit()
{
    // Read untrimmed, so blanks around the text reach both the validator and onSubmit.
    auto text = textField.getText();
    // Without a validator any text is accepted, the empty one included.
    const auto error = validator != nullptr ? validator (text) : juce::String();
    if (error.isNotEmpty())
    {
        errorLabel.setText (error, juce::dontSendNotification);
        return;
    }
    // The modal state is not ended here; after a successful check the dialog stays open until
    // onSubmit's side closes it.
    if (onSubmit != nullptr)
        onSubmit (text);
}

void FileTextInputOverlay::syncKeyListsFromText()
{
    // Any edit withdraws the last error, which was about the old text.
    errorLabel.setText ({}, juce::dontSendNotification);
    // Without a reader, or for text it cannot read as a key, both lists fall back to their
    // placeholder texts.
    const auto key = keyReader != nullptr ? keyReader (textField.getText()) : juce::String();
    int noteId = 0, modeId = 0;
    if (key.isNotEmpty())
    {
        // For "F# min" the part before the blank is "F#"; root 6 gives note id 7, and the ending
        // gives mode id 2.
        const auto root = parseKeyRoot (key.upToFirstOccurrenceOf (" ", false, false));
        noteId = root.valid ? (int) root.root + 1 : 0;
        modeId = key.endsWith (" min") ? 2 : (key.endsWith (" maj") ? 1 : 0);
    }
    // Without notification: the lists must never write back while the user types.
    noteList.setSelectedId (noteId, juce::dontSendNotification);
    modeList.setSelectedId (modeId, juce::dontSendNotification);
}

void FileTextInputOverlay::applyKeyListsToText()
{
    // The text needs both parts, so a list not yet used gets its first entry: choosing only "min"
    // writes "C min". Silent, or its onChange would run this method again.
    if (noteList.getSelectedId() == 0)
        noteList.setSelectedId (1, juce::dontSendNotification);
    if (modeList.getSelectedId() == 0)
        modeList.setSelectedId (1, juce::dontSendNotification);
    const auto note = juce::String (noteNames[juce::jlimit (1, 12, noteList.getSelectedId()) - 1]);
    // No change message, so syncKeyListsFromText does not run; that is why the error is cleared
    // separately below.
    textField.setText (note + " " + (modeList.getSelectedId() == 2 ? "min" : "maj"), false);
    errorLabel.setText ({}, juce::dontSendNotification);
}
