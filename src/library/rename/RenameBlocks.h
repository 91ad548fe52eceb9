#pragma once

// The steps of the journaled rename that need no journal and no database:
// grouping items into blocks, the temporary and target paths, and a move
// that never replaces an existing entry.

#include "library/rename/JournaledRename.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace CorvaneRename
{
/** Most files of one block, unless a single chain of renames is longer. */
constexpr size_t maxRenameBlockSize = 200;

/** Item indices in blocks: items whose new name is another item's old name
    (chains and swaps) share a block; groups keep the order of their first
    item and are packed into blocks of at most maxRenameBlockSize. */
std::vector<std::vector<size_t>> buildRenameBlocks (const std::vector<RenameItem>& items);

/** The folder of oldPath joined with newName. */
juce::String renameTargetPath (const RenameItem& item);

/** The sibling "<old name>.corvane-rename-<block>-<index>"; the old name is
    cut (on a whole character) when the name would exceed 255 bytes. */
juce::String makeRenameTempPath (const juce::String& oldPath, int block, int index);

/** Whether tempPath is what makeRenameTempPath gives for oldPath and block
    with some index. */
bool isRenameTempPathOf (const juce::String& tempPath, const juce::String& oldPath, int block);

/** A bare file name that names a file in its folder: not empty, not "." or
    "..", no '/', at most 255 bytes. */
bool isSafeFileName (const juce::String& name);

/** Something (not a folder) exists at exactly this path; a dangling link counts. */
bool entryExists (const juce::String& path);

enum class MoveOutcome
{
    moved,
    targetExists,
    failed
};

/** Moves source to destination unless something exists there; a move onto
    itself succeeds without change. Never replaces or deletes an entry. */
MoveOutcome moveFileChecked (const juce::String& source, const juce::String& destination);
} // namespace CorvaneRename
