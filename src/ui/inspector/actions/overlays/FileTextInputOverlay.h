#pragma once

// The modal panel in which the user types one line for a file action: a new
// file name, a key, a tempo or a drum mapping's name. It covers the whole
// window, dims it and shows a centred panel with the title, the message, the
// text field, in key mode the lists "Note" and "Major or minor", an optional
// switch, a red error line and the confirm and "Cancel" buttons.
//
// It knows nothing of files: the owner passes the texts (ready for display),
// a validator (empty answer = accepted, else the error shown under the
// field) and sets onSubmit, which receives the accepted text and must end
// the modal state with result 1 itself. Cancel and Escape end it with 0.
// The owner shows it modally and deletes it when that state ends.
//
// In key mode the lists follow the typed text through keyReader (a typed
// text to the short key form "F# min", or empty) and a pick in a list writes
// the key into the field. Message thread only.

#include "ui/widgets/controls/PillToggle.h"
#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FileTextInputOverlay : public juce::Component
{
public:
    using Validator = std::function<juce::String (const juce::String&)>;
    using KeyReader = std::function<juce::String (const juce::String&)>;

    std::function<void (const juce::String&)> onSubmit;

    FileTextInputOverlay (juce::String title, juce::String message, juce::String initialText, juce::String confirmText,
                          Validator validator, bool keyMode, juce::String toggleText, KeyReader keyReader = {});

    /** The panel: 32 px inside the overlay, 300 to 500 wide; 210 to 240 high,
        250 to 270 with the switch, 300 in key mode; centred. */
    juce::Rectangle<int> panelBounds() const;

    /** Runs the validator; shows its error, or hands the text to onSubmit. */
    void submit();
    void syncKeyListsFromText();
    void applyKeyListsToText();

    juce::TextEditor& getTextField() noexcept { return textField; }
    juce::String getErrorText() const { return errorLabel.getText(); }
    PillToggle& getToggle() noexcept { return toggle; }
    bool hasToggleSwitch() const noexcept { return hasToggle; }
    juce::ComboBox& getNoteList() noexcept { return noteList; }
    juce::ComboBox& getModeList() noexcept { return modeList; }
    StyledButton& getConfirmButton() noexcept { return confirmButton; }
    StyledButton& getCancelButton() noexcept { return cancelButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::String title, message;
    Validator validator;
    bool keyMode = false;
    bool hasToggle = false;
    KeyReader keyReader;
    juce::TextEditor textField;
    juce::Label errorLabel;
    PillToggle toggle;
    StyledButton confirmButton, cancelButton;
    juce::ComboBox noteList, modeList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileTextInputOverlay)
};
