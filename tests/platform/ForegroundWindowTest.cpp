// Which process owns the window in front, read from a real X server (the
// tests' Xvfb): the root window's active window and the process id its
// windows carry. The test makes windows of its own and names one of them
// active, then puts the root's property back as it was.

#include "platform/ForegroundWindow.h"

#include "platform/ProcessInfo.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

namespace foreground_window_test
{
using corvane::platform::ForegroundWindow;

TEST (ForegroundWindow, TheActiveWindowsOwnerOrTheNearestOwnerAboveItDecides)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no X display";
    const auto root = DefaultRootWindow (display);
    const Atom active = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    const auto self = corvane::platform::ProcessInfo::currentProcessId();

    auto makeWindow = [&] (Window parent, long pid) {
        const auto w = XCreateSimpleWindow (display, parent, 0, 0, 10, 10, 0, 0, 0);
        if (pid != 0)
            XChangeProperty (display, w, pidAtom, XA_CARDINAL, 32, PropModeReplace, (unsigned char*) &pid, 1);
        return w;
    };
    const auto ours = makeWindow (root, (long) self);
    const auto inner = makeWindow (ours, 0);           // a toolkit's inner window: no id of its own
    const auto theirs = makeWindow (root, (long) self + 1);
    const auto orphan = makeWindow (root, 0);

    // What the root said before, to be put back.
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* before = nullptr;
    XGetWindowProperty (display, root, active, 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &before);
    const bool hadActive = before != nullptr && format == 32 && items == 1;
    const Window previous = hadActive ? *(Window*) before : 0;
    if (before != nullptr)
        XFree (before);

    auto makeActive = [&] (Window w) {
        XChangeProperty (display, root, active, XA_WINDOW, 32, PropModeReplace, (unsigned char*) &w, 1);
        XSync (display, False);
    };
    const std::pair<Window, bool> cases[] = { { ours, true }, { inner, true }, { theirs, false }, { orphan, false } };
    for (const auto& [window, expected] : cases)
    {
        makeActive (window);
        const auto answer = ForegroundWindow::belongsToProcess (self);
        ASSERT_TRUE (answer.has_value());
        EXPECT_EQ (*answer, expected) << window;
    }
    makeActive (ours);
    EXPECT_EQ (ForegroundWindow::belongsToProcess (self + 1), std::optional<bool> (false)) << "another process asking";

    if (hadActive)
        makeActive (previous);
    else
        XDeleteProperty (display, root, active);
    XDestroyWindow (display, inner);
    for (auto w : { ours, theirs, orphan })
        XDestroyWindow (display, w);
    XCloseDisplay (display);
}
} // namespace foreground_window_test
