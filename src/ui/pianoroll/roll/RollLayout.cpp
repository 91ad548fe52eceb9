/*
 * Cuts the overlay's size into fixed margins and stacked bands, flooring sizes at zero so that a
 * small overlay yields empty areas.
 */
#include "ui/pianoroll/roll/RollLayout.h"

#include <algorithm>

DetailRollLayout computeDetailRollLayout (int width, int height, int keyWidth)
{
    DetailRollLayout l;
    l.panelWidth = width >= 113 ? std::max (width - 112, 0) : 0;
    l.availableHeight = height >= 89 ? height - 88 : 0;
    const int m = std::min (l.availableHeight, 56);
    l.headerOffset = m;
    l.header = { 56, m - 4, l.panelWidth, 48 };
    l.panel = { 56, m + 44, l.panelWidth, std::max (l.availableHeight - m, 0) };
    l.controlsY = m + 5;

    const int c = m + 50;
    const int iw = width >= 113 ? std::max (width - 124, 0) : 0;
    const int ih = std::max (l.availableHeight - m - 12, 0);
    l.inner = { 62, c, iw, ih };

    // Height goes to the ruler first, then the bottom strip, then the velocity lane; the roll
    // takes the rest. With ih 100 that is 26, 30, 44 and 0.
    const int rh = std::min (ih, 26);
    const int sh = std::min (ih - rh, 30);
    const int f = ih - rh - sh;
    const int vh = std::min (f, 52);
    l.ruler = { 62, c, iw, rh };
    l.roll = { 62, c + rh, iw, f - vh };
    l.velocityLane = { 62, c + rh + f - vh, iw, vh };
    l.bottomStrip = { 62, c + rh + f, iw, sh };

    l.keyWidth = keyWidth;
    // 12 is the scroll bar thickness set in RollViewport; change both together.
    const int tw = std::max (iw - 12, 0) - keyWidth;
    l.timeWidth = tw > 0 ? tw : 0;
    return l;
}
