#pragma once

// The overlays answer Escape and Return only without Shift, Ctrl or Alt, so
// a shortcut that merely contains one of them never closes a dialog.

#include <juce_gui_basics/juce_gui_basics.h>

namespace OverlayKeys
{
inline bool isPlain (const juce::KeyPress& key, int keyCode)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
}
} // namespace OverlayKeys
