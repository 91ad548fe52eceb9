#include "ui/midistack/toolbar/ToolbarLayout.h"

#include "ui/midistack/layout/GridLayout.h"

ToolbarLayout computeToolbarLayout (const ToolbarLayoutInput& in)
{
    ToolbarLayout out;
    // The bar's height and the area below it are the grid's own geometry.
    const auto grid = computeLayout (in.width, in.height, in.titleOnOwnLine);
    out.titleOnOwnLine = grid.titleOnOwnLine;
    const int t = grid.barHeight;
    const int half = t / 2;
    out.toolbarHeight = t;

    const int s = in.setMenuWidth;
    out.setMenu = { 18, half - 11, s, 30 };
    out.setMenuVisible = in.setMenuShown;

    const int inner = juce::jmax (0, in.width - 16);
    const int start = juce::jmin (inner + 8, s + 26);  // the first x right of Set Menu
    out.help = { juce::jmax (0, in.width - 28), 6, 22, 22 };

    int room = juce::jmax (0, inner + 8 - start);
    room -= juce::jmin (room, 34);  // kept for the help button

    // Right-aligned in the free room; centred on its slot when the room is narrower.
    const int c = in.midiControllerWidth;
    const int used = juce::jmin (room, c);
    out.midiController = { start + (room - used) + (used - c) / 2, (t - 30) / 2 + 4, c, 30 };

    int left = (room - used) - juce::jmin (room - used, 8);
    if (left > 95)
    {
        out.chordFitVisible = true;
        out.chordFit = { start + left - 96, half - 8, 96, 24 };
        left -= juce::jmin (left, 104);
    }
    const int k = in.keyShiftWidth;
    if (out.chordFitVisible && left >= k)
    {
        out.keyShiftVisible = true;
        out.keyShift = { start + left - k, half - 8, k, 24 };
    }

    out.gridArea = grid.rowHeaderArea.withWidth (grid.rowHeaderArea.getWidth() + grid.columnHeaderArea.getWidth());
    return out;
}

std::pair<int, int> toolbarTitleSpan (const ToolbarLayout& layout)
{
    const int x0 = layout.setMenu.getWidth() + 26;
    int x1 = layout.midiController.getX();
    if (layout.keyShiftVisible)
        x1 = layout.keyShift.getX();
    else if (layout.chordFitVisible)
        x1 = layout.chordFit.getX();
    return { x0, x1 - 10 };
}
