/*
 * Paints a greeting with a hint below it, both cut to fit, and looks the texts up at each paint,
 * so a new language shows at the next repaint.
 */
#include "ui/browser/listarea/WelcomeMessage.h"

WelcomeMessage::WelcomeMessage()
{
    setName ("Welcome");
    setInterceptsMouseClicks (false, false);
}

juce::String WelcomeMessage::titleText() { return TRANS ("Welcome to Corvane"); }

juce::String WelcomeMessage::hintText()
{
    return TRANS ("Drop a folder of MIDI files on the left - or use the + button. Corvane takes it from there.");
}

void WelcomeMessage::paint (juce::Graphics& g)
{
    // Both lines in a band 60 % as wide as the table, just above its middle.
    const int width = juce::roundToInt (getWidth() * 0.6);
    const int left = (getWidth() - width) / 2;
    // The pair is 70 px tall (28, a gap of 6, 36): in a height of 400 it runs from 165 to 235.
    const int top = getHeight() / 2 - 35;
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (juce::Font (16.0f));
    g.drawText (titleText(), left, top, width, 28, juce::Justification::centred, true);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (13.0f));
    g.drawFittedText (hintText(), left, top + 34, width, 36, juce::Justification::centred, 2);
}
