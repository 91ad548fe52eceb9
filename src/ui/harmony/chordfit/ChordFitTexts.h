#pragma once

// The Chord Fit tool's texts, translated: the three mapping-mode cards
// (identifier, title, subtitle, tooltip by card index 0 nearest, 1 scale,
// 2 root).

#include <juce_core/juce_core.h>

/** "nearest", "scale", "root"; the settings store these. */
const char* chordFitModeIdentifier (int card);
juce::String chordFitModeTitle (int card);
juce::String chordFitModeSubtitle (int card);
juce::String chordFitModeTooltip (int card);
