#pragma once

// One MidiStack cell in each of its states: empty (dashed outline and the
// row's role), suggestion (faint thumbnail, title pill, next and reject
// buttons), loaded (thumbnail, state border, play sweep, title, bars and
// key line, octave, note-limit and key-shift badges, launch pulse) and,
// on the hovered cell, its controls. Every colour, font and opacity is set
// here and the opacity is left at 1.

#include "ui/midistack/paint/GridPaintInputs.h"

/** Whether the cells drawn onto this context come from the grid's cell
    pictures: each cell then covers its whole rectangle itself, and the grid
    leaves those rectangles out of its background fill. */
bool cellsDrawnFromPictures (juce::Graphics& g, const GridPaintInputs& in);

/** Opaque row colours: red, blue, violet, green; grey for any other row. */
juce::Colour rowColour (int row);
/** The file name of a cell's path without folder (cut at '/' and '\') and extension. */
juce::String cellTitle (const juce::String& path);

/** 0.5 - 0.5 cos (2 pi (t mod 760) / 760): 0 at multiples of 760 ms, 1 between. */
float launchPulse (double nowMs);

void drawDashedRect (juce::Graphics& g, juce::Rectangle<float> rect);
void drawLoadingDots (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour colour);
/** The title pill's y: centred, or moved down when every note row lies
    under the centred pill and the band below is free. */
int placeCellLabelY (juce::Rectangle<int> area, const NotePattern* pattern);
/** Beats the thumbnail spans (0: the pattern's own length). */
double cellThumbnailBeats (const MidiStack::Cell& cell, const NotePattern& pattern, bool transformed);
/** The same from the length of the pattern drawn. */
double cellThumbnailBeats (const MidiStack::Cell& cell, double patternLengthBeats, bool transformed);
void paintCellPlaySweep (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> inner, int row,
                         bool dimmed);
void paintHoverButtonBackground (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour colour, float fillAlpha,
                                 float outlineAlpha, bool tinyCell);
void paintOctaveStepButton (juce::Graphics& g, juce::Rectangle<int> rect, juce::Colour accent, bool up, bool hovered);

void paintCell (juce::Graphics& g, const GridPaintInputs& in, juce::Rectangle<int> cell, int row, int column);
