/*
 * Turns presses and drags on the strip into callbacks and keeps the mouse cursor in step with the
 * enabled state.
 */
#include "ui/rename/view/BatchRenameDivider.h"

BatchRenameDivider::BatchRenameDivider()
{
    updateCursor();
}

BatchRenameDivider::~BatchRenameDivider() = default;

void BatchRenameDivider::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled() && onDragStart)
        onDragStart();
}

void BatchRenameDivider::mouseDrag (const juce::MouseEvent& event)
{
    // The distance counts from the press, not from the last event: a press at 3.0 dragged to 9.6
    // reports 7.
    if (isEnabled() && onDrag)
        onDrag (juce::roundToInt (event.position.x - event.mouseDownPosition.x));
}

void BatchRenameDivider::enablementChanged()
{
    updateCursor();
}

void BatchRenameDivider::updateCursor()
{
    setMouseCursor (isEnabled() ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}
