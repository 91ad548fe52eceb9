#pragma once

// The small round "?" of the window's header that opens the help overlay:
// a 1 px circle with the question mark inside, grey, and orange while the
// mouse is over it. The window places it and handles its click. Message
// thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class HelpChipButton : public juce::Button
{
public:
    HelpChipButton();
    ~HelpChipButton() override;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpChipButton)
};
