#pragma once

// The one rule every collapse toggle of the window follows: its toggle state
// shows the collapse and its tooltip says what a click does. Header-only.

#include <juce_gui_basics/juce_gui_basics.h>

inline void syncCollapseToggleButton (juce::Button& button, bool collapsed, const juce::String& collapsedTip,
                                      const juce::String& expandedTip)
{
    if (button.getToggleState() != collapsed)
    {
        button.setToggleState (collapsed, juce::dontSendNotification);
        button.repaint();
    }
    button.setTooltip (collapsed ? collapsedTip : expandedTip);
}
