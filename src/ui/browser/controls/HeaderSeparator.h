#pragma once

// A thin divider between the groups of the window's header. It only paints;
// clicks pass through to whatever lies beneath. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class HeaderSeparator : public juce::Component
{
public:
    static constexpr juce::uint32 colour = 0xbf3a3a3a;

    HeaderSeparator() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (colour)); }
};
