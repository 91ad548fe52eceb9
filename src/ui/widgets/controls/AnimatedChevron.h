#pragma once

// The disclosure chevron that turns when a section or panel opens: a 440 ms
// turn with a slight overshoot, a hover glow that eases over 200 ms and a
// 3,750 ms attention pulse. It drives itself only while something moves: at
// the display's vertical blank when its host is in a window, else with a
// 16 ms timer, and stops once everything has arrived. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AnimatedChevron : private juce::Timer
{
public:
    using Clock = std::function<double()>;

    /** Draws on and repaints `host`; `clock` gives milliseconds (the high-resolution counter by default). */
    explicit AnimatedChevron (juce::Component& host, Clock clock = {});
    ~AnimatedChevron() override;

    /** 0 = right, 1 = down (the default), 2 = left, 3 = up; other values draw like 0. */
    int direction = 1;

    void setOpen (bool open, bool animate);
    void setHovered (bool isHovered);
    void startPulse();

    void draw (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;

    /** One animation step (timer and vertical-blank callback). */
    void tick();

    bool isOpen() const noexcept { return open; }
    bool isAnimating() const noexcept { return animating; }
    bool isPulsing() const noexcept { return pulsing; }
    /** Milliseconds since the pulse started; -1 when no pulse runs. */
    double pulseElapsedMs() const { return pulsing ? now() - pulseStartMs : -1.0; }
    float getValue() const noexcept { return value; }
    float getHoverAmount() const noexcept { return hoverAmount; }
    bool isDrivenByTimer() const { return isTimerRunning(); }
    bool isDrivenByVBlank() const noexcept { return vblank != nullptr; }

    /** The turn's progress 0..1 and its eased value (overshooting ease-out). */
    float progress() const;
    float easedValue() const;

private:
    void timerCallback() override { tick(); }
    void updateDriver();
    bool needsDriving() const;
    double now() const;

    juce::Component& host;
    Clock clock;
    std::unique_ptr<juce::VBlankAttachment> vblank;
    bool open = false, hovered = false, animating = false, pulsing = false;
    float value = 0.0f, startValue = 0.0f, targetValue = 0.0f;
    float hoverAmount = 0.0f;
    double startMs = 0.0, lastTickMs = 0.0, pulseStartMs = 0.0;
};
