#pragma once

// Where the tool bar's five controls go in the grid, in the grid's own
// coordinates. Pure: the tool bar measures its texts and hands in the
// widths. Controls right of Set Menu give way from the left as the grid
// narrows: Key Shift goes first, then Chord Fit; Set Menu and help stay.

#include <juce_graphics/juce_graphics.h>

#include <utility>

struct ToolbarLayoutInput
{
    int width = 0;
    int height = 0;
    int setMenuWidth = 72;         // toolButtonWidth of its text
    int midiControllerWidth = 72;  // toolButtonWidth of its text
    int keyShiftWidth = 0;         // its label's width in the bold 10.5 font, rounded up, + 40
    bool setMenuShown = true;      // false while MIDI learn mode is on
    bool titleOnOwnLine = false;   // the set's title goes under the bar
};

struct ToolbarLayout
{
    int toolbarHeight = 0;
    juce::Rectangle<int> setMenu, help, midiController, chordFit, keyShift;
    bool setMenuVisible = true, chordFitVisible = false, keyShiftVisible = false;
    bool titleOnOwnLine = false;    // as the grid's layout has it
    juce::Rectangle<int> gridArea;  // what lies below the tool bar
};

ToolbarLayout computeToolbarLayout (const ToolbarLayoutInput& input);

/** Where the set's title goes (x from, x to): right of Set Menu, and 10 px
    left of the leftmost visible of Key Shift, Chord Fit and MIDI-Controller. */
std::pair<int, int> toolbarTitleSpan (const ToolbarLayout& layout);
