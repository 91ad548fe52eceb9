/*
 * Places headers, cards and buttons from top to bottom with a running y, keeping no state. An
 * estimate of the height at full viewport width decides whether the scroll bar takes its share;
 * columns and card width then follow from the width that is left. The section heights in
 * neededHeight and the steps added to y in layoutHookCards describe the same sections and must
 * change together.
 */
#include "ui/analysis/hooks/cards/HookCardsLayout.h"

#include <algorithm>

namespace
{
constexpr int motifHeaderHeight = 18, motifRowPitch = 136;
constexpr int gemHeaderHeight = 18, loopHeaderHeight = 24;
constexpr int buttonHeight = 28, columnGap = 8;

int columnsForWidth (int width)
{
    return width < HookCardsLayout::twoColumnWidth ? 1 : 2;
}

// Rounds up in two columns: 3 cards need (3 + 1) / 2 = 2 rows.
int motifRows (int cards, int columns)
{
    return columns == 1 ? cards : (cards + 1) / 2;
}

int neededHeight (const HookCardsInput& in, int width)
{
    const int columns = columnsForWidth (width);
    int height = in.motifCards > 0 ? motifHeaderHeight + motifRowPitch * motifRows (in.motifCards, columns) : 0;
    // One column: 18 header + 128 card + 8 gap + 28 button + 8 gap = 190. Two columns put the
    // button beside the card: 18 + 128 + 8 = 154.
    if (in.gemCard)
        height += columns == 1 ? 190 : 154;
    if (in.loopCard)
        height += columns == 1 ? 196 : 160;
    return height;
}
} // namespace

HookCardsLayout layoutHookCards (const HookCardsInput& in)
{
    HookCardsLayout out;
    const int viewportWidth = std::max (0, in.viewportWidth);
    const int viewportHeight = std::max (0, in.viewportHeight);
    // The narrower width can only keep or raise the height, so the scroll bar stays needed. At 360
    // px with a 10 px bar, tall content gets 350 px and falls to one column.
    const int c = viewportHeight < neededHeight (in, viewportWidth)
                      ? std::max (0, viewportWidth - in.scrollBarThickness)
                      : viewportWidth;
    out.contentWidth = c;
    out.columns = columnsForWidth (c);
    const bool oneColumn = out.columns == 1;
    const int e = oneColumn ? c : std::max (0, (c - columnGap) / 2);
    out.cardWidth = e;
    const int pitch = e + columnGap;

    int y = 0;
    if (in.motifCards > 0)
    {
        out.motifHeader = { 0, 0, c, motifHeaderHeight };
        for (int i = 0; i < in.motifCards; ++i)
            out.motifCards.emplace_back ((i % out.columns) * pitch, motifHeaderHeight + (i / out.columns) * motifRowPitch,
                                         e, HookCardsLayout::cardHeight);
        y = motifHeaderHeight + motifRowPitch * motifRows (in.motifCards, out.columns);
    }

    // At c = 400 a card is 196 wide, which leaves 400 - 196 - 8 = 196 for the button; a wider one
    // is cut to that.
    const auto buttonBeside = [&] (int width) { return std::min (std::max (c - e - columnGap, 0), width); };
    if (in.gemCard)
    {
        out.gemHeader = { 0, y, c, gemHeaderHeight };
        out.gemCard = { 0, y + gemHeaderHeight, e, HookCardsLayout::cardHeight };
        out.gemButton = oneColumn ? juce::Rectangle<int> (0, y + 154, std::min (e, in.gemButtonWidth), buttonHeight)
                                  : juce::Rectangle<int> (e + columnGap, y + gemHeaderHeight,
                                                          buttonBeside (in.gemButtonWidth), buttonHeight);
        y += oneColumn ? 190 : 154;
    }

    if (in.loopCard)
    {
        out.loopHeader = { 0, y, c, loopHeaderHeight };
        out.loopCard = { 0, y + loopHeaderHeight, e, HookCardsLayout::cardHeight };
        out.loopButton = oneColumn ? juce::Rectangle<int> (0, y + 160, std::min (e, in.loopButtonWidth), buttonHeight)
                                   : juce::Rectangle<int> (e + columnGap, y + loopHeaderHeight,
                                                           buttonBeside (in.loopButtonWidth), buttonHeight);
        y += oneColumn ? 196 : 160;
    }

    out.contentHeight = std::max (viewportHeight, y);
    return out;
}
