#pragma once

// How the scanner compares a file with its row: the last-write time and size
// come from the platform layer; a stored time may be in whole seconds.

#include "platform/files/FileStamps.h"

#include <juce_core/juce_core.h>

/** Whether a stored last-modified value stands for the current time: equal,
    or equal to it in whole seconds (rows written by older versions). */
inline bool lastModifiedMatches (juce::int64 storedValue, juce::int64 currentMs) noexcept
{
    return storedValue == currentMs || storedValue == currentMs / 1000;
}
