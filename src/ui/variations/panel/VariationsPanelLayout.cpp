#include "ui/variations/panel/VariationsPanelLayout.h"

#include <algorithm>

namespace
{
int pick (bool compact, int compactValue, int normalValue)
{
    return compact ? compactValue : normalValue;
}
} // namespace

int layoutMethodArea (int width, bool compact, const std::vector<int>& pillIdealWidths, int parameterRows,
                      std::vector<juce::Rectangle<int>>* pills, juce::Rectangle<int>* strip)
{
    const int pillHeight = pick (compact, 22, 28);
    const int gapX = pick (compact, 4, 6);
    const int gapY = pick (compact, 3, 5);
    width = std::max (0, width);

    if (pills != nullptr)
        pills->clear();
    int x = 0, y = 0;
    bool rowEmpty = true;
    for (const int ideal : pillIdealWidths)
    {
        const int w = std::min (ideal, width);
        if (! rowEmpty && x + w > width)
        {
            x = 0;
            y += pillHeight + gapY;
            rowEmpty = true;
        }
        if (pills != nullptr)
            pills->push_back ({ x, y, w, pillHeight });
        x += w + gapX;
        rowEmpty = false;
    }
    int used = pillIdealWidths.empty() ? 0 : y + pillHeight;

    if (strip != nullptr)
        *strip = {};
    if (parameterRows <= 0)
        return used;

    const int inner = pick (compact, 4, 6);
    const int rowHeight = pick (compact, 19, 22);
    const int rowGap = pick (compact, 2, 5);
    const int stripTop = used + pick (compact, 3, 6);
    const int stripHeight = rowHeight * parameterRows + rowGap * (parameterRows - 1) + 2 * inner;
    if (strip != nullptr)
        *strip = { 0, stripTop, width, stripHeight };
    return stripTop + stripHeight;
}

VariationsLayout computeVariationsLayout (const VariationsLayoutInput& in)
{
    VariationsLayout out;
    const bool compact = in.height <= 150;
    const int m = compact ? 6 : 10;
    out.compact = compact;
    out.margin = m;
    const int iw = std::max (0, in.width - 2 * m);
    const int ih = std::max (0, in.height - 2 * m);
    const int bottom = m + ih;
    int y = m;
    auto rest = [&] { return std::max (0, bottom - y); };

    out.helpButton = { in.width - 28, 6, 22, 22 };

    const int headerHeight = std::min (ih, 26);
    out.sourceHeader = { m, m, iw - std::min (iw, 34), headerHeight };
    y += headerHeight;

    if (! in.sourceCollapsed)
    {
        const int slot = std::min (rest(), pick (compact, 73, 126));
        const int gap = std::min (slot, pick (compact, 3, 6));
        out.sourceThumbnail = { m, y + gap, iw, std::min (slot - gap, pick (compact, 70, 120)) };
        y += slot;
    }

    const int methodsHeaderHeight = std::min (rest(), 26);
    out.methodsHeader = { m, y, iw, methodsHeaderHeight };
    y += methodsHeaderHeight;

    out.methodsVisible = ! in.methodsCollapsed;
    if (out.methodsVisible)
    {
        const int reserve = ! in.hasCards ? 0 : (in.cardsView ? 158 : 70);
        const int available = juce::jlimit (0, rest(),
                                            rest() - pick (compact, 21, 26) - pick (compact, 12, 18)
                                                - pick (compact, 2, 6) - reserve - pick (compact, 18, 24)
                                                - pick (compact, 22, 26) - 4);
        int contentWidth = iw;
        int needed = layoutMethodArea (contentWidth, compact, in.pillIdealWidths, in.parameterRows, nullptr, nullptr);
        if (needed > available)
        {
            contentWidth = std::max (0, iw - in.scrollBarThickness);
            needed = layoutMethodArea (contentWidth, compact, in.pillIdealWidths, in.parameterRows, nullptr, nullptr);
        }
        const int height = std::min (needed, available);
        out.methodsViewport = { m, y, iw, height };
        out.methodsContentWidth = contentWidth;
        out.methodsContentHeight = needed;
        layoutMethodArea (contentWidth, compact, in.pillIdealWidths, in.parameterRows, &out.pills, &out.parameterStrip);
        y += height;
    }

    // Amount | four amount buttons | Generate, the summary line below.
    const int area = std::min (rest(), pick (compact, 35, 50));
    const int rowHeight = std::min (area, pick (compact, 21, 26));
    out.amountLabel = { m, y, std::min (iw, 48), rowHeight };
    int x = m + out.amountLabel.getWidth();
    const int right = m + iw;
    const int buttonGap = pick (compact, 3, 4);
    for (int i = 0; i < 4; ++i)
    {
        const int w = std::min (std::max (0, right - x), pick (compact, 24, 28));
        out.amountButtons.push_back (compact ? juce::Rectangle<int> { x, y, w, rowHeight }
                                             : juce::Rectangle<int> { x, y + 1, w, std::max (0, rowHeight - 2) });
        x = std::min (right, x + w + buttonGap);
    }
    x = std::min (right, x - buttonGap + 5);
    out.generateButton = { x, y, std::max (0, right - x), rowHeight };
    const int summaryGap = std::min (area - rowHeight, pick (compact, 2, 6));
    out.summaryLabel = { m, y + rowHeight + summaryGap, iw, std::max (0, area - rowHeight - summaryGap) };
    y += area;

    const int hh = std::min (rest(), pick (compact, 18, 24));
    out.listButton = { right - std::min (iw, 54), y, std::min (iw, 54), hh };
    int space = out.listButton.getX() - m;
    out.cardsButton = { out.listButton.getX() - std::min (space, 62), y, std::min (space, 62), hh };
    space = out.cardsButton.getX() - m;
    out.resultsTitle = { m, y, std::min (space, 170), hh };
    space = out.cardsButton.getX() - out.resultsTitle.getRight();
    out.filesCreatedLabel = { out.cardsButton.getX() - std::min (space, 92), y, std::min (space, 92), hh };
    out.runSummaryLabel = { out.resultsTitle.getRight(), y,
                            std::max (0, out.filesCreatedLabel.getX() - out.resultsTitle.getRight()), hh };
    y += hh;

    const int bottomHeight = std::min (rest(), pick (compact, 22, 26));
    const int bottomY = bottom - bottomHeight;
    x = m;
    auto take = [&] (int w) {
        const juce::Rectangle<int> r { x, bottomY, std::min (std::max (0, right - x), w), bottomHeight };
        x = r.getRight();
        return r;
    };
    out.selectAllButton = take (iw / 4);
    out.saveSelectedButton = take (iw / 4);
    out.saveAllButton = take (iw / 4);
    out.dragSelectedButton = take (right - x);

    const int gapAbove = std::min (4, std::max (0, bottomY - y));
    out.resultsViewport = { m, y, iw, std::max (0, bottomY - gapAbove - y) };
    return out;
}
