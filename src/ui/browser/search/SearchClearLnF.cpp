/*
 * Draws a text button as its bare caption; the empty background override suppresses what
 * LookAndFeel_V4 would paint there.
 */
#include "ui/browser/search/SearchClearLnF.h"

#include "ui/browser/look/CorvaneLookAndFeel.h"

void SearchClearLnF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) {}

void SearchClearLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    using Palette = CorvaneLookAndFeel::Palette;
    g.setColour (juce::Colour (highlighted || down ? Palette::primaryText : Palette::secondaryText));
    // The font follows the button's height up to 13 px: a 15 px button gets 13, a 10 px one gets
    // 10.
    g.setFont (juce::Font ((float) juce::jmin (13, button.getHeight()), juce::Font::bold));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
}
