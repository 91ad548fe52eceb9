#pragma once

// A row header: colour strip, mute and solo, title, "+Var", the output
// target control with its detail line (instrument, channel chip or Receiver
// status), the clear-row button and, while chord fit is on, the chord-fit
// pill. Also the Key Shift tool button's text.

#include "ui/midistack/layout/RowHeaderLayout.h"
#include "ui/midistack/paint/GridPaintInputs.h"

RowHeaderFacts rowHeaderFacts (const StackGridSnapshot& snapshot, int row);
RowHeaderLayout rowHeaderLayout (const GridPaintInputs& in, int row);
/** The row's output-target control split into its segments. */
std::vector<TargetSegment> rowTargetSegments (const StackGridSnapshot& snapshot, const RowHeaderLayout& layout, int row);

/** The channel chip and its text ("Channel n", or "Ch n" when that does not fit). */
std::pair<juce::Rectangle<int>, juce::String> channelDropdownBounds (const GridPaintInputs& in, int row);

struct ChordFitPillText
{
    juce::String text;
    bool highlighted = false;
    bool dim = false;
};
ChordFitPillText chordFitPillText (const GridViewState& view, int row);

void paintHeaderToggle (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, bool on);
void paintHeaderDropdown (juce::Graphics& g, juce::Rectangle<int> rect, const juce::String& text, float fontHeight);
void paintChordFitPill (juce::Graphics& g, juce::Rectangle<int> rect, const ChordFitPillText& pill, bool keyFitAnchor);
void paintRowHeader (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> rect, int row);
/** The part of a row header its kept picture holds (what the grid's
    background fill leaves to it). */
juce::Rectangle<int> rowHeaderPictureArea (juce::Rectangle<int> header);
