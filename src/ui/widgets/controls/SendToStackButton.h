#pragma once

// The button that sends files to the MidiStack. After a send it turns green
// with a check mark, holds that for 27 ticks of 33 ms (about 0.9 s), then
// fades back and restores its tooltip. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class SendToStackButton : public juce::Button, private juce::Timer
{
public:
    SendToStackButton();
    ~SendToStackButton() override;

    /** Shows the confirmation with a tooltip that says what was sent. */
    void flashSent (const juce::String& tooltip);

    float getPulseLevel() const noexcept { return pulse; }
    int getHoldTicks() const noexcept { return hold; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void timerCallback() override;

private:
    float pulse = 0.0f;
    int hold = 27;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendToStackButton)
};
