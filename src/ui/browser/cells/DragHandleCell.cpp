/*
 * Paints a handle of six dots and turns a long enough pointer movement into one call of
 * onDragHandleDragged. The mouse handlers keep three flags: hovered and pressed choose the colour
 * in paint, while dragStarted blocks further calls until the next press or release. The path is
 * checked when the drag starts, not when the row is filled, so a file deleted since then starts
 * nothing.
 */
#include "ui/browser/cells/DragHandleCell.h"

namespace drag_handle_cell_detail
{
constexpr float dotSize = 5.0f;
constexpr float dotSpacing = 7.0f;
constexpr juce::uint32 pressedColour = 0xffff8c00;
constexpr juce::uint32 idleColour = 0xff8a8a8a;
constexpr juce::uint32 hoverBase = 0xffd3d3d3;
constexpr juce::uint32 hoverTint = 0x99ffa500;
} // namespace drag_handle_cell_detail

FileTableModel::DragHandleCell::DragHandleCell() = default;
FileTableModel::DragHandleCell::~DragHandleCell() = default;

void FileTableModel::DragHandleCell::paint (juce::Graphics& g)
{
    using namespace drag_handle_cell_detail;
    juce::Colour colour (idleColour);
    if (pressed)
        colour = juce::Colour (pressedColour);
    else if (hovered)
        colour = juce::Colour (hoverBase).overlaidWith (juce::Colour (hoverTint));
    g.setColour (colour);

    // The dots are centred in a 26 pixel square: two columns span 7 + 5 = 12 and leave 7 on each
    // side, three lines span 14 + 5 = 19 and leave 3.5.
    const float x0 = (float) ((getWidth() - 26) / 2 + 7);
    const float y0 = (float) ((getHeight() - 26) / 2) + 3.5f;
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < 3; ++line)
            g.fillEllipse (x0 + (float) column * dotSpacing, y0 + (float) line * dotSpacing, dotSize, dotSize);
}

void FileTableModel::DragHandleCell::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FileTableModel::DragHandleCell::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FileTableModel::DragHandleCell::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    dragStarted = false;
    repaint();
}

void FileTableModel::DragHandleCell::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    dragStarted = false;
    repaint();
}

std::optional<juce::File> FileTableModel::DragHandleCell::fileToDrag() const
{
    // juce::File wants an absolute path; anything else names no file here.
    if (filePath.isEmpty() || ! juce::File::isAbsolutePath (filePath))
        return std::nullopt;
    const juce::File file (filePath);
    if (! file.existsAsFile())
        return std::nullopt;
    return file;
}

void FileTableModel::DragHandleCell::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || e.getDistanceFromDragStart() <= dragThreshold)
        return;
    const auto file = fileToDrag();
    if (! file)
        return;

    // The flags change before the callback, so a further move during the drag returns early.
    // Without a file dragStarted stays false, and later moves check again.
    pressed = false;
    dragStarted = true;
    repaint();
    // The drag runs a modal loop on some systems and may outlive this cell:
    // the call gets copies.
    const auto drag = onDragHandleDragged;
    if (drag)
        drag (rowIndex, file->getFullPathName(), fileId);
}
