#pragma once

// Text that must fit a width: shortened with "..." at the end. Message thread
// (measures with the font's typeface).

#include <juce_graphics/juce_graphics.h>

/** The text's width in the font, rounded up to whole pixels. */
int textWidthCeil (const juce::Font& font, const juce::String& text);

/** The longest prefix that fits with "..." after it; the text itself when it
    fits, when width <= 0, or when it is at most two characters without a
    blank; "..." alone when not even that fits. */
juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, int width);
