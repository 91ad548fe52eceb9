#pragma once

// The Overview sub-view of the Analysis tab: four headline tiles (key, tempo,
// type, progression), the pitch-class histogram under a title with the copy
// chip, and the three findings columns (Playing style, Harmony, File). Parts
// drop out from the bottom as the content area gets lower: below 48 px
// nothing, from 48 the tiles, from 168 the histogram, from 196 the columns.
// Status texts replace it all until a report with notes is there.
//
// Stateless painters over AnalysisViewState; message thread (they measure text).

#include "ui/analysis/tab/views/AnalysisViewState.h"
#include "tools/analysis/findings/AnalysisFindings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

struct AnalysisOverviewView
{
    struct Layout
    {
        bool tiles = false;
        std::array<juce::Rectangle<int>, 4> tileBounds;
        juce::Rectangle<int> header, chip, title, histogram;   // empty when not shown
        std::array<juce::Rectangle<int>, 3> columns;             // empty when not shown
    };

    /** Where everything goes in the content rectangle; the chip only when the
        title and the chip both fit the width. */
    static Layout layout (juce::Rectangle<int> content, int chipWidth, int titleWidth);

    /** The chip keeps one width whatever it reads: its widest label + 24. */
    static int chipWidth();
    static int titleWidth();
    static juce::String chipLabel (AnalysisCopyState state);

    /** Paints the state or the overview; returns the chip's bounds (empty
        when no chip was drawn). */
    static juce::Rectangle<int> paint (juce::Graphics& g, juce::Rectangle<int> content, const AnalysisViewState& state);

    static void paintStatTile (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& caption,
                               const juce::String& value);
    static void paintPitchClassHistogram (juce::Graphics& g, juce::Rectangle<int> bounds,
                                          const std::array<std::int32_t, 12>& counts);
    /** One column: title, then rows of 16 px while they fit. */
    static void paintReportSection (juce::Graphics& g, juce::Rectangle<int> area,
                                    const AnalysisFindings::ReportSection& section, int labelWidth, bool skipMissing);

    /** A bar's height in an area `areaHeight` high: count / the largest count,
        to the nearest pixel (halves to even); 0 when all counts are 0. */
    static int barHeight (int count, int largest, int areaHeight);
    /** The bar area of a histogram `height` high (above the names and the gap). */
    static int barAreaHeight (int height);
};
