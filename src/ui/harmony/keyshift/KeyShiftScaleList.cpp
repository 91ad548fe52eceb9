// The Key Shift panel's scale list: the fourteen scales as pill rows in four
// headed groups, in as many 150 px columns (156 px apart) as the width holds.

#include "ui/harmony/keyshift/KeyShiftPanel.h"

#include "ui/harmony/keyshift/KeyShiftColours.h"
#include "ui/harmony/keyshift/KeyShiftTexts.h"
#include "ui/widgets/painters/PanelPainters.h"

#include <algorithm>

// Lays out, paints and hit-tests the scale rows. computeLayout has to run before painting or mouse
// handling, because both use the rectangles it stores. A row's index is the same in the stored
// rectangles, in scaleTable and in the label lookup, and that index links a click to the
// identifier passed to onScaleSelected. The selection itself lives with the owner and is asked for
// at each paint; the list keeps only its hover row.
KeyShiftPanel::ScaleList::ScaleList() = default;
KeyShiftPanel::ScaleList::~ScaleList() = default;

int KeyShiftPanel::ScaleList::computeLayout (int width)
{
    const int w = std::max (width, 0);
    // Columns are 150 wide with 6 between them; adding one gap to the width makes the division
    // exact. A width of 306 gives 312 / 156 = 2 columns, while 305 gives 1.
    const int columns = std::max ((w + 6) / 156, 1);
    const int pitch = w < 150 ? w + 6 : 156;   // below 150 px there is one column anyway
    const int rowWidth = std::min (w, 150);

    const auto& table = KeyShiftLayout::scaleTable();
    int y = 0;
    // Runs on across the groups, so the table must list its rows in ascending group order. A row
    // out of order would stop the inner loop and leave it and the rows after it without new
    // bounds.
    size_t row = 0;
    for (int group = 0; group < KeyShiftLayout::numScaleGroups; ++group)
    {
        headers[(size_t) group] = { 0, y, w, 16 };
        int k = 0;
        for (; row < table.size() && table[row].group == group; ++row, ++k)
            rows[row] = { pitch * (k % columns), y + 20 + 32 * (k / columns), rowWidth, 26 };
        // Rounds up to whole lines: five scales in two columns need (5 + 1) / 2 = 3. That group
        // then takes 20 + 96 + 8 = 124 px, heading and bottom margin included.
        const int rowCount = (k + columns - 1) / columns;
        y += 20 + 32 * rowCount + 8;
    }
    return y;
}

int KeyShiftPanel::ScaleList::rowAt (juce::Point<int> p) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].contains (p))
            return (int) i;
    // Headings and the gaps between pills belong to no row.
    return -1;
}

void KeyShiftPanel::ScaleList::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    if (row != hoverRow)
    {
        hoverRow = row;
        repaint();
    }
}

void KeyShiftPanel::ScaleList::mouseExit (const juce::MouseEvent&)
{
    if (hoverRow != -1)
    {
        hoverRow = -1;
        repaint();
    }
}

void KeyShiftPanel::ScaleList::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.getPosition());
    // Clicks are passed on even while the list is dimmed; the panel's handler then switches key
    // shift on.
    if (row >= 0 && onScaleSelected)
        onScaleSelected (KeyShiftLayout::scaleTable()[(size_t) row].identifier);
}

void KeyShiftPanel::ScaleList::paint (juce::Graphics& g)
{
    const bool dimmed = isDimmed ? isDimmed() : false;
    const auto selected = getSelectedScale ? getSelectedScale() : juce::String();

    g.setFont (makeUiFont (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff5a5a5a));
    for (int group = 0; group < KeyShiftLayout::numScaleGroups; ++group)
        g.drawText (keyShiftScaleGroupName (group), headers[(size_t) group], juce::Justification::centredLeft, true);

    const auto& table = KeyShiftLayout::scaleTable();
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto r = rows[i];
        const bool isSelected = selected == table[i].identifier;
        // hoverRow is tracked while dimmed too, so the highlight is held back here and can show as
        // soon as key shift is on.
        const bool hovered = ! dimmed && hoverRow == (int) i;

        juce::Colour top (0xff2c2c2c), bottom (0xff262626);
        if (isSelected)
        {
            top = juce::Colour (0xffffa12e);
            bottom = juce::Colour (0xffff8c00);
        }
        else if (hovered)
        {
            top = juce::Colour (0xff333333);
            bottom = juce::Colour (0xff2c2c2c);
        }
        const auto rf = r.toFloat();
        g.setGradientFill (juce::ColourGradient (keyShiftDimmed (top, dimmed), rf.getX(), rf.getY(),
                                                 keyShiftDimmed (bottom, dimmed), rf.getX(), rf.getBottom(), false));
        // Half the shorter side gives fully round ends: 13 for a 150 x 26 row.
        g.fillRoundedRectangle (rf, (float) std::min (r.getWidth(), r.getHeight()) / 2.0f);

        g.setColour (keyShiftDimmed (juce::Colour (isSelected ? 0xffa85c00 : 0xff1c1c1c), dimmed));
        // Half a pixel inwards, the 1 px stroke stays within the row's bounds.
        const auto inner = rf.reduced (0.5f);
        g.drawRoundedRectangle (inner, std::max (0.0f, std::min (inner.getWidth(), inner.getHeight()) / 2.0f), 1.0f);

        juce::Colour text (isSelected ? 0xff241200 : 0xffcccccc);
        if (dimmed)
            text = juce::Colour (isSelected ? 0xffcccccc : 0xff666666);
        g.setColour (text);
        g.setFont (makeUiFont (11.0f, isSelected ? juce::Font::bold : juce::Font::plain));
        // Leaves 8 px free at each end for the rounding, so a 150 px row has 134 for its text;
        // below 16 px the width is held at 0.
        g.drawText (keyShiftScaleLabel ((int) i), juce::Rectangle<int> (r.getX() + 8, r.getY(), std::max (r.getWidth() - 16, 0), r.getHeight()),
                    juce::Justification::centred, true);
    }
}
