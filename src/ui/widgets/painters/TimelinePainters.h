#pragma once

// Two small helpers every time axis shares: how many bars lie between drawn
// bar lines when the bars come close together, and the glowing playhead line.
// Pure / any Graphics.

#include <juce_graphics/juce_graphics.h>

/** Bars between bar lines for `visibleBeats` shown over `widthPx`: 1 when an
    argument is not positive or the bars are already `minimumPx` apart; else
    the smallest power of two whose bars span `minimumPx`, stopping once the
    step reaches the number of visible bars. */
int barLineStep (double visibleBeats, double beatsPerBar, int widthPx, double minimumPx);

/** A vertical line at x from top to bottom with a soft glow: bands 11, 7 and
    3 px wide in the colour at 5 %, 12 % and 30 % opacity, then the 1 px line
    in the colour itself. Nothing when top >= bottom. */
void drawGlowLine (juce::Graphics& g, juce::Colour colour, int x, int top, int bottom);
