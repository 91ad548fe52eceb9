/*
 * Tells a drag from a click within one press and draws the glyph chosen by the kind. The drag flag
 * is cleared only by the next mouseDown, so it can still be read through hasDragStarted() after
 * the button is released.
 */
#include "ui/rhythm/rows/RhythmRowIconButton.h"

#include "ui/widgets/painters/MagnifierIcon.h"

#include <algorithm>

RhythmRowIconButton::RhythmRowIconButton (int kindToDraw) : juce::Button ("RowIcon"), kind (kindToDraw)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RhythmRowIconButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    juce::Button::mouseDown (e);
}

void RhythmRowIconButton::mouseDrag (const juce::MouseEvent& e)
{
    // The base class sees every drag event, also after the drag has started, so its own over and
    // down state stays current.
    juce::Button::mouseDrag (e);
    if (dragStarted || e.getDistanceFromDragStart() <= 3)
        return;
    // Set before the callback runs: a drag event that arrives while onDragStart is still busy then
    // returns early.
    dragStarted = true;
    if (onDragStart)
        onDragStart();
}

void RhythmRowIconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    if (highlighted)
    {
        g.setColour (juce::Colour (0xff3a3a3a).withAlpha (down ? 0.9f : 0.55f));
        g.fillRoundedRectangle (bounds.reduced (1.0f), 3.0f);
    }
    const auto colour = ! isEnabled() ? juce::Colour (0x668a8a8a)
                                      : juce::Colour (highlighted ? 0xffe8e8e8 : 0xff8a8a8a);
    const auto centre = bounds.getCentre();
    const float cx = centre.x, cy = centre.y;
    g.setColour (colour);
    switch (kind)
    {
        case detailKind:
        {
            // Buttons of 18 pixels and more reach the full 19.2 (18 * 1.0666667); a 15 pixel
            // button gets 16.
            const float side = std::min (19.2f, std::min (bounds.getWidth(), bounds.getHeight()) * 1.0666667f);
            drawMagnifierIcon (g, juce::Rectangle<float> (side, side).withCentre (centre), colour,
                               juce::Colours::transparentBlack);
            break;
        }
        case saveKind:
        {
            // The shaft ends at cy + 1.5, half a pixel inside the head that starts at cy + 1, so
            // no gap shows between them.
            g.fillRect (juce::Rectangle<float> (cx - 1.0f, cy - 5.5f, 2.0f, 7.0f));
            juce::Path head;
            head.addTriangle (cx - 4.0f, cy + 1.0f, cx + 4.0f, cy + 1.0f, cx, cy + 5.0f);
            g.fillPath (head);
            g.fillRect (juce::Rectangle<float> (cx - 6.0f, cy + 6.25f, 12.0f, 1.5f));
            break;
        }
        // The kind is a plain int, so a value other than 0 and 1 ends here and draws the grip's
        // six dots.
        default:
            for (const float dx : { -2.5f, 2.5f })
                for (const float dy : { -5.0f, 0.0f, 5.0f })
                    g.fillEllipse (cx + dx - 1.5f, cy + dy - 1.5f, 3.0f, 3.0f);
            break;
    }
}
