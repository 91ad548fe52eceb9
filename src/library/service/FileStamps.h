#pragma once

// The two facts by which the scanner decides that a file changed since its
// row was written: its last-write time in milliseconds since 1970 and its
// size.

#include <juce_core/juce_core.h>

/** Last-write time in milliseconds since 1970, 0 when it cannot be read. */
juce::int64 fileModificationTimeMs (const juce::String& path);

/** Size in bytes of a regular file (links followed), 0 otherwise. */
juce::int64 fileSizeBytes (const juce::String& path);

/** The path is a symbolic link whose target does not exist. */
bool isDanglingLink (const juce::String& path);

/** Whether a stored last-modified value stands for the current time: equal,
    or equal to it in whole seconds (rows written by older versions). */
inline bool lastModifiedMatches (juce::int64 storedValue, juce::int64 currentMs) noexcept
{
    return storedValue == currentMs || storedValue == currentMs / 1000;
}
