/*
 * Forwards both requests to the shared dialog functions with the window as parent, moving the
 * callbacks along, so the answer reaches the caller directly and nothing is stored here.
 */
#include "ui/services/WindowDialogs.h"

#include "ui/widgets/overlays/CorvaneMessageDialog.h"

void WindowDialogs::showMessage (const juce::String& title, const juce::String& text, std::function<void()> onClosed)
{
    showMessageDialog (&window, title, text, std::move (onClosed));
}

void WindowDialogs::showConfirm (const juce::String& title, const juce::String& text, const juce::String& confirmText,
                                 const juce::String& cancelText, std::function<void (bool)> onResult)
{
    showConfirmDialog (&window, title, text, confirmText, cancelText, std::move (onResult));
}
