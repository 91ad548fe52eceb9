#pragma once

// The search box's history button: a small clock with a turning arrow,
// drawn at 60 % opacity, 80 % under the pointer and fully while held. It
// takes no keyboard focus; the window opens the recent-searches menu on its
// click. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class RecentSearchesButton : public juce::Button
{
public:
    RecentSearchesButton();

    /** The icon's opacity for the button's state. */
    static float opacityFor (bool highlighted, bool down) noexcept { return down ? 1.0f : (highlighted ? 0.8f : 0.6f); }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
