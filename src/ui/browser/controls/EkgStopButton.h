#pragma once

// The header's "Stop All" button: a heart-monitor trace ending in a red stop
// block, with its label beside it. While the mouse is over it the trace
// wobbles on an 83 ms timer; it clicks only when released inside. Message
// thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class EkgStopButton : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    std::function<void()> onClick;

    EkgStopButton() = default;
    ~EkgStopButton() override;

    void setLabel (const juce::String& text);
    const juce::String& getLabel() const noexcept { return label; }

    bool isPressed() const noexcept { return pressed; }
    bool isHovered() const noexcept { return hovered; }
    float getWobble() const noexcept { return wobble; }
    bool isWobbling() const { return isTimerRunning(); }

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;

    /** One wobble step (the timer's). */
    void timerCallback() override;

private:
    juce::String label;
    bool pressed = false;
    bool hovered = false;
    float phase = 0.0f;
    float wobble = 0.0f;
};
