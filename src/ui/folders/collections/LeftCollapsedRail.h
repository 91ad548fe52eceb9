#pragma once

// The narrow strip that stands in for the whole left sidebar (folder tree and
// collections list) while the sidebar is collapsed: a caption running bottom
// to top, and a left click that opens the sidebar again.

#include <juce_gui_basics/juce_gui_basics.h>

class LeftCollapsedRail : public juce::Component,
                          public juce::SettableTooltipClient
{
public:
    LeftCollapsedRail();

    std::function<void()> onClick;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
};
