#pragma once

// The two loops of system calls that every durable write is made of: writing
// a whole buffer through interruptions and short writes, and forcing a
// folder's entries (names created, moved or removed in it) to disk, without
// which a file forced to disk can still vanish with its name in a power cut.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace corvane::platform
{
struct FileSync
{
    /** Writes all size bytes to the open descriptor, going on after an
        interrupted or short write. False on an error, or when the system
        takes no byte at all. */
    static bool writeAll (int descriptor, const void* data, size_t size);

    /** Forces the folder itself to disk (fsync of the folder), going on
        after an interruption. False when it cannot be opened as a folder or
        the fsync fails; a file system that has no folder sync or is read
        only counts as forced. */
    static bool forceFolderToDisk (const juce::File& folder);
};
} // namespace corvane::platform
