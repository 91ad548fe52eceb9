#pragma once

// Hides the sidebar's selection bars while the collections list or the
// folder tree scrolls: registered on their viewports (and the viewed
// components), any move or resize of them calls onScrolled. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class LeftScrollWatcher : public juce::ComponentListener
{
public:
    LeftScrollWatcher() = default;
    ~LeftScrollWatcher() override;

    std::function<void()> onScrolled;

    /** Watches the list's or tree's viewport and what it shows, when they exist. */
    void watch (juce::Viewport* viewport);

    void componentBeingDeleted (juce::Component& c) override { c.removeComponentListener (this); }
    void componentMovedOrResized (juce::Component&, bool, bool) override
    {
        if (onScrolled)
            onScrolled();
    }

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> watched;

    JUCE_DECLARE_NON_COPYABLE (LeftScrollWatcher)
};
