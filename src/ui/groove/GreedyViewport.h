#pragma once

// A viewport that keeps every mouse-wheel event it receives: it scrolls when
// it can and never hands the wheel on to its parents, also when its content
// is already at the end of its range or needs no scrolling. The Groove
// panel's lists sit inside the panel's own scrolling page; a plain viewport
// there would pass an unused wheel to the page, which would then move under
// the pointer while the user scrolls a list. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class GreedyViewport : public juce::Viewport
{
public:
    GreedyViewport() : juce::Viewport (juce::String()) {}

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
};
