/*
 * Registers on components through SafePointers, so the destructor unregisters only from those that
 * still exist.
 */
#include "ui/browser/sidebar/LeftScrollWatcher.h"

LeftScrollWatcher::~LeftScrollWatcher()
{
    for (auto& c : watched)
        if (c != nullptr)
            c->removeComponentListener (this);
}

void LeftScrollWatcher::watch (juce::Viewport* viewport)
{
    if (viewport == nullptr)
        return;
    viewport->addComponentListener (this);
    watched.add (viewport);
    // Scrolling moves the viewed component while the viewport itself stays still, so both are
    // needed.
    if (auto* viewed = viewport->getViewedComponent())
    {
        viewed->addComponentListener (this);
        watched.add (viewed);
    }
}
