#include "ui/widgets/overlays/ModalOverlay.h"

void ModalOverlay::launchOver (ModalOverlay* overlay, juce::Component* parent, int desktopWidth, int desktopHeight)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (overlay != nullptr);
    if (overlay == nullptr)
        return;

    if (parent != nullptr)
    {
        auto* top = parent->getTopLevelComponent();
        overlay->setBounds (top->getLocalBounds());
        top->addAndMakeVisible (overlay);
    }
    else
    {
        overlay->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        overlay->centreWithSize (desktopWidth, desktopHeight);
        overlay->setVisible (true);
    }
    // Only once it sits on the window or the desktop: losing that place from
    // now on ends it.
    overlay->ownsItself = true;
    overlay->setAlwaysOnTop (true);
    overlay->toFront (true);
    overlay->enterModalState (true, nullptr, true);
}

void ModalOverlay::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void ModalOverlay::parentHierarchyChanged()
{
    // Also when the overlay is only taken off its window: deleting it tells
    // the modal manager, which then calls its callbacks without deleting it
    // again. JUCE's caller checks for a deleted component after this call.
    if (ownsItself && getParentComponent() == nullptr && ! isOnDesktop())
        delete this;
}
