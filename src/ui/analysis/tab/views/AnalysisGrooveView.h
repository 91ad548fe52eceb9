#pragma once

// The Groove sub-view of the Analysis tab: below the groove strip (a child of
// the panel, placed at the top of the content area) five cards with the
// groove figures: the 1/16 base, the length in bars, whether the file loops,
// swing and tightness. Two rows of 76 px or none at all; "—" when the
// analysis found no groove; status texts until a report with notes is there.
//
// Stateless painters; message thread.

#include "ui/analysis/tab/views/AnalysisViewState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

struct AnalysisGrooveView
{
    /** The five cards' bounds below a strip `stripHeight` high; all empty
        when the two rows do not fit. */
    static std::array<juce::Rectangle<int>, 5> layout (juce::Rectangle<int> content, int stripHeight);

    /** Captions and values of the five cards, in order. */
    static std::array<std::pair<juce::String, juce::String>, 5> cards (const FileAnalysisResult& report);

    /** Up to six significant digits without trailing zeros: 4, 2.5, 2.66667. */
    static juce::String generalNumber (double value);

    static void paint (juce::Graphics& g, juce::Rectangle<int> content, int stripHeight, const AnalysisViewState& state);
    static void paintGrooveCard (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption,
                                 const juce::String& value);
};
