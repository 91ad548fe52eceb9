#pragma once

// Text that must fit a width: shortened with "..." at the end. Message thread
// (measures with the font's typeface).

#include <juce_gui_basics/juce_gui_basics.h>

/** The text's width in the font, rounded up to whole pixels. */
int textWidthCeil (const juce::Font& font, const juce::String& text);

/** The width a label needs for its whole text: the text in its font and its
    border's left and right. */
int labelTextWidth (const juce::Label& label);

/** How much of a line `lineWidth` wide one of two texts sharing it gets: the
    `ownWidth` it needs, as long as the other keeps its `otherWidth`, and half
    the line when both are long. */
int shareOfLine (int lineWidth, int ownWidth, int otherWidth) noexcept;

/** The longest prefix that fits with "..." after it; the text itself when it
    fits, when width <= 0, or when it is at most two characters without a
    blank; "..." alone when not even that fits. */
juce::String fitTextWithEllipsis (const juce::String& text, const juce::Font& font, int width);

/** The longest start and end of the text that fit with a "..." between
    them, the start taking the larger half; the text itself when it fits or
    when width <= 0. Sibling names that share a long start ("songs-rock",
    "songs-jazz") stay apart, unlike names cut at the end. */
juce::String fitTextWithMiddleEllipsis (const juce::String& text, const juce::Font& font, int width);

/** A label laid out to be read whole: the font it is drawn in and its lines. */
struct FittedText
{
    juce::Font font;
    juce::StringArray lines;
    bool whole = true;   // false: nothing fitted, the first line is drawn shortened
};

/** How far a label may shrink before it is cut. */
struct TextShrink
{
    float minimumHeight = 0.0f;            // the smallest font height tried, in 0.5 px steps down
    float minimumHorizontalScale = 1.0f;   // the narrowest its letters may be squeezed to (the font's own scale is 1 or less)
    int maximumLines = 1;                  // one, or two: it may wrap once, at a blank
};

/** The text at the largest font height, from the font's own down to the
    shrink's minimum, on which it fits the width in at most the shrink's
    lines (the lines as even as the blanks allow), its letters squeezed no
    more than the shrink allows and as little as that height needs. When no
    height fits: the minimum height, one line, not whole. */
FittedText fitTextShrinking (const juce::String& text, const juce::Font& font, int width, const TextShrink& shrink);

/** Draws the fitted lines centred as a block in the area, each line with the
    justification's horizontal part; a text that is not whole ends in "...". */
void drawFittedText (juce::Graphics& g, const FittedText& fitted, juce::Rectangle<int> area, juce::Justification justification);
