#pragma once

// Which process owns the window in front: the window manager's active window
// (the root window's _NET_ACTIVE_WINDOW), or, without a window manager that
// names one, the window holding the keyboard focus. A window belongs to the
// process whose id it, or the nearest window above it, carries as
// _NET_WM_PID; a DAW's window and the plug-in editor inside it therefore
// both belong to the DAW's process. JUCE's own answer only follows the focus
// events of its own windows, which a plug-in window inside a host never gets.
//
// libX11 is loaded at the first question (as JUCE loads it), so programs
// that never ask need no X libraries. Message thread only: the display
// connection is kept for the process.

#include <juce_core/juce_core.h>

#include <optional>

namespace corvane::platform
{
struct ForegroundWindow
{
    /** Whether the window in front belongs to the process `pid`; nothing
        when no X display can be reached (no DISPLAY, no libX11). */
    static std::optional<bool> belongsToProcess (juce::uint32 pid);
};
} // namespace corvane::platform
