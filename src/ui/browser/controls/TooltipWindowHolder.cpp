#include "ui/browser/controls/TooltipWindowHolder.h"

void TooltipWindowHolder::setOwner (juce::Component* newOwner)
{
    owner = newOwner;
    update();
}

void TooltipWindowHolder::setEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;
    enabled = shouldBeEnabled;
    update();
}

void TooltipWindowHolder::update()
{
    tooltipWindow.reset();
    if (enabled && owner != nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (owner.getComponent(), 700);
        // A tooltip is a child of the window and its frame is rounded: the
        // window must show through its corners, which an opaque one leaves
        // unpainted (dark squares).
        tooltipWindow->setOpaque (false);
    }
}
