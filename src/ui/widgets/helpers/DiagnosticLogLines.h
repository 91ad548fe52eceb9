#pragma once

// Formatters of two diagnostic log lines: the audition's realignment to the
// host's song position, and one display's geometry. Pure functions.

#include <juce_gui_basics/juce_gui_basics.h>

/** One realignment of the audition to the host's song position. */
struct SongPosRealignInfo
{
    int n = 0;                 // how many realignments this run made so far
    double expectedPpq = 0.0;  // where the audition expected the host to be
    double hostPpq = 0.0;      // where the host said it is
};

/** "[SongPos] realign side=<side> n=<n> expectedPpq=<e> hostPpq=<h> jump=<h - e>", 3 decimals. */
juce::String formatSongPosRealignLog (const juce::String& side, const SongPosRealignInfo& info);

/** "main: total x y w h | usable x y w h | scale 1.00 | dpi 96" ("aux" for other displays). */
juce::String formatDisplayInfoLog (const juce::Displays::Display& display);
