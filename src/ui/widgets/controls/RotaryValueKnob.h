#pragma once

// A small integer knob drawn by hand: a 270 degree arc track with a value arc
// and glow, a shaded body with a pointer, the value in the arc's opening and
// a name (and optional subtitle) under it. Vertical drags set it, 150 px of
// travel covering the whole range whatever the knob's size; a double click
// restores the default. No keys, no wheel. Message thread only.
//
// Owners write the range, default, texts and callbacks straight into the
// members after construction, then set the value with setValue.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class RotaryValueKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    juce::String name;
    juce::String subtitle;
    juce::Colour accentColour { 0xffff8c00 };
    int minValue = 0;
    int maxValue = 100;
    int defaultValue = 0;
    bool interactive = true;
    std::function<void (int)> onValueChange;
    std::function<void()> onDragEnd;
    std::function<juce::String (int)> valueToText;

    RotaryValueKnob() = default;
    ~RotaryValueKnob() override;

    /** Clamps to the range; a change repaints and calls onValueChange. */
    void setValue (int newValue);
    int getValue() const noexcept { return value; }

    /** Where the circle sits: its square's top-left and its diameter. */
    struct Geometry
    {
        float x0 = 0.0f, y0 = 0.0f, diameter = 0.0f;
        float centreX() const { return x0 + diameter / 2.0f; }
        float centreY() const { return y0 + diameter / 2.0f; }
        float bodyRadius() const { return diameter / 2.0f - 7.5f; }
    };
    Geometry getGeometry() const;

    /** Pointer angle in radians clockwise from 12 o'clock: 5 pi / 4 at the minimum. */
    float getPointerAngle() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    float fraction() const;
    int labelBandHeight() const;

    int value = 0;
    int dragStartValue = 0;
    float dragStartY = 0.0f;
    bool changedSinceRelease = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryValueKnob)
};
