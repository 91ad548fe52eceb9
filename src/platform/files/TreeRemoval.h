#pragma once

// Removing a file, a link or a whole folder tree without ever following a
// symbolic link. juce::File::deleteRecursively looks at names as text (a
// name that is not UTF-8 is lost on the way) and decides "is this a
// folder" by following links; here every entry is examined with lstat
// semantics through descriptors of the folders being emptied, so a link is
// removed as a link and nothing outside the tree is touched, even when a
// folder is swapped for a link while the removal runs.

#include <string>

namespace corvane::platform
{
/** Removes the entry at path (the system's bytes): a file or a link is
    unlinked, a folder emptied depth first and removed. Folders nested
    deeper than 64 levels are left in place. True when the entry is gone
    (also when it was gone already); false when anything stays. */
bool removeTreeWithoutFollowingLinks (const std::string& path);
} // namespace corvane::platform
