/*
 * Computes plain rectangles from the one passed in, in that rectangle's own coordinates, and keeps
 * no state.
 */
#include "ui/browser/search/SearchRowLayout.h"

namespace SearchRowLayout
{
Controls layoutControls (juce::Rectangle<int> field, bool hasText)
{
    Controls c;
    // The right border equals the leftmost button's distance from the field's right edge, 41 or
    // 23, so the text ends where the buttons begin.
    c.fieldBorder = juce::BorderSize<int> (1, 1, 3, hasText ? 41 : 23);
    const int top = field.getY() + (field.getHeight() - 15) / 2;
    if (hasText)
    {
        c.clearButton = { field.getRight() - 23, top, 15, 15 };
        c.recentButton = { field.getRight() - 41, top, 15, 15 };
    }
    else
    {
        c.recentButton = { field.getRight() - 23, top, 15, 15 };
    }
    // One button gives an outline 15 + 4 = 19 px wide, two give 33 + 4 = 37.
    auto spanned = c.recentButton.getUnion (c.clearButton.isEmpty() ? c.recentButton : c.clearButton);
    c.outline = spanned.expanded (2).toFloat();
    if (! c.clearButton.isEmpty())
        c.separatorX = (float) (c.recentButton.getRight() + c.clearButton.getX()) / 2.0f;
    return c;
}

Hint layoutNoResultsHint (juce::Rectangle<int> table, int buttonWidthForText)
{
    const int w = table.getWidth();
    const int inner = w >= 17 ? w - 16 : 0;
    // 94 is the whole stack: label 48, gap 12, button 34.
    const int top = table.getY() + (table.getHeight() - 94) / 2;
    Hint hint;
    hint.label = { table.getX() + (w - inner) / 2, top, inner, 48 };
    const int buttonWidth = juce::jmin (inner, buttonWidthForText);
    hint.button = { table.getX() + w / 2 - buttonWidth / 2, top + 60, buttonWidth, 34 };
    return hint;
}
} // namespace SearchRowLayout
