#pragma once

// Switches the editor's tooltips on and off: a TooltipWindow (700 ms delay,
// see-through where its rounded frame leaves the corners) exists on the owner
// only while tooltips are enabled. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TooltipWindowHolder
{
public:
    TooltipWindowHolder() = default;

    void setOwner (juce::Component* newOwner);
    /** Acts only when the value changes. */
    void setEnabled (bool shouldBeEnabled);

    bool isEnabled() const noexcept { return enabled; }
    juce::TooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

private:
    void update();

    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool enabled = true;
};
