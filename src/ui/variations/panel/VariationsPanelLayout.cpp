/*
 * Turns the panel's size and its measured text widths into rectangles by moving a cursor `y` down
 * from the top margin. The main function first adds up what the rows below the methods area need,
 * then places the source header, picture, methods area, amount row and results header, each
 * limited to the height still left. The bottom buttons are then set against the lower edge, and
 * the results viewport gets what lies between. The pill flow runs without outputs to measure a
 * height, and again with outputs once the content width is settled.
 */
#include "ui/variations/panel/VariationsPanelLayout.h"

#include <algorithm>

namespace
{
int pick (bool compact, int compactValue, int normalValue)
{
    return compact ? compactValue : normalValue;
}

/** The first button of each row of the bottom buttons: one row while each
    text fits a quarter of it, else as many buttons per row as their whole
    texts allow. */
std::vector<size_t> bottomRowStarts (int width, const std::array<int, 4>& wanted)
{
    // The caller repeats this test as `equalQuarters` with the same width. The two must agree,
    // because quarter widths are only right for a single row.
    if (std::all_of (wanted.begin(), wanted.end(), [&] (int w) { return w <= width / 4; }))
        return { 0 };
    std::vector<size_t> starts { 0 };
    int used = 0;
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        // At width 280 the texts 80, 90, 70 and 90 reach 240 after three buttons, and the fourth
        // would make 330, so the rows start at 0 and 3. Testing `used > 0` lets a text wider than
        // the whole row stay in the row it opens, so no row is left without a button.
        if (used > 0 && used + wanted[i] > width)
        {
            starts.push_back (i);
            used = 0;
        }
        used += wanted[i];
    }
    return starts;
}
} // namespace

