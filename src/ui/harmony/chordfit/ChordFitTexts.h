#pragma once

// The Chord Fit tool's texts, translated: the help page (keys
// "help.chordfit.*" with English fallbacks) and the three mapping-mode cards
// (identifier, title, subtitle, tooltip by card index 0 nearest, 1 scale,
// 2 root).

#include "ui/widgets/overlays/HelpCardOverlay.h"

HelpPage buildChordFitHelpPage();

/** "nearest", "scale", "root"; the settings store these. */
const char* chordFitModeIdentifier (int card);
juce::String chordFitModeTitle (int card);
juce::String chordFitModeSubtitle (int card);
juce::String chordFitModeTooltip (int card);
