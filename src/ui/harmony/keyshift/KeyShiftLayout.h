#pragma once

// The Key Shift panel's fixed tables and the geometry of its two pages, as
// pure functions of the page rectangle, so that the panel and its tests read
// the same numbers.
//
// Keys page, top to bottom: "SOURCE KEY" heading (16) + 2, the source
// keyboard, keyGap, "TARGET KEY" heading (16) + 2, the target keyboard and,
// room permitting, 4 + the 15 px shift line. From 199 px on the keyboards
// are 66 px high with a 12 px gap; below that the gap and then the keyboards
// shrink (keyboards never below 30 px), the shift line goes when it no
// longer fits, and whatever is still too tall scrolls.
//
// Scale page: "FOREIGN NOTES" heading (16) + 2, the 28 px row of the three
// foreign-notes options, 12, the "SCALE" heading and the scale list's
// viewport filling the rest.

#include "ui/pianoroll/keypicker/OctaveKeyPicker.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace KeyShiftLayout
{
/** One row of the scale list: the identifier the settings store and its
    group (labels: KeyShiftTexts). */
struct ScaleEntry
{
    const char* identifier;
    int group;
};

inline constexpr int numScales = 14;
inline constexpr int numScaleGroups = 4;

/** The fourteen scales in list order, in groups of 7, 2, 3 and 2. */
const std::array<ScaleEntry, numScales>& scaleTable();

/** The foreign-notes options' modes in order: "keep", "filter", "constrain". */
const char* modeOptionMode (int option);

/** The option shown as selected for a mode text: Constrain, Filter, else Keep. */
int selectedModeOption (const juce::String& noteMode);

/** "C" .. "B" for a pitch class clamped to 0..11. */
const char* pitchClassName (int pitchClass);

/** The upward shift from source to target, 0..11. */
int shiftSemitones (int sourceRoot, int targetRoot);

/** A keyboard in an area: the width capped at 320 and cut to a multiple of 7. */
OctaveKeyRects layoutOctave (juce::Rectangle<int> area);

struct KeysPage
{
    int keyGap = 0;
    int keyHeight = 0;
    bool shiftLineShown = false;
    int contentHeight = 0;   // the page's full height
    int scrollOffset = 0;    // clamped to 0..contentHeight - visible height
    juce::Rectangle<int> sourceHeading, targetHeading, shiftLine;
    OctaveKeyRects sourceKeys, targetKeys;
};

/** The Keys page in `r` scrolled by `scrollOffset` (clamped first). */
KeysPage layoutKeysPage (juce::Rectangle<int> r, int scrollOffset);

/** The "Transpose" pill at the right end of the source heading. */
juce::Rectangle<int> transposeToggleBounds (juce::Rectangle<int> sourceHeading, int labelWidth);

struct ScalePage
{
    juce::Rectangle<int> foreignHeading, scaleHeading, listViewport;
    std::array<juce::Rectangle<int>, 3> options;
};

ScalePage layoutScalePage (juce::Rectangle<int> r);
} // namespace KeyShiftLayout
