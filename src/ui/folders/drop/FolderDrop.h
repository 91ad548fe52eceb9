#pragma once

// Which dropped folders can become watched folders, and what the drop
// overlay says about a drag. Paths are compared exactly (case-sensitive)
// with '/' as the separator. These read the disk (existence tests) and are
// called on the message thread for the handful of paths a drag holds.

#include <juce_core/juce_core.h>

namespace FolderDrop
{
/** True when some entry equals the path, lies under it or holds it. */
bool overlapsAnyPath (const juce::StringArray& list, const juce::String& path);

bool containsAnyDirectory (const juce::StringArray& paths);

/** The dropped paths that are existing directories, neither equal to, inside
    nor holding a watched root or a folder accepted earlier in the drop; in
    drop order. */
juce::StringArray filterDroppableFolders (const juce::StringArray& dropped, const juce::StringArray& watchedRoots);

struct OverlayText
{
    bool accepted = false;
    juce::String text;
};

/** "Drop folder: {name}", "Drop {count} folders", "Folder already watched"
    or "Files not accepted, only folders". */
OverlayText folderDropOverlayText (const juce::StringArray& dropped, const juce::StringArray& droppable);
} // namespace FolderDrop
