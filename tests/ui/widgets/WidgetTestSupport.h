/*
 * Lets widget tests run without real input or a screen to look at. Pictures come from render, for
 * a painting function, or renderComponent, for a whole component, and are read by argb, samePixels
 * and countPixels. Mouse events are built by mouseAt and handed by MouseGesture straight to a
 * component's handlers. What is posted or timed arrives only while pumpMessages or pumpUntil
 * delivers messages, so these belong on the message thread.
 */
#pragma once

// Helpers for the widget tests: pictures rendered into offscreen images,
// pixel probes and synthetic mouse events.

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace widget_test
{
// Uses a software image, so drawing and reading back do not depend on the platform's native image
// type. The image starts cleared; with the default background, pixels the painter leaves alone
// stay 0.
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint,
                           juce::Colour background = juce::Colours::transparentBlack)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    if (! background.isTransparent())
        g.fillAll (background);
    paint (g);
    return image;
}

// At scale 1.0 one picture pixel is one component pixel. The conversion matters for opaque
// components, whose snapshot comes without an alpha channel.
inline juce::Image renderComponent (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f)
        .convertedToFormat (juce::Image::ARGB);
}

// Gives 0xAARRGGBB with the colour not multiplied by alpha.
inline juce::uint32 argb (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

// Exact comparison without tolerance; pictures of different size are unequal, not an error.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

inline int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y) == colour ? 1 : 0;
    return count;
}

// Positions are relative to the component. The press position is passed apart from the current
// one, so handlers can work out the drag distance. Press and event share one time, and the final
// false says "not dragged since the press", even for events sent by dragTo.
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::Point<float> downPosition, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                 int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                             &component, &component, now, downPosition, now, clicks, false);
}

/** An event pressed where it happens (the press and the position agree). */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    return mouseAt (component, position, position, modifiers, clicks);
}

/** An event pressed where it happens, at a whole-pixel position. */
inline juce::MouseEvent mouseAtPixel (juce::Component& component, juce::Point<int> position)
{
    return mouseAt (component, position.toFloat());
}

/** Sends press, optional drags and release straight to the component's handlers. */
struct MouseGesture
{
    // Held by reference, so the component has to outlive the gesture.
    juce::Component& component;
    juce::Point<float> down;
    juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier;

    // The handler is called directly, with no hit test and no check that the component is enabled;
    // a handler has to look after that itself.
    void press() { component.mouseDown (mouseAt (component, down, down, modifiers)); }
    // The point is absolute within the component, not an offset from the press.
    void dragTo (juce::Point<float> p) { component.mouseDrag (mouseAt (component, p, down, modifiers)); }
    void releaseAt (juce::Point<float> p)
    {
        // The release carries no mouse button, only keys such as shift. A handler that looks for
        // the right button on release needs an event built by hand.
        component.mouseUp (mouseAt (component, p, down, modifiers.withoutMouseButtons()));
    }
};

/** Delivers messages for about `ms` milliseconds, so timers and async calls run. */
inline void pumpMessages (int ms)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    // Sleeps only when the queue is empty, so waiting does not spin. A slow handler can carry the
    // wait past its end.
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Delivers messages until the condition holds or the time is up. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    // The condition is tested before the clock, so one already true returns at once and one met by
    // the last message still counts.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}
} // namespace widget_test
