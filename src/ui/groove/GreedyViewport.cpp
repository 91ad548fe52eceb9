#include "ui/groove/GreedyViewport.h"

void GreedyViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // juce::Viewport passes the event to Component::mouseWheelMove (and so to
    // the parent) when it did not scroll; the result is ignored on purpose.
    juce::ignoreUnused (useMouseWheelMoveIfNeeded (e, wheel));
}
