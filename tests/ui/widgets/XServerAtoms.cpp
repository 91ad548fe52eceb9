// A bare X server (Xvfb, no window manager) has none of the atoms a window
// manager announces, and JUCE then sets window properties named by atom 0,
// which X rejects with BadAtom and the process ends. Before any test runs,
// this creates the atoms JUCE looks up without creating them, on a
// connection kept open so that the server does not reset and forget them.
// Compiled outside the unity batches: Xlib's macros (None, Bool, Status)
// would reach the test files.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
class XServerAtoms : public ::testing::Environment
{
public:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        const char* names[] { "KWM_WIN_DECORATION", "WM_CHANGE_STATE", "WM_DELETE_WINDOW", "WM_PROTOCOLS", "WM_STATE",
                              "WM_TAKE_FOCUS", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_MOTIF_WM_HINTS",
                              "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_PING", "_NET_WM_STATE",
                              "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE",
                              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WORKAREA", "_WIN_HINTS" };
        for (const char* name : names)
            XInternAtom (display, name, False);
        XSync (display, False);
    }

    // The connection stays open until the process ends.
    Display* display = nullptr;
};

::testing::Environment* const xServerAtoms = ::testing::AddGlobalTestEnvironment (new XServerAtoms);
} // namespace
