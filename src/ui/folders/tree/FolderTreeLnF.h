#pragma once

// The folder tree's look: the window's look-and-feel with the open/closed
// marker drawn as a small grey chevron instead of a plus/minus box.

#include "ui/browser/look/CorvaneLookAndFeel.h"

class FolderTreeLnF final : public CorvaneLookAndFeel
{
public:
    static constexpr juce::uint32 chevronColour = 0xff8a8a8a;

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;

    /** The chevron in a 7 by 7 box centred in the area. */
    static juce::Path chevronPath (juce::Rectangle<float> area, bool isOpen);
};
