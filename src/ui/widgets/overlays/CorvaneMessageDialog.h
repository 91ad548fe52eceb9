#pragma once

// The window's own message box: notices, yes-or-no questions, a one-line
// prompt, questions with a "don't ask again" check box and three-way
// questions. Callers use the show functions below; they return at once.
//
// A launched dialog covers its parent's top-level component, dims it and
// draws a card in its centre; it is modal (the rest of the window gets no
// mouse or keys) until a button, Return (1), Escape (0) or the loss of its
// window (0) ends it. The modal manager then calls the caller's callback on
// the message thread and deletes the dialog afterwards, so the callback can
// still read the text field and check box (through a weak reference; both
// count as empty when gone). A dialog whose window goes is deleted with it,
// before its callback runs. Nobody keeps a pointer to a launched dialog.
// Asking never blocks: this build has no modal loops. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class CorvaneMessageDialog : public juce::Component
{
public:
    CorvaneMessageDialog (const juce::String& title, const juce::String& message, bool hasSecondButton,
                          const juce::String& firstButtonText, const juce::String& secondButtonText, bool hasTextInput,
                          const juce::String& initialText, bool hasCheckBox, const juce::String& checkBoxText,
                          bool hasThirdButton, const juce::String& thirdButtonText);
    ~CorvaneMessageDialog() override;

    /** Shows the dialog over parent's top-level component (on the desktop
        when parent is null) and makes it modal; it deletes itself after
        onModalResult has run. */
    void launch (juce::Component* parent, std::function<void (int)> onModalResult);

    int getCardWidth() const noexcept { return cardWidth; }
    int getCardHeight() const noexcept { return cardHeight; }
    juce::Rectangle<int> getCardBounds() const;

    StyledButton& getFirstButton() noexcept { return *firstButton; }
    StyledButton* getSecondButton() noexcept { return secondButton.get(); }
    StyledButton* getThirdButton() noexcept { return thirdButton.get(); }
    juce::TextEditor* getTextField() noexcept { return textField.get(); }
    juce::ToggleButton* getCheckBox() noexcept { return checkBox.get(); }
    juce::Label& getMessageLabel() noexcept { return *messageLabel; }

    /** Width of a button with this text: bold 13 px text + 28, at least 106. */
    static int buttonWidthFor (const juce::String& text);

    /** Rows the message takes at charsPerLine code points per line. */
    static int countMessageRows (const juce::String& message, int charsPerLine);

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void computeCardSize (const juce::String& message);

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<StyledButton> firstButton;
    std::unique_ptr<StyledButton> secondButton;
    std::unique_ptr<StyledButton> thirdButton;
    std::unique_ptr<juce::TextEditor> textField;
    std::unique_ptr<juce::ToggleButton> checkBox;
    bool hasTextInput = false;
    bool hasCheckBox = false;
    bool launched = false;
    int cardWidth = 400;
    int cardHeight = 150;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneMessageDialog)
};

/** A notice with one "OK" button; onClosed runs once it has closed. */
void showMessageDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        std::function<void()> onClosed = {});

/** true for the confirm button (or Return), false for anything else. */
void showConfirmDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                        const juce::String& confirmText, const juce::String& cancelText,
                        std::function<void (bool)> onResult);

/** (true, trimmed text) when accepted; (false, "") otherwise. */
void showTextInputDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                          const juce::String& initialText, const juce::String& okText, const juce::String& cancelText,
                          std::function<void (bool, juce::String)> onResult);

/** (confirmed, ticked). confirmTextForState, when set, names the confirm button for each check box state. */
void showConfirmWithCheckBoxDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                                    const juce::String& confirmText, const juce::String& cancelText,
                                    const juce::String& checkBoxText, bool initiallyChecked,
                                    std::function<juce::String (bool)> confirmTextForState,
                                    std::function<void (bool, bool)> onResult);

/** 1, 2 or 3 for the buttons; 0 for Escape or a lost window. */
void showThreeButtonDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                            const juce::String& firstText, const juce::String& secondText, const juce::String& thirdText,
                            std::function<void (int)> onResult);

/** Whether the check box was ticked, however the dialog closed. */
void showMessageWithCheckBoxDialog (juce::Component* parent, const juce::String& title, const juce::String& message,
                                    const juce::String& buttonText, const juce::String& checkBoxText,
                                    std::function<void (bool)> onResult);
