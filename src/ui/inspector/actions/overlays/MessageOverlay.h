#pragma once

// A notice over the whole window: a dimmed background, a card with a title,
// a message of up to five lines and one "OK". OK, Escape and Return (without
// Shift, Ctrl or Alt) end its modal state with result 1; the owner shows it
// modally and deletes it when that state ends. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class MessageOverlay : public juce::Component
{
public:
    MessageOverlay (juce::String title, juce::String message);

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    /** The card: 32 px inside the overlay, at least 280 x 180 and at most
        460 x 230, centred (it overflows a smaller window). */
    juce::Rectangle<int> cardBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::String title, message;
    juce::TextButton okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MessageOverlay)
};
