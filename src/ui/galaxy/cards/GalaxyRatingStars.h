#pragma once

// A rating as five star characters, the way the hover card and the stack
// chooser's rows show it. Pure; any thread.

#include <juce_core/juce_core.h>

#include <algorithm>

/** "★" for each of the first `rating` places and "☆" for the rest, always
    five characters; empty for a rating of 0 or less. A rating above 5 gives
    five filled stars. */
inline juce::String galaxyStarText (int rating)
{
    if (rating <= 0)
        return {};

    const int filled = std::min (rating, 5);
    juce::String text;
    for (int i = 0; i < 5; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (i < filled ? 0x2605 : 0x2606));
    return text;
}
