#pragma once

// The editor's EditorDialogs: the window's own message and confirmation
// cards (CorvaneMessageDialog) over the given window. Message thread only.

#include "ui/services/EditorLegacyImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WindowDialogs final : public EditorDialogs
{
public:
    explicit WindowDialogs (juce::Component& w) : window (w) {}

    void showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed) override;
    void showConfirm (const juce::String& title, const juce::String& text, const juce::String& confirmText,
                      const juce::String& cancelText, std::function<void (bool)> onResult) override;

private:
    juce::Component& window;
};
