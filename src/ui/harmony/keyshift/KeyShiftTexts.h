#pragma once

// The Key Shift tool's texts, translated: the scale list's labels and group
// names, the foreign-notes options, and the width of the "Transpose" pill's
// label.

#include <juce_core/juce_core.h>

/** The translated "Transpose" in an 11 px plain font, rounded up. */
int keyShiftTransposeLabelWidth();

/** The label of a row of KeyShiftLayout::scaleTable ("Major" .. "Whole Tone"). */
juce::String keyShiftScaleLabel (int row);

/** "Modes", "Minor Variants", "Pentatonic / Blues", "Exotic". */
juce::String keyShiftScaleGroupName (int group);

/** "Keep", "Filter", "Constrain" and their tooltips. */
juce::String keyShiftModeOptionLabel (int option);
juce::String keyShiftModeOptionTooltip (int option);
