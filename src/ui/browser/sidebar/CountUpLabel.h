#pragma once

// The library's file count under the folder tree: a new count runs up (or
// down) from the number shown over 300 ms; the first one shows at once.
// Message thread only.

#include "ui/browser/sidebar/CountUpAnimation.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CountUpLabel : public juce::Label
{
public:
    using Clock = CountUpAnimation::Clock;

    explicit CountUpLabel (Clock clock = {});
    ~CountUpLabel() override;

    /** Shows `count` (negative shows 0) followed by `suffix`. */
    void setCount (int count, const juce::String& suffix);
    int getShownCount() const noexcept { return counter.shown; }
    bool isCounting() const { return countTimer != nullptr && countTimer->isTimerRunning(); }
    /** One step of the count (the 16 ms timer's callback). */
    void countStep();

private:
    struct CountTimer : juce::Timer
    {
        explicit CountTimer (CountUpLabel& l) : label (l) {}
        void timerCallback() override { label.countStep(); }
        CountUpLabel& label;
    };

    void showNumber();

    CountUpAnimation counter;
    std::unique_ptr<CountTimer> countTimer;
    juce::String suffix;
};
