#pragma once

// The square button that shows or hides the sidebar or the tool drawer: a
// small window icon with the panel filled on its side. It never takes
// keyboard focus; its pulse flashes it for 3,750 ms. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SidebarToggleButton : public juce::Button, private juce::Timer
{
public:
    using Clock = std::function<double()>;

    /** side 0: the panel is on the left of the icon; anything else: on the right. */
    SidebarToggleButton (const juce::String& name, int side, Clock clock = {});
    ~SidebarToggleButton() override;

    bool active = false;

    void startPulse();
    bool isPulsing() const { return isTimerRunning(); }

    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void timerCallback() override;

private:
    double now() const;

    int side;
    Clock clock;
    double pulseStartMs = 0.0;
};