// Measuring and placing share this code, so a pass with null outputs returns the same height as
// the pass that fills them.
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
        // A pill wider than the area is cut to a full row. `x` already includes the gap after the
        // previous pill, so the wrap test below counts that gap too.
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
    // `y` is the top of the last row, so one pill height completes the sum. Without pills the
    // height is 0, not one empty row.
    int used = pillIdealWidths.empty() ? 0 : y + pillHeight;

    // Reset before the early return, so a caller's old strip does not survive when there are no
    // parameter rows.
    if (strip != nullptr)
        *strip = {};
    if (parameterRows <= 0)
        return used;

    const int inner = pick (compact, 4, 6);
    const int rowHeight = pick (compact, 19, 22);
    const int rowGap = pick (compact, 2, 5);
    const int stripTop = used + pick (compact, 3, 6);
    // Gaps lie only between rows, padding above and below: two normal rows give 22 * 2 + 5 + 2 * 6
    // = 61.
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
    // Captures `y` by reference, so each call gives the height left at that moment. Moving a block
    // changes the room of the ones after it.
    auto rest = [&] { return std::max (0, bottom - y); };

    out.helpButton = { in.width - 28, 6, 22, 22 };

    const int headerHeight = std::min (ih, 26);
    // Stops 34 px short of the right margin to leave the corner to the help button, which is
    // placed from the panel's edge and not from the margin.
    out.sourceHeader = { m, m, iw - std::min (iw, 34), headerHeight };
    y += headerHeight;

    const int right = m + iw;
    const int headerRowHeight = pick (compact, 18, 24);
    const int bottomRowHeight = pick (compact, 22, 26);
    const int cardsWidth = std::max (62, in.cardsButtonWidth), listWidth = std::max (54, in.listButtonWidth);
    // Only decided once the files text has been measured. With 300 px inside the margins, a title
    // of 100, a files text of 90 and buttons of 62 and 54 need 306, so the counts move down a
    // line.
    out.resultsCountsOnOwnLine = in.filesCreatedWidth > 0
                                 && std::max (in.resultsTitleWidth, 0) + in.filesCreatedWidth + cardsWidth + listWidth > iw;
    const bool equalQuarters = std::all_of (in.bottomButtonWidths.begin(), in.bottomButtonWidths.end(),
                                            [&] (int w) { return w <= iw / 4; });
    const auto rowStarts = bottomRowStarts (iw, in.bottomButtonWidths);
    out.bottomRows = (int) rowStarts.size();
    // Height beyond the usual single header line and single button row. At normal size, counts on
    // their own line and two button rows add 24 + 28 = 52.
    const int extraRows = (out.resultsCountsOnOwnLine ? headerRowHeight : 0) + (out.bottomRows - 1) * (bottomRowHeight + 2);

    const int reserve = (! in.hasCards ? 0 : (in.cardsView ? 158 : 70)) + extraRows;
    // What the method area may take of `restBelowItsHeader`: the rows under it come first.
    auto methodsRoom = [&] (int restBelowItsHeader) {
        // These sizes repeat those used further down: the amount row with its summary (35 or 50 in
        // total), the results header, the bottom row and the 4 px gap above it. Change them
        // together, or the methods area takes too much or too little. At normal size with no cards
        // and no extra rows, 300 px below the header leaves 300 - 104 = 196.
        return juce::jlimit (0, restBelowItsHeader,
                             restBelowItsHeader - pick (compact, 21, 26) - pick (compact, 12, 18) - pick (compact, 2, 6)
                                 - reserve - pick (compact, 18, 24) - pick (compact, 22, 26) - 4);
    };

    if (! in.sourceCollapsed)
    {
        int slot = std::min (rest(), pick (compact, 73, 126));
        const int gap = std::min (slot, pick (compact, 3, 6));
        // The rows that wrapped for their whole texts come out of the
        // picture, down to half its height, rather than out of the methods.
        if (extraRows > 0 && ! in.methodsCollapsed)
        {
            const int needed = layoutMethodArea (iw, compact, in.pillIdealWidths, in.parameterRows, nullptr, nullptr);
            // `y` has not passed the picture yet, so the slot and the methods header are
            // subtracted by hand to foresee the later `rest()`.
            const int room = methodsRoom (std::max (0, rest() - slot - std::min (std::max (0, rest() - slot), 26)));
            // Negative when the methods already fit; the clamp below turns that into no shrinking.
            // If they need 200, have 170 and extraRows is 52, the slot goes from 126 to 96 and the
            // picture from 120 to 90.
            const int shortfall = std::min (extraRows, needed - room);
            slot -= juce::jlimit (0, std::max (0, slot - gap - pick (compact, 35, 60)), shortfall);
        }
        out.sourceThumbnail = { m, y + gap, iw, std::min (slot - gap, pick (compact, 70, 120)) };
        y += slot;
    }

    const int methodsHeaderHeight = std::min (rest(), 26);
    out.methodsHeader = { m, y, iw, methodsHeaderHeight };
    y += methodsHeaderHeight;

    out.methodsVisible = ! in.methodsCollapsed;
    if (out.methodsVisible)
    {
        const int available = methodsRoom (rest());
        int contentWidth = iw;
        int needed = layoutMethodArea (contentWidth, compact, in.pillIdealWidths, in.parameterRows, nullptr, nullptr);
        // The scroll bar takes width from the content, so the pills may wrap into more rows and
        // the height has to be measured again.
        if (needed > available)
        {
            contentWidth = std::max (0, iw - in.scrollBarThickness);
            needed = layoutMethodArea (contentWidth, compact, in.pillIdealWidths, in.parameterRows, nullptr, nullptr);
        }
        const int height = std::min (needed, available);
        // The viewport keeps the full width and the limited height, while the content size may be
        // taller; that difference is what scrolls.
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
    const int buttonGap = pick (compact, 3, 4);
    for (int i = 0; i < 4; ++i)
    {
        const int w = std::min (std::max (0, right - x), pick (compact, 24, 28));
        out.amountButtons.push_back (compact ? juce::Rectangle<int> { x, y, w, rowHeight }
                                             : juce::Rectangle<int> { x, y + 1, w, std::max (0, rowHeight - 2) });
        x = std::min (right, x + w + buttonGap);
    }
    // Swaps the gap after the last amount button for 5 px. At normal size the buttons start at 58,
    // 90, 122 and 154, `x` ends at 186 and Generate starts at 187.
    x = std::min (right, x - buttonGap + 5);
    out.generateButton = { x, y, std::max (0, right - x), rowHeight };
    const int summaryGap = std::min (area - rowHeight, pick (compact, 2, 6));
    out.summaryLabel = { m, y + rowHeight + summaryGap, iw, std::max (0, area - rowHeight - summaryGap) };
    y += area;

    const int hh = std::min (rest(), headerRowHeight);
    // Placed from the right edge inwards: List, then Cards, then the title in what remains, up to
    // 170 px. In a narrow panel the title therefore shrinks first.
    out.listButton = { right - std::min (iw, listWidth), y, std::min (iw, listWidth), hh };
    int space = out.listButton.getX() - m;
    out.cardsButton = { out.listButton.getX() - std::min (space, cardsWidth), y, std::min (space, cardsWidth), hh };
    space = out.cardsButton.getX() - m;
    out.resultsTitle = { m, y, std::min (space, 170), hh };
    if (out.resultsCountsOnOwnLine)
    {
        y += hh;
        const int lh = std::min (rest(), headerRowHeight);
        const int filesWidth = std::min (iw, in.filesCreatedWidth);
        out.filesCreatedLabel = { right - filesWidth, y, filesWidth, lh };
        out.runSummaryLabel = { m, y, std::max (0, out.filesCreatedLabel.getX() - m), lh };
        y += lh;
    }
    else
    {
        space = out.cardsButton.getX() - out.resultsTitle.getRight();
        // The files count is served before the run summary, which gets only what is left between
        // it and the title, possibly nothing.
        const int filesWidth = std::min (space, std::max (92, in.filesCreatedWidth));
        out.filesCreatedLabel = { out.cardsButton.getX() - filesWidth, y, filesWidth, hh };
        out.runSummaryLabel = { out.resultsTitle.getRight(), y,
                                std::max (0, out.filesCreatedLabel.getX() - out.resultsTitle.getRight()), hh };
        y += hh;
    }

    const int bottomHeight = std::min (rest(), bottomRowHeight);
    const int rowsHeight = out.bottomRows * bottomHeight + (out.bottomRows - 1) * 2;
    // Rows sit on the bottom margin but do not start above `y`, so in a short panel they stay
    // below the results header.
    const int bottomY = std::max (y, bottom - rowsHeight);
    std::array<juce::Rectangle<int>, 4> buttons;
    for (size_t row = 0; row < rowStarts.size(); ++row)
    {
        const size_t first = rowStarts[row];
        const size_t end = row + 1 < rowStarts.size() ? rowStarts[row + 1] : buttons.size();
        const int rowY = bottomY + (int) row * (bottomHeight + 2);
        // Equal quarters while each text fits one; otherwise each button its
        // whole text and an even share of what its row has left.
        int wantedSum = 0;
        for (size_t i = first; i < end; ++i)
            wantedSum += equalQuarters ? 0 : in.bottomButtonWidths[i];
        // Row starts strictly increase and stay below four, so the divisor is at least 1. For
        // texts of 80, 90 and 70 in 280 px the share is 40 / 3 = 13.
        const int share = (iw - wantedSum) / (int) (end - first);
        x = m;
        for (size_t i = first; i < end; ++i)
        {
            // The last button runs to the right edge and absorbs the rounding: in that row the
            // widths are 93, 103 and 84.
            const int w = i + 1 == end ? right - x
                                       : (equalQuarters ? iw / 4 : in.bottomButtonWidths[i] + share);
            buttons[i] = { x, rowY, std::min (std::max (0, right - x), w), bottomHeight };
            x = buttons[i].getRight();
        }
    }
    out.selectAllButton = buttons[0];
    out.saveSelectedButton = buttons[1];
    out.saveAllButton = buttons[2];
    out.dragSelectedButton = buttons[3];

    const int gapAbove = std::min (4, std::max (0, bottomY - y));
    out.resultsViewport = { m, y, iw, std::max (0, bottomY - gapAbove - y) };
    return out;
}
