/*
 * Sorts out a drag or drop: which folders could become new watched roots, which files are MIDI
 * files, whether files are moved or copied, and what the overlay says. Both public folder filters
 * run through filterPaths and differ only in the directory test they pass. The resulting list then
 * decides the overlay text, and the original paths matter only for the wording of a refusal.
 */
#include "ui/folders/drop/FolderDrop.h"

#include "library/service/MidiFileWalk.h"
#include "platform/files/PathPrefix.h"

bool isMidiFilePath (const juce::String& path)
{
    // The scanner's own test, so a drop takes exactly what a scan would list.
    return isMidiFileName (path);
}

namespace FolderDrop
{
bool containsAnyDirectory (const juce::StringArray& paths)
{
    // The text test comes first, so a relative entry costs no disk access, and the search stops at
    // the first directory found.
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p) && juce::File (p).isDirectory())
            return true;
    return false;
}

juce::StringArray midiFilesAmong (const juce::StringArray& paths)
{
    juce::StringArray midi;
    for (const auto& p : paths)
        if (isMidiFilePath (p))
            midi.add (p);
    return midi;
}

bool dropMovesFiles (bool shiftHeld, bool rootsKnown, const juce::StringArray& watchedRoots,
                     const juce::StringArray& files)
{
    if (! shiftHeld || ! rootsKnown)
        return false;
    // One file outside the roots turns the whole drop into a copy; a drop is not split. The full
    // form resolves "..", so "/lib/../other/a.mid" is judged as "/other/a.mid" and not as part of
    // "/lib".
    for (const auto& f : files)
        if (! corvane::platform::isPathInsideAny (juce::File (f).getFullPathName(), watchedRoots))
            return false;
    return true;
}

bool overlapsAnyPath (const juce::StringArray& list, const juce::String& path)
{
    // Tested in both directions: with "/a/b" in the list, both "/a/b/c" and "/a" overlap.
    for (const auto& entry : list)
        if (corvane::platform::isSameOrUnderPath (path, entry) || corvane::platform::isSameOrUnderPath (entry, path))
            return true;
    return false;
}

bool containsAnyAbsolutePath (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p))
            return true;
    return false;
}

// A null isDirectory leaves the decision to the path text alone. The first of several overlapping
// paths wins: with "/c" watched, dropping "/a/b", "/a" and "/c" yields only "/a/b".
static juce::StringArray filterPaths (const juce::StringArray& dropped, const juce::StringArray& watchedRoots,
                                      const std::function<bool (const juce::String&)>* isDirectory)
{
    juce::StringArray accepted;
    for (const auto& p : dropped)
    {
        if (! juce::File::isAbsolutePath (p))
            continue;
        // The full form only tidies the text (separators, "..", a trailing
        // '/'); it does not look at the disk.
        const auto full = juce::File (p).getFullPathName();
        if (overlapsAnyPath (watchedRoots, full) || overlapsAnyPath (accepted, full))
            continue;
        // Comes last because it may block on the disk, so paths already ruled out by their text
        // are not tested.
        if (isDirectory != nullptr && ! (*isDirectory) (full))
            continue;
        accepted.add (full);
    }
    return accepted;
}

juce::StringArray filterDroppablePaths (const juce::StringArray& dropped, const juce::StringArray& watchedRoots)
{
    return filterPaths (dropped, watchedRoots, nullptr);
}

juce::StringArray filterDroppableFolders (const juce::StringArray& dropped, const juce::StringArray& watchedRoots,
                                          const std::function<bool (const juce::String&)>& isDirectory)
{
    return filterPaths (dropped, watchedRoots, &isDirectory);
}

OverlayText folderDropOverlayText (const juce::StringArray& dropped, const juce::StringArray& droppable)
{
    return overlayTextFor (droppable, containsAnyAbsolutePath (dropped));
}

// Any droppable folder decides the text, and holdsFolder counts only when there is none.
// Placeholders are filled after translation, so a translation can put them where its grammar
// needs. For "/music/jazz" the name shown is "jazz".
OverlayText overlayTextFor (const juce::StringArray& droppable, bool holdsFolder)
{
    if (droppable.size() == 1)
        return { true, TRANS ("Drop folder: {name}").replace ("{name}", juce::File (droppable[0]).getFileName()) };
    if (droppable.size() > 1)
        return { true, TRANS ("Drop {count} folders").replace ("{count}", juce::String (droppable.size())) };
    return { false, holdsFolder ? TRANS ("Folder already watched") : TRANS ("Files not accepted, only folders") };
}
} // namespace FolderDrop
