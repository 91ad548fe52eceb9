/*
 * Draws a focusable button as a question mark in a thin circle, orange while highlighted and grey
 * otherwise; being pressed has no look of its own.
 */
#include "ui/header/HelpChipButton.h"

#include "ui/widgets/painters/PanelPainters.h"

HelpChipButton::HelpChipButton() : juce::Button ("help")
{
    setWantsKeyboardFocus (true);
}

HelpChipButton::~HelpChipButton() = default;

void HelpChipButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const juce::Colour colour (highlighted ? 0xffff8c00 : 0xff8a8a8a);
    g.setColour (colour);
    g.drawEllipse (getLocalBounds().toFloat().reduced (2.0f), 1.0f);
    g.setFont (makeUiFont (12.0f, juce::Font::bold));
    g.drawText ("?", getLocalBounds(), juce::Justification::centred, false);
}
