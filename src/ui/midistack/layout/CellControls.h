#pragma once

// The controls of one grid cell and the control under the pointer. Pure
// functions of the cell's rectangle: a control that does not fit the cell's
// size class is an empty rectangle, drawn nowhere and never hit.
//
// Size classes: tiny when the cell is lower than 40 or at most 55 wide
// (play and detail buttons of 16 px only); compact when lower than 56 or
// narrower than 80 (buttons in the corners); full otherwise, with a control
// strip along the bottom (octave steps, key-shift toggle, re-roll).

#include <juce_graphics/juce_graphics.h>

enum class CellSizeClass
{
    full = 0,
    compact = 1,
    tiny = 2
};

/** The control of a cell under the pointer. On a suggestion cell, clear is
    its reject button and reroll its next-suggestion button. */
enum class CellPart
{
    none = 0,
    playStop = 1,
    dragHandle = 2,
    clear = 3,
    reroll = 4,
    detail = 5,
    octaveUp = 6,
    octaveDown = 7,
    keyShiftToggle = 8
};

CellSizeClass cellSizeClass (juce::Rectangle<int> cell);

/** min (w, h) / 4 clamped to 16..26. */
int cellButtonSize (juce::Rectangle<int> cell);

struct CellControls
{
    juce::Rectangle<int> play, dragHandle, clear, detail;
    juce::Rectangle<int> controlStrip, octaveDown, octaveUp, reroll, keyShiftToggle;
    juce::Rectangle<int> suggestionNext, suggestionReject;
};

/** keyShiftToggleAllowed: rows 1..3 only, the stack's key shift on and the
    cell loaded (state 1); the toggle then also needs the control strip and
    a cell at least 100 wide (38 px from 118, else 20). */
CellControls cellControls (juce::Rectangle<int> cell, bool keyShiftToggleAllowed);

/** The control under the point: for a loaded cell play, drag handle, clear,
    detail, octave steps, key-shift toggle and re-roll; for a suggestion its
    reject (clear) and next (reroll) buttons. */
CellPart cellPartAt (const CellControls& controls, juce::Point<int> point, bool suggestion);
