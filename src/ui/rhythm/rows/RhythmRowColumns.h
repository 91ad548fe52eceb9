#pragma once

// The columns of a Rhythm Transform row, shared by the rows and the list's
// column titles so that both line up. Pure geometry: a row is wide from
// 520 pixels on; the Save column's width comes from its button texts.
//
// From the right: Stack, Save and (wide only) Kept; from the left: Play,
// Preview, the detail icon and the Name / Pattern column taking the rest.
// 6 pixels of margin on both sides, 4 between columns; a column that finds
// no room left is 0 wide.

#include <juce_graphics/juce_graphics.h>

struct RhythmRowColumns
{
    juce::Rectangle<int> play, preview, detail, name, kept, save, stack;
};

constexpr int rhythmWideRowWidth = 520;

inline bool isWideRhythmRow (int width) noexcept { return width >= rhythmWideRowWidth; }

/** Narrow 26; wide the widest button text + 30, within 54..130. */
int rhythmSaveColumnWidth (bool wide, int widestSaveTextWidth);

/** The widest of the translated "Saved" and "Save" at the button's 13 px. */
int measureRhythmSaveTextWidth();

RhythmRowColumns rhythmRowColumns (juce::Rectangle<int> bounds, bool wide, int saveColumnWidth);

/** The same with the Save column measured. */
RhythmRowColumns rhythmRowColumns (juce::Rectangle<int> bounds, bool wide);
