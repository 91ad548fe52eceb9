#pragma once

// The two facts by which a file is known to have changed: its last-write time
// in milliseconds since 1970 and its size. Read with stat(2) at full
// precision: juce::File::getLastModificationTime keeps whole seconds only,
// and a file rewritten within one second at the same size would look
// unchanged.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace corvane::platform
{
/** Last-write time (links followed) in milliseconds since 1970, 0 when it
    cannot be read. */
juce::int64 fileModificationTimeMs (const juce::String& path);

/** Size in bytes of a regular file (links followed), 0 otherwise. */
juce::int64 fileSizeBytes (const juce::String& path);

/** The path is a symbolic link whose target does not exist. */
bool isDanglingLink (const juce::String& path);

/** Last-write time of the entry itself (a link's own, not its target's) in
    milliseconds since 1970; nothing when it cannot be read. The path is
    taken as the system's bytes. */
std::optional<juce::int64> entryModificationTimeMs (const std::string& path);

/** Sets the last-write time (links followed) to `msSinceEpoch`, keeping the
    access time. False when the file system refuses. */
bool setModificationTimeMs (const juce::String& path, juce::int64 msSinceEpoch);
} // namespace corvane::platform
