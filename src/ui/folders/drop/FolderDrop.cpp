#include "ui/folders/drop/FolderDrop.h"

#include "platform/files/PathPrefix.h"

namespace FolderDrop
{
bool overlapsAnyPath (const juce::StringArray& list, const juce::String& path)
{
    for (const auto& entry : list)
        if (corvane::platform::isSameOrUnderPath (path, entry) || corvane::platform::isSameOrUnderPath (entry, path))
            return true;
    return false;
}

bool containsAnyDirectory (const juce::StringArray& paths)
{
    for (const auto& p : paths)
        if (juce::File::isAbsolutePath (p) && juce::File (p).isDirectory())
            return true;
    return false;
}

juce::StringArray filterDroppableFolders (const juce::StringArray& dropped, const juce::StringArray& watchedRoots)
{
    juce::StringArray accepted;
    for (const auto& p : dropped)
    {
        if (! juce::File::isAbsolutePath (p))
            continue;
        const juce::File folder (p);
        if (! folder.isDirectory())
            continue;
        const auto full = folder.getFullPathName();
        if (overlapsAnyPath (watchedRoots, full) || overlapsAnyPath (accepted, full))
            continue;
        accepted.add (full);
    }
    return accepted;
}

OverlayText folderDropOverlayText (const juce::StringArray& dropped, const juce::StringArray& droppable)
{
    if (droppable.size() == 1)
        return { true, TRANS ("Drop folder: {name}").replace ("{name}", juce::File (droppable[0]).getFileName()) };
    if (droppable.size() > 1)
        return { true, TRANS ("Drop {count} folders").replace ("{count}", juce::String (droppable.size())) };
    return { false, containsAnyDirectory (dropped) ? TRANS ("Folder already watched") : TRANS ("Files not accepted, only folders") };
}
} // namespace FolderDrop
