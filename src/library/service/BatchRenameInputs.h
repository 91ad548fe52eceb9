#pragma once

// The loading of a batch rename's rows: the library files below a folder,
// and for each (id, path) its naming facts from the library record, whether
// it is missing or cannot be renamed, and the names its folder holds on
// disk. Runs on the caller's worker with the caller's connection; touches
// the disk only to read.

#include "analysis/plans/RenameInputs.h"
#include "library/database/CorvaneDatabase.h"
#include "library/service/RenameFileInfo.h"

#include <utility>
#include <vector>

using LibraryFileRef = std::pair<juce::int64, juce::String>;   // (library id, full path)

/** Every library file in the folder's subtree (the folder itself excluded,
    "Songs2" is not below "Songs"), sorted by path in natural order: numbers
    by value, letter case and white space ignored. */
std::vector<LibraryFileRef> collectLibraryFilesUnder (CorvaneDatabase& db, const juce::String& folderPath);

/** One row per file, in the list's order, and each folder's entry names,
    listed once per folder. `loaded` is left to the caller. */
RenameInputs loadBatchRenameItems (CorvaneDatabase& db, const std::vector<LibraryFileRef>& files);

/** The name builder's facts of one file. */
CorvaneRename::FileInfo toRenameNameFacts (const RenameFileInfo& info);
