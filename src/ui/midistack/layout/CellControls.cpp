/*
 * Turns a cell's rectangle into button rectangles, then a pointer position into one of those
 * buttons. cellControls picks a size class and button size first and places everything from them;
 * parts a class lacks stay default-constructed, so cellPartAt can test them without knowing the
 * class. Loaded-cell and suggestion rectangles are filled side by side, and the suggestion flag
 * decides which set is hit-tested.
 */
#include "ui/midistack/layout/CellControls.h"

#include <algorithm>

CellSizeClass cellSizeClass (juce::Rectangle<int> cell)
{
    const int w = cell.getWidth(), h = cell.getHeight();
    if (h < 40 || w <= 55)
        return CellSizeClass::tiny;
    if (h < 56 || w < 80)
        return CellSizeClass::compact;
    return CellSizeClass::full;
}

int cellButtonSize (juce::Rectangle<int> cell)
{
    // The shorter side sets the size: 80 x 56 gives 14, raised to 16, and 200 x 120 gives 30,
    // lowered to 26.
    return juce::jlimit (16, 26, std::min (cell.getWidth(), cell.getHeight()) / 4);
}

CellControls cellControls (juce::Rectangle<int> cell, bool keyShiftToggleAllowed)
{
    CellControls c;
    const int x = cell.getX(), y = cell.getY(), w = cell.getWidth(), h = cell.getHeight();
    const auto size = cellSizeClass (cell);
    const int s = cellButtonSize (cell);

    if (size == CellSizeClass::tiny)
    {
        c.play = { x + 3, y + 3, 16, 16 };
        c.detail = { x + w - 19, y + h - 19, 16, 16 };
    }
    else
    {
        // The lower buttons in a full cell clear the 18 px strip plus 3 px. At the minimum height
        // of 56, play covers 3 to 19 and detail starts at 19, so they just meet.
        const int m = size == CellSizeClass::full ? 21 : 3;
        c.play = { x + 3, y + 3, s, s };
        c.dragHandle = { x + w - s - 3, y + 3, s, s };
        c.clear = { x + w - s - 3, y + h - s - m, s, s };
        c.detail = { x + 3, y + h - s - m, s, s };
        if (size == CellSizeClass::full)
            c.controlStrip = { x, y + h - 18, w, 18 };
    }

    if (! c.controlStrip.isEmpty())
    {
        const auto& st = c.controlStrip;
        c.octaveDown = { st.getX() + 24, st.getY() + 1, 14, st.getHeight() - 2 };
        c.octaveUp = { st.getX() + 38, st.getY() + 1, 14, st.getHeight() - 2 };
        c.reroll = { st.getX() + st.getWidth() - 20, st.getY() + 2, 16, st.getHeight() - 4 };
        // Re-roll starts at w - 20, so both toggle widths leave 4 px before it: at 100 wide the
        // toggle ends at 76 and re-roll starts at 80; at 118 they are at 94 and 98.
        if (keyShiftToggleAllowed && w >= 100)
            c.keyShiftToggle = { st.getX() + 56, st.getY() + 1, w >= 118 ? 38 : 20, st.getHeight() - 2 };
    }

    const int side = std::min (w, h);
    if (side >= 13)
    {
        // A side of 13 gives a 1 px button and 52 or more gives 40; a shorter side would make the
        // size zero or negative.
        const int d = std::min (side - 12, 40);
        c.suggestionNext = { x + w / 2 - d / 2, y + h / 2 - d / 2, d, d };
    }
    if (! c.dragHandle.isEmpty())
        c.suggestionReject = { c.dragHandle.getX() + c.dragHandle.getWidth() / 2 - 10, y + h - 38, 20, 20 };
    return c;
}

CellPart cellPartAt (const CellControls& c, juce::Point<int> p, bool suggestion)
{
    if (suggestion)
    {
        if (c.suggestionReject.contains (p))
            return CellPart::clear;
        // Reject is tested before next because they can overlap: in a 56 x 40 cell reject covers x
        // 35 to 55 and next 14 to 42. The order keeps the shared area as reject.
        if (c.suggestionNext.contains (p))
            return CellPart::reroll;
        return CellPart::none;
    }
    const std::pair<const juce::Rectangle<int>*, CellPart> order[] = {
        { &c.play, CellPart::playStop },         { &c.dragHandle, CellPart::dragHandle },
        { &c.clear, CellPart::clear },           { &c.detail, CellPart::detail },
        { &c.octaveDown, CellPart::octaveDown }, { &c.octaveUp, CellPart::octaveUp },
        { &c.keyShiftToggle, CellPart::keyShiftToggle }, { &c.reroll, CellPart::reroll },
    };
    for (const auto& [rect, part] : order)
        if (rect->contains (p))
            return part;
    return CellPart::none;
}
