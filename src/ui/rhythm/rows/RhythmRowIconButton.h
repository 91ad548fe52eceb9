#pragma once

// The small icon buttons of a row: the detail view's magnifier (kind 0), the
// save arrow (1) and the drag grip (2). A press that moves more than 3
// pixels calls onDragStart, once per press; a press that moves less is an
// ordinary click. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RhythmRowIconButton : public juce::Button
{
public:
    enum Kind
    {
        detailKind = 0,
        saveKind = 1,
        dragKind = 2
    };

    explicit RhythmRowIconButton (int kind);

    std::function<void()> onDragStart;

    int getKind() const noexcept { return kind; }
    bool hasDragStarted() const noexcept { return dragStarted; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int kind;
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RhythmRowIconButton)
};
