/*
 * Works out how many bars apart the lines of a time axis are drawn and paints the playhead line
 * with its glow.
 */
#include "ui/widgets/painters/TimelinePainters.h"

#include <cmath>

int barLineStep (double visibleBeats, double beatsPerBar, int widthPx, double minimumPx)
{
    // An endless length would otherwise double the step until it overflows.
    if (! (visibleBeats > 0.0) || ! (beatsPerBar > 0.0) || widthPx <= 0 || ! (minimumPx > 0.0)
        || ! std::isfinite (visibleBeats) || ! std::isfinite (beatsPerBar) || ! std::isfinite (minimumPx))
        return 1;

    const double visibleBars = visibleBeats / beatsPerBar;
    const double pxPerBar = (double) widthPx / visibleBars;
    int step = 1;
    // With 16 bars over 160 px and a 30 px minimum, steps 1 and 2 give 10 and 20 px, so 4 is
    // returned. The 1 << 30 bound keeps the doubling within int.
    while (step < (1 << 30) && step * pxPerBar < minimumPx && (double) step < visibleBars)
        step *= 2;
    return step;
}

void drawGlowLine (juce::Graphics& g, juce::Colour colour, int x, int top, int bottom)
{
    if (top >= bottom)
        return;

    const int height = bottom - top;
    struct Band { int width; float alpha; };
    for (const auto band : { Band { 11, 0.05f }, Band { 7, 0.12f }, Band { 3, 0.3f } })
    {
        g.setColour (colour.withAlpha (band.alpha));
        // The odd widths centre on x: 11 / 2 = 5 leaves five pixels on either side.
        g.fillRect (x - band.width / 2, top, band.width, height);
    }
    g.setColour (colour);
    g.fillRect (x, top, 1, height);
}
