#pragma once

// The viewport that scrolls the detail roll's canvas vertically. The time
// axis is never scrolled here: the canvas is as wide as the viewport minus
// its scroll bar, so only the vertical bar ever shows. A wheel event is
// offered to the overlay first. Message thread.

#include "ui/pianoroll/roll/DetailPianoRollOverlay.h"

class DetailPianoRollOverlay::RollViewport : public juce::Viewport
{
public:
    RollViewport();

    /** Offered every wheel event first; true when consumed. */
    std::function<bool (const juce::MouseEvent&, const juce::MouseWheelDetails&)> onWheel;

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    /** Called after every scroll (the overlay's ruler shows the visible pitch range). */
    std::function<void()> onScrolled;
};
