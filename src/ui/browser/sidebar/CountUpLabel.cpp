/*
 * Rebuilds the label's text from the number now shown each time the counter reports a change.
 */
#include "ui/browser/sidebar/CountUpLabel.h"

CountUpLabel::CountUpLabel (Clock clock) : counter (300.0, std::move (clock), [this] (int) { showNumber(); }) {}

void CountUpLabel::showNumber()
{
    const int shown = counter.getShown();
    setText (juce::String (shown) + (shown == 1 && suffixForOne.isNotEmpty() ? suffixForOne : suffix),
             juce::dontSendNotification);
    repaint();
}

void CountUpLabel::setCount (int count, const juce::String& newSuffix, const juce::String& newSuffixForOne)
{
    // Both suffixes are stored before the count is set, because a first count calls showNumber
    // inside set.
    suffix = newSuffix;
    suffixForOne = newSuffixForOne;
    counter.set (count, true);
}
