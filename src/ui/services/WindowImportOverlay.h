#pragma once

// The editor's LegacyImportOverlayHost: a LegacyImportProgressOverlay over
// the whole of the given window component, in front and with the keyboard
// focus. Message thread only.

#include "ui/services/EditorLegacyImport.h"
#include "ui/services/LegacyImportProgressOverlay.h"

#include <memory>

class WindowImportOverlay final : public LegacyImportOverlayHost
{
public:
    explicit WindowImportOverlay (juce::Component& window);
    ~WindowImportOverlay() override;

    void showImportOverlay (std::function<void()> onCancel) override;
    void setImportProgress (juce::int64 done, juce::int64 total, int phase) override;
    void removeImportOverlay() override;

    /** The overlay while one is shown, else null. */
    LegacyImportProgressOverlay* getOverlay() const noexcept { return overlay.get(); }

    /** Call from the window's resized: the overlay keeps covering it. */
    void windowResized();

private:
    juce::Component& window;
    std::unique_ptr<LegacyImportProgressOverlay> overlay;
};
