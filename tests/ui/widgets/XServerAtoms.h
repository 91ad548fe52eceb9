#pragma once

// What the tests of windows may ask of the X server the suite shares
// (XServerAtoms.cpp, compiled into each suite that shows windows).

namespace corvane::test
{
/** Sends the window a client message its program ignores, so that the
    program's X connection has something to read. Xlib keeps the events it
    reads along with a reply (a focus change that followed a focus request,
    say) until more arrives on the connection; JUCE handles them only then.
    When this returns, the message is on its way: the next delivery of
    pending messages handles it and everything queued before it. */
void wakeXEventHandling (unsigned long window);
} // namespace corvane::test
