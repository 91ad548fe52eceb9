#pragma once

// Where the AutoSplit overlay and its part rows put things, and their
// colours: pure functions of the sizes (and of measured text for the
// subtitle and the title), so the tests read them without painting.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace AutoSplitLayout
{
/** The MidiStack rows a part can go to. */
constexpr int numStackRows = 4;

/** Rows 0..3: red, blue, purple, green. Any other row: the thumbnail grey. */
juce::Colour rowColour (int row);
/** The notes of a part without a row (-1) are grey, of a row its colour. */
juce::Colour thumbnailColour (int row);

/** The width the subtitle wraps at: 684 on an overlay at least 744 wide,
    else the overlay's width less 60, at least 100. */
int subtitleWrapWidth (int overlayWidth);
/** The height of the subtitle wrapped at `wrapWidth` in its 11 px font,
    rounded up. */
int subtitleHeight (const juce::String& subtitle, int wrapWidth);

struct Card
{
    juce::Rectangle<int> card;
    int rowHeight = 44;
    int headerHeight = 56;
    juce::Rectangle<int> title, subtitle, counter, viewport, cancelButton, sendButton;
    int headerBottom = 0, footerTop = 0;
    bool compactRows() const noexcept { return rowHeight > 44; }
};

/** The card on an overlay of `width` x `height` holding `numParts` rows
    under a subtitle `subtitleTextHeight` high. */
Card computeCard (int width, int height, int subtitleTextHeight, int numParts);

struct Row
{
    bool compact = false;
    juce::Rectangle<int> play, name, info, thumbnail;
    std::array<juce::Rectangle<int>, numStackRows> rowButtons;
};

/** A part row of `width` x `height`; compact below 660 wide, with the row
    buttons under the texts instead of at the right. */
Row computeRow (int width, int height);
/** The row button under `point`, or -1. */
int rowButtonAt (const Row& row, juce::Point<int> point);

/** The title in up to three runs: the file name between what comes before
    and after it, to be drawn in its own colour. `highlighted` is false (and
    the whole title is in `before`) when the title does not contain the name
    or does not fit `width` on one line in `font`. */
struct TitleRuns
{
    juce::String before, name, after;
    bool highlighted = false;
};
TitleRuns splitTitle (const juce::String& title, const juce::String& fileName, const juce::Font& font, int width);
} // namespace AutoSplitLayout
