/*
 * Reads the direct children of a folder from the disk, sorts them by name and can look one level
 * deeper to tell whether each child holds folders or MIDI files. The access check uses the same
 * interface to turn an attempt at listing a folder into a plain yes or no.
 */
#include "ui/folders/probes/ChildFolderLister.h"

#include <algorithm>

juce::String lastPathComponent (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

int compareFolderNames (const juce::String& a, const juce::String& b)
{
    return lastPathComponent (a).compareIgnoreCase (lastPathComponent (b));
}

std::vector<ChildFolder> DiskFolderLister::listChildFolders (const juce::String& path, bool probeChildren)
{
    std::vector<ChildFolder> children;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (path), false, "*", juce::File::findDirectories))
    {
        const auto& dir = entry.getFile();
        if (dir.getFileName().startsWithChar ('.'))
            continue;

        ChildFolder child;
        child.path = dir.getFullPathName();
        if (probeChildren)
        {
            // A hidden directory sets anyFolder but not hasSubfolders: a child holding only
            // ".cache" has no subfolders to show, yet does not look empty.
            bool anyFolder = false, anyMidi = false;
            for (const auto& inner : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories))
            {
                const auto name = inner.getFile().getFileName();
                if (inner.isDirectory())
                {
                    anyFolder = true;
                    child.hasSubfolders = child.hasSubfolders || ! name.startsWithChar ('.');
                }
                else if (name.matchesWildcard ("*.mid", true) || name.matchesWildcard ("*.midi", true)
                         || name.matchesWildcard ("*.kar", true))
                {
                    anyMidi = true;
                }
                // From here on, nothing read later can change either result.
                if (child.hasSubfolders && anyMidi)
                    break;
            }
            child.looksEmpty = ! anyFolder && ! anyMidi;
        }
        children.push_back (std::move (child));
    }

    // Stable, so names that differ only in case, such as "Jazz" and "jazz", keep the order in
    // which the disk listed them.
    std::stable_sort (children.begin(), children.end(), [] (const ChildFolder& x, const ChildFolder& y)
                      { return compareFolderNames (x.path, y.path) < 0; });
    return children;
}

bool DiskFolderLister::hasChildFolders (const juce::String& path)
{
    // Ends at the first directory found. Hidden ones count here, though listChildFolders leaves
    // them out.
    for ([[maybe_unused]] const auto& entry : juce::RangedDirectoryIterator (juce::File (path), false, "*", juce::File::findDirectories))
        return true;
    return false;
}

bool DiskFolderLister::isExistingDirectory (const juce::String& path)
{
    return path.isNotEmpty() && juce::File (path).isDirectory();
}

bool networkFolderAccessCheck (ChildFolderLister& lister, const juce::String& path)
{
    bool reachable = false;
    try
    {
        if (path.isNotEmpty() && lister.isExistingDirectory (path))
        {
            // The result is dropped: the call is there to make the disk list the folder, and an
            // empty folder is still reachable. If it throws, the next line is skipped and the
            // answer stays false.
            lister.hasChildFolders (path);
            reachable = true;
        }
    }
    catch (...)
    {
        reachable = false;
    }

    juce::Logger::writeToLog ("Network folder access check: '" + path + "' exists=" + (reachable ? "1" : "0"));
    return reachable;
}
