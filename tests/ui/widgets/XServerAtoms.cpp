// Prepares the X server the widget tests share (ctest runs them in parallel
// processes on one Xvfb, without a window manager):
// - A bare server has none of the atoms a window manager announces, and JUCE
//   then sets window properties named by atom 0. Before any test runs, the
//   atoms JUCE looks up without creating them are created, on a connection
//   kept open so that the server does not reset and forget them.
// - JUCE installs its forgiving X error handler only in standalone apps; in
//   a test Xlib's default handler ends the process on the first error, such
//   as a query about another test's window that has just closed. The same
//   forgiving handler is installed here.
// - wakeXEventHandling (XServerAtoms.h) hands a window's program something to
//   read on its X connection.
// Compiled outside the unity batches: Xlib's macros (None, Bool, Status)
// would reach the test files.

#include "XServerAtoms.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
Display* sharedDisplay = nullptr;

int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

class XServerAtoms : public ::testing::Environment
{
public:
    void SetUp() override
    {
        XSetErrorHandler (ignoreXError);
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
        sharedDisplay = display;
    }

    // Open until every test has run.
    void TearDown() override
    {
        sharedDisplay = nullptr;
        if (display != nullptr)
            XCloseDisplay (display);
        display = nullptr;
    }

    Display* display = nullptr;
};

::testing::Environment* const xServerAtoms = ::testing::AddGlobalTestEnvironment (new XServerAtoms);
} // namespace

namespace corvane::test
{
void wakeXEventHandling (unsigned long window)
{
    if (sharedDisplay == nullptr || window == 0)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (sharedDisplay, "CORVANE_TEST_WAKE", False);
    event.xclient.format = 32;
    XSendEvent (sharedDisplay, window, False, NoEventMask, &event);
    // The first round trip has the server take the message; by the reply to
    // the second it has written the message to the window's program.
    XSync (sharedDisplay, False);
    XSync (sharedDisplay, False);
}
} // namespace corvane::test
