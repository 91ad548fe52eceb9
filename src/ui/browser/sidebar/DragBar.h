#pragma once

// The drag bars between the window's areas: VResizer (dragged sideways: the
// sidebar's and the inspector's edges) and SectionResizer (dragged up and
// down between the Collections and Folders sections). The delta is measured
// in the top-level component's coordinates from the press, so it does not
// change as the bar itself moves. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class DragBar : public juce::Component
{
public:
    enum class Axis { horizontal, vertical };

    explicit DragBar (Axis axis);

    std::function<void (int delta)> onDrag;
    std::function<void()> onDragStart, onDragEnd;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    int positionOf (const juce::MouseEvent&) const;

    Axis axis;
    int dragStart = 0;
};

/** The vertical bar, dragged sideways. */
class VResizer final : public DragBar
{
public:
    VResizer() : DragBar (Axis::horizontal) {}
};

/** The horizontal bar between the sidebar's sections, dragged up and down. */
class SectionResizer final : public DragBar
{
public:
    SectionResizer() : DragBar (Axis::vertical) {}
};
