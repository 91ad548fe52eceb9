#pragma once

// The folder tree's reads of the disk, behind an interface so that tests can
// stand in a listing that blocks. Every call runs on a FolderProbePool thread,
// never on the message thread. Paths use '/' and compare exactly.

#include <juce_core/juce_core.h>

struct ChildFolder
{
    juce::String path;
    /** No "*.mid;*.midi;*.kar" file and no subfolder directly inside; only
        filled when the caller asked for it. */
    bool looksEmpty = false;
    /** A child directory that is not hidden directly inside; only filled when
        the caller asked for it. The listing job answers this for every row,
        so that a painted row needs no job of its own. */
    bool hasSubfolders = false;
};

class ChildFolderLister
{
public:
    virtual ~ChildFolderLister() = default;

    /** Direct child directories (following links), hidden ones (a name that
        starts with ".") left out, sorted by name ignoring case. With
        probeChildren, each child's own entries are looked at once to fill
        looksEmpty and hasSubfolders. */
    virtual std::vector<ChildFolder> listChildFolders (const juce::String& path, bool probeChildren) = 0;

    /** Whether the folder has at least one child directory. */
    virtual bool hasChildFolders (const juce::String& path) = 0;

    virtual bool isExistingDirectory (const juce::String& path) = 0;
};

/** The real disk. */
class DiskFolderLister final : public ChildFolderLister
{
public:
    std::vector<ChildFolder> listChildFolders (const juce::String& path, bool probeChildren) override;
    bool hasChildFolders (const juce::String& path) override;
    bool isExistingDirectory (const juce::String& path) override;
};

/** Compares the last path components ignoring case; 0 when equal. */
int compareFolderNames (const juce::String& a, const juce::String& b);

/** The text after the last '/', or the whole path when it has none. */
juce::String lastPathComponent (const juce::String& path);

/** Reachable when the path is a directory that can be listed; logs
    "Network folder access check: '<path>' exists=1|0". Pool threads only. */
bool networkFolderAccessCheck (ChildFolderLister& lister, const juce::String& path);
