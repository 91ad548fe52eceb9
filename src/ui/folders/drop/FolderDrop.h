#pragma once

// Which dropped folders can become watched folders, and what the drop
// overlay says about a drag. Paths are compared exactly (case-sensitive)
// with '/' as the separator.
//
// A drag hovers over the window for many callbacks on the message thread, and
// a directory test on a dead network mount can block for a long time. So the
// window's hover is decided from the paths alone, and its directory tests run
// once, at the drop, through the caller's test (on a worker thread).
// Only containsAnyDirectory reads the disk itself: the folder tree asks it
// once per offered file list and keeps the answer for the rest of that drag.

#include <juce_core/juce_core.h>

#include <functional>

/** ".mid", ".midi", ".smf" or ".kar", ignoring case (the scanner's test):
    a file a drop may bring into the library. */
bool isMidiFilePath (const juce::String& path);

namespace FolderDrop
{
/** True when some entry equals the path, lies under it or holds it. */
bool overlapsAnyPath (const juce::StringArray& list, const juce::String& path);

/** True when at least one path is absolute. Reads no disk. */
bool containsAnyAbsolutePath (const juce::StringArray& paths);

/** The absolute dropped paths (full form) neither equal to, inside nor
    holding a watched root or a path taken earlier in the drop; in drop order.
    Reads no disk: what a hover shows. */
juce::StringArray filterDroppablePaths (const juce::StringArray& dropped, const juce::StringArray& watchedRoots);

/** As filterDroppablePaths, but only paths isDirectory answers true for are
    taken (a plain file neither counts nor hides a later folder). isDirectory
    is called at most once per path that passed the path tests. */
juce::StringArray filterDroppableFolders (const juce::StringArray& dropped, const juce::StringArray& watchedRoots,
                                          const std::function<bool (const juce::String&)>& isDirectory);

/** True when one of the paths is an existing directory (reads the disk). */
bool containsAnyDirectory (const juce::StringArray& paths);

/** The MIDI files among the paths, in order. */
juce::StringArray midiFilesAmong (const juce::StringArray& paths);

/** Whether dropped files are moved rather than copied: only with Shift held,
    a known list of watched roots, and every file equal to or under one of
    them (an empty list of files moves). Anything from outside the library
    is copied. */
bool dropMovesFiles (bool shiftHeld, bool rootsKnown, const juce::StringArray& watchedRoots,
                     const juce::StringArray& files);

struct OverlayText
{
    bool accepted = false;
    juce::String text;
};

/** "Drop folder: {name}", "Drop {count} folders", "Folder already watched"
    (absolute paths, none of them new) or "Files not accepted, only folders"
    (no absolute path). Reads no disk. */
OverlayText folderDropOverlayText (const juce::StringArray& dropped, const juce::StringArray& droppable);

/** As above, with the refusal chosen by whether the drag is known to hold a
    folder (the folder tree has tested the disk already). */
OverlayText overlayTextFor (const juce::StringArray& droppable, bool holdsFolder);
} // namespace FolderDrop
