#pragma once

// The five columns of the batch rename preview, shared by its header and its
// rows so that they line up: check box, current name, arrow, new name and
// remarks. The new name keeps at least 160 px whenever the strip is wider
// than the three fixed parts (24 + 22 + 160 = 206 px); below that the
// current-name and remarks columns vanish first.

#include <juce_graphics/juce_graphics.h>

struct BatchRenamePreviewColumns
{
    static constexpr int checkWidth = 24, arrowWidth = 22, minNewNameWidth = 160;
    static constexpr int fixedWidth = checkWidth + arrowWidth + minNewNameWidth;

    juce::Rectangle<int> check, oldName, arrow, newName, note;

    /** oldWidth and noteWidth: the user's widths, negative for automatic. */
    static BatchRenamePreviewColumns compute (int width, int height, int oldWidth, int noteWidth);
};
