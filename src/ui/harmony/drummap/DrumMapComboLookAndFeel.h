#pragma once

// The look of the drum-map panel's mapping chooser and of its note keyboard's
// call-out box: the window's dark look, with the chosen mapping of the open
// list on a dark band (a ticked item that is neither highlighted nor a
// separator gets a 0xff1a1a1a backdrop inset by 1 px before it is drawn as
// usual). Message thread only.

#include "ui/browser/look/CorvaneLookAndFeel.h"

class DrumMapComboLookAndFeel : public CorvaneLookAndFeel
{
public:
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
};
