/*
 * Keeps at most one overlay, whose pointer doubles as the "shown" flag: progress, resizing and
 * removal do nothing while it is null.
 */
#include "ui/services/WindowImportOverlay.h"

WindowImportOverlay::WindowImportOverlay (juce::Component& w) : window (w) {}

WindowImportOverlay::~WindowImportOverlay()
{
    removeImportOverlay();
}

void WindowImportOverlay::showImportOverlay (std::function<void()> onCancel)
{
    JUCE_ASSERT_MESSAGE_THREAD
    removeImportOverlay();
    // Any earlier overlay is gone by now, and its onCancel was dropped without being called.
    overlay = std::make_unique<LegacyImportProgressOverlay>();
    overlay->onCancel = std::move (onCancel);
    window.addAndMakeVisible (*overlay);
    overlay->setBounds (window.getLocalBounds());
    overlay->toFront (true);
}

void WindowImportOverlay::setImportProgress (juce::int64 done, juce::int64 total, int phase)
{
    if (overlay != nullptr)
        overlay->setProgress (done, total, phase);
}

void WindowImportOverlay::removeImportOverlay()
{
    if (overlay == nullptr)
        return;
    // Cleared first, so that taking the overlay down can't be reported as a cancel by the user.
    overlay->onCancel = nullptr;
    window.removeChildComponent (overlay.get());
    overlay.reset();
}

void WindowImportOverlay::windowResized()
{
    if (overlay != nullptr)
        overlay->setBounds (window.getLocalBounds());
}
