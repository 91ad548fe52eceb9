#pragma once

// A row's play button: a secondary StyledButton with a play triangle, or
// while the row plays the primary orange look, a stop square and an outline
// that pulses with the system clock (repainted every 50 ms while playing).
// Message thread only.

#include "ui/widgets/controls/StyledButton.h"

#include <functional>

class RhythmRowPlayButton : public StyledButton
{
public:
    RhythmRowPlayButton();
    ~RhythmRowPlayButton() override;

    void setPlaying (bool shouldShowPlaying);
    bool isPlaying() const noexcept { return playing; }
    bool isPulsing() const { return pulseTimer.isTimerRunning(); }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    struct PulseTimer : juce::Timer
    {
        std::function<void()> tick;
        void timerCallback() override { tick(); }
    };

    bool playing = false;
    PulseTimer pulseTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RhythmRowPlayButton)
};
