// CorvaneBrowseEditor: the DAW setup call-out - the panel shown over the
// "DAW setup" button, the fresh states it is sent while it shows, and its
// end with the window.

#include "ui/browser/editor/CorvaneBrowseEditor.h"

#include "ui/header/DawSetupPanel.h"

void CorvaneBrowseEditor::launchDawSetupCallOut (DawSetupState state)
{
    auto panel = std::make_unique<DawSetupPanel> (std::move (state), getHeight());
    dawSetupContent = panel.get();
    const auto pointAt = getLocalArea (&dawSetupButton, dawSetupButton.getLocalBounds());
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), pointAt, this);
    box.setLookAndFeel (&lookAndFeel);
    dawSetupCallOut = &box;
    dawSetupTicks = 0;
}

void CorvaneBrowseEditor::pushDawSetupState()
{
    if (dawSetupCallOut != nullptr && dawSetupContent != nullptr)
        dawSetupContent->setState (buildDawSetupState());
}

void CorvaneBrowseEditor::tickDawSetupPanel()
{
    // About every 240 ms: Receivers come and go and rows start and stop.
    if (dawSetupCallOut == nullptr)
        return;
    if (++dawSetupTicks % 12 == 0)
        pushDawSetupState();
}

void CorvaneBrowseEditor::closeDawSetupCallOutNow()
{
    // The call-out is a child of the window: it ends here, not after it.
    if (auto* box = dawSetupCallOut.getComponent())
    {
        box->setLookAndFeel (nullptr);
        box->exitModalState (0);
        box->setVisible (false);
    }
}
