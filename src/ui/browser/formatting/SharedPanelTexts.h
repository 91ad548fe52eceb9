#pragma once

// Small texts and painters several browser panels share: the short names of
// the variation generators used in generated file names, the text of a MIDI
// mapping's action, the built-in file types, a file row's type names, the
// five rating stars and the section title font. Message thread only (the painter), otherwise pure.

#include "library/database/CorvaneDatabase.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** "DrumMut", "AITrio", ...; an id not in the table comes back unchanged (exact match). */
juce::String algorithmShortName (const juce::String& algorithmId);

/** "Stack cell [row,column]", "Next File", ...; empty for an unknown action.
    Row and column are printed as stored. */
juce::String describeMappingAction (int action, int row, int column);

/** The row's types as the file table shows them: its classification, with
    "song" added when the file looks like a song, each type by its display
    name ("Chord, Arp, Song"; ids compared ignoring case), unknown types as
    written (trimmed), joined by ", "; "-" when there is none. */
juce::String formatFileTypesForDisplay (const CorvaneDatabase::BrowseRow& row);

/** Five stars in the area: gold up to the rating, a translucent preview up to
    the hovered star, outlines for the rest (lighter while hovering).
    hoverIndex -1 means no hover. */
void paintRatingStars (juce::Graphics& g, juce::Rectangle<int> area, int rating, juce::Colour outlineColour, float scale,
                       int hoverIndex);

/** The section titles' font: monospaced, bold, 12 px, kerning 0.08. */
juce::Font sectionTitleFont();
