#pragma once

// A question over the whole window: a dimmed background, a card with a
// title, a message and two buttons, the confirm button in the danger colour
// and "Cancel". The confirm button calls onConfirm and ends the modal state
// with result 1; Cancel and Escape end it with 0. Return confirms nothing, so
// a key pressed out of habit never deletes files. The owner shows it modally
// and deletes it when that state ends. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ConfirmOverlay : public juce::Component
{
public:
    std::function<void()> onConfirm;

    /** An empty cancelLabel reads "Cancel". */
    ConfirmOverlay (juce::String title, juce::String message, juce::String confirmLabel, juce::String cancelLabel = {});

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    StyledButton& getConfirmButton() noexcept { return confirmButton; }
    StyledButton& getCancelButton() noexcept { return cancelButton; }

    /** The card: 32 px inside the overlay, 300 to 460 wide; as high as its
        title, message and buttons need (140 to 320 px, and 32 px inside a
        lower overlay), so that a one-line question leaves no empty band
        above its buttons. */
    juce::Rectangle<int> cardBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::String title, message;
    StyledButton confirmButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmOverlay)
};
