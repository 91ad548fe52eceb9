/*
 * Draws the row's type names and sorts mouse events into two kinds. Shift without the right button
 * goes to the type-edit callbacks and returns before any selection; everything else goes to row
 * selection, followed on a right press by the row's menu. Press and release each test their own
 * modifiers.
 */
#include "ui/browser/cells/TypeCell.h"

#include <algorithm>

namespace type_cell_detail
{
bool isTypeEditGesture (const juce::ModifierKeys& mods)
{
    // Shift with the right button is no edit: it selects the row and opens its menu.
    return mods.isShiftDown() && ! mods.isRightButtonDown();
}
} // namespace type_cell_detail

FileTableModel::TypeCell::TypeCell() = default;
FileTableModel::TypeCell::~TypeCell() = default;

juce::String FileTableModel::TypeCell::getShownText() const
{
    return typesNow ? typesNow() : storedText;
}

void FileTableModel::TypeCell::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (juce::Font (11.0f));
    // Leaves 6 px free at each side; a text too long for the rest ends in an ellipsis.
    g.drawText (getShownText(), juce::Rectangle<int> (6, 0, std::max (0, getWidth() - 12), std::max (0, getHeight())),
                juce::Justification::centredLeft, true);
}

void FileTableModel::TypeCell::mouseDown (const juce::MouseEvent& e)
{
    // Selecting may refresh the table, which can delete this cell: what the
    // later calls need is copied first.
    const int row = rowIndex;
    const auto mods = e.mods;
    if (type_cell_detail::isTypeEditGesture (mods))
    {
        if (onTypeEditPressed)
            onTypeEditPressed (row, getScreenBounds());
        return;
    }
    const auto screenPosition = e.getScreenPosition();
    const auto select = onCellSelectGesture;
    const auto contextMenu = onRowContextMenu;
    if (select)
        select (row, mods, false);
    if (mods.isRightButtonDown() && contextMenu)
        contextMenu (row, screenPosition);
}

void FileTableModel::TypeCell::mouseUp (const juce::MouseEvent& e)
{
    if (type_cell_detail::isTypeEditGesture (e.mods))
    {
        if (onTypeEditReleased)
            onTypeEditReleased();
        return;
    }
    if (onCellSelectGesture)
    {
        // The copy keeps the function alive if selecting deletes the cell.
        const auto select = onCellSelectGesture;
        select (rowIndex, e.mods, true);
    }
}
