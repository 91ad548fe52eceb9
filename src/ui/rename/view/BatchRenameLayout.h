#pragma once

// Where the batch rename dialog's parts go for a dialog size: the centred
// panel with its title bar, content and footer, the left column and the
// divider, and down the right column the header, the selection row, the
// result banner, the preview list and the legend strip. Pure geometry: the
// dialog measures its texts and places its buttons itself.

#include "ui/rename/model/BatchRenameModel.h"

#include <juce_graphics/juce_graphics.h>

struct BatchRenameLayout
{
    static constexpr int maxPanelWidth = 1400, maxPanelHeight = 668;
    static constexpr int titleHeight = 44, footerHeight = 56, headerHeight = 34, legendHeight = 28,
                         bannerAreaHeight = 74;

    juce::Rectangle<int> panel, footer;
    juce::Rectangle<int> content;        // between title bar and footer
    int leftWidth = 0, dividerX = 0;
    juce::Rectangle<int> divider, leftColumn;
    juce::Rectangle<int> rightColumn, header, selectRow, banner, list, legend;

    /** selectRowHeight: the selection row's height in the preview phase
        (its buttons' lines); the other phases have none. */
    static BatchRenameLayout compute (int width, int height, const BatchRenameModel& model, int selectRowHeight);
};
