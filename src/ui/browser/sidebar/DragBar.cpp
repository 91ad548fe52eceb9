/*
 * Turns a press, drag and release into three optional callbacks. mouseDown records the position
 * that each later mouseDrag is measured from.
 */
#include "ui/browser/sidebar/DragBar.h"

DragBar::DragBar (Axis a) : axis (a)
{
    setMouseCursor (axis == Axis::horizontal ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::UpDownResizeCursor);
}

void DragBar::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3a3a3a));
    if (axis == Axis::horizontal)
        g.fillRect (getWidth() / 2, 0, 1, getHeight());
    else
        g.fillRect (0, getHeight() / 2, getWidth(), 1);
}

int DragBar::positionOf (const juce::MouseEvent& e) const
{
    const auto p = e.getEventRelativeTo (getTopLevelComponent()).getPosition();
    return axis == Axis::horizontal ? p.x : p.y;
}

void DragBar::mouseDown (const juce::MouseEvent& e)
{
    dragStart = positionOf (e);
    if (onDragStart)
        onDragStart();
}

void DragBar::mouseDrag (const juce::MouseEvent& e)
{
    // The delta is the total since the press, not since the last event: pressed at 200, positions
    // 230 and 250 report 30 and 50. A receiver adds it to the size it had at onDragStart.
    if (onDrag)
        onDrag (positionOf (e) - dragStart);
}

void DragBar::mouseUp (const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd();
}
