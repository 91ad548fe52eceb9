#include "ui/browser/sidebar/CountUpLabel.h"

CountUpLabel::CountUpLabel (Clock clock) : counter (300.0, std::move (clock), [this] (int) { showNumber(); }) {}

void CountUpLabel::showNumber()
{
    setText (juce::String (counter.getShown()) + suffix, juce::dontSendNotification);
    repaint();
}

void CountUpLabel::setCount (int count, const juce::String& newSuffix)
{
    suffix = newSuffix;
    counter.set (count, true);
}
