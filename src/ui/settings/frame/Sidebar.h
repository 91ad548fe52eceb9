#pragma once

// The settings overlay's left column: the seven tab names under their group
// captions ("SETTINGS" above General, "TOOLS" above Maintenance). Choosing an
// item only reports its index; the card selects the tab and remembers it.
// Message thread only.

#include "ui/settings/frame/SidebarItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class Sidebar : public juce::Component
{
public:
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> bounds;
    };

    /** One item per tab of the tab table, named in the interface language. */
    Sidebar();
    ~Sidebar() override;

    std::function<void (int)> onTabSelected;

    int getNumItems() const noexcept { return (int) items.size(); }
    /** Null outside 0 .. getNumItems() - 1. */
    SidebarItem* getItem (int index) const;
    /** The group captions as the last layout placed them. */
    const std::vector<Caption>& getCaptions() const noexcept { return captions; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::vector<std::unique_ptr<SidebarItem>> items;
    std::vector<Caption> captions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Sidebar)
};
