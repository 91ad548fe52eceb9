#pragma once

// The two facts by which a file is known to have changed: its last-write time
// in milliseconds since 1970 and its size. Read with stat(2) at full
// precision: juce::File::getLastModificationTime keeps whole seconds only,
// and a file rewritten within one second at the same size would look
// unchanged.

#include <juce_core/juce_core.h>

namespace corvane::platform
{
/** Last-write time (links followed) in milliseconds since 1970, 0 when it
    cannot be read. */
juce::int64 fileModificationTimeMs (const juce::String& path);

/** Size in bytes of a regular file (links followed), 0 otherwise. */
juce::int64 fileSizeBytes (const juce::String& path);

/** The path is a symbolic link whose target does not exist. */
bool isDanglingLink (const juce::String& path);
} // namespace corvane::platform
