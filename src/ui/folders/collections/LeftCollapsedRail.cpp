/*
 * Paints a bordered strip with a caption turned a quarter turn, and passes left presses to the
 * onClick callback.
 */
#include "ui/folders/collections/LeftCollapsedRail.h"

LeftCollapsedRail::LeftCollapsedRail()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (false);
}

void LeftCollapsedRail::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    // Rotated so the text runs upwards and ends 24 px below the top edge.
    const int w = getWidth(), h = getHeight();
    juce::Graphics::ScopedSaveState state (g);
    // Maps (x, y) to (y, h - x): with h = 600, the text box's right end at x = 576 lands at y =
    // 24.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi).translated (0.0f, (float) h));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (TRANS ("Folders and Collections"), 0, 2, juce::jmax (0, h - 24), juce::jmax (0, w - 4),
                juce::Justification::centredRight, false);
}

void LeftCollapsedRail::mouseDown (const juce::MouseEvent& event)
{
    // Calling an empty std::function throws, so an unset onClick is skipped.
    if (event.mods.isLeftButtonDown() && onClick)
        onClick();
}
