#pragma once

// The library's files counted by the name of the folder that holds them, read
// on a private read-only connection: the genre editor's Wizard and keyword
// suggestions both start from these counts.
//
//     std::atomic<bool> stop { false };
//     auto scan = scanFolderNameCounts (libraryFile, stop);
//     if (scan.opened) ... scan.counts["House"] ...
//
// Any thread. The read stops between rows once `stop` is raised (the counts
// are then partial and the total 0); it never creates, migrates or writes
// the library file.

#include "analysis/similarity/GenreFolderSuggestions.h"

#include <juce_core/juce_core.h>

#include <atomic>

struct FolderNameScan
{
    bool opened = false;        // the library file could be opened for reading
    FolderNameCounts counts;    // empty when not opened or the read failed
    int totalFiles = 0;         // rows of the library; 0 when the count failed
};

FolderNameScan scanFolderNameCounts (const juce::File& libraryFile, const std::atomic<bool>& stop);
