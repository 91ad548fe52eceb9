#pragma once

// Where the search field's own controls go: the clear button and the
// recent-searches button, both 15 px squares inside the right end of the
// field, and the field's border, which keeps its text clear of them. The
// clear button exists only while there is text; the history button then moves
// 18 px to the left. The no-results hint over the file table is placed here
// too. Pure; message thread in practice.

#include <juce_gui_basics/juce_gui_basics.h>

namespace SearchRowLayout
{
struct Controls
{
    juce::BorderSize<int> fieldBorder;
    juce::Rectangle<int> clearButton;     // empty without text
    juce::Rectangle<int> recentButton;
    /** The rounded outline the window paints around the buttons, and the
        separator's x between them (0 without one). */
    juce::Rectangle<float> outline;
    float separatorX = 0.0f;
};

Controls layoutControls (juce::Rectangle<int> field, bool hasText);

struct Hint
{
    juce::Rectangle<int> label, button;
};

/** The hint's label (48 px high) and its button (34 px high, at most as wide
    as its text needs), centred over the table. */
Hint layoutNoResultsHint (juce::Rectangle<int> table, int buttonWidthForText);
} // namespace SearchRowLayout
