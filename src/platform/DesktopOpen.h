#pragma once

// Opening a web address, a "mailto:" address or a file with the user's
// default application, through xdg-open.
//
// The text reaches xdg-open as one argument of its argument vector: no shell
// ever sees it, so quotes, "$(...)" or ";" in an address stay text. (JUCE's
// own launchers run "/bin/sh -c" with the text in double quotes.) The child
// is reaped on a thread of its own, so no zombie stays behind.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
/** Any thread. Starts the program (xdg-open unless a test names another)
    with the target as its only argument; false when the target is empty,
    starts with "-" (it would read as an option) or the program could not be
    started. Does not wait for it. */
bool openWithDesktop (const juce::String& target, const juce::String& program = "xdg-open");

/** Any thread; blocks for up to timeoutMs. Starts the program like
    openWithDesktop and waits for its exit status: false when it could not be
    started or ended with a status other than 0 (xdg-open found no
    application) or by a signal. True when it exited with 0, and also when it
    still runs once timeoutMs have passed: xdg-open without a known desktop
    runs the application in the foreground and returns only when it closes.
    Such a program is left running and reaped when it ends. */
bool openWithDesktopAndWait (const juce::String& target, int timeoutMs, const juce::String& program = "xdg-open");
} // namespace corvane::platform
