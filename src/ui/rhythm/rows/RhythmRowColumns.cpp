/*
 * Slices a row's bounds into column rectangles from both ends inward, so the name column gets what
 * is left. The overload without a width measures the Save texts first; a caller laying out many
 * rows can measure once and pass the result.
 */
#include "ui/rhythm/rows/RhythmRowColumns.h"

#include "ui/widgets/painters/PanelPainters.h"
#include "ui/widgets/painters/TextFitting.h"

#include <algorithm>

int rhythmSaveColumnWidth (bool wide, int widestSaveTextWidth)
{
    // A text 30 pixels wide gives a column of 60; one of 10 would give 40 and is raised to 54.
    return wide ? juce::jlimit (54, 130, widestSaveTextWidth + 30) : 26;
}

int measureRhythmSaveTextWidth()
{
    const auto font = makeUiFont (13.0f, juce::Font::plain);
    return std::max (textWidthCeil (font, juce::translate ("Saved")), textWidthCeil (font, juce::translate ("Save")));
}

RhythmRowColumns rhythmRowColumns (juce::Rectangle<int> bounds, bool wide, int saveColumnWidth)
{
    // removeFrom... never takes more than is left, so a column that runs out
    // of room is 0 wide and the ones after it too.
    auto inner = bounds.reduced (6, 0);
    RhythmRowColumns columns;
    columns.stack = inner.removeFromRight (wide ? 34 : 30);
    inner.removeFromRight (4);
    columns.save = inner.removeFromRight (saveColumnWidth);
    inner.removeFromRight (4);
    if (wide)
    {
        columns.kept = inner.removeFromRight (104);
        inner.removeFromRight (4);
    }
    else
    {
        columns.kept = inner.withWidth (0);
    }

    columns.play = inner.removeFromLeft (28);
    inner.removeFromLeft (4);
    const int rest = inner.getWidth();
    // The 118 held back is the detail icon (20), two gaps (4 each) and 90 for the name. With 266
    // left the preview takes 148 and the name gets 90; min() stops the floor of 60 from exceeding
    // the space there is.
    columns.preview = inner.removeFromLeft (std::min (rest, juce::jlimit (60, 240, rest - 118)));
    inner.removeFromLeft (4);
    columns.detail = inner.removeFromLeft (20);
    inner.removeFromLeft (4);
    columns.name = inner;
    return columns;
}

RhythmRowColumns rhythmRowColumns (juce::Rectangle<int> bounds, bool wide)
{
    return rhythmRowColumns (bounds, wide, rhythmSaveColumnWidth (wide, measureRhythmSaveTextWidth()));
}
