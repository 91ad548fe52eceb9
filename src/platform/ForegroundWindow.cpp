/*
 * Finds the window in front through libX11 and compares the process id recorded on it, or on the
 * nearest window above it, with the given one. One X11 object, built at the first question, holds
 * the loaded functions, the connection and two atoms. Its display stays null when any step of that
 * set-up fails, and belongsToProcess tests this first, since the function pointers may then be
 * null as well.
 */
#include "platform/ForegroundWindow.h"

#include <dlfcn.h>

#include <type_traits>

namespace corvane::platform
{
namespace
{
// The few libX11 types and calls used here, as the library defines them.
using Display = struct _XDisplay;
using XWindow = unsigned long;
using XAtom = unsigned long;
constexpr XAtom anyPropertyType = 0;
constexpr int success = 0;

struct X11
{
    Display* (*openDisplay) (const char*) = nullptr;
    XAtom (*internAtom) (Display*, const char*, int) = nullptr;
    XWindow (*defaultRootWindow) (Display*) = nullptr;
    int (*getWindowProperty) (Display*, XWindow, XAtom, long, long, int, XAtom, XAtom*, int*, unsigned long*,
                              unsigned long*, unsigned char**) = nullptr;
    int (*getInputFocus) (Display*, XWindow*, int*) = nullptr;
    int (*queryTree) (Display*, XWindow, XWindow*, XWindow*, XWindow**, unsigned int*) = nullptr;
    int (*free) (void*) = nullptr;

    Display* display = nullptr;
    // An atom keeps its number as long as the X server runs, so one lookup at construction is
    // enough.
    XAtom activeWindow = 0, windowPid = 0;

    X11()
    {
        auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        auto load = [library] (auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype (fn)>> (dlsym (library, name)); };
        load (openDisplay, "XOpenDisplay");
        load (internAtom, "XInternAtom");
        load (defaultRootWindow, "XDefaultRootWindow");
        load (getWindowProperty, "XGetWindowProperty");
        load (getInputFocus, "XGetInputFocus");
        load (queryTree, "XQueryTree");
        load (free, "XFree");
        // All seven functions must be found before a connection is opened, so a non-null display
        // also tells that every pointer can be called.
        if (openDisplay == nullptr || internAtom == nullptr || defaultRootWindow == nullptr || getWindowProperty == nullptr
            || getInputFocus == nullptr || queryTree == nullptr || free == nullptr)
            return;
        display = openDisplay (nullptr);
        if (display == nullptr)
            return;
        // The 0 creates a name the server does not know yet, so a missing window manager still
        // gives a usable atom.
        activeWindow = internAtom (display, "_NET_ACTIVE_WINDOW", 0);
        windowPid = internAtom (display, "_NET_WM_PID", 0);
    }

    /** The first 32-bit item of a window's property, if it has one. */
    std::optional<unsigned long> cardinal (XWindow window, XAtom property) const
    {
        XAtom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Offset 0 and length 1 count 32-bit units, so one item is fetched. A window without the
        // property still answers success, but with format 0 and no items, which the test below
        // turns into no value.
        if (getWindowProperty (display, window, property, 0, 1, 0, anyPropertyType, &type, &format, &items, &after, &data)
            != success)
            return std::nullopt;
        std::optional<unsigned long> value;
        if (data != nullptr && format == 32 && items >= 1)
            value = *reinterpret_cast<unsigned long*> (data);   // 32-bit items come as longs
        if (data != nullptr)
            free (data);
        return value;
    }

    // Gives 0 both when the query fails and when the parent is the root window, so the climb in
    // belongsToProcess ends below the root.
    XWindow parentOf (XWindow window) const
    {
        XWindow root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (queryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            free (children);
        return parent == root ? 0 : parent;
    }
};

X11& x11()
{
    static X11 instance;
    return instance;
}
} // namespace

std::optional<bool> ForegroundWindow::belongsToProcess (juce::uint32 pid)
{
    auto& x = x11();
    if (x.display == nullptr)
        return std::nullopt;

    const auto root = x.defaultRootWindow (x.display);
    XWindow front = x.cardinal (root, x.activeWindow).value_or (0);
    // A missing property and one that holds 0 both arrive here as 0 and fall back to the keyboard
    // focus.
    if (front == 0)
    {
        int revert = 0;
        x.getInputFocus (x.display, &front, &revert);
        if (front <= 1)   // None or PointerRoot: nobody's window is in front
            return false;
    }
    // A window manager's frame or a toolkit's inner window carries no id of
    // its own: the nearest window above that does decides.
    for (int depth = 0; front != 0 && depth < 64; ++depth)
    {
        // The first id found decides, even when it differs from pid. If an inner window has none
        // and its parent carries 4242, the second pass answers whether pid is 4242.
        if (const auto owner = x.cardinal (front, x.windowPid))
            return *owner == pid;
        front = x.parentOf (front);
    }
    // No window on the way up carried an id, or 64 levels were searched without one.
    return false;
}
} // namespace corvane::platform
