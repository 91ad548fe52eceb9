#pragma once

// FolderSignature: what tells a changed folder tree from an unchanged one
// without reading any file: the number of entries that are not folders and
// the newest modification time of the folder and of every entry below it.

#include <juce_core/juce_core.h>

struct FolderSignature
{
    juce::int32 fileCount = 0;
    juce::int64 newestModifiedMs = 0;   // ms since 1970

    bool operator== (const FolderSignature& other) const noexcept
    {
        return fileCount == other.fileCount && newestModifiedMs == other.newestModifiedMs;
    }
    bool operator!= (const FolderSignature& other) const noexcept { return ! operator== (other); }

    /** Both 0 when the path is not an existing folder. */
    static FolderSignature compute (const juce::File& folder);
};
