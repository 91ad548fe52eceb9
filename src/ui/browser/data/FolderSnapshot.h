#pragma once

// The change signature of a folder tree, by which the processor notices that
// the generations folder changed: how many files lie below it and the newest
// modification time of the folder and everything below it. Blocking file
// system work on the caller's thread.

#include <juce_core/juce_core.h>

struct FolderSnapshot
{
    int fileCount = 0;
    juce::int64 newestModifiedMs = 0; // milliseconds since 1970-01-01 UTC

    bool operator== (const FolderSnapshot& other) const noexcept
    {
        return fileCount == other.fileCount && newestModifiedMs == other.newestModifiedMs;
    }
    bool operator!= (const FolderSnapshot& other) const noexcept { return ! operator== (other); }
};

/** {0, 0} for a missing folder or a file. */
FolderSnapshot snapshotFolder (const juce::File& folder);
