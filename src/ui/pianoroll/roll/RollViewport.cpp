/*
 * Offers each wheel event to a callback before the default scrolling and reports visible-area
 * changes through another; either callback may be unset.
 */
#include "ui/pianoroll/roll/RollViewport.h"

DetailPianoRollOverlay::RollViewport::RollViewport()
{
    setScrollBarsShown (true, false, true, false);
    setScrollBarThickness (12);
}

void DetailPianoRollOverlay::RollViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (onWheel && onWheel (e, wheel))
        return;
    juce::Viewport::mouseWheelMove (e, wheel);
}

void DetailPianoRollOverlay::RollViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (onScrolled)
        onScrolled();
}
