#pragma once

// The value texts of the Analysis tab. Its overview, its groove view and the
// plain-text report all show a file's figures; they format them here so a
// number reads the same wherever it appears. Whole numbers are rounded to the
// nearest with halves to even (12.5 reads 12, 13.5 reads 14), as the file's
// figures are measured, not counted, and a tie should not always lean up.
//
// Pure functions of their arguments; any thread.

#include "analysis/report/FileAnalysisReport.h"

#include <juce_core/juce_core.h>

#include <vector>

struct AnalysisTexts
{
    /** "—" (U+2014): what a value with nothing to show reads. */
    static juce::String missingValue();

    /** "C", "C#" ... "B" (sharps only) for 0..11; empty otherwise. */
    static juce::String pitchName (int pitchClass);

    /** The nearest whole number, halves to even; 0 for a value that is not
        finite, and the value limited to what an int64 holds. */
    static juce::int64 nearestWhole (double value);

    /** A percentage as a whole number and "%": 62.5 gives "62%". */
    static juce::String wholePercent (double percent);

    /** A fraction shown as a percentage: 0.125 gives "12%". */
    static juce::String shareAsPercent (double share);

    /** The tempo headline, whole numbers throughout. A file whose tempo
        events (in bar order) come to two or more whole tempi shows its first
        change as it plays, "120 → 150", led by the library's tempo and " · "
        when that is neither of them ("90 · 120 → 150"). A file of one tempo
        shows the library's tempo, then " → " and the file's when they differ
        ("90 → 120"). "—" when the library has no tempo (0 or below); the
        file's own tempi are then not shown. */
    static juce::String formatTempoText (int libraryTempo, const std::vector<TempoChange>& fileTempi);

    /** The key the progression is read in ("A Minor"), or the fallback when
        the analysis found no chords. */
    static juce::String keyDisplayText (const FileAnalysisResult& report, const juce::String& fallback);

    /** The progression's symbols joined with " - ", or "—" when the analysis
        found no chords. */
    static juce::String chordList (const FileAnalysisResult& report);

    /** "ch1:0, ch10:25": each channel's first program, in the order given;
        empty when there is none. */
    static juce::String programList (const std::vector<ProgramAssignment>& programs);

    /** The first character upper-cased, the rest unchanged. */
    static juce::String capitaliseFirstLetter (const juce::String& text);
};
