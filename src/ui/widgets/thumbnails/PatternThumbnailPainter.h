#pragma once

// paintPatternThumbnail draws a NotePattern as a small piano roll: the one
// picture of a file used by table rows, note thumbnails, drag previews, hover
// cards, stack cells and the tool panels.
//
// Notes are painted in vector order through a per-thread byte mask, one byte
// per pixel of the note area: a pixel belongs to the first note that covers
// it and is filled exactly once, so overlaps never darken and cost nothing
// extra. The mask is a thread-local vector that only grows and is zeroed on
// each call. Nothing else is kept between calls; any thread may paint into
// its own Graphics.

#include "analysis/read/NotePattern.h"
#include "ui/widgets/thumbnails/PatternThumbnailStyle.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Rows of the pitch axis in an area: row n spans from
    area bottom - (n - lowNote + 1) x rowHeight downwards by rowHeight. */
struct PitchLayout
{
    juce::Rectangle<int> area;
    int lowNote = 48;
    int highNote = 72;
    double rowHeight = 0.0;
};

/** Draws `pattern` into `bounds`. playheadFraction < 0 hides the playhead;
    lengthBeats <= 0 means the pattern's own length; the selection is given
    as fractions of the width. */
void paintPatternThumbnail (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& pattern,
                            const PatternThumbnailStyle& style, float playheadFraction, double lengthBeats,
                            bool drawSelection, float selectionStart, float selectionEnd,
                            bool selectionDragging, bool plainSelection);

/** The missing-file warning badge in the top-left corner of `bounds`. Returns
    20 when the rectangle is narrower than 20, 9 when it is lower than 9 (both
    draw nothing), else 0. */
int drawCornerBadge (juce::Graphics& g, juce::Rectangle<int> bounds);

/** A pitch window of at least 13 rows around the pattern's notes, with a
    10 % margin; 48..72 for a pattern that cannot be drawn. */
PitchLayout computePitchLayout (juce::Rectangle<int> area, const NotePattern& pattern);

/** The playhead at column x of `area`: a soft three-column glow and a 1 px line. */
void paintPlayheadLine (juce::Graphics& g, juce::Rectangle<int> area, int x, juce::Colour colour);

/** Colour of a role group: drums, bass, harmony, melody; other groups wrap. */
juce::Colour roleGroupColour (int group);

/** One section label's pill, in the coordinates of the note area given. */
struct SectionLabelPlacement
{
    size_t section = 0;          // index into the sections
    juce::Rectangle<int> pill;
};

/** Where the section labels of a note area go, in section order: a label
    needs its own width plus 8 px of its section, and one whose pill would
    overlap a pill already placed, or come within 2 px of it, is left out
    rather than drawn over it. */
std::vector<SectionLabelPlacement> layoutSectionLabels (juce::Rectangle<int> noteArea, double lengthBeats,
                                                        const std::vector<PatternThumbnailStyle::Section>& sections);

/** Bars between two bar numbers so that labels stay at least minSpacing px apart. */
int barLabelStep (double lengthBeats, double beatsPerBar, int width, int minSpacing);

/** "C3" for note 60. */
juce::String patternNoteName (int noteNumber);

/** Whether a pattern has anything to draw: notes, a positive length and a sane pitch range. */
bool isDrawablePattern (const NotePattern& pattern);
