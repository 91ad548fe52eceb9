#pragma once

// Geometry and texts of the Analysis tab's similar-files list: the seven
// cells of a row (shared by the rows and the column headers, so both line
// up), the similarity modes' names and a similar file's score breakdown.
// Rows narrower than 312 px drop the preview and the match bar.
//
// Pure functions apart from measuring text; message thread.

#include "library/database/CorvaneDatabase.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct SimilarRowCells
{
    juce::Rectangle<int> explorer, showInBrowser, keyTempo, match, play, preview, name;
};

struct SimilarListLayout
{
    static constexpr int rowHeight = 44;
    static constexpr int numModes = 5;

    /** The cells of a row in `row`; duplicates get the file manager cell,
        similar files the match bar. */
    static SimilarRowCells computeRowLayout (juce::Rectangle<int> row, bool duplicates);

    /** "Combined", "Melody", "Rhythm", "Chords", "Arpeggios" (translated);
        any other value is named "Arpeggios". */
    static juce::String similarityModeName (int mode);

    /** "Melody 80% · Rhythm 65% · Chords 40%": the partial scores that were
        computed (not negative), each clamped to 0..100. */
    static juce::String scoreBreakdownText (const CorvaneDatabase::SimilarFileRecord& record);
};
