#pragma once

// A person's mouse and keys for a window on the suite's X server: every
// press, move, release and key goes in through the window's peer, so JUCE
// routes it as it routes a real one (the component under the pointer, the
// keyboard focus a click moves, a drag's targets). The window must be on the
// desktop. Header-only; suites that include it compile
// tests/ui/widgets/XServerAtoms.cpp.

#include "support/MessagePump.h"
#include "support/PumpUntil.h"
#include "ui/widgets/XServerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace corvane::test
{
/** Gives the window the X focus; without a window manager nobody else
    does. The window is told of the focus by an event that its X connection
    may hold unread until more comes in: it is handled here, at once.
    Handled after a click, it would move the keyboard focus from the clicked
    field to the window's first control. */
inline bool takeWindowFocus (juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || ! pumpUntil ([peer] {
            if (! peer->isFocused())
                peer->grabFocus();
            return peer->isFocused();
        }, 10000))
        return false;
    wakeXEventHandling ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
    deliverPendingMessages();
    return peer->isFocused();
}

/** The pointer at a point of `target`, with the left button held or not,
    `ms` after the gesture began. */
inline void movePointerThroughPeer (juce::Component& window, juce::Component& target, juce::Point<int> local, bool held,
                                    juce::int64 ms)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto at = window.getLocalPoint (&target, local).toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                            held ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ms);
}

/** A press and release of the left button at a point of the target. */
inline void clickThroughPeer (juce::Component& window, juce::Component& target, juce::Point<int> local)
{
    const auto time = juce::Time::getCurrentTime().toMilliseconds();
    movePointerThroughPeer (window, target, local, true, time);
    movePointerThroughPeer (window, target, local, false, time + 20);
    deliverPendingMessages();
}

/** A press on `from`, the pointer moved in steps to `to` with the button
    held, and the release there; messages run between the steps, as the
    drag's own timers and repaints want. */
inline void dragThroughPeer (juce::Component& window, juce::Component& from, juce::Point<int> start, juce::Component& to,
                             juce::Point<int> end, int steps = 12)
{
    auto time = juce::Time::getCurrentTime().toMilliseconds();
    movePointerThroughPeer (window, from, start, true, time);
    deliverPendingMessages();
    const auto first = window.getLocalPoint (&from, start), last = window.getLocalPoint (&to, end);
    for (int i = 1; i <= steps; ++i)
    {
        const auto p = first + (last - first) * i / steps;
        time += 30;
        movePointerThroughPeer (window, window, p, true, time);
        deliverPendingMessages();
    }
    movePointerThroughPeer (window, to, end, false, time + 30);
    deliverPendingMessages();
}

/** One notch of the mouse wheel over a point of `target`; a negative
    `deltaY` scrolls down. */
inline void wheelThroughPeer (juce::Component& window, juce::Component& target, juce::Point<int> local, float deltaY)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    juce::MouseWheelDetails wheel;
    wheel.deltaX = 0.0f;
    wheel.deltaY = deltaY;
    wheel.isReversed = false;
    wheel.isSmooth = false;
    wheel.isInertial = false;
    peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, window.getLocalPoint (&target, local).toFloat(),
                            juce::Time::getCurrentTime().toMilliseconds(), wheel);
    deliverPendingMessages();
}

/** The part of `c` that shows in the window (its own coordinates), empty
    when it is scrolled away or hidden. */
inline juce::Rectangle<int> shownAreaOf (juce::Component& c)
{
    if (! c.isShowing())
        return {};
    auto shown = c.getLocalBounds();
    for (auto* parent = c.getParentComponent(); parent != nullptr && ! shown.isEmpty(); parent = parent->getParentComponent())
        shown = shown.getIntersection (c.getLocalArea (parent, parent->getLocalBounds()));
    return shown;
}

inline void pressThroughPeer (juce::Component& window, const juce::KeyPress& key)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (key);
    deliverPendingMessages();
}

inline void typeThroughPeer (juce::Component& window, const juce::String& text)
{
    for (auto c : text)
        pressThroughPeer (window, juce::KeyPress (0, juce::ModifierKeys(), c));
}
} // namespace corvane::test
