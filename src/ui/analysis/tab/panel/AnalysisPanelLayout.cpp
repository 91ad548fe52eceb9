/*
 * Cuts the panel into bands from top to bottom, each taking at most the height that is left, so a
 * small panel gives the lower bands zero height instead of negative sizes. The chips are placed
 * first, because a row of their own pushes everything below it down by 24 pixels.
 */
#include "ui/analysis/tab/panel/AnalysisPanelLayout.h"

#include <algorithm>

AnalysisPanelLayout computeAnalysisPanelLayout (int w, int h, const std::array<int, 3>& chipWidths, int titleTextWidth)
{
    AnalysisPanelLayout out;
    const int innerW = std::max (0, w - 20);
    const int innerH = std::max (0, h - 20);
    const int titleH = std::min (innerH, 28);
    // The 34 keeps the row clear of the help button: at w = 400 the row ends at 356 and the button
    // starts at 372.
    out.titleRow = { 10, 10, innerW - std::min (innerW, 34), titleH };
    out.helpButton = { std::max (0, w - 28), 6, 22, 22 };

    // The chips: centred in the title row but never over the title text.
    const auto& title = out.titleRow;
    const int chipY = title.getY() + title.getHeight() / 2 - 10;
    const int group = chipWidths[0] + chipWidths[1] + chipWidths[2] + 12;
    const int titleEnd = 10 + titleTextWidth + 8;
    const int right = title.getRight();
    // The title wins over centring. At w = 400, with a group of 212 and a title 60 wide, the
    // centred x is 77 but titleEnd is 78, so the chips start at 78.
    int x = std::max (title.getX() + (title.getWidth() - group) / 2, titleEnd);
    const int ownRowHeight = 24;
    // The extra row is taken only when it helps: the chips must fit the inner width and the height
    // must hold it.
    out.togglesOnOwnRow = x + group > right && group <= innerW && innerH >= titleH + ownRowHeight;
    if (out.togglesOnOwnRow)
    {
        x = title.getX();
        for (size_t i = 0; i < 3; ++i)
        {
            out.toggles[i] = { x, title.getBottom() + 2, chipWidths[i], 20 };
            x += chipWidths[i] + 6;
        }
    }
    else if (x + group <= right)
    {
        for (size_t i = 0; i < 3; ++i)
        {
            out.toggles[i] = { x, chipY, chipWidths[i], 20 };
            x += chipWidths[i] + 6;
        }
    }
    else
    {
        x = titleEnd;
        int rest = std::max (0, right - titleEnd);
        // The first chip leaves 60 pixels for what follows and the second leaves 30. With 100
        // pixels and chips 60 wide, the widths become 40, 24 and 24 with two gaps of 6.
        const int w1 = std::min ({ rest, std::max (0, rest - 60), chipWidths[0] });
        out.toggles[0] = { x, chipY, w1, 20 };
        rest -= w1;
        x += w1;
        const int gap1 = std::min (rest, 6);
        rest -= gap1;
        x += gap1;
        const int w2 = std::min ({ rest, std::max (0, rest - 30), chipWidths[1] });
        out.toggles[1] = { x, chipY, w2, 20 };
        rest -= w2;
        x += w2;
        const int gap2 = std::min (rest, 6);
        rest -= gap2;
        x += gap2;
        out.toggles[2] = { x, chipY, rest, 20 };
    }

    const int chipRow = out.togglesOnOwnRow ? ownRowHeight : 0;
    int rest = innerH - titleH - chipRow;
    int y = 10 + titleH + chipRow;
    // Moves rest and y by the same amount, so their sum stays at the bottom edge.
    const auto gap = [&rest, &y] (int wanted)
    {
        const int g = std::min (rest, wanted);
        rest -= g;
        y += g;
    };
    gap (8);
    const int thumbH = std::min (rest, 186);
    out.thumbnail = { 10, y, innerW, thumbH };
    rest -= thumbH;
    y += thumbH;

    gap (8);
    const int tabH = std::min (rest, 30);
    out.subtabRow = { 10, y, innerW, tabH };
    // The last tab takes the remainder of the division: 380 splits into 126, 126 and 128.
    const int first = std::min (innerW, innerW / 3);
    const int second = std::min (innerW - first, innerW / 3);
    out.subtabs[0] = { 10, y, first, tabH };
    out.subtabs[1] = { 10 + first, y, second, tabH };
    out.subtabs[2] = { 10 + first + second, y, innerW - first - second, tabH };
    rest -= tabH;
    y += tabH;

    gap (8);
    out.content = { 10, y, innerW, std::max (0, rest) };
    out.grooveStrip = out.content.withHeight (std::min (out.content.getHeight(), 96));
    return out;
}
