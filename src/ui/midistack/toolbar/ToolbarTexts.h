#pragma once

// The texts of the grid's tool bar and of the tooltips that name rows and
// keys. Pure apart from the translations; message thread (the width
// measures fonts).

#include "analysis/harmony/KeyShiftSettings.h"

#include <juce_graphics/juce_graphics.h>

/** The target root's name (clamped to C..B), then " maj", " min" or " " and
    the scale type as stored: root 2 with "dorian" gives "D dorian". */
juce::String formatKeyName (const KeyShiftSettings& settings);

/** "Key Shift" while key shift is off, "Key Shift: " + formatKeyName while on. */
juce::String keyShiftButtonText (const KeyShiftSettings& settings);

/** "Drums", "Bass", "Harmony", "Melody" for rows 0..3, empty otherwise. */
juce::String rowRoleName (int row);

/** The role names of rows 1 and 3 without the anchor row, joined with " + ". */
juce::String chordFitTargetRowsText (int anchorRow);

/** max(72, the text's width in a plain 13 px font rounded up + 28). */
int toolButtonWidth (const juce::String& text);
