#pragma once

// One tab name in the settings sidebar: an orange rounded plate when
// selected, a grey one while hovered. A press (not the release) chooses the
// tab. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SidebarItem : public juce::Component
{
public:
    /** name: the translated tab name. */
    explicit SidebarItem (const juce::String& name);
    ~SidebarItem() override;

    std::function<void()> onClick;

    const juce::String& getName() const noexcept { return name; }

    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }
    bool isHovered() const noexcept { return hovered; }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::String name;
    bool selected = false;
    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidebarItem)
};
