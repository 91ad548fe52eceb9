#pragma once

// The Split tool's pure sizes: the part palette and the panel's layout rules,
// with the compact form the panel takes below 151 px. Kept free of components
// so the rules can be read and tested on their own. Any thread.

#include "tools/split/SplitOptions.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Colour of a part on `channel`, from a five-colour palette; any channel
    (also 0 or negative) gets one. */
juce::Colour getSplitPartColour (int channel);

struct SplitLayoutMetrics
{
    bool compact = false;
    int margin = 10;
    int tabRowHeight = 24;
    int toolbarHeight = 24;
    int selectionBarHeight = 26;
    int pillHeight = 18;
    int gap = 6;                  // between the rows of the top area
};

/** Compact below 151 px. */
SplitLayoutMetrics getSplitLayoutMetrics (int panelHeight);

/** Height of the mode's options box (0 for By Channels). */
int getSplitOptionsBoxHeight (SplitMode mode, bool compact);

struct SplitPanelAreas
{
    juce::Rectangle<int> top;     // tabs, source header and row, options box
    juce::Rectangle<int> results; // toolbar, selection bar, cards
};

/** `extraTopHeight` is room the top area takes on top of its own rows (a
    second row when the mode tabs need the first to themselves). */
SplitPanelAreas computeSplitPanelAreas (int width, int height, SplitMode mode, bool sourceCollapsed,
                                        int extraTopHeight = 0);

/** Widths of the three mode tabs in a row with `room` px: a third each below
    268 px (the first takes the remainder), else 96, 86, 86. */
std::array<int, 3> computeModeTabWidths (int room);

/** Columns of a part row in list view; the list header uses the same ones.
    Instrument and remap are empty unless `withInstrument` (By Channels). */
struct SplitListColumns
{
    juce::Rectangle<int> play, preview, name, instrument, remap, muteSolo, stack, select, drag;
};

/** Fixed columns are taken from the right of the row inset by 6 px (drag 26,
    select 46, stack 30, mute and solo 52, then remap 56 and instrument 104),
    each followed by a 4 px gap and shortened when room runs out; play (28),
    preview (60..108) and the name take what is left from the left. */
SplitListColumns computeSplitListColumns (juce::Rectangle<int> row, bool withInstrument);

/** Whether the results toolbar shows icons only: when its width cannot hold
    the text buttons. `autoAssignWidth` is 0 when that button is hidden. */
bool isSplitToolbarCompact (int toolbarWidth, int playAllWidth, int cardsWidth, int listWidth, int autoAssignWidth);
