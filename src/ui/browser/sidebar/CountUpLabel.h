#pragma once

// The library's file count under the folder tree: a new count runs up (or
// down) from the number shown over 300 ms; the first one shows at once.
// Message thread only.

#include "ui/browser/sidebar/CountUpDriver.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CountUpLabel : public juce::Label
{
public:
    using Clock = CountUpAnimation::Clock;

    explicit CountUpLabel (Clock clock = {});

    /** Shows `count` (negative shows 0) followed by `suffix`, or by
        `suffixForOne` while the number shown is 1 (when one is given). */
    void setCount (int count, const juce::String& suffix, const juce::String& suffixForOne = {});
    int getShownCount() const noexcept { return counter.getShown(); }
    bool isCounting() const { return counter.isCounting(); }
    /** One step of the count (the 16 ms timer's callback). */
    void countStep() { counter.step(); }

private:
    void showNumber();

    juce::String suffix, suffixForOne;
    CountUpDriver counter;
};
