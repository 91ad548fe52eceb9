/*
 * Walks a folder tree once, following symbolic links, and condenses it into a file count and a
 * newest time that can be compared cheaply.
 */
#include "ui/browser/data/FolderSnapshot.h"

#include <algorithm>

FolderSnapshot snapshotFolder (const juce::File& folder)
{
    FolderSnapshot snapshot;
    if (! folder.isDirectory())
        return snapshot;

    snapshot.newestModifiedMs = folder.getLastModificationTime().toMilliseconds();
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*",
                                                            juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::yes))
    {
        // Subfolders are left out of the count, but their times still take part in the maximum
        // below.
        if (! entry.isDirectory())
            ++snapshot.fileCount;
        snapshot.newestModifiedMs = std::max (snapshot.newestModifiedMs, entry.getModificationTime().toMilliseconds());
    }
    return snapshot;
}
