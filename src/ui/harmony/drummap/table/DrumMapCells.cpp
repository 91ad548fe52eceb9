/*
 * Draws the table's dots, play buttons and drag handles and turns mouse events into callbacks.
 * Each handler updates the hover and press flags and asks for a repaint, and paint derives the
 * colours from those flags alone. The two play cells share drawPlayDot and a timed end of the
 * pressed look, while the drag handle drops its pressed look on mouse up or exit.
 */
#include "ui/harmony/drummap/table/DrumMapCells.h"

namespace
{
constexpr int drumCellPressedLookMs = 500;

// Moves a channel towards white, keeping the given share of its distance from 255: channel 0 with
// keep 0.625 becomes 95, the fraction being cut off.
juce::uint8 lightenedChannel (juce::uint8 channel, double keep)
{
    return (juce::uint8) (255.0 - keep * (255.0 - (double) channel));
}

/** Ends a cell's pressed look after a while; the cell owns the call, so a
    cell that is gone meanwhile takes it along. */
template <typename Cell>
void endDrumCellPressLater (Cell& cell, DelayedCalls& calls)
{
    // The lambda holds the cell by reference, so calls must be the cell's own member and not a
    // longer-lived queue.
    calls.callAfter (drumCellPressedLookMs, [&cell]
    {
        cell.pressed = false;
        cell.repaint();
    });
}
} // namespace

juce::Colour playDotFill (juce::Colour colour, bool hovered, bool pressed)
{
    if (! pressed && ! hovered)
        return colour;
    // Pressed wins over hovered and is the lighter of the two; alpha passes through unchanged.
    const double keep = pressed ? 0.625 : 0.7692308;
    return juce::Colour (lightenedChannel (colour.getRed(), keep), lightenedChannel (colour.getGreen(), keep),
                         lightenedChannel (colour.getBlue(), keep), colour.getAlpha());
}

void drawPlayDot (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, bool hovered, bool pressed)
{
    // The disc keeps its 16 px whatever the bounds, so a smaller cell clips it instead of scaling
    // it.
    const auto circle = juce::Rectangle<float> (bounds.getX() + (bounds.getWidth() - 16.0f) / 2.0f,
                                                bounds.getY() + (bounds.getHeight() - 16.0f) / 2.0f, 16.0f, 16.0f);
    g.setColour (playDotFill (colour, hovered, pressed));
    g.fillEllipse (circle);

    if (pressed)
    {
        g.setColour (juce::Colour (0xffffffff));
        // The ring runs 2.5 px outside the disc; with its 1.5 px stroke it spans 22.5 px, which
        // the cell must have room for to show it whole.
        g.drawEllipse (circle.getX() - 2.5f, circle.getY() - 2.5f, 21.0f, 21.0f, 1.5f);
    }

    const auto centre = bounds.getCentre();
    juce::Path triangle;
    // The tip reaches 3.5 px right and the base 2.5 px left, so the triangle sits half a pixel
    // right of centre.
    triangle.addTriangle (centre.x - 2.5f, centre.y - 3.0f, centre.x - 2.5f, centre.y + 3.0f, centre.x + 3.5f, centre.y);
    g.setColour (juce::Colour (0xff000000));
    g.fillPath (triangle);
}

//==============================================================================
StatusIndicatorComponent::~StatusIndicatorComponent() = default;

void StatusIndicatorComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void StatusIndicatorComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void StatusIndicatorComponent::mouseDown (const juce::MouseEvent&)
{
    // Without a note or a callback the dot ignores the press entirely and shows no pressed look.
    if (note < 0 || ! onClick)
        return;
    pressed = true;
    repaint();
    endDrumCellPressLater (*this, pressLookEnd);
    // The callback comes last, when the pressed look is set and its end is already scheduled.
    onClick (note);
}

void StatusIndicatorComponent::paint (juce::Graphics& g)
{
    drawPlayDot (g, getLocalBounds().toFloat(), juce::Colour (colour), hovered, pressed);
}

//==============================================================================
DragIconButton::~DragIconButton() = default;

juce::Colour DragIconButton::dotColour() const
{
    if (pressed)
    {
        const juce::Colour orange (0xffffa500);
        // Darkens orange by a sixth, cutting fractions: 255, 165, 0 becomes 212, 137, 0.
        auto scaled = [] (juce::uint8 v) { return (juce::uint8) ((double) v * 0.8333333); };
        return juce::Colour (scaled (orange.getRed()), scaled (orange.getGreen()), scaled (orange.getBlue()), orange.getAlpha());
    }
    return juce::Colour (hovered ? 0xffffa500 : 0xffd3d3d3);
}

void DragIconButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void DragIconButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    // dragStarted is left alone here, so leaving the handle in mid-drag cannot fire onDragStart a
    // second time.
    pressed = false;
    repaint();
}

void DragIconButton::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    dragStarted = false;
    repaint();
}

void DragIconButton::mouseDrag (const juce::MouseEvent& e)
{
    // Movement under 6 px does not count as a drag, and one press starts at most one.
    if (dragStarted || ! onDragStart || juce::roundToInt (e.getDistanceFromDragStart()) < 6)
        return;
    // Set before the callback, so a drag event arriving while it runs is ignored.
    dragStarted = true;
    onDragStart();
}

void DragIconButton::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    dragStarted = false;
    repaint();
}

void DragIconButton::paint (juce::Graphics& g)
{
    g.setColour (dotColour());
    const int cx = getWidth() / 2;
    const int cy = getHeight() / 2;
    // Two columns of three 4 px dots with 2 px gaps, a 10 x 16 px block centred on the component.
    for (const int x : { cx - 5, cx + 1 })
        for (const int y : { cy - 8, cy - 2, cy + 4 })
            g.fillEllipse ((float) x, (float) y, 4.0f, 4.0f);
}

//==============================================================================
DrumMapTargetPlayButton::~DrumMapTargetPlayButton() = default;

void DrumMapTargetPlayButton::mouseEnter (const juce::MouseEvent&)
{
    // A disabled button takes no hover look when the pointer enters.
    hovered = enabled;
    repaint();
}

void DrumMapTargetPlayButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void DrumMapTargetPlayButton::mouseDown (const juce::MouseEvent&)
{
    if (! enabled)
        return;
    pressed = true;
    repaint();
    endDrumCellPressLater (*this, pressLookEnd);
    // Unlike the status dot, an enabled button shows the press even when no callback is set.
    if (onClick)
        onClick();
}

void DrumMapTargetPlayButton::paint (juce::Graphics& g)
{
    drawPlayDot (g, getLocalBounds().toFloat(), juce::Colour (enabled ? 0xffff8c00 : 0xff4a4a4a), hovered, pressed);
}
