#pragma once

// The Analysis tab's status texts ("Select a file to analyse", "Analysing…",
// "—"): plain 13 in a muted grey, centred both ways on one line, shortened
// with an ellipsis. Every sub-view uses it, so the states read alike.

#include <juce_gui_basics/juce_gui_basics.h>

void paintAnalysisPlaceholder (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);

/** The status text of a file's analysis, or empty when the report with notes
    is to be shown: no file, analysing (also before the job started), no notes. */
juce::String analysisStatusText (bool hasFile, bool analysing, bool analysed, bool hasNotes);

/** "Analysing…", translated: the file's analysis and the similar-files list
    say it alike. */
juce::String analysingText();
