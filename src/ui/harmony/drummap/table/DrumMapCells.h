#pragma once

// The small painted cells of the drum-map table: the status dot of the first
// column (it also plays the row's source note), the round play button of the
// target note and the drag handle of a row. They hold no row: the panel sets
// their fields when the table hands them out again and reacts through their
// callbacks. The 500 ms pressed look ends through a delayed call the cell
// owns, so a cell the table has dropped meanwhile takes it along. Message
// thread only.

#include "ui/widgets/helpers/DelayedCalls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The round play icon of the target play button and the status dot: a
    16 px disc (lightened while hovered or pressed), a white ring while
    pressed, and a black triangle on the bounds' centre. */
void drawPlayDot (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour colour, bool hovered, bool pressed);

/** The colour drawPlayDot fills the disc with. */
juce::Colour playDotFill (juce::Colour colour, bool hovered, bool pressed);

class StatusIndicatorComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    juce::uint32 colour = 0xff808080;
    int note = -1;
    std::function<void (int)> onClick;
    bool hovered = false;
    bool pressed = false;

    ~StatusIndicatorComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    DelayedCalls pressLookEnd;
};

class DragIconButton : public juce::Component
{
public:
    std::function<void()> onDragStart;
    bool hovered = false;
    bool pressed = false;
    bool dragStarted = false;

    ~DragIconButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The dots' colour for the current hover and press. */
    juce::Colour dotColour() const;
};

class DrumMapTargetPlayButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    bool enabled = false;
    bool hovered = false;
    bool pressed = false;
    std::function<void()> onClick;

    ~DrumMapTargetPlayButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    DelayedCalls pressLookEnd;
};
