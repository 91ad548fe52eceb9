#pragma once

// The look of the search box's clear button: no background, only its "x",
// grey, and light while the pointer is over it or it is held. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class SearchClearLnF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
};
