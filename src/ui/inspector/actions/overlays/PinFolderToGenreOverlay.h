#pragma once

// The question before a folder is pinned to a genre, over the whole window:
// a dimmed background, a card headed "Pin folder to Genre" with the question
// and two answers. "Apply Now" calls onApplyNow and ends the modal state
// with 1, "Later" calls onLater and ends it with 2; Escape and a click
// beside the buttons end it with 0, answering nothing. The owner shows it
// modally and deletes it when that state ends. Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PinFolderToGenreOverlay : public juce::Component
{
public:
    std::function<void()> onApplyNow, onLater;

    explicit PinFolderToGenreOverlay (juce::String message);

    const juce::String& getMessage() const noexcept { return message; }
    StyledButton& getApplyNowButton() noexcept { return applyNowButton; }
    StyledButton& getLaterButton() noexcept { return laterButton; }

    /** The card: 32 px inside the overlay, 280 to 450 wide and 170 to 210 high. */
    juce::Rectangle<int> cardBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    juce::String message;
    StyledButton applyNowButton, laterButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PinFolderToGenreOverlay)
};
