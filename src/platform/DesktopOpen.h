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
} // namespace corvane::platform
