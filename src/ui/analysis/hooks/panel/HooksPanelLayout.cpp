/*
 * Deals out the height from top to bottom: r is what is still free and y the next top edge. Each
 * part and gap takes at most r, so in a low panel the lower parts shrink to zero first.
 */
#include "ui/analysis/hooks/panel/HooksPanelLayout.h"

#include <algorithm>

HooksPanelLayout computeHooksPanelLayout (int width, int height, int titleWidth, bool collapsed, bool hasLoopSuggestion)
{
    HooksPanelLayout out;
    const int w = std::max (0, width), h = std::max (0, height);
    out.helpButton = { std::max (0, w - 28), 6, 22, 22 };

    const int cw = std::max (0, w - 20);
    out.contentWidth = cw;
    int r = std::max (0, h - 20);
    const int hh = std::min (r, 28);
    r -= hh;
    out.header = { 10, 10, cw, hh };
    out.chevron = { 10 + titleWidth + 12, hh / 2 + 2, 16, 16 };

    int g = std::min (r, 8);
    r -= g;
    int y = 10 + hh + g;

    if (! collapsed)
    {
        if (hasLoopSuggestion)
        {
            out.loopStrip = { 10, y, cw, std::min (r, 16) };
            y += out.loopStrip.getHeight();
            r -= out.loopStrip.getHeight();
        }
        out.sourceThumbnail = { 10, y, cw, std::min (r, 150) };
        y += out.sourceThumbnail.getHeight();
        r -= out.sourceThumbnail.getHeight();
        g = std::min (r, 8);
        y += g;
        r -= g;
    }

    const int kh = std::min (r, 76);
    r -= kh;
    // A width of 300 leaves cw at 280, where a quarter share would be 61, so 84 applies. Three
    // knobs and their gaps (12, 12 and 4) use up all 280, and the fourth gets width 0.
    const int kw = std::max (84, (cw - 36) / 4);
    int x = 10, remaining = cw;
    for (auto& knob : out.knobs)
    {
        const int kwNow = std::min (remaining, kw);
        knob = { x, y, kwNow, kh };
        remaining -= kwNow;
        const int gap = std::min (remaining, 12);
        x += kwNow + gap;
        remaining -= gap;
    }

    g = std::min (r, 8);
    r -= g;
    out.cards = { 10, y + kh + g, cw, r };
    return out;
}
