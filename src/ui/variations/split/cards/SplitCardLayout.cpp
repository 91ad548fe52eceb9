/*
 * Works out the rectangle of each result card, as list rows or as a grid, from the viewport size,
 * the card count and the scroll bar's thickness. Both branches test first whether the content is
 * taller than the viewport, take the bar off the width if so, and then place the cards in that
 * final width. Negative sizes and counts are taken as zero.
 */
#include "ui/variations/split/cards/SplitCardLayout.h"

namespace
{
int gridColumnsFor (int width) { return width < 408 ? 1 : 2; }
} // namespace

SplitCardLayout layoutSplitResultCards (const SplitCardLayoutInput& input)
{
    SplitCardLayout layout;
    const auto viewportWidth = juce::jmax (0, input.viewportWidth);
    const auto viewportHeight = juce::jmax (0, input.viewportHeight);
    const auto count = juce::jmax (0, input.numCards);
    auto width = viewportWidth;
    const auto withoutScrollBar = [&] { width = juce::jmax (0, width - input.scrollBarThickness); };

    if (input.listView)
    {
        const auto contentHeight = SplitCardLayout::listRowPitch * count + SplitCardLayout::listHeaderHeight;
        if (viewportHeight < contentHeight)
            withoutScrollBar();
        layout.columns = 1;
        layout.rows = count;
        layout.cardWidth = width;
        for (int i = 0; i < count; ++i)
            layout.cards.emplace_back (0, SplitCardLayout::listHeaderHeight + SplitCardLayout::listRowPitch * i, width,
                                       SplitCardLayout::listRowHeight);
        layout.contentWidth = width;
        layout.contentHeight = juce::jmax (viewportHeight, contentHeight);
        return layout;
    }

    const auto cardHeight = input.compactPanel ? 144 : 166;
    const auto pitch = input.compactPanel ? 152 : 174;
    const auto rowsFor = [count] (int columns) { return (count + columns - 1) / columns; };
    auto columns = gridColumnsFor (width);
    if (viewportHeight < pitch * rowsFor (columns))
    {
        // Example: 5 cards in 412 x 500 with an 8 px bar. Two columns need 3 rows, 522 px, so the
        // width falls to 404, which gives one column and 5 rows, 870 px. Fewer columns never need
        // fewer rows, so the content still overflows and one pass is enough.
        withoutScrollBar();
        columns = gridColumnsFor (width);
    }
    const auto rows = rowsFor (columns);
    const auto gap = SplitCardLayout::gridGap;
    const auto cardWidth = juce::jmax (0, (width - columns * gap + gap) / columns);
    for (int i = 0; i < count; ++i)
        layout.cards.emplace_back ((cardWidth + gap) * (i % columns), pitch * (i / columns), cardWidth, cardHeight);
    layout.columns = columns;
    layout.rows = rows;
    layout.cardWidth = cardWidth;
    layout.contentWidth = width;
    layout.contentHeight = juce::jmax (viewportHeight, pitch * rows);
    return layout;
}
